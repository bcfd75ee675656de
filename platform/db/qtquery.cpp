/*
 * Executes SQL directly when there are no values and prepares it only when there are some, turning
 * a failure on either path into one thrown exception.
 */
#include "platform/db/qtquery.h"
#include "platform/db/dberror.h"

#include <QSqlError>

namespace qz::db {

QSqlQuery runQuery(QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const auto& p : params)
            q.addBindValue(p);
        // A failed prepare skips exec(), so lastError() still describes the prepare.
        ok = ok && q.exec();
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        throw statementError(e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText(), sql);
    }
    return q;
}

} // namespace qz::db

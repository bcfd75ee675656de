/*
 * Turns a failed statement into a DbError, substituting a general message for blank text, and logs
 * it with its SQL first.
 */
#include "platform/db/dberror.h"
#include "platform/db/dblog.h"

namespace qz::db {

Q_LOGGING_CATEGORY(lcDb, "qz.db", QtWarningMsg)

DbError statementError(const QString& text, const QString& sql, int number)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        t = QStringLiteral("数据库操作失败");
    qCWarning(lcDb).noquote() << "statement failed:" << t << "| SQL:" << sql.simplified();
    return DbError(number, t, sql);
}

} // namespace qz::db

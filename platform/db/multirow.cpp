/*
 * Passes batches of statements to the connection's session, and turns many rows into a few
 * multi-row INSERTs.
 */
#include "platform/db/multirow.h"

namespace qz::db {

QVector<Recordset> runAll(Connection& conn, const QVector<Step>& steps)
{
    // Sized up front, so a step the callback is not called for keeps its empty set.
    QVector<Recordset> out(steps.size());
    const bool folds = conn.backend().foldsNames();
    conn.session().runAll(steps, [&](int i, Cursor& c) { out[i] = materialise(c, steps[i].sql, folds); });
    return out;
}

void executeLater(Connection& conn, const QString& sql)
{
    conn.session().executeLater(sql);
}

QString idListText(const QVector<qint64>& ids)
{
    QString s = QStringLiteral("[");
    for (int i = 0; i < ids.size(); ++i) {
        if (i)
            s += QLatin1Char(',');
        s += QString::number(ids[i]);
    }
    return s + QLatin1Char(']');
}

void insertRows(Connection& conn, const QString& head, const QString& tuple, const QVector<QVariantList>& rows)
{
    if (rows.isEmpty())
        return;
    // Counts every "?" in the tuple, even one inside a quoted text; each row must bring this many
    // values.
    const int perRow = qMax<int>(1, int(tuple.count(QLatin1Char('?'))));
    // Well inside the bound values a statement may take on both engines.
    const int chunk = qBound(1, 30000 / perRow, 500);
    auto textFor = [&](int n) {
        QString sql = head;
        sql.reserve(head.size() + n * (tuple.size() + 2));
        for (int i = 0; i < n; ++i) {
            if (i)
                sql += QLatin1String(", ");
            sql += tuple;
        }
        return sql;
    };
    const QString full = rows.size() >= chunk ? textFor(chunk) : QString();
    QVariantList params;
    // 1200 rows at 500 a chunk run as 500, 500 and 200, the last with a text of its own. No
    // transaction is opened here.
    for (qsizetype from = 0; from < rows.size(); from += chunk) {
        const int n = int(qMin<qsizetype>(chunk, rows.size() - from));
        params.clear();
        params.reserve(n * perRow);
        for (int i = 0; i < n; ++i)
            params += rows[from + i];
        conn.execute(n == chunk ? full : textFor(n), params);
    }
}

} // namespace qz::db

/*
 * Decides which statements are worth preparing, reads a cursor to its end into a record set, and
 * runs a list of steps in order through the session's own execute and select.
 */
#include "platform/db/session.h"
#include "platform/db/identifiers.h"

namespace qz::db {

bool isPreparable(const QString& sql)
{
    int i = 0;
    const int n = int(sql.size());
    while (i < n && (sql[i].isSpace() || sql[i] == QLatin1Char('(')))
        ++i;
    int j = i;
    while (j < n && sql[j].isLetter())
        ++j;
    const QStringView word = QStringView(sql).mid(i, j - i);
    for (const char* k : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "VALUES", "REPLACE"})
        if (word.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Recordset materialise(Cursor& cursor, const QString& sql, bool foldsNames)
{
    QStringList cols;
    QVector<ColumnKind> kinds;
    const int n = cursor.columnCount();
    for (int i = 0; i < n; ++i) {
        cols << cursor.columnName(i);
        kinds << cursor.columnKind(i);
    }
    if (foldsNames)
        cols = restoreSpellings(cols, sql);
    Recordset rs(cols, kinds);
    while (cursor.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = cursor.value(i);
        rs.appendRow(std::move(row));
    }
    return rs;
}

void Session::runAll(const QVector<Step>& steps, const std::function<void(int, Cursor&)>& each)
{
    for (int i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (!s.rows) {
            execute(s.sql, s.params);
            continue;
        }
        // Not streamed, so the result is whole, and the cursor is gone at the end of this turn,
        // before the next step runs.
        const auto cursor = select(s.sql, s.params, false);
        each(i, *cursor);
    }
}

} // namespace qz::db

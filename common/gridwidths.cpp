/*
 * Copies column widths between a list grid and t_WQ_tableInfo, which holds one row per column
 * under a table name, a type and the column's index. Both routines open a session for the one call
 * and write by deleting the old rows and inserting the new ones in a single transaction. A DbError
 * ends either call with false, after the session is closed and the error's text is shown.
 */
#include "common/gridwidths.h"

#include <QCoreApplication>

namespace qz::common {

namespace {

void showError(const GridWidthMessages& m, const QString& text)
{
    const QString title = m.title.isEmpty() ? QCoreApplication::applicationName() : m.title;
    ui::msgBox(m.parent, title, m.icon, text);
}

} // namespace

bool getWidth(DbSession& db, const QString& strTableName, ui::ListGrid& grid, int fType, const GridWidthMessages& messages)
{
    ScopedSession s(db, messages.parent);
    if (!s)
        return false;
    bool applied = false;
    try {
        db::Connection& c = s.conn();
        const db::Recordset rs = c.query(
            QStringLiteral("select fSequence, fWidth from t_WQ_tableInfo where fTableName = ? and fType = ? order by fSequence"),
            {strTableName, fType});
        if (rs.isEmpty()) {
            // Nothing stored: the widths on screen become the preset, all
            // of them or none.
            db::Transaction t(c);
            // A lookup of type 1 that finds nothing also comes here and writes type 0. Until
            // saveWidth has stored type 1 rows, each such call replaces the preset with the widths
            // then on screen.
            c.execute(QStringLiteral("delete from t_WQ_tableInfo where fTableName = ? and fType = 0"), {strTableName});
            QVector<QVariantList> rows;
            rows.reserve(grid.cols());
            for (int i = 0; i < grid.cols(); ++i)
                rows.append({strTableName, grid.colWidth(i), i});
            c.executeBatch(QStringLiteral("insert into t_WQ_tableInfo (fTableName, fWidth, fSequence, fType) values (?, ?, ?, 0)"),
                           rows);
            t.commit();
        } else {
            for (int n = 0; n < rs.count() && n < grid.cols(); ++n) {
                const int col = rs.toInt(n, QStringLiteral("fSequence"));
                // The rows may come from a grid with more columns: with fSequence 0 to 5 stored
                // and four columns now, the loop ends after row 3. A column without a stored row
                // keeps its width.
                if (col >= 0 && col < grid.cols())
                    grid.setColWidth(col, rs.toInt(n, QStringLiteral("fWidth")));
            }
            applied = true;
        }
    } catch (const db::DbError& e) {
        // Closed first, so the connection is not held while the message is on screen.
        s.close();
        showError(messages, e.text());
        return false;
    }
    return applied;
}

bool saveWidth(DbSession& db, const QString& strTableName, const ui::ListGrid& grid, int fType, const GridWidthMessages& messages)
{
    ScopedSession s(db, messages.parent);
    if (!s)
        return false;
    try {
        db::Connection& c = s.conn();
        db::Transaction t(c);
        c.execute(QStringLiteral("delete from t_WQ_tableInfo where fTableName = ? and fType = ?"), {strTableName, fType});
        QVector<QVariantList> rows;
        rows.reserve(grid.cols());
        for (int i = 0; i < grid.cols(); ++i)
            rows.append({strTableName, grid.colWidth(i), i, fType});
        c.executeBatch(QStringLiteral("insert into t_WQ_tableInfo (fTableName, fWidth, fSequence, fType) values (?, ?, ?, ?)"), rows);
        t.commit();
    } catch (const db::DbError& e) {
        // the transaction has been rolled back by now
        s.close();
        showError(messages, e.text());
        return false;
    }
    return true;
}

} // namespace qz::common

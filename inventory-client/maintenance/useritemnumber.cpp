/*
 * Reads the users, item classes and one user's code ranges for an editing grid, and writes the
 * ranges back. Each database function opens its own session, returns false when that fails, and
 * otherwise returns what run reports for its lambda. The loaders append to the caller's vectors
 * without clearing them. A save first passes the grid's rows through savedRanges, then replaces
 * the user's stored set as a whole.
 */
#include "inventory-client/maintenance/useritemnumber.h"

#include "inventory-client/shell/app.h"

namespace qz::inventory {

bool loadUsersAndClasses(QWidget* parent, QVector<UserEntry>& users, QVector<ClassEntry>& classes)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) {
        const db::Recordset u =
            c.query(QStringLiteral("SELECT fUserId, fUserName FROM tblUser WHERE fUserType = 0 ORDER BY fUserId"));
        for (int i = 0; i < u.count(); ++i)
            users.append({u.toInt(i, QStringLiteral("fUserId")), u.text(i, QStringLiteral("fUserName"))});
        const db::Recordset k = c.query(QStringLiteral(
            "SELECT fItemClassId, fItemName FROM tblItemClass WHERE fItemType = 0 ORDER BY fItemClassId"));
        for (int i = 0; i < k.count(); ++i)
            classes.append({k.toInt(i, QStringLiteral("fItemClassId")), k.text(i, QStringLiteral("fItemName"))});
    });
}

bool loadUserRanges(QWidget* parent, int userId, QVector<RangeRow>& rows)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) {
        // The LEFT JOIN keeps a range whose class row is missing. With an inner join it would be
        // absent from rows, and saving those rows would delete it, since a save replaces the whole
        // set.
        const db::Recordset r = c.query(
            QStringLiteral("SELECT COALESCE(k.fItemName, '') AS fItemName, u.fItemClassId, u.fItemNumber1, "
                           "u.fItemNumber2 FROM tblUserItemNumber u "
                           "LEFT JOIN tblItemClass k ON k.fItemClassId = u.fItemClassId "
                           "WHERE u.fUserId = ? ORDER BY u.fItemClassId, u.fItemNumber1, u.fItemNumber2"),
            {userId});
        for (int i = 0; i < r.count(); ++i)
            rows.append({r.text(i, QStringLiteral("fItemName")), r.text(i, QStringLiteral("fItemClassId")),
                         r.text(i, QStringLiteral("fItemNumber1")), r.text(i, QStringLiteral("fItemNumber2"))});
    });
}

QVector<RangeRow> savedRanges(const QVector<RangeRow>& rows)
{
    QVector<RangeRow> out;
    for (const RangeRow& r : rows) {
        const QString id = r.classId.trimmed();
        RangeRow t{r.className, id, r.low.trimmed(), r.high.trimmed()};
        // The test runs on the trimmed texts: " 5 " to "9" with class "3" is kept as "5" to "9",
        // while a high code of blanks or a class of "0" drops the row.
        if (!t.low.isEmpty() && !t.high.isEmpty() && !id.isEmpty() && id != QLatin1String("0"))
            out << t;
    }
    return out;
}

bool saveUserRanges(QWidget* parent, int userId, const QVector<RangeRow>& rows)
{
    const QVector<RangeRow> saved = savedRanges(rows);
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) {
        // The delete and the inserts share one transaction, so a failed insert does not leave the
        // user with part of the set. When saved is empty only the delete runs, and the user ends
        // up with no ranges.
        db::Transaction t(c);
        c.execute(QStringLiteral("DELETE FROM tblUserItemNumber WHERE fUserId = ?"), {userId});
        for (const RangeRow& r : saved)
            c.execute(QStringLiteral("INSERT INTO tblUserItemNumber (fUserId, fItemNumber1, fItemNumber2, "
                                     "fItemClassId) VALUES (?, ?, ?, ?)"),
                      {userId, r.low, r.high, r.classId.toInt()});
        t.commit();
    });
}

} // namespace qz::inventory

/*
 * Reads and writes types and their entries with parameterised SQL on the connection the caller
 * passes in. The inserts, the rename and the entry change share one pattern: trim the text, test
 * for duplicates inside a transaction, write, commit. If the database still throws, the handler
 * repeats the duplicate tests, so that a clash with another desktop comes back as a SaveResult and
 * any other error goes on to the caller. Deleting needs no such test, and the reads return empty
 * results when nothing matches.
 */
#include "components/basic-info/basic-data/jczl.h"

#include "common/maxnum.h"
#include "platform/db/dberror.h"

#include <QRegularExpression>

namespace qz::basicinfo::jczl {

namespace {

// Both entry queries must select these three columns under these names.
Entry entryAt(const db::Recordset& rs, int i)
{
    return Entry{rs.toInt(i, "fItemId"), rs.text(i, "fNumber"), rs.text(i, "fName")};
}

// exceptId leaves out the entry being changed, so that it does not clash with itself. If entry 7
// holds "a01", then "A01" is taken for entry 8 of the same type but free for entry 7. insertEntry
// passes 0, as its row has no id yet.
bool codeTaken(db::Connection& c, int typeId, const QString& code, qint32 exceptId)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblSubType WHERE fItemClassId = ? "
                                                    "AND lower(fNumber) = lower(?) AND fItemId <> ?"),
                                     {typeId, code, exceptId});
    return rs.toInt(0, "n") > 0;
}

// There is no filter on fItemType, because ids are shared with the classes that are not basic-data
// types; readTypeName does filter, so an id can be taken here and still have no name there.
bool classIdTaken(db::Connection& c, int typeId)
{
    return c.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblItemClass WHERE fItemClassId = ?"), {typeId})
               .toInt(0, "n") > 0;
}

bool classNameTaken(db::Connection& c, const QString& name, int exceptId)
{
    return c.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblItemClass WHERE lower(fItemName) = lower(?) "
                                  "AND fItemClassId <> ?"),
                   {name, exceptId})
               .toInt(0, "n") > 0;
}

} // namespace

QVector<DataType> readTypes(db::Connection& c)
{
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT fItemClassId, fItemName FROM tblItemClass WHERE fItemType = 1 ORDER BY fItemClassId"));
    QVector<DataType> out;
    out.reserve(rs.count());
    for (int i = 0; i < rs.count(); ++i)
        out.push_back({rs.toInt(i, "fItemClassId"), rs.text(i, "fItemName")});
    return out;
}

std::optional<QString> readTypeName(db::Connection& c, int typeId)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fItemName FROM tblItemClass WHERE fItemClassId = ? AND fItemType = 1"), {typeId});
    if (rs.isEmpty())
        return std::nullopt;
    return rs.text(0, "fItemName");
}

QVector<Entry> readEntries(db::Connection& c, int typeId)
{
    // Codes sort as text, so "10" comes before "2"; fItemId makes the order definite where codes
    // are equal.
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fItemId, fNumber, fName FROM tblSubType WHERE fItemClassId = ? ORDER BY fNumber, fItemId"),
        {typeId});
    QVector<Entry> out;
    out.reserve(rs.count());
    for (int i = 0; i < rs.count(); ++i)
        out.push_back(entryAt(rs, i));
    return out;
}

std::optional<Entry> readEntry(db::Connection& c, qint32 entryId)
{
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT fItemId, fNumber, fName FROM tblSubType WHERE fItemId = ?"), {entryId});
    if (rs.isEmpty())
        return std::nullopt;
    return entryAt(rs, 0);
}

SaveResult insertType(db::Connection& c, int typeId, const QString& name)
{
    const QString n = name.trimmed();
    try {
        // Both early returns leave before anything is written. tx is local to the try block, so it
        // is already gone when the handler repeats the tests.
        db::Transaction tx(c);
        if (classIdTaken(c, typeId))
            return SaveResult::Taken;
        // No row holds typeId at this point, so the exception leaves out nothing and the name is
        // compared with the whole table.
        if (classNameTaken(c, n, typeId))
            return SaveResult::NameTaken;
        c.execute(QStringLiteral("INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) "
                                 "VALUES (?, ?, '', 1)"),
                  {typeId, n});
        tx.commit();
    } catch (const db::DbError&) {
        // Another desktop added the id or the name between our test and our
        // insert: the unique indexes of tblItemClass refused the row.
        if (classIdTaken(c, typeId))
            return SaveResult::Taken;
        if (classNameTaken(c, n, typeId))
            return SaveResult::NameTaken;
        // Neither duplicate explains the failure, so the original error is passed on.
        throw;
    }
    return SaveResult::Saved;
}

SaveResult renameType(db::Connection& c, int typeId, const QString& name)
{
    const QString n = name.trimmed();
    try {
        db::Transaction tx(c);
        // The type's own row is left out, so a rename that changes only letter case, "abc" to
        // "ABC", is accepted.
        if (classNameTaken(c, n, typeId))
            return SaveResult::NameTaken;
        const int rows = c.execute(
            QStringLiteral("UPDATE tblItemClass SET fItemName = ? WHERE fItemClassId = ? AND fItemType = 1"),
            {n, typeId});
        // No row matched: the type was deleted, or the id belongs to a class whose fItemType is
        // not 1.
        if (rows == 0)
            return SaveResult::Missing;
        tx.commit();
    } catch (const db::DbError&) {
        if (classNameTaken(c, n, typeId))
            return SaveResult::NameTaken;
        throw;
    }
    return SaveResult::Saved;
}

SaveResult insertEntry(db::Connection& c, int typeId, const QString& code, const QString& name, qint32* newId)
{
    // Trimmed once up front, so the tests and the write see the same code: " A01 " is tested and
    // stored as "A01".
    const QString number = code.trimmed();
    // This first test keeps a code that is plainly taken from using up a number of the counter.
    if (codeTaken(c, typeId, number, 0))
        return SaveResult::Taken;
    // The id is taken before the write: a failed insert never hands it out
    // again.
    const qint64 id = common::getMaxNum(c, QStringLiteral("tblSubType"), 1);
    try {
        db::Transaction tx(c);
        // Tested again because another desktop may have saved the code since the first test, while
        // the id was being fetched.
        if (codeTaken(c, typeId, number, 0))
            return SaveResult::Taken;
        c.execute(QStringLiteral("INSERT INTO tblSubType (fItemId, fNumber, fName, fItemClassId) VALUES (?, ?, ?, ?)"),
                  {id, number, name.trimmed(), typeId});
        tx.commit();
    } catch (const db::DbError&) {
        // Another desktop saved the code meanwhile: the unique index on codes
        // within a type refused the row.
        if (codeTaken(c, typeId, number, 0))
            return SaveResult::Taken;
        throw;
    }
    // Reached only after the commit, so on Taken or an error the caller's variable is left
    // untouched.
    if (newId)
        *newId = qint32(id);
    return SaveResult::Saved;
}

SaveResult updateEntry(db::Connection& c, qint32 entryId, const QString& code, const QString& name)
{
    const QString number = code.trimmed();
    // Stays 0 until the entry's row has been read; the handler uses that to tell whether there is
    // a type to test the code against.
    int typeId = 0;
    try {
        db::Transaction tx(c);
        const db::Recordset me =
            c.query(QStringLiteral("SELECT fItemClassId FROM tblSubType WHERE fItemId = ?"), {entryId});
        if (me.isEmpty())
            return SaveResult::Missing;
        // The type comes from the stored row and not from the caller, so the code is tested within
        // the type the entry really belongs to.
        typeId = me.toInt(0, "fItemClassId");
        if (codeTaken(c, typeId, number, entryId))
            return SaveResult::Taken;
        c.execute(QStringLiteral("UPDATE tblSubType SET fNumber = ?, fName = ? WHERE fItemId = ?"),
                  {number, name.trimmed(), entryId});
        tx.commit();
    } catch (const db::DbError&) {
        if (typeId != 0 && codeTaken(c, typeId, number, entryId))
            return SaveResult::Taken;
        throw;
    }
    return SaveResult::Saved;
}

void deleteEntry(db::Connection& c, qint32 entryId)
{
    db::Transaction tx(c);
    // The row count is ignored: deleting an entry that is already gone is no error.
    c.execute(QStringLiteral("DELETE FROM tblSubType WHERE fItemId = ?"), {entryId});
    tx.commit();
}

std::optional<int> typeIdFromText(const QString& text)
{
    // At most nine digits, so toInt cannot overflow: 999999999 still fits an int. Signs, decimal
    // points and inner blanks do not match.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    const int id = t.toInt();
    // " 007 " is trimmed, matches and gives 7; "0" and "32768" match the pattern but are refused
    // here.
    if (id < 1 || id > kMaxTypeId)
        return std::nullopt;
    return id;
}

} // namespace qz::basicinfo::jczl

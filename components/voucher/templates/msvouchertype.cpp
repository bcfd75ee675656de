/*
 * Keeps the template categories: two reads, and three writes that each lock the table, test, write
 * and commit in that order. A write that returns before its commit is rolled back by the
 * transaction's destructor. Adding and renaming share nameTaken for the test and afterFailedWrite
 * for errors, so a name clash gets the same answer whether the test or the database finds it.
 */
#include "components/voucher/templates/msvouchertype.h"

namespace qz::voucher {

namespace {

const QString kTable = QStringLiteral("tblModuleVoucherType");

// Another category (id other than except; 0 for none) of that name.
bool nameTaken(db::Connection& c, const QString& name, qint32 except)
{
    // Ids start at 2, so except = 0 leaves no category out. A rename passes its own id, which lets
    // "Abc" become "abc".
    return !c.query(QStringLiteral("SELECT 1 AS x FROM tblModuleVoucherType "
                                   "WHERE lower(fName) = lower(?) AND fItemId <> ? LIMIT 1"),
                    {name, except})
                .isEmpty();
}

// A write that failed after its own name test passed: another desktop
// stored the name meanwhile (the unique index refused it) or something else
// went wrong. The transaction has rolled back when this runs.
MasterAnswer afterFailedWrite(db::Connection& c, const QString& name, qint32 except, const db::DbError& e)
{
    try {
        // The name is queried again only on an open connection with no transaction pending.
        if (c.isOpen() && !c.inTransaction() && nameTaken(c, name, except))
            return MasterAnswer::refused(mstype::kDuplicate);
    } catch (const db::DbError&) {
    }
    // Reached when the name is free or the second look failed too; the caller gets the error of
    // the write, not that of the look.
    throw e;
}

} // namespace

QVector<MSVoucherType> readMSVoucherTypes(db::Connection& c)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT fItemId, fName FROM tblModuleVoucherType ORDER BY fItemId"));
    QVector<MSVoucherType> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.toInt(r, QStringLiteral("fItemId")), rs.text(r, QStringLiteral("fName"))});
    return out;
}

std::optional<QString> readMSVoucherTypeName(db::Connection& c, qint32 id)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT fName FROM tblModuleVoucherType WHERE fItemId = ?"), {id});
    if (rs.isEmpty())
        return std::nullopt;
    return rs.text(0, QStringLiteral("fName")).trimmed();
}

MasterAnswer insertMSVoucherType(db::Connection& c, const QString& typed, qint32* newId)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return MasterAnswer::refused(mstype::kNoName);
    qint32 id = 0;
    try {
        db::Transaction tx(c);
        // Locked before the name test and MAX, so both still hold when the row is inserted.
        c.lockTable(kTable);
        if (nameTaken(c, name, 0))
            return MasterAnswer::refused(mstype::kDuplicate);
        // The empty table counts as largest id 1.
        const db::Recordset rs = c.query(QStringLiteral("SELECT MAX(fItemId) AS m FROM tblModuleVoucherType"));
        // MAX over an empty table gives one row holding NULL. Taken as 1, it makes the first id 2;
        // a largest id of 4 leads to 5.
        const qint64 largest = rs.isNull(0, QStringLiteral("m")) ? 1 : rs.toInt64(0, QStringLiteral("m"));
        // Tested before adding, so 32766 still yields 32767 while 32767 is turned down.
        if (largest >= mstype::kLargestId)
            return {MasterAnswer::Failed, mstype::kNoMoreIds, -1};
        id = qint32(largest + 1);
        c.execute(QStringLiteral("INSERT INTO tblModuleVoucherType (fItemId, fName) VALUES (?, ?)"), {id, name});
        tx.commit();
    } catch (const db::DbError& e) {
        return afterFailedWrite(c, name, 0, e);
    }
    // Written only after the commit; on a refusal or error the caller's variable keeps its value.
    if (newId)
        *newId = id;
    return {};
}

MasterAnswer renameMSVoucherType(db::Connection& c, qint32 id, const QString& typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return MasterAnswer::refused(mstype::kNoName);
    try {
        db::Transaction tx(c);
        c.lockTable(kTable);
        if (nameTaken(c, name, id))
            return MasterAnswer::refused(mstype::kDuplicate);
        // No row changed means the category was deleted in the meantime.
        if (c.execute(QStringLiteral("UPDATE tblModuleVoucherType SET fName = ? WHERE fItemId = ?"), {name, id}) == 0)
            return MasterAnswer::refused(mstype::kGone);
        tx.commit();
    } catch (const db::DbError& e) {
        return afterFailedWrite(c, name, id, e);
    }
    return {};
}

MasterAnswer deleteMSVoucherType(db::Connection& c, qint32 id)
{
    db::Transaction tx(c);
    // Also holds the templates, so none can take the category between the
    // test and the delete.
    c.lockTable(kTable);
    // Taken second, after the category table; keep this order wherever both are locked, or two
    // desktops could each wait for the other.
    c.lockTable(QStringLiteral("tblModuleVoucher"));
    if (!c.query(QStringLiteral("SELECT 1 AS x FROM tblModuleVoucher WHERE fTypeId = ? LIMIT 1"), {id}).isEmpty())
        return MasterAnswer::refused(mstype::kInUse);
    // The row count is not looked at, so a category already gone is answered like a deleted one.
    c.execute(QStringLiteral("DELETE FROM tblModuleVoucherType WHERE fItemId = ?"), {id});
    tx.commit();
    return {};
}

} // namespace qz::voucher

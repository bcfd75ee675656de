/*
 * Reads and writes the rows of tblVoucherKey. The three saving routines keep one order: open a
 * transaction, lock the table, check, write, commit; a refusal returns before the commit, so
 * nothing is written. checkName guards the insert and the change, insertRow writes the row for
 * both, and rowAt builds the struct for both readers. The window routines at the end work on the
 * row id in the module state, so gEditItemId must be set before they are called.
 */
#include "components/voucher/masters/voucherkey.h"

#include "common/maxnum.h"
#include "components/voucher/mdlmain.h"

namespace qz::voucher {

namespace {

// insertRow binds its values in this order, so a column added or moved here must be changed there
// too, together with the number of placeholders.
const QString kColumns = QStringLiteral(
    "fItemId, fName, fDRange, fCRange, fDCRange, fNDRange, fNCRange, fNDCRange, fDeleted, fStandard, fLimitDC");
// Same order as AccountRanges: index i of the array belongs to the column at index i here.
const char* const kRangeFields[6] = {"fDRange", "fCRange", "fDCRange", "fNDRange", "fNCRange", "fNDCRange"};

VoucherKeyRow rowAt(const db::Recordset& rs, int r)
{
    VoucherKeyRow k;
    k.id = rs.toInt(r, QStringLiteral("fItemId"));
    k.name = rs.text(r, QStringLiteral("fName")).trimmed();
    for (int i = 0; i < 6; ++i)
        k.ranges[i] = rs.text(r, QString::fromLatin1(kRangeFields[i]));
    k.deleted = rs.toInt(r, QStringLiteral("fDeleted"));
    k.standard = rs.toInt(r, QStringLiteral("fStandard"));
    k.limitDC = rs.toInt(r, QStringLiteral("fLimitDC"));
    return k;
}

// Answers a default MasterAnswer when the name may be used, which the callers test with done().
// The row with the id in except is left out of the search, so a word does not collide with itself;
// a new word passes 0.
MasterAnswer checkName(db::Connection& conn, const VoucherKeyInput& in, qint32 except)
{
    if (in.name.trimmed().isEmpty())
        return MasterAnswer::refused(QStringLiteral("凭证字不能为空!"), 0);
    // Both sides are trimmed and lowered before the comparison, so a typed " ab " collides with a
    // stored "AB".
    if (!conn.query(QStringLiteral("SELECT 1 AS x FROM tblVoucherKey WHERE fItemId <> ? AND "
                                   "lower(trim(fName)) = lower(?) LIMIT 1"),
                    {except, in.name.trimmed()})
             .isEmpty())
        return MasterAnswer::refused(QStringLiteral("凭证字名称出现重复,请检查!"), 0);
    return {};
}

void insertRow(db::Connection& conn, qint32 id, const VoucherKeyInput& in, int standard)
{
    QVariantList values{id, in.name.trimmed()};
    for (const QString& r : in.ranges)
        values << r.trimmed();
    // fDeleted is fixed at 0, so a row written here is enabled whatever it was before.
    values << 0 << standard << (in.limitDC ? 1 : 0);
    conn.execute(QStringLiteral("INSERT INTO tblVoucherKey (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kColumns),
                 values);
}

} // namespace

QVector<VoucherKeyRow> readVoucherKeys(db::Connection& conn)
{
    const db::Recordset rs = conn.query(QStringLiteral("SELECT %1 FROM tblVoucherKey ORDER BY fItemId").arg(kColumns));
    QVector<VoucherKeyRow> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append(rowAt(rs, r));
    return out;
}

std::optional<VoucherKeyRow> readVoucherKey(db::Connection& conn, qint32 id)
{
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT %1 FROM tblVoucherKey WHERE fItemId = ?").arg(kColumns), {id});
    if (rs.isEmpty())
        return std::nullopt;
    return rowAt(rs, 0);
}

MasterAnswer insertVoucherKey(db::Connection& conn, const VoucherKeyInput& in, qint32* newId)
{
    db::Transaction tx(conn);
    // Held until the commit: two desktops cannot both find a word free.
    conn.lockTable(QStringLiteral("tblVoucherKey"));
    if (const MasterAnswer a = checkName(conn, in, 0); !a.done())
        return a;
    const qint32 id = qint32(common::getMaxNum(conn, QStringLiteral("tblVoucherKey"), 3));
    insertRow(conn, id, in, 0);
    tx.commit();
    // Set after the commit, so the caller's variable stays unchanged when the word is refused or
    // the write throws.
    if (newId)
        *newId = id;
    return {};
}

MasterAnswer updateVoucherKey(db::Connection& conn, qint32 id, const VoucherKeyInput& in)
{
    db::Transaction tx(conn);
    conn.lockTable(QStringLiteral("tblVoucherKey"));
    if (const MasterAnswer a = checkName(conn, in, id); !a.done())
        return a;
    // Read under the table lock, so the flags tested here and carried over below still hold when
    // the row is rewritten.
    const std::optional<VoucherKeyRow> now = readVoucherKey(conn, id);
    if (now && now->deleted != 0)
        return MasterAnswer::refused(QStringLiteral("该数据已经禁用,不能修改!"), 0);
    // A word another desktop deleted meanwhile is written again under its
    // id, enabled and not the default.
    conn.execute(QStringLiteral("DELETE FROM tblVoucherKey WHERE fItemId = ?"), {id});
    // The delete took the default flag away with the row, so the value read before it is passed
    // back in.
    insertRow(conn, id, in, now ? now->standard : 0);
    tx.commit();
    return {};
}

MasterAnswer setVoucherKeyDeleted(db::Connection& conn, qint32 id, bool disable)
{
    db::Transaction tx(conn);
    conn.lockTable(QStringLiteral("tblVoucherKey"));
    const std::optional<VoucherKeyRow> now = readVoucherKey(conn, id);
    if (!now)
        return MasterAnswer::refused(QStringLiteral("数据读取错误,当前数据可能被删除!"));
    if (disable) {
        if (now->deleted != 0)
            return MasterAnswer::refused(QStringLiteral("当前数据已经禁用,操作不成功!"));
        // Tested in this direction only: enabling a word cannot take the default away.
        if (now->standard == 1)
            return MasterAnswer::refused(QStringLiteral("当前数据是默认凭证字,不能禁用,操作不成功!"));
    } else if (now->deleted == 0) {
        return MasterAnswer::refused(QStringLiteral("当前数据未被禁用,操作不成功!"));
    }
    conn.execute(QStringLiteral("UPDATE tblVoucherKey SET fDeleted = ? WHERE fItemId = ?"), {disable ? 1 : 0, id});
    tx.commit();
    return {};
}

bool lockVoucherKeyFun(QWidget* parent)
{
    return runOnEditItem(parent, [](db::Connection& c, qint32 id) { return setVoucherKeyDeleted(c, id, true); });
}

bool unLockVoucherKey(QWidget* parent)
{
    return runOnEditItem(parent, [](db::Connection& c, qint32 id) { return setVoucherKeyDeleted(c, id, false); });
}

bool deleteVouKeyFun(QWidget* parent)
{
    return callStatusProcedure(parent, QStringLiteral("sp_WQ_delVoucherKey"), state().gEditItemId);
}

bool setDefaultFun(QWidget* parent)
{
    return callStatusProcedure(parent, QStringLiteral("sp_WQ_setVoucherKeyDefault"), state().gEditItemId);
}

} // namespace qz::voucher

// The voucher-word procedures, each (@fItemId, @strReturnValue output,
// @intValue output) returning the status too; 0 done, -1 refused:
// - sp_WQ_delVoucherKey deletes a word unless it is missing, the default,
//   disabled, or named by a voucher or an automatic transfer definition
//   (template vouchers and number rows are not looked at);
// - sp_WQ_setVoucherKeyDefault makes an enabled word the one default word.
#include "database/procedures/procargs.h"
#include "platform/db/connection.h"

namespace qz::database {

namespace {

const QString& missingText()
{
    static const QString t = QStringLiteral("数据读取错误,该数据可能已经删除!");
    return t;
}

// The row of the word named by the procedure's @fItemId, read after the
// table is taken for writing so that no other desktop changes its flags
// before the procedure has answered; nullopt when no word has the id.
std::optional<db::Recordset> lockedWord(db::Connection& conn, const QVariantList& in, qint64* id)
{
    const std::optional<qint64> arg = intArg(in.value(0), QStringLiteral("@fItemId"));
    if (!arg)
        return std::nullopt;
    *id = *arg;
    conn.lockTable(QStringLiteral("tblVoucherKey"));
    db::Recordset w = conn.query(QStringLiteral("SELECT COALESCE(fStandard, 0) AS fStandard, "
                                                "COALESCE(fDeleted, 0) AS fDeleted FROM tblVoucherKey WHERE fItemId = ?"),
                                 {*id});
    if (w.isEmpty())
        return std::nullopt;
    return w;
}

db::ProcResult delVoucherKey(db::Connection& conn, const QVariantList& in)
{
    qint64 id = 0;
    const std::optional<db::Recordset> w = lockedWord(conn, in, &id);
    if (!w)
        return statusAnswer(missingText(), -1);
    if (w->toInt(0, QStringLiteral("fStandard")) == 1)
        return statusAnswer(QStringLiteral("不能删除默认凭证字!"), -1);
    if (w->toInt(0, QStringLiteral("fDeleted")) != 0)
        return statusAnswer(QStringLiteral("该凭证字已经禁用,不能删除!"), -1);
    if (!conn.query(QStringLiteral("SELECT 1 AS x FROM tblVoucher WHERE fKey = ? LIMIT 1"), {id}).isEmpty())
        return statusAnswer(QStringLiteral("该数据在凭证中已经使用,不能删除!"), -1);
    if (!conn.query(QStringLiteral("SELECT 1 AS x FROM tblAutoVoucher WHERE fKey = ? LIMIT 1"), {id}).isEmpty())
        return statusAnswer(QStringLiteral("该数据在自动转账凭证中已经使用,不能删除!"), -1);
    conn.execute(QStringLiteral("DELETE FROM tblVoucherKey WHERE fItemId = ?"), {id});
    return statusAnswer(QStringLiteral("数据删除成功"), 0);
}

db::ProcResult setVoucherKeyDefault(db::Connection& conn, const QVariantList& in)
{
    qint64 id = 0;
    const std::optional<db::Recordset> w = lockedWord(conn, in, &id);
    if (!w)
        return statusAnswer(missingText(), -1);
    if (w->toInt(0, QStringLiteral("fDeleted")) != 0)
        return statusAnswer(QStringLiteral("该数据已经禁用,不能设置为默认!"), -1);
    conn.execute(QStringLiteral("UPDATE tblVoucherKey SET fStandard = 0 WHERE fStandard = 1 AND fItemId <> ?"), {id});
    conn.execute(QStringLiteral("UPDATE tblVoucherKey SET fStandard = 1 WHERE fItemId = ?"), {id});
    return statusAnswer(QStringLiteral("设置成功"), 0);
}

const bool registered = [] {
    addStatusProcedure(QStringLiteral("sp_WQ_delVoucherKey"), QStringLiteral("@fItemId"), delVoucherKey);
    addStatusProcedure(QStringLiteral("sp_WQ_setVoucherKeyDefault"), QStringLiteral("@fItemId"), setVoucherKeyDefault);
    return true;
}();

} // namespace

} // namespace qz::database

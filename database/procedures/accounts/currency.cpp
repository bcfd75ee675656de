// sp_WQ_delCurrency (@fCurrencyId, @strReturnValue output, @intValue output):
// deletes one currency unless it is missing, disabled, or used by a voucher
// line, an account or a balance row. Each refusal answers its text with
// @intValue and the return value -1 and changes nothing; a deletion answers
// "数据删除成功" and 0. Opening balances, template vouchers and transfer
// definitions do not keep a currency from being deleted.
#include "database/procedures/procargs.h"
#include "platform/db/connection.h"

namespace qz::database {

namespace {

bool used(db::Connection& conn, const QString& table, qint64 id)
{
    return !conn.query(QStringLiteral("SELECT 1 AS x FROM %1 WHERE fCurrencyId = ? LIMIT 1").arg(table), {id})
                .isEmpty();
}

db::ProcResult delCurrency(db::Connection& conn, const QVariantList& in)
{
    const QString missing = QStringLiteral("数据读取错误,该数据可能已经删除!");
    const std::optional<qint64> arg = intArg(in.value(0), QStringLiteral("@fCurrencyId"));
    if (!arg)
        return statusAnswer(missing, -1);
    const qint64 id = *arg;

    // Other desktops' changes of the currency wait until this answer is in.
    conn.lockTable(QStringLiteral("tblCurrency"));
    const db::Recordset row = conn.query(QStringLiteral("SELECT fIsLock FROM tblCurrency WHERE fItemId = ?"), {id});
    if (row.isEmpty())
        return statusAnswer(missing, -1);
    if (row.isNull(0, QStringLiteral("fIsLock")) || row.toInt(0, QStringLiteral("fIsLock")) != 0)
        return statusAnswer(QStringLiteral("数据已经禁用,请反禁用后再进行删除!"), -1);
    const QString inVouchers = QStringLiteral("该数据在凭证中已经使用,不能删除!");
    if (used(conn, QStringLiteral("tblVoucherEntry"), id))
        return statusAnswer(inVouchers, -1);
    if (used(conn, QStringLiteral("tblAccount"), id))
        return statusAnswer(QStringLiteral("该数据在科目中已经使用,不能删除!"), -1);
    if (used(conn, QStringLiteral("tblAccountBal"), id))
        return statusAnswer(inVouchers, -1);
    conn.execute(QStringLiteral("DELETE FROM tblCurrency WHERE fItemId = ?"), {id});
    return statusAnswer(QStringLiteral("数据删除成功"), 0);
}

const bool registered = [] {
    addStatusProcedure(QStringLiteral("sp_WQ_delCurrency"), QStringLiteral("@fCurrencyId"), delCurrency);
    return true;
}();

} // namespace

} // namespace qz::database

// Closing and reopening the current finance period (settings 53 and 54).
//
// sp_WQ_CWCloseStock (@strReturnValue output)
//     refused while a voucher of the period is neither posted nor cancelled
//     or a profit-and-loss account keeps a balance that the profit-and-loss
//     transfer moves (amount, transaction currency or quantity); otherwise
//     carries every balance row of the three tables into the next period and
//     makes that period current. 1 and "结账成功" (naming the accounts whose
//     remainder no transfer can move), or -1 and the refusal.
// sp_WQ_CWUnCloseStock (@strReturnValue output)
//     refused while a voucher of the period is posted, or in the start
//     period; otherwise deletes the period's balance rows and makes the
//     period before it current. 1 and "反结账成功", or -1 and the refusal.
//
// Each runs in one write transaction. On a server that locks rows they take
// the numbering lock, the balance writers' lock and the voucher table first,
// so that no voucher is saved, changed, posted or unposted in the period
// while it closes or reopens.
#include "database/procedures/posting/profitandlossleft.h"
#include "database/procedures/vouchers/voucherstate.h"
#include "database/systeminfo.h"
#include "platform/db/procedures.h"

namespace qz::database {

namespace {

db::ProcResult answer(bool done, const QString& text)
{
    db::ProcResult r;
    r.returnValue = done ? 1 : -1;
    r.setOutput(QStringLiteral("@strReturnValue"), text);
    return r;
}

void lockPeriodWriters(db::Connection& conn)
{
    conn.lockTable(QStringLiteral("tblVoucherNum"));
    conn.lockTable(QStringLiteral("tblAccountBal"));
    conn.lockTable(QStringLiteral("tblVoucher"));
}

bool anyRow(db::Connection& conn, const QString& sql, const QVariantList& params)
{
    return !conn.query(sql, params).isEmpty();
}

void setCurrentPeriod(db::Connection& conn, int year, int period)
{
    conn.execute(QStringLiteral("UPDATE tblSystemInfo SET fValue = ? WHERE fTypeId = ?"),
                 {QString::number(year), sysinfo::kCurrentYear});
    conn.execute(QStringLiteral("UPDATE tblSystemInfo SET fValue = ? WHERE fTypeId = ?"),
                 {QString::number(period), sysinfo::kCurrentPeriod});
}

// The rows of one period carried into the next: begin balances from the
// ends, the period columns 0, the year columns kept (fKeep 1) or started
// again at 0 in a new year (fKeep 0).
const QString kCarryParams = QStringLiteral(
    "WITH params (fYear, fPeriod, fNextYear, fNextPeriod, fKeep) AS (SELECT CAST(? AS INTEGER), "
    "CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER)) ");
const QString kCarryAccountBal = kCarryParams + QStringLiteral(
    "INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, fOutAmount, "
    "fYearInAmount, fYearOutAmount, fEndBal, fBegBalYB, fInAmountYB, fOutAmountYB, fYearInAmountYB, fYearOutAmountYB, "
    "fEndBalYB) "
    "SELECT p.fNextYear, p.fNextPeriod, b.fAccountId, b.fCurrencyId, b.fDetailId, "
    "dec_add(b.fBegBal, dec_sub(b.fInAmount, b.fOutAmount)), 0, 0, b.fYearInAmount * p.fKeep, "
    "b.fYearOutAmount * p.fKeep, 0, dec_add(b.fBegBalYB, dec_sub(b.fInAmountYB, b.fOutAmountYB)), 0, 0, "
    "b.fYearInAmountYB * p.fKeep, b.fYearOutAmountYB * p.fKeep, 0 "
    "FROM tblAccountBal b JOIN params p ON b.fYear = p.fYear AND b.fPeriod = p.fPeriod");
const QString kCarryQtyBalance = kCarryParams + QStringLiteral(
    "INSERT INTO tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBeginQty, fInQty, fOutQty, "
    "fYearInQty, fYearOutQty, fEndQty) "
    "SELECT p.fNextYear, p.fNextPeriod, b.fAccountId, b.fCurrencyId, b.fDetailId, "
    "dec_add(b.fBeginQty, dec_sub(b.fInQty, b.fOutQty)), 0, 0, b.fYearInQty * p.fKeep, b.fYearOutQty * p.fKeep, 0 "
    "FROM tblQtyBalance b JOIN params p ON b.fYear = p.fYear AND b.fPeriod = p.fPeriod");
const QString kCarryProfitAndLoss = kCarryParams + QStringLiteral(
    "INSERT INTO tblProfitAndLoss (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fAmount, fYBAmount, "
    "fYearAmount, fYearYBAmount) "
    "SELECT p.fNextYear, p.fNextPeriod, b.fAccountId, b.fCurrencyId, b.fDetailId, 0, 0, b.fYearAmount * p.fKeep, "
    "b.fYearYBAmount * p.fKeep "
    "FROM tblProfitAndLoss b JOIN params p ON b.fYear = p.fYear AND b.fPeriod = p.fPeriod");

db::ProcResult closePeriod(db::Connection& conn, const QVariantList&)
{
    lockPeriodWriters(conn);
    const FinancePeriodSettings s = readFinancePeriodSettings(conn);
    if (!s.initialised())
        return answer(false, QStringLiteral("财务系统未结束初始化,结账不成功!"));
    const int year = s.currentYear.value_or(0);
    const int period = s.currentPeriod.value_or(0);
    if (anyRow(conn,
               QStringLiteral("SELECT 1 AS x FROM tblVoucher WHERE fYear = ? AND fPeriod = ? AND COALESCE(fPosted, 0) = 0 "
                              "AND COALESCE(fCancellation, 0) = 0 LIMIT 1"),
               {year, period}))
        return answer(false, QStringLiteral("当前期间存在未过账的凭证,结账不成功!"));
    // The profit-and-loss balances the transfer moves must be moved; what
    // no transfer can move goes on into the next period, named.
    const ProfitAndLossState pl = profitAndLossState(conn, year, period);
    if (pl.refusal)
        return answer(false, *pl.refusal);

    const bool newYear = s.periodsPerYear && period == *s.periodsPerYear;
    const int nextYear = newYear ? year + 1 : year;
    const int nextPeriod = newYear ? 1 : period + 1;
    const QVariantList params{year, period, nextYear, nextPeriod, newYear ? 0 : 1};
    conn.execute(kCarryAccountBal, params);
    conn.execute(kCarryQtyBalance, params);
    conn.execute(kCarryProfitAndLoss, params);
    setCurrentPeriod(conn, nextYear, nextPeriod);
    return answer(true, closedWithRemainders(pl.remainders));
}

db::ProcResult reopenPeriod(db::Connection& conn, const QVariantList&)
{
    lockPeriodWriters(conn);
    const FinancePeriodSettings s = readFinancePeriodSettings(conn);
    if (!s.initialised())
        return answer(false, QStringLiteral("当前系统未结束初始化,不能反结账"));
    const int year = s.currentYear.value_or(0);
    const int period = s.currentPeriod.value_or(0);
    if (anyRow(conn,
               QStringLiteral("SELECT 1 AS x FROM tblVoucher WHERE fYear = ? AND fPeriod = ? AND COALESCE(fPosted, 0) <> 0 "
                              "AND COALESCE(fCancellation, 0) = 0 LIMIT 1"),
               {year, period}))
        return answer(false, QStringLiteral("当前期间存在已经过账的凭证,不能反结账"));
    // The current period never goes back past the start period.
    if (!s.beforeCurrent(s.startYear, s.startPeriod))
        return answer(false, QStringLiteral("当前期间是账套启用期间,不能反结账"));

    for (const char* table : {"tblAccountBal", "tblQtyBalance", "tblProfitAndLoss"})
        conn.execute(QStringLiteral("DELETE FROM %1 WHERE fYear = ? AND fPeriod = ?").arg(QLatin1String(table)),
                     {year, period});
    if (period == 1) {
        // The last period of the year before: code 55, or, without a usable
        // code 55, the last period of that year's calendar.
        int last = s.periodsPerYear.value_or(0);
        if (last < 1)
            last = conn.query(QStringLiteral("SELECT MAX(fPeriod) AS p FROM tblPeriod WHERE fTypeId = 1 AND fYear = ?"),
                              {year - 1})
                       .toInt(0, QStringLiteral("p"));
        setCurrentPeriod(conn, year - 1, last);
    } else
        setCurrentPeriod(conn, year, period - 1);
    return answer(true, QStringLiteral("反结账成功"));
}

const bool registered = [] {
    const QVector<db::ProcParam> params{db::ProcParam{QStringLiteral("@strReturnValue"), true}};
    auto& reg = db::ProcedureRegistry::global();
    reg.add({QStringLiteral("sp_WQ_CWCloseStock"), params, true}, closePeriod);
    reg.add({QStringLiteral("sp_WQ_CWUnCloseStock"), params, true}, reopenPeriod);
    return true;
}();

} // namespace

} // namespace qz::database

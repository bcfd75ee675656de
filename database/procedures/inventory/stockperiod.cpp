// The inventory calendar's server procedures.
//
// sp_WQ_closeStock (fyear, fperiod, @strValue output, @intValue output) and
// sp_WQ_uncloseStock (the same parameters) close the current inventory
// period and reopen the one before it. Each runs in one transaction with the
// settings taken first, so two desktops closing at once move the period
// once. A refusal answers @intValue -1 with the reason in @strValue (at most
// 100 characters); otherwise @intValue 0 and an empty text:
// - setting 14 (the initialisation has ended) must be 1;
// - (fyear, fperiod) must be the period the set holds (settings 4 and 5): a
//   desktop that still shows an earlier period is sent to log in again;
// - a reopen refuses the start period (settings 1 and 2).
// The close copies the period's stock balances to the next period (replacing
// what that period held) and moves settings 4 and 5 on; the reopen deletes
// the current period's balances and moves them back. Twelve periods a year,
// as the client counts.
//
// sp_WQ_unCheckBill (@strValue output, @intValue output): the stock bills of
// the current period (settings 4 and 5) neither audited nor cancelled, by
// date, number and id, with the name of the bill type.
#include "database/procedures/procargs.h"
#include "database/systeminfo.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

namespace qz::database {

namespace {

namespace si = sysinfo;

constexpr int kPeriodsPerYear = 12;

db::ProcResult answer(const QString& text, int status)
{
    db::ProcResult r;
    r.setOutput(QStringLiteral("@strValue"), text.isNull() ? QStringLiteral("") : text.left(100));
    r.setOutput(QStringLiteral("@intValue"), qlonglong(status));
    return r;
}

struct Period {
    qint64 year = 0;
    qint64 period = 0;
};

void moveTo(db::Connection& c, const Period& p)
{
    writeSettings(c, {{si::kLogisticsCurrentYear, QStringLiteral("物流当前年份"), QString::number(p.year)},
                      {si::kLogisticsCurrentPeriod, QStringLiteral("物流当前期间"), QString::number(p.period)}});
}

// The common checks; an empty text when the call may go on. `current` gets
// the period the set holds.
QString refusal(db::Connection& c, const QVariantList& in, bool reopen, Period& current)
{
    const std::optional<qint64> year = intArg(in.value(0), QStringLiteral("fyear"));
    const std::optional<qint64> period = intArg(in.value(1), QStringLiteral("fperiod"));
    c.lockTable(QStringLiteral("tblSystemInfo"));
    const QMap<int, QString> v =
        readSettings(c, {si::kLogisticsStartYear, si::kLogisticsStartPeriod, si::kLogisticsCurrentYear,
                         si::kLogisticsCurrentPeriod, si::kInventoryInitFinished});
    auto number = [&](int code) { return v.contains(code) ? qint64(settingNumber(v.value(code))) : qint64(0); };
    if (number(si::kInventoryInitFinished) != 1)
        return reopen ? QStringLiteral("系统尚未结束初始化！不能反结账") : QStringLiteral("系统尚未结束初始化！不能结账");
    current = {number(si::kLogisticsCurrentYear), number(si::kLogisticsCurrentPeriod)};
    if (!year || !period || *year != current.year || *period != current.period)
        return QStringLiteral("当前期间已经改变,请重新登录!");
    if (reopen && current.year == number(si::kLogisticsStartYear) &&
        current.period == number(si::kLogisticsStartPeriod))
        return QStringLiteral("当前期间为账套启用期间,不能反结账!");
    return {};
}

db::ProcResult closeStock(db::Connection& c, const QVariantList& in)
{
    Period cur;
    const QString refused = refusal(c, in, false, cur);
    if (!refused.isEmpty())
        return answer(refused, -1);
    const Period next = cur.period >= kPeriodsPerYear ? Period{cur.year + 1, 1} : Period{cur.year, cur.period + 1};
    c.execute(QStringLiteral("DELETE FROM tblStockBal WHERE fYear = ? AND fPeriod = ?"), {next.year, next.period});
    c.execute(QStringLiteral("INSERT INTO tblStockBal (fYear, fPeriod, fStockID, fItemId, fUnitId, fbatchno, fQty, "
                             "fAmount) SELECT ?, ?, fStockID, fItemId, fUnitId, fbatchno, fQty, fAmount "
                             "FROM tblStockBal WHERE fYear = ? AND fPeriod = ?"),
              {next.year, next.period, cur.year, cur.period});
    moveTo(c, next);
    return answer(QString(), 0);
}

db::ProcResult uncloseStock(db::Connection& c, const QVariantList& in)
{
    Period cur;
    const QString refused = refusal(c, in, true, cur);
    if (!refused.isEmpty())
        return answer(refused, -1);
    const Period previous =
        cur.period <= 1 ? Period{cur.year - 1, kPeriodsPerYear} : Period{cur.year, cur.period - 1};
    c.execute(QStringLiteral("DELETE FROM tblStockBal WHERE fYear = ? AND fPeriod = ?"), {cur.year, cur.period});
    moveTo(c, previous);
    return answer(QString(), 0);
}

db::ProcResult unCheckBill(db::Connection& c, const QVariantList&)
{
    const QMap<int, QString> v = readSettings(c, {si::kLogisticsCurrentYear, si::kLogisticsCurrentPeriod});
    const qint64 year = settingNumber(v.value(si::kLogisticsCurrentYear));
    const qint64 period = settingNumber(v.value(si::kLogisticsCurrentPeriod));
    db::ProcResult r = answer(QString(), 0);
    r.resultSets << c.query(
        QStringLiteral("SELECT b.fInterId AS finterid, b.fType AS ftype, b.fTranType AS ftrantype, "
                       "COALESCE(m.fNewBillName, CAST(b.fTranType AS VARCHAR(20))) AS ftrantypeName, "
                       "b.fBillNo AS fbillno, b.fDate AS fdate FROM icstockbill b "
                       "LEFT JOIN tblMaxBillNo m ON m.fTypeId = b.fTranType "
                       "WHERE b.fStatus = 0 AND b.fCancellation = 0 AND b.fYear = ? AND b.fPeriod = ? "
                       "ORDER BY CASE WHEN b.fDate IS NULL THEN 1 ELSE 0 END, b.fDate, COALESCE(b.fBillNo, ''), "
                       "b.fInterId"),
        {year, period});
    return r;
}

const bool registered = [] {
    auto& reg = db::ProcedureRegistry::global();
    const QVector<db::ProcParam> periodParams{db::ProcParam{QStringLiteral("fyear")},
                                              db::ProcParam{QStringLiteral("fperiod")},
                                              db::ProcParam{QStringLiteral("@strValue"), true},
                                              db::ProcParam{QStringLiteral("@intValue"), true}};
    reg.add(db::ProcSignature{QStringLiteral("sp_WQ_closeStock"), periodParams, false, db::ProcScope::AccountSet, true},
            closeStock);
    reg.add(db::ProcSignature{QStringLiteral("sp_WQ_uncloseStock"), periodParams, false, db::ProcScope::AccountSet,
                              true},
            uncloseStock);
    reg.add(db::ProcSignature{QStringLiteral("sp_WQ_unCheckBill"),
                              {db::ProcParam{QStringLiteral("@strValue"), true},
                               db::ProcParam{QStringLiteral("@intValue"), true}},
                              false, db::ProcScope::AccountSet, true},
            unCheckBill);
    return true;
}();

} // namespace

} // namespace qz::database

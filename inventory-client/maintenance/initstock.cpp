/*
 * Ends or undoes the inventory initialisation in the database, and separately records the new
 * state for the running client. Both database steps make their checks inside the run, note a
 * refusal in a local variable and leave early. The refusal is shown only after the run has
 * returned, which keeps it apart from an error, where the run itself answers false.
 */
#include "inventory-client/maintenance/initstock.h"

#include "database/systeminfo.h"
#include "inventory-client/shell/app.h"

namespace qz::inventory {

namespace si = database::sysinfo;

bool endInitStock(QWidget* parent)
{
    const auto& a = app();
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    QString refusal;
    const bool ran = s.run([&](db::Connection& c) {
        // A missing setting counts as 0, that is, not yet ended.
        if (database::readSettingNumber(c, si::kInventoryInitFinished).value_or(0) == 1) {
            refusal = QStringLiteral("当前账套已经结束初始化，不能再进行结束初始化操作！");
            return;
        }
        const db::Recordset rs = c.query(QStringLiteral(
            "SELECT COUNT(*) AS n FROM icstockbill WHERE fCancellation = 0 AND fTranType = 0 AND fStatus = 0"));
        if (rs.toInt(0, QStringLiteral("n")) > 0) {
            refusal = QStringLiteral("物料初始数据包含未审核的单据!");
            return;
        }
        c.call(QStringLiteral("sp_WQ_startStock"), {qint64(a.ctx.gCurrentYear), qint64(a.ctx.gCurrentPeriod)});
    });
    if (!ran)
        return false;
    if (!refusal.isEmpty()) {
        s.fail(refusal, ui::Icon::Warning);
        return false;
    }
    return true;
}

bool unInitStock(QWidget* parent)
{
    const auto& a = app();
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    bool refused = false;
    const bool ran = s.run([&](db::Connection& c) {
        db::Transaction t(c);
        // The settings first: a period close on another desktop waits, or has
        // moved the current period already.
        c.lockTable(QStringLiteral("tblSystemInfo"));
        const QMap<int, QString> v =
            database::readSettings(c, {si::kLogisticsStartYear, si::kLogisticsStartPeriod, si::kLogisticsCurrentYear,
                                       si::kLogisticsCurrentPeriod});
        // A missing setting reads as 0, so a login in 2024/1 is refused when no start period is
        // stored.
        auto number = [&](int code) { return v.contains(code) ? database::settingNumber(v.value(code)) : short(0); };
        const short startYear = number(si::kLogisticsStartYear);
        const short startPeriod = number(si::kLogisticsStartPeriod);
        // Both the login's period and the stored one must equal the start. If the start is 2024/1
        // and another desktop has closed that period, the login may still say 2024/1 while the
        // settings say 2024/2, and the second pair of tests refuses.
        if (a.ctx.gCurrentYear != startYear || a.ctx.gCurrentPeriod != startPeriod ||
            number(si::kLogisticsCurrentYear) != startYear || number(si::kLogisticsCurrentPeriod) != startPeriod) {
            refused = true;
            return; // rolled back
        }
        database::deleteSettings(c, {si::kInventoryInitFinished});
        c.execute(QStringLiteral("DELETE FROM tblStockBal"));
        c.execute(QStringLiteral("DELETE FROM tblCustMoneyBal"));
        t.commit();
    });
    if (!ran)
        return false;
    if (refused) {
        s.fail(QStringLiteral("当前期间非账套启用期间，不能进行反初始化！"), ui::Icon::Warning);
        return false;
    }
    return true;
}

void initialisationChanged(bool ended)
{
    app().ctx.gIsInit = ended ? 1 : 0;
    setSetupValue(QStringLiteral("gIsInit"), ended ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace qz::inventory

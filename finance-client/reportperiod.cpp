/*
 * Records the year and period chosen for self-defined reports and stores four header values for
 * the run. The session first gathers the period's last day and the company name into local texts
 * and then commits the two settings; the per-user store is filled from those texts afterwards.
 */
#include "finance-client/reportperiod.h"

#include "common/usersettings.h"
#include "database/calendar.h"
#include "database/systeminfo.h"
#include "finance-client/app.h"

#include <QDate>

namespace qz::finance {

bool saveReportPeriod(QWidget* parent, int year, int period)
{
    const QString dateForm = QStringLiteral("yyyy-MM-dd");
    QString value1, value2;
    const bool stored = openSession(parent).run([&](db::Connection& c) {
        // The end found is the day after the period's last one, hence the step back: an end of
        // 2024-02-01 is stored as 2024-01-31. Without a stored period Value1 becomes an empty
        // text.
        if (const auto end = database::periodEnd(c, database::calendar::kFinance, year, period))
            value1 = end->addDays(-1).toString(dateForm);
        const db::Recordset s = c.query(QStringLiteral("SELECT fOrgName FROM tblStockInfo LIMIT 1"));
        if (!s.isEmpty())
            value2 = s.text(0, "fOrgName");

        namespace si = database::sysinfo;
        db::Transaction t(c);
        database::writeSettings(c, {{si::kReportYear, QStringLiteral("会计报表取数年份"), QString::number(year)},
                                    {si::kReportPeriod, QStringLiteral("会计报表取数期间"), QString::number(period)}});
        t.commit();
    });
    if (!stored)
        return false;
    // The header values go to the per-user store only once the choice is
    // recorded, so a failed OK leaves the previous run's values whole.
    const QString appKey = QStringLiteral("QzCW");
    const QString section = QStringLiteral("ParamValue");
    common::setUserValue(appKey, section, QStringLiteral("Value1"), value1);
    common::setUserValue(appKey, section, QStringLiteral("Value2"), value2);
    common::setUserValue(appKey, section, QStringLiteral("Value3"), app().ctx.userName);
    // The run's date comes from this computer's clock, not from the database.
    common::setUserValue(appKey, section, QStringLiteral("Value4"), QDate::currentDate().toString(dateForm));
    return true;
}

} // namespace qz::finance

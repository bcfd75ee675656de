/*
 * Reads an accounting calendar for the period editor and rewrites it from a chosen year on.
 * calendarKind supplies the setting codes and captions of one of the two calendars, and the other
 * functions take that value as their parameter. Each function opens a session of its own, so
 * nothing read for display is still held when the user saves; savePeriods therefore looks up the
 * years in use itself, inside its transaction.
 */
#include "finance-client/periods.h"

#include "database/systeminfo.h"
#include "finance-client/app.h"
#include "platform/ui/messagebox.h"

namespace qz::finance {

namespace {

// Why the years from shownYear on may not be rewritten, or an empty text:
// the current year and those before it are in use, and so is every year
// from the first one with vouchers on.
QString yearsInUse(db::Connection& c, const CalendarKind& kind, int shownYear)
{
    // A missing current-year setting counts as 0 and skips this test. With 2024 as the current
    // year, 2023 and 2024 are refused here, while 2025 goes on to the voucher test.
    const int currentYear = database::readSettingNumber(c, kind.currentYearCode).value_or(0);
    if (currentYear > 0 && shownYear <= currentYear)
        return QStringLiteral("%1年已经开始使用,当前会计年度及以前年度的会计期间不能修改!").arg(shownYear);
    if (kind.type == database::calendar::kFinance && c.tableExists(QStringLiteral("tblVoucher"))) {
        // MIN over no rows still gives one row, holding NULL, so it is the null test that tells
        // "no vouchers". With shownYear 2025 and the first voucher in 2026, the refusal names
        // 2026.
        const db::Recordset v =
            c.query(QStringLiteral("SELECT MIN(fYear) AS fYear FROM tblVoucher WHERE fYear >= ?"), {shownYear});
        if (!v.isEmpty() && !v.isNull(0, "fYear"))
            return QStringLiteral("%1年已经有凭证,不能修改会计期间!").arg(v.toInt(0, "fYear"));
    }
    return {};
}

} // namespace

CalendarKind calendarKind(short periodType)
{
    namespace si = database::sysinfo;
    if (periodType == database::calendar::kLogistics)
        return {database::calendar::kLogistics, QStringLiteral("设置物流会计期间"), si::kLogisticsStartYear,
                si::kLogisticsPeriodsPerYear, QStringLiteral("物流期间数"), si::kLogisticsCurrentYear};
    return {database::calendar::kFinance, QStringLiteral("设置财务会计期间"), si::kStartYear, si::kPeriodsPerYear,
            QStringLiteral("财务期间数"), si::kCurrentYear};
}

bool loadCalendar(QWidget* parent, const CalendarKind& kind, CalendarInfo* info)
{
    // Filled apart from *info, so a failed read leaves the caller's values as they were.
    CalendarInfo out;
    const bool ok = openSession(parent).run([&](db::Connection& c) {
        out.years = database::calendarYears(c, kind.type);
        if (const auto v = database::readSettingNumber(c, kind.startYearCode))
            out.startYear = *v;
        if (const auto v = database::readSettingNumber(c, kind.periodsCode))
            out.periodsPerYear = *v;
    });
    if (ok)
        *info = out;
    return ok;
}

bool loadYear(QWidget* parent, const CalendarKind& kind, int year, QVector<database::PeriodRow>* periods)
{
    return openSession(parent).run(
        [&](db::Connection& c) { *periods = database::calendarPeriods(c, kind.type, year); });
}

bool savePeriods(QWidget* parent, const CalendarKind& kind, const QVector<QDate>& starts, int shownYear, int lastYear)
{
    const QString title = app().msgTitle;
    QString refusal = database::checkStartsInYears(starts, shownYear, lastYear);
    const QVector<QDate> pattern = database::startsInYear(starts, shownYear);
    // The first refusal found is the one shown, so this check runs only when the starts exist in
    // each year to be written.
    if (refusal.isEmpty())
        refusal = database::checkPeriodStarts(pattern);
    if (!refusal.isEmpty()) {
        ui::warn(parent, title, refusal);
        return false;
    }
    bool saved = false;
    {
        common::ScopedSession s = openSession(parent);
        if (!s)
            return false;
        const bool ran = s.run([&](db::Connection& c) {
            // Tested inside the transaction, so no voucher or year end comes
            // in between the test and the rewrite; a refusal rolls back.
            db::Transaction t(c);
            refusal = yearsInUse(c, kind, shownYear);
            if (!refusal.isEmpty())
                return;
            database::writeCalendar(c, kind.type, database::calendarRows(pattern, shownYear, lastYear), shownYear);
            database::writeSetting(c, kind.periodsCode, kind.periodsCaption, QString::number(pattern.size()));
            t.commit();
            // Set only after the commit. A refusal leaves the lambda early with saved still false,
            // and its text is shown once the session object is gone.
            saved = true;
        });
        if (!ran)
            return false;
    }
    if (!refusal.isEmpty())
        ui::warn(parent, title, refusal);
    return saved;
}

} // namespace qz::finance

/*
 * Turns a pattern of period starts into dated period rows, stores them in tblPeriod and reads them
 * back by year, period or day. calendarRows does not run the pattern checks itself, so a caller
 * runs them first and then hands the rows to writeCalendar. Periods are half-open: the end stored
 * for one is the start of the next, and the lookups rely on that.
 */
#include "database/calendar.h"

#include <limits>

namespace qz::database {

QVector<QDate> naturalStarts(int year, int periods)
{
    QVector<QDate> out;
    for (int m = 1; m <= 12; ++m)
        out.append(QDate(year, m, 1));
    // Period 12 then covers only 1 to 30 December. Any count other than 13 gives the twelve
    // months.
    if (periods == 13)
        out.append(QDate(year, 12, 31));
    return out;
}

QString checkPeriodStarts(const QVector<QDate>& starts)
{
    if (starts.size() != 12 && starts.size() != 13)
        return QStringLiteral("会计期间数应为12或13!");
    // Each start is proved valid before it is compared with the one before. k counts from 0 but
    // the texts from 1: at k = 2 they name periods 3 and 2.
    for (int k = 0; k < starts.size(); ++k) {
        if (!starts[k].isValid())
            return QStringLiteral("第%1期的开始日期不是有效日期!").arg(k + 1);
        if (k > 0 && starts[k] <= starts[k - 1])
            return QStringLiteral("第%1期的开始日期必须晚于第%2期的开始日期!").arg(k + 1).arg(k);
    }
    // Equality is refused too: with a first start of 2024-01-01 a last start of 2025-01-01 would
    // leave the last period without a day.
    if (starts.back() >= starts.front().addYears(1))
        return QStringLiteral("各期间的开始日期应在一年之内!");
    return {};
}

QString checkStartsInYears(const QVector<QDate>& starts, int firstYear, int lastYear)
{
    for (int k = 0; k < starts.size(); ++k)
        if (!starts[k].isValid())
            return QStringLiteral("第%1期的开始日期不是有效日期!").arg(k + 1);
    // The extra year tests the first start alone. A first start of 29 February passes for 2024 but
    // fails for 2025, even when 2024 is the only year asked for.
    for (int y = firstYear; y <= lastYear + 1; ++y)
        for (int k = 0; k < starts.size(); ++k) {
            if (y == lastYear + 1 && k > 0)
                break;
            const QDate& d = starts[k];
            if (!QDate(y, d.month(), d.day()).isValid())
                return QStringLiteral("%1年没有%2月%3日,第%4期的开始日期不能用于该年度!")
                    .arg(y)
                    .arg(d.month())
                    .arg(d.day())
                    .arg(k + 1);
        }
    return {};
}

QVector<QDate> startsInYear(const QVector<QDate>& starts, int year)
{
    QVector<QDate> out;
    out.reserve(starts.size());
    // An invalid date keeps its place in the list, so the index still gives the period number less
    // one.
    for (const QDate& d : starts)
        out.append(d.isValid() ? QDate(year, d.month(), d.day()) : QDate());
    return out;
}

QVector<PeriodRow> calendarRows(const QVector<QDate>& starts, int firstYear, int lastYear)
{
    QVector<PeriodRow> rows;
    const int n = int(starts.size());
    if (n == 0 || lastYear < firstYear)
        return rows;
    rows.reserve(n * (lastYear - firstYear + 1));
    for (int y = firstYear; y <= lastYear; ++y) {
        const int i = y - firstYear;
        for (int k = 0; k < n; ++k) {
            // Counted from the pattern's own date, not from the previous year's result, so 29
            // February 2024 becomes 28 February in 2025 but is 29 February again in 2028.
            const QDate start = starts[k].addYears(i);
            // The same calculation as the next row's start, which leaves no gap or overlap. With
            // natural months from 2024, period 12 ends on 2025-01-01.
            const QDate end = k + 1 < n ? starts[k + 1].addYears(i) : starts[0].addYears(i + 1);
            rows.append({y, k + 1, start, end});
        }
    }
    return rows;
}

void writeCalendar(db::Connection& c, int calendarType, const QVector<PeriodRow>& rows, std::optional<int> fromYear)
{
    // Without a year the smallest int is bound, so the condition takes in every year. The old rows
    // go before the new ones are inserted; the caller's transaction keeps a failed insert from
    // losing them.
    c.execute(QStringLiteral("DELETE FROM tblPeriod WHERE fTypeId = ? AND fYear >= ?"),
              {calendarType, fromYear.value_or(std::numeric_limits<int>::min())});
    QVector<QVariantList> values;
    values.reserve(rows.size());
    for (const PeriodRow& p : rows)
        values.append({calendarType, p.year, p.period, p.start, p.end});
    c.executeBatch(QStringLiteral("INSERT INTO tblPeriod (fTypeId, fYear, fPeriod, fStartDate, fEndDate) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   values);
}

QVector<int> calendarYears(db::Connection& c, int calendarType)
{
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT DISTINCT fYear FROM tblPeriod WHERE fTypeId = ? ORDER BY fYear"), {calendarType});
    QVector<int> years;
    years.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        years.append(rs.toInt(r, "fYear"));
    return years;
}

QVector<PeriodRow> calendarPeriods(db::Connection& c, int calendarType, int year)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT fPeriod, fStartDate, fEndDate FROM tblPeriod "
                                                    "WHERE fTypeId = ? AND fYear = ? ORDER BY fPeriod"),
                                     {calendarType, year});
    QVector<PeriodRow> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({year, rs.toInt(r, "fPeriod"), rs.toDate(r, "fStartDate"), rs.toDate(r, "fEndDate")});
    return out;
}

std::optional<QDate> periodEnd(db::Connection& c, int calendarType, int year, int period)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fEndDate FROM tblPeriod WHERE fTypeId = ? AND fYear = ? AND fPeriod = ?"),
        {calendarType, year, period});
    // A row whose end date is null counts as no row.
    if (rs.isEmpty() || rs.isNull(0, "fEndDate"))
        return std::nullopt;
    return rs.toDate(0, "fEndDate");
}

std::optional<PeriodRow> periodHolding(db::Connection& c, int calendarType, const QDate& day)
{
    if (!day.isValid())
        return std::nullopt;
    // Dates bound as the day's text compare as days on both stores, also
    // against a stored date that carries a time of day or none.
    // The period starts before the next day and ends on it or later.
    const QString next = day.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    // For 2024-01-31 the bound day is 2024-02-01: January ends on it and matches, while February
    // does not start before it. If stored periods overlap, the latest start wins.
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fYear, fPeriod, fStartDate, fEndDate FROM tblPeriod WHERE fTypeId = ? AND fStartDate < ? "
                       "AND fEndDate >= ? ORDER BY fStartDate DESC, fYear DESC, fPeriod DESC LIMIT 1"),
        {calendarType, next, next});
    if (rs.isEmpty())
        return std::nullopt;
    return PeriodRow{rs.toInt(0, "fYear"), rs.toInt(0, "fPeriod"), rs.toDate(0, "fStartDate"), rs.toDate(0, "fEndDate")};
}

} // namespace qz::database

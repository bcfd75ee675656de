/*
 * Checks how a year's period starts become a calendar. A pattern of 12 or 13 starts is checked by
 * itself, then against the years it is meant for; calendarRows expands it to a row per year and
 * period, and writeCalendar stores the rows for one kind of calendar. A period's end is the next
 * one's start, so the end day is no longer part of it. The last test alone needs a server.
 */
#include "database/calendar.h"
#include "database/testing/fixture.h"

#include <gtest/gtest.h>

using namespace qz;
using database::PeriodRow;

namespace {

// Works on its own copy, so the pattern passed in stays as it was. The row counts from 0 while the
// messages count from 1: row 4 is 第5期.
QVector<QDate> with(QVector<QDate> starts, int row, QDate d)
{
    starts[row] = d;
    return starts;
}

} // namespace

TEST(Calendar, RefusalsOfAPatternOfStarts)
{
    const QVector<QDate> natural = database::naturalStarts(2016);
    // The limits themselves are refused: a start equal to the one before, and a last start exactly
    // one year after the first.
    const struct {
        const char* name;
        QVector<QDate> starts;
        const char* refusal; // empty: accepted
    } cases[] = {
        {"natural months", natural, ""},
        {"thirteen periods", database::naturalStarts(2016, 13), ""},
        {"a year starting in the year before", with(natural, 0, QDate(2015, 12, 26)), ""},
        {"eleven starts", natural.mid(0, 11), "会计期间数应为12或13!"},
        {"no date", with(natural, 4, QDate()), "第5期的开始日期不是有效日期!"},
        {"not after the one before", with(natural, 4, QDate(2016, 4, 1)), "第5期的开始日期必须晚于第4期的开始日期!"},
        {"beyond a year", with(natural, 11, QDate(2017, 1, 1)), "各期间的开始日期应在一年之内!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(database::checkPeriodStarts(c.starts), QString::fromUtf8(c.refusal)) << c.name;

    // Month and day kept in every year written: 29 February only in leap years,
    // and the first start also in the year after the last.
    const QVector<QDate> leap = with(natural, 1, QDate(2016, 2, 29));
    EXPECT_EQ(database::checkStartsInYears(leap, 2016, 2016), "");
    EXPECT_EQ(database::checkStartsInYears(leap, 2016, 2017), "2017年没有2月29日,第2期的开始日期不能用于该年度!");
    // The last period of 2016 ends at the first start of 2017, so that date must exist too.
    EXPECT_EQ(database::checkStartsInYears(with(natural, 0, QDate(2016, 2, 29)), 2016, 2016),
              "2017年没有2月29日,第1期的开始日期不能用于该年度!");
    EXPECT_EQ(database::startsInYear(leap, 2017)[1], QDate());
    EXPECT_EQ(database::startsInYear(leap, 2020)[1], QDate(2020, 2, 29));
}

TEST(Calendar, RowsEndWhereTheNextPeriodBegins)
{
    const QVector<PeriodRow> rows = database::calendarRows(database::naturalStarts(2009, 13), 2009, 2059);
    ASSERT_EQ(rows.size(), 51 * 13);
    for (int i = 0; i + 1 < rows.size(); ++i)
        ASSERT_EQ(rows[i].end, rows[i + 1].start) << i;
    // With thirteen natural periods the twelfth stops at 31 December and the thirteenth is that
    // single day.
    EXPECT_EQ(rows[11].start, QDate(2009, 12, 1));
    EXPECT_EQ(rows[11].end, QDate(2009, 12, 31));
    EXPECT_EQ(rows[12].period, 13);
    EXPECT_EQ(rows.back().year, 2059);
    EXPECT_EQ(rows.back().end, QDate(2060, 1, 1));

    // Later years move the starts by whole years.
    const QVector<PeriodRow> moved =
        database::calendarRows(with(database::naturalStarts(2012), 1, QDate(2012, 2, 29)), 2012, 2013);
    // Unlike startsInYear, which gives an invalid date, calendarRows falls back to 28 February.
    EXPECT_EQ(moved[12 + 1].start, QDate(2013, 2, 28));
    EXPECT_EQ(moved[12 + 0].end, QDate(2013, 2, 28));
}

TEST(Calendar, WritingReplacesTheYearsFromTheFirstOneOnly)
{
    fixture::TempServer server;
    db::Connection c;
    c.open(fixture::createAccountSet(server)); // natural months 2009 to 2059
    namespace cal = database::calendar;
    {
        db::Transaction t(c);
        database::writeCalendar(c, cal::kFinance,
                                database::calendarRows(database::naturalStarts(2020, 13), 2020, 2021), 2020);
        t.commit();
    }
    // 2009 to 2021 makes 13 years: 2022 to 2059 are removed, not just the two years rewritten.
    EXPECT_EQ(database::calendarYears(c, cal::kFinance).size(), 2020 - 2009 + 2);
    EXPECT_EQ(database::calendarPeriods(c, cal::kFinance, 2019).size(), 12);
    EXPECT_EQ(database::calendarPeriods(c, cal::kFinance, 2021).size(), 13);
    EXPECT_EQ(database::periodEnd(c, cal::kFinance, 2021, 13), std::optional<QDate>(QDate(2022, 1, 1)));
    EXPECT_FALSE(database::periodEnd(c, cal::kFinance, 2030, 1));
    EXPECT_TRUE(database::calendarYears(c, cal::kLogistics).isEmpty());
}

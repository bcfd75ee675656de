/*
 * Tests the enabling of an account set, from the input checks to the rows written.
 * checkEnableInput and calendarRows are tried directly with chosen values; the other tests create
 * a set, enable it and read the settings, currency, calendar and chart back over a separate
 * connection. Two rules recur: a period's end date is the first day of the next period, and a
 * refused or failed enabling leaves the set's tables as they were.
 */
#include "testenv.h"

using namespace qz;
using namespace qz::accountsets;
using qz::accountsets::testing::ManagerEnv;

namespace {

QMap<int, QString> settings(db::Connection& c)
{
    QMap<int, QString> out;
    const db::Recordset rs = c.query("SELECT fTypeId, fValue FROM tblSystemInfo");
    for (int r = 0; r < rs.count(); ++r) {
        // Checked before the insert, because the map would silently replace the first value and
        // hide a code stored twice.
        EXPECT_FALSE(out.contains(rs.toInt(r, "fTypeId"))) << "duplicate code " << rs.toInt(r, "fTypeId");
        out.insert(rs.toInt(r, "fTypeId"), rs.text(r, "fValue"));
    }
    return out;
}

} // namespace

TEST(EnableStock, NaturalCalendarSettingsCurrencyAndChartInOneRun)
{
    ManagerEnv env;
    env.create("001", "qzA");
    EnableInput in = ManagerEnv::natural(2009, 7);
    // The blanks here and around the currency code must be gone in the stored values.
    in.name = "  测试公司 ";
    in.currencyCode = " RMB ";
    ASSERT_TRUE(env.enable("qzA", in)) << env.hook.lastText().toStdString();

    db::Connection c;
    c.open(env.connectionString("qzA"));
    const QMap<int, QString> s = settings(c);
    // The whole map is compared, so a code too many fails as well as one missing. Code 55 is the
    // number of periods in a year; code 24 is absent because numbering per year was not chosen.
    const QMap<int, QString> expected = {{51, "2009"}, {52, "7"}, {53, "2009"}, {54, "7"}, {55, "12"},
                                         {1, "2009"},  {2, "7"},  {4, "2009"},  {5, "7"},  {15, "测试公司"},
                                         {100, "1"}};
    EXPECT_EQ(s, expected);
    EXPECT_EQ(c.query("SELECT fName FROM tblSystemInfo WHERE fTypeId = 51").text(0, "fName"), "账套启用年份");

    const db::Recordset cur = c.query("SELECT * FROM tblCurrency");
    ASSERT_EQ(cur.count(), 1);
    EXPECT_EQ(cur.toInt(0, "fItemId"), 1);
    EXPECT_EQ(cur.text(0, "fNumber"), "RMB");
    EXPECT_EQ(cur.text(0, "fName"), "人民币");
    EXPECT_EQ(cur.toDecimal(0, "fExchangeRate"), Decimal::fromUnits(Decimal::kUnit));
    EXPECT_EQ(cur.toInt(0, "fScale"), 2);
    EXPECT_EQ(cur.toInt(0, "fFixRate"), 0);
    EXPECT_EQ(cur.toInt(0, "fIsLock"), 0);
    EXPECT_EQ(cur.text(0, "fOperator"), "*");

    const db::Recordset p = c.query("SELECT fYear, fPeriod, fStartDate, fEndDate FROM tblPeriod WHERE fTypeId = 1 "
                                    "ORDER BY fYear, fPeriod");
    // 51 years of 12 periods make 612 rows, from January 2009 at index 0 to December 2059 at index
    // 611.
    ASSERT_EQ(p.count(), 612);
    EXPECT_EQ(p.toInt(0, "fYear"), 2009);
    EXPECT_EQ(p.toInt(0, "fPeriod"), 1);
    EXPECT_EQ(p.toDate(0, "fStartDate"), QDate(2009, 1, 1));
    // The end date is exclusive: January ends on 1 February, so consecutive periods meet without a
    // gap or overlap.
    EXPECT_EQ(p.toDate(0, "fEndDate"), QDate(2009, 2, 1));
    EXPECT_EQ(p.toInt(611, "fYear"), 2059);
    EXPECT_EQ(p.toInt(611, "fPeriod"), 12);
    EXPECT_EQ(p.toDate(611, "fStartDate"), QDate(2059, 12, 1));
    EXPECT_EQ(p.toDate(611, "fEndDate"), QDate(2060, 1, 1));

    EXPECT_GT(c.query("SELECT COUNT(*) AS n FROM tblAccount").toInt(0, "n"), 100);

    // The window shows the set read-only now.
    useAccountSet("qzA");
    StockInfo info;
    ASSERT_TRUE(getStockInfo(nullptr, &info));
    // getStockInfo reads the set named by the shared connection string, so the string is pointed
    // back at master once the read is done.
    useMaster();
    EXPECT_TRUE(info.enabled);
    EXPECT_EQ(info.startYear, 2009);
    EXPECT_EQ(info.startPeriod, 7);
    EXPECT_EQ(info.name, "测试公司");
    EXPECT_EQ(info.standard, 1);
    EXPECT_EQ(info.currencyCode, "RMB");

    // A second enabling (another manager's window still open) is refused in
    // its transaction and changes nothing.
    env.hook.clear();
    useAccountSet("qzA");
    // Year, period and standard all differ from the first run, so anything this call wrote would
    // show in the comparisons below.
    EXPECT_FALSE(startStock(nullptr, ManagerEnv::natural(2010, 1, 2)));
    useMaster();
    EXPECT_EQ(env.hook.lastText(), "账套已经启用,不能再次启用!");
    EXPECT_EQ(settings(c), expected);
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblPeriod").toInt(0, "n"), 612);
}

TEST(EnableStock, ChecksRefuseInTheirOrder)
{
    ManagerEnv env;
    // The early cases leave several fields blank and expect only the first one in checking order
    // to be reported. Range checks follow the blank checks. The last two rows show that the limits
    // themselves, 1980 and 2100, are accepted.
    struct Case {
        int standard;
        const char* year;
        const char* period;
        const char* name;
        const char* code;
        const char* curName;
        const char* message; // nullptr: accepted
        EnableField field;
    } cases[] = {
        {0, "", "", "", "", "", "请选择会计科目！", EnableField::Chart},
        {1, " ", "", "", "", "", "请输入启用年份!", EnableField::Year},
        {1, "2009", "", "", "", "", "请输入启用期间!", EnableField::Period},
        {1, "2009", "1", " ", "", "", "请输入账套名称!", EnableField::Name},
        {1, "2009", "1", "n", "", "", "请输入记账本位币代码!", EnableField::CurrencyCode},
        {1, "2009", "1", "n", "RMB", " ", "请输入记账本位币名称!", EnableField::CurrencyName},
        {1, "1979", "1", "n", "RMB", "人民币", "启用年份应在1980-2100之间", EnableField::Year},
        {1, "2101", "1", "n", "RMB", "人民币", "启用年份应在1980-2100之间", EnableField::Year},
        {1, "abc", "1", "n", "RMB", "人民币", "启用年份应在1980-2100之间", EnableField::Year},
        {1, "99999999999", "1", "n", "RMB", "人民币", "启用年份应在1980-2100之间", EnableField::Year},
        {1, "2009", "0", "n", "RMB", "人民币", "启用期间应在1-12之间", EnableField::Period},
        {1, "2009", "13", "n", "RMB", "人民币", "启用期间应在1-12之间", EnableField::Period},
        {1, "1980", "1", "n", "RMB", "人民币", nullptr, EnableField::None},
        {3, "2100", "12", "n", "RMB", "人民币", nullptr, EnableField::None},
    };
    for (const auto& c : cases) {
        env.hook.clear();
        // Built afresh for each case, so no value carries over from the one before.
        EnableInput in;
        in.standard = c.standard;
        in.year = c.year;
        in.period = c.period;
        in.name = c.name;
        in.currencyCode = c.code;
        in.currencyName = c.curName;
        EnableField field = EnableField::None;
        const bool ok = checkEnableInput(nullptr, in, &field);
        // A null message marks a case that must be accepted, in which case the field stays None.
        EXPECT_EQ(ok, c.message == nullptr) << c.year << "/" << c.period;
        EXPECT_EQ(field, c.field) << c.year << "/" << c.period;
        if (c.message) {
            EXPECT_EQ(env.hook.lastText(), QString::fromUtf8(c.message));
        }
    }
}

TEST(EnableStock, CustomThirteenPeriodsAndNumberingPerYear)
{
    ManagerEnv env;
    env.create("001", "qzA");
    EnableInput in = ManagerEnv::natural(2012, 3, 2);
    in.customCalendar = true;
    // Thirteen starts: the first of each month, then 31 December for period 13.
    in.customStarts = defaultCustomStarts(2012, 13);
    in.numberPerYear = true;
    ASSERT_TRUE(env.enable("qzA", in)) << env.hook.lastText().toStdString();

    db::Connection c;
    c.open(env.connectionString("qzA"));
    const QMap<int, QString> s = settings(c);
    EXPECT_EQ(s.value(55), "13");
    // Code 24 is the setting for numbering per year, chosen above.
    EXPECT_EQ(s.value(24), "1");
    EXPECT_EQ(s.value(100), "2");
    // 51 years of 13 periods, 663 rows.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblPeriod WHERE fTypeId = 1").toInt(0, "n"), 51 * 13);
    auto period = [&](int y, int p) {
        return c.query("SELECT fStartDate, fEndDate FROM tblPeriod WHERE fTypeId = 1 AND fYear = ? AND fPeriod = ?",
                       {y, p});
    };
    EXPECT_EQ(period(2012, 12).toDate(0, "fStartDate"), QDate(2012, 12, 1));
    // With an exclusive end, period 12 covers 1 to 30 December and period 13 only the 31st.
    EXPECT_EQ(period(2012, 12).toDate(0, "fEndDate"), QDate(2012, 12, 31));
    EXPECT_EQ(period(2012, 13).toDate(0, "fStartDate"), QDate(2012, 12, 31));
    EXPECT_EQ(period(2012, 13).toDate(0, "fEndDate"), QDate(2013, 1, 1));
    // 2062 is the last of the 51 years, 2012 + 50; its final period still needs an end date, taken
    // from the start of 2063.
    EXPECT_EQ(period(2062, 13).toDate(0, "fEndDate"), QDate(2063, 1, 1));
}

TEST(EnableStock, CalendarRowsMoveCustomDatesByWholeYears)
{
    // A 29 February start becomes 28 February in a year without it.
    QVector<QDate> starts = defaultCustomStarts(2012, 12);
    // Index 1 is period 2, as the vector counts from 0.
    starts[1] = QDate(2012, 2, 29);
    const QVector<PeriodRow> rows = calendarRows(2012, true, starts);
    // Rows run year by year, so period p of year y is at 12 * (y - 2012) + p - 1; 48 + 1 is period
    // 2 of 2016.
    ASSERT_EQ(rows.size(), 612);
    // The end of January moves together with the start of February, so the shortened date opens no
    // gap between them.
    EXPECT_EQ(rows[12 + 0].end, QDate(2013, 2, 28));
    EXPECT_EQ(rows[12 + 1].start, QDate(2013, 2, 28));
    // Each year is derived from the date entered, not from the year before; otherwise the 28th of
    // 2013 would carry on into 2016.
    EXPECT_EQ(rows[48 + 1].start, QDate(2016, 2, 29));
    // Natural months ignore the table.
    EXPECT_EQ(calendarRows(2009, false, starts).front().end, QDate(2009, 2, 1));
}

TEST(EnableStock, AFailureLeavesNothingBehind)
{
    ManagerEnv env;
    env.create("001", "qzA");
    {
        // The connection lives only in this block and is closed before the set is enabled.
        db::Connection c;
        c.open(env.connectionString("qzA"));
        c.execute("DELETE FROM tblAccount3");
    }
    // A standard without chart data must not give an enabled set with an
    // empty chart.
    EXPECT_FALSE(env.enable("qzA", ManagerEnv::natural(2009, 7, 3)));
    EXPECT_NE(env.hook.lastText(), "账套启用成功!");
    // Custom starts that do not run forward are refused as well.
    EnableInput bad = ManagerEnv::natural(2009, 7);
    bad.customCalendar = true;
    bad.customStarts = defaultCustomStarts(2009, 12);
    // Index 5 is period 6, which would now start on 15 January, before period 5 on 1 May.
    bad.customStarts[5] = QDate(2009, 1, 15);
    EXPECT_FALSE(env.enable("qzA", bad));
    // A null date is refused too, so a gap in the table cannot reach the calendar.
    bad.customStarts[5] = QDate();
    EXPECT_FALSE(env.enable("qzA", bad));

    db::Connection c;
    c.open(env.connectionString("qzA"));
    // Empty tables also show that the refusals above did not come from the set being enabled
    // already. tblMaxNum is included because importing a chart writes the id counter there.
    for (const char* t : {"tblSystemInfo", "tblCurrency", "tblPeriod", "tblAccount", "tblMaxNum"})
        EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(t)).toInt(0, "n"), 0) << t;
}

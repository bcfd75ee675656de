// The finance windows' routines called without their windows.
#include "mainwindow_support.h"

#include "common/usersettings.h"
#include "database/systeminfo.h"
#include "finance-client/login.h"
#include "finance-client/periods.h"
#include "finance-client/periodstatus.h"
#include "finance-client/reportperiod.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::finance;
using namespace qz::finance::testing;

namespace {

// The set starts in period 3, so a period read from it differs from the 0 of an unfilled
// LoginContext.
class RoutinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cs = fixture::createAccountSet(server, {.startYear = 2009, .startPeriod = 3});
        login(cs, 1);
    }
    fixture::TempServer server;
    QString cs;
};

TEST_F(RoutinesTest, AccountSetListAndUserCheck)
{
    ui::MessageHook hook;
    QVector<AccountSetLine> lines;
    // The list is read through the master connection and not the program's current one, which has
    // to be unchanged afterwards.
    ASSERT_TRUE(listAccountSets(nullptr, server.masterConnectionString(), &lines));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].dbName, "qztest");
    EXPECT_EQ(lines[0].version, "2.2");
    EXPECT_EQ(app().connectionString, cs); // the program's string is back

    QVector<UserEntry> users;
    ASSERT_TRUE(readUsers(nullptr, &users));
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].name, "admin");

    const struct { const char* user; const char* password; LoginCheck outcome; } cases[] = {
        {"nobody", "", LoginCheck::NoSuchUser},
        {"admin", "x", LoginCheck::WrongPassword},
        {"admin", "", LoginCheck::Accepted},
    };
    for (const auto& c : cases) {
        // A new context for each case: its period stays 0 unless the check accepts the user, so a
        // refused login leaves nothing half filled.
        LoginContext ctx;
        EXPECT_EQ(checkUser(nullptr, c.user, c.password, &ctx), c.outcome) << c.user;
        EXPECT_EQ(ctx.currentPeriod, c.outcome == LoginCheck::Accepted ? 3 : 0) << c.user;
    }
    // One message for the unknown user and one for the wrong password; the accepted login adds
    // none.
    EXPECT_EQ(hook.messages().size(), 2);

    // The same with master unreachable: the open's message, no lines.
    hook.clear();
    lines.clear();
    EXPECT_FALSE(listAccountSets(nullptr, server.connectionString("missing"), &lines));
    EXPECT_EQ(hook.texts(), QStringList({"数据库文件不存在或读取错误!"}));
}

TEST_F(RoutinesTest, PeriodStateReportPeriodAndCalendarRewrite)
{
    ui::MessageHook hook;
    ensureUnCloseProcedure();
    LoginContext ctx;
    ASSERT_TRUE(readPeriodContext(nullptr, &ctx));
    EXPECT_EQ(ctx.currentYear, 2009);
    EXPECT_EQ(ctx.currentPeriod, 3);
    EXPECT_EQ(ctx.initFinished, 0);
    // The refusal is returned as text and not shown: the hook is still empty further down.
    EXPECT_EQ(reopenPeriod(nullptr), std::optional<QString>("当前系统未结束初始化,不能反结账"));

    ASSERT_TRUE(saveReportPeriod(nullptr, 2010, 4));
    // The last day of period 4 in the natural calendar, one day before its exclusive end of
    // 2010-05-01.
    EXPECT_EQ(common::userValue("QzCW", "ParamValue", "Value1"), "2010-04-30");
    db::Connection c;
    c.open(cs);
    EXPECT_EQ(database::readSetting(c, database::sysinfo::kReportPeriod), std::optional<QString>("4"));

    // A rewrite of 2015 on with a 13th period; the years before stay.
    const CalendarKind finance = calendarKind(1);
    // The starts are built for 1999 with 13 periods, yet they are saved for 2015 to 2059: the last
    // two arguments set the range. 2014 keeps its 12 periods.
    ASSERT_TRUE(savePeriods(nullptr, finance, database::naturalStarts(1999, 13), 2015, 2059));
    EXPECT_EQ(database::calendarPeriods(c, 1, 2014).size(), 12);
    EXPECT_EQ(database::calendarPeriods(c, 1, 2015).size(), 13);
    EXPECT_EQ(database::readSetting(c, database::sysinfo::kPeriodsPerYear), std::optional<QString>("13"));
    EXPECT_TRUE(hook.messages().isEmpty());
    // The current year is in use.
    EXPECT_FALSE(savePeriods(nullptr, finance, database::naturalStarts(2009), 2009, 2059));
    EXPECT_EQ(hook.lastText(), "2009年已经开始使用,当前会计年度及以前年度的会计期间不能修改!");
}

} // namespace

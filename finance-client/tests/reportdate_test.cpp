/*
 * Checks the report date window frmDate by pressing its buttons and reading back what it stored.
 * OK writes four user settings and two account-set codes, the report year and period; any other
 * way out must leave all of them alone. The global gDateConfirmed tells the caller which way the
 * window was left. User settings are not part of the temporary account set, so each test first
 * fills them with "old" to make an untouched value recognisable.
 */
#include "mainwindow_support.h"

#include "common/usersettings.h"
#include "database/systeminfo.h"
#include "finance-client/frmdate.h"
#include "platform/ui/messagebox.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::finance;
using namespace qz::finance::testing;
using common::userValue;

namespace {

// Pairs the two stores that OK writes to: values() reads the user settings and codes() the rows in
// tblSystemInfo. Tests compare both, since a save could reach one and not the other.
class ReportDateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cs = fixture::createAccountSet(server);
        exec(cs, "INSERT INTO tblStockInfo (fOrgName) VALUES ('华东机械厂')");
        login(cs, 1);
        // A known filler tells "not written" apart from "written as empty", which is a valid
        // outcome for two of these values.
        for (const char* k : {"Value1", "Value2", "Value3", "Value4"})
            common::setUserValue("QzCW", "ParamValue", k, "old");
    }
    QStringList values()
    {
        QStringList out;
        for (const char* k : {"Value1", "Value2", "Value3", "Value4"})
            out << userValue("QzCW", "ParamValue", k);
        return out;
    }
    QStringList codes()
    {
        db::Connection c;
        c.open(cs);
        // Ordered by code, so the year (101) comes before the period (102) in the comparisons.
        const db::Recordset rs = c.query("SELECT fTypeId, fName, fValue, fDescription FROM tblSystemInfo "
                                         "WHERE fTypeId IN (?, ?) ORDER BY fTypeId",
                                         {database::sysinfo::kReportYear, database::sysinfo::kReportPeriod});
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "fTypeId") + ":" + rs.text(r, "fName") + ":" + rs.text(r, "fValue") + ":" +
                       rs.text(r, "fDescription");
        return out;
    }
    // Runs OK on the window with the picker at year-month.
    bool ok(int year, int month)
    {
        frmDate d;
        d.show();
        // The picker shows year and month only; the day is fixed at 1 because it exists in every
        // month.
        d.DTPicker1->setDate(QDate(year, month, 1));
        d.cmdXPOK->click();
        // Success takes both signs: the confirmation flag and a closed window. A failed save
        // leaves the window open and gives false.
        return gDateConfirmed && !d.isVisible();
    }

    fixture::TempServer server;
    QString cs;
};

TEST_F(ReportDateTest, OpensOnTheCurrentPeriodAsYearAndMonth)
{
    // Set before the window is built, because the picker takes its date from the context in the
    // constructor. Year 2009 and period 7 give 2009-07-01.
    app().ctx.currentPeriod = 7;
    frmDate d;
    EXPECT_EQ(d.windowTitle(), "请选择期间");
    EXPECT_EQ(d.DTPicker1->displayFormat(), "yyyy-MM");
    EXPECT_EQ(d.DTPicker1->date(), QDate(2009, 7, 1));
    EXPECT_EQ(d.cmdXPOK->text(), "确定(&O)");
    EXPECT_EQ(d.cmdXPClose->text(), "取消");
    app().ctx.currentPeriod = 13; // no month of its own: December
    frmDate d13;
    EXPECT_EQ(d13.DTPicker1->date(), QDate(2009, 12, 1));
}

TEST_F(ReportDateTest, OkStoresTheHeaderValuesAndTheChosenPeriod)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    ui::MessageHook hook;
    ASSERT_TRUE(ok(2009, 3));
    // In order: last day of the chosen period, company name, user name, today's date.
    EXPECT_EQ(values(), QStringList({"2009-03-31", "华东机械厂", "admin", today}));
    EXPECT_EQ(codes(), QStringList({"101:会计报表取数年份:2009:会计报表取数年份", "102:会计报表取数期间:3:会计报表取数期间"}));

    // A custom calendar: the last day of period 3, not of March.
    exec(cs, "UPDATE tblPeriod SET fEndDate = ? WHERE fTypeId = 1 AND fYear = 2010 AND fPeriod = 3", {QDate(2010, 3, 26)});
    // The stored end date is exclusive, so 2010-03-26 means that the last day of the period is 25
    // March.
    ASSERT_TRUE(ok(2010, 3));
    EXPECT_EQ(values().first(), "2010-03-25");
    // A year beyond the calendar and no company card: empty values, the rest stored.
    exec(cs, "DELETE FROM tblStockInfo");
    // The calendar ends in 2059, so 2070 has no period to take a last day from. The save still
    // succeeds.
    ASSERT_TRUE(ok(2070, 5));
    EXPECT_EQ(values(), QStringList({"", "", "admin", today}));
    EXPECT_EQ(codes(), QStringList({"101:会计报表取数年份:2070:会计报表取数年份", "102:会计报表取数期间:5:会计报表取数期间"}));
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(ReportDateTest, CancelEscapeAndCloseBoxConfirmNothingAndStoreNothing)
{
    // Leaves real stored values and a true gDateConfirmed behind, so the loop can show that a new
    // window clears the flag.
    ASSERT_TRUE(ok(2009, 2));
    const QStringList before = values();
    const QStringList codesBefore = codes();
    // 0 is the Cancel button, 1 the Escape key, 2 closing the window.
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        frmDate d;
        EXPECT_FALSE(gDateConfirmed); // a new window starts unconfirmed
        // Set to true by hand, so that the false expected afterwards can only come from leaving
        // the window.
        gDateConfirmed = true;
        d.show();
        // A month other than the stored February, so a store by mistake would change codes() and
        // values().
        d.DTPicker1->setDate(QDate(2009, 9, 1));
        if (how == 0)
            d.cmdXPClose->click();
        else if (how == 1)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(gDateConfirmed);
    }
    EXPECT_EQ(values(), before);
    EXPECT_EQ(codes(), codesBefore);
}

TEST_F(ReportDateTest, FailedSaveDoesNotConfirm)
{
    ui::MessageHook hook;
    // A database error: shown, nothing stored, the window stays open.
    exec(cs, "DROP TABLE tblSystemInfo");
    EXPECT_FALSE(ok(2009, 4));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    // The user settings must not change when the database part fails, or the report header and the
    // chosen period would disagree.
    EXPECT_EQ(values(), QStringList({"old", "old", "old", "old"}));

    // The account set cannot be reached.
    hook.clear();
    // Here the open itself fails. The expected text is the same connection message that the other
    // windows' tests look for.
    app().connectionString = server.connectionString("missing");
    EXPECT_FALSE(ok(2009, 4));
    EXPECT_EQ(hook.texts(), QStringList({"数据库文件不存在或读取错误!"}));
    EXPECT_EQ(values(), QStringList({"old", "old", "old", "old"}));
}

} // namespace

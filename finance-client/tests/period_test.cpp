/*
 * Drives the calendar window frmPeriod against a temporary account set and reads tblPeriod back to
 * see what a save stored. The tests pick the calendar through the global gPeriodType before the
 * window is built, since it loads in its constructor. Edits go through the grid editor, and moving
 * to another year in the tree is what raises the save question. A MessageHook therefore has to be
 * scripted with the answer before the move. After it, the tests compare the window's state, the
 * messages shown and the stored rows.
 */
#include "mainwindow_support.h"

#include "common/inifile.h"
#include "database/systeminfo.h"
#include "finance-client/frmperiod.h"
#include "platform/ui/messagebox.h"

#include <QDate>
#include <QFile>
#include <QRadioButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::finance;
using namespace qz::finance::testing;

namespace {

// Gives every test its own server and account set, so rows dropped or rewritten by one test do not
// reach the next. The selected calendar is process-wide and is put back separately.
class PeriodTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Type 1 is the finance calendar. Tests of the logistics calendar set 2 themselves, before
        // they construct frmPeriod.
        gPeriodType = 1;
        cs = fixture::createAccountSet(server); // natural months 2009 to 2059, codes 51 and 55 stored
        login(cs, 1);
    }
    void TearDown() override { gPeriodType = 1; }

    // Start and end of one stored period.
    std::pair<QDate, QDate> period(int type, int year, int p)
    {
        // Reads over a connection of its own, so the result is what was stored and not what the
        // window holds in memory.
        db::Connection c;
        c.open(cs);
        const db::Recordset rs = c.query("SELECT fStartDate, fEndDate FROM tblPeriod WHERE fTypeId = ? AND fYear = ? "
                                         "AND fPeriod = ?", {type, year, p});
        // A missing period gives two null dates, which compare unequal to any real date and so
        // fail the expectation that asked for it.
        if (rs.isEmpty())
            return {};
        // The end date is exclusive: it equals the start of the following period. A January period
        // of 2015 is stored as 2015-01-01 to 2015-02-01.
        return {rs.toDate(0, "fStartDate"), rs.toDate(0, "fEndDate")};
    }
    int count(const QString& sql, const QVariantList& params = {})
    {
        db::Connection c;
        c.open(cs);
        // The statement must name its result column n, as in COUNT(*) AS n.
        return c.query(sql, params).toInt(0, "n");
    }
    QString code(int type)
    {
        db::Connection c;
        c.open(cs);
        // A code without a row comes back as a null string, so comparing it with "12" or "13"
        // fails instead of throwing.
        return database::readSetting(c, type).value_or(QString());
    }
    // Types a start date into a row (0-based) as the user does.
    static void edit(frmPeriod& w, int row, QDate d)
    {
        // Column 2 holds the start date. Grid rows count from 1 while the callers and startDate()
        // count from 0, so row 3 here means period 4 in grid row 4.
        w.vsf1->setActiveCell(2, row + 1);
        // An ASSERT leaves just this helper, not the test that called it; the test goes on and its
        // later expectations fail too.
        ASSERT_TRUE(w.vsf1->startEdit());
        auto* editor = qobject_cast<QLineEdit*>(w.vsf1->editor());
        ASSERT_TRUE(editor);
        editor->setText(d.toString("yyyy-MM-dd"));
        // The date counts as typed once the editor is committed; only then do isChanged() and
        // startDate() have to reflect it.
        w.vsf1->commitEdit();
    }
    // Changing the current tree item is the user's year switch. With pending edits it asks whether
    // to save, so script the answer first.
    static void select(frmPeriod& w, int year) { w.tv1->setCurrentItem(w.yearNode(year)); }

    fixture::TempServer server;
    QString cs;
};

TEST_F(PeriodTest, OpensOnTheFirstYearWithStoredSettingsLocked)
{
    frmPeriod w;
    EXPECT_EQ(w.windowTitle(), "设置财务会计期间");
    EXPECT_EQ(w.tv1->topLevelItem(0)->text(0), "会计期间");
    // One node for each year from 2009 to 2059: 2059 - 2009 + 1 = 51.
    EXPECT_EQ(w.tv1->topLevelItem(0)->childCount(), 51);
    EXPECT_EQ(w.firstYear(), 2009);
    EXPECT_EQ(w.lastYear(), 2059);
    EXPECT_EQ(w.startYear->value(), 2009);
    EXPECT_TRUE(w.isStartYearLocked());
    EXPECT_TRUE(w.optPeriods12->isChecked());
    // The negated "or" demands that both buttons are disabled, not just one of them.
    EXPECT_FALSE(w.optPeriods12->isEnabled() || w.optPeriods13->isEnabled());
    ASSERT_EQ(w.vsf1->rowCount(), 12);
    select(w, 2030);
    EXPECT_EQ(w.shownYear(), 2030);
    // On the natural calendar row r starts on the first of month r + 1: row 0 gives 2030-01-01 and
    // row 11 gives 2030-12-01.
    for (int r = 0; r < 12; ++r) {
        EXPECT_EQ(w.startDate(r), QDate(2030, r + 1, 1));
        EXPECT_EQ(w.vsf1->text(1, r + 1), QString::number(r + 1));
    }
    // Showing another year must not count as an edit, or every move through the tree would raise
    // the save question.
    EXPECT_FALSE(w.isChanged());
    // The locked start year does not step.
    w.stepStartYear(1);
    EXPECT_EQ(w.firstYear(), 2009);
}

TEST_F(PeriodTest, SavingOnYearSwitchRewritesFromTheShownYearOn)
{
    ui::MessageHook hook;
    frmPeriod w;
    select(w, 2015);
    // Period 4 now starts on 5 April. A save should carry this month and day into 2015 and the
    // years after it, and leave 2014 alone.
    edit(w, 3, QDate(2015, 4, 5));
    EXPECT_TRUE(w.isChanged());
    w.tv1->setCurrentItem(w.tv1->topLevelItem(0)); // the root does nothing
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(w.shownYear(), 2015);
    // The answer is queued before the switch because the question is raised and answered inside
    // select().
    hook.script(ui::Answer::Yes);
    select(w, 2020);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->text, "数据已经改变，是否保存");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Question);
    EXPECT_EQ(w.shownYear(), 2020);
    // The year switched to is read after the save, so it already shows the 5 April start that the
    // rewrite gave it.
    EXPECT_EQ(w.startDate(3), QDate(2020, 4, 5));
    for (int y : {2015, 2016, 2059}) {
        // Moving one start changes two stored rows: period 3 has to end where period 4 now begins,
        // with no gap or overlap. The years 2015, 2016 and 2059 check the first, second and last
        // year rewritten.
        EXPECT_EQ(period(1, y, 3).second, QDate(y, 4, 5)) << y;
        EXPECT_EQ(period(1, y, 4).first, QDate(y, 4, 5)) << y;
        // The last period ends on the first start of the next year. For 2059 that is 2060-01-01,
        // although 2060 has no rows of its own.
        EXPECT_EQ(period(1, y, 12).second, QDate(y + 1, 1, 1)) << y;
    }
    EXPECT_EQ(period(1, 2014, 4).first, QDate(2014, 4, 1));
    // 51 years of 12 periods make 612 rows. More would mean that the rewrite added rows without
    // removing the old ones.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblPeriod WHERE fTypeId = 1"), 51 * 12);
    EXPECT_EQ(code(database::sysinfo::kPeriodsPerYear), "12");
    EXPECT_FALSE(w.isChanged());

    // No drops the edits; the next switch asks only after a new edit.
    hook.clear();
    edit(w, 0, QDate(2020, 1, 3));
    hook.script(ui::Answer::No);
    select(w, 2021);
    // The hook was cleared, so this one message is the question answered No. The count stays at 1
    // on the next switch because the dropped edit no longer marks the window as changed.
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(period(1, 2020, 1).first, QDate(2020, 1, 1));
    select(w, 2022);
    EXPECT_EQ(hook.messages().size(), 1);
}

TEST_F(PeriodTest, RefusedSavesKeepTheYearAndItsEdits)
{
    // Vouchers in 2031 protect that year and every year the rewrite would reach.
    db::Connection c;
    c.open(cs);
    if (!c.tableExists("tblVoucher"))
        c.execute("CREATE TABLE tblVoucher (fInterId INTEGER NOT NULL, fYear INTEGER, fPeriod INTEGER)");
    c.execute("INSERT INTO tblVoucher (fInterId, fYear, fPeriod) VALUES (1, 2031, 2)");
    // Written after the login, so a refusal naming 2012 shows that the save goes by the stored
    // current year and not by the 2009 of the login.
    database::writeSetting(c, database::sysinfo::kCurrentYear, "当前年份", "2012");

    // Rows are 0-based, so {4, 1 April} puts period 5 on the very day period 4 starts: starts must
    // strictly increase. 29 February is valid in 2016 itself but not in 2017, which the rewrite
    // reaches. 2025 has no vouchers, yet rewriting on from it would hit 2031. The 2020, 2016 and
    // 2012 cases would reach 2031 as well, so their messages also fix the order: the voucher check
    // comes after the others.
    const struct {
        int year;
        QVector<std::pair<int, QDate>> edits;
        const char* message;
    } cases[] = {
        {2020, {{4, QDate(2020, 4, 1)}}, "第5期的开始日期必须晚于第4期的开始日期!"},
        {2020, {{2, QDate(2020, 2, 1)}}, "第3期的开始日期必须晚于第2期的开始日期!"},
        {2016, {{1, QDate(2016, 2, 29)}}, "2017年没有2月29日,第2期的开始日期不能用于该年度!"},
        {2012, {{3, QDate(2012, 4, 5)}}, "2012年已经开始使用,当前会计年度及以前年度的会计期间不能修改!"},
        {2010, {{3, QDate(2010, 4, 5)}}, "2010年已经开始使用,当前会计年度及以前年度的会计期间不能修改!"},
        {2025, {{3, QDate(2025, 4, 5)}}, "2031年已经有凭证,不能修改会计期间!"},
    };
    // A refused save stores nothing, so the cases can share one account set; each still builds a
    // new window to start without edits.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.message);
        ui::MessageHook hook;
        frmPeriod w;
        select(w, tc.year);
        for (const auto& [row, date] : tc.edits)
            edit(w, row, date);
        hook.script(ui::Answer::Yes);
        select(w, 2040);
        // First the save question, answered Yes, then the refusal.
        ASSERT_EQ(hook.messages().size(), 2);
        EXPECT_EQ(hook.last()->text, QString::fromUtf8(tc.message));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(w.shownYear(), tc.year);
        // The tree had already moved to 2040 when the save was refused, so the selection has to be
        // put back to match the grid.
        EXPECT_EQ(w.tv1->currentItem(), w.yearNode(tc.year));
        EXPECT_TRUE(w.isChanged());
        EXPECT_EQ(w.startDate(tc.edits.front().first), tc.edits.front().second);
        // Counts the stored periods that begin on the typed date. The untouched natural calendar
        // has one for a first of the month, such as 2020-04-01, and none for 2016-02-29. Had the
        // edit been saved, the count would be one higher.
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblPeriod WHERE fTypeId = 1 AND fYear >= 2009 AND "
                        "fStartDate = ?", {QDate(tc.year, tc.edits.front().second.month(), tc.edits.front().second.day())}),
                  tc.edits.front().second.day() == 1 ? 1 : 0);
    }
    // After the vouchers' year the calendar can still change.
    ui::MessageHook hook;
    frmPeriod w;
    select(w, 2032);
    // The rewrite runs forward from 2032 and so never reaches the voucher in 2031.
    edit(w, 3, QDate(2032, 4, 5));
    hook.script(ui::Answer::Yes);
    select(w, 2040);
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(period(1, 2032, 4).first, QDate(2032, 4, 5));
    EXPECT_EQ(period(1, 2031, 4).first, QDate(2031, 4, 1));
}

TEST_F(PeriodTest, ThirteenPeriodsAndStartYearSteppingOnAnUnsetCalendar)
{
    // The logistics calendar: three natural years, no start-year or periods code.
    {
        // Only the period rows are added. With no start-year or periods code stored for this
        // calendar, the start year stays unlocked and the 12 or 13 choice stays open.
        db::Connection c;
        c.open(cs);
        for (int y = 2010; y <= 2012; ++y)
            for (int p = 1; p <= 12; ++p)
                c.execute("INSERT INTO tblPeriod (fTypeId, fYear, fPeriod, fStartDate, fEndDate) VALUES (2, ?, ?, ?, ?)",
                          {y, p, QDate(y, p, 1), QDate(y, p, 1).addMonths(1)});
    }
    // Has to precede the construction of frmPeriod below, which loads the calendar this names.
    gPeriodType = 2;
    ui::MessageHook hook;
    frmPeriod w;
    EXPECT_EQ(w.windowTitle(), "设置物流会计期间");
    EXPECT_FALSE(w.isStartYearLocked());
    EXPECT_TRUE(w.optPeriods13->isEnabled());

    w.optPeriods13->click();
    ASSERT_EQ(w.vsf1->rowCount(), 13);
    EXPECT_EQ(w.vsf1->text(1, 13), "13");
    // The 13th period is the last day of the year: its start is set to 31 December and period 12
    // is shortened to end there.
    EXPECT_EQ(w.startDate(12), QDate(2010, 12, 31));
    EXPECT_FALSE(w.isChanged()); // a choice alone is no edit
    // This real edit makes the year switch save, and the choice of 13 periods is stored along with
    // it.
    edit(w, 0, QDate(2010, 1, 2));
    hook.script(ui::Answer::Yes);
    select(w, 2012);
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(code(database::sysinfo::kLogisticsPeriodsPerYear), "13");
    EXPECT_EQ(period(2, 2011, 12), std::make_pair(QDate(2011, 12, 1), QDate(2011, 12, 31)));
    // Period 13 runs up to the first start of the next year, which the edit moved to 2 January. It
    // therefore covers 31 December 2011 and 1 January 2012.
    EXPECT_EQ(period(2, 2011, 13), std::make_pair(QDate(2011, 12, 31), QDate(2012, 1, 2)));
    EXPECT_EQ(period(2, 2012, 13).second, QDate(2013, 1, 2)); // computed from row 1 for the last year too
    EXPECT_EQ(code(database::sysinfo::kPeriodsPerYear), "12"); // the finance calendar's code is untouched

    // Stepping: up drops the first year and adds one after the last; down rebuilds.
    w.startYear->stepUp();
    EXPECT_EQ(w.firstYear(), 2011);
    EXPECT_EQ(w.lastYear(), 2013);
    EXPECT_EQ(w.shownYear(), 2011);
    EXPECT_FALSE(w.yearNode(2010));
    EXPECT_TRUE(w.yearNode(2013));
    edit(w, 2, QDate(2011, 3, 9));
    w.startYear->stepDown(); // drops the edit without a question
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_FALSE(w.isChanged());
    EXPECT_EQ(w.firstYear(), 2010);
    // Stepping down puts 2010 back in front but keeps 2013 at the end, so the calendar grows from
    // three years to four.
    EXPECT_EQ(w.lastYear(), 2013);
    EXPECT_EQ(w.tv1->topLevelItem(0)->childCount(), 4);
    EXPECT_EQ(w.tv1->currentItem(), w.yearNode(2010));
    // The natural start shows that the typed 9 March went with the rebuild and was not carried
    // into 2010.
    EXPECT_EQ(w.startDate(2), QDate(2010, 3, 1));
}

TEST_F(PeriodTest, CalendarWithoutYearsShowsOnlyTheRoot)
{
    // SetUp stores no rows for type 2, so this calendar has no years at all.
    gPeriodType = 2;
    ui::MessageHook hook;
    frmPeriod w;
    EXPECT_EQ(w.tv1->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(w.vsf1->rowCount(), 0);
    EXPECT_TRUE(w.startYear->isReadOnly());
    // With no year shown, stepping, choosing 13 periods and saving must each do nothing. The save
    // reports false, but without a message.
    w.stepStartYear(1);
    w.setPeriodsPerYear(13);
    EXPECT_FALSE(w.savePeriods());
    EXPECT_EQ(w.vsf1->rowCount(), 0);
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(PeriodTest, AFailedLoadLeavesOnlyCloseLive)
{
    // Each breakIt runs before its window is built, so the failure happens during loading. The
    // first breaks a query on a working connection, the second the connection itself.
    const struct {
        const char* name;
        std::function<void()> breakIt;
    } cases[] = {
        {"the calendar cannot be read", [this] { exec(cs, "DROP TABLE tblPeriod"); }},
        {"the set cannot be opened", [this] { app().connectionString = server.connectionString("missing"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the working string, whatever the case before it left there.
        app().connectionString = cs;
        c.breakIt();
        ui::MessageHook hook;
        frmPeriod w;
        // The constructor reports the failure once and still finishes, so the window exists and
        // can be closed.
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
        EXPECT_FALSE(w.isLoaded());
        EXPECT_TRUE(w.cmdXPClose->isEnabled());
        for (QWidget* control : std::initializer_list<QWidget*>{w.startYear, w.optPeriods12, w.optPeriods13, w.tv1, w.vsf1})
            EXPECT_FALSE(control->isEnabled());
        EXPECT_EQ(w.startYear->text().trimmed(), ""); // no year made up
        w.setPeriodsPerYear(13);                      // a choice does not stick
        w.stepStartYear(1);
        EXPECT_EQ(w.vsf1->rowCount(), 0);
        EXPECT_FALSE(w.optPeriods13->isChecked());
        EXPECT_FALSE(w.savePeriods());
        // Still the one message from loading: the calls above were ignored quietly.
        EXPECT_EQ(hook.messages().size(), 1);
    }
}

} // namespace

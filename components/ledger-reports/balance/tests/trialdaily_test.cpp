// The trial balance (clsQZERPZB.sxBalance) and the daily report
// (clsQZERPZB.report10) end to end, headless: the cells, totals and
// balanced check of the trial balance, the balances, sides and counts of
// the daily report, their layouts, titles and templates.
#include "common/callerkeys.h"
#include "components/ledger-reports/balance/frmfind10.h"
#include "components/ledger-reports/balance/frmresult10.h"
#include "components/ledger-reports/balance/frmsxbalancefind.h"
#include "components/ledger-reports/balance/frmsxbalanceresult.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

// A report method on a fresh instance; act runs on its modal filter window.
template <class Window>
void runReport(int (clsQZERPZB::*method)(const QString&), const char* key, const QString& cs,
               const std::function<void(Window&)>& act)
{
    // The report call blocks in its modal window, so the work on that window is queued first and
    // runs inside the window's own event loop. A modal window of another type is left alone.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!f)
            return;
        act(*f);
        // Closes a window that act left open, since the call would otherwise not return.
        if (QApplication::activeModalWidget() == f)
            f->cancel();
    });
    clsQZERPZB entry;
    entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
    (entry.*method)(QString::fromUtf8(key));
}

QString cells(ui::ListGrid* g, int row, int from, int to)
{
    QStringList out;
    for (int c = from; c <= to; ++c)
        out << g->text(row, c);
    return out.join('|');
}

// Data rows only, the total included. An empty cell still adds its separator, so a trailing blank
// in an expected string stands for an empty last cell.
QString column(ui::ListGrid* g, int col)
{
    QStringList out;
    for (int r = g->fixedRows(); r < g->rows(); ++r)
        out << g->text(r, col);
    return out.join(' ');
}

// Fixture for the trial balance. Unlike the daily fixture it seeds and presets nothing: a test
// writes its own balances, and run() takes the filter window as it stands.
class TrialBalanceWindowTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;
    // Clicks OK itself after act, so act only has to set the filter fields; without act the
    // present settings are used.
    void run(const std::function<void(FrmSXBalanceFind&)>& act = {})
    {
        runReport<FrmSXBalanceFind>(&clsQZERPZB::sxBalance, callerkeys::kLedgerTrialBalance, cs,
                                    [&](FrmSXBalanceFind& f) {
                                        if (act)
                                            act(f);
                                        f.cmdXPOK->click();
                                    });
    }
    FrmSXBalanceResult* r() { return frmSXBalanceResult(); }
    ui::ListGrid* g() { return frmSXBalanceResult()->vsf1; }
    // Folds visibility and text into one string, so that a label that is hidden but still holds an
    // old verdict cannot pass for a shown one.
    QString check() { return r()->lblShow->isVisible() ? r()->lblShow->text() : QStringLiteral("hidden"); }
};

TEST_F(TrialBalanceWindowTest, CellsTotalsAndTheBalancedCheck)
{
    balance({.account = kCash, .beg = "-500", .in = "100"});
    // A negative debit stays on the debit side as -100 instead of moving to credit: 300 - 100 -
    // 0.1 = 199.9.
    balance({.account = kBank, .beg = "300", .in = "-100", .out = "0.1"});
    balance({.account = kBankAbc, .beg = "300", .in = "-100", .out = "0.1"});
    balance({.account = kRevenue, .in = "50", .out = "0.2"});
    balance({.account = kReceivable, .beg = "0.3"});
    QString caption;
    run([&](FrmSXBalanceFind& f) {
        caption = f.windowTitle();
        // This report covers a single period and offers no account range or lower level, so the
        // shared filter fields for them must be hidden.
        EXPECT_FALSE(f.txtQJ[2]->isVisibleTo(&f));
        EXPECT_FALSE(f.txt[0]->isVisibleTo(&f));
        EXPECT_FALSE(f.KMJB[0]->isVisibleTo(&f));
        // The last entry is the combined base currency, as the title below confirms.
        f.PC1->setCurrentIndex(f.PC1->count() - 1);
    });
    EXPECT_EQ(caption, "试算平衡表--过滤条件");
    ASSERT_TRUE(frmSXBalanceResultVisible());
    EXPECT_EQ(r()->windowTitle(), "试算平衡表");
    EXPECT_EQ(r()->lblTitle->text(), "2009年第1期，币别：综合本位币");
    EXPECT_EQ(state().gReportTitleTip, "2009年第1期，币别：综合本位币");
    EXPECT_EQ(r()->templateId(), 21);
    EXPECT_EQ(state().gReportType, 21);
    EXPECT_EQ(r()->statusText(), "查询完成，总共5行！");
    EXPECT_EQ(column(g(), 6), "1001 1002 1002.02 1122 6001 合计");
    // -500 + 100 = -400, shown as 400 in the credit column. The leading cells hold year, period
    // and account id, and column 3 the item key, 0 on an account row.
    EXPECT_EQ(cells(g(), 2, 0, 13), "2009|1|3001|0|1|1|1001|现金||500|100|||400");
    EXPECT_EQ(cells(g(), 3, 8, 13), "300||-100|0.1|199.9|");
    // Period debits 100, -100 and 50 on first-level rows total 50; the
    // closing totals 199.9 + 0.3 + 49.8 and 400 differ.
    EXPECT_EQ(cells(g(), 7, 8, 13), "300.3|500|50|0.3|250|400");
    EXPECT_EQ(g()->data().backColor(7, 13), QColor(232, 232, 150));
    // The verdict rests on the closing totals, 250 against 400, and is shown in red; a balanced
    // result is shown in black.
    EXPECT_EQ(check(), "试算结果不平衡");
    EXPECT_EQ(r()->lblShow->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Hidden relation menu, no drill-down.
    EXPECT_FALSE(r()->MenuRelationReport->menuAction()->isVisible());
    EXPECT_EQ(r()->menuItem("MenuRelationReportSeek")->text(), "查看明细账");
}

TEST_F(TrialBalanceWindowTest, BalancedToTheCentAndLevelsLeavesAndEmptyPeriods)
{
    // 0.1 + 0.2 against 0.3; unequal openings do not matter.
    balance({.account = kCash, .beg = "0.1"});
    balance({.account = kReceivable, .beg = "0.2", .in = "5", .out = "5"});
    balance({.account = kRevenue, .beg = "-0.3"});
    // 7 - 7 closes at 0, so this account and its child add to the opening and period totals but
    // not to the closing ones.
    balance({.account = kBank, .beg = "7", .out = "7"});
    balance({.account = kBankAbc, .beg = "7", .out = "7"});
    run();
    // As binary fractions 0.1 + 0.2 is not exactly 0.3, so a plain comparison of the sums would
    // call this unbalanced. The openings, 7.3 against 0.3, do differ and must not count.
    EXPECT_EQ(check(), "试算结果平衡");
    EXPECT_EQ(r()->lblShow->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(cells(g(), g()->rows() - 1, 8, 13), "7.3|0.3|5|12|0.3|0.3");
    // Level 1: first-level rows only; leaf accounts only: the leaves counted.
    run([](FrmSXBalanceFind& f) { f.KMJB[1]->setValue(1); });
    EXPECT_EQ(column(g(), 6), "1001 1002 1122 6001 合计");
    // With leaves only, 1002.02 takes the place of its parent 1002, so the debit opening is still
    // 0.1 + 0.2 + 7 = 7.3, now without any first-level row for 1002.
    run([](FrmSXBalanceFind& f) { f.Check2->setChecked(true); });
    EXPECT_EQ(column(g(), 6), "1001 1002.02 1122 6001 合计");
    EXPECT_EQ(cells(g(), g()->rows() - 1, 8, 9), "7.3|0.3");
    // An empty period: no total, no check, 0 rows.
    run([](FrmSXBalanceFind& f) {
        // Filter settings carry over from run to run, so the leaf choice is undone before the
        // empty period is tried.
        f.Check2->setChecked(false);
        f.txtQJ[1]->setValue(2);
    });
    // Only the two header rows are left. With nothing to compare, the verdict is hidden rather
    // than shown as balanced.
    EXPECT_EQ(g()->rows(), 2);
    EXPECT_EQ(check(), "hidden");
    EXPECT_EQ(r()->statusText(), "查询完成，总共0行！");
}

TEST_F(TrialBalanceWindowTest, ForeignAmountsItemsAndUnposted)
{
    balance({.account = kBankAbc, .beg = "100", .currency = 2, .begYB = "15"});
    balance({.account = kReceivable, .beg = "100", .detail = 7});
    // The last argument puts the 10 on item key 9, so a second item appears that has no stored
    // balance.
    unposted(QDate(2009, 1, 9), kReceivable, kRevenue, "10", 9);
    run([](FrmSXBalanceFind& f) { f.PC1->setCurrentIndex(1); });
    EXPECT_EQ(column(g(), 6), "1002.02 合计");
    // For a foreign currency the single amount column per side shows the transaction amount, 15,
    // and not the base amount of 100.
    EXPECT_EQ(cells(g(), 2, 8, 13), "15||||15|");
    run([](FrmSXBalanceFind& f) {
        f.PC1->setCurrentIndex(0);
        f.Check3->setChecked(true);
        f.Check5->setChecked(true);
        f.Check4->setChecked(true);
    });
    EXPECT_EQ(column(g(), 7), "应收账款 [C01]甲公司 [C02]乙公司 [D01]销售部 主营业务收入 ");
    // Column 3 separates the rows: 0 for accounts, 1 for single items, and the combination key, 7
    // or 9, when items are not split.
    EXPECT_EQ(column(g(), 3), "0 1 1 1 0 ");
    EXPECT_EQ(cells(g(), 2, 8, 13), "100||10||110|");
    // The total takes account rows only: 100 + 10 = 110, although the item rows show parts of the
    // same sums again.
    EXPECT_EQ(cells(g(), g()->rows() - 1, 8, 13), "100||10|10|110|10");
    // Only the split is switched off; items and unposted vouchers stay chosen from the run before.
    run([](FrmSXBalanceFind& f) { f.Check5->setChecked(false); });
    EXPECT_EQ(column(g(), 7), "应收账款 [C01]甲公司/[D01]销售部 [C02]乙公司 主营业务收入 ");
    EXPECT_EQ(column(g(), 3), "0 7 9 0 ");
}

// Fixture for the daily report. run() sets a fixed day before act is called, because the window
// opens with the current date and the results would otherwise depend on when the test runs.
class DailyWindowTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;
    void run(const std::function<void(FrmFind10&)>& act = {})
    {
        runReport<FrmFind10>(&clsQZERPZB::report10, callerkeys::kLedgerDaily, cs, [&](FrmFind10& f) {
            f.dtp0->setDate(QDate(2009, 1, 20));
            if (act)
                act(f);
            f.cmdXPOK->click();
        });
    }
    FrmResult10* r() { return frmResult10(); }
    ui::ListGrid* g() { return frmResult10()->vsf1; }
};

TEST_F(DailyWindowTest, SidesBalancesAndCounts)
{
    balance({.account = kCash, .beg = "-500"});
    balance({.account = kBank, .beg = "200"});
    // Each level of 1002 has its own stored balance, so the same 200 is written for all three.
    balance({.account = kBankIcbc, .beg = "200"});
    balance({.account = kBankIcbc3, .beg = "200"});
    balance({.account = kReceivable, .beg = "40"});
    unposted(QDate(2009, 1, 20), kBankIcbc3, kReceivable, "100");
    unposted(QDate(2009, 1, 20), kBankIcbc3, kReceivable, "50");
    unposted(QDate(2009, 1, 20), kReceivable, kBankIcbc3, "110");
    // Dated before the reported day: it changes the balances brought forward, 1001 to -507 and
    // 1122 to 40 + 7 = 47, but neither the movement nor the counts of the day.
    unposted(QDate(2009, 1, 3), kReceivable, kCash, "7");
    QString caption;
    QDate today;
    // Uses runReport() directly, since run() would overwrite the date before the window's default
    // could be read.
    runReport<FrmFind10>(&clsQZERPZB::report10, callerkeys::kLedgerDaily, cs, [&](FrmFind10& f) {
        caption = f.windowTitle();
        today = f.dtp0->date();
        f.dtp0->setDate(QDate(2009, 1, 20));
        // The vouchers here are all unposted; without this choice the day would show no movement.
        f.Check4->setChecked(true);
        f.cmdXPOK->click();
    });
    EXPECT_EQ(caption, "科目日报表-过滤条件");
    EXPECT_EQ(today, QDate::currentDate());
    ASSERT_TRUE(frmResult10Visible());
    EXPECT_EQ(r()->windowTitle(), "科目日报表");
    EXPECT_EQ(r()->lblTitle->text(), "日期：2009-01-20 币别：人民币(RMB)");
    EXPECT_EQ(r()->templateId(), 15);
    EXPECT_EQ(column(g(), 3), "1001 1002 1002.01 1002.01.03 1122");
    // -500 and the earlier credit of 7: "贷" 507 (the hidden transaction
    // column holds its figure too); no lines today: empty counts.
    EXPECT_EQ(cells(g(), 2, 5, 16), "贷|507|507|||||贷|507|507||");
    // 1002.01.03: 200, today 150 debit (2 lines) and 110 credit (1 line): 240.
    EXPECT_EQ(cells(g(), 5, 5, 16), "借|200|200|150|150|110|110|借|240|240|2|1");
    EXPECT_EQ(cells(g(), 3, 15, 16), "2|1"); // the parent counts the lines below it
    // The other side of the same vouchers: 47 + 110 - 150 = 7, with one debit line and two credit
    // lines.
    EXPECT_EQ(cells(g(), 6, 5, 16), "借|47|47|110|110|150|150|借|7|7|1|2");
    EXPECT_EQ(r()->statusText(), "查询完成，总共5行！");
    // The ids and the transaction currency columns, which only the foreign layout shows.
    for (int c : {0, 1, 2, 6, 8, 10, 13})
        EXPECT_TRUE(g()->colHidden(c)) << c;
    EXPECT_EQ(g()->text(0, 5) + g()->text(1, 5) + g()->text(0, 15) + g()->text(1, 11), "昨天方向借方笔数贷方");
}

TEST_F(DailyWindowTest, TheScreenShowsTheGroupCaptionsAndWholeFigures)
{
    balance({.account = kBankIcbc3, .beg = "1225078.86"});
    unposted(QDate(2009, 1, 20), kBankIcbc3, kReceivable, "19723.83");
    run([](FrmFind10& f) { f.Check4->setChecked(true); });
    ASSERT_TRUE(frmResult10Visible());
    const QStringList shown = expectShownWhole(*g());
    for (const char* caption : {"昨天", "今天发生", "今天余额"})
        EXPECT_EQ(shown.count(QString::fromUtf8(caption)), 1) << caption;
    // 1225078.86 + 19723.83, drawn with separators and not cut off by the column width.
    EXPECT_TRUE(shown.contains("1,244,802.69"));
}

TEST_F(DailyWindowTest, ZeroBalancesMovementAndLevels)
{
    balance({.account = kReceivable, .beg = "100"});
    balance({.account = kCash, .beg = "30"});
    unposted(QDate(2009, 1, 20), kRevenue, kReceivable, "100");
    // Debit and credit on the same account: there is movement on the day, yet the balance stays 0.
    unposted(QDate(2009, 1, 20), kBankAbc, kBankAbc, "100");
    run([](FrmFind10& f) { f.Check4->setChecked(true); });
    // 1122 ends at 0: three empty cells; 1002.02 starts at 0: "平".
    EXPECT_EQ(column(g(), 3), "1001 1002 1002.02 1122 6001");
    // A closing balance of 0 leaves even the side cell empty, while an opening balance of 0 is
    // marked "平".
    EXPECT_EQ(cells(g(), 5, 12, 14), "||");
    EXPECT_EQ(cells(g(), 4, 5, 7), "平||");
    // Check3 drops accounts that end the day at 0, so only 1001 with 30 and 6001 with 100 are
    // left.
    run([](FrmFind10& f) { f.Check3->setChecked(true); });
    EXPECT_EQ(column(g(), 3), "1001 6001");
    EXPECT_EQ(r()->statusText(), "查询完成，总共2行！");
    run([](FrmFind10& f) {
        f.Check3->setChecked(false);
        // Check2 keeps only accounts with movement on the day, which removes 1001; accounts that
        // end at 0 are listed again.
        f.Check2->setChecked(true);
    });
    EXPECT_EQ(column(g(), 3), "1002 1002.02 1122 6001");
    run([](FrmFind10& f) {
        f.Check2->setChecked(false);
        // The lower level lies above the upper one, so no account fits and the run ends with an
        // empty grid.
        f.KMJB[0]->setValue(2);
        f.KMJB[1]->setValue(1);
    });
    EXPECT_EQ(g()->rows(), 2);
    EXPECT_EQ(r()->statusText(), "查询完成，总共0行！");
}

TEST_F(DailyWindowTest, TheForeignLayout)
{
    balance({.account = kBankAbc, .beg = "68", .currency = 2, .begYB = "10"});
    run([](FrmFind10& f) { f.PC1->setCurrentIndex(1); });
    EXPECT_EQ(state().gReportType, 16);
    EXPECT_EQ(r()->templateId(), 16);
    // These four are hidden in the base currency layout, type 15; type 16 shows them beside the
    // base amounts.
    for (int c : {6, 8, 10, 13})
        EXPECT_FALSE(g()->colHidden(c)) << c;
    EXPECT_EQ(cells(g(), 1, 6, 11), "原币|本位币|借方(原币)|借方(本位币)|贷方(原币)|贷方(本位币)");
    // The opening in both currencies, 10 and 68, behind one common side cell.
    EXPECT_EQ(cells(g(), 2, 5, 7), "借|10|68");
    EXPECT_EQ(r()->lblTitle->text(), "日期：2009-01-20 币别：美元(USD)");
    EXPECT_FALSE(r()->MenuRelationReport->menuAction()->isVisible());
    EXPECT_EQ(r()->MenuRelationReport->title(), "关联报表(&R)");
    EXPECT_EQ(r()->menuItem("MenuRelationReportSeek")->text(), "关联报表查看");
}

} // namespace

// The older detail-ledger windows, headless: frmFind7's set-up, account list,
// picker and query, and frmResult7's grid, navigation, jump and commands.
#include "components/ledger-reports/detail/frmfind7.h"
#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/detail/frmresult7.h"
#include "components/ledger-reports/detail/olderdetail.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

// Runs the older detail-ledger pair without a screen against seeded vouchers: the filter window
// turns a code range into a list of accounts, and the result window shows one account of that list
// at a time. The list and the current position live in shared state (gEntries and gItemIndex), so
// both windows and the tests read and change the same values. OK builds the list, queries and
// opens the result. Tests that call addMainSql and find directly must keep that order, because the
// result title follows the list entry while find is handed the account id.
class OlderDetailLedgerTest : public LedgerSetTest {
protected:
    // Collects the message boxes raised during a test, so a test can check text and icon, or prove
    // that none came up.
    ui::MessageHook hook;

    void SetUp() override
    {
        LedgerSetTest::SetUp();
        balance({.account = kCash, .beg = "100", .in = "80", .out = "30"});
        unposted(QDate(2009, 1, 5), kCash, kRevenue, "80");
        unposted(QDate(2009, 1, 6), kRevenue, kCash, "30.25");
        unposted(QDate(2009, 1, 9), kBankAbc, kRevenue, "5");
        // There is no WHERE clause, so every voucher entered so far becomes posted. The 7 of
        // January 20 must be entered after this line to stay the one unposted voucher; moved above
        // it, cash debits would total 87 instead of 80 in the default query.
        c.execute("UPDATE tblVoucher SET fPosted = 1");
        unposted(QDate(2009, 1, 20), kCash, kRevenue, "7");
    }

    // The filter window for period 2009.1 and the code range.
    FrmFind7* filter(const QString& from, const QString& to)
    {
        // Only the two code boxes are filled: txt[0] is the lower bound and txt[1] the upper. No
        // list exists until addMainSql or OK runs.
        FrmFind7* f = frmFind7();
        f->txt[0]->setText(from);
        f->txt[1]->setText(to);
        return f;
    }
    // Rows of frmResult7's grid below the header: columns 2, 3, 6, 7, 8 to 11.
    QStringList rows()
    {
        // Cells keep the column order and empty ones stay as empty parts, so
        // "|合计|||80|80|30.25|30.25" reads as no account id, the label in column 3, nothing in 6
        // and 7, then debits in 8 and 9 and credits in 10 and 11.
        const ui::ListGrid& g = *frmResult7()->vsf1;
        QStringList out;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            QStringList cells;
            for (int col : {2, 3, 6, 7, 8, 9, 10, 11})
                cells << g.text(r, col);
            out << cells.join('|');
        }
        return out;
    }
    QStringList entryIds()
    {
        QStringList out;
        for (const LedgerEntry& e : state().gEntries)
            out << e.itemId;
        return out;
    }
    // Enabled states of 首页, 后退, 前进, 末页.
    QString steps()
    {
        // One digit per button: "0011" is the first entry of a longer list, "1100" the last,
        // "1111" one in between and "0000" no list.
        QString s;
        for (const char* k : {"First", "Back", "Next", "End"})
            s += frmResult7()->button(k)->isEnabled() ? '1' : '0';
        return s;
    }
};

TEST_F(OlderDetailLedgerTest, SetUpListsTheCurrenciesThenBothTotalsWithoutItemOptions)
{
    FrmFind7* f = frmFind7();
    EXPECT_EQ(f->windowTitle(), "明细分类账-过滤条件");
    QStringList currencies;
    for (int i = 0; i < f->PC1->count(); ++i)
        currencies << f->PC1->itemText(i) + "=" + f->PC1->itemData(i).toString();
    EXPECT_EQ(currencies, QStringList({"人民币(RMB)=1", "美元(USD)=2", "综合本位币=0", "所有币别多栏式=-1"}));
    EXPECT_EQ(f->PC1->maxVisibleItems(), 4); // all four without scrolling
    EXPECT_EQ(f->PC1->currentIndex(), 0);
    EXPECT_TRUE(f->Option1->isChecked());
    EXPECT_EQ(f->dtp[0]->date(), QDate::currentDate());
    // The window is never shown here, so isVisible would be false for every child; isVisibleTo
    // asks whether the control would appear once its window does.
    for (QWidget* w : {static_cast<QWidget*>(f->Check1), static_cast<QWidget*>(f->Check2),
                       static_cast<QWidget*>(f->PC0), static_cast<QWidget*>(f->txtItem[0])})
        EXPECT_FALSE(w->isVisibleTo(f));
    EXPECT_TRUE(f->Check4->isVisibleTo(f));
    EXPECT_TRUE(f->Check5->isVisibleTo(f));
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_FALSE(state().holdsConnection());
}

TEST_F(OlderDetailLedgerTest, TheAccountListTakesEveryCurrencyAndDisabledAccountsOnlyWhenAsked)
{
    c.execute("UPDATE tblAccount SET fCurrencyId = 2 WHERE fItemId = ?", {kBankAbc});
    // Locking removes 3007 from the first list below; it returns once Check5 is set.
    c.execute("UPDATE tblAccount SET fIsLock = 1 WHERE fItemId = ?", {kRevenue});
    FrmFind7* f = filter("", "");
    f->PC1->setCurrentIndex(0); // 人民币: no condition on the accounts' currency
    f->addMainSql();
    EXPECT_EQ(entryIds(), QStringList({"3001", "3002", "3003", "3004", "3005", "3006"}));
    f->Check5->setChecked(true);
    f->addMainSql();
    EXPECT_EQ(entryIds().last(), "3007");
    EXPECT_EQ(state().gEntries.first().itemTitle, "1001--现金");
    // The upper bound is the parent's code: its children lie above it.
    f->txt[0]->setText("1002");
    // Codes compare as text, so "1002.02" sorts after "1002" and falls outside a range ending
    // there. A range meant to include the children needs an upper bound such as "1002.02".
    f->txt[1]->setText("1002");
    f->addMainSql();
    EXPECT_EQ(entryIds(), QStringList({"3002"}));
    EXPECT_EQ(state().gItemIndex, 0);
}

TEST_F(OlderDetailLedgerTest, NoAccountShowsTheMessageAndKeepsTheWindow)
{
    // A list left by an earlier query. The failed search must leave it alone, since an open result
    // window steps through the same entries.
    state().gEntries = {LedgerEntry{"3001", "1001--现金", "()", "0"}};
    FrmFind7* f = filter("9", "9");
    f->show();
    f->cmdXPOK->click();
    EXPECT_EQ(hook.lastText(), "没有符合条件的记录!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(entryIds(), QStringList({"3001"}));
    // Asked through the Loaded check because frmResult7() hands back a window even when no query
    // has run.
    EXPECT_FALSE(frmResult7Loaded());
}

TEST_F(OlderDetailLedgerTest, OkListsTheLinesAndTheirTotalIntoTheOlderWindow)
{
    // A marker value that the query has no reason to produce, so finding 9 afterwards shows that
    // this path did not write the field.
    state().gReportType = 9;
    FrmFind7* f = filter("1001", "1001");
    f->show();
    f->cmdXPOK->click();
    ASSERT_TRUE(frmResult7Visible());
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(frmResult2Loaded());
    FrmResult7* r = frmResult7();
    EXPECT_EQ(r->lblTitle->text(), "科目：1001--现金 币别：人民币(RMB)");
    // Lines only (no opening or totals), the unposted one left out; the
    // "0" amounts empty, the total summing columns 8 to 11. The procedure
    // names no counter account: code and name are empty around the blank.
    EXPECT_EQ(rows(), QStringList({"3001|2009-01-05|摘要| |80|80||", "3001|2009-01-06|摘要| |||30.25|30.25",
                                   "|合计|||80|80|30.25|30.25"}));
    // Row 0 is the header and rows 1 and 2 the lines, so the current row is the total. The status
    // text counts the two lines without it.
    EXPECT_EQ(r->vsf1->row(), 3);
    EXPECT_EQ(r->statusText(), "查询完成，总共2行！");
    EXPECT_EQ(state().gReportType, 9); // the hand-over values stay
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    EXPECT_FALSE(state().holdsConnection());

    // With unposted vouchers.
    f->Check4->setChecked(true);
    EXPECT_TRUE(f->find(qint32(kCash)));
    EXPECT_EQ(rows().size(), 4);
    EXPECT_EQ(rows().last(), "|合计|||87|87|30.25|30.25");
}

TEST_F(OlderDetailLedgerTest, AnEmptyRunLeavesTheHeaderOnly)
{
    FrmFind7* f = filter("1122", "1122");
    f->cmdXPOK->click();
    ASSERT_TRUE(frmResult7Visible());
    // With no lines there is no total row either, only the header.
    EXPECT_EQ(frmResult7()->vsf1->rows(), 1);
    EXPECT_EQ(frmResult7()->statusText(), "查询完成，总共0行！");
    // The currency reaches the procedure as chosen: no currency has id -1.
    f = filter("1001", "1001");
    choose(f->PC1, "所有币别多栏式");
    state().gItemIndex = 0;
    f->addMainSql();
    // Finding nothing still counts as success: find returns true and the title is updated.
    EXPECT_TRUE(f->find(qint32(kCash)));
    EXPECT_EQ(frmResult7()->vsf1->rows(), 1);
    EXPECT_EQ(frmResult7()->lblTitle->text(), "科目：1001--现金 币别：所有币别多栏式");
    choose(f->PC1, "综合本位币");
    EXPECT_TRUE(f->find(qint32(kCash)));
    // The header, two posted lines and the total: currency id 0 does not restrict the lines the
    // way -1 does.
    EXPECT_EQ(frmResult7()->vsf1->rows(), 4);
}

TEST_F(OlderDetailLedgerTest, TotalsOfEmptyOrZeroColumnsShowEmpty)
{
    ui::ListGrid grid;
    designOlderDetailGrid(grid);
    DetailRecord line;
    line.date = QDate(2009, 1, 2);
    line.debit = Decimal(5);
    // The same line goes in twice and both copies stay, so column 9 adds up to 5 + 5 = 10. Columns
    // 8, 10 and 11 sum to zero and must show as empty, not "0".
    appendOlderDetailLine(grid, olderDetailLine("3001", line));
    appendOlderDetailLine(grid, olderDetailLine("3001", line));
    finishOlderDetailRows(grid);
    ASSERT_EQ(grid.rows(), 4);
    for (int col : {8, 10, 11})
        EXPECT_EQ(grid.text(3, col), "") << col;
    EXPECT_EQ(grid.text(3, 9), "10");
    EXPECT_EQ(grid.text(1, 8), "");
    // The designed grid.
    EXPECT_EQ(grid.cols(), 12);
    // Column 2 carries the account id for the code and is hidden from the user.
    EXPECT_TRUE(grid.colHidden(2));
    EXPECT_FALSE(grid.colHidden(3));
    EXPECT_EQ(grid.text(0, 7), "对方科目");
    EXPECT_EQ(grid.colWidth(9), 1125);
}

TEST_F(OlderDetailLedgerTest, ThePickerEmptiesTheBoxWhenNothingIsPicked)
{
    FrmFind7* f = filter("1001", "");
    {
        Stand<entry::voucher::clsBasicInfo> picker([] { return std::make_unique<AccountPickerStandIn>(); });
        AccountPickerStandIn::answer = "1002.02";
        f->chooseAccount(1);
        EXPECT_EQ(f->txt[1]->text(), "1002.02");
        AccountPickerStandIn::answer.clear();
        // Box 0 held "1001", so the empty text proves that an empty pick overwrites the old code.
        f->chooseAccount(0);
        EXPECT_EQ(f->txt[0]->text(), "");
    }
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(OlderDetailLedgerTest, StepsStayInsideTheListAndRefillTheOlderWindow)
{
    // No list at all: every step and the jump do nothing.
    FrmResult7* r = frmResult7();
    EXPECT_EQ(steps(), "0000");
    r->next();
    r->end();
    // With no list the jump ends silently, unlike the jump below that misses an existing list and
    // shows a message.
    r->seekAccount();
    EXPECT_EQ(r->vsf1->rows(), 1);
    EXPECT_TRUE(hook.messages().isEmpty());

    FrmFind7* f = filter("1001", "1002.02");
    f->KMJB[0]->setValue(1);
    f->cmdXPOK->click();
    ASSERT_EQ(entryIds(), QStringList({"3001", "3002", "3003", "3004", "3005"}));
    EXPECT_EQ(steps(), "0011");
    r->button("Back")->trigger(); // disabled at the start
    EXPECT_EQ(state().gItemIndex, 0);
    r->button("Next")->trigger();
    EXPECT_EQ(state().gItemIndex, 1);
    EXPECT_EQ(r->lblTitle->text(), "科目：1002--银行存款 币别：人民币(RMB)");
    // The 5 booked on kBankAbc shows up under 1002, and the row carries the id of the account
    // being viewed, 3002.
    EXPECT_EQ(rows(), QStringList({"3002|2009-01-09|摘要| |5|5||", "|合计|||5|5||"}));
    EXPECT_EQ(steps(), "1111");
    r->end();
    EXPECT_EQ(state().gItemIndex, 4);
    EXPECT_EQ(steps(), "1100");
    // Called directly, past the disabled button: the step itself must stop at the last of five
    // entries, index 4.
    r->next();
    EXPECT_EQ(state().gItemIndex, 4);
    r->first();
    EXPECT_EQ(state().gItemIndex, 0);
    EXPECT_FALSE(frmResult2Loaded());

    // The jump: an account of the list, or the message.
    Stand<entry::voucher::clsBasicInfo> picker([] { return std::make_unique<AccountPickerStandIn>(); });
    AccountPickerStandIn::answer = "1002.02"; // id 3005
    r->button("Skip")->trigger();
    // The picked code is matched to its place in the list: 1002.02 is id 3005, the fifth entry, so
    // index 4. The title follows, as with a step.
    EXPECT_EQ(state().gItemIndex, 4);
    EXPECT_EQ(r->lblTitle->text(), "科目：1002.02--农行 币别：人民币(RMB)");
    AccountPickerStandIn::answer.clear();
    r->seekAccount();
    EXPECT_EQ(hook.lastText(), "当前科目不在选定的范围内!");
    // A miss leaves the position where it was, so the account on screen and the index still agree.
    EXPECT_EQ(state().gItemIndex, 4);
}

TEST_F(OlderDetailLedgerTest, TheOlderWindowsCommandsAndTheirEnd)
{
    FrmResult7* r = frmResult7();
    EXPECT_EQ(r->windowTitle(), "明细分类账");
    EXPECT_EQ(r->MenuRelationReport->title(), "关联报表(&R)");
    QAction* seek = r->menuItem("MenuRelationReportSeek");
    ASSERT_TRUE(seek);
    EXPECT_EQ(seek->text(), "关联报表查看");
    EXPECT_TRUE(seek->isEnabled());
    for (const char* n : {"MenuPreview", "MenuPrint", "MenuPrintModle"})
        EXPECT_FALSE(r->menuItem(n)->isVisible()) << n;
    EXPECT_TRUE(r->button("Preview")->isEnabled());
    EXPECT_TRUE(r->button("Print")->isEnabled());
    // The designed caption, which stays until a query sets the account and currency.
    EXPECT_EQ(r->lblTitle->text(), "单据总数及取数时间");
    EXPECT_EQ(r->widthKey(), "RfrmResult7");
    EXPECT_EQ(r->getDetail(2009, 1, "x"), 0);

    // A real result is loaded first, so that an unwanted refill or clearing by the commands below
    // would show up against the saved rows.
    filter("1001", "1001")->cmdXPOK->click();
    const QStringList before = rows();
    r->runRelation(); // double-click and Enter: nothing
    seek->trigger();
    r->button("Preview")->trigger();
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(hook.messages().isEmpty());

    // The filter button shows frmFind7; closing the window unloads it.
    r->button("Filter")->trigger();
    EXPECT_TRUE(frmFind7()->isVisible());
    frmFind7()->cmdXPClose->click(); // the result on screen: it only hides
    EXPECT_TRUE(frmFind7Loaded());
    EXPECT_FALSE(frmFind7()->isVisible());
    r->close();
    // Hidden alone, the filter window still counted as loaded; after the result window closes and
    // the unload has run, it no longer does.
    unloadLedgerWindows();
    EXPECT_FALSE(frmFind7Loaded());
}

} // namespace

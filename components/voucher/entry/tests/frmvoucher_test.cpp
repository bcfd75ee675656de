// The voucher window driven headless: a new voucher, a stored voucher with
// its red amounts, locks, items and audit state, the copy, the read-only
// view, the word change and the number boxes.
#include "common/callerkeys.h"
#include "components/voucher/clsvoucher.h"
#include "components/voucher/entry/frmvoucher.h"
#include "components/voucher/management/frmvoucherfind.h"
#include "components/voucher/management/frmvoucherresult.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/voucherlines.h"
#include "components/voucher/entry/vouchersave.h"
#include "components/voucher/tests/voucherfixture.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QStatusBar>
#include <QToolBar>

using namespace qz;
using namespace qz::testing;
using namespace qz::voucher;

namespace {

// Drives the voucher window against a test account set and compares its widgets, the stored rows
// and the recorded messages. A test first writes options and vouchers through the fixture's
// connection, then puts its request into the shared module state, and only then constructs the
// window, which reads both while it opens. Stored vouchers go through save and openStored; buttons
// and menu items are then triggered as a user would. The module state is replaced before and after
// each test, because a request left in it would change what the next window shows.
class FrmVoucherTest : public VoucherSetTest {
protected:
    ui::MessageHook hook;

    void SetUp() override
    {
        // The base class comes first: the connection c and the connection string cs used below are
        // set up there.
        VoucherSetTest::SetUp();
        // Options 53 and 54 are the current year and period. They match the January 2009 dates of
        // the drafts, so new vouchers are numbered in the same period as the saved ones.
        setSetting(c, 53, "2009");
        setSetting(c, 54, "1");
        // A fresh state drops any copy, view or list request of an earlier test before init fills
        // in the connection string and the user.
        state() = ModuleState();
        state().init(cs, QStringLiteral("凭证"), QStringLiteral("1"), QString());
    }
    void TearDown() override
    {
        // The list and search windows are shared between calls, so they are unloaded here and the
        // next test does not meet their old contents.
        qz::testing::unloadVoucherWindows();
        state() = ModuleState();
    }

    // Saves the draft; answers its id.
    qint64 save(VoucherDraft d)
    {
        // saveNewVoucher writes the new id back into the draft, which is why d is a local copy and
        // can be returned from here. A refusal is reported with its text, but the test goes on.
        const SaveAnswer a = saveNewVoucher(c, d);
        EXPECT_TRUE(a.saved()) << a.text.toStdString();
        return d.interId;
    }
    qint64 saveSimple(const QDate& date = {2009, 1, 5}, const Decimal& amount = Decimal(100))
    {
        // Without arguments this is a voucher of 100 dated 5 January 2009, inside the current
        // period.
        return save(simpleDraft(date, amount));
    }
    // The window opened for a stored voucher, as the voucher list hands it over.
    std::unique_ptr<FrmVoucher> openStored(qint64 id, int index = 1, int count = 1)
    {
        // The window takes its request from the module state during construction, so all four
        // fields must be set before make_unique. A test that wants a copy or the read-only view
        // sets that flag before calling this. index counts from 1 within the list of count
        // vouchers.
        ModuleState& st = state();
        st.gInterId = qint32(id);
        st.gInterIndex = index;
        st.gInterCount = count;
        st.gVoucherLoading = 1;
        return std::make_unique<FrmVoucher>();
    }
    // The toolbar buttons and menu items that are shown, by caption.
    static QStringList shownButtons(const FrmVoucher& w)
    {
        // Positions count from 1 and include the separators, which are left out of the result. An
        // action's visibility is its own flag, so this works although the window itself has not
        // been shown.
        QStringList out;
        for (int pos = 1; pos <= 27; ++pos)
            if (QAction* a = w.buttonAt(pos); a->isVisible() && !a->isSeparator())
                out << a->text();
        return out;
    }
    static QStringList shownItems(QMenu* m)
    {
        QStringList out;
        // A menu hidden as a whole counts as empty, even when the items inside it are still marked
        // visible.
        if (!m->menuAction()->isVisible())
            return out;
        for (QAction* a : m->actions())
            if (a->isVisible() && !a->isSeparator())
                out << a->text();
        return out;
    }
};

TEST_F(FrmVoucherTest, ANewVoucherTakesTheDefaultWordItsNumberAndTheSettings)
{
    // This voucher takes number 1 of word 1 and sequence 1 of the period. The window opens with
    // word 2, so its number starts at 1 while the sequence goes on to 2.
    saveSimple();
    setSetting(c, 57, "0");
    setSetting(c, 63, "3");
    setSetting(c, 64, "4");
    setSetting(c, 67, "1");
    // Leaves exactly one default word, so the word the window selects cannot depend on the order
    // of the rows.
    c.execute("UPDATE tblVoucherKey SET fStandard = CASE WHEN fItemId = 2 THEN 1 ELSE 0 END");
    // The ids and codes run in opposite order (40 has code 02, 41 has code 01), so a list sorted
    // by id would fail the check below. The third method is locked and must be left out.
    c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fIsLock) VALUES (40, '02', '支票', 6, 0)");
    c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fIsLock) VALUES (41, '01', '现金', 6, 0)");
    c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fIsLock) VALUES (42, '03', '停用', 6, 1)");

    FrmVoucher w;
    EXPECT_EQ(w.windowTitle(), "凭证-新增");
    EXPECT_EQ(w.pc0->currentData().toString(), "2");
    EXPECT_FALSE(w.pc0->currentText().isEmpty());
    EXPECT_EQ(w.txt0->text(), "1"); // word 2 has no voucher yet
    EXPECT_EQ(w.txt2->text(), "2"); // the period's sequence goes on
    EXPECT_TRUE(w.txtFInterId->text().isEmpty());
    EXPECT_EQ(w.Label5->text(), "2009 年 第 1 期");
    const QDate today = QDate::currentDate();
    // January has 31 days, so today's day exists in it whenever the test runs, and the rule for a
    // missing day does not come into play.
    const QDate expected = QDate(2009, 1, today.day());
    EXPECT_EQ(w.dtp1->date(), expected);
    EXPECT_EQ(w.dtp0->date(), expected);
    EXPECT_EQ(w.txt1_[0]->text(), scalar(c, "SELECT fUserName FROM tblUser WHERE fUserId = 1"));
    EXPECT_FALSE(w.txt0->isEnabled()); // option 66 is off
    EXPECT_TRUE(w.pc0->isEnabled());
    EXPECT_FALSE(w.ImgCheck->isVisible());
    EXPECT_EQ(state().gCurrentYear, 2009);
    EXPECT_EQ(state().gCopyPrevExp, 1);
    // Settlement methods: unlocked, by code.
    ASSERT_EQ(w.pc1->count(), 2);
    EXPECT_EQ(w.pc1->itemText(0), "现金");
    EXPECT_EQ(w.pc1->itemText(1), "支票");
    // Price and quantity cells take the decimals of the options.
    EXPECT_EQ(w.fps1->columnType(kColQty).decimals, 3);
    EXPECT_EQ(w.fps1->columnType(kColPrice).decimals, 4);
    // No stored voucher: the navigation buttons are not shown.
    EXPECT_FALSE(w.button("Next")->isVisible());
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(FrmVoucherTest, AStoredVoucherFillsTheGridAndHeader)
{
    // With the cash account left as it is, these changes give one account for each kind of
    // currency setting: 0 for all currencies, 1 for the base currency only, another value for one
    // foreign currency. f2 switches quantities on for the revenue account. The lock table further
    // down relies on this.
    c.execute("UPDATE tblAccount SET fCurrencyId = 0 WHERE fItemId = ?", {kBank});
    c.execute("UPDATE tblAccount SET fCurrencyId = 2 WHERE fItemId = ?", {kEquivalent});
    c.execute("UPDATE tblAccount SET f2 = 1 WHERE fItemId = ?", {kRevenue});
    VoucherDraft d = simpleDraft({2009, 1, 12});
    d.reference = "参考";
    d.attachments = "3";
    d.lines.clear();
    // Ten lines: a red debit of 500, two lines with one item combination.
    VoucherLine red = line(1, kCash, Decimal(500), 0, "红字");
    // A red amount is kept as a positive number with a mark beside it. The grid shows 500.00 in
    // red and holds "-1" as the cell's stored code; the totals subtract it.
    red.debitRed = true;
    d.lines << red;
    for (int row = 2; row <= 3; ++row) {
        VoucherLine l = line(row, kReceivable, Decimal(100), 0);
        l.itemClassIds = "1,5";
        l.itemIds = "1,3";
        d.lines << l;
    }
    // Rows 4 to 9 add 50 + 50 + 4 x 25 = 200 to the 200 of rows 2 and 3. Less the red 500 the
    // debits come to -100, which the red credit of 100 on row 10 balances.
    d.lines << line(4, kBank, Decimal(50), 0) << line(5, kEquivalent, Decimal(50), 0);
    for (int row = 6; row <= 9; ++row)
        d.lines << line(row, kCash, Decimal(25), 0);
    d.lines << line(10, kRevenue, 0, Decimal(-100));
    // Replaces the negative amount given to line() by a positive one with the red mark, the form
    // in which the draft carries red entries.
    d.lines.back().credit = Decimal(100);
    d.lines.back().creditRed = true;
    const qint64 id = save(d);
    c.execute("UPDATE tblVoucherEntry SET fQty = 4, fPrice = 2.5 WHERE fInterId = ? AND fEntryId = 6", {id});
    setSetting(c, 63, "1");
    setSetting(c, 64, "3");

    auto w = openStored(id);
    EXPECT_EQ(w->windowTitle(), "凭证-修改");
    EXPECT_EQ(w->txtFInterId->text(), QString::number(id));
    // The window has used up the request: the id and the loading flag are back at 0, so a window
    // opened next without a request starts a new voucher.
    EXPECT_EQ(state().gInterId, 0);
    EXPECT_EQ(state().gVoucherLoading, 0);
    EXPECT_EQ(w->txt0->text(), "1");
    EXPECT_EQ(w->txt1->text(), "3");
    EXPECT_EQ(w->txtInfo->text(), "参考");
    EXPECT_EQ(w->dtp1->date(), QDate(2009, 1, 12));
    EXPECT_EQ(w->pc0->currentData().toString(), "1");
    EXPECT_FALSE(w->pc0->isEnabled()); // the word of a stored voucher stays
    EXPECT_FALSE(w->Label7->isVisible());

    ui::EntryGrid& g = *w->fps1;
    EXPECT_EQ(g.rowCount(), 11); // ten lines and a free row
    EXPECT_EQ(g.text(kColDebit, 1), "500.00");
    EXPECT_EQ(g.storedCode(kColDebit, 1), "-1");
    EXPECT_EQ(g.textColor(kColDebit, 1), QColor(255, 0, 0));
    EXPECT_EQ(g.storedCode(kColCredit, 10), "-1");
    EXPECT_EQ(g.text(kColAccount, 1), "1001--现金");
    EXPECT_EQ(g.storedCode(kColAccount, 1), "1001");
    // An account cell carries three values: the text shown, the code and the row id. They are
    // checked one by one because the text alone would not reveal a wrong id.
    EXPECT_EQ(g.storedId(kColAccount, 1), QString::number(kCash));
    EXPECT_EQ(g.text(kColCurrency, 1), "人民币");
    EXPECT_EQ(g.storedCode(kColCurrency, 1), "RMB");
    // A line without a quantity shows an empty cell, not a zero.
    EXPECT_TRUE(g.text(kColQty, 1).isEmpty());
    EXPECT_EQ(g.text(kColQty, 6), "4.0");
    EXPECT_EQ(g.text(kColPrice, 6), "2.500");
    EXPECT_FALSE(g.storedId(kColRowHeader, 1).isEmpty());
    // -500 - 0 ... the totals read the red marks: 200 + 100 + 100 - 500 = -100 each side.
    EXPECT_EQ(w->fps2->text(kColDebit, 1), "100.00");
    EXPECT_EQ(w->fps2->storedCode(kColDebit, 1), "-1");
    EXPECT_EQ(w->fps2->storedCode(kColCredit, 1), "-1");
    EXPECT_TRUE(w->fps2->text(kColExp, 1).startsWith("合计："));

    // The items of both lines sharing the combination.
    for (int row : {2, 3}) {
        // Both lines are checked because they share one stored combination: the items must be
        // given to each line that refers to it, not just to the first one found. The five columns
        // hold comma lists in the same order, so 客户 goes with class 1, item 1 and code 01, and 部门
        // with class 5, item 3 and code 102.
        EXPECT_EQ(g.text(kColClassNames, row), "客户,部门") << row;
        EXPECT_EQ(g.text(kColClassIds, row), "1,5") << row;
        EXPECT_EQ(g.text(kColItemIds, row), "1,3") << row;
        EXPECT_EQ(g.text(kColItemCodes, row), "01,102") << row;
        EXPECT_EQ(g.text(kColItemTexts, row), "客户甲,销售部") << row;
    }
    EXPECT_TRUE(g.text(kColItemIds, 1).isEmpty());

    // Locks by the account's currency setting (1, 0, other) and quantity flag.
    struct Lock {
        int row;
        bool currency, rate, amountFC, quantity;
    } locks[] = {{1, true, true, true, true},     // cash: base currency only, no quantities
                 {4, false, false, false, true},  // bank: all currencies
                 {5, true, true, false, true},    // one foreign currency
                 {10, true, true, true, false}};  // revenue keeps quantities
    // With one foreign currency the currency and rate are fixed by the account, yet the foreign
    // amount must stay open for typing. Unit, price and quantity follow the quantity flag alone,
    // whatever the currency setting.
    for (const Lock& l : locks) {
        EXPECT_EQ(g.isLocked(kColCurrency, l.row), l.currency) << l.row;
        EXPECT_EQ(g.isLocked(kColRate, l.row), l.rate) << l.row;
        EXPECT_EQ(g.isLocked(kColAmountFor, l.row), l.amountFC) << l.row;
        for (int col : {kColUnit, kColPrice, kColQty})
            EXPECT_EQ(g.isLocked(col, l.row), l.quantity) << l.row << "/" << col;
    }

    // Line 1 is shown in the item grid (no items); moving to line 2 shows its items.
    w->lines().setVoucherInfo(1, 2);
    // The item grid has one row for each item of the line: row 1 is the customer and row 2 the
    // department. text takes the column first, then the row.
    EXPECT_EQ(w->fps3->text(3, 1), "客户甲");
    EXPECT_EQ(w->fps3->text(1, 2), "部门");
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(FrmVoucherTest, NineLinesKeepTenRowsAndAReloadShowsTheNextVoucher)
{
    // Eight debits of 10 against one credit of 80 make nine lines. Nine lines and the free row
    // fill 10 rows, whereas the ten lines of the previous test needed 11.
    VoucherDraft d = simpleDraft({2009, 1, 3});
    d.lines.clear();
    for (int row = 1; row <= 8; ++row)
        d.lines << line(row, kCash, Decimal(10), 0);
    d.lines << line(9, kRevenue, 0, Decimal(80));
    const qint64 nine = save(d);
    const qint64 two = saveSimple();
    // Only one of the nine lines gets a cash flow, which is enough for the mark to appear.
    c.execute("UPDATE tblVoucherEntry SET fCashFlow = 1 WHERE fInterId = ? AND fEntryId = 1", {nine});

    auto w = openStored(nine, 1, 2);
    EXPECT_EQ(w->fps1->rowCount(), 10);
    // isHidden reads the label's own flag. The window is not shown in this test, and a child of a
    // window that is not shown answers false to isVisible in any case.
    EXPECT_FALSE(w->Label7->isHidden());
    EXPECT_EQ(w->Label7->text(), "已经指定流量");

    // Loads the second voucher into the same window, as a move does. Going from nine lines to two
    // shows whether rows 3 to 9 are emptied, both their texts and the ids stored in the row
    // header.
    w->form().header.interId = QString::number(two);
    ASSERT_TRUE(w->initForm(true));
    EXPECT_EQ(w->txtFInterId->text(), QString::number(two));
    EXPECT_TRUE(w->Label7->isHidden());
    EXPECT_EQ(w->fps1->lastDataRow(), 2);
    EXPECT_TRUE(w->fps1->text(kColAccount, 3).isEmpty());
    EXPECT_TRUE(w->fps1->storedId(kColRowHeader, 3).isEmpty()); // nothing of the longer voucher stays
    EXPECT_EQ(w->txt2->text(), "2");
}

TEST_F(FrmVoucherTest, NavigationButtonsFollowThePositionInTheList)
{
    const qint64 id = saveSimple();
    // The position counts from 1. At 1 of 3 there is nothing before it, at 3 of 3 nothing after
    // it, and at 1 of 1 the four buttons are all disabled, though they stay visible.
    const struct {
        int index, count;
        bool first, back, next, end;
    } cases[] = {{1, 3, false, false, true, true},
                 {2, 3, true, true, true, true},
                 {3, 3, true, true, false, false},
                 {1, 1, false, false, false, false}};
    for (const auto& k : cases) {
        auto w = openStored(id, k.index, k.count);
        EXPECT_TRUE(w->button("First")->isVisible());
        EXPECT_EQ(w->button("First")->isEnabled(), k.first) << k.index << "/" << k.count;
        EXPECT_EQ(w->button("Back")->isEnabled(), k.back) << k.index << "/" << k.count;
        EXPECT_EQ(w->button("Next")->isEnabled(), k.next) << k.index << "/" << k.count;
        EXPECT_EQ(w->button("End")->isEnabled(), k.end) << k.index << "/" << k.count;
    }
}

TEST_F(FrmVoucherTest, AnAuditedVoucherIsLockedAndItsCopyIsANewEditableVoucher)
{
    const qint64 id = saveSimple();
    // The audit is written straight into the table, so this test depends on how the window reads
    // the state and not on the audit command.
    c.execute("UPDATE tblVoucher SET fStatus = 1, fChecker = 1 WHERE fInterId = ?", {id});
    c.execute("UPDATE tblVoucherEntry SET fCashFlow = 1 WHERE fInterId = ?", {id});

    auto audited = openStored(id);
    EXPECT_FALSE(audited->Label7->isHidden());
    EXPECT_FALSE(audited->ImgCheck->isHidden());
    EXPECT_TRUE(audited->fps1->isReadOnly());
    EXPECT_FALSE(audited->menuItem("MenuInsertEntry")->isEnabled());
    EXPECT_FALSE(audited->menuItem("MenuCallMSVoucher")->isEnabled());
    EXPECT_FALSE(audited->menuItem("MenuDeleteEntry")->isEnabled());
    EXPECT_FALSE(audited->txt1->isEnabled());
    EXPECT_FALSE(audited->txt1_[4]->text().isEmpty());

    // The copy flag goes with the id of the same audited voucher. The window loads its lines but
    // must drop what belongs to the original: the id, the audit state, the cash flow mark and the
    // number. It then clears the flag, so that the next window opened is not a copy as well.
    state().gCopyVoucher = 1;
    auto copy = openStored(id);
    EXPECT_EQ(state().gCopyVoucher, 0);
    EXPECT_EQ(copy->windowTitle(), "记账凭证-新增");
    EXPECT_TRUE(copy->ImgCheck->isHidden());
    EXPECT_TRUE(copy->Label7->isHidden()); // the copy's lines have no cash flow yet
    EXPECT_FALSE(copy->fps1->isReadOnly());
    EXPECT_TRUE(copy->menuItem("MenuInsertEntry")->isEnabled());
    EXPECT_TRUE(copy->pc0->isEnabled());
    EXPECT_TRUE(copy->txtFInterId->text().isEmpty());
    // The original holds number 1 and sequence 1, so the copy is offered 2 and 2.
    EXPECT_EQ(copy->txt0->text(), "2"); // a fresh number for the word
    EXPECT_EQ(copy->txt2->text(), "2");
    EXPECT_EQ(copy->fps1->text(kColAccount, 1), "1001--现金"); // the lines stay
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(FrmVoucherTest, TheReadOnlyViewLeavesOnlyPrintingAndClosing)
{
    const qint64 id = saveSimple();
    ModuleState& st = state();
    st.gInterIds = QStringList{QString::number(id), QString()};
    // The flag must be set before the window is constructed, since the caption, the toolbar and
    // the menus are arranged while it opens. Position and count are 0 here, because the view does
    // not step through a list.
    st.gViewOnly = 1;
    auto w = openStored(id, 0, 0);
    EXPECT_EQ(w->windowTitle(), "凭证-查看");
    EXPECT_EQ(shownButtons(*w), QStringList({"打印", "关闭"}));
    EXPECT_EQ(shownItems(w->MenuFile), QStringList({"套打输出", "关闭"}));
    // An empty answer here means that the menu is gone as a whole or that it has no visible item
    // left.
    EXPECT_TRUE(shownItems(w->MenuOperat).isEmpty());
    EXPECT_TRUE(shownItems(w->MenuView).isEmpty());
    // Hidden items and their shortcuts do nothing: the save and options are gone.
    EXPECT_FALSE(w->menuItem("MenuVoucherUpdate")->isVisible());
    EXPECT_FALSE(w->menuItem("MenuViewSetup")->isVisible());
    EXPECT_EQ(w->fps1->text(kColAccount, 1), "1001--现金");
}

TEST_F(FrmVoucherTest, MenusAndToolbarAsDesigned)
{
    FrmVoucher w;
    EXPECT_EQ(shownItems(w.MenuFile), QStringList({"套打输出", "打印预览", "打印", "关闭"}));
    EXPECT_EQ(shownItems(w.MenuOperat), QStringList({"新增凭证", "保存凭证", "计算器", "现金流量项目", "调入模式凭证",
                                                     "审核", "反审核", "插入分录", "删除分录", "自动添加差额"}));
    EXPECT_EQ(shownItems(w.MenuView), QStringList({"选项"}));
    EXPECT_EQ(w.menuItem("MenuVoucherUpdate")->shortcut(), QKeySequence("F8"));
    EXPECT_EQ(w.menuItem("MenuViewSetup")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(w.menuItem("MenuFileExit")->shortcut(), QKeySequence("Ctrl+X"));
    EXPECT_EQ(w.menuItem("MenuAddAmount")->shortcut(), QKeySequence("Ctrl+F7"));
    // This item exists but is hidden, which is why the view menu above lists a single entry.
    EXPECT_FALSE(w.menuItem("MenuViewForeignMoneyAmount")->isVisible());
    // Positions of the toolbar.
    const struct {
        int pos;
        const char* caption;
    } positions[] = {{1, "新增"}, {2, "保存"}, {9, "审核"}, {13, "计算器"}, {15, "首页"}, {16, "后退"},
                     {17, "前进"}, {18, "末页"}, {21, "外币"}, {22, "流量"}, {24, "预览"}, {25, "打印"}, {27, "关闭"}};
    for (const auto& p : positions)
        EXPECT_EQ(w.buttonAt(p.pos)->text(), QString::fromUtf8(p.caption)) << p.pos;
    // Separators take up positions of their own. Adding or removing one shifts the buttons after
    // it, and code that asks for a button by position would then get another one.
    for (int pos : {5, 8, 10, 11, 14, 19, 23, 26})
        EXPECT_TRUE(w.buttonAt(pos)->isSeparator()) << pos;
    // The template import and the print commands are live.
    for (const char* name : {"MenuCallMSVoucher", "MenuOnlyContentPrint", "MenuPreview", "MenuPrint"})
        EXPECT_TRUE(w.menuItem(name)->isEnabled()) << name;
    EXPECT_TRUE(w.button("Print")->isEnabled());
}

TEST_F(FrmVoucherTest, AnotherWordProposesItsNextNumber)
{
    // Word 1 gets numbers 1 and 2, word 2 gets number 1, and the three vouchers share the
    // sequences 1 to 3. A new voucher of word 1 is therefore offered number 3 and sequence 4, and
    // after the change to word 2 number 2.
    saveSimple();
    saveSimple();
    VoucherDraft two = simpleDraft({2009, 1, 6});
    two.wordId = 2;
    save(two);
    // The freed numbers are there from the start but must be ignored while option 65 is off. Once
    // it is on, word 2 must be offered its own 7 and not the lower 1, which was freed by word 1.
    c.execute("INSERT INTO tblVoucherDelNum (fYear, fPeriod, fKey, fNum) VALUES (2009, 1, 2, 7)");
    c.execute("INSERT INTO tblVoucherDelNum (fYear, fPeriod, fKey, fNum) VALUES (2009, 1, 1, 1)");

    FrmVoucher w;
    EXPECT_EQ(w.txt0->text(), "3");
    EXPECT_EQ(w.txt2->text(), "4");
    const int word2 = w.pc0->findData("2");
    // findData answers -1 when the word is not in the list; going on would select nothing and blur
    // the cause of the failure.
    ASSERT_GE(word2, 0);
    w.pc0->setCurrentIndex(word2);
    w.pcSelChange(0);
    EXPECT_EQ(w.txt0->text(), "2");
    EXPECT_EQ(w.form().header.wordId, 2);

    // Freed numbers are reused while option 65 is on: the lowest of the word.
    setSetting(c, 65, "1");
    // The option was changed while the window was open, so this also shows that it is read again
    // for each proposal. The argument names the list that changed: 0 is the word box.
    w.pcSelChange(0);
    EXPECT_EQ(w.txt0->text(), "7");
    w.pcSelChange(1); // another list: nothing
    EXPECT_EQ(w.txt0->text(), "7");
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(FrmVoucherTest, NumberBoxesTakeDigitsOnly)
{
    // Option 66 opens the number box for typing. It has to be set before the window is
    // constructed, because a disabled box takes no keys.
    setSetting(c, 66, "1");
    FrmVoucher w;
    EXPECT_TRUE(w.txt0->isEnabled());
    for (QLineEdit* e : {w.txt0, w.txt1, w.txt2}) {
        e->clear();
        // The letter, the sign and the point are dropped while the digits around them are kept.
        // Backspace comes next because a filter on digits must still let the editing keys through.
        QTest::keyClicks(e, "1a-.2");
        EXPECT_EQ(e->text(), "12");
        QTest::keyClick(e, Qt::Key_Backspace);
        EXPECT_EQ(e->text(), "1");
    }
}

TEST_F(FrmVoucherTest, TheTotalsStripFollowsTheEntryGrid)
{
    FrmVoucher w;
    // The totals strip is a grid of its own, so widths and hidden columns have to be passed on to
    // it or the totals would stand under the wrong columns.
    w.fps1->setColumnWidth(kColAccount, 4000);
    EXPECT_EQ(w.fps2->columnWidth(kColAccount), 4000);
    EXPECT_EQ(w.fps2->isColumnHidden(kColCurrency), w.fps1->isColumnHidden(kColCurrency));
}

TEST_F(FrmVoucherTest, ANewVoucherAfterAStoredOneIsBlankAndEditable)
{
    // The window starts from a voucher that is audited and has a cash flow, so that "New" has each
    // of these states to undo.
    const qint64 id = saveSimple();
    c.execute("UPDATE tblVoucher SET fStatus = 1, fChecker = 1 WHERE fInterId = ?", {id});
    c.execute("UPDATE tblVoucherEntry SET fCashFlow = 1 WHERE fInterId = ?", {id});
    auto w = openStored(id);
    // Makes sure the mark was there before, otherwise its absence after "New" would prove nothing.
    ASSERT_FALSE(w->Label7->isHidden());
    w->toolbar2ButtonClick("New");
    EXPECT_TRUE(w->Label7->isHidden());
    EXPECT_EQ(w->windowTitle(), "记账凭证-新增");
    EXPECT_TRUE(w->txtFInterId->text().isEmpty());
    EXPECT_TRUE(w->ImgCheck->isHidden());
    EXPECT_FALSE(w->fps1->isReadOnly());
    EXPECT_TRUE(w->pc0->isEnabled());
    EXPECT_EQ(w->txt0->text(), "2");
    EXPECT_TRUE(w->fps1->text(kColAccount, 1).isEmpty());
}

TEST_F(FrmVoucherTest, AMissingVoucherShowsAnEmptyStoredVoucher)
{
    // No voucher has been saved, so the id 999 finds no row. The window still opens for modifying,
    // with no word selected, no lines and zeros in the number boxes, and it shows no message.
    auto w = openStored(999);
    EXPECT_EQ(w->windowTitle(), "凭证-修改");
    EXPECT_EQ(w->fps1->lastDataRow(), 0);
    EXPECT_EQ(w->pc0->currentIndex(), -1);
    EXPECT_EQ(w->txt0->text(), "0");
    EXPECT_EQ(w->txt2->text(), "0");
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(FrmVoucherTest, AFailedConnectionOpensTheWindowWithItsCaptionOnly)
{
    QString missing = cs;
    // Only the database name is replaced, up to the next semicolon and in whatever case the key is
    // written; the rest of the connection string stays usable.
    missing.replace(QRegularExpression("(?i)database=[^;]*"), "database=nosuchset");
    state().init(missing, QStringLiteral("凭证"), QStringLiteral("1"), QString());
    state().gInterId = 5;
    FrmVoucher w;
    EXPECT_EQ(w.windowTitle(), "凭证-修改");
    // The caption and the id come from the request alone and are set despite the failure. The word
    // list needs the database and stays empty, and the failure is reported once.
    EXPECT_EQ(w.txtFInterId->text(), "5");
    EXPECT_EQ(w.pc0->count(), 0);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
}

} // namespace

namespace {

TEST_F(FrmVoucherTest, TheMovesStepThroughTheListsVouchers)
{
    // The amounts 10, 20 and 30 make it visible in the grid which of the three vouchers is loaded.
    QStringList ids;
    for (int day = 1; day <= 3; ++day)
        ids << QString::number(saveSimple({2009, 1, day}, Decimal(10 * day)));
    ModuleState& st = state();
    // The moves look up the next id in this list. gInterIndex counts from 1, so position 1 stands
    // for ids[0].
    st.gInterIds = ids;
    auto w = openStored(ids[0].toLongLong(), 1, 3);
    // Four digits for First, Back, Next and End, 1 meaning enabled: "0011" is the start of the
    // list, "1111" the middle and "1100" the end.
    const auto states = [&] {
        return QString("%1%2%3%4")
            .arg(w->button("First")->isEnabled())
            .arg(w->button("Back")->isEnabled())
            .arg(w->button("Next")->isEnabled())
            .arg(w->button("End")->isEnabled());
    };
    EXPECT_EQ(states(), "0011");
    w->fps1->setText(kColExp, 1, "未保存的修改"); // dropped without a question
    w->toolbar2ButtonClick("Next");
    EXPECT_EQ(w->txtFInterId->text(), ids[1]);
    EXPECT_EQ(w->fps1->text(kColDebit, 1), "20.00");
    EXPECT_EQ(states(), "1111");
    w->toolbar2ButtonClick("End");
    EXPECT_EQ(w->txtFInterId->text(), ids[2]);
    EXPECT_EQ(states(), "1100");
    w->toolbar2ButtonClick("First");
    EXPECT_EQ(w->txtFInterId->text(), ids[0]);
    // The explanation is the stored one again: a move reads the voucher from the database and does
    // not bring back the text typed before.
    EXPECT_EQ(w->fps1->text(kColExp, 1), "摘要");
    EXPECT_EQ(states(), "0011");
    EXPECT_EQ(st.gInterIndex, 1);
    // From a new voucher a move shows a stored voucher again.
    w->toolbar2ButtonClick("New");
    // "New" leaves the position in the list at 1, so "Next" goes to the second voucher and not
    // back to the first.
    w->toolbar2ButtonClick("Next");
    EXPECT_EQ(w->windowTitle(), "凭证-修改");
    EXPECT_EQ(w->txtFInterId->text(), ids[1]);
    EXPECT_FALSE(w->pc0->isEnabled());
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(FrmVoucherTest, SavingFromTheWindowInsertsThenUpdates)
{
    const qint64 id = saveSimple();
    // A copy is a quick way to a complete, balanced voucher that has not been saved, so the first
    // save has to insert it.
    state().gCopyVoucher = 1;
    auto w = openStored(id);
    w->toolbar2ButtonClick("Save");
    EXPECT_EQ(hook.texts(), QStringList({"凭证保存成功!"}));
    EXPECT_EQ(w->windowTitle(), "凭证-修改");
    const QString copied = w->txtFInterId->text();
    EXPECT_FALSE(copied.isEmpty());
    EXPECT_NE(copied, QString::number(id));
    EXPECT_EQ(w->txt0->text(), "2");
    EXPECT_EQ(w->statusText(), "就绪：");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucher"), "2");

    hook.clear();
    // The window now carries the id of the saved copy, and that decides between insert and update.
    // The second save changes the same row: the id stays and the table still holds 2 vouchers.
    w->menuItem("MenuVoucherUpdate")->trigger();
    EXPECT_EQ(hook.texts(), QStringList({"凭证修改成功!"}));
    EXPECT_EQ(w->txtFInterId->text(), copied);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucher"), "2");
}

TEST_F(FrmVoucherTest, WithSaveNewTheWindowShowsABlankVoucherAfterTheMessage)
{
    const qint64 id = saveSimple();
    state().gCopyVoucher = 1;
    auto w = openStored(id);
    state().gSaveNew = 1;
    QString idAtMessage;
    // The callback runs while the message is being shown and notes the id in the header at that
    // moment. Were the form cleared first, the noted id would be empty.
    hook.onMessage([&](const ui::RecordedMessage&) { idAtMessage = w->form().header.interId; });
    w->toolbar2ButtonClick("Save");
    EXPECT_EQ(hook.texts(), QStringList({"凭证保存成功!"}));
    EXPECT_FALSE(idAtMessage.isEmpty()); // the message came first, for the saved voucher
    EXPECT_EQ(w->windowTitle(), "记账凭证-新增");
    EXPECT_TRUE(w->txtFInterId->text().isEmpty());
    EXPECT_EQ(w->fps1->lastDataRow(), 0);
    // The original has number 1 and the saved copy 2, so the blank voucher is offered 3.
    EXPECT_EQ(w->txt0->text(), "3");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucher"), "2");
}

TEST_F(FrmVoucherTest, AuditAndUnauditSwitchTheWindow)
{
    // A voucher that has not been saved has no row to audit, so the command only asks for it to be
    // saved first.
    FrmVoucher fresh;
    fresh.toolbar2ButtonClick("Check");
    EXPECT_EQ(hook.texts(), QStringList({"请先保存凭证"}));
    hook.clear();

    const qint64 id = saveSimple();
    auto w = openStored(id);
    w->toolbar2ButtonClick("Check");
    EXPECT_EQ(hook.texts(), QStringList({"审核成功"}));
    EXPECT_FALSE(w->ImgCheck->isHidden());
    EXPECT_TRUE(w->fps1->isReadOnly());
    // The same user made and audited the voucher, so both signature boxes show one name.
    EXPECT_EQ(w->txt1_[4]->text(), w->txt1_[0]->text());
    EXPECT_FALSE(w->menuItem("MenuInsertEntry")->isEnabled());
    EXPECT_EQ(w->stb1->font().pointSize(), 10);

    // Going back must undo each effect of the audit: the stamp, the auditor's name, the grid lock,
    // the menu items and the status in the table.
    w->menuItem("MenuVoucherUnCheck")->trigger();
    EXPECT_EQ(hook.lastText(), "反审核成功");
    EXPECT_TRUE(w->ImgCheck->isHidden());
    EXPECT_TRUE(w->txt1_[4]->text().isEmpty());
    EXPECT_FALSE(w->fps1->isReadOnly());
    EXPECT_TRUE(w->menuItem("MenuDeleteEntry")->isEnabled());
    EXPECT_EQ(scalar(c, "SELECT fStatus FROM tblVoucher WHERE fInterId = ?", {id}), "0");
}

TEST_F(FrmVoucherTest, AStoredVouchersWordStaysFixedAndASaveShowsWhatIsStored)
{
    saveSimple();
    saveSimple();
    // Two vouchers are saved before it so that its number is 3. Word 2 would propose 1, so a
    // number that was wrongly replaced cannot pass unnoticed.
    const qint64 id = saveSimple(QDate(2009, 1, 7)); // 记-3, sequence 3
    auto w = openStored(id);
    EXPECT_FALSE(w->pc0->isEnabled());
    w->toolbar2ButtonClick("Check");
    w->menuItem("MenuVoucherUnCheck")->trigger();
    EXPECT_EQ(hook.texts(), QStringList({"审核成功", "反审核成功"}));
    EXPECT_TRUE(w->txt1->isEnabled()); // editable again, its word still fixed
    EXPECT_FALSE(w->pc0->isEnabled());

    // Even a word change that got past the box: the save keeps the stored
    // word and number, and the window shows them again.
    w->pc0->setCurrentIndex(w->pc0->findData(QStringLiteral("2")));
    // A disabled box can still be changed by code, and calling the handler fetches the proposal of
    // the other word. The window now shows a word and number that differ from the stored ones.
    w->pcSelChange(0);
    EXPECT_EQ(w->txt0->text(), "1"); // 转's proposal
    hook.clear();
    w->menuItem("MenuVoucherUpdate")->trigger();
    EXPECT_EQ(hook.texts(), QStringList({"凭证修改成功!"}));
    // Word, number and sequence are joined into one text, so a single comparison covers all three:
    // still word 1, number 3, sequence 3.
    EXPECT_EQ(scalar(c, "SELECT fKey || '-' || fNum || '-' || fSequence FROM tblVoucher WHERE fInterId = ?", {id}),
              "1-3-3");
    // After the save the window is filled again from the stored voucher, which removes the word
    // and number shown in between.
    EXPECT_EQ(w->pc0->currentData().toString(), "1");
    EXPECT_EQ(w->txt0->text(), "3");
    EXPECT_EQ(w->txt2->text(), "3");
    EXPECT_FALSE(w->pc0->isEnabled());
    EXPECT_EQ(w->fps1->text(kColAccount, 1), "1001--现金"); // the lines as stored
    EXPECT_EQ(w->fps2->text(kColDebit, 1), "100.00");

    // A new voucher's word may be chosen; once saved it is fixed.
    w->menuItem("MenuVoucherNew")->trigger();
    EXPECT_TRUE(w->pc0->isEnabled());
}

TEST_F(FrmVoucherTest, ACopyOfAPostedVoucherShowsItsOwnMakerAndNoAuditorOrPoster)
{
    // A second user is needed because the tests run as user 1. If maker, auditor and poster were
    // user 1 too, names left over from the original would look right.
    c.execute("INSERT INTO tblUser (fUserId, fUserName, fUserType, fDeleted) VALUES (2, '李会计', 0, 0)");
    const qint64 id = saveSimple();
    c.execute("UPDATE tblVoucher SET fOperator = 2, fStatus = 1, fChecker = 2, fPosted = 1, fPoster = 2 "
              "WHERE fInterId = ?",
              {id});
    const QString me = scalar(c, "SELECT fUserName FROM tblUser WHERE fUserId = 1");
    state().gCopyVoucher = 1;
    auto copy = openStored(id);
    EXPECT_EQ(copy->txt1_[0]->text(), me);
    EXPECT_EQ(copy->txt1_[4]->text(), "");
    EXPECT_EQ(copy->txt1_[5]->text(), "");

    copy->toolbar2ButtonClick("Save");
    EXPECT_EQ(hook.texts(), QStringList({"凭证保存成功!"}));
    const QString saved = copy->txtFInterId->text();
    // The saved copy has user 1 as its maker; status, auditor, posted flag and poster are all 0.
    // The boxes alone could be empty while the row still carried the old values.
    EXPECT_EQ(scalar(c, "SELECT fOperator || '-' || fStatus || '-' || fChecker || '-' || fPosted || '-' || fPoster "
                        "FROM tblVoucher WHERE fInterId = ?",
                     {saved}),
              "1-0-0-0-0");
    EXPECT_EQ(copy->txt1_[0]->text(), me);
    EXPECT_EQ(copy->txt1_[4]->text(), "");
    EXPECT_EQ(copy->txt1_[5]->text(), "");
    EXPECT_TRUE(copy->ImgCheck->isHidden());
    EXPECT_FALSE(copy->pc0->isEnabled()); // now a stored voucher
}

TEST_F(FrmVoucherTest, TheForeignButtonShowsAndHidesTheColumnsTwice)
{
    FrmVoucher w;
    QAction* foreign = w.button("Foreign");
    // The columns have to start hidden, otherwise the first click would hide them and the checks
    // below would be reversed.
    ASSERT_TRUE(w.fps1->isColumnHidden(kColCurrency));
    w.toolbar2ButtonClick("Foreign");
    EXPECT_TRUE(foreign->isChecked());
    // Currency to quantity is one unbroken range of columns, switched together in the entry grid
    // and in the totals strip.
    for (int col = kColCurrency; col <= kColQty; ++col) {
        EXPECT_FALSE(w.fps1->isColumnHidden(col)) << col;
        EXPECT_FALSE(w.fps2->isColumnHidden(col)) << col;
    }
    w.toolbar2ButtonClick("Foreign");
    EXPECT_FALSE(foreign->isChecked());
    EXPECT_TRUE(w.fps1->isColumnHidden(kColQty));
    EXPECT_TRUE(w.fps2->isColumnHidden(kColCurrency));
}

TEST_F(FrmVoucherTest, InsertDeleteAndBalanceDifferenceWorkOnTheWindowsGrid)
{
    const qint64 id = saveSimple();
    auto w = openStored(id);
    ui::EntryGrid& g = *w->fps1;
    // Inserting and deleting work on the row of the active cell, so it is set before each command.
    g.setActiveCell(kColExp, 2);
    w->menuItem("MenuInsertEntry")->trigger();
    EXPECT_EQ(hook.lastText(), "确定要新增吗?");
    // The confirmation is answered through the hook and the insertion goes ahead: row 2 is blank
    // and the revenue line has moved down to row 3.
    EXPECT_TRUE(g.text(kColAccount, 2).isEmpty());
    EXPECT_EQ(g.text(kColAccount, 3), "6001--主营业务收入");
    g.setActiveCell(kColExp, 2);
    w->menuItem("MenuDeleteEntry")->trigger();
    EXPECT_EQ(hook.lastText(), "确定要删除吗?");
    EXPECT_EQ(g.text(kColAccount, 2), "6001--主营业务收入");

    // With the credit lowered to 60 against a debit of 100, the difference is 40. The command
    // writes it into the active cell, here the credit of the empty row 3.
    g.setText(kColCredit, 2, "60");
    g.setActiveCell(kColCredit, 3);
    w->menuItem("MenuAddAmount")->trigger();
    EXPECT_EQ(g.text(kColCredit, 3), "40.00");
}

// The voucher list of nine vouchers opens the 5th for modifying; "Next"
// shows the 6th; closing refreshes the list and puts its rows back.
TEST_F(FrmVoucherTest, TheListOpensTheWindowAndIsRefreshedWhenItCloses)
{
    QStringList ids;
    for (int day = 1; day <= 9; ++day)
        ids << QString::number(saveSimple({2009, 1, day}, Decimal(day)));
    FrmVoucherFind* f = findWindow();
    FrmVoucherResult* list = resultWindow();
    // The search fills the list grid and must answer -1 before the rows below mean anything.
    ASSERT_EQ(f->find(*list->vsf1, list->txt, f->buildSeekSQL(), f->buildMainSQL(), f->buildOrderSQL(), list), -1);
    ASSERT_EQ(list->vsf1->rows(), 20); // headings, 18 lines, totals
    // Row 0 holds the headings and each voucher takes two lines, so the 5th voucher has rows 9 and
    // 10.
    const int row = 10;                // the second line of the 5th voucher
    ASSERT_EQ(list->vsf1->text(row, 0), ids[4]);
    list->vsf1->setRow(row);
    list->vsf1->setTopRow(6);
    // The top row is read back so that the later comparison uses what the grid really took, not
    // the 6 that was asked for.
    const int top = list->vsf1->topRow();

    QString shown, afterNext, title;
    // Changed in the table behind the list's back, so the new text can appear only if the list
    // reads its rows again.
    c.execute("UPDATE tblVoucherEntry SET fExp = '改过' WHERE fInterId = ?", {ids[8].toLongLong()});
    // modifyVoucher does not return until the window is closed. The timer is therefore set first;
    // it fires inside the window's own event loop, works the window and closes it.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<FrmVoucher*>(QApplication::activeModalWidget());
        if (!w)
            return;
        title = w->windowTitle();
        shown = w->txtFInterId->text();
        w->toolbar2ButtonClick("Next");
        afterNext = w->txtFInterId->text();
        w->toolbar2ButtonClick("Exit");
    });
    list->modifyVoucher();
    EXPECT_EQ(title, "凭证-修改");
    EXPECT_EQ(shown, ids[4]);
    EXPECT_EQ(afterNext, ids[5]);
    EXPECT_EQ(state().gInterId, 0);
    // Refreshed: the changed explanation is listed; the rows are where they were.
    bool refreshed = false;
    for (int r = 1; r < list->vsf1->rows(); ++r)
        for (int col = 1; col < list->vsf1->cols(); ++col)
            refreshed |= list->vsf1->text(r, 0) == ids[8] && list->vsf1->text(r, col) == "改过";
    EXPECT_TRUE(refreshed);
    // Reading the rows again would by itself lose the selection and the scroll position, so both
    // are compared with the values from before.
    EXPECT_EQ(list->vsf1->row(), row);
    EXPECT_EQ(list->vsf1->topRow(), top);
}

TEST_F(FrmVoucherTest, TheEntryClassOpensANewVoucherAndTheReadOnlyView)
{
    const qint64 id = saveSimple();
    clsVoucher v;
    v.init(cs, QStringLiteral("凭证"), QStringLiteral("1"), QString());
    QStringList seen;
    // Has to be called before each command that opens a window, because that call blocks until the
    // window closes. Each use serves one window: it notes caption, id and number, then closes it.
    const auto inspectNext = [&] {
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<FrmVoucher*>(QApplication::activeModalWidget());
            if (!w)
                return;
            seen << w->windowTitle() + "|" + w->txtFInterId->text() + "|" + w->txt0->text();
            w->close();
        });
    };
    inspectNext();
    v.getVoucherInfo(qint32(id));
    inspectNext();
    v.voucherFun(QString::fromLatin1(callerkeys::kVoucher1), QString());
    // The view shows the saved voucher with its number 1. The second window has an empty id and is
    // offered number 2, which also shows that the view request did not carry over.
    EXPECT_EQ(seen, QStringList({"凭证-查看|" + QString::number(id) + "|1", "凭证-新增||2"}));
    EXPECT_EQ(state().gViewOnly, 0);
    EXPECT_EQ(state().gInterId, 0);
}

} // namespace

namespace {

TEST_F(FrmVoucherTest, ShortcutsOfHiddenItemsDoNothingAndCtrlXCloses)
{
    FrmVoucher w;
    // Shortcuts reach only an active window, so this test has to show and activate it, and it
    // stops if the activation fails. The focus then goes to a text box, which is offered the keys
    // before the window's menu is.
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.txt1->setFocus();
    // "查看外币/数量" is hidden: Ctrl+T leaves the columns as they are.
    QTest::keyClick(w.txt1, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(w.fps1->isColumnHidden(kColCurrency));
    EXPECT_FALSE(w.button("Foreign")->isChecked());
    // F8 saves (here refused: line 1 has no explanation); Ctrl+S opens the options.
    QTest::keyClick(w.txt1, Qt::Key_F8);
    // The refusal itself proves that F8 reached the save command, without a complete voucher being
    // needed.
    EXPECT_EQ(hook.texts(), QStringList({"请录入凭证摘要!"}));
    QString options;
    // The options open as a modal window and would hold up the key click, so the timer that notes
    // the caption and closes them is set beforehand. The comparison with w keeps it from closing
    // the voucher window by mistake.
    QTimer::singleShot(0, [&] {
        if (QWidget* m = QApplication::activeModalWidget(); m && m != &w) {
            options = m->windowTitle();
            m->close();
        }
    });
    QTest::keyClick(w.txt1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(options, "凭证设置选项");
    // The options window had taken the activation, so it is given back before more keys are sent.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.txt1->setFocus();
    // Escape does not drop the voucher; Ctrl+X in a text box closes the window rather than cutting.
    QTest::keyClick(w.txt1, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    w.txt1->setText("12");
    // The whole text is selected so that an ordinary cut would empty the box; "12" still standing
    // there shows that the shortcut won.
    w.txt1->selectAll();
    QTest::keyClick(w.txt1, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(w.txt1->text(), "12");
    EXPECT_FALSE(w.isVisible());
}

} // namespace

// The voucher window worked from the keyboard, shown and active as a
// bookkeeper has it: the cursor at the start, Ctrl+F7, a whole voucher with
// accounting items typed without the mouse; and the layout of the entry
// grid and the totals strip measured against the grid's view.
#include "components/voucher/entry/frmvoucher.h"
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/lineitems.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/vouchergrid.h"
#include "components/voucher/entry/voucherformcommands.h"
#include "components/voucher/entry/voucherlines.h"
#include "components/voucher/management/frmvoucherresult.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/tests/keyboard.h"
#include "components/voucher/tests/voucherfixture.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

using namespace qz;
using namespace qz::testing;
using namespace qz::testing::keyboard;
using namespace qz::voucher;

namespace {

class VoucherKeysTest : public VoucherSetTest {
protected:
    ui::MessageHook hook;
    std::unique_ptr<FrmVoucher> w;

    void SetUp() override
    {
        VoucherSetTest::SetUp();
        setSetting(c, 53, "2009");
        setSetting(c, 54, "1");
        // 1122 keeps one item class: customers.
        c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1)", {kReceivable});
        state() = ModuleState();
        state().init(cs, QStringLiteral("凭证"), QStringLiteral("1"), QString());
    }
    void TearDown() override
    {
        w.reset();
        closeDB();
        state() = ModuleState();
    }
    // A new voucher's window, shown and active at the given size.
    void open(int width = 1000, int height = 680)
    {
        w = std::make_unique<FrmVoucher>();
        w->resize(width, height);
        ASSERT_TRUE(activate(*w));
    }
};

} // namespace

TEST_F(VoucherKeysTest, ANewVoucherOpensWithTheCursorInTheFirstExplanationCell)
{
    open();
    EXPECT_TRUE(inside(w->fps1));
    EXPECT_EQ(w->fps1->activeCol(), kColExp);
    EXPECT_EQ(w->fps1->activeRow(), 1);
    type("sk");
    EXPECT_EQ(w->fps1->text(kColExp, 1), "sk");
    // "新增" puts the cursor there again.
    press(Qt::Key_Escape);
    w->fps1->setActiveCell(kColDebit, 3);
    w->txt1->setFocus();
    w->menuItem("MenuVoucherNew")->trigger();
    EXPECT_TRUE(inside(w->fps1));
    EXPECT_EQ(w->fps1->activeCol(), kColExp);
    EXPECT_EQ(w->fps1->activeRow(), 1);
}

TEST_F(VoucherKeysTest, CtrlF7InADebitCellWritesTheDifference)
{
    open();
    // Line 1 credits revenue 100; line 2 is cash with its debit left open.
    type("a");
    press(Qt::Key_Tab);
    type("6001");
    press(Qt::Key_Tab);
    press(Qt::Key_Tab); // over the debit to the credit
    type("100");
    press(Qt::Key_Tab);
    type("b");
    press(Qt::Key_Tab);
    type("1001");
    press(Qt::Key_Tab);
    ASSERT_EQ(w->fps1->activeCol(), kColDebit);
    ASSERT_EQ(w->fps1->activeRow(), 2);
    press(Qt::Key_F7, Qt::ControlModifier);
    EXPECT_EQ(w->fps1->text(kColDebit, 2), "100.00");
    EXPECT_EQ(w->fps2->text(kColDebit, 1), "100.00");
    EXPECT_EQ(w->fps2->text(kColExp, 1), "合计：壹佰圆整");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join("|").toStdString();
}

TEST_F(VoucherKeysTest, AVoucherWithAccountingItemsIsEnteredByKeyboardAlone)
{
    open();
    bool hinted = false;
    for (QLabel* l : w->stb1->findChildren<QLabel*>())
        hinted = hinted || l->text().contains(QStringLiteral("Ctrl+I"));
    EXPECT_TRUE(hinted);
    EXPECT_TRUE(w->fps3->toolTip().contains(QStringLiteral("Ctrl+I")));

    // Line 1: receivable from customer 01, debit 500.
    type("sk");
    press(Qt::Key_Tab);
    type("1122");
    press(Qt::Key_Tab);
    ASSERT_EQ(w->fps1->activeCol(), kColDebit);
    type("500");
    press(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(inside(w->fps3));
    EXPECT_EQ(w->fps3->activeCol(), kSubColItem);
    EXPECT_EQ(w->fps3->activeRow(), 1);
    type("01");
    press(Qt::Key_Return); // resolves the code; past the last class, back to the line
    EXPECT_EQ(w->fps3->text(kSubColItem, 1), "客户甲");
    ASSERT_TRUE(inside(w->fps1));
    EXPECT_EQ(w->fps1->activeCol(), kColDebit);
    EXPECT_EQ(w->fps1->activeRow(), 1);
    EXPECT_EQ(w->fps1->text(kColDebit, 1), "500.00");
    press(Qt::Key_Tab);
    press(Qt::Key_Tab); // leaves the line: its items are complete
    ASSERT_EQ(w->fps1->activeRow(), 2) << hook.texts().join("|").toStdString();
    EXPECT_EQ(lineList(*w->fps1, kColItemIds, 1), QStringList({QString::number(kCustomerA)}));

    // Line 2: revenue, credit 500.
    type("sk");
    press(Qt::Key_Tab);
    type("6001");
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    type("500");
    press(Qt::Key_F8);
    EXPECT_EQ(hook.texts(), QStringList({"凭证保存成功!"}));
    const QString id = w->txtFInterId->text();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(scalar(c,
                     "SELECT d.fItemId FROM tblVoucherEntry e JOIN tblItemDetailV d ON d.fDetailId = e.fDetailId "
                     "WHERE e.fInterId = ? AND e.fEntryId = 1",
                     {id}),
              QString::number(kCustomerA));
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherEntry WHERE fInterId = ?", {id}), "2");
}

TEST_F(VoucherKeysTest, TheItemGridResolvesAndLeavesWithEnterTabAndUp)
{
    c.execute("DELETE FROM tblAccountHSDetail");
    c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1), (?, 5)",
              {kReceivable, kReceivable});
    open();
    type("sk");
    // Ctrl+I on a line without an item class leaves the cursor in the line.
    press(Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(inside(w->fps1));
    EXPECT_EQ(w->fps1->activeCol(), kColExp);
    EXPECT_EQ(w->fps1->text(kColExp, 1), "sk");
    press(Qt::Key_Tab);
    type("1122");
    press(Qt::Key_Tab);
    type("10");
    // Two classes: Tab goes from the first to the second, Enter back to the line.
    press(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(inside(w->fps3));
    type("02");
    press(Qt::Key_Tab);
    EXPECT_EQ(w->fps3->text(kSubColItem, 1), "客户乙");
    EXPECT_EQ(w->fps3->activeRow(), 2);
    ASSERT_TRUE(inside(w->fps3));
    type("102");
    press(Qt::Key_Return);
    EXPECT_EQ(w->fps3->text(kSubColItem, 2), "销售部");
    ASSERT_TRUE(inside(w->fps1));
    EXPECT_EQ(lineList(*w->fps1, kColItemTexts, 1), QStringList({"客户乙", "销售部"}));

    // Up on the first class returns too; a code that names no item keeps the cursor.
    press(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(inside(w->fps3));
    EXPECT_EQ(w->fps3->activeRow(), 1); // no class lacks its item: the first
    press(Qt::Key_Up);
    ASSERT_TRUE(inside(w->fps1));
    press(Qt::Key_I, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    type("99");
    press(Qt::Key_Up);
    EXPECT_EQ(hook.texts(), QStringList({"数据录入错误!"}));
    EXPECT_TRUE(inside(w->fps3));
    EXPECT_EQ(w->fps3->text(kSubColItem, 1), "");
}

// What the account leaves open decides where Enter rests, also when its line
// shows the currency and quantity columns for the first time.
TEST_F(VoucherKeysTest, AnAccountTypedAndEnterRestOnTheNextCellThatTakesTyping)
{
    c.execute("DELETE FROM tblAccountHSDetail");
    addLookupFixtureRows(c);
    open();
    const struct {
        const char* code;
        int lands;
        const char* shows; // the beginning of the text of the cell it rests on
    } cases[] = {
        {"1001", kColDebit, ""},       // base currency: columns 3 to 8 stay hidden
        {"1403", kColUnit, "KG"},      // quantity: the columns shown, the unit's code
        {"1135", kColRate, "6.8"},     // USD at a free rate
        {"1133", kColAmountFor, ""},   // HKD at a fixed rate
        {"1131", kColCurrency, "USD"}, // every foreign currency: the code to edit
    };
    int row = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        ++row;
        w->fps1->setActiveCell(kColAccount, row);
        type(QString::fromLatin1(k.code));
        press(Qt::Key_Return);
        EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join("|").toStdString();
        EXPECT_EQ(w->fps1->activeRow(), row);
        EXPECT_EQ(w->fps1->activeCol(), k.lands);
        const QString shown = w->fps1->text(w->fps1->activeCol(), row);
        EXPECT_TRUE(*k.shows ? shown.startsWith(QString::fromLatin1(k.shows)) : shown.isEmpty()) << shown.toStdString();
        hook.clear();
    }
}

// An item code typed where the cursor happened to be: never the amount of
// its digits.
TEST_F(VoucherKeysTest, AWordTypedIntoAnAmountIsRefusedWhole)
{
    open();
    type("sk");
    press(Qt::Key_Tab);
    type("1001");
    press(Qt::Key_Tab);
    ASSERT_EQ(w->fps1->activeCol(), kColDebit);
    type("DK0003");
    press(Qt::Key_Tab);
    EXPECT_EQ(hook.texts(), QStringList({"借方必须是数字!"}));
    EXPECT_EQ(hook.last()->title, QStringLiteral("凭证"));
    EXPECT_EQ(w->fps1->activeCol(), kColDebit);
    EXPECT_EQ(w->fps1->text(kColDebit, 1), "DK0003");
    EXPECT_EQ(w->fps2->text(kColDebit, 1), "0.00");
    press(Qt::Key_Escape);
    EXPECT_EQ(w->fps1->text(kColDebit, 1), "");
    type("3");
    press(Qt::Key_Tab);
    EXPECT_EQ(w->fps1->text(kColDebit, 1), "3.00");
    EXPECT_EQ(w->fps2->text(kColDebit, 1), "3.00");
}

TEST_F(VoucherKeysTest, TheColumnsFillTheGridAndTheCreditStaysOnScreenAt1024x768)
{
    open(1024, 768);
    QTableView* view = w->fps1->view();
    const int viewport = view->viewport()->width();
    auto right = [&](int col) { return w->fps1->cellRect(col, 1).right(); };
    auto widthOf = [&](int col) { return view->columnWidth(col - 1); };
    const int charWidth = w->fps1->fontMetrics().averageCharWidth();

    // Designed columns only: the explanation and the account take the spare
    // width, wider than designed, and the credit ends at the view's edge.
    EXPECT_GE(widthOf(kColExp), int(kExpChars * charWidth));
    EXPECT_GE(widthOf(kColAccount), int(kAccountChars * charWidth));
    EXPECT_LE(right(kColCredit), viewport);
    EXPECT_GE(right(kColCredit), viewport - 6);

    // Currency and quantity columns shown: all still on screen.
    toggleForeignColumns(w->form());
    QApplication::processEvents();
    const int shownViewport = view->viewport()->width();
    EXPECT_LE(right(kColCredit), shownViewport);
    EXPECT_GE(widthOf(kColExp), int(kMinExpChars * charWidth));
    EXPECT_GE(widthOf(kColAccount), int(kMinAccountChars * charWidth));
    for (int col = kColCurrency; col <= kColQty; ++col)
        EXPECT_FALSE(w->fps1->isColumnHidden(col)) << col;
    // The totals strip keeps the grid's columns.
    for (int col = kColExp; col <= kColCredit; ++col)
        EXPECT_EQ(w->fps2->columnWidth(col), w->fps1->columnWidth(col)) << col;

    // A wider window: the two grow, the credit still at the edge.
    toggleForeignColumns(w->form());
    w->resize(1400, 768);
    QApplication::processEvents();
    EXPECT_LE(right(kColCredit), view->viewport()->width());
    EXPECT_GE(right(kColCredit), view->viewport()->width() - 6);
}

TEST_F(VoucherKeysTest, TheCapitalNumeralsAreShownWholeOrElidedWithTheWholeTextAsTip)
{
    open(1024, 768);
    VoucherGrid& vg = w->lines().voucherGrid();
    w->fps1->setText(kColDebit, 1, "87654321.09");
    w->fps1->setText(kColCredit, 2, "87654321.09");
    vg.refreshTotals();
    const QString capital = w->fps2->text(kColExp, 1);
    ASSERT_EQ(capital, "合计：捌仟柒佰陆拾伍萬肆仟叁佰贰拾壹圆零角玖分");
    const QFontMetrics fm(w->fps2->view()->font());
    for (bool shown : {false, true}) {
        if (shown)
            toggleForeignColumns(w->form());
        QApplication::processEvents();
        // The line runs on under the account column of the strip.
        const QRect cell = w->fps2->cellRect(kColExp, 1);
        EXPECT_GE(cell.width(),
                  w->fps2->view()->columnWidth(kColExp - 1) + w->fps2->view()->columnWidth(kColAccount - 1) - 2);
        const bool whole = fm.horizontalAdvance(capital) + 8 <= cell.width();
        EXPECT_TRUE(whole || w->fps2->cellTip(kColExp, 1) == capital) << shown;
        if (!shown) {
            EXPECT_TRUE(whole);
        }
    }
    EXPECT_EQ(w->fps2->cellTip(kColExp, 1), capital);
}

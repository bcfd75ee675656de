// The voucher grid driven as the voucher form drives it: keys through QTest,
// cursor moves through the entry grid, the line resolving answered by a
// resolver of the test's own.
#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/vouchergrid.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace qz::voucher;
using qz::Decimal;
using qz::ui::EntryGrid;

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// Answers as the test sets it and records every call.
class TestLines : public VoucherLineResolver {
public:
    explicit TestLines(EntryGrid*& grid) : grid_(grid) {}

    // Accounts the test chart knows: code -> (id, full name).
    bool checkNumber(short kind, const QString& code, int col, int row, int newCol) override
    {
        calls << QStringLiteral("check %1 %2 %3,%4>%5").arg(kind).arg(code).arg(col).arg(row).arg(newCol);
        if (throwText)
            throw std::runtime_error(throwText);
        if (kind != kLookupAccount)
            return checkAnswer;
        const QString c = code.trimmed();
        if (c != QLatin1String("1001") && c != QLatin1String("6001"))
            return false;
        grid_->setText(col, row, c + (c == QLatin1String("1001") ? " -- 库存现金" : " -- 主营业务收入"));
        grid_->setStoredId(col, row, c == QLatin1String("1001") ? "5" : "40");
        grid_->setStoredCode(col, row, c);
        return true;
    }
    void getExpInfo(int col) override { calls << QStringLiteral("exp %1").arg(col); }
    void getAccountInfo(int col) override { calls << QStringLiteral("account %1").arg(col); }
    void getCurrencyInfo(int col) override { calls << QStringLiteral("currency %1").arg(col); }
    void getMeasureUnitInfo(int row) override { calls << QStringLiteral("unit %1").arg(row); }
    bool checkEntryQtyAmount(int rowLeft, int rowEntered) override
    {
        calls << QStringLiteral("row %1>%2").arg(rowLeft).arg(rowEntered);
        return rowAnswer;
    }

    QStringList calls;
    bool checkAnswer = false;
    bool rowAnswer = true;
    const char* throwText = nullptr;

private:
    EntryGrid*& grid_;
};

class VoucherGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state() = ModuleState();
        state().gTitle = QStringLiteral("凭证");
        window.resize(900, 500);
        auto* lay = new QVBoxLayout(&window);
        grid = new EntryGrid(&window);
        strip = new qz::ui::TotalsStrip(&window);
        lay->addWidget(grid);
        lay->addWidget(strip);
        vg = std::make_unique<VoucherGrid>(*grid, *strip, lines);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QApplication::processEvents();
        grid->setFocus();
        grid->setActiveCell(1, 1);
    }
    void TearDown() override { state() = ModuleState(); }

    QWidget* target() { return grid->editor() ? grid->editor() : grid->view(); }
    void type(const QString& s)
    {
        for (QChar c : s)
            QTest::keyClick(target(), c.toLatin1());
    }
    void press(Qt::Key k) { QTest::keyClick(target(), k); }
    void setAccount(int row, const QString& code)
    {
        grid->setText(kColAccount, row, code + " -- 科目");
        grid->setStoredCode(kColAccount, row, code);
        grid->setStoredId(kColAccount, row, "9");
    }
    void setAmount(int col, int row, const QString& text, bool negative = false)
    {
        grid->setText(col, row, text);
        markAmountSign(*grid, col, row, negative);
    }
    // Runs the leave handling as the form's commands do.
    bool leave(int col, int row, int newCol, int newRow)
    {
        bool cancel = false;
        vg->leaveCell(col, row, newCol, newRow, cancel);
        return cancel;
    }

    QWidget window;
    EntryGrid* grid = nullptr;
    qz::ui::TotalsStrip* strip = nullptr;
    TestLines lines{grid};
    std::unique_ptr<VoucherGrid> vg;
    qz::ui::MessageHook hook;
};

} // namespace

TEST_F(VoucherGridTest, LaysOutTheColumnsOfTheVoucherForm)
{
    EXPECT_EQ(grid->columnCount(), 22);
    EXPECT_EQ(grid->rowCount(), 10);
    const QStringList captions = {"摘要", "科目", "币别", "汇率", "原币金额", "单位", "单价", "数量", "借方", "贷方"};
    for (int c = 1; c <= 10; ++c)
        EXPECT_EQ(grid->text(c, 0), captions[c - 1]);
    for (int c = 1; c <= 22; ++c)
        EXPECT_EQ(grid->isColumnHidden(c), !(c == 1 || c == 2 || c == 9 || c == 10)) << c;
    EXPECT_EQ(grid->columnTag(2), "8");
    EXPECT_EQ(grid->columnTag(3), "10");
    EXPECT_EQ(grid->columnTag(6), "7");
    EXPECT_EQ(grid->columnType(1).kind, qz::ui::CellKind::DropDown);
    EXPECT_EQ(grid->columnType(2).kind, qz::ui::CellKind::DropDown);
    EXPECT_EQ(grid->columnType(4).decimals, 8);
    EXPECT_EQ(grid->rowHeight(1), 660);
    EXPECT_EQ(grid->rowHeight(0), 700);

    // Price and quantity take the decimals of the options.
    vg->setQuantityDecimals(3);
    vg->setPriceDecimals(4);
    grid->setText(kColQty, 1, "2.5");
    grid->setText(kColPrice, 1, "1.23456");
    EXPECT_EQ(grid->text(kColQty, 1), "2.500");
    EXPECT_EQ(grid->text(kColPrice, 1), "1.2346");

    // The totals strip follows widths and hidden columns.
    EXPECT_EQ(strip->columnCount(), 22);
    EXPECT_TRUE(strip->isColumnHidden(5));
    EXPECT_EQ(strip->columnWidth(2), grid->columnWidth(2));
    grid->setColumnHidden(5, false);
    grid->setColumnWidth(9, 2000);
    EXPECT_FALSE(strip->isColumnHidden(5));
    EXPECT_EQ(strip->columnWidth(9), 2000);
}

// ------------------------------------------------------------ arithmetic

TEST_F(VoucherGridTest, DerivesTheAmountsOfALine)
{
    struct Cell {
        int col;
        const char* text;
    };
    const struct Case {
        const char* name;
        const char* unitGroup;  // column 11
        const char* currencyId; // stored id of column 3
        const char* side;       // column 22
        std::vector<Cell> cells;
        int changed;
        std::vector<Cell> expected; // "" = empty
    } cases[] = {
        {"foreign: rate and amount give the debit", "", "2", "1", {{4, "7"}, {5, "100"}}, 5, {{9, "700.00"}, {10, ""}}},
        {"foreign: credit-side account with both amounts empty", "", "2", "-1", {{4, "7"}, {5, "100"}}, 5, {{9, ""}, {10, "700.00"}}},
        {"foreign: a filled credit takes the amount", "", "2", "1", {{4, "7"}, {5, "100"}, {10, "1"}}, 5, {{9, ""}, {10, "700.00"}}},
        {"foreign: debit gives the amount", "", "2", "1", {{4, "7"}, {9, "1400"}}, 9, {{5, "200.00"}}},
        {"foreign: credit gives the amount", "", "2", "-1", {{4, "8"}, {10, "100"}}, 10, {{5, "12.50"}}},
        {"foreign: rate change on a debit-side account", "", "2", "1", {{4, "6.5"}, {5, "10"}}, 4, {{9, "65.00"}}},
        {"foreign: rate change on a credit-side account derives nothing", "", "2", "-1", {{4, "6.5"}, {5, "10"}}, 4, {{9, ""}, {10, ""}}},
        {"foreign: zero rate divides nothing", "", "2", "1", {{4, "0"}, {5, "55"}, {9, "100"}}, 9, {{5, "55.00"}}},
        {"foreign quantity: 10 / 4 = 2.5 rounds to the even 2", "7", "2", "1", {{4, "1"}, {5, "10"}, {7, "4"}}, 5, {{8, "2.00"}, {9, "10.00"}}},
        {"foreign quantity: 14 / 4 = 3.5 rounds to the even 4", "7", "2", "1", {{4, "1"}, {5, "14"}, {7, "4"}}, 5, {{8, "4.00"}}},
        {"foreign quantity: -10 / 4 = -2.5 rounds to -2", "7", "2", "1", {{4, "1"}, {5, "-10"}, {7, "4"}}, 5, {{8, "-2.00"}}},
        {"foreign quantity: 11 / 4 rounds to 3", "7", "2", "1", {{4, "1"}, {5, "11"}, {7, "4"}}, 5, {{8, "3.00"}}},
        {"foreign quantity: zero price leaves the quantity", "7", "2", "1", {{4, "2"}, {5, "10"}, {7, "0"}, {8, "9"}}, 5, {{8, "9.00"}, {9, "20.00"}}},
        {"foreign quantity: price and quantity give amount and debit", "7", "2", "1", {{4, "7"}, {7, "4"}, {8, "2.5"}}, 8, {{5, "10.00"}, {9, "70.00"}}},
        {"foreign quantity: debit gives amount and quantity", "7", "2", "1", {{4, "2"}, {7, "5"}, {9, "100"}}, 9, {{5, "50.00"}, {8, "10.00"}}},
        {"foreign quantity: credit gives amount and quantity", "7", "2", "-1", {{4, "2"}, {7, "5"}, {10, "30"}}, 10, {{5, "15.00"}, {8, "3.00"}}},
        {"base quantity: 3 x 2.5 into the debit of a debit-side account", "7", "1", "1", {{7, "2.5"}, {8, "3"}}, 8, {{5, "7.50"}, {9, "7.50"}}},
        {"base quantity: a zero debit sends the amount to the credit", "7", "1", "1", {{7, "2.5"}, {8, "3"}, {9, "0"}}, 7, {{9, "0.00"}, {10, "7.50"}}},
        {"base quantity: debit 9 with quantity 3 gives price 3", "7", "", "1", {{8, "3"}, {9, "9"}}, 9, {{5, "9.00"}, {7, "3.00"}}},
        {"base quantity: zero quantity divides nothing", "7", "1", "1", {{7, "4"}, {8, "0.00"}, {10, "9"}}, 10, {{5, "9.00"}, {7, "4.00"}}},
        {"base quantity: a rate change derives nothing", "7", "1", "1", {{4, "7"}, {5, "3"}}, 4, {{9, ""}}},
        {"base: debit gives the amount", "0", "1", "1", {{9, "123.45"}}, 9, {{5, "123.45"}}},
        {"base: credit gives the amount", "", "", "-1", {{10, "8"}}, 10, {{5, "8.00"}}},
        {"currency and unit columns derive nothing", "7", "2", "1", {{4, "7"}, {5, "100"}, {7, "4"}}, 3, {{8, ""}, {9, ""}}},
        {"unit column derives nothing", "7", "2", "1", {{4, "7"}, {5, "100"}, {7, "4"}}, 6, {{8, ""}, {9, ""}}},
    };
    for (const Case& c : cases) {
        for (int col = 1; col <= 22; ++col)
            grid->clearCell(col, 2);
        grid->setText(kColUnitGroup, 2, c.unitGroup);
        grid->setStoredId(kColCurrency, 2, c.currencyId);
        grid->setText(kColDC, 2, c.side);
        for (const Cell& cell : c.cells)
            grid->setText(cell.col, 2, cell.text);
        vg->setDataRelation(c.changed, 2);
        for (const Cell& e : c.expected)
            EXPECT_EQ(grid->text(e.col, 2), e.text) << c.name << ", column " << e.col;
    }
}

TEST_F(VoucherGridTest, TotalsCarryTheirSignAndTheCapitalLineOnlyWhenBalanced)
{
    setAmount(kColDebit, 1, "300");
    setAmount(kColCredit, 2, "300");
    vg->setSumCell(kColDebit);
    EXPECT_EQ(strip->text(kColExp, 1), ""); // the credit total is not there yet
    vg->setSumCell(kColCredit);
    EXPECT_EQ(strip->text(kColDebit, 1), "300.00");
    EXPECT_EQ(strip->text(kColCredit, 1), "300.00");
    EXPECT_EQ(strip->text(kColExp, 1), "合计：叁佰圆整");
    EXPECT_EQ(strip->textColor(kColExp, 1), kBlack);

    setAmount(kColCredit, 2, "299");
    vg->setSumCell(kColCredit);
    EXPECT_EQ(strip->text(kColExp, 1), "");

    // Both totals negative and equal: the capital line in red.
    setAmount(kColDebit, 1, "50", true);
    setAmount(kColCredit, 2, "50", true);
    vg->setSumCell(kColDebit);
    vg->setSumCell(kColCredit);
    for (int c : {kColDebit, kColCredit}) {
        EXPECT_EQ(strip->text(c, 1), "50.00");
        EXPECT_EQ(strip->storedCode(c, 1), "-1");
        EXPECT_EQ(strip->textColor(c, 1), kRed);
    }
    EXPECT_EQ(strip->text(kColExp, 1), "合计：伍拾圆整");
    EXPECT_EQ(strip->textColor(kColExp, 1), kRed);

    // Equal figures of opposite sign do not balance; nor do zero totals.
    markAmountSign(*grid, kColCredit, 2, false);
    vg->setSumCell(kColCredit);
    EXPECT_EQ(strip->storedCode(kColCredit, 1), "0");
    EXPECT_EQ(strip->textColor(kColCredit, 1), kBlack);
    EXPECT_EQ(strip->text(kColExp, 1), "");
    setAmount(kColDebit, 1, "");
    setAmount(kColCredit, 2, "");
    vg->setSumCell(kColDebit);
    vg->setSumCell(kColCredit);
    EXPECT_EQ(strip->text(kColDebit, 1), "0.00");
    EXPECT_EQ(strip->text(kColExp, 1), "");

    // A sum over several lines, a negative one among them, to the last line with data.
    setAmount(kColDebit, 1, "100.10");
    setAmount(kColDebit, 3, "20.05", true);
    grid->setText(kColExp, 10, "note"); // the last line with data may hold no amount
    setAmount(kColDebit, 9, "0.95");
    vg->setSumCell(kColDebit);
    EXPECT_EQ(strip->text(kColDebit, 1), "81.00");
}

TEST_F(VoucherGridTest, TypingAmountsRunsTheArithmeticUnlessAVoucherIsLoading)
{
    grid->setText(kColDC, 1, "1");
    grid->setActiveCell(kColDebit, 1);
    type("300");
    EXPECT_EQ(grid->text(kColAmountFor, 1), "300.00");
    EXPECT_EQ(strip->text(kColDebit, 1), "300.00");
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->text(kColDebit, 1), "300.00");

    state().gVoucherLoading = 1;
    grid->setActiveCell(kColCredit, 2);
    type("300");
    press(Qt::Key_Escape);
    EXPECT_EQ(grid->text(kColAmountFor, 2), "");
    EXPECT_EQ(strip->text(kColCredit, 1), "0.00"); // as the debit's typing left it
}

TEST_F(VoucherGridTest, TotalsAndCapitalNumeralsFollowAmountsDerivedFromRatePriceAndQuantity)
{
    for (int c = kColCurrency; c <= kColQty; ++c)
        grid->setColumnHidden(c, false);
    // Line 1 credits 7,100.00; line 2, on a debit-side account, gets its debit from its other cells.
    grid->setActiveCell(kColCredit, 1);
    type("7100");
    press(Qt::Key_Tab);
    const struct {
        const char* name;
        const char* unitGroup;
        const char* currency;
        int given;          // the cell filled first
        const char* value;  // its value
        const char* retyped; // typed over it at the end
        int typed;          // the cell typed in
        const char* text;
    } cases[] = {
        {"rate x transaction amount", "", "2", kColRate, "7.1", "7.2", kColAmountFor, "1000"},
        {"quantity x price", "7", "1", kColPrice, "71", "72", kColQty, "100"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        for (int col = 1; col <= 22; ++col)
            grid->clearCell(col, 2);
        grid->setText(kColUnitGroup, 2, k.unitGroup);
        grid->setStoredId(kColCurrency, 2, k.currency);
        grid->setText(kColDC, 2, "1");
        grid->setText(k.given, 2, k.value);
        grid->setActiveCell(k.typed, 2);
        type(k.text);
        EXPECT_EQ(grid->text(kColDebit, 2), "7100.00");
        EXPECT_EQ(strip->text(kColDebit, 1), "7100.00");
        EXPECT_EQ(strip->text(kColCredit, 1), "7100.00");
        EXPECT_EQ(strip->text(kColExp, 1), "合计：柒仟壹佰圆整");
        // Another rate or price moves the debit, and the totals with it.
        press(Qt::Key_Tab);
        grid->setActiveCell(k.given, 2);
        press(Qt::Key_Backspace);
        type(k.retyped);
        EXPECT_EQ(strip->text(kColDebit, 1), "7200.00");
        EXPECT_EQ(strip->text(kColExp, 1), "");
        press(Qt::Key_Escape);
    }
}

TEST_F(VoucherGridTest, TotalsOfStoredFiguresPastOneAmountsRangeStayExact)
{
    // Ten lines of 999,999,999,999 a side, as a stored voucher may hold them.
    for (int r = 1; r <= 10; ++r) {
        setAmount(kColDebit, r, "999999999999");
        setAmount(kColCredit, r, "999999999999");
    }
    vg->refreshTotals();
    EXPECT_EQ(strip->text(kColDebit, 1), "9999999999990.00");
    EXPECT_EQ(strip->text(kColCredit, 1), "9999999999990.00");
    EXPECT_EQ(strip->text(kColExp, 1), "合计：玖萬玖仟玖佰玖拾玖億玖仟玖佰玖拾玖萬玖仟玖佰玖拾圆整");
    setAmount(kColDebit, 1, "999999999999", true);
    vg->refreshTotals();
    EXPECT_EQ(strip->text(kColDebit, 1), "7999999999992.00");
    EXPECT_EQ(strip->text(kColExp, 1), "");
    EXPECT_TRUE(hook.messages().isEmpty());
}

// ------------------------------------------------------------ keys

TEST_F(VoucherGridTest, AmountKeys)
{
    // Nothing is typed beside the other amount; "-" and space still act.
    setAmount(kColCredit, 1, "50");
    grid->setActiveCell(kColDebit, 1);
    type("100");
    EXPECT_EQ(grid->text(kColDebit, 1), "");
    EXPECT_FALSE(grid->isEditing());
    // "-" on an empty amount is dropped.
    type("-");
    EXPECT_EQ(grid->storedCode(kColDebit, 1), "");
    EXPECT_EQ(grid->text(kColDebit, 1), "");

    // Space: the amounts change places, the markers stay with their cells.
    setAmount(kColDebit, 2, "100", true);
    grid->setActiveCell(kColDebit, 2);
    type(" ");
    EXPECT_EQ(grid->text(kColDebit, 2), "");
    EXPECT_EQ(grid->text(kColCredit, 2), "100.00");
    EXPECT_EQ(grid->activeCol(), kColCredit);
    EXPECT_EQ(grid->activeRow(), 2);
    EXPECT_EQ(grid->storedCode(kColDebit, 2), "-1");
    EXPECT_EQ(grid->textColor(kColDebit, 2), kRed);
    EXPECT_EQ(strip->text(kColCredit, 1), "150.00");
    EXPECT_EQ(strip->text(kColDebit, 1), "0.00");

    // "-" on an amount makes it negative (red), and back.
    grid->setActiveCell(kColCredit, 1);
    type("-");
    EXPECT_EQ(grid->storedCode(kColCredit, 1), "-1");
    EXPECT_EQ(grid->textColor(kColCredit, 1), kRed);
    EXPECT_EQ(grid->text(kColCredit, 1), "50.00");
    EXPECT_EQ(strip->text(kColCredit, 1), "50.00"); // 100 - 50
    type("-");
    EXPECT_EQ(grid->storedCode(kColCredit, 1), "0");
    EXPECT_EQ(grid->textColor(kColCredit, 1), kBlack);
    EXPECT_EQ(strip->text(kColCredit, 1), "150.00");

    // While the amount is typed: the text stays and the sign flips.
    grid->setActiveCell(kColDebit, 3);
    type("200-");
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->text(kColDebit, 3), "200");
    EXPECT_EQ(grid->storedCode(kColDebit, 3), "-1");
    EXPECT_EQ(strip->text(kColDebit, 1), "200.00");
    EXPECT_EQ(strip->storedCode(kColDebit, 1), "-1");
    // Space while typing swaps what is typed.
    type(" ");
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->text(kColDebit, 3), "");
    EXPECT_EQ(grid->text(kColCredit, 3), "200.00");

    // A marker other than "-1", "0" or empty is left alone.
    setAmount(kColDebit, 4, "10");
    grid->setStoredCode(kColDebit, 4, "7");
    grid->setActiveCell(kColDebit, 4);
    type("-");
    EXPECT_EQ(grid->storedCode(kColDebit, 4), "7");
    EXPECT_EQ(strip->text(kColDebit, 1), "10.00");
}

TEST_F(VoucherGridTest, F7AndTheDropDownsOpenThePickerOfTheColumn)
{
    for (int c = 1; c <= 10; ++c)
        grid->setColumnHidden(c, false);
    for (int c = 1; c <= 10; ++c) {
        grid->setActiveCell(c, 4);
        press(Qt::Key_F7);
    }
    EXPECT_EQ(lines.calls, QStringList({"exp 1", "account 2", "currency 3", "unit 4"}));
    lines.calls.clear();
    grid->setActiveCell(kColExp, 2);
    press(Qt::Key_F4);
    grid->setActiveCell(kColAccount, 2);
    press(Qt::Key_F4);
    EXPECT_EQ(lines.calls, QStringList({"exp 1", "account 2"}));
}

// ------------------------------------------------------------ leaving a cell

TEST_F(VoucherGridTest, ALineIsEnteredOnlyBelowLinesWithAnAccount)
{
    setAccount(1, "1001");
    grid->setActiveCell(kColAccount, 1);
    // Line 2 has no account: line 3 cannot be entered; the code cell left
    // shows its stored code again, silently.
    EXPECT_FALSE(grid->moveActiveCell(kColExp, 3));
    EXPECT_EQ(grid->activeRow(), 1);
    EXPECT_EQ(grid->text(kColAccount, 1), "1001");
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_TRUE(lines.calls.isEmpty());

    // Line 2 can be entered: the account is resolved again and the row checked.
    EXPECT_TRUE(grid->moveActiveCell(kColExp, 2));
    EXPECT_EQ(lines.calls, QStringList({"check 8 1001 2,1>1", "row 1>2"}));
    EXPECT_EQ(grid->text(kColAccount, 1), "1001 -- 库存现金");

    // A refused row keeps the cursor.
    lines.calls.clear();
    lines.rowAnswer = false;
    grid->setActiveCell(kColDebit, 1);
    EXPECT_FALSE(grid->moveActiveCell(kColDebit, 2));
    EXPECT_EQ(lines.calls, QStringList({"row 1>2"}));
    EXPECT_EQ(grid->activeRow(), 1);
}

TEST_F(VoucherGridTest, RowsGrowAsTheCursorMovesDown)
{
    for (int r = 1; r <= 12; ++r)
        setAccount(r, "1001");
    // Into the second-to-last row: a row is added, even when the move is refused.
    lines.rowAnswer = false;
    EXPECT_TRUE(leave(kColDebit, 1, kColDebit, 9));
    EXPECT_EQ(grid->rowCount(), 11);
    lines.rowAnswer = true;
    // With 11 rows, entering row 1 adds a 12th row of height 32.9.
    EXPECT_FALSE(leave(kColExp, 2, kColExp, 1));
    EXPECT_EQ(grid->rowCount(), 12);
    EXPECT_EQ(grid->rowHeight(12), 658);
    EXPECT_EQ(grid->rowHeight(11), 660);
    setAccount(11, "1001");
    // Into the last row.
    EXPECT_FALSE(leave(kColExp, 11, kColExp, 12));
    EXPECT_EQ(grid->rowCount(), 13);
    EXPECT_FALSE(leave(kColExp, 12, kColExp, 5));
    EXPECT_EQ(grid->rowCount(), 13);

    // A read-only grid only adds rows.
    lines.calls.clear();
    vg->setReadOnly(true);
    grid->setText(kColAccount, 3, "");
    EXPECT_FALSE(leave(kColAccount, 1, kColExp, 12));
    EXPECT_EQ(grid->rowCount(), 14);
    EXPECT_TRUE(lines.calls.isEmpty());
    // The focus leaving the grid runs nothing at all.
    vg->setReadOnly(false);
    EXPECT_FALSE(leave(kColAccount, 1, -1, -1));
    EXPECT_EQ(grid->rowCount(), 14);
    EXPECT_TRUE(lines.calls.isEmpty());
}

TEST_F(VoucherGridTest, OptionCopiesThePreviousExplanationIntoANewLine)
{
    setAccount(1, "1001");
    grid->setText(kColExp, 1, "付房租");
    EXPECT_FALSE(leave(kColDebit, 1, kColExp, 2));
    EXPECT_EQ(grid->text(kColExp, 2), ""); // option 67 off

    state().gCopyPrevExp = 1;
    EXPECT_FALSE(leave(kColDebit, 1, kColExp, 2));
    EXPECT_EQ(grid->text(kColExp, 2), "付房租");
    // A line with its own explanation keeps it; line 1 never takes one.
    setAccount(2, "6001");
    grid->setText(kColExp, 3, "收款");
    EXPECT_FALSE(leave(kColDebit, 2, kColExp, 3));
    EXPECT_EQ(grid->text(kColExp, 3), "收款");
    grid->setText(kColExp, 1, "");
    EXPECT_FALSE(leave(kColDebit, 2, kColExp, 1));
    EXPECT_EQ(grid->text(kColExp, 1), "");
}

TEST_F(VoucherGridTest, ARefusedCodeIsRefusedSilentlyOnceAndThenAgainWithItsMessage)
{
    grid->setActiveCell(kColAccount, 1);
    grid->setText(kColCurrency, 1, "美元");
    grid->setStoredId(kColCurrency, 1, "2");
    grid->setStoredCode(kColCurrency, 1, "USD");
    for (int c = kColRate; c <= kColQty; ++c)
        grid->setText(c, 1, "3");
    grid->setStoredId(kColAccount, 1, "5");
    grid->setStoredCode(kColAccount, 1, "1001");
    type("9999");
    EXPECT_FALSE(grid->moveActiveCell(kColDebit, 1));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.messages()[0].text, "科目录入错误!");
    EXPECT_EQ(hook.messages()[0].icon, qz::ui::Icon::Warning);
    EXPECT_EQ(hook.messages()[0].title, "凭证");
    EXPECT_EQ(grid->activeCol(), kColAccount);
    EXPECT_EQ(grid->text(kColAccount, 1), "9999");
    EXPECT_EQ(grid->storedId(kColAccount, 1), "");
    EXPECT_EQ(grid->storedCode(kColAccount, 1), "");
    EXPECT_EQ(vg->rejectedText(), "9999");
    // The account's dependent cells are emptied (the currency keeps its id).
    EXPECT_EQ(grid->text(kColCurrency, 1), "");
    EXPECT_EQ(grid->storedCode(kColCurrency, 1), "");
    for (int c = kColRate; c <= kColQty; ++c)
        EXPECT_EQ(grid->text(c, 1), "") << c;

    // Second time: refused without a message.
    lines.calls.clear();
    EXPECT_FALSE(grid->moveActiveCell(kColDebit, 1));
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(lines.calls.isEmpty());
    EXPECT_EQ(vg->rejectedText(), "");
    // Third time: looked up again, with the message.
    EXPECT_FALSE(grid->moveActiveCell(kColDebit, 1));
    EXPECT_EQ(hook.messages().size(), 2);

    // A refused text in another case is refused silently too.
    vg->setRejectedText("abc");
    grid->setText(kColAccount, 1, "ABC");
    EXPECT_TRUE(leave(kColAccount, 1, kColDebit, 1));
    EXPECT_EQ(hook.messages().size(), 2);

    // Captions of the other code columns.
    lines.checkAnswer = false;
    grid->setText(kColUnit, 1, "kg ");
    EXPECT_TRUE(leave(kColUnit, 1, kColDebit, 1));
    EXPECT_EQ(hook.lastText(), "单位录入错误!");
    EXPECT_EQ(lines.calls.last(), "check 7 kg  6,1>9"); // a unit code is handed on as typed
}

TEST_F(VoucherGridTest, LeavingCellsResolvesCodesAndShowsStoredCodesOnEntry)
{
    // Clearing the account clears the currency, rate, amount, unit, price and quantity.
    grid->setText(kColCurrency, 1, "人民币");
    grid->setStoredCode(kColCurrency, 1, "RMB");
    grid->setStoredId(kColCurrency, 1, "1");
    for (int c = kColRate; c <= kColQty; ++c)
        grid->setText(c, 1, "1");
    grid->setText(kColAccount, 1, "  ");
    grid->setStoredId(kColAccount, 1, "5");
    EXPECT_FALSE(leave(kColAccount, 1, kColExp, 1));
    EXPECT_EQ(grid->text(kColAccount, 1), "");
    EXPECT_EQ(grid->storedId(kColAccount, 1), "");
    EXPECT_EQ(grid->text(kColCurrency, 1), "");
    EXPECT_EQ(grid->storedCode(kColCurrency, 1), "");
    EXPECT_EQ(grid->storedId(kColCurrency, 1), "1");
    for (int c = kColRate; c <= kColQty; ++c)
        EXPECT_EQ(grid->text(c, 1), "") << c;
    EXPECT_TRUE(lines.calls.isEmpty()); // an empty code is not looked up

    // Entering a code cell shows its stored code; the explanation is looked up
    // with kind 2000 and its answer does not matter.
    grid->setText(kColCurrency, 1, "美元");
    grid->setStoredCode(kColCurrency, 1, "USD");
    grid->setText(kColExp, 1, "01");
    lines.checkAnswer = false;
    EXPECT_FALSE(leave(kColExp, 1, kColCurrency, 1));
    EXPECT_EQ(grid->text(kColCurrency, 1), "USD");
    EXPECT_EQ(lines.calls, QStringList({"check 2000 01 1,1>3"}));

    // An emptied amount cell loses its negative marker and its red.
    setAmount(kColDebit, 1, "", true);
    EXPECT_FALSE(leave(kColDebit, 1, kColCredit, 1));
    EXPECT_EQ(grid->storedCode(kColDebit, 1), "");
    EXPECT_EQ(grid->textColor(kColDebit, 1), kBlack);

    // An error while resolving is shown; the move goes on.
    lines.throwText = "连接中断";
    grid->setText(kColAccount, 1, "1001");
    EXPECT_FALSE(leave(kColAccount, 1, kColExp, 1));
    EXPECT_EQ(hook.lastText(), "连接中断");
    EXPECT_EQ(hook.last()->icon, qz::ui::Icon::Critical);
}

TEST_F(VoucherGridTest, GettingTheFocusShowsTheStoredCodeAndKeepsATypedCode)
{
    QLineEdit other(&window);
    other.show();
    setAccount(1, "1001");
    grid->setActiveCell(kColAccount, 1);
    vg->gotFocus();
    EXPECT_EQ(grid->text(kColAccount, 1), "1001");

    // A code typed and left by the focus is resolved only when the cursor moves.
    grid->setActiveCell(kColAccount, 2);
    type("6001");
    other.setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(lines.calls.isEmpty());
    grid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(grid->text(kColAccount, 2), "6001");
    EXPECT_TRUE(grid->moveActiveCell(kColDebit, 2));
    EXPECT_EQ(grid->text(kColAccount, 2), "6001 -- 主营业务收入");
}

// ------------------------------------------------------------ closing the form

namespace {

class TestList : public VoucherListLink {
public:
    void find() override
    {
        ++finds;
        grid.setRows(1 + rowsAfterFind);
    }
    qz::ui::ListGrid& listGrid() override { return grid; }
    int notedRow() const override { return row; }
    int notedTopRow() const override { return top; }

    qz::ui::ListGrid grid;
    int rowsAfterFind = 0;
    int finds = 0;
    int row = 0, top = 0;
};

} // namespace

TEST_F(VoucherGridTest, ClosingAFormOpenedFromTheListRefreshesTheList)
{
    TestList list;
    list.grid.setCols(3);
    vg->setVoucherList(&list);
    vg->formUnload();
    EXPECT_EQ(list.finds, 0); // not opened from the list

    state().gOpenFromList = 1;
    list.rowsAfterFind = 30;
    list.row = 7;
    list.top = 3;
    vg->formUnload();
    EXPECT_EQ(list.finds, 1);
    EXPECT_EQ(list.grid.row(), 7);

    // The noted row is gone after the refresh.
    list.rowsAfterFind = 5;
    vg->formUnload();
    EXPECT_EQ(list.finds, 2);
    EXPECT_LT(list.grid.row(), 6);
}

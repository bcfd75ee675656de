// The voucher form's commands and its save command on the form's grids and
// header values, without the window: the balance difference, inserting and
// deleting lines, moving through the list's vouchers, the foreign columns,
// the save command's refusals in their order, checkEntry, and saves on a
// real account set.
#include "components/voucher/entry/lineitems.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/voucherformcommands.h"
#include "components/voucher/entry/voucherformsave.h"
#include "components/voucher/entry/voucherlines.h"
#include "components/voucher/tests/voucherfixture.h"
#include "components/voucher/tests/voucherwidgets.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace qz;
using namespace qz::voucher;
using namespace qz::testing;

namespace {

// Drives the voucher form's commands against plain grids in a window and a real database, so that
// each test can check cells, messages and stored rows after a command. SetUp builds the form on
// empty grids, the typing helpers fill grid lines and the item sub-grid, a command runs, and the
// hook and the status list hold what the user would have seen. setVoucherInfo(from, to) stands for
// the move between lines: it puts the sub-grid's items into the line being left and shows those of
// the line entered. Tests that type several lines therefore call it between them, since
// setActiveCell alone is no substitute. The module state is global, so it is reset before and
// after each test.
class FormCommandsTest : public VoucherSetTest {
public: // the cases of the tables change the form through these
    void SetUp() override
    {
        VoucherSetTest::SetUp();
        addRows();
        setSetting(c, 53, "2009");
        setSetting(c, 54, "1");
        // A fresh state comes before init, so that list ids or a save-and-new flag set by an
        // earlier test cannot steer this one.
        state() = ModuleState();
        state().init(cs, QStringLiteral("记账凭证"), QStringLiteral("1"), QString());

        VoucherWidgets w = makeVoucherWidgets(window);
        grid = w.grid;
        totals = w.totals;
        items = w.items;
        method = w.method;
        number = w.number;
        lines = std::move(w.lines);
        // Built after lines, because it takes the voucher grid that lines owns; TearDown releases
        // the two in the opposite order.
        form = std::make_unique<VoucherForm>(VoucherForm{lines->voucherGrid(), *items, {}, {}, &window});
        form->settings.year = 2009;
        form->settings.period = 1;
        form->settings.userName = QStringLiteral("张会计");
        form->header.wordId = 1;
        form->header.number = QStringLiteral("1");
        form->header.sequence = QStringLiteral("1");
        form->header.date = QDate(2009, 1, 15);
        form->header.businessDate = form->header.date;
        form->header.caption = QStringLiteral("记账凭证-新增");
        window.show();
        // A fatal failure here leaves SetUp early and skips the test body, but TearDown still
        // runs, so it has to cope with whatever was built by then.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        grid->setActiveCell(kColExp, 1);
    }
    void TearDown() override
    {
        // The form goes before the lines whose grid it was built on, and both go before the
        // database is closed.
        form.reset();
        lines.reset();
        closeDB();
        state() = ModuleState();
    }

    void addRows()
    {
        // 1403 has a unit group and unit, so its lines need unit, quantity and price; 1134 has
        // currency -1, so its lines are refused for want of a currency. The bound ids run account,
        // root, account, root, which makes each account its own root.
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fIsLock, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, f5, f6, fCurrencyId, fDetailId) "
                  "VALUES (?, '1403', '库存商品', 1, 1, 0, ?, 101, 1, 0, '库存商品', 50, 51, 0, 0, 0, 0, 0, 0, 1, 0), "
                  "(?, '1134', '其他', 1, 1, 0, ?, 101, 1, 0, '其他', 0, 0, 0, 0, 0, 0, 0, 0, -1, 0)",
                  {kGoods, kGoods, kNoCurrency, kNoCurrency});
        // Two item classes for the receivable account: a 1122 line shows class 1 (customers) in
        // sub-grid row 1 and class 5 (departments) in row 2. The codes given to typeItems must
        // follow that order.
        c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1), (?, 5)",
                  {kReceivable, kReceivable});
        // Id 51 is the measure unit that account 1403 names above.
        c.execute("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName) VALUES (51, 'KG', '千克')");
    }

    // A line typed as the user types it: explanation, account code, amounts.
    void typeLine(int row, const char* account, const char* debit, const char* credit,
                  const char* explanation = "摘要")
    {
        grid->setText(kColExp, row, QString::fromUtf8(explanation));
        grid->setText(kColAccount, row, QString::fromUtf8(account));
        // Writing the text alone does not resolve the account. checkNumber looks the code up and
        // gives the line its name and hidden id, as in "1122 -- 应收账款". A failed ASSERT returns
        // from this helper only: the amounts stay unwritten and the calling test runs on, marked
        // as failed.
        ASSERT_TRUE(lines->checkNumber(kLookupAccount, QString::fromUtf8(account), kColAccount, row, kColDebit))
            << account;
        // Amounts go in as bare text, which does not refresh the totals strip; a test that reads
        // totals calls setSumCell itself.
        grid->setText(kColDebit, row, QString::fromUtf8(debit));
        grid->setText(kColCredit, row, QString::fromUtf8(credit));
    }
    // The items of the line the sub-grid shows, typed into its rows.
    void typeItems(const QStringList& codes)
    {
        // Grid rows count from 1 and the list from 0, hence at(r - 1). The first code belongs to
        // the first item class of the account.
        for (int r = 1; r <= codes.size(); ++r) {
            bool cancel = false;
            items->setText(kSubColItem, r, codes.at(r - 1));
            // Leaving the cell is what checks the code and turns it into an item. With two codes
            // the cursor goes from row 1 to row 2 and then back to row 1; cancel comes back true
            // if a code is refused.
            lines->subGrid().leaveCell(kSubColItem, r, kSubColClass, r == codes.size() ? 1 : r + 1, cancel);
            ASSERT_FALSE(cancel) << hook.texts().join("|").toStdString();
        }
    }
    // A balanced voucher: cash debit 100 on line 1, revenue credit 100 on line 2.
    void typeVoucher()
    {
        typeLine(1, "1001", "100", "");
        lines->setVoucherInfo(1, 2);
        typeLine(2, "6001", "", "100");
        grid->setActiveCell(kColCredit, 2);
    }
    bool save(FormFocus focus = FormFocus::EntryGrid)
    {
        // Cleared on each call, so the list holds the status texts of this save alone.
        status.clear();
        return menuVoucherUpdate(*form, *lines, {focus, [this](const QString& s) { status << s; }});
    }
    int vouchers() { return scalar(c, "SELECT COUNT(*) FROM tblVoucher").toInt(); }
    QString cell(int col, int row) const { return grid->text(col, row); }
    QString amount(int col, int row) const
    {
        // Compares by Decimal's spelling rather than by the grid's display format; text that is no
        // number comes back unchanged, so a failed expectation shows what the cell really held.
        const auto v = Decimal::parse(grid->text(col, row));
        return v ? v->toString() : grid->text(col, row);
    }

    QWidget window;
    // Plain pointers taken from makeVoucherWidgets; the fixture does not delete them.
    ui::EntryGrid* grid = nullptr;
    ui::TotalsStrip* totals = nullptr;
    ui::EntryGrid* items = nullptr;
    QComboBox* method = nullptr;
    QLineEdit* number = nullptr;
    std::unique_ptr<VoucherLines> lines;
    std::unique_ptr<VoucherForm> form;
    // Records message boxes in place of showing them. A scripted answer serves one question, and a
    // question without a script is answered Yes, which is why the tests script only their
    // refusals.
    ui::MessageHook hook;
    QStringList status;
};

} // namespace

// ---------------------------------------------------------------- balance difference

TEST_F(FormCommandsTest, BalanceDifferenceWritesWhatTheCursorsColumnLacks)
{
    // The sign is kept apart from the text: red marks a negative amount, so "30" in red counts as
    // -30.
    struct Amount {
        int col, row;
        const char* value;
        bool red;
    };
    // When written is false, value, red and capital are not read; the test then compares the cell
    // and the strip with what they held before.
    struct Case {
        const char* name;
        QVector<Amount> amounts;
        int col, row;
        bool readOnly;
        bool written;
        const char* value; // the cursor's cell afterwards
        bool red;
        const char* capital; // the totals strip's first cell afterwards
    };
    // The command writes the other column's sum minus the cursor column's sum, including the
    // cursor's own cell. Debit 100 and credit 60 give 40 in credit; credit 100 and debit 160 give
    // -60, written as a red 60. On the cell that holds 60 the result 40 replaces it, so credit
    // ends at 40 and the voucher stays unbalanced. A red 30 gives 100 - (-30) = 130 in black.
    // Nothing is written when the sums are equal, outside the amount columns, or with a single
    // line.
    const Case cases[] = {
        {"credit lacks 40", {{kColDebit, 1, "100", false}, {kColCredit, 2, "60", false}}, kColCredit, 3, false, true,
         "40", false, "合计：壹佰圆整"},
        {"debit lacks -60", {{kColCredit, 1, "100", false}, {kColDebit, 2, "160", false}}, kColDebit, 3, false, true,
         "60", true, "合计：壹佰圆整"},
        {"the cursor's own amount counts", {{kColDebit, 1, "100", false}, {kColCredit, 2, "60", false}}, kColCredit,
         2, false, true, "40", false, ""},
        {"a red cell turns black", {{kColDebit, 1, "100", false}, {kColCredit, 2, "30", true}}, kColCredit, 2, false,
         true, "130", false, ""},
        {"cents", {{kColDebit, 1, "100.05", false}, {kColCredit, 2, "0.02", false}}, kColCredit, 3, false, true,
         "100.03", false, "合计：壹佰圆零角伍分"},
        {"read-only grid is written", {{kColDebit, 1, "100", false}, {kColCredit, 2, "60", false}}, kColCredit, 3,
         true, true, "40", false, "合计：壹佰圆整"},
        {"equal sums", {{kColDebit, 1, "100", false}, {kColCredit, 2, "100", false}}, kColCredit, 3, false, false, "",
         false, ""},
        {"cursor in column 8", {{kColDebit, 1, "100", false}, {kColCredit, 2, "60", false}}, kColQty, 3, false, false,
         "", false, ""},
        {"cursor in column 1", {{kColDebit, 1, "100", false}, {kColCredit, 2, "60", false}}, kColExp, 3, false, false,
         "", false, ""},
        {"one line only", {{kColDebit, 1, "100", false}}, kColCredit, 1, false, false, "", false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Shrinking to no rows drops the former case's texts, signs and colours; the totals strip
        // is a separate widget and is emptied by hand below.
        grid->setRowCount(0);
        grid->setRowCount(10);
        for (int col : {int(kColExp), int(kColDebit), int(kColCredit)})
            totals->setText(col, 1, QString());
        for (const Amount& a : k.amounts) {
            grid->setText(kColExp, a.row, QStringLiteral("摘要"));
            grid->setText(a.col, a.row, a.value);
            markAmountSign(*grid, a.col, a.row, a.red);
        }
        // The totals as typing left them.
        lines->voucherGrid().setSumCell(kColDebit);
        // The capital text depends on both columns, so both sums must be in place before it is
        // read as the earlier value.
        lines->voucherGrid().setSumCell(kColCredit);
        const QString capitalBefore = totals->text(kColExp, 1);
        // Set after the amounts are in. This command writes to a read-only grid as well, unlike
        // inserting and deleting lines, which refuse there.
        lines->voucherGrid().setReadOnly(k.readOnly);
        grid->setActiveCell(k.col, k.row);
        const QString before = cell(k.col, k.row);

        EXPECT_EQ(menuAddAmount(*form), k.written);
        if (!k.written) {
            EXPECT_EQ(cell(k.col, k.row), before);
            EXPECT_EQ(totals->text(kColExp, 1), capitalBefore);
            continue;
        }
        EXPECT_EQ(amount(k.col, k.row), k.value);
        // The sign lives in the cell's stored code and its colour, both of which must change
        // together; a red cell that receives a positive difference has to lose both.
        EXPECT_EQ(grid->storedCode(k.col, k.row), k.red ? "-1" : "0");
        EXPECT_EQ(grid->textColor(k.col, k.row), k.red ? QColor(255, 0, 0) : QColor(0, 0, 0));
        EXPECT_EQ(totals->text(kColExp, 1), QString::fromUtf8(k.capital));
        // The column's total follows at once.
        Decimal sum;
        // Adds up signed amounts, since the texts carry no minus. Debit 160 with a red 60 makes
        // 100, shown as "100.00".
        for (int r = 1; r <= grid->lastDataRow(); ++r)
            sum += lines->voucherGrid().signedAmount(k.col, r);
        // The strip shows the absolute value with two decimals, so a negative column total has no
        // minus sign in the text.
        EXPECT_EQ(totals->text(k.col, 1), (sum.isNegative() ? -sum : sum).toString(2));
    }
    lines->voucherGrid().setReadOnly(false);
    EXPECT_TRUE(hook.messages().isEmpty());
}

// ---------------------------------------------------------------- insert and delete

TEST_F(FormCommandsTest, InsertingALineMovesTheLinesBelowWithTheirHiddenValuesAndItems)
{
    typeLine(1, "1001", "100", "");
    lines->setVoucherInfo(1, 2);
    typeLine(2, "1122", "50", "");
    typeItems({"02", "102"});
    // A hidden value on the row header, there only to show that such values move down with their
    // line.
    grid->setStoredId(kColRowHeader, 2, "7");
    lines->setVoucherInfo(2, 3);
    typeLine(3, "6001", "", "150");
    lines->setVoucherInfo(3, 2);
    grid->setActiveCell(kColDebit, 2);

    // No: nothing happens.
    hook.script(ui::Answer::No);
    // The answer No must leave the grid as it was; the account still standing in row 2 shows that
    // no row was inserted.
    EXPECT_FALSE(menuInsertEntry(*form, *lines));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.lastText(), "确定要新增吗?");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Question);
    EXPECT_EQ(hook.last()->buttons, ui::Buttons::YesNo);
    EXPECT_EQ(cell(kColAccount, 2), "1122 -- 应收账款");

    // An item typed into the sub-grid goes with its line.
    items->setText(kSubColItem, 1, "01");
    bool cancel = false;
    lines->subGrid().leaveCell(kSubColItem, 1, kSubColClass, 2, cancel);
    const int rows = grid->rowCount();
    hook.clear();
    ASSERT_TRUE(menuInsertEntry(*form, *lines));
    EXPECT_EQ(hook.texts(), QStringList{"确定要新增吗?"});
    EXPECT_EQ(grid->rowCount(), rows + 1);
    EXPECT_EQ(grid->activeRow(), 2);
    EXPECT_EQ(grid->activeCol(), kColDebit);
    for (int col = kColExp; col <= kVoucherGridColumns; ++col)
        EXPECT_EQ(cell(col, 2), "") << col;
    EXPECT_EQ(cell(kColAccount, 3), "1122 -- 应收账款");
    EXPECT_EQ(grid->storedId(kColAccount, 3), QString::number(kReceivable));
    EXPECT_EQ(grid->storedId(kColRowHeader, 3), "7");
    EXPECT_EQ(amount(kColDebit, 3), "50");
    // Classes, ids and texts are parallel lists in hidden cells; they must move together, or an
    // item would end up under the wrong class.
    EXPECT_EQ(lineList(*grid, kColClassIds, 3), (QStringList{"1", "5"}));
    EXPECT_EQ(lineList(*grid, kColItemIds, 3), (QStringList{QString::number(kCustomerA), QString::number(kSales)}));
    EXPECT_EQ(lineList(*grid, kColItemTexts, 3), (QStringList{"客户甲", "销售部"}));
    EXPECT_EQ(cell(kColAccount, 4), "6001 -- 主营业务收入");
    EXPECT_EQ(cell(kColAccount, 1), "1001 -- 现金");
    // The sub-grid shows the new, empty line.
    EXPECT_EQ(items->text(kSubColClass, 1), "");
    EXPECT_EQ(items->text(kSubColItem, 1), "");
    // The cursor's row number is unchanged but the line is a new one, so the sub-grid has to be
    // loaded again. If it kept the old items, leaving the row would store them in the empty line.
    EXPECT_EQ(lines->subGrid().shownRow(), 2);

    // An audited (read-only) voucher: nothing, no question.
    hook.clear();
    // Both commands test for the read-only grid before they ask, so the user gets no question
    // whose answer would have no effect.
    cEnabled(*form, false);
    EXPECT_FALSE(menuInsertEntry(*form, *lines));
    EXPECT_FALSE(menuDeleteEntry(*form, *lines));
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(grid->rowCount(), rows + 1);
}

TEST_F(FormCommandsTest, DeletingALineDropsItsItemsAndTotalsAgain)
{
    typeLine(1, "1001", "100", "");
    lines->setVoucherInfo(1, 2);
    typeLine(2, "1122", "50", "");
    typeItems({"02", "102"});
    lines->setVoucherInfo(2, 3);
    typeLine(3, "1122", "", "150");
    typeItems({"01", "102"});
    lines->setVoucherInfo(3, 2);
    // Debit 100 + 50 and credit 150 balance at 150, and only then does the strip's first cell show
    // the amount in words.
    lines->voucherGrid().setSumCell(kColDebit);
    lines->voucherGrid().setSumCell(kColCredit);
    EXPECT_EQ(totals->text(kColExp, 1), "合计：壹佰伍拾圆整");
    grid->setActiveCell(kColAccount, 2);

    hook.script(ui::Answer::No);
    EXPECT_FALSE(menuDeleteEntry(*form, *lines));
    EXPECT_EQ(hook.lastText(), "确定要删除吗?");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Question);
    EXPECT_EQ(amount(kColDebit, 2), "50");

    const int rows = grid->rowCount();
    // While the command runs, the sub-grid still shows the items of the line being removed. They
    // must not be stored on the way out, because row 2 then belongs to the line that moved up.
    ASSERT_TRUE(menuDeleteEntry(*form, *lines));
    EXPECT_EQ(grid->rowCount(), rows - 1);
    EXPECT_EQ(grid->activeRow(), 2);
    EXPECT_EQ(grid->activeCol(), kColAccount);
    // The line below moved up; its code shows under the cursor.
    EXPECT_EQ(cell(kColAccount, 2), "1122");
    EXPECT_EQ(amount(kColCredit, 2), "150");
    // Debit falls to 100 while credit stays at 150, so the amount in words disappears.
    EXPECT_EQ(totals->text(kColDebit, 1), "100.00");
    EXPECT_EQ(totals->text(kColCredit, 1), "150.00");
    EXPECT_EQ(totals->text(kColExp, 1), "");
    // The sub-grid shows the items of the line now under the cursor; the
    // deleted line's items reached no other line.
    EXPECT_EQ(items->text(kSubColItem, 1), "客户甲");
    EXPECT_EQ(lineList(*grid, kColItemIds, 2), (QStringList{QString::number(kCustomerA), QString::number(kSales)}));
    for (int r = 1; r <= grid->rowCount(); ++r)
        EXPECT_FALSE(lineList(*grid, kColItemIds, r).contains(QString::number(kCustomerB))) << r;

    // Deleting every row leaves one empty row to type into.
    grid->setRowCount(1);
    grid->setActiveCell(kColExp, 1);
    ASSERT_TRUE(menuDeleteEntry(*form, *lines));
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->lastDataRow(), 0);
}

// ---------------------------------------------------------------- moving and columns

TEST_F(FormCommandsTest, NavigationMovesThroughTheListAndSetsTheButtons)
{
    struct Case {
        const char* name;
        int index, count;
        VoucherMove move;
        // A command that cannot move keeps the index and does not reload, but it still returns the
        // buttons for the current place.
        int newIndex; // 0: no move
        NavigationButtons buttons;
    };
    // The first two flags are for moving back and the last two for moving on. Of three vouchers,
    // place 2 enables all four, place 1 only the last pair and place 3 only the first pair. A
    // single voucher disables all four, yet First on it still reloads.
    const Case cases[] = {
        {"next from the first", 1, 3, VoucherMove::Next, 2, {true, true, true, true}},
        {"previous to the first", 2, 3, VoucherMove::Previous, 1, {false, false, true, true}},
        {"last", 1, 3, VoucherMove::Last, 3, {true, true, false, false}},
        {"first from the last", 3, 3, VoucherMove::First, 1, {false, false, true, true}},
        {"one voucher", 1, 1, VoucherMove::First, 1, {false, false, false, false}},
        {"next beyond the last", 3, 3, VoucherMove::Next, 0, {true, true, false, false}},
        {"previous before the first", 1, 3, VoucherMove::Previous, 0, {false, false, true, true}},
    };
    VoucherForm& form = *this->form;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        state() = ModuleState();
        // Ids are 100 plus the place in the list. gInterIndex counts from 1 while the list counts
        // from 0: index 2 is the entry at(1), "102".
        for (int i = 1; i <= k.count; ++i)
            state().gInterIds << QString::number(100 + i);
        state().gInterCount = k.count;
        state().gInterIndex = k.index;
        form.header.interId = QString::number(100 + k.index);
        QStringList reloaded;
        // The callback notes the id at the moment of the reload, which proves that the header
        // already names the new voucher when the reload starts.
        const NavigationButtons b =
            moveToVoucher(form, k.move, [&] { reloaded << form.header.interId; });
        EXPECT_EQ(b, k.buttons);
        const int expected = k.newIndex ? k.newIndex : k.index;
        EXPECT_EQ(state().gInterIndex, expected);
        EXPECT_EQ(form.header.interId, QString::number(100 + expected));
        EXPECT_EQ(reloaded, k.newIndex ? QStringList{QString::number(100 + k.newIndex)} : QStringList());
    }
}

TEST_F(FormCommandsTest, ForeignColumnsToggleInBothGrids)
{
    for (int col = kColCurrency; col <= kColQty; ++col)
        ASSERT_TRUE(grid->isColumnHidden(col));
    // The result tells whether the columns are now shown: true after the first call, false after
    // the second.
    EXPECT_TRUE(toggleForeignColumns(*form));
    for (int col = kColCurrency; col <= kColQty; ++col) {
        EXPECT_FALSE(grid->isColumnHidden(col)) << col;
        // The strip must hide and show the same columns as the grid, or its totals would no longer
        // stand under their amounts.
        EXPECT_FALSE(totals->isColumnHidden(col)) << col;
    }
    EXPECT_FALSE(grid->isColumnHidden(kColDebit));
    EXPECT_FALSE(toggleForeignColumns(*form));
    for (int col = kColCurrency; col <= kColQty; ++col) {
        EXPECT_TRUE(grid->isColumnHidden(col)) << col;
        EXPECT_TRUE(totals->isColumnHidden(col)) << col;
    }
    EXPECT_FALSE(grid->isColumnHidden(kColDebit));
}

TEST_F(FormCommandsTest, CashFlowOfAnUnsavedVoucherDoesNothing)
{
    // The header has no id yet, so the command returns before it touches gInterId and without a
    // message.
    menuMoneyFlow(*form);
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(state().gInterId, 0);
}

// ---------------------------------------------------------------- the save command

TEST_F(FormCommandsTest, SaveRefusesInItsOrderAndPlacesTheCursor)
{
    // Once the checks of the lines begin, a refused save must still put the ready text back, so
    // both texts are expected after a failure too.
    const QStringList saving{kSavingStatus, kReadyStatus};
    struct Case {
        // The order shows in the data: machine-made, number and the first explanation are refused
        // before the status text appears and leave the cursor on credit 2, where typeVoucher put
        // it. The later refusals of a given line move the cursor to the cell at fault.
        const char* name;
        std::function<void(FormCommandsTest&)> change;
        FormFocus focus;
        const char* text;
        int col, row; // the entry grid's cursor afterwards
        bool statusShown;
    };
    const Case cases[] = {
        {"machine-made, before anything else",
         [](FormCommandsTest& t) {
             // Two faults at once: the number is empty as well, yet only the machine-made text may
             // appear, which fixes the order of the two checks.
             t.form->header.machineMade = true;
             t.form->header.number.clear();
         },
         FormFocus::EntryGrid, "机制凭证不能修改！", kColCredit, 2, false},
        {"no number", [](FormCommandsTest& t) { t.form->header.number = "  "; }, FormFocus::EntryGrid, "请录入凭证号!",
         kColCredit, 2, false},
        {"line 1 without explanation",
         [](FormCommandsTest& t) { t.grid->setText(kColExp, 1, " "); }, FormFocus::EntryGrid, "请录入凭证摘要!",
         kColCredit, 2, false},
        {"line 1 fails the line check",
         [](FormCommandsTest& t) {
             t.grid->setRowCount(0);
             t.grid->setRowCount(10);
             t.typeLine(1, "1403", "100", "");
             t.grid->setText(kColQty, 1, "5");
             t.lines->setVoucherInfo(1, 2);
             t.typeLine(2, "6001", "", "100");
             t.grid->setActiveCell(kColCredit, 2);
         },
         FormFocus::EntryGrid, "单价不能为零", kColPrice, 1, true},
        {"line 1's shown items missing: the line check",
         [](FormCommandsTest& t) {
             t.lines->setVoucherInfo(2, 0);
             t.grid->setText(kColExp, 1, "");
             t.typeLine(1, "1122", "100", "");
             t.grid->setActiveCell(kColDebit, 1);
         },
         FormFocus::EntryGrid, "请输入核算项目!", kColDebit, 1, true},
        {"line 1 with classes but no items, the cursor on line 2",
         [](FormCommandsTest& t) {
             t.lines->setVoucherInfo(2, 0);
             t.typeLine(1, "1122", "100", "");
             t.lines->setVoucherInfo(1, 2);
             t.grid->setActiveCell(kColCredit, 2);
         },
         FormFocus::EntryGrid, "请输入核算项目", kColExp, 1, true},
        {"a zero rate",
         [](FormCommandsTest& t) { t.grid->setText(kColRate, 2, "0"); }, FormFocus::Other,
         "第2行币别不能为零或空!", kColRate, 2, true},
        {"debit 0, credit empty",
         [](FormCommandsTest& t) {
             // An empty cell and a typed "0" both count as zero, so the line has no amount on
             // either side.
             t.grid->setText(kColCredit, 2, "");
             t.grid->setText(kColDebit, 2, "0");
         },
         FormFocus::Other, "借贷方不能同时为零!", kColDebit, 2, true},
        {"line 1 without amounts, never the line check's zero text",
         [](FormCommandsTest& t) {
             t.grid->setText(kColDebit, 1, "");
             t.grid->setActiveCell(kColExp, 1);
         },
         FormFocus::EntryGrid, "借贷方不能同时为零!", kColDebit, 1, true},
        {"no line with an account",
         [](FormCommandsTest& t) {
             // Explanations and equal amounts of 100 on both sides, but no account: the refusal is
             // for the missing entries and cannot come from an unbalanced voucher.
             t.grid->setRowCount(0);
             t.grid->setRowCount(10);
             t.grid->setText(kColExp, 1, "摘要");
             t.grid->setText(kColDebit, 1, "100");
             t.grid->setText(kColCredit, 2, "100");
             t.grid->setActiveCell(kColCredit, 2);
         },
         FormFocus::Other, "请录入分录信息!", kColCredit, 2, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts from the same balanced voucher. The first two cases spoil the header,
        // so its flag and number are set again along with the rows.
        grid->setRowCount(0);
        grid->setRowCount(10);
        form->header.machineMade = false;
        form->header.number = "1";
        typeVoucher();
        k.change(*this);
        hook.clear();
        EXPECT_FALSE(save(k.focus));
        ASSERT_EQ(hook.messages().size(), 1) << hook.texts().join("|").toStdString();
        EXPECT_EQ(hook.lastText(), QString::fromUtf8(k.text));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(hook.last()->title, "记账凭证");
        EXPECT_EQ(grid->activeCol(), k.col);
        EXPECT_EQ(grid->activeRow(), k.row);
        EXPECT_EQ(status, k.statusShown ? saving : QStringList());
        // A refused save must not give the form an id, or the next attempt would be taken for an
        // update.
        EXPECT_EQ(form->header.interId, "");
    }
    // The item refusal of line 1 opens its items in the sub-grid.
    grid->setRowCount(0);
    grid->setRowCount(10);
    typeLine(1, "1122", "100", "");
    lines->setVoucherInfo(1, 2);
    typeLine(2, "6001", "", "100");
    grid->setActiveCell(kColDebit, 1);
    // The sub-grid's cursor starts away from the first item cell, so finding it there afterwards
    // shows that the refusal moved it.
    items->setActiveCell(kSubColClass, 2);
    hook.clear();
    EXPECT_FALSE(save(FormFocus::EntryGrid));
    EXPECT_EQ(hook.texts(), QStringList{"请输入核算项目"});
    EXPECT_EQ(items->activeCol(), kSubColItem);
    EXPECT_EQ(items->activeRow(), 1);
    EXPECT_EQ(items->text(kSubColClass, 1), "客户");
    EXPECT_FALSE(items->isLocked(kSubColItem, 1));
    EXPECT_FALSE(items->isLocked(kSubColItem, 5));
    // Counted once at the end: none of the refused saves above stored a voucher.
    EXPECT_EQ(vouchers(), 0);
}

TEST_F(FormCommandsTest, CheckEntryRefusesEachLineInItsOrder)
{
    struct Case {
        const char* name;
        const char* account;
        std::function<void(FormCommandsTest&)> fill; // line 2
        const char* text;
        bool itemsShown;
    };
    const auto quantities = [](const char* unit, const char* qty, const char* price) {
        // The texts are captured by value, because the parameters of the outer function are gone
        // by the time a case calls the returned one.
        return [=](FormCommandsTest& t) {
            t.grid->setText(kColUnit, 2, unit);
            t.grid->setText(kColQty, 2, qty);
            t.grid->setText(kColPrice, 2, price);
        };
    };
    // Unit, quantity and price are asked for in that order, and a quantity of "0" counts as
    // missing. The complete line has 5 × 20 = 100, equal to its credit. A 1122 line needs both
    // items: one of two is refused with the same text as none.
    const Case cases[] = {
        {"no unit", "1403", quantities("", "", ""), "第2行需录入计量单位!", false},
        {"no quantity", "1403", quantities("千克", "0", "2"), "第2行需录数量!", false},
        {"no unit price", "1403", quantities("千克", "5", ""), "第2行需录单价!", false},
        {"no currency", "1134", [](FormCommandsTest&) {}, "第2行需录入币别!", false},
        {"no items", "1122", [](FormCommandsTest&) {}, "第2行需录入核算项目", true},
        {"one item of two", "1122", [](FormCommandsTest& t) { t.typeItems({"01"}); }, "第2行需录入核算项目", true},
        {"a complete quantity line", "1403", quantities("千克", "5", "20"), "", false},
        {"complete items", "1122", [](FormCommandsTest& t) { t.typeItems({"01", "102"}); }, "", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        grid->setRowCount(0);
        grid->setRowCount(10);
        lines->setVoucherInfo(0, 1);
        typeLine(1, "1001", "100", "");
        lines->setVoucherInfo(1, 2);
        typeLine(2, k.account, "", "100");
        k.fill(*this);
        lines->setVoucherInfo(2, 1);
        grid->setActiveCell(kColCredit, 1);
        hook.clear();
        EXPECT_EQ(checkEntry(*form, *lines), QString::fromUtf8(k.text).isEmpty());
        if (QString::fromUtf8(k.text).isEmpty()) {
            EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join("|").toStdString();
            continue;
        }
        EXPECT_EQ(hook.texts(), QStringList{QString::fromUtf8(k.text)});
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(grid->activeRow(), 2);
        EXPECT_EQ(grid->activeCol(), kColCredit);
        // Only a refusal over items opens them in the sub-grid; for the other refusals it stays
        // empty, as 1403 and 1134 have no item classes.
        EXPECT_EQ(items->text(kSubColClass, 1), k.itemsShown ? "客户" : "");
        if (k.itemsShown) {
            EXPECT_FALSE(items->isLocked(kSubColItem, 4));
        }
    }
}

TEST_F(FormCommandsTest, AFirstSaveInsertsTheSecondUpdates)
{
    typeVoucher();
    ASSERT_TRUE(save()) << hook.texts().join("|").toStdString();
    EXPECT_EQ(hook.texts(), QStringList{"凭证保存成功!"});
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(form->header.caption, "凭证-修改");
    EXPECT_EQ(form->header.interId, "1");
    EXPECT_EQ(form->header.number, "1");
    EXPECT_EQ(status, (QStringList{kSavingStatus, kReadyStatus}));
    EXPECT_EQ(vouchers(), 1);
    // The saved voucher is shown as stored.
    EXPECT_EQ(cell(kColAccount, 1), "1001--现金");
    EXPECT_EQ(amount(kColCredit, 2), "100");

    hook.clear();
    grid->setText(kColExp, 2, "改过的摘要");
    // With the cursor in the account cell the text is only "6001", without the name. The update
    // must still store the right account, and the reload brings the full text back.
    grid->setActiveCell(kColAccount, 2);
    lines->voucherGrid().gotFocus(); // the cursor's code cell shows its code
    ASSERT_EQ(cell(kColAccount, 2), "6001");
    ASSERT_TRUE(save()) << hook.texts().join("|").toStdString();
    EXPECT_EQ(hook.texts(), QStringList{"凭证修改成功!"});
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    // Still one voucher: with an id in the header the save changes the stored one and adds none.
    EXPECT_EQ(vouchers(), 1);
    EXPECT_EQ(scalar(c, "SELECT fExp FROM tblVoucherEntry WHERE fInterId = 1 AND fEntryId = 2"), "改过的摘要");
    EXPECT_EQ(form->header.interId, "1");
    EXPECT_EQ(cell(kColAccount, 2), "6001--主营业务收入");
    // The reload after a save puts the cursor on the first explanation, wherever it stood before.
    EXPECT_EQ(grid->activeCol(), kColExp);
    EXPECT_EQ(grid->activeRow(), 1);
}

TEST_F(FormCommandsTest, AFailedInsertEmptiesTheIdAndTheNextSaveInsertsAgain)
{
    typeVoucher();
    // Debit 100 against credit 90. Each line is complete in itself, so the refusal comes only when
    // the whole voucher is stored.
    grid->setText(kColCredit, 2, "90");
    // An id of blanks counts as no id, so this save is an insert. The failure replaces the blank
    // with an empty string and keeps the caption for a new voucher.
    form->header.interId = " ";
    EXPECT_FALSE(save(FormFocus::Other));
    EXPECT_EQ(hook.texts(), QStringList{"借贷方金额不相同,数据保存不成功!"});
    EXPECT_EQ(form->header.interId, "");
    EXPECT_EQ(form->header.caption, "记账凭证-新增");
    EXPECT_EQ(status, (QStringList{kSavingStatus, kReadyStatus}));
    EXPECT_EQ(vouchers(), 0);

    hook.clear();
    grid->setText(kColCredit, 2, "100");
    ASSERT_TRUE(save(FormFocus::Other)) << hook.texts().join("|").toStdString();
    EXPECT_EQ(hook.texts(), QStringList{"凭证保存成功!"});
    // The failed attempt used up no id: the first voucher that is really stored gets 1.
    EXPECT_EQ(form->header.interId, "1");
    EXPECT_EQ(vouchers(), 1);

    // A failed update keeps the id: the voucher was deleted meanwhile.
    c.execute("DELETE FROM tblVoucherEntry");
    c.execute("DELETE FROM tblVoucher");
    hook.clear();
    EXPECT_FALSE(save(FormFocus::Other));
    EXPECT_EQ(hook.messages().size(), 1);
    // The id stays, unlike after a failed insert, so the form still names the voucher it was
    // showing.
    EXPECT_EQ(form->header.interId, "1");
    EXPECT_EQ(vouchers(), 0);
}

TEST_F(FormCommandsTest, SaveNewShowsABlankVoucherAfterTheMessage)
{
    state().gSaveNew = 1;
    typeVoucher();
    QString onScreen;
    // Runs while the message is up. The cell must still show the voucher as typed, with the spaces
    // around the dashes, which proves that the form is emptied only after the message.
    hook.onMessage([&](const ui::RecordedMessage&) { onScreen = cell(kColAccount, 1); });
    ASSERT_TRUE(save()) << hook.texts().join("|").toStdString();
    EXPECT_EQ(hook.texts(), QStringList{"凭证保存成功!"});
    EXPECT_EQ(onScreen, "1001 -- 现金");
    EXPECT_EQ(vouchers(), 1);
    EXPECT_EQ(grid->lastDataRow(), 0);
    EXPECT_EQ(form->header.interId, "");
    EXPECT_EQ(form->header.caption, "记账凭证-新增");
    // Voucher 1 has just been stored, so the blank form offers 2 as the next number and sequence.
    EXPECT_EQ(form->header.number, "2");
    EXPECT_EQ(form->header.sequence, "2");
    EXPECT_EQ(totals->text(kColDebit, 1), "");
    EXPECT_EQ(status.last(), kReadyStatus);
}

TEST_F(FormCommandsTest, ItemsTypedWhileTheCursorStaysOnLineOneAreSaved)
{
    // Line 2 first, then line 1 and its items; the cursor never leaves line 1.
    typeLine(2, "6001", "", "100");
    lines->setVoucherInfo(2, 1);
    typeLine(1, "1122", "100", "");
    typeItems({"01", "102"});
    grid->setActiveCell(kColDebit, 1);
    ASSERT_TRUE(lineList(*grid, kColItemIds, 1).join("").isEmpty());
    ASSERT_TRUE(save(FormFocus::EntryGrid)) << hook.texts().join("|").toStdString();
    EXPECT_EQ(hook.texts(), QStringList{"凭证保存成功!"});
    EXPECT_EQ(scalar(c,
                     "SELECT COUNT(*) FROM tblItemDetailV v JOIN tblVoucherEntry e ON e.fDetailId = v.fDetailId "
                     "WHERE e.fEntryId = 1 AND v.fItemId IN (?, ?)",
                     {kCustomerA, kSales}),
              "2");
}

TEST_F(FormCommandsTest, AnUnknownItemCodeBeingTypedIsRefusedThenTheLineLacksItsItem)
{
    typeLine(1, "1122", "100", "");
    typeItems({"01", "102"});
    lines->setVoucherInfo(1, 2);
    typeLine(2, "6001", "", "100");
    lines->setVoucherInfo(2, 1);
    grid->setActiveCell(kColDebit, 1);
    // The first item is overtyped with a code that does not exist; the cell
    // still keeps the item it had.
    items->setActiveCell(kSubColItem, 1);
    // Only the text changes and leaveCell is not called, so the code is still unchecked when the
    // save starts. The ItemGrid focus makes the save check the cell being typed.
    items->setText(kSubColItem, 1, "999");
    EXPECT_FALSE(save(FormFocus::ItemGrid));
    EXPECT_EQ(hook.texts(), (QStringList{"数据录入错误!", "第1行需录入核算项目"}));
    EXPECT_EQ(hook.messages().at(0).icon, ui::Icon::Critical);
    EXPECT_EQ(hook.messages().at(1).icon, ui::Icon::Warning);
    // The earlier customer must go as well. If it stayed in the line, the save would store an item
    // the user had overtyped; the department in row 2 is untouched.
    EXPECT_EQ(items->text(kSubColItem, 1), "");
    EXPECT_EQ(items->text(kSubColItem, 2), "销售部");
    EXPECT_EQ(grid->activeRow(), 1);
    EXPECT_EQ(status, (QStringList{kSavingStatus, kReadyStatus}));
    EXPECT_EQ(vouchers(), 0);
}

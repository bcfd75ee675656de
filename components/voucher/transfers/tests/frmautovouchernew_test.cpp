// The transfer definition editor, headless: loading a stored or a new
// definition, the word list, the commands (lines, the foreign columns, the
// strip, closing), and the entry grid's leave handling, look-ups and pickers
// as a user meets them.
#include "components/voucher/chart/frmkm.h"
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/lineitems.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/masters/frmcurrency.h"
#include "components/voucher/masters/frmexp.h"
#include "components/voucher/tests/masterfixture.h"
#include "components/voucher/transfers/frmautovoucher.h"
#include "components/voucher/transfers/transfergrid.h"
#include "components/voucher/transfers/tests/transfereditor.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/totalsstrip.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>

using namespace qz;
using namespace qz::testing;
using namespace qz::voucher;

namespace {

// Adds a stored definition to the editor fixture, with the cases loading has to cope with: a gap
// in the entry ids, a missing account, formulas that read zero and a line with several items.
// Tests write to the tables first and then open the editor, because it reads the definition on
// opening. Cells are then changed either directly, which skips the leave handling, or through move
// and typeAndMove, whose result tells whether the grid let the cursor go.
class TransferEditorWindowTest : public TransferEditorTest {
protected:
    // Definition 5: line 1 on 1122 with the three items of combination 9,
    // line 3 (a gap at 2) on an account that no longer exists, line 4 the
    // receiving line; word 2.
    void storedDefinition()
    {
        TLine items;
        items.account = kReceivable;
        items.type = "按公式转出";
        items.dc = 1;
        items.amountFormula = "=Acct(\"1122\",\"JF\",\"\",0,0,0)";
        // This and the quantity formula are zero in two spellings, "0" and "0.00"; both must load
        // as empty cells.
        items.fcFormula = "0";
        items.qtyFormula = "0.00";
        items.detail = 9;
        items.exp = "结转应收";
        TLine gone;
        gone.account = 9999;
        gone.dc = -1;
        gone.currency = 2;
        gone.ratio = "50.5";
        TLine in;
        in.account = kRevenue;
        in.type = "转入";
        in.dc = 0;
        define(5, {items, gone, in}, "1,2,3", 2, "月末结转");
        // The highest id moves first: 3 becomes 4, then 2 becomes 3. The other way round, 2 would
        // land on the 3 still in use, and the next step could no longer tell the two lines apart.
        for (int entry : {3, 2})
            c.execute("UPDATE tblAutoVoucherEntry SET fEntryId = ? WHERE fInterId = 5 AND fEntryId = ?", {entry + 1, entry});
        // The classes are stored in the order 11, 1, 5, so the ascending order expected after
        // loading can only come from sorting.
        c.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (9, 11, ?), (9, 1, ?), (9, 5, ?)",
                  {kFlowA, kCustomerA, kSales});
    }
    QStringList list(int col, int row) const { return lineList(grid(), col, row); }
};

} // namespace

TEST_F(TransferEditorWindowTest, LoadsAStoredDefinition)
{
    storedDefinition();
    const QString className11 = sql("SELECT fItemName FROM tblItemClass WHERE fItemClassId = 11");
    w = open(5);
    EXPECT_EQ(w->windowTitle(), "自动转账凭证-修改");
    // The shared id is handed over once and cleared; from here on the editor knows its definition
    // by txtFInterId.
    EXPECT_EQ(state().gInterId, 0);
    EXPECT_EQ(w->txtFInterId->text(), "5");
    EXPECT_EQ(w->txtName->text(), "月末结转");
    EXPECT_EQ(w->txtPeriod->text(), "1,2,3");
    EXPECT_EQ(w->pc->currentText(), "转");
    EXPECT_EQ(w->pc->currentData().toString(), "2");
    EXPECT_FALSE(state().holdsConnection());
    EXPECT_EQ(state().gCurrentYear, 2009);
    EXPECT_EQ(state().gCurrentPeriod, 1);
    EXPECT_EQ(state().gNumberPerYear, 0);

    // Lines in ascending fEntryId, each keeping its entry id.
    EXPECT_EQ(grid().storedId(kColRowHeader, 1), "1");
    // Grid row 2 holds entry 3: the row header stores the entry id, which is not the row number
    // when ids have gaps.
    EXPECT_EQ(grid().storedId(kColRowHeader, 2), "3");
    EXPECT_EQ(grid().storedId(kColRowHeader, 3), "4");
    EXPECT_EQ(cell(kColExp, 1), "结转应收");
    // A loaded account reads "code--name" without spaces, while one typed by the user becomes
    // "code -- name"; the code is therefore checked through the stored value, not cut from the
    // text.
    EXPECT_EQ(cell(kColAccount, 1), "1122--应收账款");
    EXPECT_EQ(grid().storedCode(kColAccount, 1), "1122");
    EXPECT_EQ(grid().storedId(kColAccount, 1), QString::number(kReceivable));
    EXPECT_EQ(cell(kColCurrency, 1), "人民币");
    EXPECT_EQ(grid().storedId(kColCurrency, 1), "1");
    EXPECT_EQ(grid().storedCode(kColCurrency, 1), "RMB");
    EXPECT_EQ(cell(kTColType, 1), "按公式转出");
    EXPECT_EQ(cell(kTColAmountFormula, 1), "=Acct(\"1122\",\"JF\",\"\",0,0,0)");
    EXPECT_EQ(cell(kTColFcFormula, 1), ""); // a formula that reads 0
    EXPECT_EQ(cell(kTColQtyFormula, 1), "");
    EXPECT_EQ(cell(kColDetailId, 1), "9");
    // A deleted account: "--" and no stored code; its stored id stays.
    EXPECT_EQ(cell(kColAccount, 2), "--");
    EXPECT_EQ(grid().storedCode(kColAccount, 2), "");
    EXPECT_EQ(grid().storedId(kColAccount, 2), "9999");
    EXPECT_EQ(cell(kColCurrency, 2), "美元");
    EXPECT_EQ(grid().value(kTColRatio, 2), *Decimal::parse("50.5"));
    EXPECT_EQ(cell(kColDetailId, 2), "0");
    // The sides.
    EXPECT_EQ(cell(kTColDC, 1), "借");
    EXPECT_EQ(cell(kTColDC, 2), "贷");
    EXPECT_EQ(cell(kTColDC, 3), "自动选择");
    EXPECT_EQ(grid().lastDataRow(), 3);

    // Three items: three entries in each list, in one order (by class id).
    EXPECT_EQ(list(kColClassIds, 1), QStringList({"1", "5", "11"}));
    EXPECT_EQ(list(kColClassNames, 1), QStringList({"客户", "部门", className11}));
    // The position ties the lists together: the second entry everywhere belongs to class 5, so
    // item 3 has code 102 and name 销售部.
    EXPECT_EQ(list(kColItemIds, 1), QStringList({"1", "3", "4"}));
    EXPECT_EQ(list(kColItemCodes, 1), QStringList({"01", "102", "01"}));
    EXPECT_EQ(list(kColItemTexts, 1), QStringList({"客户甲", "销售部", "销售商品收到的现金"}));
    for (int col = kColClassNames; col <= kColItemTexts; ++col)
        EXPECT_TRUE(list(col, 2).isEmpty()) << col;
    // The sub-grid shows line 1, items by name.
    EXPECT_EQ(w->fps3->text(kSubColClass, 2), "部门");
    EXPECT_EQ(w->fps3->text(kSubColItem, 2), "销售部");
    EXPECT_EQ(w->fps3->storedCode(kSubColItem, 2), "102");
    EXPECT_EQ(w->fps3->storedId(kSubColItem, 3), "4");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(TransferEditorWindowTest, ALongDefinitionLeavesAnEmptyRowAfterItsLastLine)
{
    // Exactly as many lines as the grid has designed rows, the smallest case in which a row must
    // be added: 20 lines give 21 rows.
    QVector<TLine> lines(20);
    for (TLine& l : lines)
        l.exp = "行";
    define(6, lines);
    w = open(6);
    EXPECT_EQ(grid().lastDataRow(), 20);
    EXPECT_EQ(grid().rowCount(), 21);
    // Three lines in the designed 20 rows keep them.
    define(7, QVector<TLine>(3));
    // Held apart from w, so the first editor stays open while the second loads.
    auto small = open(7);
    EXPECT_EQ(small->fps1->rowCount(), 20);
}

TEST_F(TransferEditorWindowTest, ANewDefinitionTakesTheDefaultWord)
{
    // Two words are usable to begin with. No default selects the first word, several defaults
    // select the last of them, and no usable word leaves the box empty but still one row high.
    struct Case {
        const char* setup;
        const char* word; // the word selected ("" none)
        int rows;         // rows dropped down
    } cases[] = {
        {"UPDATE tblVoucherKey SET fStandard = 0", "记", 2},
        {"UPDATE tblVoucherKey SET fStandard = 1", "转", 2},           // the last default
        {"UPDATE tblVoucherKey SET fStandard = CASE WHEN fItemId = 1 THEN 0 ELSE 1 END", "转", 2},
        {"UPDATE tblVoucherKey SET fDeleted = 1", "", 1},              // no usable word
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.setup);
        // Each setup changes the shared table, so the flags go back to a known state before the
        // next one; otherwise the defaults of one case would decide the next.
        c.execute("UPDATE tblVoucherKey SET fDeleted = 0, fStandard = 0");
        c.execute(k.setup);
        w = open();
        EXPECT_EQ(w->windowTitle(), "自动转账凭证-新增");
        EXPECT_TRUE(w->txtFInterId->text().isEmpty());
        EXPECT_EQ(w->pc->currentText(), QString::fromUtf8(k.word));
        EXPECT_EQ(w->pc->maxVisibleItems(), k.rows);
        EXPECT_EQ(grid().rowCount(), kTransferGridRows);
        EXPECT_EQ(grid().lastDataRow(), 0);
    }
    // Eleven usable words drop down 8 rows.
    c.execute("UPDATE tblVoucherKey SET fDeleted = 0");
    // Ids 10 to 18 add nine words to the two already there, which makes eleven. The drop-down
    // height follows the count between 1 and 8: 2 words give 2 rows, 0 give 1, 11 give 8.
    for (int id = 10; id < 19; ++id)
        c.execute("INSERT INTO tblVoucherKey (fItemId, fName, fStandard, fDeleted) VALUES (?, ?, 0, 0)",
                  {id, QStringLiteral("字%1").arg(id)});
    w = open();
    EXPECT_EQ(w->pc->count(), 11);
    EXPECT_EQ(w->pc->maxVisibleItems(), 8);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(TransferEditorWindowTest, WindowDesign)
{
    w = open();
    EXPECT_EQ(w->Label1->text(), "自动转账凭证名称：");
    EXPECT_EQ(w->Label2->text(), "转账期间：");
    EXPECT_EQ(w->Label3->text(), "凭证字:");
    EXPECT_EQ(w->Label4->text(), "请按示例格式设置,如:  1,2,3,4,5,6,7,8");
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(227, 235, 246));
    // Column 0, the row header, is not counted, so the last valid column number is 22 and loops
    // over the columns run up to and including it.
    EXPECT_EQ(grid().columnCount(), 22);
    const char* headers[] = {"摘要", "科目", "币别", "借贷", "转账方式", "转账比例(%)", "原币金额公式", "数量公式", "本位币公式", "贷方"};
    // Grid columns count from 1 and the array from 0, hence col - 1.
    for (int col = 1; col <= 10; ++col)
        EXPECT_EQ(grid().headerText(col), QString::fromUtf8(headers[col - 1]));
    // Columns 1 to 9 are for the user; from 10 on they are hidden, including column 10, which
    // still has a caption.
    for (int col = 1; col <= 22; ++col)
        EXPECT_EQ(grid().isColumnHidden(col), col >= 10) << col;
    EXPECT_EQ(grid().columnTag(kColAccount), "8");
    EXPECT_EQ(grid().columnTag(kColCurrency), "10");
    EXPECT_EQ(grid().columnType(kTColDC).items, QStringList({"借", "贷", "自动选择"}));
    EXPECT_EQ(grid().columnType(kTColType).items,
              QStringList({"转入", "按比例转出余额", "按比例转出发生额", "按公式转出", "按公式转入"}));
    EXPECT_EQ(grid().columnType(kTColRatio).maximum, *Decimal::parse("200.99"));
    EXPECT_EQ(grid().columnType(kTColAmountFormula).maxLength, 60);
    EXPECT_EQ(w->fps3->rowCount(), kTransferItemRows);
    // The strip keeps the grid's widths and hidden columns.
    for (int col = 0; col <= 22; ++col) {
        EXPECT_EQ(w->fps2->columnWidth(col), grid().columnWidth(col)) << col;
        EXPECT_EQ(w->fps2->isColumnHidden(col), grid().isColumnHidden(col)) << col;
    }
    // Menus and toolbar: what acts.
    for (const char* name : {"MenuFileExit", "MenuCalculate", "MenuInsertEntry", "MenuDeleteEntry", "MenuViewSetup"})
        EXPECT_TRUE(w->menuItem(name)->isEnabled()) << name;
    EXPECT_EQ(w->menuItem("MenuFileExit")->shortcut(), QKeySequence("Ctrl+X"));
    EXPECT_EQ(w->menuItem("MenuVoucherUpdate")->shortcut(), QKeySequence("F8"));
    EXPECT_EQ(w->menuItem("MenuViewSetup")->shortcut(), QKeySequence("Ctrl+S"));
    // The menu entry for the foreign columns is out of sight with its menu, so the toolbar button
    // is the visible way to that command.
    EXPECT_FALSE(w->MenuView->menuAction()->isVisible());
    EXPECT_FALSE(w->menuItem("MenuViewForeignMoneyAmount")->isVisible());
    EXPECT_TRUE(w->menuItem("MenuVoucherUpdate")->isEnabled());
    EXPECT_TRUE(w->button("Save")->isEnabled());
    for (const char* key : {"Save", "Calculate", "Foreign", "Exit"})
        EXPECT_TRUE(w->button(key)->isVisible()) << key;
    // Keys compared exactly; the stepping keys and keys without a command do nothing.
    for (const char* key : {"foreign", "First", "Back", "Next", "End", "New", "Delete", "CashFlow", "exit"})
        w->toolbar2ButtonClick(key);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(grid().isColumnHidden(kColCurrency));
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(TransferEditorWindowTest, ForeignColumnsAndTheStripFollowTheGrid)
{
    w = open();
    // Columns 3 to 8 open shown, the button pressed; 外币 hides them, again shows them.
    QAction* foreign = w->button("Foreign");
    EXPECT_TRUE(foreign->isChecked());
    w->toolbar2ButtonClick("Foreign");
    // The range is columns 3 to 8. Column 9, the base currency formula, lies just outside it and
    // must stay visible in both the grid and the strip.
    for (int col = kColCurrency; col <= kTColQtyFormula; ++col) {
        EXPECT_TRUE(grid().isColumnHidden(col)) << col;
        EXPECT_TRUE(w->fps2->isColumnHidden(col)) << col;
    }
    EXPECT_FALSE(grid().isColumnHidden(kTColAmountFormula));
    EXPECT_FALSE(w->fps2->isColumnHidden(kTColAmountFormula));
    EXPECT_FALSE(foreign->isChecked());
    // Calls the command directly instead of through the toolbar key; it is the same toggle, so
    // this second call brings the columns back and presses the button again.
    w->menuViewForeignMoneyAmount();
    for (int col = kColCurrency; col <= kTColQtyFormula; ++col) {
        EXPECT_FALSE(grid().isColumnHidden(col)) << col;
        EXPECT_FALSE(w->fps2->isColumnHidden(col)) << col;
    }
    EXPECT_TRUE(foreign->isChecked());

    // A width change in the grid, and sideways scrolling either way.
    grid().setColumnWidth(kColExp, 4000);
    EXPECT_EQ(w->fps2->columnWidth(kColExp), 4000);
    // The scroll range is recalculated by pending layout events. Until they have run, the bar
    // could still report the range from before the column was widened.
    QApplication::processEvents();
    QScrollBar* gridBar = grid().view()->horizontalScrollBar();
    QScrollBar* stripBar = w->fps2->view()->horizontalScrollBar();
    // Without a range to scroll, both bars would stay at 0 and the comparisons below would prove
    // nothing.
    ASSERT_GT(gridBar->maximum(), 0);
    gridBar->setValue(gridBar->maximum());
    EXPECT_EQ(stripBar->value(), gridBar->value());
    // Now the strip leads. Each bar drives the other, so the grid must follow to 0 and must not
    // push its old position back.
    stripBar->setValue(0);
    EXPECT_EQ(gridBar->value(), 0);
}

TEST_F(TransferEditorWindowTest, InsertAndDeleteLinesAskFirst)
{
    storedDefinition();
    w = open(5);
    // The commands work on the cursor's line, so the cell is set before each of them.
    grid().setActiveCell(kColExp, 2);
    // Answers are scripted before the command, because the question is asked and answered inside
    // the call.
    hook.script(ui::Answer::No);
    w->menuInsertEntry();
    EXPECT_EQ(grid().lastDataRow(), 3);
    hook.script(ui::Answer::Yes);
    const int rows = grid().rowCount();
    w->menuInsertEntry();
    EXPECT_EQ(hook.texts(), QStringList({"确定要新增吗?", "确定要新增吗?"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Question);
    EXPECT_EQ(grid().rowCount(), rows + 1);
    // The new line takes the cursor's place: row 2 is now empty, and the line with the missing
    // account has moved from 2 to 3.
    EXPECT_TRUE(cell(kColAccount, 2).isEmpty());
    EXPECT_EQ(cell(kColAccount, 3), "--");
    EXPECT_EQ(list(kColItemIds, 1), QStringList({"1", "3", "4"})); // line 1 keeps its items

    // Delete: No keeps it; Yes removes the cursor's line and a code cell
    // under the cursor shows its code.
    hook.clear();
    grid().setActiveCell(kColAccount, 1);
    hook.script(ui::Answer::No);
    w->menuDeleteEntry();
    EXPECT_EQ(cell(kColExp, 1), "结转应收");
    hook.script(ui::Answer::Yes);
    w->menuDeleteEntry();
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?", "确定要删除吗?"}));
    // One inserted and one deleted line cancel out, which brings the count back to the value taken
    // before the insertion.
    EXPECT_EQ(grid().rowCount(), rows);
    EXPECT_TRUE(cell(kColExp, 1).isEmpty()); // the inserted empty line moved up
    EXPECT_EQ(cell(kColAccount, 2), "--");
    // At this point row 1 is empty, row 2 has the missing account and row 3 the receiving line.
    // Deleting 3 before 2 keeps the numbers valid, since a deletion shifts only the rows below it.
    grid().setActiveCell(kColAccount, 3);
    hook.script(ui::Answer::Yes);
    w->menuDeleteEntry(); // the receiving line 6001 leaves
    grid().setActiveCell(kColAccount, 2);
    hook.script(ui::Answer::Yes);
    w->menuDeleteEntry();
    EXPECT_EQ(cell(kColAccount, 1), ""); // the code of an empty line
    EXPECT_EQ(grid().lastDataRow(), 0);
}

TEST_F(TransferEditorWindowTest, ClosingWithoutSavingKeepsTheDefinitionAndReloadsTheList)
{
    storedDefinition();
    FrmAutoVoucher list;
    // The header and definition 5.
    ASSERT_EQ(list.vsf1->rows(), 2);
    w = open(5, &list);
    w->txtName->setText("改了");
    grid().setText(kColExp, 1, "改了");
    // The list reloads when the editor closes: a definition added meanwhile shows.
    define(8, {TLine()});
    w->menuFileExit();
    EXPECT_FALSE(w->isVisible());
    // The header and definitions 5 and 8; closing the editor triggered the reload although nothing
    // was saved.
    EXPECT_EQ(list.vsf1->rows(), 3);
    // Name and explanation were changed in the window only. The tables still hold the old texts,
    // and no question about unsaved changes was asked.
    EXPECT_EQ(sql("SELECT fName FROM tblAutoVoucher WHERE fInterId = 5"), "月末结转");
    EXPECT_EQ(sql("SELECT fExp FROM tblAutoVoucherEntry WHERE fInterId = 5 AND fEntryId = 1"), "结转应收");
    EXPECT_TRUE(hook.messages().isEmpty());
    w.reset(); // before the list that is its parent
}

TEST_F(TransferEditorWindowTest, TheListOpensTheEditorForNewAndModify)
{
    storedDefinition();
    FrmAutoVoucher list;
    EXPECT_TRUE(list.cmd[0]->isEnabled());
    EXPECT_TRUE(list.cmd[1]->isEnabled());
    QString caption, id;
    // Runs while the editor is open and copies what is needed into the outer strings, because the
    // editor may be gone once cmd_Click returns.
    auto look = [&](FrmAutoVoucherNew& e) {
        caption = e.windowTitle();
        id = e.txtFInterId->text();
    };
    // Registered before the click: the click does not return until the modal editor has closed, so
    // nothing after it could still reach the window.
    onModal<FrmAutoVoucherNew>(look);
    list.cmd_Click(0);
    EXPECT_EQ(caption, "自动转账凭证-新增");
    EXPECT_EQ(id, "");
    list.vsf1->setRow(1);
    onModal<FrmAutoVoucherNew>(look);
    list.cmd_Click(1);
    EXPECT_EQ(caption, "自动转账凭证-修改");
    EXPECT_EQ(id, "5");
    // The id passed for the modification must not stay behind, or the next opening could take it
    // for its own.
    EXPECT_EQ(state().gInterId, 0);
}

// ---------------------------------------------------------------- the grid

TEST_F(TransferEditorWindowTest, RowsGrowAndRowsBelowALineWithoutAccountAreNotEntered)
{
    w = open();
    // Every row up to 9 needs an account, since the cursor may not enter a row below a line
    // without one.
    for (int r = 1; r <= 9; ++r)
        grid().setText(kColAccount, r, "1001");
    grid().setActiveCell(kColExp, 9);
    ASSERT_TRUE(move(kColExp, 10));
    // Entering row 10 of 20 is already enough to add a row; the grid grows well before the cursor
    // reaches its end.
    EXPECT_EQ(grid().rowCount(), 21);
    EXPECT_EQ(grid().rowHeight(21), 658);

    // Dropping to no rows and back to 20 clears texts and stored values in one go; later tests
    // start each case the same way.
    grid().setRowCount(0);
    grid().setRowCount(20);
    grid().setActiveCell(kColExp, 1);
    EXPECT_FALSE(move(kColExp, 2)); // row 1 has no account
    // Typing a valid account into row 1 is what opens row 2; the same move was refused one step
    // earlier.
    ASSERT_TRUE(typeAndMove(kColAccount, 1, "1001", kColExp, 2));
    EXPECT_FALSE(move(kColExp, 3)); // row 2 has none
    // A refused move leaves the cursor where it was.
    EXPECT_EQ(grid().activeRow(), 2);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(TransferEditorWindowTest, AccountCodesFillTheLine)
{
    // Takes the currency setting away from 6001, so that the line has to fall back on the base
    // currency.
    c.execute("UPDATE tblAccount SET fCurrencyId = NULL WHERE fItemId = ?", {kRevenue});
    // The target column matters for 1135: when the cursor goes to the explanation, the currency
    // shows its name 美元, but when it enters the currency cell itself, the cell shows the code USD
    // for editing. The stored id and code are the same in both cases. The first code has blanks
    // around it, which must be trimmed.
    struct Case {
        const char* code;
        int newCol;
        const char* text;
        const char* currency; // text, stored id, stored code
        const char* currencyId;
        const char* currencyCode;
    } cases[] = {
        {" 1001 ", kColExp, "1001 -- 现金", "人民币", "1", "RMB"},
        {"6001", kColExp, "6001 -- 主营业务收入", "人民币", "1", "RMB"}, // no setting: the base currency
        {"1135", kColExp, "1135 -- 美元存款", "美元", "2", "USD"},
        {"1135", kColCurrency, "1135 -- 美元存款", "USD", "2", "USD"},
        {"1134", kColExp, "1134 -- 其他", "", "-1", ""}, // no foreign currency
        {"1131", kColExp, "1131 -- 外币存款", "", "0", ""},  // every currency
    };
    w = open();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.code) + " > " + std::to_string(k.newCol));
        grid().setRowCount(0);
        grid().setRowCount(20);
        // Filled in before the account is typed, to show that looking up an account does not touch
        // the side or the formula.
        grid().setText(kTColDC, 1, "借");
        grid().setText(kTColAmountFormula, 1, "=1");
        ASSERT_TRUE(typeAndMove(kColAccount, 1, QString::fromUtf8(k.code), k.newCol, 1))
            << hook.texts().join('|').toStdString();
        EXPECT_EQ(cell(kColAccount, 1), QString::fromUtf8(k.text));
        // The expected code is the part of the text before the first blank: "1001 -- 现金" gives
        // 1001.
        EXPECT_EQ(grid().storedCode(kColAccount, 1), QString::fromUtf8(k.text).section(' ', 0, 0));
        EXPECT_EQ(cell(kColCurrency, 1), QString::fromUtf8(k.currency));
        // Accounts without one fixed currency still store an id: -1 for no foreign currency, 0 for
        // every currency. Only the text and the code are empty, so an empty cell does not mean an
        // empty id.
        EXPECT_EQ(grid().storedId(kColCurrency, 1), k.currencyId);
        EXPECT_EQ(grid().storedCode(kColCurrency, 1), k.currencyCode);
        EXPECT_EQ(cell(kTColDC, 1), "借"); // side and formulas stay
        EXPECT_EQ(cell(kTColAmountFormula, 1), "=1");
    }
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(TransferEditorWindowTest, RefusedCodesWarnKeepTheTextAndAreRefusedOnceSilently)
{
    // Account refusals start on an empty row. The currency ones need a valid account in the row
    // first, which the setup column names.
    struct Case {
        int col;
        const char* setup; // account of the row first (empty: none)
        const char* code;
        const char* message;
    } cases[] = {
        {kColAccount, "", "9999", "科目录入错误!"},
        {kColAccount, "", "2202", "科目录入错误!"},    // a parent account
        {kColAccount, "", "2201", "科目录入错误!"},    // a parent account
        {kColAccount, "", "2203", "科目录入错误!"},    // locked
        {kColAccount, "", "XJ", "科目录入错误!"},      // a help code is no code here
        {kColCurrency, "1001", "JPY", "币别录入错误!"}, // locked currency
        {kColCurrency, "1001", "EUR", "币别录入错误!"},
    };
    w = open();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        grid().setRowCount(0);
        grid().setRowCount(20);
        hook.clear();
        // The window remembers the last refused text and stays silent when it meets it again. Left
        // over from the case before, it could swallow the one message expected here.
        w->rejectedText.clear();
        if (*k.setup) {
            ASSERT_TRUE(typeAndMove(kColAccount, 1, QString::fromUtf8(k.setup), kColExp, 1));
        }
        // Set after the account has been accepted, so that whatever is missing later was emptied
        // by the refusal.
        grid().setText(kTColDC, 1, "借");
        grid().setText(kTColType, 1, "转入");
        // The refusal shows in three ways: the move fails, one warning appears, and the cursor
        // stays in the cell.
        EXPECT_FALSE(typeAndMove(k.col, 1, QString::fromUtf8(k.code), kColExp, 1));
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->text, QString::fromUtf8(k.message));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(hook.last()->title, "凭证");
        EXPECT_EQ(grid().activeCol(), k.col);
        EXPECT_EQ(cell(k.col, 1), QString::fromUtf8(k.code));
        // The refused text stays visible for correction, but no id or code stands behind it, so a
        // line is to be judged by its stored values and not by its text.
        EXPECT_TRUE(grid().storedCode(k.col, 1).isEmpty());
        EXPECT_TRUE(grid().storedId(k.col, 1).isEmpty());
        // A refused account also empties the currency, side and method.
        const bool account = k.col == kColAccount;
        // Both sides are booleans: the cells must be empty after a refused account and still
        // filled after a refused currency.
        EXPECT_EQ(cell(kTColDC, 1).isEmpty(), account);
        EXPECT_EQ(cell(kTColType, 1).isEmpty(), account);
        // Leaving again with the same text: refused without a message.
        EXPECT_FALSE(move(kColExp, 1));
        EXPECT_EQ(hook.messages().size(), 1);
    }
}

TEST_F(TransferEditorWindowTest, EmptyingTheAccountEmptiesTheLineButItsExplanationAndBaseFormula)
{
    w = open();
    ASSERT_TRUE(typeAndMove(kColAccount, 1, "1001", kColExp, 1));
    // Indexed by column number minus 1. The loop starts at column 4 with values[3], 借, so the
    // first three entries only keep the positions right.
    const QString values[] = {"摘要", "", "", "借", "按公式转出", "10.00", "=1", "=2", "=3"};
    for (int col = kTColDC; col <= kTColAmountFormula; ++col)
        grid().setText(col, 1, values[col - 1]);
    // Written separately because the loop does not reach column 1.
    grid().setText(kColExp, 1, "摘要");
    // Blanks alone count as an empty account. Unlike a wrong code this is accepted: the cursor may
    // leave, and the line is cleared.
    ASSERT_TRUE(typeAndMove(kColAccount, 1, "  ", kColExp, 1));
    // Columns 2 to 8 are emptied; columns 1 and 9 on either side keep their contents, as checked
    // at the end.
    for (int col = kColAccount; col <= kTColQtyFormula; ++col)
        EXPECT_TRUE(cell(col, 1).isEmpty()) << col;
    EXPECT_TRUE(grid().storedCode(kColAccount, 1).isEmpty());
    EXPECT_TRUE(grid().storedId(kColAccount, 1).isEmpty());
    EXPECT_TRUE(grid().storedCode(kColCurrency, 1).isEmpty());
    EXPECT_EQ(cell(kColExp, 1), "摘要");
    EXPECT_EQ(cell(kTColAmountFormula, 1), "=3");
}

TEST_F(TransferEditorWindowTest, ANewAccountListsItsClassesTheSameAccountKeepsItsItems)
{
    w = open();
    ASSERT_TRUE(typeAndMove(kColAccount, 1, "1122", kColExp, 1));
    EXPECT_EQ(list(kColClassNames, 1), QStringList({"客户", "部门"}));
    EXPECT_EQ(list(kColClassIds, 1), QStringList({"1", "5"}));
    // The classes reach the sub-grid at once, one per row and in the order of the line's lists.
    EXPECT_EQ(w->fps3->text(kSubColClass, 1), "客户");
    EXPECT_EQ(w->fps3->text(kSubColClass, 2), "部门");
    EXPECT_FALSE(w->fps3->isLocked(kSubColItem, 2));
    // The account has two classes, so row 3 has nothing to choose an item for and is locked.
    EXPECT_TRUE(w->fps3->isLocked(kSubColItem, 3));
    // Items chosen, the currency changed by hand, then the same code again.
    w->fps3->setText(kSubColItem, 1, "客户甲");
    w->fps3->setStoredId(kSubColItem, 1, "1");
    w->fps3->setStoredCode(kSubColItem, 1, "01");
    // Cells written directly into the sub-grid are not yet in the line's hidden lists; this call
    // copies them there. Without it, the check after retyping the account would find no item to
    // keep.
    w->lines().subGrid().storeItems(1);
    grid().setText(kColCurrency, 1, "美元");
    ASSERT_TRUE(typeAndMove(kColAccount, 1, "1122", kColExp, 1));
    EXPECT_EQ(cell(kColAccount, 1), "1122 -- 应收账款_客户");
    // The account's own currency would be 人民币 again. That 美元 survives shows that retyping the same
    // code does not fill the line anew.
    EXPECT_EQ(cell(kColCurrency, 1), "美元");
    // Two entries, the second empty: the place of a class without an item is kept, so the lists
    // stay aligned with the class ids.
    EXPECT_EQ(list(kColItemIds, 1), QStringList({"1", ""}));
    EXPECT_EQ(w->fps3->text(kSubColItem, 1), "客户甲");
    // Another account: items gone, its own classes (none) listed.
    ASSERT_TRUE(typeAndMove(kColAccount, 1, "1001", kColExp, 1));
    for (int col = kColClassNames; col <= kColItemTexts; ++col)
        EXPECT_TRUE(cell(col, 1).isEmpty()) << col;
    EXPECT_TRUE(w->fps3->text(kSubColClass, 1).isEmpty());
    EXPECT_TRUE(w->fps3->text(kSubColItem, 1).isEmpty());
    EXPECT_TRUE(w->fps3->storedId(kSubColItem, 1).isEmpty());
    // Moving to another line hands the sub-grid over (a line leaves only
    // with the item of every class).
    ASSERT_TRUE(typeAndMove(kColAccount, 1, "1122", kColExp, 1));
    w->fps3->setText(kSubColItem, 1, "客户乙");
    w->fps3->setStoredId(kSubColItem, 1, "2");
    w->fps3->setText(kSubColItem, 2, "销售部");
    w->fps3->setStoredId(kSubColItem, 2, "3");
    ASSERT_TRUE(move(kColExp, 2));
    EXPECT_EQ(list(kColItemIds, 1), QStringList({"2", "3"}));
    EXPECT_TRUE(w->fps3->text(kSubColClass, 1).isEmpty());
    ASSERT_TRUE(move(kColExp, 1));
    EXPECT_EQ(w->fps3->text(kSubColItem, 2), "销售部");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(TransferEditorWindowTest, F7OpensThePickersOfTheFirstThreeColumns)
{
    w = open();
    // Kept in a variable and set again before later presses, so a handler that changes the key
    // code it is given cannot spoil the next press.
    int f7 = Qt::Key_F7;
    // Account: the picked code shows until the cell is left.
    grid().setActiveCell(kColAccount, 1);
    // An incomplete code; the pick has to replace it.
    grid().setText(kColAccount, 1, "100");
    // The look-up must be registered before the key is pressed, because keyDown returns only after
    // the picker has closed. The two state checks run inside it, as gParamCall is back at 0
    // afterwards.
    onModal<FrmKM>([](FrmKM& k) {
        EXPECT_EQ(state().gParamCall, kPickDetailAccount);
        EXPECT_EQ(state().gKMFormType, kKMDialogFromOutside);
        // Searches the whole tree by prefix, since a node's text goes on after the code. The node
        // is made both current and selected before the picker is confirmed.
        for (QTreeWidgetItem* n : k.tv1[0]->findItems("1002", Qt::MatchStartsWith | Qt::MatchRecursive)) {
            k.tv1[0]->setCurrentItem(n);
            n->setSelected(true);
        }
        k.cmdXPOK_Click();
    });
    w->lines().keyDown(f7, Qt::NoModifier);
    EXPECT_EQ(cell(kColAccount, 1), "1002");
    EXPECT_EQ(grid().storedCode(kColAccount, 1), "1002");
    EXPECT_EQ(state().gParamCall, 0);
    // Leaving the cell runs the look-up on the picked code, and that is what turns "1002" into
    // code and name.
    ASSERT_TRUE(move(kColExp, 1));
    EXPECT_EQ(cell(kColAccount, 1), "1002 -- 银行存款");
    // The drop-down button does the same.
    grid().setActiveCell(kColAccount, 1);
    bool shown = false;
    onModal<FrmKM>([](FrmKM&) {}, &shown);
    w->lines().comboDropDown(kColAccount, 1);
    EXPECT_TRUE(shown);

    // Currency: cancelled, the text stays and the stored code goes.
    grid().setActiveCell(kColCurrency, 1);
    onModal<FrmCurrency>([](FrmCurrency&) {}, &shown);
    f7 = Qt::Key_F7;
    w->lines().keyDown(f7, Qt::NoModifier);
    EXPECT_TRUE(shown);
    EXPECT_EQ(cell(kColCurrency, 1), "人民币");
    // Only the code is lost by cancelling; a cell can therefore show 人民币 with no stored code
    // behind it.
    EXPECT_TRUE(grid().storedCode(kColCurrency, 1).isEmpty());

    // Explanation.
    grid().setActiveCell(kColExp, 1);
    onModal<FrmExp>([](FrmExp&) {}, &shown);
    f7 = Qt::Key_F7;
    w->lines().keyDown(f7, Qt::NoModifier);
    EXPECT_TRUE(shown);

    // Nothing in columns 4 to 9.
    for (int col = kTColDC; col <= kTColAmountFormula; ++col) {
        grid().setActiveCell(col, 1);
        // Any dialog at all would count here, not just a particular picker. The flag is still true
        // from the explanation picker, so the check relies on onModal clearing it when it
        // registers.
        onModal<QDialog>([](QDialog&) {}, &shown);
        f7 = Qt::Key_F7;
        w->lines().keyDown(f7, Qt::NoModifier);
        // Gives events still waiting in the queue a chance to run before the flag is read, so a
        // dialog that opens late is noticed too.
        QApplication::processEvents();
        EXPECT_FALSE(shown) << col;
    }
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

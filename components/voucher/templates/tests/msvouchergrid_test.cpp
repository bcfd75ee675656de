// The template editor's entry grid on real grids over a fixture set: its
// design, the keys of the amount columns, the arithmetic wired to typing,
// the pickers with their cancel rules, the focus, the row check and closing.
#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "components/voucher/chart/frmkm.h"
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/vouchergridlinks.h"
#include "components/voucher/masters/frmcurrency.h"
#include "components/voucher/masters/frmexp.h"
#include "components/voucher/masters/masterdata.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/msvouchergrid.h"
#include "components/voucher/tests/masterfixture.h"
#include "components/voucher/templates/tests/msvoucherfixture.h"
#include "components/voucher/tests/voucherfixture.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace qz;
using namespace qz::voucher;
using namespace qz::testing;

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// The basic-information library's unit picker as these tests answer it: it
// notes the unit group it was asked for and hands back `next` (empty:
// nothing picked).
struct UnitPick {
    QStringList groups;
    QString next;
};
UnitPick& unitPick()
{
    static UnitPick p;
    return p;
}

class ScriptedUnits final : public entry::basicinfo::clsUnit {
public:
    int init(const QString&, const QString&, const QString&) override { return 0; }
    int mainInterface(short, qint32 group, const QString& key) override
    {
        if (key != QLatin1String(callerkeys::kBasicInfoUnits))
            return 0;
        unitPick().groups << QString::number(group);
        setFNumber(unitPick().next);
        setFItemId(unitPick().next.isEmpty() ? QString() : QStringLiteral("52"));
        return 0;
    }
};

// The template list as the editor sees it.
class TemplateList : public MasterListOpener {
public:
    TemplateList() { grid.setCols(3); }
    int selectedRow() const override { return grid.row(); }
    void reloadList() override
    {
        ++reloads;
        grid.setRows(1);
        grid.setRows(1 + rowsAfterReload);
    }
    int listRows() const override { return grid.rows(); }
    void selectRow(int row) override { grid.setRow(row); }

    ui::ListGrid grid;
    int rowsAfterReload = 0;
    int reloads = 0;
};

class VoucherList : public VoucherListLink {
public:
    void find() override
    {
        ++finds;
        grid.setRows(31);
    }
    ui::ListGrid& listGrid() override { return grid; }
    int notedRow() const override { return 12; }
    int notedTopRow() const override { return 4; }

    ui::ListGrid grid;
    int finds = 0;
};

class MSVoucherGridTest : public MSVoucherEditorTest {
protected:
    void SetUp() override
    {
        MSVoucherEditorTest::SetUp();
        unitFactory = common::ComponentRegistry::global().factory(common::classid::kUnit);
        entry::registerClass<entry::basicinfo::clsUnit>([] { return std::make_unique<ScriptedUnits>(); });
        unitPick() = UnitPick();
    }
    void TearDown() override
    {
        if (unitFactory)
            common::ComponentRegistry::global().add(common::classid::kUnit, unitFactory);
        else
            common::ComponentRegistry::global().remove(common::classid::kUnit);
        MSVoucherEditorTest::TearDown();
    }

    QWidget* target() { return fps1->editor() ? fps1->editor() : static_cast<QWidget*>(fps1->view()); }
    void type(const QString& s)
    {
        for (QChar ch : s)
            QTest::keyClick(target(), ch.toLatin1());
    }
    void press(Qt::Key k) { QTest::keyClick(target(), k); }
    // A line of an account with these flags: unit group (11), currency id
    // (stored id of 3), balance side (22).
    void account(int row, const QString& group, const QString& currency, const QString& side)
    {
        fps1->setText(kColAccount, row, "1122 -- 应收账款");
        fps1->setStoredCode(kColAccount, row, "1122");
        fps1->setText(kColUnitGroup, row, group);
        fps1->setStoredId(kColCurrency, row, currency);
        fps1->setText(kColDC, row, side);
    }

    common::ComponentFactory unitFactory;
};

} // namespace

TEST_F(MSVoucherGridTest, LaysOutTheEntryGridAsDesigned)
{
    EXPECT_EQ(fps1->columnCount(), 22);
    EXPECT_EQ(fps1->rowCount(), 10);
    EXPECT_EQ(fps1->rowHeight(0), 700);
    EXPECT_EQ(fps1->rowHeight(1), 660);
    const QStringList captions = {"摘要", "科目", "币别", "汇率", "原币金额", "单位", "单价", "数量", "借方", "贷方"};
    for (int c = 1; c <= 22; ++c) {
        EXPECT_EQ(fps1->isColumnHidden(c), c > 10) << c;
        if (c <= 10) {
            EXPECT_EQ(fps1->text(c, 0), captions[c - 1]);
        }
    }
    EXPECT_EQ(fps1->columnTag(kColAccount), "8");
    EXPECT_EQ(fps1->columnTag(kColCurrency), "10");
    EXPECT_EQ(fps1->columnTag(kColUnit), "7");
    for (int c : {kColExp, kColRate, kColAmountFor, kColPrice, kColQty, kColDebit, kColCredit, kColUnitGroup})
        EXPECT_TRUE(fps1->columnTag(c).isEmpty()) << c;
    EXPECT_EQ(fps1->columnType(kColAccount).kind, ui::CellKind::DropDown);
    EXPECT_EQ(fps1->columnType(kColExp).kind, ui::CellKind::Text);
    EXPECT_EQ(fps1->columnType(kColRate).decimals, 8);
    EXPECT_EQ(fps1->columnType(kColRate).minimum, Decimal(0));
    for (int c : {kColAmountFor, kColPrice, kColQty, kColDebit, kColCredit}) {
        EXPECT_EQ(fps1->columnType(c).kind, ui::CellKind::Number) << c;
        EXPECT_EQ(fps1->columnType(c).decimals, 2) << c;
        EXPECT_EQ(fps1->columnType(c).maximum.toString(), "99999999.99") << c;
    }
    for (int c : {kColAmountFor, kColQty, kColDebit, kColCredit})
        EXPECT_EQ(fps1->columnType(c).minimum.toString(), "-99999999.99") << c;
    EXPECT_EQ(fps1->columnType(kColPrice).minimum, Decimal(0));
    // The item grid under it follows the line: three columns, the class id hidden.
    EXPECT_EQ(fps3->columnCount(), 3);
    EXPECT_EQ(fps3->text(1, 0), "核算项目类别");
    EXPECT_TRUE(fps3->isColumnHidden(2));
    EXPECT_EQ(fps3->text(3, 0), "值");
}

TEST_F(MSVoucherGridTest, AmountKeys)
{
    // Credit 100: a digit typed into the debit is dropped, Backspace too.
    fps1->setText(kColCredit, 1, "100");
    fps1->setActiveCell(kColDebit, 1);
    type("5");
    press(Qt::Key_Backspace);
    EXPECT_EQ(cell(kColDebit, 1), "");
    EXPECT_FALSE(fps1->isEditing());
    // Space moves the 100 into the debit, empties the credit, makes it active.
    type(" ");
    EXPECT_EQ(cell(kColDebit, 1), "100.00");
    EXPECT_EQ(cell(kColCredit, 1), "");
    EXPECT_EQ(fps1->activeCol(), kColCredit);
    EXPECT_EQ(fps1->activeRow(), 1);

    // A credit of 0 blocks nothing.
    fps1->setText(kColCredit, 2, "0");
    fps1->setActiveCell(kColDebit, 2);
    type("7");
    press(Qt::Key_Return);
    EXPECT_EQ(cell(kColDebit, 2), "7.00");

    // "-": 250 becomes -250 in red, again 250 in black; the sign stays in
    // the number.
    fps1->setText(kColDebit, 3, "250");
    fps1->setActiveCell(kColDebit, 3);
    type("-");
    EXPECT_EQ(cell(kColDebit, 3), "-250.00");
    EXPECT_EQ(fps1->textColor(kColDebit, 3), kRed);
    EXPECT_FALSE(fps1->isEditing());
    type("-");
    EXPECT_EQ(cell(kColDebit, 3), "250.00");
    EXPECT_EQ(fps1->textColor(kColDebit, 3), kBlack);
    EXPECT_TRUE(fps1->storedCode(kColDebit, 3).isEmpty());
    // A red amount swapped keeps its colour with its text.
    type("-");
    type(" ");
    EXPECT_EQ(cell(kColCredit, 3), "-250.00");
    EXPECT_EQ(fps1->textColor(kColCredit, 3), kRed);
    EXPECT_EQ(fps1->textColor(kColDebit, 3), kBlack);

    // On an empty or zero amount "-" changes nothing of its own.
    for (const char* text : {"", "0"}) {
        fps1->setText(kColCredit, 4, text);
        const QString before = cell(kColCredit, 4);
        fps1->setActiveCell(kColCredit, 4);
        int ch = '-';
        mg->keyPress(ch);
        EXPECT_EQ(ch, '-') << text;
        EXPECT_EQ(cell(kColCredit, 4), before);
        EXPECT_FALSE(fps1->textColor(kColCredit, 4).isValid()) << text;
    }
    // Other columns are not filtered.
    fps1->setText(kColCredit, 5, "100");
    fps1->setActiveCell(kColQty, 5);
    int ch = '3';
    mg->keyPress(ch);
    EXPECT_EQ(ch, '3');
}

TEST_F(MSVoucherGridTest, TypingAmountsRunsTheLineArithmetic)
{
    // A foreign quantity line at rate 3 and price 2 on a credit-side account.
    account(1, "50", "2", "-1");
    fps1->setText(kColRate, 1, "3");
    fps1->setText(kColPrice, 1, "2");
    fps1->setActiveCell(kColAmountFor, 1);
    type("5");
    EXPECT_EQ(cell(kColQty, 1), "2.00");
    EXPECT_EQ(cell(kColCredit, 1), "15.00");
    press(Qt::Key_Backspace);
    type("7");
    EXPECT_EQ(cell(kColQty, 1), "4.00");
    EXPECT_EQ(cell(kColCredit, 1), "21.00");

    // A base quantity line: debit 300 at price 30.
    account(2, "50", "1", "1");
    fps1->setText(kColPrice, 2, "30");
    fps1->setActiveCell(kColDebit, 2);
    type("300");
    EXPECT_EQ(cell(kColAmountFor, 2), "300.00");
    EXPECT_EQ(cell(kColQty, 2), "10.00");

    // No quantity ("0"), no currency id: a base line.
    account(3, "0", "", "1");
    fps1->setText(kColPrice, 3, "30");
    fps1->setActiveCell(kColCredit, 3);
    type("45");
    EXPECT_EQ(cell(kColAmountFor, 3), "45.00");
    EXPECT_EQ(cell(kColQty, 3), "");

    // Explanation, currency, unit and the hidden columns start nothing.
    fps1->setText(kColAmountFor, 4, "9");
    account(4, "", "2", "1");
    fps1->setText(kColRate, 4, "2");
    for (int c : {kColExp, kColCurrency, kColUnit, kColUnitGroup})
        mg->editChange(c, 4);
    EXPECT_EQ(cell(kColDebit, 4), "");
    mg->editChange(kColRate, 4);
    EXPECT_EQ(cell(kColDebit, 4), "18.00");
}

TEST_F(MSVoucherGridTest, PickersAndTheirCancelRules)
{
    // F7 in a locked currency cell still picks; cancelled, the text stays
    // and the hidden code goes empty.
    fps1->setLocked(kColCurrency, 1, true);
    fps1->setLocked(kColUnit, 1, true);
    fps1->setActiveCell(kColCurrency, 1);
    onModal<FrmCurrency>([](FrmCurrency& w) {
        w.selectRow(2);
        w.pick();
    });
    press(Qt::Key_F7);
    EXPECT_EQ(cell(kColCurrency, 1), "USD");
    EXPECT_EQ(fps1->storedCode(kColCurrency, 1), "USD");
    fps1->setStoredId(kColCurrency, 1, "2");
    onModal<FrmCurrency>([](FrmCurrency&) {});
    mg->getCurrencyInfo(kColCurrency);
    EXPECT_EQ(cell(kColCurrency, 1), "USD");
    EXPECT_EQ(fps1->storedCode(kColCurrency, 1), "");
    EXPECT_EQ(fps1->storedId(kColCurrency, 1), "2");
    EXPECT_EQ(state().gParamCall, 0);
    EXPECT_TRUE(state().gReturnNumber.isEmpty());

    // The unit picker gets the row's unit group (empty counts 0); a picked
    // code goes into a locked cell, a cancelled pick leaves the cell as it was.
    fps1->setText(kColUnitGroup, 1, "50");
    fps1->setActiveCell(kColUnit, 1);
    unitPick().next = "T";
    press(Qt::Key_F7);
    EXPECT_EQ(cell(kColUnit, 1), "T");
    fps1->setText(kColUnit, 1, "千克");
    fps1->setStoredCode(kColUnit, 1, "KG");
    fps1->setStoredId(kColUnit, 1, "51");
    unitPick().next.clear();
    mg->getMeasureUnitInfo(1);
    EXPECT_EQ(cell(kColUnit, 1), "千克");
    EXPECT_EQ(fps1->storedCode(kColUnit, 1), "KG");
    EXPECT_EQ(fps1->storedId(kColUnit, 1), "51");
    mg->getMeasureUnitInfo(2);
    EXPECT_EQ(unitPick().groups, QStringList({"50", "50", "0"}));

    // Account: F7 and the drop-down, locked or not; cancelled, the text stays.
    fps1->setText(kColAccount, 2, "10");
    fps1->setLocked(kColAccount, 2, true);
    fps1->setActiveCell(kColAccount, 2);
    onModal<FrmKM>([](FrmKM&) {});
    mg->comboDropDown(kColAccount, 2);
    EXPECT_EQ(cell(kColAccount, 2), "10");
    EXPECT_EQ(fps1->storedCode(kColAccount, 2), "10");
    bool shown = true;
    onModal<FrmKM>([](FrmKM&) {}, &shown);
    mg->comboDropDown(kColExp, 2); // no drop-down picker in other columns
    QApplication::processEvents();
    EXPECT_FALSE(shown);

    // Explanation: cancelled, the text stays.
    fps1->setActiveCell(kColExp, 3);
    fps1->setText(kColExp, 3, "手写摘要");
    onModal<FrmExp>([](FrmExp&) {});
    press(Qt::Key_F7);
    EXPECT_EQ(cell(kColExp, 3), "手写摘要");
    EXPECT_EQ(state().gParamCall, 0);

    // F7 elsewhere opens nothing.
    for (int c : {kColRate, kColAmountFor, kColPrice, kColQty, kColDebit, kColCredit}) {
        fps1->setActiveCell(c, 4);
        int key = Qt::Key_F7;
        mg->keyDown(key, Qt::NoModifier);
    }
    EXPECT_EQ(unitPick().groups.size(), 3);
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(MSVoucherGridTest, FocusShowsTheCodeOfALookupCell)
{
    fps1->setText(kColAccount, 1, "1001 -- 现金");
    fps1->setStoredCode(kColAccount, 1, "1001");
    fps1->setActiveCell(kColAccount, 1);
    mg->gotFocus();
    EXPECT_EQ(cell(kColAccount, 1), "1001");
    // A code typed before the focus left is kept.
    fps1->setText(kColCurrency, 1, "usd");
    fps1->setActiveCell(kColCurrency, 1);
    mg->gotFocus();
    EXPECT_EQ(cell(kColCurrency, 1), "usd");
    // Other columns are left alone.
    fps1->setText(kColExp, 1, "收款");
    fps1->setStoredCode(kColExp, 1, "X");
    fps1->setActiveCell(kColExp, 1);
    mg->gotFocus();
    EXPECT_EQ(cell(kColExp, 1), "收款");
}

TEST_F(MSVoucherGridTest, RowCheck)
{
    // Row 2 has items; moving from 1 to 2 shows them in the item grid.
    fps1->setText(kColClassNames, 2, "客户");
    fps1->setText(kColClassIds, 2, "1");
    fps1->setText(kColItemTexts, 2, "客户甲");

    // A row without an account passes and the item grid follows the move.
    EXPECT_TRUE(mg->checkEntryQtyAmount(1, 2));
    EXPECT_EQ(fps3->text(kSubColClass, 1), "客户");
    EXPECT_EQ(fps3->text(kSubColItem, 1), "客户甲");
    EXPECT_TRUE(hook.messages().isEmpty());

    // A quantity row without unit is refused before its currency is looked at.
    account(3, "50", "", "1");
    fps1->setActiveCell(kColDebit, 3);
    EXPECT_FALSE(mg->checkEntryQtyAmount(3, 4));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.messages()[0].text, "计量单位不能为空");
    EXPECT_EQ(hook.messages()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(hook.messages()[0].title, "模式凭证");
    EXPECT_EQ(form->rowRefused, -1);
    EXPECT_EQ(fps1->activeCol(), kColUnit);
    EXPECT_EQ(fps1->activeRow(), 3);
    EXPECT_EQ(fps3->text(kSubColClass, 1), "客户"); // the item grid stayed

    // With a unit, the missing currency.
    hook.clear();
    form->rowRefused = 0;
    fps1->setText(kColUnit, 3, "千克");
    EXPECT_FALSE(mg->checkEntryQtyAmount(3, 4));
    EXPECT_EQ(hook.texts(), QStringList({"币别不能为空"}));
    EXPECT_EQ(form->rowRefused, -1);
    EXPECT_EQ(fps1->activeCol(), kColCurrency);

    // Complete: passes, amounts are not looked at; the flag stays until the save resets it.
    hook.clear();
    fps1->setText(kColCurrency, 3, "人民币");
    EXPECT_TRUE(mg->checkEntryQtyAmount(3, 4));
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(form->rowRefused, -1);
    // A row without quantities needs no unit.
    account(5, "0", "1", "1");
    fps1->setText(kColCurrency, 5, "人民币");
    EXPECT_TRUE(mg->checkEntryQtyAmount(5, 5));
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(MSVoucherGridTest, ItemGridPicksForTheClassOfItsRowAndSharesTheRejectedText)
{
    fps1->setText(kColClassNames, 1, "客户,部门");
    fps1->setText(kColClassIds, 1, "1,5");
    mg->checkEntryQtyAmount(2, 1);
    ASSERT_EQ(fps3->text(kSubColClassId, 2), "5");
    // A code the item grid refuses is remembered in the form's memo.
    fps3->setActiveCell(kSubColItem, 1);
    fps3->setText(kSubColItem, 1, "无此项");
    bool cancel = false;
    mg->subGrid().leaveCell(kSubColItem, 1, kSubColItem, 2, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(form->rejected, "无此项");
    EXPECT_EQ(hook.texts(), QStringList({"数据录入错误!"}));
}

TEST_F(MSVoucherGridTest, ClosingReloadsTheTemplateListAndTheVoucherListOpenedFrom)
{
    TemplateList templates;
    templates.grid.setRows(6);
    templates.grid.setRow(4);
    VoucherList vouchers;
    vouchers.grid.setCols(3);
    mg->setTemplateList(&templates);
    mg->setVoucherList(&vouchers);

    // Nothing saved: the template list still reloads, at its row.
    templates.rowsAfterReload = 5;
    mg->formUnload();
    EXPECT_EQ(templates.reloads, 1);
    EXPECT_EQ(templates.grid.row(), 4);
    EXPECT_EQ(vouchers.finds, 0);
    EXPECT_TRUE(hook.messages().isEmpty());

    // Opened while the voucher window came from the voucher list: refilled, its rows back.
    state().gOpenFromList = 1;
    templates.rowsAfterReload = 3; // the row is gone
    mg->formUnload();
    EXPECT_EQ(vouchers.finds, 1);
    EXPECT_EQ(vouchers.grid.row(), 12);
    EXPECT_EQ(templates.reloads, 2);
    EXPECT_NE(templates.grid.row(), 4);
}

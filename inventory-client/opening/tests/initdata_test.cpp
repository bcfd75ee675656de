// The opening stock entry: its rules on the model without widgets, the
// window driven headless, the query and the opening-stock class behind the
// main window's commands.
#include "inventory-client/tests/support.h"

#include "common/callerkeys.h"
#include "database/systeminfo.h"
#include "inventory-client/opening/frminitdata.h"
#include "inventory-client/opening/frminitdatafind.h"
#include "inventory-client/opening/initdatamodel.h"
#include "inventory-client/opening/initgoodsfind.h"
#include "inventory-client/opening/openingstock.h"
#include "inventory-client/shell/frmmain.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

using namespace qz;
using namespace qz::inventory;
using namespace qz::inventory::initcol;

namespace {

// A picker that records its calls and answers a scripted pick.
class ScriptedPicker : public common::Component {
public:
    // Static because the registry creates the pickers and a test never holds an instance. All
    // pickers write to this one log, so the order of calls across them can be checked too.
    static QStringList log;
    static QString pickNumber;
    static QString pickId;

    bool put(const QString& name, const common::PropertyValue& v) override
    {
        log << QStringLiteral("put %1 %2").arg(name, v.value.toString());
        if (name == QLatin1String("fNumber"))
            number_ = v.value.toString();
        return true;
    }
    common::ComponentResult call(const QString& method, const QVariantList& args) override
    {
        QStringList a;
        for (const QVariant& v : args)
            a << v.toString();
        log << QStringLiteral("call %1(%2)").arg(method, a.join(QLatin1Char(',')));
        // The pick replaces whatever number was put before, so result("fNumber") answers it until
        // the next put of fNumber.
        number_ = pickNumber;
        return {true, 0};
    }
    QVariant result(const QString& name) const override
    {
        if (name == QLatin1String("fNumber"))
            return number_;
        if (name == QLatin1String("fItemId"))
            return pickId;
        return {};
    }

private:
    QString number_;
};
QStringList ScriptedPicker::log;
QString ScriptedPicker::pickNumber;
QString ScriptedPicker::pickId;

// Fixture that adds items, units and goods to the set prepared by SetTest and offers helpers that
// drive the model the way the grid does. The helpers change the cursor and the texts directly, so
// the tests need no widgets until the headless one.
class InitDataTest : public qz::inventory::testing::SetTest {
protected:
    void SetUp() override
    {
        SetTest::SetUp();
        loginAs(1, "admin", 1);
        // Warehouses 01 主仓库, 02 旧仓库, 102 远仓库 and a group; the unit group
        // 数量组 with 个 (code 01) and 盒 (02), 重量组 with 千克 (01);
        // goods 01.001 螺钉 (M6, 个), 01.002 螺母 (locked), 01.003 垫圈 without unit.
        exec("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, fDepth, fIsLock) VALUES "
             "(100, 'G1', '数量组', 7, 0, 0, 1, 0), (101, '01', '个', 7, 100, 1, 2, 0), "
             "(102, '02', '盒', 7, 100, 1, 2, 0), "
             "(200, 'G2', '重量组', 7, 0, 0, 1, 0), (201, '11', '千克', 7, 200, 1, 2, 0), "
             "(300, '01.001', '螺钉', 3, 0, 1, 2, 0), (301, '01.002', '螺母', 3, 0, 1, 2, 1), "
             "(302, '01.003', '垫圈', 3, 0, 1, 2, 0), (303, 'A''B', '引号', 3, 0, 1, 2, 0), "
             "(400, '01', '主仓库', 4, 0, 1, 1, 0), (401, '02', '旧仓库', 4, 0, 1, 1, 1), "
             "(403, '102', '远仓库', 4, 0, 1, 1, 0), (402, '03', '仓库组', 4, 0, 0, 1, 0)");
        exec("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName, fxs, fIsDefault) VALUES "
             "(101, '01', '个', 1, 1), (102, '02', '盒', 10, 0), (201, '11', '千克', 1, 1)");
        // Goods 303 has an apostrophe in its code, which a lookup must quote correctly, and the
        // unit 102, so its default differs from that of 300. Goods 302 has NULL for unit and
        // group, which gives a line that stays without a unit.
        exec("INSERT INTO icitem (fItemId, fNumber, fName, fModel, fUnitId, fUnitParentId) VALUES "
             "(300, '01.001', '螺钉', 'M6', 101, 100), (301, '01.002', '螺母', 'M6', 101, 100), "
             "(302, '01.003', '垫圈', NULL, NULL, NULL), (303, 'A''B', '引号', '', 102, 100)");
        // The picker's state is static and outlives a test; left as it was, calls and picks of an
        // earlier test would show up in the next one.
        ScriptedPicker::log.clear();
        ScriptedPicker::pickNumber.clear();
        ScriptedPicker::pickId.clear();
    }

    // Types a text into a cell of the model, as the grid hands a finished edit.
    static void type(InitDataModel& m, int col, int row, const QString& text)
    {
        // Places the cursor without leaveCell, so nothing is looked up for the cell it was in
        // before. A following move() then leaves from the cell just typed into.
        m.setActiveCell(col, row);
        m.edit(col, row, text);
    }
    // Moves the cursor as the grid does: the leave-cell event, then the move.
    static bool move(InitDataModel& m, int newCol, int newRow)
    {
        // leaveCell answers true to cancel, the reverse of what move() returns. After a cancel the
        // cursor stays where it was, as it would in the grid.
        const bool cancel = m.leaveCell(m.activeCol(), m.activeRow(), newCol, newRow);
        if (!cancel)
            m.setActiveCell(newCol, newRow);
        return !cancel;
    }
    QString count(const QString& where = "1 = 1")
    {
        return value("SELECT COUNT(*) AS n FROM tblInitData WHERE " + where);
    }
};

// Registers the scripted picker under both lookup class ids for as long as the object lives and
// removes it at the end, so later tests don't meet it. Declare it before the model is opened,
// since the model asks for its pickers there.
class Pickers {
public:
    Pickers()
    {
        for (const OutsideClass* c : {&outside::kMasterData, &outside::kUnits})
            common::ComponentRegistry::global().add(QString::fromLatin1(c->classId),
                                                    [] { return std::make_unique<ScriptedPicker>(); });
    }
    ~Pickers()
    {
        for (const OutsideClass* c : {&outside::kMasterData, &outside::kUnits})
            common::ComponentRegistry::global().remove(QString::fromLatin1(c->classId));
    }
};

} // namespace

TEST_F(InitDataTest, OpeningListsLeafWarehousesAndShowsTheFirstOnesLinesAbsolute)
{
    // The lines go in out of code order (302 before 300) and with negative issued figures, so the
    // load has to sort them and drop the signs. The line of warehouse 403 must not appear under
    // 400.
    exec("INSERT INTO tblInitData (fStockID, fItemId, fUnitId, fbatchno, fInQty, fInAmount, fOutQty, fOutAmount, fQty, "
         "fAmount) VALUES (400, 302, 101, 'B2', 1, 2.5, 0, 0, 1, 2.5), "
         "(400, 300, 101, '', 10, 100, -3, -30.125, 7, 69.875), (403, 300, 101, '', 1, 1, 0, 0, 1, 1)");
    ui::MessageHook hook;
    InitDataModel m;
    m.open();
    QStringList names;
    for (const auto& w : m.warehouses())
        names << w.name;
    EXPECT_EQ(names, QStringList({"主仓库", "旧仓库", "远仓库"})); // by code, locked ones too, no group
    EXPECT_EQ(m.currentWarehouse(), 0);
    EXPECT_FALSE(m.isReadOnly());
    EXPECT_FALSE(m.isChanged());
    ASSERT_EQ(m.lastDataRow(), 2);
    // By item code; figures as their absolute values with the quantity decimals.
    EXPECT_EQ(m.cell(kCode, 1).text, "01.001");
    EXPECT_EQ(m.cell(kCode, 1).id, "300");
    EXPECT_EQ(m.cell(kCode, 1).code, "01.001");
    EXPECT_EQ(m.text(kName, 1), "螺钉");
    EXPECT_EQ(m.text(kModel, 1), "M6");
    EXPECT_EQ(m.cell(kUnit, 1).text, "个");
    EXPECT_EQ(m.cell(kUnit, 1).id, "101");
    EXPECT_EQ(m.cell(kUnit, 1).code, "01");
    EXPECT_EQ(m.text(kUnitGroup, 1), "100");
    EXPECT_EQ(m.text(kOutQty, 1), "3.00");
    // The stored -30.125 loses its sign and is rounded half up to 30.13.
    EXPECT_EQ(m.text(kOutAmount, 1), "30.13");
    EXPECT_EQ(m.text(kOutQty, 2), "0.00");
    EXPECT_EQ(m.text(kBatch, 2), "B2");
    // Totals of the amounts only, with 2 decimals.
    EXPECT_EQ(m.totalText(kInAmount), "102.50");
    EXPECT_EQ(m.totalText(kOutAmount), "30.13");
    // 2.5 + 69.875 = 72.375, shown as 72.38.
    EXPECT_EQ(m.totalText(kAmount), "72.38");
    EXPECT_EQ(m.totalText(kInQty), "");
    EXPECT_EQ(m.totalText(kQty), "");
    EXPECT_TRUE(hook.messages().isEmpty());

    // A switch without changes loads the other warehouse; rows below are emptied.
    ASSERT_TRUE(m.selectWarehouse(2));
    EXPECT_EQ(m.lastDataRow(), 1);
    EXPECT_EQ(m.text(kBatch, 2), "");
    EXPECT_EQ(m.rowCount(), InitDataModel::kStartRows);
}

TEST_F(InitDataTest, LeavingCellsLooksCodesUpAndKeepsTheRowsInOrder)
{
    ui::MessageHook hook;
    InitDataModel m;
    m.open();
    ASSERT_EQ(m.lastDataRow(), 0);

    // A valid code and straight down: refused, the text back to the hidden code.
    type(m, kCode, 1, "01.001");
    EXPECT_FALSE(move(m, kCode, 2));
    EXPECT_EQ(m.text(kCode, 1), "");
    // A lowercase code is shown as stored; moving right fills the row, the
    // unit showing its name.
    type(m, kCode, 1, "01.00l");
    m.edit(kCode, 1, "a'b");
    EXPECT_TRUE(move(m, kName, 1));
    EXPECT_EQ(m.cell(kCode, 1).text, "A'B");
    EXPECT_EQ(m.cell(kCode, 1).id, "303");
    EXPECT_EQ(m.text(kName, 1), "引号");
    EXPECT_EQ(m.cell(kUnit, 1).text, "盒");
    EXPECT_EQ(m.cell(kUnit, 1).code, "02");
    EXPECT_EQ(m.text(kUnitGroup, 1), "100");
    EXPECT_TRUE(hook.messages().isEmpty());

    // Into the unit cell of the same row: it shows the unit code while the
    // cursor is in it, and the name after; a unit of another group is refused.
    type(m, kCode, 1, "01.001");
    // Leaving the code cell and entering the unit cell happen in one move: the lookup fills the
    // unit first, and the cell then switches to the unit's code.
    EXPECT_TRUE(move(m, kUnit, 1));
    EXPECT_EQ(m.text(kUnit, 1), "01");
    EXPECT_TRUE(m.viewEnabled());
    EXPECT_TRUE(move(m, kBatch, 1));
    EXPECT_EQ(m.cell(kUnit, 1).text, "个");
    EXPECT_EQ(m.cell(kUnit, 1).id, "101");
    // The view command is on in the lookup cells and off in the batch cell, so it has to follow
    // each move.
    EXPECT_FALSE(m.viewEnabled());
    EXPECT_TRUE(move(m, kUnit, 1));
    EXPECT_EQ(m.text(kUnit, 1), "01");
    // No seeded unit has the code 03, so the lookup finds nothing in the row's group.
    m.edit(kUnit, 1, "03");
    EXPECT_FALSE(move(m, kBatch, 1));
    EXPECT_EQ(hook.texts(), QStringList({"数据录入错误!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::None);
    EXPECT_EQ(hook.last()->title, "Qz进销存(企业版)");
    // The id of the former unit is cleared with the rejection; otherwise the cell would show 03
    // while still pointing to unit 101.
    EXPECT_EQ(m.cell(kUnit, 1).id, "");
    EXPECT_EQ(m.lastRejected(), "03");
    // Unit 102 belongs to group 100 like the default unit of the goods, so it is accepted in place
    // of 01.
    m.edit(kUnit, 1, "02");
    EXPECT_TRUE(move(m, kBatch, 1));
    EXPECT_EQ(m.cell(kUnit, 1).text, "盒");

    // An unknown code: refused with the message, name and model cleared; the
    // same text refused silently in any cell, also in another letter case.
    hook.clear();
    type(m, kCode, 2, "99.999");
    m.setActiveCell(kCode, 2);
    EXPECT_FALSE(move(m, kName, 2));
    EXPECT_EQ(hook.texts(), QStringList({"数据录入错误!"}));
    EXPECT_EQ(m.text(kCode, 2), "99.999");
    EXPECT_EQ(m.text(kName, 2), "");
    // The rejected code is still in the active cell, and that alone is enough to hold a save back.
    EXPECT_FALSE(m.maySave());
    hook.clear();
    type(m, kBatch, 1, "99.999");
    EXPECT_FALSE(move(m, kInQty, 1));
    type(m, kBatch, 1, "99.999");
    EXPECT_TRUE(hook.messages().isEmpty());
    // A different text ends the silent refusal, although 99.999 is still in the code cell of row
    // 2.
    type(m, kBatch, 1, "b1");
    EXPECT_TRUE(move(m, kInQty, 1));

    // A unit typed in a row without an item: warned, emptied, the move goes on.
    hook.clear();
    // Emptied without a move, so row 2 has no item when the unit is typed.
    m.edit(kCode, 2, "");
    type(m, kUnit, 2, "01");
    EXPECT_TRUE(move(m, kBatch, 2));
    EXPECT_EQ(hook.texts(), QStringList({"请先选择存货！"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(m.text(kUnit, 2), "");

    // Emptying a code empties the row's name, model, unit and group.
    m.setActiveCell(kCode, 1);
    // Blanks alone count as an empty code. The batch is not derived from the item and therefore
    // stays.
    m.edit(kCode, 1, "  ");
    EXPECT_TRUE(move(m, kBatch, 1));
    for (int c : {kCode, kName, kModel, kUnit, kUnitGroup})
        EXPECT_EQ(m.text(c, 1), "") << c;
    EXPECT_EQ(m.cell(kUnit, 1).id, "");
    EXPECT_EQ(m.text(kBatch, 1), "b1");

    // Reaching the last row appends one.
    const int rows = m.rowCount();
    // Rows count from 1, so the loop fills all but the last row. Moving into row number rows then
    // makes the grid one row longer.
    for (int r = 1; r < rows; ++r)
        type(m, kName, r, "x");
    m.setActiveCell(kBatch, rows - 1);
    EXPECT_TRUE(move(m, kBatch, rows));
    EXPECT_EQ(m.rowCount(), rows + 1);
}

TEST_F(InitDataTest, TypedBalancesMoveTheReceivedFigureAndTheFormulaFollows)
{
    // Three decimals for the cells, amounts included; the totals below still show two.
    app().ctx.intZeroNumber = 3;
    InitDataModel m;
    m.open();
    // For each step, the column typed into and the received, issued and balance texts expected
    // afterwards. The steps build on each other in row 1, so their order matters: after the
    // balance 5 has moved received to 5 + 3 = 8, typing 10 as received gives 10 - 3 = 7.
    const struct {
        int col;
        const char* typed;
        const char* in;
        const char* out;
        const char* balance;
    } cases[] = {
        // Received 0, issued 3, then a typed balance 5: received 8.
        {kInQty, "0", "0.000", "", "0.000"},
        {kOutQty, "3", "0.000", "3.000", "-3.000"},
        {kQty, "5", "8.000", "3.000", "5.000"},
        {kInQty, "10", "10.000", "3.000", "7.000"},
        // Amounts alike.
        {kOutAmount, "30", "", "30.000", "-30.000"},
        {kAmount, "70", "100.000", "30.000", "70.000"},
    };
    for (const auto& c : cases) {
        type(m, c.col, 1, QString::fromLatin1(c.typed));
        // Picks which three figures to compare: an amount typed in must be checked against the
        // amount columns, not the quantities.
        const bool amount = c.col == kInAmount || c.col == kOutAmount || c.col == kAmount;
        EXPECT_EQ(m.text(amount ? kInAmount : kInQty, 1), c.in) << c.col << c.typed;
        EXPECT_EQ(m.text(amount ? kOutAmount : kOutQty, 1), c.out) << c.col << c.typed;
        EXPECT_EQ(m.text(amount ? kAmount : kQty, 1), c.balance) << c.col << c.typed;
    }
    EXPECT_TRUE(m.isChanged());
    // Totals with 2 decimals, over rows with empty cells counting 0.
    type(m, kInAmount, 3, "0.005");
    EXPECT_EQ(m.totalText(kInAmount), "100.01");
    EXPECT_EQ(m.totalText(kOutAmount), "30.00");
    EXPECT_EQ(m.totalText(kAmount), "70.01");
}

TEST_F(InitDataTest, SavingReplacesTheWarehousesLinesAndKeepsARejectedCodeFromBeingSaved)
{
    // Warehouse 403 gets a line too, to show that replacing the lines of 400 leaves other
    // warehouses alone.
    exec("INSERT INTO tblInitData (fStockID, fItemId, fUnitId, fbatchno, fQty) VALUES (400, 300, 101, '', 5), "
         "(403, 300, 101, '', 5)");
    ui::MessageHook hook;
    InitDataModel m;
    m.open();
    // An emptied grid is saved: the warehouse's rows go, the others stay.
    m.setActiveCell(kCode, 1);
    // Only the code is emptied, and no move follows: save() has to deal with the active cell
    // itself, and a line without an item is not written.
    m.edit(kCode, 1, "");
    ASSERT_TRUE(m.save());
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_FALSE(m.isChanged());
    EXPECT_EQ(count("fStockID = 400"), "0");
    EXPECT_EQ(count("fStockID = 403"), "1");

    // A line without a unit is left out silently.
    hook.clear();
    type(m, kCode, 1, "01.003"); // goods without a default unit
    ASSERT_TRUE(move(m, kName, 1));
    type(m, kInQty, 1, "4");
    type(m, kCode, 2, "01.001");
    ASSERT_TRUE(move(m, kName, 2));
    // The quantity 2 differs from the 4 of the line without a unit, so the stored quantity tells
    // which of the two lines was saved.
    type(m, kInQty, 2, "2");
    ASSERT_TRUE(m.save());
    EXPECT_EQ(count("fStockID = 400"), "1");
    EXPECT_EQ(value("SELECT fQty FROM tblInitData WHERE fStockID = 400").toDouble(), 2.0);
    EXPECT_EQ(value("SELECT fbatchno FROM tblInitData WHERE fStockID = 400"), "");

    // An unknown code in the active cell calls the save off; a second try with
    // the same text is refused without a message; closing alike.
    hook.clear();
    // The save checks the cell under the cursor as a move would, which is why the code is refused
    // although the cursor never left it.
    type(m, kCode, 3, "99.999");
    EXPECT_FALSE(m.save());
    EXPECT_EQ(hook.texts(), QStringList({"数据录入错误!"}));
    EXPECT_EQ(m.activeCol(), kCode);
    EXPECT_EQ(m.activeRow(), 3);
    EXPECT_FALSE(m.save());
    EXPECT_FALSE(m.requestClose());
    // One message for two saves and a close: the repeated text is refused without asking again.
    EXPECT_EQ(hook.texts().size(), 1);
    // The line saved before is still there, so the refusal comes before the stored lines are
    // replaced.
    EXPECT_EQ(count("fStockID = 400"), "1");
    EXPECT_TRUE(m.isChanged());

    // Mended, the close asks and saves; a unit cell left in code display is
    // looked up again without complaint.
    hook.clear();
    m.edit(kCode, 3, "");
    type(m, kCode, 3, "01.001");
    // Leaves the cursor in the unit cell, which now shows the code 01 and not the name, so the
    // save starts from that display.
    ASSERT_TRUE(move(m, kUnit, 3));
    // Answers the question whether to save; the success message after it needs no scripted answer.
    hook.script(ui::Answer::Yes);
    EXPECT_TRUE(m.requestClose());
    EXPECT_EQ(hook.texts(), QStringList({"单据已经改变，是否保存？", "数据保存成功!"}));
    EXPECT_EQ(hook.messages().first().buttons, ui::Buttons::YesNoCancel);
    // Rows 2 and 3 carry the same goods and both are stored; row 1 still has no unit and is left
    // out again.
    EXPECT_EQ(count("fStockID = 400"), "2");
    // Row 3 has no figures typed in. Its empty quantity is stored as 0, which singles the line out
    // here.
    EXPECT_EQ(value("SELECT fUnitId FROM tblInitData WHERE fStockID = 400 AND fQty = 0"), "101");
}

TEST_F(InitDataTest, APromptThatIsCalledOffOrASaveThatFailsKeepsWarehouseGridAndChanges)
{
    ui::MessageHook hook;
    InitDataModel m;
    m.open();
    type(m, kCode, 1, "01.001");
    ASSERT_TRUE(move(m, kName, 1));
    type(m, kInQty, 1, "10");
    // Cancel and No.
    hook.script(ui::Answer::Cancel);
    EXPECT_FALSE(m.selectWarehouse(1));
    EXPECT_EQ(m.currentWarehouse(), 0);
    EXPECT_EQ(m.text(kCode, 1), "01.001");
    hook.clear();
    hook.script(ui::Answer::Cancel);
    EXPECT_FALSE(m.requestClose());

    // Another desktop ends the initialisation: Yes saves, the save is refused,
    // and the switch and the close are called off with the lines kept.
    {
        // A second connection plays the other desktop. The model loaded its warehouse before this,
        // so it still takes entries and learns of the change only when it saves.
        db::Connection c;
        c.open(cs);
        c.call("sp_WQ_startStock", {2009, 1});
    }
    hook.clear();
    hook.script(ui::Answer::Yes);
    EXPECT_FALSE(m.selectWarehouse(1));
    // The question comes first and the refusal second; the failed save must then stop the switch,
    // or the typed lines would be lost.
    EXPECT_EQ(hook.texts(), QStringList({"单据已经改变，是否保存？", "账套已经结束初始化，不能录入初始数据"}));
    EXPECT_EQ(m.currentWarehouse(), 0);
    EXPECT_TRUE(m.isChanged());
    EXPECT_EQ(m.text(kInQty, 1), "10.00");
    hook.clear();
    hook.script(ui::Answer::Yes);
    EXPECT_FALSE(m.requestClose());
    // Counted over all warehouses: neither of the two refused saves wrote a line.
    EXPECT_EQ(count(), "0");
    // No lets the user leave without saving.
    hook.clear();
    hook.script(ui::Answer::No);
    // Answering No drops the typed line, so the changed mark goes and the other warehouse is
    // loaded, which has no lines.
    EXPECT_TRUE(m.selectWarehouse(1));
    EXPECT_FALSE(m.isChanged());
    EXPECT_EQ(m.lastDataRow(), 0);
}

TEST_F(InitDataTest, AFailedLoadEmptiesTheGridAndStopsSavingUntilALoadSucceeds)
{
    exec("INSERT INTO tblInitData (fStockID, fItemId, fUnitId, fbatchno, fQty) VALUES (400, 300, 101, '', 5)");
    ui::MessageHook hook;
    InitDataModel m;
    m.open();
    ASSERT_EQ(m.lastDataRow(), 1);
    const QString good = app().DBConnectionString;
    // Works on a copy, since replace changes the string in place and the good one is needed again
    // below. The new name makes opening the database fail.
    app().DBConnectionString = QString(good).replace("setA", "setGone");
    // The switch itself succeeds although the load fails: the model stands on the new warehouse
    // with an empty grid.
    EXPECT_TRUE(m.selectWarehouse(1));
    EXPECT_EQ(hook.messages().size(), 1); // openDB's message
    EXPECT_EQ(m.lastDataRow(), 0);
    // A save replaces the warehouse's stored lines by those in the grid. Saving the grid after a
    // failed load would delete lines that were never shown, so the model stays read-only until a
    // load succeeds.
    EXPECT_TRUE(m.isReadOnly());
    EXPECT_FALSE(m.canSave());
    EXPECT_FALSE(m.save());
    EXPECT_TRUE(m.requestClose());
    app().DBConnectionString = good;
    EXPECT_TRUE(m.selectWarehouse(0));
    EXPECT_FALSE(m.isReadOnly());
    // The line of warehouse 400 comes back from the database, so the failed load and the refused
    // save left it untouched.
    EXPECT_EQ(m.lastDataRow(), 1);
}

TEST_F(InitDataTest, WithoutWarehousesOrOnceInitialisedTheGridTakesNoEntries)
{
    {
        // This hook lives in its own block, so the message about missing warehouses is not among
        // those checked at the end of the test.
        ui::MessageHook hook;
        exec("DELETE FROM tblItem WHERE fItemClassId = 4");
        InitDataModel m;
        m.open();
        EXPECT_EQ(hook.texts(), QStringList({"请先设置仓库信息！"}));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
        // -1 stands for no warehouse at all; index 0 would be the first one.
        EXPECT_EQ(m.currentWarehouse(), -1);
        EXPECT_FALSE(m.canSave());
        EXPECT_TRUE(m.requestClose());
    }
    exec("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, fDepth, fIsLock) "
         "VALUES (400, '01', '主仓库', 4, 0, 1, 1, 0)");
    exec("INSERT INTO tblInitData (fStockID, fItemId, fUnitId, fbatchno, fQty) VALUES (400, 300, 101, '', 5)");
    const Pickers pickers;
    ui::MessageHook hook;
    // Set before the model is opened, so the load already finds the initialisation finished.
    app().ctx.gIsInit = 1;
    InitDataModel m;
    m.open();
    EXPECT_TRUE(m.isReadOnly());
    EXPECT_EQ(m.text(kCode, 1), "01.001");
    m.setActiveCell(kCode, 2);
    m.edit(kCode, 2, "99.999");
    // The edit is ignored: the text never gets into the cell, so the unknown code cannot block a
    // move or a close.
    EXPECT_EQ(m.text(kCode, 2), "");
    // False means the move is not cancelled. The cursor may still go anywhere in a read-only grid,
    // here four rows down from a code cell, which would be refused during entry.
    EXPECT_FALSE(m.leaveCell(kCode, 1, kCode, 5));
    m.chooseCellInfo(kCode);
    // No answers are scripted for these: the commands give up before asking, as the empty message
    // list below confirms.
    EXPECT_FALSE(m.insertRow());
    EXPECT_FALSE(m.deleteRow());
    EXPECT_FALSE(m.save());
    m.gotFocus();
    EXPECT_FALSE(m.rowCommandsEnabled());
    EXPECT_TRUE(m.requestClose());
    EXPECT_TRUE(hook.messages().isEmpty());
    // Filters for calls because opening the model may already have logged its puts.
    EXPECT_EQ(ScriptedPicker::log.filter("call").size(), 0);
    EXPECT_EQ(count(), "1");
}

TEST_F(InitDataTest, PickersRowsFocusAndTips)
{
    const Pickers pickers;
    ui::MessageHook hook;
    app().ctx.gSeekItem = QStringLiteral("fName");
    // The second argument is the user's rights string, which the pickers later receive as
    // UserRight.
    InitDataModel m(nullptr, QStringLiteral(",Y32,"));
    m.open();
    // Two equal entries, one for each picker class: both are handed the connection when the model
    // opens, before any lookup.
    EXPECT_EQ(ScriptedPicker::log, QStringList({"put DBConnection " + cs, "put DBConnection " + cs}));

    // F7 in the code cell: the class, the rights, the pick; the instance's
    // fNumber emptied afterwards.
    ScriptedPicker::log.clear();
    ScriptedPicker::pickNumber = "01.001";
    ScriptedPicker::pickId = "300";
    type(m, kCode, 1, "01");
    m.chooseCellInfo(kCode);
    const QString key = QString::fromLatin1(callerkeys::kBasicInfoItems);
    // The call carries the item class 3, the search field from gSeekItem and the 01 typed so far.
    // The last entry puts an empty fNumber, so this pick cannot be taken for the result of a later
    // call.
    EXPECT_EQ(ScriptedPicker::log, QStringList({"put fitemClassId 3", "put UserRight ,Y32,",
                                                "call mainInterface(3,fName,01," + cs + ",1," + key + ",,)",
                                                "put fNumber "}));
    EXPECT_EQ(m.cell(kCode, 1).text, "01.001");
    EXPECT_EQ(m.cell(kCode, 1).id, "300");
    EXPECT_EQ(m.text(kName, 1), ""); // filled when the cursor leaves
    // The pick alone sets the code and id; this move runs the same lookup as for a typed code and
    // fills name, model and unit.
    ASSERT_TRUE(move(m, kUnit, 1));
    EXPECT_EQ(m.text(kName, 1), "螺钉");

    // F7 in a unit cell: the units picker of the row's group; none without an item.
    ScriptedPicker::log.clear();
    ScriptedPicker::pickNumber = "02";
    ScriptedPicker::pickId = "102";
    m.chooseCellInfo(kUnit);
    // Skips the first entry and compares the rest. The 100 in the call is the unit group of row 1,
    // which limits the units on offer.
    EXPECT_EQ(ScriptedPicker::log.mid(1), QStringList({"put UserRight ,Y32,", "call mainInterface(1,100," +
                                                       QString::fromLatin1(callerkeys::kBasicInfoUnits) + ")",
                                                       "put fNumber "}));
    EXPECT_EQ(m.cell(kUnit, 1).text, "02");
    ASSERT_TRUE(move(m, kBatch, 1));
    EXPECT_EQ(m.cell(kUnit, 1).text, "盒");
    // Row 2 has no item and so no unit group to choose from; the model warns and must not open the
    // picker.
    m.setActiveCell(kUnit, 2);
    ScriptedPicker::log.clear();
    m.chooseCellInfo(kUnit);
    EXPECT_EQ(hook.texts(), QStringList({"请先选择存货！"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(ScriptedPicker::log.filter("call").size(), 0);
    m.chooseCellInfo(kBatch); // no lookup column: nothing

    // Rows: asked first; the rows below move.
    hook.clear();
    m.setActiveCell(kBatch, 1);
    // One answer is scripted, for the first question. The second insertRow gets the hook's own
    // default, which here confirms, so the same call is seen both called off and carried out.
    hook.script(ui::Answer::Cancel);
    EXPECT_FALSE(m.insertRow());
    EXPECT_TRUE(m.insertRow());
    EXPECT_EQ(hook.texts(), QStringList({"确定要新增吗?", "确定要新增吗?"}));
    EXPECT_EQ(hook.last()->buttons, ui::Buttons::OkCancel);
    // The new row goes in at the cursor, in row 1, and pushes the goods line down to row 2.
    // Deleting at the same cursor takes the empty row out again and brings the line back.
    EXPECT_EQ(m.rowCount(), InitDataModel::kStartRows + 1);
    EXPECT_EQ(m.text(kCode, 2), "01.001");
    EXPECT_EQ(m.text(kCode, 1), "");
    EXPECT_TRUE(m.deleteRow());
    EXPECT_EQ(hook.lastText(), "确定要删除吗?");
    EXPECT_EQ(m.text(kCode, 1), "01.001");
    EXPECT_EQ(m.rowCount(), InitDataModel::kStartRows);

    // Focus and tips.
    m.lostFocus();
    EXPECT_FALSE(m.viewEnabled());
    EXPECT_FALSE(m.rowCommandsEnabled());
    m.setActiveCell(kUnit, 1);
    // Getting the focus back in a unit cell does what moving into it does: the view command comes
    // on and the cell shows the code 02 in place of the name.
    m.gotFocus();
    EXPECT_TRUE(m.viewEnabled());
    EXPECT_TRUE(m.rowCommandsEnabled());
    EXPECT_EQ(m.text(kUnit, 1), "02");
    EXPECT_EQ(m.tip(kCode, 3), "请按F7或点击工具栏中的查看按钮进行选择");
    EXPECT_EQ(m.tip(kBatch, 3), "");
    // The setting is read when the tip is asked for, so switching it off works on an open model.
    app().ctx.gIsShowTip = false;
    EXPECT_EQ(m.tip(kUnit, 3), "");
}

// ---------------------------------------------------------------- the query

TEST_F(InitDataTest, TheQueryFiltersByTrimmedBoundsCountsItemsAndRowsAndTotals)
{
    exec("INSERT INTO tblInitData (fStockID, fItemId, fUnitId, fbatchno, fInQty, fInAmount, fOutQty, fOutAmount, fQty, "
         "fAmount) VALUES (400, 300, 101, '', 10, 100, 3, 30, 7, 70), (401, 300, 101, 'B1', 1.5, 15, 0, 0, 1.5, 15), "
         "(403, 302, 101, '', 2, 0, 0, 0, 2, 0), (402, 303, 102, '', 1, 1, 0, 0, 1, 1)");
    ui::MessageHook hook;
    // Four bounds as the filter window passes them (warehouse from and to, item from and to), then
    // the expected rows and counts. The bounds are compared as text, so warehouse 102 lies after
    // 02 and stays in when 02 is the lower bound. A % is taken literally: as a pattern it would
    // match all codes, but it finds none.
    const struct {
        const char* bounds[4];
        const char* codes; // column 1 of the data rows, then the warehouse of each
        int items;
        int rows;
    } cases[] = {
        {{"", "", "", ""}, "01.001 01.001 01.003 A'B/主仓库 旧仓库 远仓库 仓库组", 3, 4},
        // A warehouse "to" bound admits codes containing it: 102.
        {{"", "02", "", ""}, "01.001 01.001 01.003/主仓库 旧仓库 远仓库", 2, 3},
        {{" 02 ", "  ", "", ""}, "01.001 01.003 A'B/旧仓库 远仓库 仓库组", 3, 3},
        {{"", "", "A'B", ""}, "A'B/仓库组", 1, 1},
        {{"", "", "", "01.001"}, "01.001 01.001/主仓库 旧仓库", 1, 2},
        {{"", "", "01.002", "01.003"}, "01.003/远仓库", 1, 1},
        {{"", "", "", "%"}, "/", 0, 0},
        {{"", "", "ZZZ", ""}, "/", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codes);
        ui::ListGrid grid;
        setupInitGoodsGrid(grid);
        // A fresh grid and fresh counts for each case, so nothing carries over from the one
        // before.
        InitGoodsCounts n;
        ASSERT_TRUE(findInitGoods(nullptr,
                                  {QString::fromUtf8(c.bounds[0]), QString::fromUtf8(c.bounds[1]),
                                   QString::fromUtf8(c.bounds[2]), QString::fromUtf8(c.bounds[3])},
                                  2, grid, n));
        EXPECT_EQ(n.items, c.items);
        EXPECT_EQ(n.rows, c.rows);
        QStringList codes, stocks;
        for (int r = 1; r <= c.rows; ++r) {
            codes << grid.text(r, 1);
            stocks << grid.text(r, 5);
            // The hidden first column is filled from the same field as the code column.
            EXPECT_EQ(grid.text(r, 0), grid.text(r, 1));
        }
        EXPECT_EQ(codes.join(' ') + "/" + stocks.join(' '), QString::fromUtf8(c.codes));
        // A total row only under rows.
        EXPECT_EQ(grid.rows(), c.rows == 0 ? 1 : c.rows + 2);
    }
    EXPECT_TRUE(hook.messages().isEmpty());

    // Totals in the total row, NULL counting 0; quantity formats by decimals.
    for (short places : {0, 3}) {
        ui::ListGrid grid;
        setupInitGoodsGrid(grid);
        InitGoodsCounts n;
        ASSERT_TRUE(findInitGoods(nullptr, {"", "", "", "01.003"}, places, grid, n));
        ASSERT_EQ(grid.rows(), 5);
        EXPECT_EQ(grid.text(4, 1), "合计");
        EXPECT_EQ(grid.displayText(4, 6), places == 0 ? "14" : "13.500");
        EXPECT_EQ(grid.displayText(4, 7), "115.00");
        EXPECT_EQ(grid.displayText(4, 10), places == 0 ? "11" : "10.500");
        EXPECT_EQ(grid.displayText(4, 11), "85.00");
        EXPECT_EQ(grid.displayText(1, 12), "");
        EXPECT_EQ(grid.displayText(2, 12), "B1");
    }
    EXPECT_EQ(ui::quantityFormat(0), "#,###");
    // A negative number of decimals is treated like 0.
    EXPECT_EQ(ui::quantityFormat(-1), "#,###");
    EXPECT_EQ(ui::quantityFormat(2), "#,###.##");
    EXPECT_EQ(initGoodsFooter(3, 5, 120), "共计:3个物料5条记录,(取数时间0.120秒)");
    // 1234 ms is cut to 1.23 s by the rounding and then padded to three decimals.
    EXPECT_EQ(initGoodsFooter(0, 0, 1234), "共计:0个物料0条记录,(取数时间1.230秒)");
}

// ---------------------------------------------------------------- headless

TEST_F(InitDataTest, HeadlessEntrySaveRejectionQueryAndTheMainWindowCommands)
{
    // Leaves one warehouse, so the combo box has a single entry and the typed line goes to 400.
    exec("DELETE FROM tblItem WHERE fItemClassId = 4 AND fItemId <> 400");
    ui::MessageHook hook;
    frmInitData w;
    w.show();
    ui::EntryGrid& g = *w.fps1;
    EXPECT_EQ(w.cmbStock->count(), 1);
    EXPECT_EQ(w.cmbStock->currentText(), "主仓库");
    EXPECT_EQ(g.headerText(kCode), "产品代码");
    EXPECT_EQ(g.headerText(kAmount), "结存金额");
    EXPECT_TRUE(g.isColumnHidden(kUnitGroup));
    EXPECT_TRUE(w.actSave->isEnabled());

    // Types through the real cell editor. Grid and model are both set to the start cell, so they
    // agree on which cell is being left; moveActiveCell then ends the edit and answers false when
    // the model refuses the move.
    const auto typeInto = [&](int col, int row, const QString& text, int nextCol, int nextRow) {
        g.setActiveCell(col, row);
        w.model().setActiveCell(col, row);
        EXPECT_TRUE(g.startEdit());
        qobject_cast<QLineEdit*>(g.editor())->setText(text);
        return g.moveActiveCell(nextCol, nextRow);
    };
    ASSERT_TRUE(typeInto(kCode, 1, "01.001", kName, 1));
    EXPECT_EQ(g.text(kName, 1), "螺钉");
    EXPECT_EQ(g.text(kModel, 1), "M6");
    EXPECT_EQ(g.text(kUnit, 1), "个");
    EXPECT_EQ(g.storedId(kUnit, 1), "101");
    ASSERT_TRUE(typeInto(kInQty, 1, "10", kInAmount, 1));
    ASSERT_TRUE(typeInto(kInAmount, 1, "100", kOutQty, 1));
    ASSERT_TRUE(typeInto(kOutQty, 1, "3", kOutAmount, 1));
    ASSERT_TRUE(typeInto(kOutAmount, 1, "30", kQty, 1));
    // 10 - 3 = 7 and 100 - 30 = 70: both balances are worked out by the model and reach the grid
    // without being typed.
    EXPECT_EQ(g.text(kQty, 1), "7.00");
    EXPECT_EQ(g.text(kAmount, 1), "70.00");
    EXPECT_EQ(w.fps2->text(kInAmount, 1), "100.00");
    EXPECT_EQ(w.fps2->text(kOutAmount, 1), "30.00");
    EXPECT_EQ(w.fps2->text(kAmount, 1), "70.00");
    // The totals strip leaves the quantity columns empty, as the model's totals do.
    EXPECT_EQ(w.fps2->text(kInQty, 1), "");

    w.actSave->trigger();
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功!"}));
    EXPECT_EQ(count(), "1");
    EXPECT_EQ(value("SELECT fbatchno FROM tblInitData"), "");
    EXPECT_EQ(value("SELECT fAmount FROM tblInitData").toDouble(), 70.0);

    hook.clear();
    EXPECT_FALSE(typeInto(kCode, 2, "99.999", kName, 2));
    EXPECT_EQ(hook.texts(), QStringList({"数据录入错误!"}));
    EXPECT_EQ(g.activeRow(), 2);
    EXPECT_EQ(g.text(kCode, 2), "99.999");
    // The window stays while the code is wrong.
    w.close();
    EXPECT_TRUE(w.isVisible());
    // Sets the text in the grid and in the model alike, since the grid is changed directly here
    // and not through its editor. With the wrong code gone, the close can get as far as asking
    // about the changes.
    g.setText(kCode, 2, QString());
    w.model().edit(kCode, 2, QString());
    hook.clear();
    hook.script(ui::Answer::No);
    w.close();
    EXPECT_FALSE(w.isVisible());

    // The query lists the saved line.
    frmInitDataFind f;
    // No bounds are typed, so the query lists whatever the save above stored.
    ASSERT_TRUE(f.findInfo());
    frmInitDataResult* r = f.result();
    ASSERT_NE(r, nullptr);
    // Header, the one saved line and the total row.
    ASSERT_EQ(r->vsf1->rows(), 3);
    EXPECT_EQ(r->vsf1->text(1, 1), "01.001");
    EXPECT_EQ(r->vsf1->text(1, 2), "螺钉");
    EXPECT_EQ(r->vsf1->text(1, 3), "M6");
    EXPECT_EQ(r->vsf1->text(1, 4), "个");
    EXPECT_EQ(r->vsf1->text(1, 5), "主仓库");
    EXPECT_EQ(r->vsf1->displayText(1, 10), "7.00");
    EXPECT_EQ(r->vsf1->text(2, 1), "合计");
    // The load time differs from run to run, so the pattern fixes the counts and the three
    // decimals but not the seconds.
    EXPECT_TRUE(QRegularExpression("^共计:1个物料1条记录,\\(取数时间\\d+\\.\\d{3}秒\\)$")
                    .match(r->lblTitle->text())
                    .hasMatch())
        << r->lblTitle->text().toStdString();

    // J01 and J20 open the two windows through the opening-stock class.
    registerOpeningStock();
    frmMain main;
    QStringList opened;
    for (const char* menu : {"MenuSystemSetup3", "MenuGoodInitFind"}) {
        // The windows are modal, so trigger() does not return until they are closed. The timer is
        // queued beforehand and fires in the modal window's event loop, where it notes the title
        // and closes the window. A dash in the list means that no window was open.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            opened << (modal ? modal->windowTitle() : QStringLiteral("-"));
            if (modal)
                modal->close();
        });
        main.action(QString::fromLatin1(menu))->trigger();
    }
    EXPECT_EQ(opened, QStringList({"初始数据录入", "初始数据查询"}));
    // The registry is global; removing the class keeps it from reaching other tests.
    common::ComponentRegistry::global().remove(QString::fromLatin1(outside::kOpeningStock.classId));
}

// The new-field window on a real account set: the grid it opens with, the
// drop-downs, the checks and the one-transaction addition of a field.
#include "components/basic-info/item-classes/frmhsxmdetailnew.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/tests/itemclass_fixture.h"
#include "platform/ui/entrygrid.h"

#include <QAction>

using namespace qz;
using basicinfo::state;
using ui::Icon;
using W = basicinfo::FrmHSXMDetailNew;

namespace {

// Opens the field window on a class 12 made for each test. The window takes its class from the
// shared state, so that state is filled here as a selection in the class manager would do it.
class FieldWindowTest : public classtest::ItemClassFixture {
protected:
    void SetUp() override
    {
        ItemClassFixture::SetUp();
        // A failed assertion in SetUp keeps the test body from running, so no test works on a
        // class that was not created.
        ASSERT_EQ(basicinfo::createItemClass(conn, {12, "项目", "tblSelfP12"}), basicinfo::CreateClassResult::Created);
        state().frmItem.txtFItemClassId = "12";
        state().frmItem.txtTable = "tblSelfP12";
        state().frmItem.txtParamSQL = "12";
    }

    // Chooses entry index of the drop-down in row as the user does.
    static void choose(W& w, int row, int index)
    {
        // The index alone does not stand for a user's choice; the close-up handler is called as
        // well, and it updates the code column and the locks.
        w.fps1->setComboIndex(W::ColValue, row, index);
        w.fps1_ComboCloseUp(W::ColValue, row, index);
    }
    static void set(W& w, int row, const QString& text) { w.fps1->setText(W::ColValue, row, text); }

    // Finds a field of class 12 by its column name; the callers that read row 0 rely on the field
    // having been saved.
    db::Recordset field(const QString& name)
    {
        return conn.query("SELECT finterid, fname, fFieldType, fNumberDec, FMaxNumber, FMinNumber, fDefaultValue,"
                          " fIsNull, fValueItemID, fItemType FROM tblTableInfo WHERE fitemclassid = 12 AND fFieldName = ?",
                          {name});
    }
    // Compares the column name without regard to case and gives the type in lower case. An unknown
    // column gives an empty text, which fails the contains checks below.
    QString declaredType(const QString& column)
    {
        for (const db::ColumnDef& c : conn.columns("tblSelfP12"))
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c.declared.toLower();
        return {};
    }
};

// With prefix "A" and counter 7 the proposal for class 12 is "FSelf" + "12" + "A8". Opening the
// window only reads the counter.
TEST_F(FieldWindowTest, OpensWithTheClassesAndTheProposedColumnName)
{
    setCounter(101, "A", 7);
    W w;
    EXPECT_EQ(w.windowTitle(), "明细信息");
    EXPECT_EQ(w.fps1->text(W::ColValue, W::RowFieldName), "FSelf12A8");
    EXPECT_EQ(w.fps1->text(W::ColValue, W::RowType), "字符类型");
    EXPECT_EQ(w.fps1->text(W::ColCode, W::RowType), "1");
    EXPECT_EQ(w.fps1->text(W::ColCode, W::RowIsNull), "0");
    // The code of a value class is the pair of class id and item type, as in "12,0"; "-1,-1"
    // stands for none.
    EXPECT_EQ(w.fps1->text(W::ColCode, W::RowValueClass), "-1,-1");
    const ui::CellType classes = w.fps1->cellType(W::ColValue, W::RowValueClass);
    EXPECT_EQ(classes.items.first(), "无");
    // Classes of both kinds are offered, plus the entry "无" in front.
    EXPECT_EQ(classes.items.size(), 1 + count("SELECT COUNT(*) AS n FROM tblItemClass"));
    EXPECT_TRUE(classes.items.contains("项目"));
    EXPECT_TRUE(classes.codes.contains("12,0"));
    // Decimals and limits are open for the number type only, and the window starts with the text
    // type.
    for (int r = W::RowDecimals; r <= W::RowMin; ++r)
        EXPECT_TRUE(w.fps1->isLocked(W::ColValue, r));
    EXPECT_TRUE(w.fps1->isColumnHidden(W::ColCode));
    EXPECT_TRUE(hook.messages().isEmpty());
}

// Follows one number field from the grid to the definition row, the counter and the column, then
// checks that this window takes no second field.
TEST_F(FieldWindowTest, TheFirstFieldIsNumberFourAndTheCounterMovesOn)
{
    setCounter(101, "A", 7);
    int refreshed = 0;
    W w([&] { ++refreshed; });
    set(w, W::RowName, " 预算 ");
    choose(w, W::RowType, 2); // 数字
    for (int r = W::RowDecimals; r <= W::RowMin; ++r)
        EXPECT_FALSE(w.fps1->isLocked(W::ColValue, r));
    set(w, W::RowDecimals, "3");
    set(w, W::RowMax, "99999999.99");
    set(w, W::RowMin, "-5.5");
    set(w, W::RowDefault, "1");
    choose(w, W::RowIsNull, 1);
    ASSERT_TRUE(w.Save_Click());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, Icon::Information);
    EXPECT_EQ(hook.lastText(), "数据保存成功!");
    EXPECT_EQ(refreshed, 1);

    const db::Recordset f = field("FSelf12A8");
    ASSERT_EQ(f.count(), 1);
    // The class starts with base fields 1 to 3.
    EXPECT_EQ(f.toInt(0, "finterid"), 4);
    EXPECT_EQ(f.text(0, "fname"), "预算");
    EXPECT_EQ(f.toInt(0, "fFieldType"), 13);
    EXPECT_EQ(f.toInt(0, "fNumberDec"), 3);
    EXPECT_EQ(f.toDecimal(0, "FMaxNumber").toString(), "99999999.99");
    EXPECT_EQ(f.toDecimal(0, "FMinNumber").toString(), "-5.5");
    EXPECT_EQ(f.text(0, "fDefaultValue"), "1");
    EXPECT_EQ(f.toInt(0, "fIsNull"), 1);
    // Without a value class both its id and its type are stored as NULL, not as the -1 of the
    // grid's code.
    EXPECT_TRUE(f.isNull(0, "fValueItemID"));
    EXPECT_TRUE(f.isNull(0, "fItemType"));
    EXPECT_EQ(counter(101), 8);
    EXPECT_TRUE(hasColumn("tblSelfP12", "FSelf12A8"));
    // The 3 decimals typed in the grid become the scale of the column.
    EXPECT_TRUE(declaredType("FSelf12A8").contains("numeric(18,3)")) << declaredType("FSelf12A8").toStdString();

    // One field per opening: the button stays off, the name rows are empty.
    EXPECT_FALSE(w.Save->isEnabled());
    EXPECT_TRUE(w.fps1->text(W::ColValue, W::RowName).isEmpty());
    EXPECT_TRUE(w.fps1->text(W::ColValue, W::RowFieldName).isEmpty());
    EXPECT_EQ(w.fps1->activeRow(), int(W::RowName));
    hook.clear();
    // Calling the handler directly gets past the disabled button, and it must still refuse,
    // without a message.
    EXPECT_FALSE(w.Save_Click());
    EXPECT_TRUE(hook.messages().isEmpty());

    // The next proposal, for any class, ends in 9.
    state().frmItem.txtFItemClassId = "3";
    // The counter is shared by all classes, so the number goes on from 8 to 9 although the class
    // is another one.
    W next;
    EXPECT_EQ(next.fps1->text(W::ColValue, W::RowFieldName), "FSelf3A9");
}

// For each case the message, its icon and the row that receives the cursor are checked, and the
// window must keep the values and stay ready for another save.
TEST_F(FieldWindowTest, ChecksComeInOrderWithTheirRowAndNothingIsWritten)
{
    struct Case {
        int type; // index in the type drop-down
        const char *name, *field, *dec, *max, *min;
        Icon icon;
        const char* message;
        int row;
    };
    // Decimals and limits are asked for with the number type, index 2, only. The minimum 10
    // against the maximum 9 shows that they are compared as numbers, since as texts "10" would
    // sort before "9".
    const Case cases[] = {
        {0, " ", "FA", "", "", "", Icon::Critical, "名称不能为空", W::RowName},
        {0, "甲", " ", "", "", "", Icon::Critical, "字段名不能为空", W::RowFieldName},
        {2, "甲", "FA", "", "9", "1", Icon::Warning, "小数点位数不能为空!", W::RowDecimals},
        {2, "甲", "FA", "2", "", "1", Icon::Warning, "最大值不能为空!", W::RowMax},
        {2, "甲", "FA", "2", "9", "", Icon::Warning, "最小值不能为空!", W::RowMin},
        {2, "甲", "FA", "2", "9", "10", Icon::Warning, "最小值不能大于最大值!", W::RowMin},
        {0, "甲", "1FA", "", "", "", Icon::Warning, "字段名只能由字母、数字和下划线组成，并以字母或下划线开头!", W::RowFieldName},
        {0, "甲", "F A", "", "", "", Icon::Warning, "字段名只能由字母、数字和下划线组成，并以字母或下划线开头!", W::RowFieldName},
        {0, "甲", "F;DROP", "", "", "", Icon::Warning, "字段名只能由字母、数字和下划线组成，并以字母或下划线开头!", W::RowFieldName},
    };
    const int start = counter(101);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        hook.clear();
        W w;
        choose(w, W::RowType, c.type);
        set(w, W::RowName, c.name);
        set(w, W::RowFieldName, c.field);
        set(w, W::RowDecimals, c.dec);
        set(w, W::RowMax, c.max);
        set(w, W::RowMin, c.min);
        EXPECT_FALSE(w.Save_Click());
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->icon, c.icon);
        EXPECT_EQ(hook.last()->title, "资料标题");
        EXPECT_EQ(hook.lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(w.fps1->activeRow(), c.row);
        EXPECT_EQ(w.fps1->activeCol(), int(W::ColValue));
        EXPECT_EQ(w.fps1->text(W::ColValue, W::RowName), c.name); // values kept
        EXPECT_TRUE(w.Save->isEnabled());
    }
    // Just the three base fields, so none of the cases added a definition row.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblTableInfo WHERE fitemclassid = 12"), 3);
    EXPECT_EQ(counter(101), start);
}

// Going back from number to text locks the number rows without clearing them, and a save stores
// what they hold: decimals 2 and maximum 5. The minimum was never typed and becomes NULL.
TEST_F(FieldWindowTest, NumberRowsLockAgainButKeepTheirValues)
{
    W w;
    set(w, W::RowName, "备注");
    set(w, W::RowFieldName, "FNote");
    choose(w, W::RowType, 2);
    set(w, W::RowDecimals, "2");
    set(w, W::RowMax, "5");
    choose(w, W::RowType, 0);
    EXPECT_TRUE(w.fps1->isLocked(W::ColValue, W::RowDecimals));
    EXPECT_EQ(w.fps1->text(W::ColCode, W::RowType), "1");
    // Index -1 means that the list was closed without a choice, and the code chosen before must
    // survive it.
    w.fps1_ComboCloseUp(W::ColValue, W::RowType, -1); // closed without a choice
    EXPECT_EQ(w.fps1->text(W::ColCode, W::RowType), "1");
    ASSERT_TRUE(w.Save_Click());
    const db::Recordset f = field("FNote");
    EXPECT_EQ(f.toInt(0, "fFieldType"), 1);
    EXPECT_EQ(f.toInt(0, "fNumberDec"), 2);
    EXPECT_EQ(f.toDecimal(0, "FMaxNumber").toString(), "5");
    EXPECT_TRUE(f.isNull(0, "FMinNumber"));
    // The stored decimals do not affect the column: the text type gives VARCHAR(100), which
    // servers may report under another spelling, so only its parts are looked for.
    const QString type = declaredType("FNote");
    EXPECT_TRUE(type.contains("char") && type.contains("100")) << type.toStdString();
}

// Whichever type is chosen, a value class makes the definition say text, code 1, while the column
// becomes an integer that holds the id of the picked row.
TEST_F(FieldWindowTest, AValueClassFieldIsTextTypedWithAnIntColumn)
{
    conn.execute("INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (50, '资料类型', NULL, 1)");
    // The number type, index 2, would need its decimals and limits filled in before a save.
    for (int typeIndex : {0, 1, 3}) { // 字符类型, 日期, 货币
        SCOPED_TRACE(typeIndex);
        W w;
        const ui::CellType classes = w.fps1->cellType(W::ColValue, W::RowValueClass);
        const int at = int(classes.codes.indexOf("50,1"));
        // Index 0 is the entry for no class and -1 means not found, so a real class lies above 0.
        ASSERT_GT(at, 0);
        const QString column = QString("FRef%1").arg(typeIndex);
        set(w, W::RowName, "来源");
        set(w, W::RowFieldName, column);
        choose(w, W::RowType, typeIndex);
        choose(w, W::RowValueClass, at);
        EXPECT_EQ(w.fps1->text(W::ColCode, W::RowValueClass), "50,1");
        ASSERT_TRUE(w.Save_Click());
        const db::Recordset f = field(column);
        EXPECT_EQ(f.toInt(0, "fFieldType"), 1);
        EXPECT_EQ(f.toInt(0, "fValueItemID"), 50);
        EXPECT_EQ(f.toInt(0, "fItemType"), 1);
        const QString type = declaredType(column);
        EXPECT_TRUE(type.contains("int")) << type.toStdString();
    }
    // Two fields with one caption are accepted.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblTableInfo WHERE fitemclassid = 12 AND fname = '来源'"), 3);
}

// These two types have a fixed column type that takes nothing from the decimals row.
TEST_F(FieldWindowTest, DatesAndCurrencyGetTheirColumnTypes)
{
    const struct {
        int typeIndex;
        const char *column, *type;
    } cases[] = {{1, "FDay", "timestamp"}, {3, "FMoney", "numeric(18,6)"}};
    for (const auto& c : cases) {
        W w;
        set(w, W::RowName, "字段");
        set(w, W::RowFieldName, c.column);
        choose(w, W::RowType, c.typeIndex);
        ASSERT_TRUE(w.Save_Click());
        const QString type = declaredType(c.column);
        EXPECT_TRUE(type.contains(c.type)) << type.toStdString();
    }
    // The amount uses all six decimals of the column, so a smaller scale would change the value
    // read back: 1234567891 units are 1234.567891.
    conn.execute("INSERT INTO tblSelfP12 (fitemid, FMoney) VALUES (1, ?)", {QVariant::fromValue(Decimal::fromUnits(1234567891))});
    EXPECT_EQ(conn.query("SELECT FMoney FROM tblSelfP12").toDecimal(0, "FMoney").toString(), "1234.567891");
}

// The three names are base columns of the class table written in other letter cases, so the clash
// must be found regardless of case. They are valid names and pass the window's own checks; the
// failure comes as a Critical message.
TEST_F(FieldWindowTest, AColumnTheTableHasRollsEverythingBack)
{
    for (const char* name : {"fnumber", "FNAME", "fitemid"}) {
        SCOPED_TRACE(name);
        hook.clear();
        const int start = counter(101);
        W w;
        set(w, W::RowName, "重复");
        set(w, W::RowFieldName, name);
        EXPECT_FALSE(w.Save_Click());
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->icon, Icon::Critical);
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblTableInfo WHERE fitemclassid = 12"), 3);
        // The counter must not move for a field that was not added.
        EXPECT_EQ(counter(101), start);
        // The button stays on and the name stays in the grid, so the user can correct it and save
        // again.
        EXPECT_TRUE(w.Save->isEnabled());
        EXPECT_EQ(w.fps1->text(W::ColValue, W::RowFieldName), name);
    }
}

TEST_F(FieldWindowTest, AClassWithoutATableOfItsOwnTakesNoField)
{
    // The customers of a set made before their class table came with the
    // template, as the field window would see them without the class manager.
    conn.execute("UPDATE tblItemClass SET fItemTable = NULL WHERE fItemClassId = 1");
    conn.execute("DELETE FROM tblTableInfo WHERE fitemclassid = 1");
    state().frmItem.txtFItemClassId = "1";
    // An empty table name is what the shared state would hold for such a class.
    state().frmItem.txtTable = "";
    W w;
    set(w, W::RowName, "电话");
    set(w, W::RowFieldName, "FPhone");
    EXPECT_FALSE(w.Save_Click());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, Icon::Critical);
    // The field must not be left as a definition row without a column behind it.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblTableInfo WHERE fitemclassid = 1"), 0);
}

} // namespace

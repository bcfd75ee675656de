// The list-column setup on a real account set: the rows it offers, what it
// stores, and the order the item list reads back.
#include "components/basic-info/item-classes/frmhsxmdetailsetup.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/item-classes/itemfields.h"
#include "components/basic-info/item-classes/listcolumns.h"
#include "components/basic-info/tests/itemclass_fixture.h"
#include "platform/ui/entrygrid.h"

#include <QAction>

using namespace qz;
using basicinfo::state;
using ui::Icon;
using W = basicinfo::FrmHSXMDetailSetup;

namespace {

// Gives class 12 one reference field and one plain field, so the tests meet both shapes of row
// that the setup offers. Stored rows are read straight from tblDetailShowInfo over the fixture's
// connection, not through the code under test.
class ListColumnTest : public classtest::ItemClassFixture {
protected:
    void SetUp() override
    {
        ItemClassFixture::SetUp();
        ASSERT_EQ(basicinfo::createItemClass(conn, {12, "项目", "tblSelfP12"}), basicinfo::CreateClassResult::Created);
        basicinfo::NewField f;
        f.classId = "12";
        f.classTable = "tblSelfP12";
        f.caption = "负责人";
        f.fieldName = "FBoss";
        f.valueClassId = 9;
        f.valueItemType = 0;
        basicinfo::addItemField(conn, f);
        f.caption = "地址,楼层";
        f.fieldName = "FAddress";
        // Without a value class the second field is plain and gives a single row, FAddress, where
        // FBoss gives FBossNumber and FBossName. The comma in its caption has to reach the grid
        // unsplit.
        f.valueClassId.reset();
        f.valueItemType.reset();
        basicinfo::addItemField(conn, f);
        // The window finds its class through this shared state, so it is set before a test
        // constructs one.
        state().frmItem.txtFItemClassId = "12";
    }

    struct Stored {
        QString key;
        int shown, width;
        bool operator==(const Stored&) const = default;
    };
    // Sorted by fOrder, so comparing the result also tests the order in which the rows were saved.
    QList<Stored> stored()
    {
        const db::Recordset rs = conn.query(
            "SELECT fFieldName, fisShow, fColWidth FROM tblDetailShowInfo WHERE fitemclassid = 12 ORDER BY fOrder");
        QList<Stored> out;
        for (int r = 0; r < rs.count(); ++r)
            out.append({rs.text(r, "fFieldName"), rs.toInt(r, "fisShow"), rs.toInt(r, "fColWidth")});
        return out;
    }
    static QStringList column(const W& w, int col)
    {
        QStringList out;
        for (int r = 1; r <= w.fps1->rowCount(); ++r)
            out << w.fps1->text(col, r);
        return out;
    }
};

TEST_F(ListColumnTest, AClassWithoutRowsOffersOneRowPerKeyAndStoresThemAll)
{
    W w;
    EXPECT_EQ(w.windowTitle(), "核算项目明细设置");
    // Six rows from five fields: three base fields that came with the class, two rows for the
    // reference field and one for the plain field.
    EXPECT_EQ(column(w, W::ColCaption),
              QStringList({"代码", "名称", "全名", "负责人代码", "负责人", "地址,楼层"}));
    EXPECT_EQ(column(w, W::ColKey),
              QStringList({"fNumber", "fName", "ffullname", "FBossNumber", "FBossName", "FAddress"}));
    EXPECT_TRUE(w.fps1->isColumnHidden(W::ColKey));
    for (int r = 1; r <= 2; ++r) {
        EXPECT_TRUE(w.fps1->isChecked(W::ColShow, r));
        EXPECT_TRUE(w.fps1->isLocked(W::ColShow, r));
        EXPECT_TRUE(w.fps1->isLocked(W::ColCaption, r));
    }
    EXPECT_FALSE(w.fps1->isChecked(W::ColShow, 3));
    EXPECT_FALSE(w.fps1->isLocked(W::ColShow, 3));
    EXPECT_TRUE(w.fps1->text(W::ColWidth, 3).isEmpty());

    w.fps1->setText(W::ColWidth, 1, "1200");
    // 30 is below the smallest width and is expected back as 50, as are the rows whose width stays
    // blank.
    w.fps1->setText(W::ColWidth, 2, "30");
    w.fps1->setChecked(W::ColShow, 5, true);
    w.fps1->setText(W::ColWidth, 5, "800");
    ASSERT_TRUE(w.Save_Click());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, Icon::Information);
    EXPECT_EQ(hook.lastText(), "数据保存成功!");
    const QList<Stored> expected{{"fNumber", 1, 1200}, {"fName", 1, 50},     {"ffullname", 0, 50},
                                 {"FBossNumber", 0, 50}, {"FBossName", 1, 800}, {"FAddress", 0, 50}};
    EXPECT_EQ(stored(), expected);

    // The item list reads the shown columns in the order written.
    QStringList keys;
    // Rows 3, 4 and 6 were saved as not shown, so three of the six keys remain here.
    for (const basicinfo::ShownColumn& c : basicinfo::shownListColumns(conn, 12))
        keys << c.key + ":" + QString::number(c.width);
    EXPECT_EQ(keys, QStringList({"fNumber:1200", "fName:50", "FBossName:800"}));
}

TEST_F(ListColumnTest, StoredRowsFillTheGridAndStaleKeysGoAtTheNextSave)
{
    // The values are key, shown, width and order. FAddress stands first, FGone matches no field of
    // class 12, and fName is stored as hidden.
    const QVariantList rows[] = {{"FAddress", 1, 900, 1}, {"FGone", 1, 700, 2}, {"fName", 0, 1500, 3}};
    for (const QVariantList& r : rows)
        conn.execute("INSERT INTO tblDetailShowInfo (fitemclassid, fFieldName, fisShow, fColWidth, fOrder)"
                     " VALUES (12, ?, ?, ?, ?)",
                     r);
    W w;
    EXPECT_TRUE(w.fps1->isChecked(W::ColShow, 6));
    EXPECT_EQ(w.fps1->text(W::ColWidth, 6), "900");
    EXPECT_TRUE(w.fps1->isChecked(W::ColShow, 2)); // the name is always shown
    EXPECT_EQ(w.fps1->text(W::ColWidth, 2), "1500");
    EXPECT_EQ(w.fps1->rowCount(), 6);
    ASSERT_TRUE(w.Save_Click());
    const QList<Stored> s = stored();
    // The save writes the grid's rows in grid order: FAddress moves from order 1 to the last
    // place, the keys without a stored row are added, and FGone is dropped.
    ASSERT_EQ(s.size(), 6);
    EXPECT_EQ(s[1], (Stored{"fName", 1, 1500}));
    EXPECT_EQ(s[5], (Stored{"FAddress", 1, 900}));
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblDetailShowInfo WHERE fFieldName = 'FGone'"), 0);
}

TEST_F(ListColumnTest, AFailedLoadLeavesNothingToSave)
{
    conn.execute("INSERT INTO tblDetailShowInfo (fitemclassid, fFieldName, fisShow, fColWidth, fOrder)"
                 " VALUES (12, 'FAddress', 1, 900, 1)");
    // This changes the state's connection string and nothing else. The fixture's conn stays on the
    // real database, so stored() still works below.
    state().frmItem.txtDBConnection = server->connectionString("missing");
    W w;
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, Icon::Critical);
    EXPECT_EQ(hook.last()->title, "资料标题");
    EXPECT_FALSE(w.Save->isEnabled());
    // Clears the recorded messages, so that the check below proves the refused save shows none of
    // its own.
    hook.clear();
    EXPECT_FALSE(w.Save_Click());
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(ListColumnTest, WidthsBelowTheSmallestAreStoredAsFifty)
{
    const struct {
        const char* typed;
        int stored;
    } cases[] = {{"", 50}, {"30", 50}, {"49", 50}, {"50", 50}, {"51", 51}, {"9999", 9999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Hands the typed width directly to the save, without a window. The cases 49, 50 and 51
        // stand on both sides of the limit.
        QVector<basicinfo::ListColumnRow> rows{{"代码", "fNumber", true, c.typed}};
        basicinfo::saveListColumns(conn, 12, rows);
        EXPECT_EQ(stored().value(0).width, c.stored);
    }
}

} // namespace

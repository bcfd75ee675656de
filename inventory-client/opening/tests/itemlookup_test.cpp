// The inventory client's item lookup: goods with their unit and unit group,
// units within a group, other classes, and results kept after a miss.
#include "inventory-client/tests/support.h"

#include "inventory-client/opening/checkitemnumber.h"
#include "inventory-client/opening/initdata.h"
#include "platform/ui/messagebox.h"

using namespace qz;
using namespace qz::inventory;

namespace {

class ItemLookupTest : public qz::inventory::testing::SetTest {
protected:
    void SetUp() override
    {
        SetTest::SetUp();
        loginAs(1, "admin", 1);
        // Unit groups 100 (数量组) and 200, units 101 个 (code "01") and 201
        // (code "01" too, of the other group).
        exec("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, fDepth, fIsLock) VALUES "
             "(100, 'G1', '数量组', 7, 0, 0, 1, 0), (101, '01', '个', 7, 100, 1, 2, 1), "
             "(200, 'G2', '重量组', 7, 0, 0, 1, 0), (201, '02', '千克', 7, 200, 1, 2, 0), "
             "(300, '01.001', '螺钉', 3, 0, 1, 2, 0), (301, '01.002', '螺母', 3, 0, 1, 2, 1), "
             "(302, '01.003', '垫圈', 3, 0, 1, 2, NULL), "
             "(400, '01', '主仓库', 4, 0, 1, 1, 0), (401, '02', '旧仓库', 4, 0, 1, 1, NULL), "
             "(402, '03', '仓库组', 4, 0, 0, 1, 0)");
        exec("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName, fxs, fIsDefault) VALUES "
             "(101, '01', '个', 1, 1), (201, '01', '千克', 1, 1)");
        exec("INSERT INTO icitem (fItemId, fNumber, fName, fModel, fUnitId, fUnitParentId) VALUES "
             "(300, '01.001', '螺钉', 'M6', 101, 100), (301, '01.002', '螺母', 'M6', 101, 100), "
             "(302, '01.003', '垫圈', NULL, NULL, NULL), (303, 'A''B', '无卡片', '', 999, 100)");
    }

    QString found(short cls, const QString& code, short group = 0)
    {
        if (!checkItemNumber(cls, code, group))
            return QStringLiteral("-");
        const ItemLookupResults& r = itemLookup();
        return QStringList{r.gItemId, r.gItemNumber, r.gItemName}.join('|');
    }
};

} // namespace

TEST_F(ItemLookupTest, GoodsUnitsAndOtherClassesAsTheInventoryFindsThem)
{
    ui::MessageHook hook;
    // Goods: the stored spelling, the model, the default unit and the group.
    EXPECT_EQ(found(3, "01.001"), "300|01.001|螺钉");
    const ItemLookupResults& r = itemLookup();
    EXPECT_EQ(r.gItemModel, "M6");
    EXPECT_EQ(r.gUnitId, "101");
    EXPECT_EQ(r.gUnitNumber, "01");
    EXPECT_EQ(r.gUnitName, "个");
    EXPECT_EQ(r.gUnitParentId, "100");

    const struct {
        short cls;
        const char* code;
        short group;
        const char* answer;
    } cases[] = {
        {3, "01.002", 0, "-"},               // locked goods
        {3, "01.003", 0, "302|01.003|垫圈"}, // fIsLock NULL counts as usable
        {3, " 01.001", 0, "-"},              // nothing trimmed
        {3, "A'B", 0, "303|A'B|无卡片"},     // a quote, bound; no tblItem row
        {3, "x' OR '1'='1", 0, "-"},
        {7, "01", 0, "101|01|个"},           // units: locked or not, lowest id first
        {7, "01", 200, "201|01|千克"},
        {7, "02", 0, "-"},
        {7, "01", 300, "-"},                 // no unit of that group
        {4, "01", 0, "400|01|主仓库"},
        {4, "03", 0, "-"},                   // a group is no detail item
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(c.cls, QString::fromUtf8(c.code), c.group), QString::fromUtf8(c.answer)) << c.code;

    // Goods without a unit give empty unit values; a unit id naming no unit
    // card keeps the id with empty code and name.
    ASSERT_TRUE(checkItemNumber(3, "01.003"));
    EXPECT_EQ(r.gUnitId, "");
    EXPECT_EQ(r.gUnitName, "");
    EXPECT_EQ(r.gItemModel, "");
    ASSERT_TRUE(checkItemNumber(3, "a'b"));
    EXPECT_EQ(r.gItemNumber, "A'B");
    EXPECT_EQ(r.gUnitId, "999");
    EXPECT_EQ(r.gUnitNumber, "");

    // A miss leaves every result as it was; a unit lookup leaves the goods values.
    ASSERT_TRUE(checkItemNumber(3, "01.001"));
    EXPECT_FALSE(checkItemNumber(3, "99.999"));
    EXPECT_EQ(r.gItemName, "螺钉");
    EXPECT_EQ(r.gUnitParentId, "100");
    ASSERT_TRUE(checkItemNumber(7, "01", 200));
    EXPECT_EQ(r.gItemName, "千克");
    EXPECT_EQ(r.gItemModel, "M6");
    EXPECT_EQ(r.gUnitName, "个");
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(ItemLookupTest, OpeningStockLinesAreReadAndReplacedPerWarehouse)
{
    ui::MessageHook hook;
    auto line = [](const char* id, const char* code, const char* unitId, const char* unit, const char* batch,
                   std::initializer_list<const char*> figures) {
        InitLine l;
        l.itemId = QString::fromLatin1(id);
        l.itemNumber = QString::fromUtf8(code);
        l.unitId = QString::fromLatin1(unitId);
        l.unitName = QString::fromUtf8(unit);
        l.batch = QString::fromUtf8(batch);
        int i = 0;
        for (const char* f : figures)
            l.figures[i++] = QString::fromLatin1(f);
        return l;
    };
    exec("INSERT INTO tblInitData (fStockID, fItemId, fUnitId, fbatchno, fQty) VALUES (401, 300, 101, '', 5)");
    const QVector<InitLine> lines = {
        line("302", "01.003", "101", "个", " b'1 ", {"1", "2", "", "", "1", "2"}),
        line("300", "01.001", "101", "个", "", {"10", "100", "3", "30", "7", "70"}),
        line("300", "01.001", "", "", "B2", {"1", "1", "0", "0", "1", "1"}), // no unit: not saved
        line("300", "01.001", "101", "个", "A1", {"0.125", "1.5", "", "", "0.125", "1.5"}),
    };
    ASSERT_TRUE(saveInitData(nullptr, 400, lines));
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblInitData WHERE fStockID = 400"), "3");
    EXPECT_EQ(value("SELECT fbatchno FROM tblInitData WHERE fItemId = 302"), "b'1");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblInitData WHERE fStockID = 401"), "1");

    // Read back by code, then batch; a stored negative figure reads as its
    // absolute value.
    exec("UPDATE tblInitData SET fOutAmount = -30 WHERE fStockID = 400 AND fbatchno = ''");
    QVector<InitLine> read;
    ASSERT_TRUE(loadInitData(nullptr, 400, read));
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0].batch, "");
    EXPECT_EQ(read[0].itemName, "螺钉");
    EXPECT_EQ(read[0].model, "M6");
    EXPECT_EQ(read[0].unitName, "个");
    EXPECT_EQ(read[0].unitNumber, "01");
    EXPECT_EQ(read[0].unitParentId, "100");
    EXPECT_EQ(read[0].figures[3], "30");
    EXPECT_EQ(read[0].figures[5], "70");
    EXPECT_EQ(read[1].batch, "A1");
    EXPECT_EQ(read[1].figures[0], "0.125");
    EXPECT_EQ(read[2].itemNumber, "01.003");

    // Once another desktop has ended the initialisation, nothing is written.
    {
        db::Connection c;
        c.open(cs);
        c.call("sp_WQ_startStock", {2009, 1});
    }
    EXPECT_FALSE(saveInitData(nullptr, 400, {}));
    EXPECT_EQ(hook.texts(), QStringList({"账套已经结束初始化，不能录入初始数据"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblInitData WHERE fStockID = 400"), "3");

    // Before that, an empty grid empties the warehouse.
    exec("DELETE FROM tblSystemInfo WHERE fTypeId = 14");
    ASSERT_TRUE(saveInitData(nullptr, 400, {}));
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblInitData WHERE fStockID = 400"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblInitData WHERE fStockID = 401"), "1");
}

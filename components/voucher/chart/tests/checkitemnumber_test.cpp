// The item-code lookup on a real account set.
#include "components/voucher/chart/checkitemnumber.h"
#include "components/voucher/mdlmain.h"
#include "database/testing/fixture.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

using namespace qz;
using voucher::checkItemNumber;
using voucher::state;

namespace {

// Checks checkItemNumber against a freshly created account set on a temporary server. SetUp seeds
// the rows through the fixture's own connection c, while the lookup works from the connection
// string handed to state().init. A hit comes back twice, as the return value and in the gCheckItem
// fields of state(), so the tests read both. The hook collects message boxes, which lets a test
// demand silence or an exact text. Because state() is shared by the whole process, it is reset
// before and after each test.
class CheckItemNumberTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    QString cs;
    db::Connection c;
    ui::MessageHook hook;

    void SetUp() override
    {
        cs = fixture::createAccountSet(server);
        c.open(cs);
        state() = voucher::ModuleState();
        state().init(cs, "凭证", "1", "/opt/qz");
        struct Item {
            int id;
            const char* code;
            const char* name;
            int cls;
            int parent;
            int detail;
            // A QVariant, so that NULL can be stored beside 0 and 1.
            QVariant lock;
        };
        const Item items[] = {
            {1, "01", "华东客户", 1, 0, 0, 0},        // a group
            {2, "01.001", "甲公司", 1, 1, 1, 0},
            {3, "01.002", "乙公司", 1, 1, 1, 1},      // locked
            {4, "01.003", "丙公司", 1, 1, 1, QVariant()}, // lock never written
            {5, "A1", "螺钉", 3, 0, 1, 0},
            {6, "A2", "螺母", 3, 0, 1, 1},            // goods locked
            {10, "重量组", "重量组", 7, 0, 0, 0},
            {11, "kg", "千克", 7, 10, 1, 1},          // a locked unit
            {20, "数量组", "数量组", 7, 0, 0, 0},
            {21, "pcs", "个", 7, 20, 1, 0},
        };
        for (const Item& i : items)
            c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, fDepth, "
                      "fIsLock) VALUES (?, ?, ?, ?, ?, ?, 1, ?)",
                      {i.id, QString::fromUtf8(i.code), QString::fromUtf8(i.name), i.cls, i.parent, i.detail, i.lock});
        // Goods 5 and 6 have a row in both tables, 7 only its card, so finding A3 shows that a
        // tblItem row is not required.
        c.execute("INSERT INTO icitem (fItemId, fNumber, fName, fUnitId) VALUES (5, 'A1', '螺钉', 21), "
                  "(6, 'A2', '螺母', 21), (7, 'A3', '垫片', 21)"); // A3: no tblItem row
        c.execute("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName, fxs, fIsDefault) VALUES "
                  "(11, 'kg', '千克', 1, 1), (21, 'pcs', '个', 1, 1)");
        // Both rows carry the code 01, so only the class can tell them apart: 30 must give id 1
        // and 31 id 2.
        c.execute("INSERT INTO tblSubType (fItemId, fNumber, fName, fItemClassId) VALUES "
                  "(1, '01', '国有', 30), (2, '01', '集体', 31)");
    }
    void TearDown() override { state() = voucher::ModuleState(); }
};

} // namespace

TEST_F(CheckItemNumberTest, FindsOnlyWhatMayBeUsed)
{
    struct Case {
        short kind, cls;
        const char* code;
        // 0 sets no limit to a group; otherwise the unit must belong to it. kg has parent 10, so
        // it is found with 0 and 10 but not with 20.
        short group;
        const char* id; // "" : not found
    } const cases[] = {
        {1, 1, "01.001", 0, "2"},
        {1, 1, "01.002", 0, ""},    // locked item
        {1, 1, "01", 0, ""},        // group row
        {1, 1, "01.003", 0, "4"},   // no lock written counts as unlocked
        {1, 1, " 01.001", 0, ""},   // a leading blank is not trimmed
        {1, 1, "01.001 ", 0, ""},
        {1, 2, "01.001", 0, ""},    // other class
        {1, 3, "A1", 0, "5"},
        {1, 3, "a1", 0, "5"},       // codes compare without letter case
        {1, 3, "A2", 0, ""},        // goods whose item is locked
        {1, 3, "A3", 0, "7"},       // goods card without tblItem row
        {1, 7, "kg", 0, "11"},      // a locked unit is found
        {1, 7, "kg", 10, "11"},
        {1, 7, "kg", 20, ""},       // not of that group
        {1, 7, "pcs", 20, "21"},
        {2, 30, "01", 0, "1"},
        {2, 31, "01", 0, "2"},
        {2, 32, "01", 0, ""},
        {3, 1, "01.001", 0, ""},    // unknown kind
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.code) + " class " + std::to_string(k.cls));
        const auto found = checkItemNumber(k.kind, k.cls, QString::fromUtf8(k.code), k.group);
        // A miss becomes a null QString, which Qt compares equal to the empty expected id.
        EXPECT_EQ(found ? found->id : QString(), QString::fromUtf8(k.id));
    }
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_FALSE(state().holdsConnection());
}

TEST_F(CheckItemNumberTest, ResultsStayAfterAFailedLookup)
{
    const auto found = checkItemNumber(1, 3, "A3", 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "垫片");
    EXPECT_EQ(found->number, "A3");
    EXPECT_EQ(state().gCheckItemName, "垫片");
    EXPECT_EQ(state().gCheckItemNumber, "A3");
    EXPECT_EQ(state().gCheckItemId, "7");

    // A miss leaves the earlier hit in state(), so a caller must go by the return value:
    // gCheckItemId still says 7 here.
    EXPECT_FALSE(checkItemNumber(1, 1, "没有", 0));
    EXPECT_EQ(state().gCheckItemName, "垫片");
    EXPECT_EQ(state().gCheckItemNumber, "A3");
    EXPECT_EQ(state().gCheckItemId, "7");
}

TEST_F(CheckItemNumberTest, ADatabaseErrorIsShownAndFindsNothing)
{
    c.execute("DROP TABLE tblSubType");
    // A marker value: the failing lookup must neither clear nor replace it.
    state().gCheckItemId = "9";
    EXPECT_FALSE(checkItemNumber(2, 30, "01", 0));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(hook.last()->title, "凭证");
    EXPECT_EQ(state().gCheckItemId, "9");
    EXPECT_FALSE(state().holdsConnection());
}

TEST_F(CheckItemNumberTest, AFailedOpenFindsNothing)
{
    // The seeded rows still exist in the real account set, so the miss comes from the failed open
    // alone.
    state().init(server.connectionString("missing"), "凭证", "1", "/opt/qz");
    EXPECT_FALSE(checkItemNumber(1, 1, "01.001", 0));
    EXPECT_EQ(hook.texts(), QStringList({"数据库文件不存在或读取错误!"}));
}

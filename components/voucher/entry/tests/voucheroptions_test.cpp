// The voucher options window: the five rows of tblSystemInfo loaded and
// rewritten, and the two flags that reach open voucher windows changed only
// by a successful save.
#include "components/voucher/entry/frmvouchersetup.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/voucheroptions.h"
#include "components/voucher/tests/voucherfixture.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QPushButton>

using namespace qz;
using namespace qz::testing;
using namespace qz::voucher;

namespace {

// Every test starts without the five option rows and with freshly initialised module state, so
// rows, flags and messages seen later come from the test's own steps. Tests that need stored rows
// write them first.
class VoucherOptionsTest : public VoucherSetTest {
protected:
    void SetUp() override
    {
        VoucherSetTest::SetUp();
        c.execute("DELETE FROM tblSystemInfo WHERE fTypeId IN (57, 58, 59, 60, 67)");
        // The module state outlives a single test, so it is replaced before init; otherwise flags
        // set by an earlier test would carry over.
        state() = ModuleState();
        state().init(cs, QStringLiteral("凭证"), QStringLiteral("1"), QString());
    }
    void TearDown() override
    {
        // The connection is closed before the state, which can hold one, is replaced.
        closeDB();
        state() = ModuleState();
    }
    // The five rows as "code:value:name:description", in code order.
    QStringList rows()
    {
        // The order by code is what lets the tests address a row by position: rows().at(1) is code
        // 58 once all five exist.
        const db::Recordset rs = c.query("SELECT fTypeId, fValue, fName, fDescription FROM tblSystemInfo "
                                         "WHERE fTypeId IN (57, 58, 59, 60, 67) ORDER BY fTypeId");
        QStringList out;
        // The first arg fills %1 with the code, giving for example "58:%2:%3:%4"; the
        // three-argument call then fills the rest in one pass, so a percent sign inside a stored
        // text is not taken for a placeholder.
        for (int r = 0; r < rs.count(); ++r)
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(rs.toInt(r, "fTypeId"))
                       .arg(rs.text(r, "fValue"), rs.text(r, "fName"), rs.text(r, "fDescription"));
        return out;
    }
    ui::MessageHook hook;
};

} // namespace

TEST_F(VoucherOptionsTest, ASetWithoutRowsOpensUntickedAndOkWritesAllFive)
{
    state().gSaveNew = 1; // from the per-user value; no row 58 leaves it
    FrmVoucherSetup w;
    EXPECT_EQ(w.windowTitle(), "凭证设置选项");
    for (QCheckBox* b : w.chk)
        EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(state().gSaveNew, 1);
    EXPECT_EQ(w.chk[4]->text(), "自动引入上一行摘要");

    // Boxes follow the order of the codes: index 0 is row 57 and index 4 is row 67, hence the two
    // rows ending up with value 1 below.
    w.chk[0]->setChecked(true);
    w.chk[4]->setChecked(true);
    EXPECT_TRUE(w.cmdOK_Click());
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(rows(), QStringList({"57:1:新增凭证时取系统日期:新增凭证时取系统日期",
                                   "58:0:保存凭证后立即新增:保存凭证后立即新增",
                                   "59:0:单价不随金额计算:单价不随金额计算",
                                   "60:0:保存进行原币平衡校对:保存进行原币平衡校对",
                                   "67:1:自动引入上一行摘要:自动引入上一行摘要"}));
    EXPECT_EQ(state().gCopyPrevExp, 1);
    EXPECT_EQ(state().gSaveNew, 0);
    EXPECT_FALSE(state().holdsConnection());
}

TEST_F(VoucherOptionsTest, LoadSetsTheBoxesAndTheSaveFlagCloseWritesNothing)
{
    // Values are in box order, so rows 58, 59 and 67 are stored as 1.
    writeVoucherOptions(c, {false, true, true, false, true});
    // Opposite to the stored row 67, so a load that copied the row into the flag would show.
    state().gCopyPrevExp = 0;
    {
        FrmVoucherSetup w;
        const bool expected[] = {false, true, true, false, true};
        for (int i = 0; i < kVoucherOptionCount; ++i)
            EXPECT_EQ(w.chk[i]->isChecked(), expected[i]) << i;
        EXPECT_EQ(state().gSaveNew, 1); // the load takes row 58
        EXPECT_EQ(state().gCopyPrevExp, 0);  // row 67 only through OK
        w.chk[1]->setChecked(false);
        w.cmdClose->click();
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_EQ(state().gSaveNew, 1);
    EXPECT_EQ(rows().at(1), "58:1:保存凭证后立即新增:保存凭证后立即新增");

    // Unticking and OK: the next save of an open form starts no new voucher.
    FrmVoucherSetup w;
    w.chk[1]->setChecked(false);
    w.chk[4]->setChecked(false);
    // Set after the window has loaded, so the 0 expected below can only come from OK.
    state().gCopyPrevExp = 1;
    EXPECT_TRUE(w.cmdOK_Click());
    EXPECT_EQ(state().gSaveNew, 0);
    EXPECT_EQ(state().gCopyPrevExp, 0);
    EXPECT_EQ(rows().at(1), "58:0:保存凭证后立即新增:保存凭证后立即新增");
}

TEST_F(VoucherOptionsTest, AFailedSaveKeepsTheWindowTheBoxesAndTheFlags)
{
    FrmVoucherSetup w;
    w.chk[1]->setChecked(true);
    w.chk[4]->setChecked(true);
    // Both flags are set against the ticked boxes after loading, so a failed save that still
    // passed them on would turn them to 1.
    state().gSaveNew = 0;
    state().gCopyPrevExp = 0;

    // First failure: the database cannot be opened. The second, further down, connects but finds
    // the table renamed, so the save itself fails.
    state().gConnectionString = server.connectionString("missing");
    EXPECT_FALSE(w.cmdOK_Click());
    EXPECT_EQ(hook.texts(), QStringList{"数据库文件不存在或读取错误!"});

    state().gConnectionString = cs;
    c.execute("ALTER TABLE tblSystemInfo RENAME TO tblSystemInfoAside");
    hook.clear();
    EXPECT_FALSE(w.cmdOK_Click());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(hook.last()->title, "凭证");
    // The table gets its name back before rows() queries it; the empty result then shows that
    // neither attempt left a row.
    c.execute("ALTER TABLE tblSystemInfoAside RENAME TO tblSystemInfo");

    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_TRUE(w.chk[1]->isChecked());
    EXPECT_TRUE(w.chk[4]->isChecked());
    EXPECT_EQ(state().gSaveNew, 0);
    EXPECT_EQ(state().gCopyPrevExp, 0);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(state().holdsConnection());
}

TEST_F(VoucherOptionsTest, AStoredValueThatIsNoBoxStateFailsTheLoad)
{
    for (const char* bad : {"2", "x", ""}) {
        SCOPED_TRACE(bad);
        c.execute("DELETE FROM tblSystemInfo WHERE fTypeId IN (57, 58, 59, 60, 67)");
        // Row 58 is valid and precedes the bad row 59, yet neither its flag nor its box may
        // change: one bad value rejects the whole load.
        c.execute("INSERT INTO tblSystemInfo (fTypeId, fName, fValue, fDescription) VALUES (58, 'a', '1', 'a')");
        c.execute("INSERT INTO tblSystemInfo (fTypeId, fName, fValue, fDescription) VALUES (59, 'b', ?, 'b')",
                  {QString::fromUtf8(bad)});
        state().gSaveNew = 0;
        hook.clear();
        FrmVoucherSetup w;
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
        // The message names the option by its caption, not by the stored fName, which is 'b' here.
        EXPECT_EQ(hook.lastText(), QStringLiteral("选项“单价不随金额计算”的值“%1”无效!").arg(QString::fromUtf8(bad)));
        EXPECT_EQ(state().gSaveNew, 0);
        EXPECT_FALSE(w.chk[1]->isChecked());
    }
    // Blanks around a valid state are read.
    c.execute("UPDATE tblSystemInfo SET fValue = ' 1 ' WHERE fTypeId = 59");
    FrmVoucherSetup w;
    EXPECT_TRUE(w.chk[2]->isChecked());
}

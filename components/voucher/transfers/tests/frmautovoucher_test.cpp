// The automatic transfer list, headless: loading, deleting, generating, and
// the generated voucher as the voucher window sees it.
#include "components/voucher/clsvoucher.h"
#include "components/voucher/entry/frmvoucher.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/transfers/frmautovoucher.h"
#include "components/voucher/transfers/tests/transferfixture.h"
#include "platform/ui/listgrid.h"

#include <QPushButton>
#include <QTabWidget>

using namespace qz;
using namespace qz::testing;
using namespace qz::voucher;

namespace {

// Works on three definitions that share the same pair of lines and differ in periods, word and
// name. The list window reads them when it is built, so a test calls definitions() first and
// constructs the window afterwards; later changes to the tables show only after a reload.
class FrmAutoVoucherTest : public TransferTest {
protected:
    void definitions()
    {
        TLine out;
        out.type = "按公式转出";
        out.dc = 1;
        // The line's amount comes from account 1001 through this formula. With the balance stored
        // at the end of this function it yields 300, the figure the generated voucher is checked
        // for.
        out.amountFormula = "=Acct(\"1001\",\"JF\",\"\",0,0,0)";
        TLine in;
        in.account = kRevenue;
        in.type = "转入";
        define(1, {out, in}, "1,2,3", 1, "结转现金");
        define(2, {out, in}, "12", 1, "年末结转");
        define(3, {out, in}, "1", 2, "第三");
        // Only definition 2 has a run time. Its second is a single digit, so the list must pad it:
        // 14:05:09.
        c.execute("UPDATE tblAutoVoucher SET fExeDate = ? WHERE fInterId = 2",
                  {QDateTime(QDate(2009, 1, 31), QTime(14, 5, 9))});
        balance(kCash, "0", "300", "0");
    }
    static QStringList row(const ui::ListGrid& g, int r)
    {
        // Reads hidden columns too, so the first text of a row is the definition's id.
        QStringList out;
        for (int col = 0; col < g.cols(); ++col)
            out << g.text(r, col);
        return out;
    }
};

} // namespace

TEST_F(FrmAutoVoucherTest, AnEmptyListShowsTheHeaderAndCommandsDoNothing)
{
    FrmAutoVoucher w;
    EXPECT_EQ(w.windowTitle(), "自动转账凭证");
    EXPECT_EQ(w.SSTab1->count(), 1);
    EXPECT_EQ(w.SSTab1->tabText(0), "自动转账凭证");
    EXPECT_EQ(row(*w.vsf1, 0), QStringList({"", "转账期间", "自动转账凭证名称", "最后执行时间"}));
    EXPECT_TRUE(w.vsf1->colHidden(0));
    EXPECT_EQ(w.vsf1->rows(), 1);
    QStringList captions;
    for (QPushButton* b : {w.cmdXPOK, w.cmdXPClose, w.cmd[0], w.cmd[1], w.cmd[2]})
        captions << b->text();
    EXPECT_EQ(captions, QStringList({"生成凭证(&G)", "关闭(&E)", "新增(&N)", "修改(&U)", "删除(&D)"}));
    for (QPushButton* b : w.cmd)
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(w.fps1.hasAcct());

    // With no definition row to act on, both commands must return before asking, writing a voucher
    // or taking the connection.
    w.cmd_Click(2);
    w.cmdXPOK_Click();
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(lastVoucher(), 0);
    EXPECT_FALSE(state().holdsConnection());
}

TEST_F(FrmAutoVoucherTest, ListShowsTheDefinitionsAndDeletesOneWithoutReload)
{
    definitions();
    FrmAutoVoucher w;
    ASSERT_EQ(w.vsf1->rows(), 4);
    EXPECT_EQ(row(*w.vsf1, 1), QStringList({"1", "1,2,3", "结转现金", ""}));
    EXPECT_EQ(row(*w.vsf1, 2), QStringList({"2", "12", "年末结转", "2009-01-31 14:05:09"}));
    EXPECT_EQ(row(*w.vsf1, 3), QStringList({"3", "1", "第三", ""}));

    // No keeps everything.
    w.vsf1->setRow(2);
    hook.script(ui::Answer::No);
    w.cmd_Click(2);
    EXPECT_EQ(hook.texts(), QStringList{"确定要删除吗？"});
    EXPECT_EQ(hook.last()->icon, ui::Icon::Question);
    EXPECT_EQ(w.vsf1->rows(), 4);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblAutoVoucherEntry WHERE fInterId = 2"), "2");

    // Yes deletes header and lines; the row leaves, the rows below move up.
    hook.clear();
    // Added behind the window's back: if the delete reloaded the list, this definition would
    // appear and the row count would be 4 instead of 3.
    c.execute("INSERT INTO tblAutoVoucher (fInterId, fName, fPeriod, fKey) VALUES (4, '新加', '1', 1)");
    w.cmd_Click(2);
    EXPECT_EQ(hook.texts(), QStringList{"确定要删除吗？"});
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblAutoVoucher WHERE fInterId = 2"), "0");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblAutoVoucherEntry WHERE fInterId = 2"), "0");
    // Three definitions of two lines make 6; removing definition 2 leaves the 4 lines of the
    // others.
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblAutoVoucherEntry"), "4");
    ASSERT_EQ(w.vsf1->rows(), 3); // not reloaded: definition 4 is not listed yet
    EXPECT_EQ(row(*w.vsf1, 2).first(), "3");
    EXPECT_EQ(state().gInterId, 0);
    EXPECT_FALSE(state().holdsConnection());

    // A delete that fails keeps the row.
    c.execute("DROP VIEW vwAutoVoucher");
    // With the line table gone the delete must fail part way. The header of definition 1 has to
    // survive, so header and lines go together or not at all.
    c.execute("DROP TABLE tblAutoVoucherEntry");
    hook.clear();
    w.vsf1->setRow(1);
    w.cmd_Click(2);
    // The first message is the question, the second the error.
    ASSERT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(w.vsf1->rows(), 3);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblAutoVoucher WHERE fInterId = 1"), "1");
    EXPECT_EQ(state().gInterId, 0);
}

TEST_F(FrmAutoVoucherTest, GenerateWritesTheVoucherAndTheRunShowsAfterAReload)
{
    definitions();
    FrmAutoVoucher w;
    // Row 1 is definition 1, whose periods "1,2,3" include the current period 1.
    w.vsf1->setRow(1);
    w.cmdXPOK_Click();
    EXPECT_EQ(hook.texts(), QStringList{"生成记--1凭证!"});
    const qint64 id = lastVoucher();
    EXPECT_EQ(scalar(c, "SELECT fJZType || '/' || fStatus || '/' || fPosted FROM tblVoucher WHERE fInterId = ?", {id}),
              "7/0/0");
    EXPECT_EQ(c.query("SELECT fDate FROM tblVoucher WHERE fInterId = ?", {id}).toDate(0, "fDate"), QDate(2009, 1, 31));
    // The formula line takes 300 on the debit side; the receiving line has no formula and takes
    // the balancing 300 on the credit side.
    EXPECT_EQ(lineFigures(id, 1), "300/0/0/0");
    EXPECT_EQ(lineFigures(id, 2), "0/300/0/0");
    EXPECT_FALSE(state().holdsConnection());

    // The list shows the run once it is reloaded.
    EXPECT_EQ(w.vsf1->text(1, 3), "");
    w.getAutoVoucherInfo();
    EXPECT_FALSE(w.vsf1->text(1, 3).isEmpty());
    EXPECT_EQ(w.vsf1->text(1, 3).left(10), QDate::currentDate().toString("yyyy-MM-dd"));

    // Definition 2 does not run in period 1.
    hook.clear();
    // Its period text is "12". That contains the character 1, yet period 1 must not match: the
    // list is compared by whole numbers, not by substring.
    w.vsf1->setRow(2);
    w.cmdXPOK_Click();
    EXPECT_EQ(hook.texts(), QStringList{"当前期间不在自动转账凭证转账期间,未生成凭证!"});
    EXPECT_EQ(lastVoucher(), id);

    // The voucher window refuses to change the generated voucher.
    hook.clear();
    // The voucher window takes what to show from this shared state, so all four values are set
    // before it is constructed.
    state().gInterId = qint32(id);
    state().gInterIndex = 1;
    state().gInterCount = 1;
    state().gVoucherLoading = 1;
    FrmVoucher v;
    v.menuVoucherUpdate();
    EXPECT_EQ(hook.texts(), QStringList{"机制凭证不能修改！"});
}

TEST_F(FrmAutoVoucherTest, TheEntryMethodOpensTheList)
{
    EXPECT_TRUE(clsVoucher::windowBuilt("autoVoucherManage"));
}

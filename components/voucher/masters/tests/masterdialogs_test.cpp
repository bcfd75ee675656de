// The compact currency and voucher-word dialogs: their lists, the guards of
// their buttons (the base currency, a chosen row, the management windows'
// rights) and the commands that reload and select their row again.
#include "components/voucher/masters/frmmoneyrate.h"
#include "components/voucher/masters/frmmoneyratenew.h"
#include "components/voucher/masters/frmvoucherkey.h"
#include "components/voucher/masters/frmvoucherkeynew.h"
#include "components/voucher/tests/masterfixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace qz;
using namespace qz::voucher;
using qz::testing::onModal;

namespace {

// Each test changes tables by SQL, builds a dialog, which reads its list on construction, then
// clicks buttons or calls their handlers and compares three things: the grid, the message texts
// held by hook, and the tables. The handlers answer true only when the command went through.
// onModal has to be armed before the click that may open an editor; its callback works inside that
// editor, and its flag tells afterwards whether the window came up. The editor learns which record
// to edit from the shared state().gEditItemId, where 0 means a new one.
class MasterDialogTest : public qz::testing::MasterListTest {
protected:
    // Writes past the editor, so the test picks the id itself. Call it before the dialog is built,
    // or the open list will not have the row. The fixed values show in the grid as rate 7.1, 2
    // decimals, fixed "是" and disabled "否".
    void addCurrency(qint32 id, const QString& code, const QString& name)
    {
        c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, "
                  "fOperator) VALUES (?, ?, ?, 7.1, 2, 1, 0, '*')",
                  {id, code, name});
    }
    // Skips column 0, the hidden record id, so positions shift by one: "是否禁用" is entry 5 here but
    // column 6 in the grid. Row 0 gives the headings.
    static QStringList rowTexts(const ui::ListGrid& g, int row)
    {
        QStringList cells;
        for (int col = 1; col < g.cols(); ++col)
            cells << g.text(row, col);
        return cells;
    }
};

} // namespace

TEST_F(MasterDialogTest, CurrencyDialogListsAndGuardsTheBaseCurrency)
{
    addCurrency(10, "USD", "美元");
    FrmMoneyRate w;
    EXPECT_EQ(w.windowTitle(), "币别管理");
    EXPECT_EQ(rowTexts(*w.vsf1, 0), QStringList({"代码", "名称", "汇率", "小数位", "固定汇率", "是否禁用"}));
    // The heading counts as a row: heading, base currency, USD.
    ASSERT_EQ(w.vsf1->rows(), 3);
    EXPECT_TRUE(w.vsf1->colHidden(0));
    EXPECT_EQ(rowTexts(*w.vsf1, 2), QStringList({"USD", "美元", "7.1", "2", "是", "否"}));
    EXPECT_EQ(w.vsf1->text(2, 0), "10");

    // On the base currency every button but new does nothing.
    w.selectRow(1);
    // Starts as true, so the check after the click passes only if the flag was really set back
    // because no editor came up.
    bool shown = true;
    onModal<FrmMoneyRateNew>([](FrmMoneyRateNew&) {}, &shown);
    w.cmdUpdate->click();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(w.cmdDelete_Click());
    EXPECT_FALSE(w.cmdLock_Click());
    EXPECT_FALSE(w.cmdUnLock_Click());
    // The guard comes before the confirmation: for the base currency not even the question is
    // asked.
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(value("SELECT fIsLock FROM tblCurrency WHERE fItemId = 1"), "0");

    // New: the editor opens with id 0; its save reloads the dialog's list.
    onModal<FrmMoneyRateNew>(
        [](FrmMoneyRateNew& e) {
            EXPECT_EQ(state().gEditItemId, 0);
            e.txt[0]->setText("HKD");
            e.txt[1]->setText("港币");
            e.txt[2]->setText("0.9");
            e.txt[3]->setText("2");
            EXPECT_TRUE(e.cmdNew_Click()) << state().gTitle.toStdString();
        },
        &shown);
    w.cmdNew->click();
    EXPECT_EQ(hook.texts(), QStringList{"数据保存成功!"});
    EXPECT_TRUE(shown);
    // HKD lands above USD and pushes it from row 2 to row 3, which is why row 3 is chosen for the
    // change below.
    ASSERT_EQ(w.vsf1->rows(), 4);
    EXPECT_EQ(w.vsf1->text(2, 1), "HKD"); // id 2 from the currency counter
    EXPECT_EQ(w.vsf1->text(3, 1), "USD");

    // Change through a double-click on the chosen row.
    w.selectRow(3);
    onModal<FrmMoneyRateNew>(
        [&](FrmMoneyRateNew& e) {
            EXPECT_EQ(state().gEditItemId, 10);
            EXPECT_EQ(e.txt[0]->text(), "USD");
        },
        &shown);
    w.vsf1->doubleClicked(3);
    EXPECT_TRUE(shown);
    // The id must be back at 0 once the editor closes, or the next new record would open as a
    // change of USD.
    EXPECT_EQ(state().gEditItemId, 0);
}

TEST_F(MasterDialogTest, CurrencyDialogCommandsAskReloadAndReselect)
{
    addCurrency(10, "USD", "美元");
    addCurrency(11, "HKD", "港币");
    FrmMoneyRate w;
    w.selectRow(2);

    // Answers No to the next question only: the lock stops there, returns false and shows no
    // second message. The later commands script nothing, and their questions count as confirmed.
    hook.script(ui::Answer::No);
    EXPECT_FALSE(w.cmdLock_Click());
    EXPECT_EQ(hook.texts(), QStringList{"确定要禁用吗?"});
    hook.clear();
    EXPECT_TRUE(w.cmdLock_Click());
    EXPECT_EQ(hook.texts(), QStringList({"确定要禁用吗?", "数据禁用成功!"}));
    // The reload fills the list anew, so the chosen row has to be put back for the unlock below to
    // hit the same currency.
    EXPECT_EQ(w.vsf1->row(), 2);
    EXPECT_EQ(w.vsf1->text(2, 6), "是");
    hook.clear();
    EXPECT_TRUE(w.cmdUnLock_Click());
    EXPECT_EQ(hook.texts(), QStringList({"确定要反禁用吗?", "数据反禁用成功!"}));
    EXPECT_EQ(w.vsf1->text(2, 6), "否");

    w.selectRow(3);
    hook.clear();
    EXPECT_TRUE(w.cmdDelete_Click());
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?", "数据删除成功"}));
    EXPECT_EQ(w.vsf1->rows(), 3);
    EXPECT_EQ(state().gEditItemId, 0);
    // Two records against three grid rows, because the grid also counts its heading. The currency
    // is gone from the table, not just from the list.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblCurrency"), "2");
}

TEST_F(MasterDialogTest, DialogButtonsAskForTheManagementWindowsRights)
{
    addCurrency(10, "USD", "美元");
    // Pins the value that the last check reads, so a default that was set despite the missing
    // right would show as 1.
    c.execute("UPDATE tblVoucherKey SET fStandard = 0 WHERE fItemId = 2");
    FrmMoneyRate money;
    FrmVoucherKey words;
    money.selectRow(2);
    words.selectRow(2);
    // The rights go only after both dialogs have a row chosen that is neither the base currency
    // nor the default word. The refusals below can then come only from the missing right.
    loginWithoutRights();
    bool shown = true;
    onModal<FrmMoneyRateNew>([](FrmMoneyRateNew&) {}, &shown);
    money.cmdNew->click();
    EXPECT_FALSE(shown);
    onModal<FrmMoneyRateNew>([](FrmMoneyRateNew&) {}, &shown);
    money.cmdUpdate->click();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(money.cmdDelete_Click());
    EXPECT_FALSE(money.cmdLock_Click());
    EXPECT_FALSE(money.cmdUnLock_Click());
    onModal<FrmVoucherKeyNew>([](FrmVoucherKeyNew&) {}, &shown);
    words.cmdNew->click();
    EXPECT_FALSE(shown);
    onModal<FrmVoucherKeyNew>([](FrmVoucherKeyNew&) {}, &shown);
    words.cmdUpdate->click();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(words.cmdDelete_Click());
    EXPECT_FALSE(words.cmdSetDefault_Click());
    EXPECT_TRUE(hook.messages().isEmpty()); // not even the question
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblCurrency"), "2");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblVoucherKey"), "2");
    EXPECT_EQ(value("SELECT fStandard FROM tblVoucherKey WHERE fItemId = 2"), "0");
}

TEST_F(MasterDialogTest, VoucherWordDialogListsDeletesAndMakesDefault)
{
    // One filled range and the disabled flag make the second word differ from the first, so a
    // value shown in the wrong column would be noticed.
    c.execute("UPDATE tblVoucherKey SET fDRange = '1001', fDeleted = 1 WHERE fItemId = 2");
    FrmVoucherKey w;
    EXPECT_EQ(w.windowTitle(), "凭证字");
    EXPECT_EQ(rowTexts(*w.vsf1, 0), QStringList({"凭证字", "是否默认", "借方必有", "贷方必有", "借或贷必有", "借方必无",
                                                "贷方必无", "借或贷必无", "是否禁用"}));
    ASSERT_EQ(w.vsf1->rows(), 3);
    EXPECT_EQ(rowTexts(*w.vsf1, 1), QStringList({"记", "是", "", "", "", "", "", "", "否"}));
    EXPECT_EQ(rowTexts(*w.vsf1, 2), QStringList({"转", "否", "1001", "", "", "", "", "", "是"}));

    // "确定(&Q)" and the menu "操作(&O)" carry no command.
    w.selectRow(1);
    w.cmdXPOK->click();
    for (QAction* a : w.MenuEdit->actions())
        a->trigger();
    EXPECT_TRUE(hook.messages().isEmpty());
    // QDialog::Accepted is 1, so 0 shows that the OK button did not accept the dialog.
    EXPECT_EQ(w.result(), 0);

    // The default word is not deleted; the procedure's text is shown.
    EXPECT_FALSE(w.cmdDelete_Click());
    // Unlike the base currency, the default word is not stopped beforehand: the question is asked
    // and confirmed, and only then does the delete itself refuse.
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?", "不能删除默认凭证字!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(w.vsf1->rows(), 3);

    c.execute("UPDATE tblVoucherKey SET fDeleted = 0 WHERE fItemId = 2");
    // The table was changed behind the open dialog, so the list is read again before the row is
    // chosen.
    w.getVouKeyInfo();
    w.selectRow(2);
    hook.clear();
    EXPECT_TRUE(w.cmdSetDefault_Click());
    EXPECT_EQ(hook.texts(), QStringList({"确定要设置吗?", "设置成功"}));
    EXPECT_EQ(w.vsf1->row(), 2);
    // The default moves rather than being added: 记 loses it as 转 gets it. That is also what lets 记
    // be deleted next.
    EXPECT_EQ(w.vsf1->text(1, 2), "否");
    EXPECT_EQ(w.vsf1->text(2, 2), "是");

    w.selectRow(1);
    hook.clear();
    EXPECT_TRUE(w.cmdDelete_Click());
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?", "数据删除成功"}));
    // Heading plus 转, which moves up from row 2 to row 1.
    ASSERT_EQ(w.vsf1->rows(), 2);
    EXPECT_EQ(w.vsf1->text(1, 1), "转");
}

TEST_F(MasterDialogTest, VoucherWordDialogWithoutWordsAsksNothingAndReloadsAfterTheEditor)
{
    c.execute("DELETE FROM tblVoucherKey");
    FrmVoucherKey w;
    // Only the heading is left, so there is no chosen row for the commands below to work on.
    EXPECT_EQ(w.vsf1->rows(), 1);
    bool shown = true;
    onModal<FrmVoucherKeyNew>([](FrmVoucherKeyNew&) {}, &shown);
    w.cmdUpdate_Click();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(w.cmdDelete_Click());
    EXPECT_FALSE(w.cmdSetDefault_Click());
    EXPECT_TRUE(hook.messages().isEmpty());

    onModal<FrmVoucherKeyNew>(
        [](FrmVoucherKeyNew& e) {
            EXPECT_EQ(state().gEditItemId, 0);
            e.txt[0]->setText("收");
            EXPECT_TRUE(e.cmdXPOK_Click());
        },
        &shown);
    w.cmdNew->click();
    EXPECT_TRUE(shown);
    ASSERT_EQ(w.vsf1->rows(), 2);
    EXPECT_EQ(w.vsf1->text(1, 1), "收");
}

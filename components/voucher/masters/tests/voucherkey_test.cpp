// Voucher words: the editor's checks and saves, the account pick into a
// range, and the management window with its guards and commands.
#include "components/voucher/masters/frmvoucherkeynew.h"
#include "components/voucher/masters/frmvoucherkeyshow.h"
#include "components/voucher/tests/masterfixture.h"
#include "components/voucher/masters/voucherkey.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace qz;
using namespace qz::voucher;
using qz::testing::onModal;

namespace {

// Covers the word editor and the management window that opens it. The editor takes its mode from
// state().gEditItemId when it is built: 0 starts a new word, another id loads that word for a
// change. Saving checks the name, writes the record, tells the result through a message and, when
// the editor was given a list window, reloads that list. The tests often change the table by SQL
// between building a window and using it, to show which checks are made against the current record
// and not against what was loaded.
class VoucherKeyTest : public qz::testing::MasterListTest {
protected:
    // Saves through the editor, so the word passes the same checks as one typed by a user. The id
    // must be 0 before the editor is built. The lookup trims the name because the save does.
    qint32 add(const QString& name, const QString& debitRange = QString())
    {
        state().gEditItemId = 0;
        FrmVoucherKeyNew e(nullptr);
        e.txt[0]->setText(name);
        e.txt[1]->setText(debitRange);
        EXPECT_TRUE(e.cmdXPOK_Click()) << hook.lastText().toStdString();
        return value("SELECT fItemId FROM tblVoucherKey WHERE fName = ?", {name.trimmed()}).toInt();
    }
    // Joins name, debit range, fNDCRange, disabled, default and fLimitDC, so an untouched 记 reads
    // "记|||0|1|0". In SQL a NULL part would make the whole text NULL, so a match also shows that
    // empty ranges are stored as empty text.
    QString row(qint32 id)
    {
        return value("SELECT fName || '|' || fDRange || '|' || fNDCRange || '|' || CAST(fDeleted AS VARCHAR(5)) || '|' || "
                     "CAST(fStandard AS VARCHAR(5)) || '|' || CAST(fLimitDC AS VARCHAR(5)) FROM tblVoucherKey "
                     "WHERE fItemId = ?",
                     {id});
    }
};

} // namespace

TEST_F(VoucherKeyTest, NewWordsAreTrimmedUniqueAndNeverTheDefault)
{
    // The template's words are 记 (id 1, the default) and 转 (2); new ids start at 3.
    EXPECT_EQ(row(1), "记|||0|1|0");
    // With no default left, a save that filled the gap by itself would show up as a 1 in row(3).
    c.execute("UPDATE tblVoucherKey SET fStandard = 0");
    FrmVoucherKeyShow list;
    // A row other than the first, so that the check after the save can tell a kept choice from a
    // fresh list.
    list.selectRow(2);
    FrmVoucherKeyNew e(&list);
    EXPECT_EQ(e.windowTitle(), "凭证字-新增");
    e.txt[0]->setText("   ");
    EXPECT_FALSE(e.cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList{"凭证字不能为空!"});
    EXPECT_EQ(e.focusWidget(), e.txt[0]);

    e.txt[0]->setText(" 收 ");
    e.txt[1]->setText(" 1001,1002 ");
    // Box 1 goes to fDRange and box 6 to fNDCRange, the two ranges that row() reads.
    e.txt[6]->setText("6001-6999");
    e.Check1->setChecked(true);
    hook.clear();
    ASSERT_TRUE(e.cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList{"数据保存成功!"});
    EXPECT_EQ(row(3), "收|1001,1002|6001-6999|0|0|1"); // not the default, though none is
    for (QLineEdit* t : e.txt)
        EXPECT_TRUE(t->text().isEmpty());
    EXPECT_FALSE(e.Check1->isChecked());
    // Heading, the two template words and the new one: the save reloaded the list behind the
    // editor.
    EXPECT_EQ(list.vsf1->rows(), 4);
    EXPECT_EQ(list.vsf1->row(), 2);
    EXPECT_EQ(list.vsf1->text(3, 2), "1001,1002");

    // The blanks show that the name is trimmed before it is compared: " 转" meets the stored 转.
    for (const char* taken : {"收", " 转", "记 "}) {
        hook.clear();
        e.txt[0]->setText(QString::fromUtf8(taken));
        EXPECT_FALSE(e.cmdXPOK_Click());
        EXPECT_EQ(hook.texts(), QStringList{"凭证字名称出现重复,请检查!"});
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    }
    // Letters compare without regard to case.
    add("Cash");
    hook.clear();
    e.txt[0]->setText("CASH");
    EXPECT_FALSE(e.cmdXPOK_Click());
    // 记, 转, 收 and Cash: none of the refused names left a record.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblVoucherKey"), "4");
}

TEST_F(VoucherKeyTest, ChangeKeepsTheDefaultAndRefusesADisabledWord)
{
    state().gEditItemId = 1;
    FrmVoucherKeyNew e(nullptr);
    EXPECT_EQ(e.windowTitle(), "凭证字-修改");
    EXPECT_EQ(e.txt[0]->text(), "记");
    e.txt[2]->setText("2202");
    ASSERT_TRUE(e.cmdXPOK_Click()); // its own name
    EXPECT_EQ(hook.texts(), QStringList{"数据修改成功!"});
    // A change leaves fStandard at 1. row() does not include fCRange, so the new range is read
    // separately.
    EXPECT_EQ(row(1), "记|||0|1|0");
    EXPECT_EQ(value("SELECT fCRange FROM tblVoucherKey WHERE fItemId = 1"), "2202");
    EXPECT_EQ(e.windowTitle(), "凭证字-新增");

    // After the change the editor is in new mode: the next OK makes a new word.
    e.txt[0]->setText("付");
    ASSERT_TRUE(e.cmdXPOK_Click());
    EXPECT_EQ(row(3), "付|||0|0|0");

    // A word disabled meanwhile is refused; one deleted meanwhile comes back
    // under its id, enabled and not the default.
    state().gEditItemId = 2;
    // The editor loads word 2 while it is still enabled, so the refusal must come from a check
    // made at the save.
    FrmVoucherKeyNew f(nullptr);
    c.execute("UPDATE tblVoucherKey SET fDeleted = 1 WHERE fItemId = 2");
    hook.clear();
    EXPECT_FALSE(f.cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList{"该数据已经禁用,不能修改!"});
    // A refusal keeps the editor in change mode, so the next OK still aims at id 2.
    EXPECT_EQ(f.windowTitle(), "凭证字-修改");
    c.execute("DELETE FROM tblVoucherKey WHERE fItemId = 2");
    hook.clear();
    // A word coming back under its old id must still have a free name; 记 belongs to word 1.
    f.txt[0]->setText("记");
    EXPECT_FALSE(f.cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList{"凭证字名称出现重复,请检查!"});
    f.txt[0]->setText("转账");
    ASSERT_TRUE(f.cmdXPOK_Click());
    EXPECT_EQ(row(2), "转账|||0|0|0");
}

TEST_F(VoucherKeyTest, AccountPickAppendsTheCodeAsTheTextStands)
{
    {
        FrmVoucherKeyNew e(nullptr);
        for (int i = 1; i <= 6; ++i)
            EXPECT_FALSE(e.ImgSeek[i]->isEnabled()); // no account picker registered
    }
    QString picked = "1002";
    // Stands in for the account window. The editor has to set the pick mode and empty
    // gReturnNumber before opening it, since the picked code comes back through that same field
    // and an old one would pass for a new pick.
    setAccountPickerWindow([&](QWidget*) {
        EXPECT_EQ(state().gParamCall, kPickDetailAccount);
        EXPECT_EQ(state().gKMFormType, kKMDialogFromOutside);
        EXPECT_TRUE(state().gReturnNumber.isEmpty());
        state().gReturnNumber = picked;
    });
    FrmVoucherKeyNew e(nullptr);
    EXPECT_TRUE(e.ImgSeek[3]->isEnabled());
    e.txt[3]->setText("1001");
    e.ImgSeek_Click(3);
    EXPECT_EQ(e.txt[3]->text(), "10011002"); // no separator added
    e.txt[4]->setText("102-");
    e.ImgSeek_Click(4);
    EXPECT_EQ(e.txt[4]->text(), "102-1002");
    // The picker holds this variable by reference, so from here on it hands back an empty code and
    // the text must stay as it was.
    picked.clear(); // closed without a pick
    e.ImgSeek_Click(4);
    EXPECT_EQ(e.txt[4]->text(), "102-1002");
    // The pick mode is shared by other windows, so it must be back at 0 after the pick.
    EXPECT_EQ(state().gParamCall, 0);
    EXPECT_TRUE(state().gReturnNumber.isEmpty());
    // The registered picker refers to a local variable of this test and must be taken out before
    // that variable is gone.
    setAccountPickerWindow({});
}

TEST_F(VoucherKeyTest, WindowListsMarksAndGuardsItsCommands)
{
    add("收", "1001");
    c.execute("UPDATE tblVoucherKey SET fDeleted = 1 WHERE fItemId = 3");
    FrmVoucherKeyShow w;
    EXPECT_EQ(w.windowTitle(), "凭证字管理");
    EXPECT_EQ(w.MenuDelete->text(), "删除凭证字");
    EXPECT_EQ(w.MenuSetDefault->text(), "设置为默认");
    ASSERT_EQ(w.vsf1->rows(), 4);
    EXPECT_EQ(w.vsf1->row(), 1);
    // Here the disabled flag is column 8 and the default column 9; the compact dialog has the
    // default in column 2 and the disabled flag in column 9.
    EXPECT_EQ(QStringList({w.vsf1->text(1, 1), w.vsf1->text(1, 8), w.vsf1->text(1, 9)}),
              QStringList({"记", "否", "是"}));
    EXPECT_EQ(QStringList({w.vsf1->text(3, 1), w.vsf1->text(3, 2), w.vsf1->text(3, 8), w.vsf1->text(3, 9)}),
              QStringList({"收", "1001", "是", "否"}));
    EXPECT_EQ(w.vsf1->data().foreColor(3, 1), QColor(175, 0, 0));
    // An invalid QColor means the cell has no colour of its own; only disabled words are marked.
    EXPECT_FALSE(w.vsf1->data().foreColor(2, 1).isValid());

    // The default word cannot be disabled; once the default moves it can.
    hook.clear();
    // Row 1, the default word, is still chosen from the opening. The question comes first and the
    // refusal follows it.
    EXPECT_FALSE(w.menuLock());
    EXPECT_EQ(hook.texts(), QStringList({"确定要禁用吗?", "当前数据是默认凭证字,不能禁用,操作不成功!"}));
    w.selectRow(3);
    hook.clear();
    EXPECT_FALSE(w.menuSetDefault());
    EXPECT_EQ(hook.texts(), QStringList({"确定要设置吗?", "该数据已经禁用,不能设置为默认!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    w.selectRow(2);
    hook.clear();
    EXPECT_TRUE(w.menuSetDefault());
    EXPECT_EQ(hook.texts(), QStringList({"确定要设置吗?", "设置成功"}));
    EXPECT_EQ(w.vsf1->row(), 2);
    EXPECT_EQ(w.vsf1->text(1, 9), "否");
    EXPECT_EQ(w.vsf1->text(2, 9), "是");
    // Word 1 has just given up the default, so the lock refused above now goes through.
    w.selectRow(1);
    hook.clear();
    EXPECT_TRUE(w.menuLock());
    EXPECT_EQ(hook.texts(), QStringList({"确定要禁用吗?", "数据禁用成功!"}));
    EXPECT_EQ(w.vsf1->text(1, 8), "是");
    EXPECT_EQ(w.vsf1->data().foreColor(1, 1), QColor(175, 0, 0));
    hook.clear();
    EXPECT_FALSE(w.menuLock());
    EXPECT_EQ(hook.lastText(), "当前数据已经禁用,操作不成功!");
    hook.clear();
    EXPECT_TRUE(w.menuUnLock());
    EXPECT_EQ(hook.texts(), QStringList({"确定要反禁用吗?", "数据反禁用成功!"}));
    hook.clear();
    EXPECT_FALSE(w.menuUnLock());
    EXPECT_EQ(hook.lastText(), "当前数据未被禁用,操作不成功!");

    // Delete: the default is refused with the procedure's text; the last row
    // leaves no row to select again.
    w.selectRow(2);
    hook.clear();
    EXPECT_FALSE(w.menuDelete());
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?", "不能删除默认凭证字!"}));
    c.execute("UPDATE tblVoucherKey SET fDeleted = 0 WHERE fItemId = 3");
    // Reads the list again after the change by SQL, so that row 3 no longer stands there as
    // disabled.
    w.getListInfo();
    w.selectRow(3);
    hook.clear();
    EXPECT_TRUE(w.menuDelete());
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?", "数据删除成功"}));
    EXPECT_EQ(w.vsf1->rows(), 3);
    // Row 3 no longer exists, so the choice must not point at it any more.
    EXPECT_NE(w.vsf1->row(), 3);

    // Without the right nothing happens, not even the question.
    w.selectRow(1);
    loginWithoutRights();
    hook.clear();
    EXPECT_FALSE(w.menuDelete());
    EXPECT_FALSE(w.menuSetDefault());
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(VoucherKeyTest, EmptyListAsksNothingAndTheEditorReselectsAfterItsSave)
{
    c.execute("DELETE FROM tblVoucherKey");
    FrmVoucherKeyShow w;
    EXPECT_EQ(w.vsf1->rows(), 1);
    bool shown = true;
    onModal<FrmVoucherKeyNew>([](FrmVoucherKeyNew&) {}, &shown);
    w.menuUpdate();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(w.menuDelete());
    EXPECT_FALSE(w.menuLock());
    EXPECT_FALSE(w.menuUnLock());
    EXPECT_FALSE(w.menuSetDefault());
    // Without a chosen row the commands return before asking anything.
    EXPECT_TRUE(hook.messages().isEmpty());

    onModal<FrmVoucherKeyNew>(
        [](FrmVoucherKeyNew& e) {
            e.txt[0]->setText("记");
            EXPECT_TRUE(e.cmdXPOK_Click());
        },
        &shown);
    w.MenuNew->trigger();
    EXPECT_TRUE(shown);
    // Heading plus the new word: the list was read again when the editor had saved.
    EXPECT_EQ(w.vsf1->rows(), 2);
    EXPECT_EQ(w.vsf1->text(1, 1), "记");
    EXPECT_EQ(value("SELECT fItemId FROM tblVoucherKey"), "3"); // the counter row was missing

    // A single word fits on one page, hence page 1 of 1 in the stamp.
    const auto doc = w.printHSXM();
    EXPECT_EQ(doc->content(0).headerMiddle, "凭证字");
    EXPECT_EQ(doc->content(0).stamps, QStringList{"第 1 页  共 1 页"});
}

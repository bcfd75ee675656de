// The explanation library: the group and explanation editors, the library
// window's tree, its commands and the explanation pick.
#include "components/voucher/masters/explanation.h"
#include "components/voucher/masters/frmexp.h"
#include "components/voucher/masters/frmexpgroup.h"
#include "components/voucher/masters/frmexpnew.h"
#include "components/voucher/tests/masterfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace qz;
using namespace qz::voucher;
using qz::testing::onModal;

namespace {

// Both save helpers go through the editors, so the ids they answer come from the library's own
// numbering, which the tests below rely on: groups from 20, explanations from 100.
class ExplanationTest : public qz::testing::MasterListTest {
protected:
    qint32 group(const QString& name)
    {
        state().gEditItemId = 0;
        FrmExpGroup e(nullptr);
        e.txtName->setText(name);
        EXPECT_TRUE(e.cmdSave_Click()) << hook.lastText().toStdString();
        // The highest id is the new group's, as ids count upwards. A lookup by name would be
        // ambiguous, because a rename may produce two groups with the same name.
        return value("SELECT MAX(fGroupId) FROM tblExpGroup").toInt();
    }
    qint32 explanation(qint32 groupId, const QString& code, const QString& text)
    {
        state().gEditItemId = 0;
        FrmExpNew e(nullptr);
        // Chosen by the group's id stored in the entry, so the position in the box does not
        // matter.
        e.cboGroup->setCurrentIndex(e.cboGroup->findData(groupId));
        e.txtNumber->setText(code);
        e.txtContent->setPlainText(text);
        EXPECT_TRUE(e.cmdSave_Click()) << hook.lastText().toStdString();
        return value("SELECT MAX(fItemId) FROM tblExp").toInt();
    }
    // The tree as "key:text" lines in node order, children indented.
    static QStringList tree(const FrmExp& w)
    {
        QStringList out;
        for (int i = 0; i < w.nodeCount(); ++i) {
            const QTreeWidgetItem* n = w.node(i);
            // A node with a parent is an explanation and is indented; a group stands at the top
            // level. A line reads "D20:收款" or "  A100:02--收到货款".
            out << QString(n->parent() ? "  " : "") + FrmExp::keyOf(n) + ":" + n->text(0);
        }
        return out;
    }
};

} // namespace

TEST_F(ExplanationTest, GroupEditorChecksCountsFromTwentyAndRenamesWithoutATest)
{
    FrmExpGroup e(nullptr);
    // The title has no suffix until the first save; after it the editor shows -新增.
    EXPECT_EQ(e.windowTitle(), "摘要类别");
    e.txtName->setText("  ");
    EXPECT_FALSE(e.cmdSave_Click());
    EXPECT_EQ(hook.texts(), QStringList{"类别名称不能为空!"});
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);

    hook.clear();
    e.txtName->setText(" 收款 ");
    ASSERT_TRUE(e.cmdSave_Click());
    EXPECT_EQ(hook.texts(), QStringList{"数据保存成功!"});
    EXPECT_EQ(e.windowTitle(), "摘要类别-新增");
    EXPECT_TRUE(e.txtName->text().isEmpty());
    EXPECT_TRUE(e.txtFInterId->text().isEmpty());
    // Found under id 20, the first one given, and with the blanks trimmed.
    EXPECT_EQ(value("SELECT fName FROM tblExpGroup WHERE fGroupId = 20"), "收款");
    const qint32 pay = group("付款");
    EXPECT_EQ(pay, 21);

    hook.clear();
    // The trailing blanks are cut before the comparison, so this is a duplicate of the group saved
    // first.
    e.txtName->setText("收款  ");
    EXPECT_FALSE(e.cmdSave_Click());
    EXPECT_EQ(hook.texts(), QStringList{"摘要类别名称重复!"});

    // A missing group at load: its message, change mode, an empty name.
    hook.clear();
    state().gEditItemId = 99;
    FrmExpGroup missing(nullptr);
    EXPECT_EQ(hook.texts(), QStringList{"数据读取错误"});
    // A failed load still leaves the editor in change mode, with nothing in the name field.
    EXPECT_EQ(missing.windowTitle(), "摘要类别-修改");
    EXPECT_TRUE(missing.txtName->text().isEmpty());

    // Renaming to another group's name is accepted; the editor goes on in new mode.
    state().gEditItemId = pay;
    FrmExpGroup rename(nullptr);
    EXPECT_EQ(rename.txtName->text(), "付款");
    rename.txtName->setText("收款");
    hook.clear();
    ASSERT_TRUE(rename.cmdSave_Click());
    EXPECT_EQ(hook.texts(), QStringList{"数据修改成功!"});
    // The duplicate test belongs to new groups alone, so two groups now carry this name.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblExpGroup WHERE fName = '收款'"), "2");
    // No window command is running here to clear the field, so the editor has done it itself on
    // going back to new mode.
    EXPECT_EQ(state().gEditItemId, 0);
    EXPECT_EQ(rename.windowTitle(), "摘要类别-新增");

    // The save asks G04 (new) and G05 (change); a refusal writes nothing and says nothing.
    loginWithoutRights();
    hook.clear();
    // This editor was opened while the rights were present. The refusal shows that they are asked
    // at the save and not just on opening.
    e.txtName->setText("转账");
    EXPECT_FALSE(e.cmdSave_Click());
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblExpGroup"), "2");
}

TEST_F(ExplanationTest, ExplanationEditorChecksAndCodesAreUniqueOverTheLibrary)
{
    {
        // There is no group yet, so the box is empty. Code and text are filled in, which leaves
        // the group as the reason for the refusal.
        FrmExpNew none(nullptr);
        none.txtNumber->setText("01");
        none.txtContent->setPlainText("提现");
        EXPECT_FALSE(none.cmdSave_Click());
        EXPECT_EQ(hook.texts(), QStringList{"请选择摘要类别"});
    }
    const qint32 a = group("收款");
    const qint32 b = group("付款");
    hook.clear();
    FrmExpNew e(nullptr);
    EXPECT_EQ(e.windowTitle(), "凭证摘要-新增");
    EXPECT_EQ(e.cboGroup->count(), 2);
    EXPECT_EQ(e.cboGroup->currentData().toInt(), a); // the lowest id, whatever the window selected
    // The drop-down is as long as the list of groups, here 2.
    EXPECT_EQ(e.cboGroup->maxVisibleItems(), 2);
    const struct {
        const char* code;
        const char* text;
        const char* message;
        QWidget* focus;
    } cases[] = {{" ", "提现", "代码不能为空!", e.txtNumber}, {"01", "  ", "名称不能为空!", e.txtContent}};
    // Each case leaves one field blank, and the focus must land on that field.
    for (const auto& k : cases) {
        hook.clear();
        e.txtNumber->setText(k.code);
        e.txtContent->setPlainText(k.text);
        EXPECT_FALSE(e.cmdSave_Click());
        EXPECT_EQ(hook.texts(), QStringList{QString::fromUtf8(k.message)});
        EXPECT_EQ(e.focusWidget(), k.focus);
    }

    e.cboGroup->setCurrentIndex(1);
    // The quotes must arrive in the table as typed, while the blanks around code and text are
    // trimmed.
    e.txtNumber->setText(" x'1 ");
    e.txtContent->setPlainText(" 收到'货款' ");
    hook.clear();
    ASSERT_TRUE(e.cmdSave_Click());
    EXPECT_EQ(hook.texts(), QStringList{"数据保存成功!"});
    // The first explanation takes id 100. The group is b because index 1 was chosen above.
    EXPECT_EQ(value("SELECT fNumber || '|' || fContent || '|' || CAST(fGroupId AS VARCHAR(5)) FROM tblExp "
                    "WHERE fItemId = 100"),
              QString("x'1|收到'货款'|%1").arg(b));
    EXPECT_EQ(e.windowTitle(), "财务摘要库-新增");
    EXPECT_TRUE(e.txtNumber->text().isEmpty());
    EXPECT_EQ(e.cboGroup->currentData().toInt(), b); // the group stays selected

    // The code is unique over every group, without regard to case.
    e.cboGroup->setCurrentIndex(0);
    // Stored as "x'1" in the other group, so this clashes across groups and across case at once.
    e.txtNumber->setText("X'1");
    e.txtContent->setPlainText("别的");
    hook.clear();
    EXPECT_FALSE(e.cmdSave_Click());
    EXPECT_EQ(hook.texts(), QStringList{"摘要代码重复！"});
    EXPECT_EQ(e.focusWidget(), e.txtNumber);

    // Change: its own code is accepted, the group moves; the editor goes on in new mode.
    state().gEditItemId = 100;
    FrmExpNew change(nullptr);
    EXPECT_EQ(change.windowTitle(), "财务摘要库-修改");
    // The id set above made the constructor load the row, including its group.
    EXPECT_EQ(change.txtNumber->text(), "x'1");
    EXPECT_EQ(change.cboGroup->currentData().toInt(), b);
    // Only the group changes. The code is sent back as it was and must not clash with its own row.
    change.cboGroup->setCurrentIndex(0);
    hook.clear();
    ASSERT_TRUE(change.cmdSave_Click());
    EXPECT_EQ(hook.texts(), QStringList{"数据修改成功!"});
    EXPECT_EQ(value("SELECT fGroupId FROM tblExp WHERE fItemId = 100"), QString::number(a));
    EXPECT_EQ(change.windowTitle(), "财务摘要库-新增");
    EXPECT_TRUE(change.txtFInterId->text().isEmpty());
    // The change used no new id, so the next explanation follows directly on 100.
    EXPECT_EQ(explanation(a, "02", "付款"), 101);

    // A group deleted meanwhile takes no explanation.
    c.execute("DELETE FROM tblExpGroup WHERE fGroupId = ?", {b});
    // The box was filled before the group was deleted and still offers it, so the save has to look
    // the group up again.
    e.cboGroup->setCurrentIndex(1);
    e.txtNumber->setText("03");
    e.txtContent->setPlainText("孤儿");
    hook.clear();
    EXPECT_FALSE(e.cmdSave_Click());
    EXPECT_EQ(hook.texts(), QStringList{"数据读取错误,该摘要类别可能已经删除!"});
    // Ids 100 and 101; the refused one left no row behind.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblExp"), "2");
}

TEST_F(ExplanationTest, TreeListsGroupsThenExplanationsAndDeletesByPosition)
{
    {
        FrmExp empty;
        EXPECT_EQ(empty.windowTitle(), "财务摘要库");
        EXPECT_EQ(empty.nodeCount(), 0);
    }
    const qint32 a = group("收款");
    const qint32 b = group("付款");
    const qint32 c3 = group("空类别");
    explanation(a, "02", "收到货款");
    explanation(b, "01", "支付房租");
    explanation(a, "03", "收到押金");
    FrmExp w;
    // Node order is all groups first, then the explanations by id, not each group followed by its
    // own. The positions are therefore 0 to 2 for the groups and 3 to 5 for the explanations, and
    // the delete steps below count on that.
    EXPECT_EQ(tree(w), QStringList({"D20:收款", "D21:付款", "D22:空类别", "  A100:02--收到货款", "  A101:01--支付房租",
                                    "  A102:03--收到押金"}));
    EXPECT_TRUE(w.node(0)->isExpanded());
    EXPECT_EQ(w.node(2)->childCount(), 0);
    Q_UNUSED(c3);

    // A group that holds explanations is not deleted.
    w.selectRow(0);
    hook.clear();
    EXPECT_FALSE(w.cmdDelete_Click());
    // The question is asked before the group is found to hold explanations, since that test is
    // part of the delete itself.
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?", "该摘要类别下设摘要明细,不能删除!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);

    // No to the question; then yes: the node that took the position is selected.
    w.selectRow(3);
    hook.clear();
    hook.script(ui::Answer::No);
    EXPECT_FALSE(w.cmdDelete_Click());
    // All six nodes are still there after the No.
    EXPECT_EQ(w.nodeCount(), 6);
    hook.clear();
    EXPECT_TRUE(w.cmdDelete_Click());
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?", "数据删除成功!"}));
    EXPECT_EQ(w.selectedRow(), 3);
    // A100 is gone and A101 moved up to position 3. The selection follows the position and not the
    // group.
    EXPECT_EQ(FrmExp::keyOf(w.node(3)), "A101"); // an explanation of another group
    EXPECT_EQ(state().gEditItemId, 0);
    // The last position: nothing is selected afterwards.
    w.selectRow(4);
    EXPECT_TRUE(w.cmdDelete_Click());
    EXPECT_EQ(w.nodeCount(), 4);
    // Five nodes ran from 0 to 4. With the last one deleted, position 4 no longer exists and the
    // answer is -1.
    EXPECT_EQ(w.selectedRow(), -1);
    // An empty group goes.
    w.selectRow(2);
    EXPECT_TRUE(w.cmdDelete_Click());
    // A100, A102 and the group without children are deleted. 收款 stays, now empty as well.
    EXPECT_EQ(tree(w), QStringList({"D20:收款", "D21:付款", "  A101:01--支付房租"}));

    // Without the right: nothing, not even the question.
    loginWithoutRights();
    hook.clear();
    // Position 2 holds A101, a node that could be deleted, so the missing right is what stops the
    // command.
    w.selectRow(2);
    EXPECT_FALSE(w.cmdDelete_Click());
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(ExplanationTest, EditorsRebuildTheTreeAndTheWindowOpensThemByNodeKind)
{
    const qint32 a = group("收款");
    explanation(a, "01", "收到货款");
    FrmExp w;
    // Position 0 is the group and position 1 its explanation, id 100.
    w.selectRow(1);
    bool shown = false;
    onModal<FrmExpNew>(
        [&](FrmExpNew& e) {
            // The window passes the node's id on before the editor opens, and clears it once the
            // editor has closed.
            EXPECT_EQ(state().gEditItemId, 100);
            EXPECT_EQ(e.windowTitle(), "财务摘要库-修改");
            e.txtContent->setPlainText("收到货款及运费");
            EXPECT_TRUE(e.cmdSave_Click());
        },
        &shown);
    w.tv->itemDoubleClicked(w.node(1), 0); // maintenance: a double-click changes
    EXPECT_TRUE(shown);
    EXPECT_EQ(state().gEditItemId, 0);
    EXPECT_EQ(w.node(1)->text(0), "01--收到货款及运费");
    // The rebuilt tree holds new nodes, so the selection has to be restored by position.
    EXPECT_EQ(w.selectedRow(), 1);

    w.selectRow(0);
    // The same change command opens the group editor here, because the selected node is a group.
    onModal<FrmExpGroup>([&](FrmExpGroup& e) { EXPECT_EQ(e.txtName->text(), "收款"); }, &shown);
    w.cmdUpdate_Click();
    EXPECT_TRUE(shown);

    onModal<FrmExpGroup>(
        [](FrmExpGroup& e) {
            e.txtName->setText("付款");
            EXPECT_TRUE(e.cmdSave_Click());
        },
        &shown);
    w.cmdNewGroup->click();
    EXPECT_TRUE(shown);
    // Two groups and one explanation: the new group is in the tree without a reload by the test.
    EXPECT_EQ(w.nodeCount(), 3);

    loginWithoutRights();
    onModal<FrmExpNew>([](FrmExpNew&) {}, &shown);
    w.cmdNew_Click();
    // Still true from the step before unless registering the handler resets it; without the right
    // no editor may open.
    EXPECT_FALSE(shown);
}

TEST_F(ExplanationTest, PickReturnsTheStoredTextEvenWhenTheCodeHoldsTheSeparator)
{
    const qint32 a = group("收款");
    // Code and text both contain "--", which also joins them in the node's text: "A--1--收到--货款".
    // Cutting that text at the separator could not tell the two apart, so the pick must answer the
    // stored text.
    explanation(a, "A--1", "收到--货款");
    state().gParamCall = 1;
    {
        FrmExp w;
        w.selectRow(0);
        w.tv->itemDoubleClicked(w.node(0), 0); // a group is no pick
        // A double-click on a group in pick mode leaves the return field empty.
        EXPECT_TRUE(state().gReturnNumber.isEmpty());
        w.selectRow(1);
        w.tv->itemDoubleClicked(w.node(1), 0);
        EXPECT_EQ(state().gReturnNumber, "收到--货款");
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    state().gParamCall = 0;
    onModal<FrmExp>([](FrmExp& w) {
        w.selectRow(1);
        // Picks the selected node directly, without a double-click.
        w.getExpNumber();
    });
    EXPECT_EQ(pickExplanation(), "收到--货款");
    EXPECT_EQ(state().gParamCall, 0);
    // Emptied after the pick, so the text cannot turn up as the answer of a later one.
    EXPECT_TRUE(state().gReturnNumber.isEmpty());
    onModal<FrmExp>([](FrmExp&) {}); // closed without a pick
    // Closing the window without a choice answers an empty string.
    EXPECT_EQ(pickExplanation(), "");
}

TEST_F(ExplanationTest, AnExplanationWithoutItsGroupIsReportedAndTheTreeKeepsWhatWasBuilt)
{
    const qint32 a = group("收款");
    explanation(a, "01", "收到货款");
    // Written by SQL because the editor refuses a group that does not exist. Its id 500 puts it
    // behind 100 in the build order.
    c.execute("INSERT INTO tblExp (fItemId, fGroupId, fNumber, fContent) VALUES (500, 77, '09', '无类别')");
    hook.clear();
    FrmExp w;
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    // Building ends at the row without a group. The group and the explanation placed before it
    // remain, and the orphan has no node.
    EXPECT_EQ(tree(w), QStringList({"D20:收款", "  A100:01--收到货款"}));
}

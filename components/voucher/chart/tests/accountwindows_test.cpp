// The account dialog and picker, the account management window and the
// entry class that opens them, driven headless on a real account set.
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "components/voucher/chart/accountsave.h"
#include "components/voucher/clsbasicinfo.h"
#include "components/voucher/chart/frmkm.h"
#include "components/voucher/chart/frmkmnew.h"
#include "components/voucher/chart/frmkmshow.h"
#include "components/voucher/mdlmain.h"
#include "database/testing/fixture.h"
#include "platform/office/gridexport.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qz;
using voucher::FrmKM;
using voucher::FrmKMShow;
using voucher::state;

namespace {

// kmFun and kmShowFun take two keys and open on either one, provided it stands in its own place.
// Swapped keys, or the first one in lower case, open nothing.
const QString kKey1 = QString::fromUtf8(callerkeys::kVoucher1);
const QString kKey2 = QString::fromUtf8(callerkeys::kVoucher2);

// Runs f on the next modal window of type W once it is shown; the window
// is closed afterwards unless f closed it. Records the windows met.
template <class W>
void onNextModal(std::function<void(W*)> f, QStringList* seen = nullptr, int tries = 200)
{
    // Queue this before the call that opens the window. That call blocks in the window's own event
    // loop, and the timer fires inside it. The lambda holds copies of f and of the pointer seen,
    // so the list must outlive the retries.
    QTimer::singleShot(0, [=] {
        QWidget* w = QApplication::activeModalWidget();
        // The cast gives null both when no window is modal yet and when the modal window has
        // another type. Either case leads to another try.
        if (auto* typed = qobject_cast<W*>(w)) {
            if (seen)
                seen->append(QString::fromUtf8(w->metaObject()->className()));
            f(typed);
            // A window that f accepted is hidden by now. Rejecting it again would overwrite its
            // Accepted result.
            if (typed->isVisible())
                typed->reject();
        } else if (tries > 0) {
            // Once the tries run out nothing is reported, so a test has to check something that f
            // or the list would have set.
            onNextModal<W>(f, seen, tries - 1);
        }
    });
}

// Gives each test its own account set with eight accounts, one of them locked, and a hook that
// records message boxes. Confirmations go ahead unless a test scripts another answer. Tests mostly
// call the windows' slots directly and then read the shared module state, the trees and grids, or
// the database through c.
class AccountWindowsTest : public ::testing::Test {
protected:
    // Declared before c, so the connection is destroyed before the server it was opened on.
    fixture::TempServer server;
    QString cs;
    db::Connection c;
    ui::MessageHook hook;
    // Account code to the id insertBill gave it, so that tests need not count ids.
    QHash<QString, qint32> ids;

    void SetUp() override
    {
        cs = fixture::createAccountSet(server);
        c.open(cs);
        // The module state is shared by the whole process. It is replaced before init so that no
        // return value, form type or edit id of an earlier test remains.
        state() = voucher::ModuleState();
        state().init(cs, "会计科目", "1", "/opt/qz");
        add("1001", "库存现金", 101);
        // A parent has to be added before its sub-accounts, because insertBill refuses a code such
        // as 1002.01 when 1002 does not exist.
        add("1002", "银行存款", 101);
        add("1002.01", "工行", 101);
        add("1002.02", "建行", 101);
        add("1122", "应收账款", 101);
        add("1601", "固定资产", 103);
        add("2202", "应付账款", 201);
        // The name contains the code of another account, so a search for 1002 matches in two
        // trees: by code in the first and by name in the fifth.
        add("5001", "收入1002", 501);
        // Locks one sub-account directly. The pickers, the red rows and the lock and delete
        // refusals are all tested on 1002.02.
        c.execute("UPDATE tblAccount SET fIsLock = 1 WHERE fNumber = '1002.02'");
    }
    void TearDown() override { state() = voucher::ModuleState(); }

    // Returns void because ASSERT_TRUE needs it. A failed save ends this helper but not the
    // calling test. Side and currency are filled in since insertBill refuses an account without
    // them.
    void add(const QString& code, const QString& name, qint32 group)
    {
        voucher::AccountBill b;
        b.code = code;
        b.name = name;
        b.groupId = group;
        b.dc = 1;
        b.currencyId = 1;
        const voucher::BillAnswer a = voucher::insertBill(c, b);
        ASSERT_TRUE(a.saved) << a.text.toStdString();
        ids.insert(code, a.id);
    }

    // The node texts of a tree in the order of its rows, children indented.
    static QStringList texts(QTreeWidget* t)
    {
        QStringList out;
        // The iterator goes depth first, so 1002 is followed directly by 1002.01 in one flat list,
        // and comparing lists checks order as well as content.
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            out << (*it)->text(0);
        return out;
    }
    static bool select(QTreeWidget* t, const QString& prefix)
    {
        // The "--" after the code makes the match exact: "1002" finds "1002--银行存款" but not
        // "1002.01--工行". Returns false and leaves the selection alone when the code is not in the
        // tree.
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            if ((*it)->text(0).startsWith(prefix + "--")) {
                t->setCurrentItem(*it);
                (*it)->setSelected(true);
                return true;
            }
        return false;
    }
    std::unique_ptr<FrmKM> openPicker(short call, const QString& value = {})
    {
        // The picker takes its role and search text from the module state while it is being
        // constructed, so these must be set first. The dialog is returned without being executed.
        state().gParamCall = call;
        state().gParamValue = value;
        state().gKMFormType = voucher::kKMDialogFromOutside;
        return std::make_unique<FrmKM>();
    }
    static QStringList column(const ui::ListGrid* g, int col)
    {
        QStringList out;
        // Starts below the heading rows, so the result holds data rows alone and is empty for an
        // empty listing.
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            out << g->text(r, col);
        return out;
    }
    static int rowOf(const ui::ListGrid* g, const QString& code)
    {
        // Column 1 holds the account code. The answer is a grid row, heading included, and -1 when
        // the code is not listed.
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (g->text(r, 1) == code)
                return r;
        return -1;
    }
    void addClerk()
    {
        // The new user has a row in tblUser and no rights. Changing gLoginUserId affects windows
        // that are already open too, because their commands check the rights when clicked.
        c.execute("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (2, '张三', '', 0, 0)");
        state().gLoginUserId = "2";
    }
};

} // namespace

TEST_F(AccountWindowsTest, DetailPickerListsNoLockedAccountAndRefusesAParent)
{
    auto k = openPicker(voucher::kPickDetailAccount);
    // 1002.02 is missing because it is locked. 1601 belongs to group 103 and still appears here,
    // since the first tree holds every group of class 1.
    EXPECT_EQ(texts(k->tv1[0]), QStringList({"1001--库存现金", "1002--银行存款", "1002.01--工行", "1122--应收账款",
                                             "1601--固定资产"}));
    EXPECT_EQ(k->tv1[0]->topLevelItem(1)->data(0, Qt::UserRole + 1).toString(), "Folder");
    EXPECT_TRUE(k->tv1[0]->topLevelItem(1)->isExpanded());
    ASSERT_TRUE(select(k->tv1[0], "1002"));
    // A leftover value, to show that a refused pick empties the return fields instead of leaving
    // an older choice for the caller to read.
    state().gReturnNumber = "x";
    k->pick(0);
    // Rejected is also the result of a dialog that has not finished, so this shows that the parent
    // account was not accepted.
    EXPECT_EQ(k->result(), QDialog::Rejected); // stays open
    EXPECT_TRUE(state().gReturnNumber.isEmpty());
    EXPECT_EQ(state().gReturnItemId, 0);
    ASSERT_TRUE(select(k->tv1[0], "1002.01"));
    k->pick(0);
    EXPECT_EQ(k->result(), QDialog::Accepted);
    EXPECT_EQ(state().gReturnNumber, "1002.01");
    EXPECT_EQ(state().gReturnItemId, ids["1002.01"]);
    EXPECT_EQ(state().gReturnName, "工行");
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_FALSE(state().holdsConnection());
}

TEST_F(AccountWindowsTest, AnyAccountPickerListsLockedOnesAndReturnsAParent)
{
    auto k = openPicker(voucher::kPickAnyAccount);
    EXPECT_TRUE(texts(k->tv1[0]).contains("1002.02--建行"));
    ASSERT_TRUE(select(k->tv1[0], "1002"));
    k->cmdXPOK_Click();
    EXPECT_EQ(k->result(), QDialog::Accepted);
    EXPECT_EQ(state().gReturnNumber, "1002");
    EXPECT_EQ(state().gReturnName, "银行存款");
}

TEST_F(AccountWindowsTest, SearchTextSelectsPerTreeAndBringsTheLastMatchToFront)
{
    auto k = openPicker(voucher::kPickAnyAccount, "1002");
    // Within a tree the first match is selected: 1002 comes before 1002.01, whose code contains
    // the text too.
    EXPECT_EQ(k->selectedText(0), "1002--银行存款");
    EXPECT_EQ(k->selectedText(4), "5001--收入1002");
    EXPECT_EQ(k->SSTab1->currentIndex(), 4);
    EXPECT_EQ(k->currentTree(), 4);
    // The search text is used up on opening, so the next picker does not search for it again.
    EXPECT_TRUE(state().gParamValue.isEmpty());
    // OK takes the selection of the tree in front. Both trees have one, and 5001 is returned
    // rather than 1002.
    k->cmdXPOK_Click();
    EXPECT_EQ(state().gReturnNumber, "5001");

    // No search text: the first account of class 1, tab 0 in front.
    auto plain = openPicker(voucher::kPickAnyAccount);
    EXPECT_EQ(plain->selectedText(0), "1001--库存现金");
    EXPECT_EQ(plain->SSTab1->currentIndex(), 0);
    EXPECT_EQ(plain->currentTree(), 0);
    // No match anywhere: nothing moves.
    auto none = openPicker(voucher::kPickAnyAccount, "没有");
    EXPECT_EQ(none->currentTree(), 0);
    // With a search text that matches nothing, the default choice of the first account is not made
    // either, so the selected id is 0.
    EXPECT_EQ(none->selectedId(0), 0);
}

TEST_F(AccountWindowsTest, SixOrSevenTabsByTheChartStandard)
{
    const QStringList six = {"1.资产", "2.负债", "3.权益", "4.成本", "5.损益", "6.表外"};
    const QStringList seven = {"1.资产", "2.负债", "3.共同", "4.权益", "5.成本", "6.损益", "7.表外"};
    // Asks about every possible tree and collects the shown ones, so a hidden tab does not appear
    // in the list.
    auto tabs = [](FrmKM& k) {
        QStringList out;
        for (int i = 0; i < FrmKM::kTrees; ++i)
            if (k.tabShown(i))
                out << k.SSTab1->tabText(i);
        return out;
    };
    // The tab set depends on the setting of type 100: with no row or with value 2 there are six
    // tabs, with value 3 there are seven. A new picker is opened after each change.
    c.execute("DELETE FROM tblSystemInfo WHERE fTypeId = 100");
    EXPECT_EQ(tabs(*openPicker(voucher::kPickAnyAccount)), six);
    c.execute("INSERT INTO tblSystemInfo (fTypeId, fValue) VALUES (100, '3')");
    // Group 701 puts the account into class 7, which is tree index 6.
    add("7001", "表外一", 701);
    auto k = openPicker(voucher::kPickAnyAccount);
    EXPECT_EQ(tabs(*k), seven);
    EXPECT_EQ(texts(k->tv1[6]), QStringList({"7001--表外一"}));
    // Find by code with a match in class 7 brings that tab to the front.
    voucher::FrmKMFind f(k.get());
    // The spaces around the code check that the search text is trimmed.
    f.txt->setText(" 7001 ");
    f.cmdXPOK_Click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(k->SSTab1->currentIndex(), 6);
    EXPECT_EQ(k->currentTree(), 6);
    c.execute("UPDATE tblSystemInfo SET fValue = '2' WHERE fTypeId = 100");
    EXPECT_EQ(tabs(*openPicker(voucher::kPickAnyAccount)), six);
}

TEST_F(AccountWindowsTest, FindByCodeOrName)
{
    auto k = openPicker(voucher::kPickAnyAccount);
    voucher::FrmKMFind f(k.get());
    // Option 1 searches names. Left alone, as in the last search of this test, the dialog searches
    // codes.
    f.opt[1]->setChecked(true);
    f.txt->setText("1002"); // only in codes of class 1, and in the name of 5001
    EXPECT_TRUE(f.find());
    EXPECT_EQ(k->currentTree(), 4);
    EXPECT_EQ(k->selectedText(4), "5001--收入1002");
    EXPECT_EQ(k->selectedText(0), "1001--库存现金"); // class 1 unchanged

    voucher::FrmKMFind byName(k.get());
    byName.opt[1]->setChecked(true);
    byName.txt->setText("2202");
    byName.cmdXPOK_Click();
    // 2202 is a code and occurs in no name. The search fails without a message and the find dialog
    // is not accepted.
    EXPECT_FALSE(byName.found());
    EXPECT_NE(byName.result(), QDialog::Accepted);
    EXPECT_TRUE(hook.messages().isEmpty());

    voucher::FrmKMFind byCode(k.get());
    byCode.txt->setText("2202");
    EXPECT_TRUE(byCode.find());
    EXPECT_EQ(k->currentTree(), 1);
    EXPECT_EQ(k->selectedText(1), "2202--应付账款");
}

TEST_F(AccountWindowsTest, DeleteShowsTheProcedureTextWithTheInformationIcon)
{
    // The role of a dialog opened from the management window. It is what makes closing set the
    // form type back at the end of this test.
    state().gKMFormType = voucher::kKMDialogFromManagement;
    state().gParamCall = voucher::kNormalWindow;
    FrmKM k;
    const QStringList before = texts(k.tv1[0]);
    ASSERT_TRUE(select(k.tv1[0], "1002"));
    k.cmdDelete_Click();
    // The confirmation comes first and the refusal second, because the question is asked before
    // the account is checked.
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?", "该科目存在下级科目,不能删除!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(texts(k.tv1[0]), before);
    EXPECT_EQ(state().gEditId, 0);

    hook.clear();
    ASSERT_TRUE(select(k.tv1[0], "1122"));
    // Answers the confirmation with No. The unchanged tree shows that nothing was deleted.
    hook.script(ui::Answer::No);
    k.cmdDelete_Click();
    EXPECT_EQ(texts(k.tv1[0]), before);

    hook.clear();
    ASSERT_TRUE(select(k.tv1[0], "1122"));
    k.cmdDelete_Click();
    EXPECT_EQ(hook.last()->text, "数据删除成功");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_FALSE(texts(k.tv1[0]).contains("1122--应收账款"));

    // Closing turns 3 back to 1.
    k.reject();
    EXPECT_EQ(state().gKMFormType, voucher::kKMManagement);
}

TEST_F(AccountWindowsTest, MaintenanceRoleOpensTheCardAndRightsGateTheCommands)
{
    // With no pick requested, choosing an account opens its card for editing instead of returning
    // it to a caller.
    state().gParamCall = voucher::kNormalWindow;
    state().gKMFormType = voucher::kKMDialogFromOutside;
    FrmKM k;
    ASSERT_TRUE(select(k.tv1[0], "1122"));
    QStringList seen;
    // Starts at -1, a value the state does not take here, so a callback that never ran cannot pass
    // for an id that was read.
    qint32 editId = -1;
    onNextModal<voucher::FrmKMNew>([&](voucher::FrmKMNew*) { editId = state().gEditId; }, &seen);
    k.pick(0);
    EXPECT_EQ(seen, QStringList({"qz::voucher::FrmKMNew"}));
    EXPECT_EQ(editId, ids["1122"]);
    // The edit id is set just while the card is open. Were it left behind, a later card could open
    // on the wrong account.
    EXPECT_EQ(state().gEditId, 0);
    EXPECT_EQ(k.result(), QDialog::Rejected); // the dialog stays

    short copyMode = -1;
    onNextModal<voucher::FrmKMNew>([&](voucher::FrmKMNew*) { copyMode = state().gCopyMode; }, &seen);
    k.cmdCopy_Click();
    EXPECT_EQ(copyMode, 1);
    EXPECT_EQ(state().gCopyMode, 0);

    // A user without the new right: copy does nothing, silently.
    addClerk();
    seen.clear();
    k.cmdCopy_Click();
    k.cmdNew_Click();
    k.cmdDelete_Click();
    QApplication::processEvents();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(hook.messages().isEmpty());
    // Closing from outside leaves gKMFormType 2 alone.
    k.reject();
    EXPECT_EQ(state().gKMFormType, voucher::kKMDialogFromOutside);
}

TEST_F(AccountWindowsTest, KmFunReturnsThePickAndEmptiesAfterAClose)
{
    voucher::clsBasicInfo b;
    b.init(cs, "账簿", "1", "/opt/qz");
    onNextModal<FrmKM>([&](FrmKM* k) {
        EXPECT_EQ(state().gKMFormType, voucher::kKMDialogFromOutside);
        EXPECT_FALSE(texts(k->tv1[0]).contains("1002.02--建行"));
        EXPECT_EQ(k->selectedText(0), "1001--库存现金");
        k->cmdXPOK_Click();
    });
    // Blocks until the callback above has accepted the picker. The choice is then copied into the
    // object, and the shared call and return fields are cleared, as the next checks show.
    b.kmFun(kKey1, "", "库存", 1);
    EXPECT_EQ(b.FNumber(), "1001");
    EXPECT_EQ(b.fName(), "库存现金");
    EXPECT_EQ(b.fItemId(), QString::number(ids["1001"]));
    EXPECT_EQ(state().gParamCall, 0);
    EXPECT_TRUE(state().gReturnNumber.isEmpty());

    // Closed without a choice, after the earlier pick of the same process.
    onNextModal<FrmKM>([](FrmKM* k) { k->reject(); });
    b.kmFun("", kKey2, "", 2);
    // The object still held 1001 from the first call. A closed picker has to overwrite it with
    // empty texts and the id "0".
    EXPECT_EQ(b.FNumber(), "");
    EXPECT_EQ(b.fName(), "");
    EXPECT_EQ(b.fItemId(), "0");
    EXPECT_EQ(state().gParamCall, 0);

    // Wrong keys: no window, nothing changes.
    QStringList seen;
    // Five retries make six looks for a window. The ten event passes below let them run out, so
    // that no timer still points at the local list when the test ends.
    onNextModal<FrmKM>([](FrmKM*) {}, &seen, 5);
    // A marker: kmFun would replace it with "1001" if it stored its arguments before checking the
    // keys.
    state().gParamValue = "keep";
    b.kmFun(kKey2, kKey1, "1001", 1);
    b.kmShowFun(kKey1.toLower(), "");
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(state().gParamValue, "keep");
    EXPECT_EQ(b.fItemId(), "0");
}

TEST_F(AccountWindowsTest, KmShowFunOpensOnEitherKey)
{
    voucher::clsBasicInfo b;
    b.init(cs, "账簿", "1", "/opt/qz");
    QStringList seen;
    short formType = 0;
    onNextModal<FrmKMShow>([&](FrmKMShow*) { formType = state().gKMFormType; }, &seen);
    b.kmShowFun("", kKey2);
    EXPECT_EQ(seen, QStringList({"qz::voucher::FrmKMShow"}));
    EXPECT_EQ(formType, voucher::kKMManagement);
}

TEST_F(AccountWindowsTest, ManagementWindowListsByNode)
{
    FrmKMShow w;
    EXPECT_EQ(w.vsf1->cols(), 17);
    EXPECT_EQ(w.vsf1->text(0, 10), "数量金额辅助核算");
    EXPECT_TRUE(w.vsf1->colHidden(0));
    // The window opens on the top-level accounts of all classes, so 1002.01 and 1002.02 are not
    // among the six.
    EXPECT_EQ(column(w.vsf1, 1), QStringList({"1001", "1002", "1122", "1601", "2202", "5001"}));
    EXPECT_EQ(w.vsf1->row(), 1);
    EXPECT_EQ(w.statusPanel->text(), "共查询到 6个科目!");
    // Nodes are looked up by one number, whatever their kind: 1 is a class, 103 a group, and
    // accounts use their own ids, which start at 2000 and so do not collide with them.
    ASSERT_TRUE(w.node(1));
    EXPECT_EQ(w.node(1)->text(0), "资产");
    EXPECT_EQ(w.node(1)->data(0, Qt::UserRole + 1).toString(), "ZC");
    EXPECT_EQ(w.node(103)->parent(), w.node(1));
    EXPECT_EQ(w.node(ids["1002"])->text(0), "1002(银行存款)");
    EXPECT_EQ(w.node(ids["1002"])->parent(), w.node(101));
    EXPECT_FALSE(w.node(ids["1001"])); // detail accounts are not in the tree

    // A class lists the top-level accounts of its groups, an account node lists its sub-accounts,
    // 0 lists every top-level account and 10 lists all accounts with their sub-accounts.
    struct Case {
        qint32 node;
        QStringList codes;
    } const cases[] = {
        {1, {"1001", "1002", "1122", "1601"}},
        {2, {"2202"}},
        {103, {"1601"}},
        {ids["1002"], {"1002.01", "1002.02"}},
        {0, {"1001", "1002", "1122", "1601", "2202", "5001"}},
        {10, {"1001", "1002", "1002.01", "1002.02", "1122", "1601", "2202", "5001"}},
    };
    for (const Case& k : cases) {
        w.tv1_NodeClick(k.node);
        EXPECT_EQ(column(w.vsf1, 1), k.codes) << k.node;
        EXPECT_EQ(w.gKMNodeId, k.node);
    }
    // The disabled account is red in every listing.
    w.tv1_NodeClick(ids["1002"]);
    // Row 0 is the heading, so row 2 is 1002.02. An unlocked row has no colour of its own, which
    // reads back as an invalid QColor.
    EXPECT_EQ(w.vsf1->data().foreColor(2, 5), QColor(175, 0, 0));
    EXPECT_EQ(w.vsf1->text(2, 16), "是");
    EXPECT_FALSE(w.vsf1->data().foreColor(1, 5).isValid());
}

TEST_F(AccountWindowsTest, DisableAndReEnableRefusals)
{
    FrmKMShow w;
    // Lists all accounts again before every command, so that any code can be made the current row,
    // and clears the hook so that the answer holds the texts of this command alone.
    auto run = [&](const QString& code, bool lock) {
        w.tv1_NodeClick(10);
        w.vsf1->setRow(rowOf(w.vsf1, code));
        hook.clear();
        lock ? w.menuLockDetail() : w.menuUnLockDetail();
        return hook.texts();
    };
    EXPECT_EQ(run("1002", true), QStringList({"确定要禁用吗?", "非明细科目不能禁用,操作不成功!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(run("1002.02", true), QStringList({"确定要禁用吗?", "当前科目已经禁用,操作不成功!"}));
    EXPECT_EQ(run("1001", false), QStringList({"确定要反禁用吗?", "当前科目未被禁用,操作不成功!"}));
    // A detail account that still has a sub-account row.
    c.execute("UPDATE tblAccount SET fParentId = ? WHERE fNumber = '1122'", {ids["1001"]});
    // The account 1001 is still marked as a detail account, and just the parent id of 1122 was
    // changed. The refusal therefore comes from looking for sub-account rows and not from the mark
    // alone.
    EXPECT_EQ(run("1001", true), QStringList({"确定要禁用吗?", "非明细科目不能禁用,操作不成功!"}));
    // The one locked account is still 1002.02, so none of the refused commands wrote anything.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblAccount WHERE fIsLock = 1").toInt(0, "n"), 1);

    EXPECT_EQ(run("2202", true), QStringList({"确定要禁用吗?", "科目禁用成功!"}));
    const int row = rowOf(w.vsf1, "2202");
    // The grid is listed again after the change, yet the same account stays current, so a user can
    // go on from that row.
    EXPECT_EQ(w.vsf1->row(), row);
    EXPECT_EQ(w.vsf1->data().foreColor(row, 1), QColor(175, 0, 0));
    EXPECT_EQ(run("2202", false), QStringList({"确定要反禁用吗?", "科目反禁用成功!"}));
    EXPECT_FALSE(w.vsf1->data().foreColor(row, 1).isValid());
    EXPECT_EQ(c.query("SELECT fIsLock FROM tblAccount WHERE fNumber = '2202'").toInt(0, "fIsLock"), 0);

    // No current data row: nothing is asked.
    w.tv1_NodeClick(701);
    // Class 7 has no accounts here, so the grid is empty. Both commands have to stop before their
    // question.
    hook.clear();
    w.menuLockDetail();
    w.menuEditDelete();
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(AccountWindowsTest, DeleteRefusalLeavesTheGridAndSuccessRelists)
{
    FrmKMShow w;
    w.tv1_NodeClick(ids["1002"]);
    w.vsf1->setRow(2); // 1002.02, disabled
    w.menuEditDelete();
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?", "当前科目已经禁用,不能删除!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(column(w.vsf1, 1), QStringList({"1002.01", "1002.02"}));

    hook.clear();
    w.vsf1->setRow(1);
    w.menuEditDelete();
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?", "数据删除成功"}));
    // Once 1002.01 is gone, 1002.02 moves up to row 1 and becomes the current row.
    EXPECT_EQ(column(w.vsf1, 1), QStringList({"1002.02"}));
    EXPECT_EQ(w.vsf1->row(), 1);
    EXPECT_EQ(state().gEditId, 0);
}

TEST_F(AccountWindowsTest, PrintCarriesThePageLineOnEveryPage)
{
    // 120 sub-accounts are enough to need more than one page. The number is padded to three
    // digits, so the codes run from 1001.001 to 1001.120.
    for (int i = 1; i <= 120; ++i)
        add(QStringLiteral("1001.%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("明细%1").arg(i), 101);
    // Opened after the accounts are added: 1001 gets a node in the tree once it has sub-accounts,
    // and the listing below depends on that node.
    FrmKMShow w;
    w.tv1_NodeClick(ids["1001"]);
    // 120 accounts and the heading row. A short listing stops the test here and not at the page
    // count.
    ASSERT_EQ(w.vsf1->rows(), 121);
    const auto doc = w.printHSXM();
    ASSERT_GE(doc->pageCount(), 2);
    for (int p = 0; p < doc->pageCount(); ++p) {
        const report::PageContent content = doc->content(p);
        EXPECT_EQ(content.headerMiddle, "会计科目");
        // Comparing the whole list also checks that a page carries a single stamp, counted from 1
        // and with the total.
        EXPECT_EQ(content.stamps, QStringList({QStringLiteral("第 %1 页  共 %2 页").arg(p + 1).arg(doc->pageCount())}));
    }
    EXPECT_EQ(doc->pageSetup().left, 600);
    EXPECT_EQ(doc->pageSetup().top, 1000);
    EXPECT_NE(w.vsf1->fixedBackColor(), QColor(Qt::white)); // the screen grid keeps its colour
}

TEST_F(AccountWindowsTest, ExportReportsOnlyACompleteWrite)
{
    FrmKMShow w;
    QTemporaryDir dir;
    QString answer;
    // The hook answers in place of the file dialog. It captures the path by reference, so the
    // assignments below change its next answer, and the empty string at the start stands for a
    // cancelled dialog.
    office::SaveDialogHook save([&] { return answer; });
    w.exportToExcel(); // cancelled
    EXPECT_TRUE(hook.messages().isEmpty());

    // The folder does not exist, so the write fails. There has to be exactly one message, and it
    // must not be the success text.
    answer = dir.filePath("没有的目录/科目.xlsx");
    w.exportToExcel();
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_NE(hook.lastText(), "导出成功!");

    hook.clear();
    answer = dir.filePath("科目.xlsx");
    w.exportToExcel();
    EXPECT_EQ(hook.texts(), QStringList({"导出成功!"}));
    EXPECT_TRUE(QFileInfo(answer).size() > 0);
}

TEST_F(AccountWindowsTest, CardSaveRefreshesTheOpenWindows)
{
    // Stays open while the card saves. The test never refreshes it, so the new row at the end can
    // come only from the card's save.
    FrmKMShow w;
    w.tv1_NodeClick(ids["1002"]);
    state().gKMFormType = voucher::kKMManagement;
    voucher::FrmKMNew card;
    card.txt[0]->setText("1002.03");
    card.txt[2]->setText("农行");
    // The three choices an account cannot be saved without: 101 is the type, and side and currency
    // are both 1.
    card.chooseValue(0, 101);
    card.chooseValue(1, 1);
    card.chooseValue(2, 1);
    ASSERT_TRUE(card.cmdXPOK_Click());
    EXPECT_EQ(column(w.vsf1, 1), QStringList({"1002.01", "1002.02", "1002.03"}));
}

TEST(VoucherBasicInfoRegistration, EveryEntryMethodHasItsWindow)
{
    auto& r = common::ComponentRegistry::global();
    const QString id = QString::fromUtf8(common::classid::kVoucherBasicInfo);
    // The registry is shared by the whole process, so the factory found here is kept and put back
    // at the end.
    const common::ComponentFactory old = r.factory(id);
    voucher::registerBasicInfoClass();
    EXPECT_TRUE(entry::present<entry::voucher::clsBasicInfo>());
    EXPECT_TRUE(entry::windowBuilt(id, "kmFun"));
    EXPECT_TRUE(entry::windowBuilt(id, "kmShowFun"));
    for (const char* m : {"moneyRateShowFun", "voucherKeyShowFun", "expFun", "moneyRateFun", "voucherKeyFun"})
        EXPECT_TRUE(entry::windowBuilt(id, QString::fromUtf8(m))) << m;
    auto b = entry::create<entry::voucher::clsBasicInfo>("标题");
    ASSERT_TRUE(b);
    // The entry layer hands out its interface type. The cast shows that the object behind it is
    // this library's class.
    EXPECT_TRUE(dynamic_cast<voucher::clsBasicInfo*>(b.get()));
    // An empty factory means the class was not registered before, so it is removed rather than
    // added back empty.
    old ? r.add(id, old) : r.remove(id);
    entry::setWindowQuery(id, nullptr);
}

/*
 * Drives the user administration windows against a test account set and checks the rows they show,
 * the messages they raise, the windows they open and what ends up in the tables. A test fills the
 * set through the fixture, opens frmUser or the password window with a program context, selects
 * grid rows and calls a command as the menu would. ModalScript takes the place of the modal loop,
 * so a test must queue the step for a card before it calls the command that opens that card.
 * MessageHook records the message boxes, and tests clear it before an action so that the texts
 * they compare belong to that action alone.
 */
#include "common/password.h"
#include "components/users/frmchangepassword.h"
#include "components/users/frminsertuser.h"
#include "components/users/frmprivillenge.h"
#include "components/users/frmuser.h"
#include "components/users/frmusergroup.h"
#include "components/users/tests/userfixture.h"
#include "components/users/windows.h"
#include "database/schema.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <deque>
#include <functional>

using namespace qz;
using namespace qz::users;
using namespace qz::users::testing;

namespace {

// Runs the windows a command opens through a script of the test instead of
// exec(): each opened window goes to the next step, which drives it; the
// window is closed when the step returns.
class ModalScript {
public:
    using Step = std::function<void(QDialog&)>;
    // The installed handler holds this object's address, so the script must stay in place while a
    // command can open a window. The destructor puts an empty function back, which keeps later
    // tests from calling into a destroyed script.
    ModalScript() { modalRunner() = [this](QDialog& d) { run(d); }; }
    ~ModalScript() { modalRunner() = {}; }
    void then(Step s) { steps_.push_back(std::move(s)); }
    int opened() const { return opened_; }
    // Object names of the opened windows in opening order. It is public because the table test
    // empties it before each case.
    QStringList names;

private:
    // Counting and naming come before the look at the queue, so a window without a step is still
    // recorded. It then returns at once, which is how the table test sees which card opened
    // without driving it.
    void run(QDialog& d)
    {
        ++opened_;
        names << d.objectName();
        if (steps_.empty())
            return;
        // The step leaves the queue before it runs. If it opens a further window, run() is entered
        // again and takes the following step, and a step that queues more cannot disturb the one
        // being executed.
        Step s = std::move(steps_.front());
        steps_.pop_front();
        s(d);
    }
    std::deque<Step> steps_;
    int opened_ = 0;
};

// Starts at row 1 because row 0 carries the headers, so a grid with rows() == 1 gives an empty
// list.
QStringList column(const ui::ListGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r < g->rows(); ++r)
        out << g->text(r, col);
    return out;
}

QStringList entries(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Makes the first entry with exactly this text current, as the add and remove methods of the cards
// work on the selection. A missing entry is a non-fatal failure: the test goes on with the
// previous selection.
void pick(QListWidget* l, const QString& text)
{
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text() == text) {
            l->setCurrentRow(i);
            return;
        }
    ADD_FAILURE() << "no entry " << text.toStdString();
}

// Gives these tests a suite name of their own, which the instantiation at the end refers to.
class UsersWindowTest : public UsersTest {};

} // namespace

// The inventory program carries the same window: its title on every message
// and its own words when the connection fails.
TEST_P(UsersWindowTest, TheInventoryProgramRunsTheSameWindowInItsOwnWords)
{
    // The last two arguments end up as user type and disabled flag: 0 and 1 here appear below as
    // 普通用户 and 禁用.
    addUser(2, "anna", "pw", 0, 1);
    addUser(3, "boss", "", 1);
    // NULL in both columns must read like an empty remark and an enabled user, which the
    // expectations for columns 4 and 5 of the third row check.
    conn().execute("UPDATE tblUser SET fMemory = NULL, fDeleted = NULL WHERE fUserId = 3");
    // Anna's id 2 stands only in fChecker while fOperator names another id, so the refusal below
    // shows that being the checker of an order is enough to block a deletion.
    conn().execute("INSERT INTO icorderbill (fInterId, fOperator, fChecker) VALUES (1, 5, 2)");
    ui::MessageHook hook;
    frmUser w(inventoryContext());
    EXPECT_EQ(w.windowTitle(), "用户及权限管理");
    EXPECT_EQ(w.vsf1->text(0, 1), "用户");
    EXPECT_EQ(w.vsf1->text(0, 5), "状态");
    EXPECT_TRUE(w.vsf1->colHidden(3));
    EXPECT_EQ(column(w.vsf1, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(column(w.vsf1, 1), QStringList({"admin", "anna", "boss"}));
    EXPECT_EQ(column(w.vsf1, 2), QStringList({"系统管理员", "普通用户", "系统管理员"}));
    // The hidden column keeps the raw user type, 1 or 0, that column 2 shows in words.
    EXPECT_EQ(column(w.vsf1, 3), QStringList({"1", "0", "1"}));
    EXPECT_EQ(column(w.vsf1, 4), QStringList({"系统管理员", "", ""}));
    EXPECT_EQ(column(w.vsf1, 5), QStringList({"正常", "禁用", "正常"}));
    EXPECT_EQ(column(w.vsf2, 1), QStringList({"Users", "系统管理员组"}));

    // Grid row 2 is anna, since the header takes row 0 and admin row 1. No answer is scripted, yet
    // the command goes past its question to the check on orders.
    w.vsf1->setRow(2);
    w.deleteUser();
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗？", "该用户在订单中已经使用,不能删除"}));
    for (const auto& m : hook.messages())
        EXPECT_EQ(m.title, kInventoryTitle);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblUser WHERE fUserId = 2"), 1);

    // An account set that is not there: each program says it in its words.
    hook.clear();
    common::ProgramContext gone = inventoryContext();
    // Only the connection string changes, so the words and the title still come from the inventory
    // context.
    gone.connectionString = server->connectionString("nosuchset");
    frmUser missing(gone);
    // The constructor survives the failed connection and leaves a window with just its header row.
    EXPECT_EQ(missing.vsf1->rows(), 1);
    // Fatal on purpose: the lines below dereference last(), which needs a recorded message.
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->text, "数据库不存在或服务器拒绝访问!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(hook.last()->title, kInventoryTitle);
    common::ProgramContext financeGone = financeContext();
    financeGone.connectionString = gone.connectionString;
    hook.clear();
    frmUser missing2(financeGone);
    EXPECT_EQ(hook.texts(), QStringList({"数据库文件不存在或读取错误!"}));
}

TEST_P(UsersWindowTest, CommandsCheckTheirConditionsInOrder)
{
    addUser(2, "anna", "pw", 0);
    addUser(3, "boss", "pw", 1);
    addGroup(3, "会计组");
    ModalScript modal;
    ui::MessageHook hook;
    // One command run on a fresh window: who is logged in, which rows are selected, and the exact
    // messages and windows expected in order. Two empty lists mean the command has to do nothing
    // visible.
    struct Case {
        const char* what;
        QString loginUser;
        short isAdmin;
        int userRow; // 0: none chosen
        int groupRow;
        // A pointer to member, so a single loop can call commands of the same signature on the
        // window of each case.
        void (frmUser::*command)();
        bool answerNo;
        QStringList texts;
        QStringList opened;
    };
    // The table pins the order of the checks. Clearing a password asks first and only then looks
    // at the administrator flag and the row, so a non-administrator gets two messages. Deleting a
    // user checks the flag and the own login before it asks, so a refusal there gives one message
    // and no question. The first user and group 2 are passed over silently on deletion.
    const Case cases[] = {
        {"clear, answered No", "1", 1, 2, 0, &frmUser::mnuClearPassword, true, {"确定要清除吗?"}, {}},
        {"clear, no administrator", "2", 0, 2, 0, &frmUser::mnuClearPassword, false,
         {"确定要清除吗?", "请用系统管理员登陆来清除密码！"}, {}},
        {"clear, no row", "1", 1, 0, 0, &frmUser::mnuClearPassword, false, {"确定要清除吗?", "请选择用户！"}, {}},
        {"rights, no administrator", "2", 0, 2, 0, &frmUser::mnuPrivillenge, false, {"请用系统管理员登陆来分配权限！"}, {}},
        {"rights, no row", "1", 1, 0, 0, &frmUser::mnuPrivillenge, false, {"请选择用户！"}, {}},
        {"rights of an administrator", "1", 1, 3, 0, &frmUser::mnuPrivillenge, false, {"系统管理员无需分配权限！"}, {}},
        {"rights of a user", "1", 1, 2, 0, &frmUser::mnuPrivillenge, false, {}, {"frmPrivillenge"}},
        {"new user, no administrator", "2", 0, 0, 0, &frmUser::mnuNewUser, false, {"请用系统管理员登陆来增加用户！"}, {}},
        {"new user", "1", 1, 0, 0, &frmUser::mnuNewUser, false, {}, {"frmInsertUser"}},
        {"open the first user", "1", 1, 1, 0, &frmUser::mnuUserProperty, false, {}, {}},
        {"open no user", "1", 1, 0, 0, &frmUser::mnuUserProperty, false, {}, {}},
        {"open a user", "1", 1, 3, 0, &frmUser::mnuUserProperty, false, {}, {"frmInsertUser"}},
        {"delete the first user", "1", 1, 1, 0, &frmUser::deleteUser, false, {}, {}},
        {"delete, no administrator", "2", 0, 3, 0, &frmUser::deleteUser, false, {"请用系统管理员登陆来删除用户！"}, {}},
        {"delete oneself", "3", 1, 3, 0, &frmUser::deleteUser, false, {"当前登陆的用户不能删除！"}, {}},
        {"delete, answered No", "1", 1, 3, 0, &frmUser::deleteUser, true, {"确定要删除吗？"}, {}},
        {"group rights, no row", "1", 1, 0, 0, &frmUser::mnuGroupPrivillenge, false, {"请选择用户组！"}, {}},
        {"group rights of group 1", "1", 1, 0, 1, &frmUser::mnuGroupPrivillenge, false, {"系统用户组无需分配权限！"}, {}},
        {"group rights of group 2", "1", 1, 0, 2, &frmUser::mnuGroupPrivillenge, false, {"系统用户组无需分配权限！"}, {}},
        {"group rights", "1", 1, 0, 3, &frmUser::mnuGroupPrivillenge, false, {}, {"frmGroupPrivillenge"}},
        {"new group, no administrator test", "2", 0, 0, 0, &frmUser::mnuNewGroup, false, {}, {"frmUserGroup"}},
        {"delete group 2", "1", 1, 0, 2, &frmUser::deleteUserGroup, false, {}, {}},
        {"delete no group", "1", 1, 0, 0, &frmUser::deleteUserGroup, false, {}, {}},
        {"open group 1", "1", 1, 0, 1, &frmUser::mnuGroupProperty, false, {}, {"frmUserGroup"}},
        {"open no group", "1", 1, 0, 0, &frmUser::mnuGroupProperty, false, {}, {}},
    };
    // None of the cases may write: they are refused, answered No, or open a card that closes
    // without a save. One comparison after the loop covers them together.
    const QString before = snapshot();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new window for each case keeps a selection from leaking into the next one. The
        // administrator flag comes from the context, not from the user's row.
        frmUser w(financeContext(k.loginUser, k.isAdmin));
        // Zero leaves the selection as the constructor made it, which the "no row" cases depend
        // on.
        if (k.userRow)
            w.vsf1->setRow(k.userRow);
        if (k.groupRow)
            w.vsf2->setRow(k.groupRow);
        // Cleared after the window is built and its rows are set, so only what the command itself
        // says is compared.
        hook.clear();
        modal.names.clear();
        if (k.answerNo)
            hook.script(ui::Answer::No);
        (w.*k.command)();
        EXPECT_EQ(hook.texts(), k.texts);
        // Questions are told from refusals by their opening characters 确定, so a new question
        // worded differently would be expected to carry the warning icon.
        for (const auto& m : hook.messages())
            EXPECT_EQ(m.icon, m.text.startsWith("确定") ? ui::Icon::Question : ui::Icon::Warning);
        EXPECT_EQ(modal.names, k.opened);
    }
    EXPECT_EQ(snapshot(), before);
}

// Covers the writes that succeed and the second line of defence: the administrator flag taken at
// login opens the command, but the user's type in the set decides whether the write is allowed.
TEST_P(UsersWindowTest, DeleteClearAndTheAdministratorAsTheSetHoldsHim)
{
    addUser(2, "anna", "pw", 0);
    addUser(3, "boss", "pw", 1);
    ui::MessageHook hook;
    // The login is user 3, not the built-in admin, so that his own type can be changed further
    // down while this window stays open.
    frmUser w(financeContext("3", 1));
    // The first row's password may be cleared.
    w.vsf1->setRow(1);
    conn().execute("UPDATE tblUser SET fPassword = 'x' WHERE fUserId = 1");
    w.mnuClearPassword();
    EXPECT_EQ(hook.texts(), QStringList({"确定要清除吗?", "密码清除成功!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(passwordOf(1), "");

    hook.clear();
    w.vsf1->setRow(2);
    w.deleteUser();
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗？", "删除用户成功！"}));
    // The list was reloaded after the deletion, so boss has moved up from row 3 to row 2.
    EXPECT_EQ(column(w.vsf1, 1), QStringList({"admin", "boss"}));

    // Demoted by another administrator since his login: the login's flag
    // still lets him in, the set refuses the write.
    conn().execute("UPDATE tblUser SET fUserType = 0 WHERE fUserId = 3");
    // A known value goes in again, so the check after the refusal can tell an untouched password
    // from a cleared one.
    conn().execute("UPDATE tblUser SET fPassword = 'x' WHERE fUserId = 1");
    hook.clear();
    w.vsf1->setRow(1);
    w.mnuClearPassword();
    EXPECT_EQ(hook.texts(), QStringList({"确定要清除吗?", "只有系统管理员才能进行用户及权限管理!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(passwordOf(1), "x");
    addGroup(3, "g");
    // The group was inserted behind the window's back, so the lists must be loaded again before
    // row 3 exists to be selected.
    ASSERT_TRUE(w.getUserList());
    w.vsf2->setRow(3);
    hook.clear();
    w.deleteUserGroup();
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗？", "只有系统管理员才能进行用户及权限管理!"}));
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblUserGroup WHERE fGroupId = 3"), 1);
}

// Follows one card through refused input, a new user, an edit that turns into a second new user,
// and a save of a user who has vanished. The parts build on each other: anna gets id 3 in the
// first and is reopened in the next two.
TEST_P(UsersWindowTest, TheUserCardMakesAndChangesUsers)
{
    addUser(2, "clerk", "", 0, 1); // disabled
    addGroup(3, "会计组");
    ModalScript modal;
    ui::MessageHook hook;
    frmUser w(financeContext());
    // Rows selected in the opener before the card opens; the step checks after the save that the
    // reload has put both back.
    w.vsf1->setRow(2);
    w.vsf2->setRow(3);
    // Only queued here; it runs inside mnuNewUser() below. The cast to a reference throws
    // std::bad_cast if another kind of window was opened.
    modal.then([&](QDialog& d) {
        auto& card = dynamic_cast<frmInsertUser&>(d);
        EXPECT_EQ(card.windowTitle(), "新建用户");
        EXPECT_FALSE(card.editMode());
        EXPECT_TRUE(card.Check1->isHidden());
        // lst[0] holds the groups the user belongs to and lst[1] those still on offer. A new user
        // starts in "Users".
        EXPECT_EQ(entries(card.lst[0]), QStringList({"Users"}));
        EXPECT_EQ(entries(card.lst[1]), QStringList({"系统管理员组", "会计组"}));
        // "Users" never leaves.
        pick(card.lst[0], "Users");
        card.removeGroup();
        EXPECT_EQ(entries(card.lst[0]), QStringList({"Users"}));

        // The repeated password must match in letter case and trailing blanks. Names are compared
        // without regard to case or outer blanks, so " CLERK " collides with "clerk", and a
        // disabled user still occupies his name.
        struct Refusal {
            QString name, pw, again, text;
        } refusals[] = {
            {"   ", "pw", "pw", "用户名称不能为空！"},
            {"anna", "pw", "PW", "两次输入的密码不一致！"},
            {"anna", "pw", "pw ", "两次输入的密码不一致！"},
            {" CLERK ", "pw", "pw", "用户名称已经存在！"},
        };
        for (const auto& r : refusals) {
            hook.clear();
            card.txt[0]->setText(r.name);
            card.txt[1]->setText(r.pw);
            card.txt[2]->setText(r.again);
            EXPECT_FALSE(card.save());
            EXPECT_EQ(hook.texts(), QStringList({r.text}));
            EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
            EXPECT_EQ(card.txt[0]->text(), r.name); // the card keeps its contents
        }
        hook.clear();
        // Name and remark are typed with outer blanks to show that they are stored trimmed: "anna"
        // and "出纳" are read back below. The password typed as " secret " is later matched by
        // "secret".
        card.txt[0]->setText("  anna ");
        card.txt[1]->setText(" secret ");
        card.txt[2]->setText(" secret ");
        card.txtMemory->setPlainText(" 出纳 ");
        pick(card.lst[1], "系统管理员组");
        card.addGroup();
        EXPECT_EQ(entries(card.lst[0]), QStringList({"Users", "系统管理员组"}));
        EXPECT_TRUE(card.save());
        EXPECT_EQ(hook.texts(), QStringList({"数据保存成功！"}));
        EXPECT_TRUE(card.txt[0]->text().isEmpty());
        EXPECT_TRUE(card.txt[1]->text().isEmpty());
        EXPECT_EQ(card.txtMemory->toPlainText(), " 出纳 "); // kept for the next user
        // The opener's lists are reloaded and its rows put back.
        EXPECT_EQ(column(w.vsf1, 1), QStringList({"admin", "clerk", "anna"}));
        EXPECT_EQ(w.vsf1->row(), 2);
        EXPECT_EQ(w.vsf2->row(), 3);
    });
    w.mnuNewUser();
    // Without this the test could pass with no card opened, since the expectations inside the step
    // would never have run.
    ASSERT_EQ(modal.opened(), 1);
    const qint64 anna = 3;
    const db::Recordset rs = conn().query("SELECT * FROM tblUser WHERE fUserId = ?", {anna});
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "fUserName"), "anna");
    EXPECT_EQ(rs.text(0, "fMemory"), "出纳");
    // The type was not entered anywhere: membership in the administrators' group, chosen on the
    // card, made it 1.
    EXPECT_EQ(rs.toInt(0, "fUserType"), 1);
    EXPECT_FALSE(rs.text(0, "fPassword").contains("secret"));
    EXPECT_TRUE(common::userPasswordMatches(rs.text(0, "fPassword"), "secret"));
    EXPECT_EQ(groupsOf(anna), QVector<qint64>({1, 2}));

    // Open her again: empty password fields keep her password; after the
    // save the card makes new users.
    const QString digest = passwordOf(anna);
    w.vsf1->setRow(3);
    modal.then([&](QDialog& d) {
        auto& card = dynamic_cast<frmInsertUser&>(d);
        EXPECT_EQ(card.windowTitle(), "用户属性");
        EXPECT_FALSE(card.Check1->isHidden());
        EXPECT_EQ(card.txt[0]->text(), "anna");
        EXPECT_TRUE(card.txt[1]->text().isEmpty());
        EXPECT_EQ(card.txtMemory->toPlainText(), "出纳");
        EXPECT_EQ(entries(card.lst[0]), QStringList({"Users", "系统管理员组"}));
        EXPECT_EQ(entries(card.lst[1]), QStringList({"会计组"}));
        // Leaving the administrators' group has to turn the user type back to 0, and the ticked
        // Check1 has to become fDeleted = 1; both are read back after the command returns.
        pick(card.lst[0], "系统管理员组");
        card.removeGroup();
        card.Check1->setChecked(true);
        hook.clear();
        EXPECT_TRUE(card.save());
        EXPECT_EQ(hook.texts(), QStringList({"数据保存成功！"}));
        EXPECT_EQ(passwordOf(anna), digest);
        EXPECT_EQ(card.windowTitle(), "新增用户");
        EXPECT_TRUE(card.Check1->isHidden());
        // The opener's fUserId tells the card whom it edits. The save empties it, so editMode()
        // turns false and the next save inserts instead of overwriting anna.
        EXPECT_TRUE(w.fUserId.isEmpty());
        EXPECT_FALSE(card.editMode());
        // Saved from the same card without reopening. The remark 出纳 carries over to bert, but
        // anna's disabled flag does not, and he is in "Users" only, as checked below.
        card.txt[0]->setText("bert");
        EXPECT_TRUE(card.save());
    });
    w.mnuUserProperty();
    EXPECT_EQ(conn().query("SELECT fUserType, fDeleted FROM tblUser WHERE fUserId = 3").toInt(0, "fUserType"), 0);
    EXPECT_EQ(conn().query("SELECT fDeleted FROM tblUser WHERE fUserId = 3").toInt(0, "fDeleted"), 1);
    const db::Recordset bert = conn().query("SELECT * FROM tblUser WHERE fUserName = 'bert'");
    ASSERT_EQ(bert.count(), 1);
    EXPECT_EQ(bert.text(0, "fMemory"), "出纳");
    EXPECT_EQ(bert.toInt(0, "fDeleted"), 0);
    EXPECT_EQ(groupsOf(bert.toInt64(0, "fUserId")), QVector<qint64>({1}));

    // Deleted by another administrator while the card is open: the save
    // writes nothing and says so; the card keeps what was typed.
    w.vsf1->setRow(3);
    modal.then([&](QDialog& d) {
        auto& card = dynamic_cast<frmInsertUser&>(d);
        // Runs inside the step, after the card has loaded her data, so the save meets a row that
        // has gone in the meantime.
        conn().execute("DELETE FROM tblUser WHERE fUserId = 3");
        card.txtMemory->setPlainText("改了");
        hook.clear();
        EXPECT_FALSE(card.save());
        EXPECT_EQ(hook.texts(), QStringList({"该用户已不存在!"}));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
        EXPECT_EQ(card.windowTitle(), "用户属性");
        EXPECT_EQ(card.txt[0]->text(), "anna");
        EXPECT_EQ(card.txtMemory->toPlainText(), "改了");
    });
    w.mnuUserProperty();
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblUser WHERE fUserId = 3"), 0);
}

// Covers a new group with its refusals and then built-in group 2, whose members may change while
// its name may not.
TEST_P(UsersWindowTest, TheGroupCardMakesGroupsAndKeepsTheBuiltInOnes)
{
    addUser(2, "anna", "", 0);
    addUser(3, "boss", "", 1);
    addUser(4, "off", "", 0, 1);
    ModalScript modal;
    ui::MessageHook hook;
    frmUser w(financeContext());
    modal.then([&](QDialog& d) {
        auto& card = dynamic_cast<frmUserGroup&>(d);
        EXPECT_EQ(card.windowTitle(), "新增用户组");
        EXPECT_TRUE(card.lst[0]->count() == 0);
        // A new group is offered ordinary enabled users only: admin and boss are administrators
        // and "off" is disabled. The card of group 2 further down offers those left out here as
        // well.
        EXPECT_EQ(entries(card.lst[1]), QStringList({"anna"}));
        card.txt[0]->setText("  ");
        EXPECT_FALSE(card.save());
        EXPECT_EQ(hook.texts(), QStringList({"用户名称不能为空！"}));
        hook.clear();
        // The same comparison as for user names: " USERS " collides with the built-in "Users"
        // despite case and blanks.
        card.txt[0]->setText(" USERS ");
        EXPECT_FALSE(card.save());
        EXPECT_EQ(hook.texts(), QStringList({"用户组名称已经存在！"}));
        hook.clear();
        card.txt[0]->setText(" 会计组 ");
        pick(card.lst[1], "anna");
        card.addUser();
        EXPECT_TRUE(card.save());
        EXPECT_EQ(hook.texts(), QStringList({"数据保存成功！"}));
        EXPECT_EQ(column(w.vsf2, 1), QStringList({"Users", "系统管理员组", "会计组"}));
    });
    w.mnuNewGroup();
    EXPECT_EQ(membersOf(3), QVector<qint64>({2}));

    // Group 2 opened: every user not in it is offered; its name stays.
    w.vsf2->setRow(2);
    modal.then([&](QDialog& d) {
        auto& card = dynamic_cast<frmUserGroup&>(d);
        EXPECT_EQ(card.windowTitle(), "用户组属性");
        EXPECT_EQ(card.txt[0]->text(), "系统管理员组");
        EXPECT_EQ(entries(card.lst[0]), QStringList({"admin"}));
        EXPECT_EQ(entries(card.lst[1]), QStringList({"anna", "boss", "off"}));
        // The typed name is dropped without a message: the save reports success, and the query
        // below still finds 系统管理员组.
        card.txt[0]->setText("改名");
        card.txt[1]->setText("改说明");
        pick(card.lst[1], "anna");
        card.addUser();
        pick(card.lst[0], "admin"); // the first member may leave here
        card.removeUser();
        hook.clear();
        EXPECT_TRUE(card.save());
        EXPECT_EQ(hook.texts(), QStringList({"数据保存成功！"}));
        EXPECT_EQ(card.windowTitle(), "新增用户组");
        EXPECT_TRUE(w.fUserId.isEmpty());
    });
    w.mnuGroupProperty();
    // Both moves were stored in one save: admin (1) left and anna (2) joined.
    EXPECT_EQ(membersOf(2), QVector<qint64>({2}));
    EXPECT_EQ(conn().query("SELECT fGroupName, fMemory FROM tblUserGroup WHERE fGroupId = 2").text(0, "fGroupName"),
              "系统管理员组");
    // Joining group 2 through the group card leaves the user type at 0, unlike the user card,
    // where choosing that group makes it 1.
    EXPECT_EQ(conn().query("SELECT fUserType FROM tblUser WHERE fUserId = 2").toInt(0, "fUserType"), 0);
}

// The cards hold no more than the columns they fill; a name of 50 Chinese
// characters saves whole and comes back whole from the set's backup. A save
// that reaches the database with a longer name anyway is refused there with
// the field named, and nothing of it stays.
TEST_P(UsersWindowTest, TheCardsHoldWhatTheirColumnsHoldAndTheBackupBringsItBack)
{
    const QString fifty = QString(50, QChar(0x8D26)); // 账
    ModalScript modal;
    ui::MessageHook hook;
    frmUser w(financeContext());
    modal.then([&](QDialog& d) {
        auto& card = dynamic_cast<frmInsertUser&>(d);
        // 51 characters go in through insert(), as typing or pasting would add them, and the last
        // one is cut off.
        card.txt[0]->insert(fifty + QStringLiteral("多"));
        EXPECT_EQ(card.txt[0]->text(), fifty);
        // QPlainTextEdit has no maximum length of its own, so the cut from 300 to 255 characters
        // is the card's work.
        card.txtMemory->insertPlainText(QString(300, QLatin1Char('m')));
        EXPECT_EQ(card.txtMemory->toPlainText(), QString(255, QLatin1Char('m')));
        EXPECT_TRUE(card.save());
        EXPECT_EQ(hook.texts(), QStringList({"数据保存成功！"}));
    });
    w.mnuNewUser();
    modal.then([&](QDialog& d) {
        auto& card = dynamic_cast<frmUserGroup&>(d);
        card.txt[0]->insert(QString(51, QLatin1Char('g')));
        card.txt[1]->insert(QString(256, QLatin1Char('d')));
        EXPECT_EQ(card.txt[0]->text().size(), 50);
        EXPECT_EQ(card.txt[1]->text().size(), 255);
    });
    w.mnuNewGroup();
    ASSERT_EQ(modal.opened(), 2);
    EXPECT_EQ(conn().query("SELECT fUserName FROM tblUser WHERE fUserId = 2").text(0, "fUserName"), fifty);

    const QString before = snapshot();
    // Goes straight to insertUser(), past the limits of the card, to reach the database with 51
    // characters.
    UserInput longer;
    longer.name = fifty + QStringLiteral("多");
    // A group is given so that a membership row would be due as well; the snapshot comparison then
    // shows that neither row remains.
    longer.groups = {kUsersGroup};
    try {
        insertUser(conn(), "1", longer);
        ADD_FAILURE() << "stored";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains("tblUser 的字段 fUserName 最多只能保存 50 个字符")) << e.text().toStdString();
    }
    EXPECT_EQ(snapshot(), before) << "no membership row without its user";

    QTemporaryDir dir;
    database::backupAccountSet(conn(), dir.filePath("set.qz"));
    // Restored under another name, so the copy is read over its own connection next to the
    // original set. The backup file goes away with the temporary directory.
    database::restoreAccountSet(server->masterInfo(), dir.filePath("set.qz"), QStringLiteral("qzUsersBack"));
    db::Connection back;
    back.open(server->connectionString(QStringLiteral("qzUsersBack")));
    EXPECT_EQ(back.query("SELECT fUserName FROM tblUser WHERE fUserId = 2").text(0, "fUserName"), fifty);
    EXPECT_EQ(back.query("SELECT fMemory FROM tblUser WHERE fUserId = 2").text(0, "fMemory"), QString(255, QLatin1Char('m')));
}

// Checks that a save replaces only the rights listed in the grid at that moment and leaves the
// others alone, and that user and group windows write to separate tables.
TEST_P(UsersWindowTest, RightsWindowsGrantTheRightsOnShow)
{
    addUser(2, "anna", "", 0);
    // B01 lies outside the node saved below, so it shows whether that save touches rights that are
    // not listed.
    grant("tblUserPrivillenge", 2, "B01");
    // A directory (fIsDetail = 0) with no rights beneath it gives a node whose grid stays empty.
    // Its key in the tree is "D" plus the id, here "D90000".
    conn().execute("INSERT INTO tblSystemPrivillenge (fItemId, fNumber, fName, fIsDetail, fParentId) "
                   "VALUES (90000, 'ZZ', '空目录', 0, 0)");
    ModalScript modal;
    ui::MessageHook hook;
    frmUser w(financeContext());
    w.vsf1->setRow(2);
    modal.then([&](QDialog& d) {
        auto& r = dynamic_cast<frmPrivillenge&>(d);
        EXPECT_EQ(r.windowTitle(), "权限设置");
        QTreeWidgetItem* root = r.tv1->topLevelItem(0);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->text(0), "系统权限");
        EXPECT_EQ(root->data(0, Qt::UserRole).toString(), "D0");
        EXPECT_TRUE(root->isExpanded());
        QTreeWidgetItem* vouchers = nullptr;
        QTreeWidgetItem* empty = nullptr;
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->text(0) == "(V)凭证处理")
                vouchers = root->child(i);
            if (root->child(i)->data(0, Qt::UserRole).toString() == "D90000")
                empty = root->child(i);
        }
        // A failing ASSERT leaves only this lambda, not the test; it is needed here because both
        // pointers are used further down.
        ASSERT_TRUE(vouchers && empty);
        EXPECT_EQ(r.fps1->headerText(1), "权限内部ID");
        EXPECT_EQ(r.fps1->headerText(2), "是/否");
        EXPECT_EQ(r.fps1->headerText(3), "权限名称");
        // Before any node is chosen the grid lists every detail right in the set, as the root
        // covers them all.
        EXPECT_EQ(r.fps1->rowCount(), count("SELECT COUNT(*) AS n FROM tblSystemPrivillenge WHERE fIsDetail = 1"));

        // 全选 on the root, then 关闭: nothing reaches the set.
        r.toolbarClick("SelectAll");
        for (int row = 1; row <= r.fps1->rowCount(); ++row)
            EXPECT_TRUE(r.fps1->isChecked(2, row));

        r.selectNode(vouchers);
        ASSERT_EQ(r.fps1->rowCount(), 3);
        // This grid takes the column first and the row second, the reverse of ListGrid::text()
        // used above.
        EXPECT_EQ(r.fps1->text(3, 1), "(V01)凭证录入");
        EXPECT_EQ(r.fps1->text(3, 2), "(V09)凭证过账");
        EXPECT_FALSE(r.fps1->isChecked(2, 1)); // the ticks of the root are gone
        // Column 2, row 2 is the tick of V09; the two other listed rights stay unticked and must
        // not be granted.
        r.fps1->setChecked(2, 2, true);
        hook.clear();
        r.toolbarClick("Save");
        EXPECT_EQ(hook.texts(), QStringList({"权限保存成功！"}));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
        // shownIds lists the rights on show, separated by commas: three for this node.
        EXPECT_EQ(r.shownIds.split(',').size(), 3);

        r.selectNode(empty);
        EXPECT_EQ(r.fps1->rowCount(), 0);
        hook.clear();
        // With no rows on show there is nothing to save, so not even the success message appears.
        r.toolbarClick("Save");
        EXPECT_TRUE(hook.messages().isEmpty());
    });
    w.mnuPrivillenge();
    // V09 was added by the save, and B01 survived because it was not among the three rights on
    // show.
    EXPECT_EQ(grantsOf("tblUserPrivillenge", 2), QStringList({"B01", "V09"}));

    // A group's window writes the group's table.
    addGroup(3, "g");
    ASSERT_TRUE(w.getUserList());
    w.vsf2->setRow(3);
    modal.then([&](QDialog& d) {
        auto& r = dynamic_cast<frmGroupPrivillenge&>(d);
        r.selectItem(1);
        // All ticks are removed before one is set, so the group must end up with exactly the right
        // in row 1.
        r.toolbarClick("UnSelectAll");
        r.fps1->setChecked(2, 1, true);
        EXPECT_TRUE(r.savePrivillenge());
        r.toolbarClick("Exit");
    });
    w.mnuGroupPrivillenge();
    // The expected right is read from the table instead of being written out: row 1 has to be the
    // detail right with the lowest number.
    const QString first =
        conn().query("SELECT fNumber FROM tblSystemPrivillenge WHERE fIsDetail = 1 ORDER BY fNumber LIMIT 1").text(0, "fNumber");
    EXPECT_EQ(grantsOf("tblGroupPrivillenge", 3), QStringList({first}));
    EXPECT_EQ(grantsOf("tblUserPrivillenge", 2), QStringList({"B01", "V09"}));
}

TEST_P(UsersWindowTest, ThePasswordChange)
{
    addUser(2, "anna", "old", 0);
    ui::MessageHook hook;
    // The cases run in order on the same user. The first three must leave the password alone,
    // because the last still needs "old" to be accepted. Outer blanks do not matter there, as "
    // old " passes for "old", yet the two entries of the new password are compared exactly, so
    // "neu" and "neu " differ.
    struct Case {
        const char* what;
        QString oldTyped, newTyped, again;
        QStringList texts;
        bool closed;
    } cases[] = {
        {"a trailing blank differs", "old", "neu", "neu ", {"两次输入的密码不一致！"}, false},
        {"letter case differs", "old", "neu", "NEU", {"两次输入的密码不一致！"}, false},
        {"wrong old password", "OLD", "neu", "neu", {"旧密码输入错误！"}, false},
        {"changed", " old ", " neu ", " neu ", {"密码修改成功！"}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        frmChangePassword w(inventoryContext("2", 0));
        EXPECT_EQ(w.windowTitle(), "修改用户密码");
        w.txt[0]->setText(k.oldTyped);
        w.txt[1]->setText(k.newTyped);
        w.txt[2]->setText(k.again);
        hook.clear();
        // click() runs the handler before it returns. The dialog was never executed, so its result
        // stays Rejected unless the handler accepts it.
        w.cmdXPOK->click();
        EXPECT_EQ(hook.texts(), k.texts);
        EXPECT_EQ(hook.last()->icon, k.closed ? ui::Icon::Information : ui::Icon::Critical);
        EXPECT_EQ(hook.last()->title, kInventoryTitle);
        EXPECT_EQ(w.result() == QDialog::Accepted, k.closed);
        if (!k.closed) {
            EXPECT_EQ(w.txt[1]->text(), k.newTyped); // the fields stay as they were
        }
    }
    EXPECT_TRUE(common::userPasswordMatches(passwordOf(2), "neu"));

    // The logged-in user deleted meanwhile: an error, nothing stored.
    frmChangePassword w(financeContext("9", 0));
    hook.clear();
    EXPECT_FALSE(w.changePassword());
    EXPECT_EQ(hook.texts(), QStringList({"该用户已不存在!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
}

// A TEST_P suite runs only once it is instantiated with parameter values; without this line none
// of the tests above would be executed.
QZ_ON_BOTH_BACKENDS(UsersWindowTest);

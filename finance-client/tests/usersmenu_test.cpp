#include "mainwindow_support.h"

#include "common/inifile.h"
#include "common/password.h"
#include "components/users/frmchangepassword.h"
#include "components/users/frminsertuser.h"
#include "components/users/frmuser.h"
#include "components/users/windows.h"
#include "finance-client/frmmain.h"
#include "finance-client/login.h"
#include "finance-client/rights.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::finance;
using namespace qz::finance::testing;

namespace {

const QString kNoRight = QString::fromUtf8(kNoRightText);

class UsersMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(common::AppProfileName());
        cs = fixture::createAccountSet(server);
        exec(cs, "INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (2, '张三', '', 0, 0)");
        exec(cs, "INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (3, 'boss', '', 1, 0)");
        exec(cs, "INSERT INTO tblUserGroup (fGroupId, fGroupName, fMemory) VALUES (3, '会计', '')");
        exec(cs, "INSERT INTO tblUserGroupRelation (fUserId, fGroupId) VALUES (2, 3)");
        exec(cs, "INSERT INTO tblMaxNum (fTableName, fMaxNum) VALUES ('tblUser', 3)");
        login(cs, 1);
    }
    void TearDown() override { users::modalRunner() = {}; }

    void grantGroup(int group, const QString& code)
    {
        exec(cs, "INSERT INTO tblGroupPrivillenge (fUserId, fPrivillengeId) "
                 "SELECT ?, fItemId FROM tblSystemPrivillenge WHERE fNumber = ?", {group, code});
    }

    fixture::TempServer server;
    QString cs;
};

} // namespace

// The gate keeps the rights text of the login and asks the set at every
// command: a grant reaches it at the next login, a withdrawal at once.
TEST_F(UsersMenuTest, TheGateAsksTheSetAtEveryCommand)
{
    ui::MessageHook hook;
    login(cs, 2);
    frmMain w;
    grantGroup(3, "V01");
    EXPECT_FALSE(w.gate.checkRight("V01", "V")); // not at this login
    EXPECT_EQ(hook.texts(), QStringList({kNoRight}));

    login(cs, 2); // the next login
    frmMain next;
    hook.clear();
    EXPECT_TRUE(next.gate.checkRight("V01", "V"));
    EXPECT_TRUE(hook.messages().isEmpty());

    const struct {
        const char* what;
        const char* change;
        const char* undo;
    } withdrawals[] = {
        {"the group's grant", "DELETE FROM tblGroupPrivillenge WHERE fUserId = 3",
         "INSERT INTO tblGroupPrivillenge (fUserId, fPrivillengeId) SELECT 3, fItemId FROM tblSystemPrivillenge "
         "WHERE fNumber = 'V01'"},
        {"the membership", "DELETE FROM tblUserGroupRelation WHERE fUserId = 2",
         "INSERT INTO tblUserGroupRelation (fUserId, fGroupId) VALUES (2, 3)"},
    };
    for (const auto& k : withdrawals) {
        SCOPED_TRACE(k.what);
        exec(cs, k.change);
        hook.clear();
        EXPECT_FALSE(next.gate.checkRight("V01", "V"));
        EXPECT_EQ(hook.texts(), QStringList({kNoRight}));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        exec(cs, k.undo);
        EXPECT_TRUE(next.gate.checkRight("V01", "V"));
    }

    // An administrator demoted or deleted since his login is refused too.
    login(cs, 3);
    frmMain boss;
    EXPECT_TRUE(boss.gate.checkRight("W05", "W"));
    exec(cs, "UPDATE tblUser SET fUserType = 0 WHERE fUserId = 3");
    hook.clear();
    EXPECT_FALSE(boss.gate.checkRight("W05", "W"));
    EXPECT_EQ(hook.texts(), QStringList({kNoRight}));
    exec(cs, "DELETE FROM tblUser WHERE fUserId = 3");
    EXPECT_FALSE(boss.gate.checkRight("B01", "B"));
}

TEST_F(UsersMenuTest, TheMenusOpenTheSharedWindowsOverThisProgram)
{
    QStringList opened;
    users::modalRunner() = [&](QDialog& d) {
        opened << d.objectName();
        if (auto* u = dynamic_cast<users::frmUser*>(&d)) {
            EXPECT_EQ(u->context().title, "Qz财务管理系统");
            EXPECT_EQ(u->context().loginUserId, app().ctx.userId);
            EXPECT_EQ(u->vsf1->rows(), 4); // the heading and three users
        }
    };
    ui::MessageHook hook;
    {
        frmMain w;
        EXPECT_TRUE(w.action("MenuUserPrivillenge")->isEnabled());
        EXPECT_TRUE(w.action("MenuChangePassword")->isEnabled());
        w.runCommand("MenuUserPrivillenge");
        w.runCommand("MenuChangePassword");
    }
    login(cs, 2);
    {
        frmMain w;
        w.runCommand("MenuUserPrivillenge");
        w.runCommand("MenuChangePassword"); // every user, no gate
    }
    EXPECT_EQ(opened, QStringList({"frmUser", "frmChangePassword", "frmChangePassword"}));
    EXPECT_EQ(hook.texts(), QStringList({"只有系统管理员才能进行用户及权限管理!"}));
}

// A user made in the user card logs in with his password typed with or
// without blanks around it; the stored value is never the typed text.
TEST_F(UsersMenuTest, AUserMadeInTheCardLogsIn)
{
    ui::MessageHook hook;
    users::modalRunner() = [&](QDialog& d) {
        if (auto* u = dynamic_cast<users::frmUser*>(&d)) {
            u->mnuNewUser();
            return;
        }
        auto& card = dynamic_cast<users::frmInsertUser&>(d);
        card.txt[0]->setText(" anna ");
        card.txt[1]->setText(" pw ");
        card.txt[2]->setText(" pw ");
        EXPECT_TRUE(card.save());
    };
    frmMain w;
    w.runCommand("MenuUserPrivillenge");
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功！"}));
    db::Connection c;
    c.open(cs);
    const QString stored = c.query("SELECT fPassword FROM tblUser WHERE fUserName = 'anna'").text(0, "fPassword");
    // A salted digest, never the typed text (its random part may hold any
    // two letters, so only its form is checked).
    EXPECT_TRUE(stored.startsWith("$argon2")) << stored.toStdString();
    EXPECT_NE(stored.trimmed(), "pw");
    for (const char* typed : {"pw", " pw ", "pw  "}) {
        LoginContext ctx;
        EXPECT_EQ(checkUser(nullptr, "anna", typed, &ctx), LoginCheck::Accepted) << typed;
        EXPECT_EQ(ctx.userId, "4");
    }
    LoginContext ctx;
    hook.clear();
    EXPECT_EQ(checkUser(nullptr, "anna", "p w", &ctx), LoginCheck::WrongPassword);
    // A NULL password logs in with an empty one.
    c.execute("UPDATE tblUser SET fPassword = NULL WHERE fUserName = 'anna'");
    EXPECT_EQ(checkUser(nullptr, "anna", "  ", &ctx), LoginCheck::Accepted);
}

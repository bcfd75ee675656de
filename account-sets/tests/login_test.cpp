/*
 * Tests the manager's own login, its password and the server settings, both through plain
 * functions and through the windows around them. These parts meet in stored state: the profile
 * file holds the server, user and authentication keys, a user value holds the password digest, and
 * acceptLogin turns the keys into the connection strings in state(). That storage can outlive a
 * test, so each one clears the password and calls startUp before its checks.
 */
#include "account-sets/windows.h"
#include "common/ui/frmdbsetup.h"
#include "testenv.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace qz;
using namespace qz::accountsets;

namespace {

void clearPassword()
{
    // An empty stored value stands for an empty password, the state in which only an empty entry
    // logs in.
    common::setUserValue("QzCW", "TT", "AA", QString());
}

} // namespace

TEST(ManagerLogin, EmptyStoredPasswordTakesOnlyAnEmptyPasswordAndNothingIsWrittenOnRefusal)
{
    ui::MessageHook hook;
    clearPassword();
    startUp();
    EXPECT_EQ(state().gTitle, "Qz财务管理系统");
    EXPECT_EQ(state().gVersion, "2.2");
    // Known values, so that the refused login can be seen to leave them alone.
    common::SetIniS("QzCommERP", "StockServer", "old-server");
    common::SetIniS("QzCommERP", "LoginUserName", "boss");

    EXPECT_FALSE(acceptLogin(nullptr, "new-server", "someone", "secret"));
    EXPECT_EQ(hook.lastText(), "密码不正确！");
    EXPECT_EQ(hook.last()->title, "Qz财务管理系统");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_FALSE(state().gLoginOk);
    EXPECT_EQ(common::GetIniS("QzCommERP", "StockServer", "x"), "old-server");
    EXPECT_EQ(common::GetIniS("QzCommERP", "LoginUserName", "x"), "boss");

    EXPECT_TRUE(acceptLogin(nullptr, "  srv  ", "", ""));
    EXPECT_TRUE(state().gLoginOk);
    // The server is used without its blanks; an empty name is kept.
    EXPECT_TRUE(state().gMasterConnectionString.contains("=srv;")) << state().gMasterConnectionString.toStdString();
    EXPECT_EQ(common::readIniKey(common::AppProfileName(), "QzCommERP", "StockServer").trimmed(), "srv");
    EXPECT_EQ(common::readIniKey(common::AppProfileName(), "QzCommERP", "LoginUserName"), "");
}

TEST(ManagerLogin, ConnectionStringsFollowTheAuthenticationSetting)
{
    ui::MessageHook hook;
    clearPassword();
    startUp();
    common::SetIniS("QzCommERP", "RZType", "0");
    common::SetIniS("QzCommERP", "DBUserId", "sa");
    common::SetIniS("QzCommERP", "DBPassword", "");
    ASSERT_TRUE(acceptLogin(nullptr, "srv", "admin", ""));
    // RZType 0 gives the driver form with uid and pwd; an empty password leaves pwd= in place with
    // nothing after it.
    EXPECT_EQ(state().gMasterConnectionString,
              "Network Library=dbmssocn;driver={SQL server};server=srv;uid=sa;pwd=;database=master");
    EXPECT_EQ(state().gConnectionString, state().gMasterConnectionString);
    EXPECT_EQ(connectionStringFor("QZ1"), state().gConnectionPrefix + "QZ1");

    common::SetIniS("QzCommERP", "RZType", "1");
    // The strings are built at login, so the changed RZType needs another acceptLogin to show.
    ASSERT_TRUE(acceptLogin(nullptr, "srv", "admin", ""));
    EXPECT_EQ(state().gMasterConnectionString,
              "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=True;Data Source=srv;Initial Catalog=master");
    // A typed database name cannot add keys to the string.
    EXPECT_EQ(db::ConnectionInfo::parse(connectionStringFor("a;uid=x")).database, "a;uid=x");
}

TEST(ManagerLogin, LoginWindowLoadsDefaultsAndWritesMissingKeys)
{
    ui::MessageHook hook;
    clearPassword();
    // With the profile file gone, the keys checked below have to be written anew by startUp or the
    // window.
    QFile::remove(common::AppProfileName());
    startUp();
    FrmLogin w;
    EXPECT_EQ(w.txt[1]->text(), "admin");
    EXPECT_FALSE(w.txt[0]->text().isEmpty());
    // readIniKey is given no default, unlike GetIniS, so a match proves that the key was written.
    EXPECT_EQ(common::readIniKey(common::AppProfileName(), "QzCommERP", "RZType"), "1");
    EXPECT_EQ(common::readIniKey(common::AppProfileName(), "QzCommERP", "DBUserId"), "sa");
    w.txt[2]->setText("wrong");
    EXPECT_FALSE(w.cmdXPOK_Click());
    EXPECT_EQ(hook.lastText(), "密码不正确！");
    w.txt[2]->clear();
    EXPECT_TRUE(w.cmdXPOK_Click());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST(ManagerPassword, ChecksInOrderAndStoresATrimmedDigest)
{
    ui::MessageHook hook;
    clearPassword();
    startUp();
    struct Case {
        const char* oldPw;
        const char* newPw;
        const char* confirm;
        const char* message; // nullptr: stored
    } cases[] = {
        {"whatever", "a", "b", "两次输入的密码不一致！"},
        {"wrong", "a", "a", "旧密码错误！"},
        {"", "  pass  ", "  pass  ", nullptr},
        {"pass", "", "", nullptr}, // back to empty
        {"", "x1口令", "x1口令", nullptr},
    };
    // The cases build on each other: the third stores pass, which the fourth gives as its old
    // password. In the first both the old password and the confirmation are wrong, and the message
    // shows that the confirmation is checked first.
    for (const auto& c : cases) {
        hook.clear();
        const bool ok = savePassword(nullptr, c.oldPw, c.newPw, c.confirm);
        if (c.message) {
            EXPECT_FALSE(ok) << c.message;
            EXPECT_EQ(hook.lastText(), QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(ok) << c.newPw;
            EXPECT_TRUE(hook.messages().isEmpty());
        }
    }
    const QString stored = common::userValue("QzCW", "TT", "AA");
    EXPECT_FALSE(stored.contains("x1口令")); // a digest, never the password
    // One leading blank is enough for a refusal: the typed password is compared as it stands.
    EXPECT_FALSE(acceptLogin(nullptr, "srv", "admin", " x1口令"));
    EXPECT_TRUE(acceptLogin(nullptr, "srv", "admin", "x1口令"));

    // Blanks around a new password are cut: it must be typed without them.
    ASSERT_TRUE(savePassword(nullptr, "x1口令", " y2 ", " y2 "));
    EXPECT_FALSE(acceptLogin(nullptr, "srv", "admin", " y2 "));
    EXPECT_TRUE(acceptLogin(nullptr, "srv", "admin", "y2"));

    // The window adds the success message; savePassword itself stayed silent in the loop above.
    FrmPassword w;
    w.txt[0]->setText("y2");
    w.txt[1]->setText("");
    w.txt[2]->setText("");
    EXPECT_TRUE(w.cmdXPOK_Click());
    EXPECT_EQ(hook.lastText(), "密码设置成功！");
    clearPassword();
}

TEST(ManagerLogin, ServerSettingsWindowWritesTheConnectionKeys)
{
    ui::MessageHook hook;
    clearPassword();
    startUp();
    // Starts from 1 so that Option1 is checked on opening; choosing Option2 must then write 0.
    common::SetIniS("QzCommERP", "RZType", "1");
    FrmLogin login;
    common::frmDBSetup w(QStringLiteral("QzCommERP"));
    EXPECT_TRUE(w.Option1->isChecked());
    w.txt0->setText("dbhost");
    w.txt1->setText(" clerk ");
    w.txt2->setText(" pw ");
    w.Option2->setChecked(true);
    // save answers the server name and cuts the blanks from user and password, so " pw " is stored
    // as pw in protected form.
    EXPECT_EQ(w.save(), "dbhost");
    EXPECT_EQ(common::GetIniS("QzCommERP", "DBUserId", "x"), "clerk");
    EXPECT_EQ(common::GetIniS("QzCommERP", "RZType", "x"), "0");
    const QString stored = common::GetIniS("QzCommERP", "DBPassword", "x");
    EXPECT_NE(stored, "pw"); // kept protected
    EXPECT_EQ(common::unprotectText(stored), "pw");
    // The next login turns the saved keys into the connection string, where the password stands in
    // plain form again.
    ASSERT_TRUE(acceptLogin(nullptr, "dbhost", "admin", ""));
    EXPECT_EQ(state().gMasterConnectionString,
              "Network Library=dbmssocn;driver={SQL server};server=dbhost;uid=clerk;pwd=pw;database=master");
    // Clears the password and resets RZType, since the profile keeps both after the test.
    common::SetIniS("QzCommERP", "DBPassword", "");
    common::SetIniS("QzCommERP", "RZType", "1");
}

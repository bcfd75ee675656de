/*
 * Holds the manager's program-wide state and its single database session, and builds the
 * connection strings they use. startUp runs first and sets the title and program folder; the login
 * fields are then loaded, and acceptLogin derives the prefix, the master string and the current
 * string. Before a successful login these strings are empty and gLoginOk is false. useAccountSet
 * and useMaster change only the text in the state, which takes effect the next time openDB really
 * opens the session.
 */
#include "account-sets/manager.h"

#include "common/inifile.h"
#include "common/password.h"
#include "common/serversettings.h"
#include "common/usersettings.h"
#include "database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/connectioninfo.h"
#include "platform/os/os.h"
#include "platform/ui/messagebox.h"

namespace qz::accountsets {

namespace {

const QString kSection = QStringLiteral("QzCommERP");

} // namespace

ManagerState& state()
{
    static ManagerState s;
    return s;
}

common::DbSession& session()
{
    static common::DbSession s(common::OpenDbTexts::Server);
    return s;
}

bool openDB(QWidget* parent)
{
    auto& s = session();
    // An open session is reused as it is. After gConnectionString changes, closeDB must run first,
    // or commands keep going to the previous database.
    if (s.isOpen())
        return true;
    // Copied at each opening, because the session object may have been created before login set
    // these values.
    s.connectionString = state().gConnectionString;
    s.title = state().gTitle;
    return s.openDB(0, parent);
}

void closeDB()
{
    session().closeDB();
}

QString accountSetErrorText(const db::DbError& e)
{
    return database::accountSetErrorText(state().gConnectionString, e);
}

QString connectionStringFor(const QString& dbName)
{
    // The name goes last because the prefix ends in the key that expects it.
    return state().gConnectionPrefix + db::quoteValue(dbName);
}

void useAccountSet(const QString& dbName)
{
    state().gConnectionString = connectionStringFor(dbName);
}

void useMaster()
{
    state().gConnectionString = state().gMasterConnectionString;
}

void startUp()
{
    auto& s = state();
    s.gVersion = QString::fromLatin1(database::kAccountSetVersion);
    s.gLoginOk = false;
    s.gTitle = common::userValue(QStringLiteral("QzCommERP"), QStringLiteral("SystemSetup"), QStringLiteral("msgTitle"),
                                 QStringLiteral("Qz财务管理系统"));
    s.gAppPath = common::userValue(QStringLiteral("QzCommERP"), QStringLiteral("SystemSetup"), QStringLiteral("gAppPath"));
    os::setDateFormat();
}

void touchServerKeys()
{
    // These defaults match the ones acceptLogin passes for the same keys, so both places agree on
    // a key that was missing.
    common::GetIniS(kSection, QStringLiteral("DBUserId"), QStringLiteral("sa"));
    common::GetIniS(kSection, QStringLiteral("DBPassword"), QString());
    common::GetIniS(kSection, QStringLiteral("StockSelIndex"), QStringLiteral("0"));
    common::GetIniS(kSection, QStringLiteral("RZType"), QStringLiteral("1"));
}

LoginFields loadLoginFields()
{
    LoginFields f;
    f.server = common::GetIniS(kSection, QStringLiteral("StockServer"), os::computerName());
    f.name = common::GetIniS(kSection, QStringLiteral("LoginUserName"), QStringLiteral("admin"));
    if (!f.server.trimmed().isEmpty())
        touchServerKeys();
    return f;
}

bool acceptLogin(QWidget* parent, const QString& server, const QString& name, const QString& password)
{
    auto& s = state();
    const QString stored = common::userValue(QStringLiteral("QzCW"), QStringLiteral("TT"), QStringLiteral("AA"));
    // Checked before any key is written, so a refused login leaves the stored server and name as
    // they were.
    if (!common::passwordMatches(stored, password)) {
        ui::warn(parent, s.gTitle, QStringLiteral("密码不正确！"));
        return false;
    }
    common::SetIniS(kSection, QStringLiteral("StockServer"), server);
    common::SetIniS(kSection, QStringLiteral("LoginUserName"), name);
    // With the test below, "0" or " 0 " gives mode 0, while "1", "2" or an empty value gives mode
    // 1.
    const QString rzType = common::GetIniS(kSection, QStringLiteral("RZType"), QStringLiteral("1"));
    const QString user = common::GetIniS(kSection, QStringLiteral("DBUserId"), QStringLiteral("sa"));
    const QString pwd = common::unprotectText(common::GetIniS(kSection, QStringLiteral("DBPassword"), QString()));
    // Any form other than "0" is integrated security.
    s.gConnectionPrefix =
        common::connectionPrefix(server.trimmed(), rzType.trimmed() == QLatin1String("0") ? 0 : 1, user, pwd);
    s.gMasterConnectionString = s.gConnectionPrefix + QStringLiteral("master");
    s.gConnectionString = s.gMasterConnectionString;
    // Set last, once the strings are complete; main ends the program without showing the main
    // window while this is false.
    s.gLoginOk = true;
    return true;
}

bool savePassword(QWidget* parent, const QString& oldPassword, const QString& newPassword, const QString& confirm,
                  PasswordField* focus)
{
    const QString& title = state().gTitle;
    // Compared before the old password is looked at, so when both are wrong the mismatch is
    // reported and the focus goes to New.
    if (newPassword != confirm) {
        ui::warn(parent, title, QStringLiteral("两次输入的密码不一致！"));
        if (focus)
            *focus = PasswordField::New;
        return false;
    }
    const QString stored = common::userValue(QStringLiteral("QzCW"), QStringLiteral("TT"), QStringLiteral("AA"));
    if (!common::passwordMatches(stored, oldPassword.trimmed())) {
        ui::warn(parent, title, QStringLiteral("旧密码错误！"));
        if (focus)
            *focus = PasswordField::Old;
        return false;
    }
    const std::optional<QString> digest = common::passwordDigest(newPassword.trimmed());
    // Without a digest the function leaves before setUserValue, so the old password stays in
    // force.
    if (!digest) {
        ui::critical(parent, title, QString::fromUtf8(common::kPasswordDigestFailed));
        if (focus)
            *focus = PasswordField::New;
        return false;
    }
    common::setUserValue(QStringLiteral("QzCW"), QStringLiteral("TT"), QStringLiteral("AA"), *digest);
    if (focus)
        *focus = PasswordField::None;
    return true;
}

} // namespace qz::accountsets

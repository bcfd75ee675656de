#include "finance-client/login.h"

#include "common/inusemark.h"
#include "common/password.h"
#include "common/usersettings.h"
#include "database/schema.h"
#include "database/systeminfo.h"
#include "finance-client/app.h"
#include "platform/os/os.h"
#include "platform/ui/messagebox.h"

namespace qz::finance {

namespace {

// Runs work on the account set; a database error is shown with the critical
// icon after the connection is closed, saying first, when the database turns
// out damaged or no account set, that it is.
bool onAccountSet(QWidget* parent, const std::function<void(db::Connection&)>& work)
{
    return openSession(parent).run(work, ui::Icon::Critical, [](db::Connection& c, const db::DbError& e) {
        return database::accountSetErrorText(c, e);
    });
}

void writeLoginValues(const LoginContext& c, bool companyRead)
{
    using common::setUserValue;
    setUserValue("QzCommERP", "SystemLogin", "gLoginUserId", c.userId);
    setUserValue("QzCommERP", "SystemLogin", "gLoginUserName", c.userName);
    setUserValue("QzCommERP", "SystemLogin", "IsAdmin", QString::number(c.userType));
    if (companyRead)
        setUserValue("QzCommERP", "SystemSetup", "StockName", c.companyName);
    setUserValue("QzCommERP", "SystemSetup", "gCurrentYear", QString::number(c.currentYear));
    setUserValue("QzCommERP", "SystemSetup", "gCurrentPeriod", QString::number(c.currentPeriod));
    setUserValue("QzCommERP", "SystemSetup", "gAppPath", c.appPath);
    setUserValue("QzCommERP", "SystemSetup", "gSaveNew", QString::number(c.saveNew));
}

} // namespace

bool listAccountSets(QWidget* parent, const QString& masterConnectionString, QVector<AccountSetLine>* lines)
{
    auto& a = app();
    // master for the open only: the program's string is put back at once,
    // whether the open succeeded or not.
    a.connectionString = masterConnectionString;
    common::ScopedSession s = openSession(parent, 1);
    a.connectionString = a.savedConnectionString;
    QVector<AccountSetLine> out;
    const bool ok = s.run(
        [&](db::Connection& c) {
            if (!c.tableExists(QStringLiteral("tblTarnokInfo")))
                return;
            const db::Recordset rs = c.query(
                QStringLiteral("SELECT * FROM tblTarnokInfo WHERE COALESCE(fInUse, 1) = 1 ORDER BY fDate"));
            for (int r = 0; r < rs.count(); ++r)
                out.append({rs.text(r, "fNumber"), rs.text(r, "fName"), rs.text(r, "fDBName"), rs.text(r, "fVersion")});
        },
        ui::Icon::Warning);
    if (ok)
        *lines = out;
    return ok;
}

bool readUsers(QWidget* parent, QVector<UserEntry>* users)
{
    QVector<UserEntry> out;
    const bool ok = onAccountSet(parent, [&](db::Connection& c) {
        const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM tblUser ORDER BY fUserId"));
        for (int r = 0; r < rs.count(); ++r)
            out.append({rs.text(r, "fUserName"), rs.text(r, "fUserId")});
    });
    if (ok)
        *users = out;
    return ok;
}

LoginCheck checkUser(QWidget* parent, const QString& userName, const QString& password, LoginContext* context)
{
    const QString title = app().msgTitle;
    LoginContext c = *context; // loaded aside, taken only on success
    bool companyRead = false;
    LoginCheck outcome = LoginCheck::Accepted;
    const bool ran = onAccountSet(parent, [&](db::Connection& conn) {
        const db::Recordset user = conn.query(
            QStringLiteral("SELECT * FROM tblUser WHERE fUserName = ? AND COALESCE(fDeleted, 0) = 0"), {userName});
        if (user.isEmpty()) {
            outcome = LoginCheck::NoSuchUser;
            return;
        }
        if (!common::userPasswordMatches(user.text(0, "fPassword"), password)) {
            outcome = LoginCheck::WrongPassword;
            return;
        }
        c.userId = user.text(0, "fUserId");
        c.userName = user.text(0, "fUserName");
        c.userType = database::settingNumber(user.text(0, "fUserType"));

        namespace si = database::sysinfo;
        const QMap<int, QString> info = database::readSettings(
            conn, {si::kAccountSetName, si::kInitFinished, si::kStartYear, si::kStartPeriod, si::kCurrentYear,
                   si::kCurrentPeriod, si::kPeriodsPerYear, si::kSaveNew});
        for (auto it = info.cbegin(); it != info.cend(); ++it) {
            const short v = database::settingNumber(it.value());
            switch (it.key()) {
            case si::kAccountSetName: c.accountSetName = it.value(); break;
            case si::kInitFinished: c.initFinished = v; break;
            case si::kStartYear: c.startYear = v; break;
            case si::kStartPeriod: c.startPeriod = v; break;
            case si::kCurrentYear: c.currentYear = v; break;
            case si::kCurrentPeriod: c.currentPeriod = v; break;
            case si::kPeriodsPerYear: c.periodsPerYear = v; break;
            case si::kSaveNew: c.saveNew = v; break;
            default: break;
            }
        }
        const db::Recordset stock = conn.query(QStringLiteral("SELECT * FROM tblStockInfo LIMIT 1"));
        if (!stock.isEmpty()) {
            c.companyName = stock.text(0, "fOrgName");
            companyRead = true;
        }
        c.appPath = os::programDir();
        if (c.currentYear == 0) {
            outcome = LoginCheck::NotEnabled;
            return;
        }

        const db::Recordset reports = conn.query(QStringLiteral("SELECT * FROM tblCWSelfReport ORDER BY noid"));
        QStringList ids, names;
        for (int r = 0; r < reports.count(); ++r) {
            ids << reports.text(r, "noid");
            names << reports.text(r, "fName");
        }
        c.selfReportIds = ids.join(QStringLiteral(",*,"));
        c.selfReportNames = names.join(QStringLiteral(",*,"));
    });
    if (!ran)
        return LoginCheck::Failed;
    switch (outcome) {
    case LoginCheck::NoSuchUser:
        ui::warn(parent, title, userName + QStringLiteral("用户名不存在或禁用！"));
        return outcome;
    case LoginCheck::WrongPassword:
        ui::warn(parent, title, QStringLiteral("密码不正确！"));
        return outcome;
    case LoginCheck::NotEnabled:
        ui::warn(parent, title, QStringLiteral("账套未启用,请在账套管理中启用当前账套!"));
        return outcome;
    case LoginCheck::Accepted:
    case LoginCheck::Failed:
        break;
    }
    *context = c;
    writeLoginValues(c, companyRead);
    common::holdSetInUse(app().connectionString);
    return LoginCheck::Accepted;
}

} // namespace qz::finance

/*
 * Supplies the login window with account sets and users, then checks a login and loads the values
 * the program works with. User reading and checking run through onAccountSet, which reports
 * database errors itself, so callers see just a failed result. checkUser gathers everything in a
 * copy and keeps messages until the database work is over. An accepted login alone replaces the
 * caller's context, writes the user settings and marks the set as in use.
 */
#include "finance-client/login.h"

#include "common/inusemark.h"
#include "common/usercheck.h"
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
    // Without a company row the name is merely what the context held before, so the saved
    // StockName is left alone.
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
    // master for the listing only: whether it worked or not, the program's
    // string is the saved one again.
    const bool ok = common::readSetRegistry(a.session, masterConnectionString, a.msgTitle, parent,
                                            common::ListedSets::Usable, lines);
    a.connectionString = a.savedConnectionString;
    return ok;
}

// Gathers into a local list, so a query that fails midway leaves the caller's list untouched. An
// empty user table counts as success and gives an empty list.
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
    // Starts as accepted; each refusal inside the work overwrites it before returning.
    LoginCheck outcome = LoginCheck::Accepted;
    common::UserCheck userCheck = common::UserCheck::Accepted;
    // ran tells whether the database work went through, outcome what became of the login; the two
    // are judged separately below.
    const bool ran = onAccountSet(parent, [&](db::Connection& conn) {
        common::CheckedUser user;
        userCheck = common::checkUser(conn, userName, password, &user);
        if (userCheck == common::UserCheck::NoSuchUser) {
            outcome = LoginCheck::NoSuchUser;
            return;
        }
        if (userCheck == common::UserCheck::WrongPassword) {
            outcome = LoginCheck::WrongPassword;
            return;
        }
        c.userId = user.id;
        c.userName = user.name;
        c.userType = user.type;

        namespace si = database::sysinfo;
        const QMap<int, QString> info = database::readSettings(
            conn, {si::kAccountSetName, si::kInitFinished, si::kStartYear, si::kStartPeriod, si::kCurrentYear,
                   si::kCurrentPeriod, si::kPeriodsPerYear, si::kSaveNew});
        // Visits the settings that were found; one that is absent keeps the value copied from the
        // caller's context.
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
        // One row is enough for the company name. An empty table is no error: companyRead stays
        // false and the earlier name remains.
        const db::Recordset stock = conn.query(QStringLiteral("SELECT * FROM tblStockInfo LIMIT 1"));
        if (!stock.isEmpty()) {
            c.companyName = stock.text(0, "fOrgName");
            companyRead = true;
        }
        c.appPath = os::programDir();
        // A current year of 0 marks a set that is not enabled, and the self-defined reports are
        // then not read.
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
        // Ids and names are joined in the same row order, so equal positions belong together: ids
        // 1 and 2 with names A and B become "1,*,2" and "A,*,B". No rows give two empty strings.
        c.selfReportIds = ids.join(QStringLiteral(",*,"));
        c.selfReportNames = names.join(QStringLiteral(",*,"));
    });
    // onAccountSet has already shown the error, so no second message is given.
    if (!ran)
        return LoginCheck::Failed;
    switch (outcome) {
    case LoginCheck::NoSuchUser:
    case LoginCheck::WrongPassword:
        // Takes userCheck as well, since it holds the exact reason the shared check gave.
        common::showUserRefusal(parent, title, userCheck, userName);
        return outcome;
    case LoginCheck::NotEnabled:
        ui::warn(parent, title, QStringLiteral("账套未启用,请在账套管理中启用当前账套!"));
        return outcome;
    // Accepted leaves the switch for the steps below. Failed is not assigned to outcome above; its
    // case completes the enum.
    case LoginCheck::Accepted:
    case LoginCheck::Failed:
        break;
    }
    *context = c;
    writeLoginValues(c, companyRead);
    // Reached only by an accepted login, so a refused or failed one does not mark the set.
    common::holdSetInUse(app().connectionString);
    return LoginCheck::Accepted;
}

} // namespace qz::finance

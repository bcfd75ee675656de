/*
 * Turns a user name and a password into a login context and hands it to the program in two
 * separate steps. checkLogin fills a local copy of the fresh context and gives it out only after
 * the user, the settings and the current year have passed. takeLogin then stores it in the shared
 * app object, mirrors it to the per-user values and holds the set in use. DBConnectionString must
 * name the chosen set before either step, because takeLogin records whatever it holds then as the
 * last successful one.
 */
#include "inventory-client/login/login.h"

#include "common/inusemark.h"
#include "common/serversettings.h"
#include "common/usercheck.h"
#include "common/usersettings.h"
#include "database/schema.h"
#include "database/systeminfo.h"
#include "inventory-client/shell/app.h"
#include "platform/db/connectioninfo.h"
#include "platform/os/os.h"
#include "platform/ui/messagebox.h"

namespace qz::inventory {

namespace {

// The goods class, whose ranges become the login's item filter.
constexpr int kGoodsClass = 3;

// Every code of tblSystemInfo the login reads.
const QVector<int>& contextCodes()
{
    namespace si = database::sysinfo;
    // Built on the first call and shared afterwards. A code added here also needs a case in
    // applySetting, or its value is read and dropped; a case there without an entry here is never
    // reached.
    static const QVector<int> codes = {
        si::kLogisticsStartYear,     si::kLogisticsStartPeriod,   si::kLogisticsCurrentYear,
        si::kLogisticsCurrentPeriod, si::kInventoryAverageInPrice, si::kInventoryBillNoEditable,
        si::kInventoryDecimals,      si::kInventoryPeriodClosed,  si::kInventoryItemSearch,
        si::kInventoryTaxRate,       si::kInventoryInitFinished,  si::kAccountSetName,
        si::kInventoryTotalColour,   si::kInventorySubtotalColour, si::kInventoryRefillBillNo,
        si::kInventoryNegativeStock, si::kInventoryCheckUpdate,   si::kInventoryOwnBillsOnly,
    };
    return codes;
}

// Called once for each setting found, so a code without a row leaves its field as it was. Each
// case writes a field of its own, so the order of the rows does not matter.
void applySetting(LoginContext& c, int code, const QString& value)
{
    namespace si = database::sysinfo;
    // Converted for the text codes too, where n stays unused. Text that is no number gives 0, so a
    // current year of "x" ends in the "not enabled" refusal of checkLogin.
    const short n = database::settingNumber(value);
    switch (code) {
    case si::kLogisticsStartYear: c.gStartYear = n; break;
    case si::kLogisticsStartPeriod: c.gStartPeriod = n; break;
    case si::kLogisticsCurrentYear: c.gCurrentYear = n; break;
    case si::kLogisticsCurrentPeriod: c.gCurrentPeriod = n; break;
    case si::kInventoryAverageInPrice: c.gIsUpdateInPrice = n; break;
    case si::kInventoryBillNoEditable: c.gIsUpdateBillNo = n; break;
    case si::kInventoryDecimals: c.intZeroNumber = n; break;
    case si::kInventoryPeriodClosed: c.gIsCloseStock = n; break;
    case si::kInventoryItemSearch:
        // Compares the exact text, not the number: "1 " with a trailing blank still selects
        // fNumber.
        c.gSeekItem = value == QLatin1String("1") ? QStringLiteral("fName") : QStringLiteral("fNumber");
        break;
    case si::kInventoryTaxRate: c.fTax1 = database::settingDouble(value); break;
    case si::kInventoryInitFinished: c.gIsInit = n; break;
    case si::kAccountSetName: c.gAccountSetName = value; break;
    case si::kInventoryTotalColour: c.gColor1 = value; break;
    case si::kInventorySubtotalColour: c.gColor2 = value; break;
    case si::kInventoryRefillBillNo: c.gIsAddDelNumber = n; break;
    case si::kInventoryNegativeStock: c.gIsAllowFJC = n; break;
    case si::kInventoryCheckUpdate: c.gIsCheckUpdate = n; break;
    case si::kInventoryOwnBillsOnly: c.gUpdateSingleBill = n; break;
    default: break;
    }
}

// The user's goods ranges as an item filter on fNumber: never SQL text, so a
// bound that holds a quote, "_" or "%" stands for itself.
common::ItemFilter itemNumberFilter(db::Connection& conn, const QString& userId)
{
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT fItemNumber1, fItemNumber2 FROM tblUserItemNumber "
                                  "WHERE fUserId = ? AND fItemClassId = ?"),
                   {userId.toLongLong(), kGoodsClass});
    QVector<common::CodeRange> ranges;
    for (int r = 0; r < rs.count(); ++r)
        ranges.append({rs.text(r, "fItemNumber1"), rs.text(r, "fItemNumber2")});
    // Without any row the list is empty and so is the filter, which means no restriction rather
    // than no goods.
    return common::codeRangeFilter(ranges);
}

} // namespace

QString masterConnectionString(const QString& server, int rzType, const QString& user, const QString& password)
{
    // An unknown kind gives an empty prefix. It has to stay empty, since adding the name would
    // leave just "master", which callers could not tell from a usable string.
    const QString prefix = common::connectionPrefix(server, rzType, user, password);
    return prefix.isEmpty() ? QString() : prefix + QStringLiteral("master");
}

QString setConnectionString(const QString& server, const QString& user, const QString& password, const QString& dbName)
{
    // The 0 fixes the server login. The name goes through quoteValue because it comes from the
    // registry and becomes part of a connection string.
    return common::connectionPrefix(server, 0, user, password) + db::quoteValue(dbName);
}

bool listAccountSets(QWidget* parent, const QString& masterConnectionString, QVector<common::AccountSetLine>* lines)
{
    auto& a = app();
    const bool ok = common::readSetRegistry(a.session, masterConnectionString, a.msgTitle, parent,
                                            common::ListedSets::All, lines);
    // Runs after a failed listing too. Before the first login the last successful string is empty,
    // so DBConnectionString becomes empty as well.
    a.DBConnectionString = a.gStockConnectionString;
    return ok;
}

LoginCheck checkLogin(QWidget* parent, const QString& userName, const QString& password, const LoginContext& fresh,
                      LoginContext* built)
{
    const QString title = app().msgTitle;
    // Starting from the copy carries over the start-up values, such as gIsShowTip, and the
    // defaults of codes that have no row.
    LoginContext c = fresh;
    common::UserCheck userCheck = common::UserCheck::Accepted;
    const bool ran = openSession(parent).run(
        [&](db::Connection& conn) {
            common::CheckedUser user;
            userCheck = common::checkUser(conn, userName, password, &user);
            // Leaves only the lambda. The session still counts as run, so the verdict travels out
            // in userCheck and its message is shown after run has returned.
            if (userCheck != common::UserCheck::Accepted)
                return;
            c.gLoginUserId = user.id;
            c.gLoginUserName = user.name;
            c.IsAdmin = user.type;

            // Must come before the settings are applied: a missing code 21 keeps this 1, while a
            // stored "0" still overrides it.
            c.gIsAllowFJC = 1;
            const QMap<int, QString> info = database::readSettings(conn, contextCodes());
            for (auto it = info.cbegin(); it != info.cend(); ++it)
                applySetting(c, it.key(), it.value());
            c.gAppPath = os::programDir();
            c.gItemNumberFilter = itemNumberFilter(conn, c.gLoginUserId);
        },
        ui::Icon::Critical, [](db::Connection& conn, const db::DbError& e) { return database::accountSetErrorText(conn, e); });
    // Has to be tested before userCheck, which still holds its initial Accepted when the
    // connection could not be opened.
    if (!ran)
        return LoginCheck::Failed;
    if (userCheck != common::UserCheck::Accepted) {
        common::showUserRefusal(parent, title, userCheck, userName);
        return userCheck == common::UserCheck::NoSuchUser ? LoginCheck::NoSuchUser : LoginCheck::WrongPassword;
    }
    // Reached only with a valid user, so a wrong password is reported before a set that is not
    // enabled.
    if (c.gCurrentYear == 0) {
        ui::warn(parent, title, QStringLiteral("账套未启用,请在账套管理中启用当前账套!"));
        return LoginCheck::NotEnabled;
    }
    *built = c;
    return LoginCheck::Accepted;
}

// The start year and period, the account set name and the goods filter are not written; they exist
// only in the context.
void writeLoginValues(const LoginContext& c, const QString& connectionString)
{
    const QString app = QString::fromLatin1(kSettings);
    auto put = [&app](const char* section, const char* key, const QString& value) {
        common::setUserValue(app, QString::fromLatin1(section), QString::fromLatin1(key), value);
    };
    auto number = [](int v) { return QString::number(v); };
    put("SystemLogin", "gLoginUserId", c.gLoginUserId);
    put("SystemLogin", "gLoginUserName", c.gLoginUserName);
    put("SystemLogin", "IsAdmin", c.IsAdmin == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    put("SystemSetup", "gCurrentYear", number(c.gCurrentYear));
    put("SystemSetup", "gCurrentPeriod", number(c.gCurrentPeriod));
    put("SystemSetup", "gIsInit", number(c.gIsInit));
    put("SystemSetup", "gIsUpdateInPrice", number(c.gIsUpdateInPrice));
    put("SystemSetup", "gIsUpdateInPrice1", number(c.gIsUpdateInPrice));
    put("SystemSetup", "gIsUpdateBillNo", number(c.gIsUpdateBillNo));
    put("SystemSetup", "intZeroNumber", number(c.intZeroNumber));
    put("SystemSetup", "gIsCloseStock", number(c.gIsCloseStock));
    put("SystemSetup", "gSeekItem", c.gSeekItem);
    // Up to 15 significant digits without padding: 13.5 is stored as "13.5" and 17 as "17".
    put("SystemSetup", "fTax1", QString::number(c.fTax1, 'g', 15));
    put("SystemSetup", "gColor1", c.gColor1);
    put("SystemSetup", "gColor2", c.gColor2);
    put("SystemSetup", "gIsAddDelNumber", number(c.gIsAddDelNumber));
    put("SystemSetup", "gIsAllowFJC", number(c.gIsAllowFJC));
    put("SystemSetup", "gIsCheckUpdate", number(c.gIsCheckUpdate));
    put("SystemSetup", "gUpdateSingleBill", number(c.gUpdateSingleBill));
    put("SystemSetup", "gAppPath", c.gAppPath);
    // The string carries the server password, so it is stored through protectText and a reader has
    // to apply unprotectText first.
    put("DBOperation", "DBConnectionString", common::protectText(connectionString));
}

void takeLogin(const LoginContext& context)
{
    auto& a = app();
    a.ctx = context;
    // From here on a later listing, which resets DBConnectionString from this field, returns to
    // this set.
    a.gStockConnectionString = a.DBConnectionString;
    writeLoginValues(a.ctx, a.DBConnectionString);
    common::holdSetInUse(a.DBConnectionString);
}

} // namespace qz::inventory

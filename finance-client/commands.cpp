/*
 * Holds the main window's commands as one table and answers lookups and availability questions
 * about them. buildTable makes the rows through small helpers; a component row carries a closure
 * that creates its class, initialises it, runs one entry method and releases the instance, while a
 * window row carries a plain function pointer. The login values are not stored in the table but
 * passed in when a row's call runs, so the same rows serve whichever account set is current. The
 * table is built on first use and stays unchanged afterwards.
 */
#include "finance-client/commands.h"

#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "common/ledgerentry.h"
#include "common/selfreportentry.h"
#include "common/voucherentry.h"
#include "components/bill-print/billprint.h"
#include "components/users/windows.h"
#include "finance-client/app.h"
#include "finance-client/frminoutport.h"
#include "finance-client/frmsystemsetup.h"
#include "platform/db/procedures.h"

#include <type_traits>

namespace qz::finance {

namespace {

namespace ev = entry::voucher;
namespace eb = entry::basicinfo;
namespace el = entry::ledger;
namespace es = entry::selfreport;

// Stands for the account set's connection string among the arguments of an
// entry method; the other arguments are fixed values of the row.
struct ConnectionString {};

// Passes a fixed value of the row through untouched. It returns a reference to the copy held in
// the closure, which outlives the method call.
template <class A>
const A& argument(const A& a, const entry::LoginValues&)
{
    return a;
}

// For the ConnectionString marker this plain function is preferred over the template above, since
// overload resolution favours a non-template on an equal match. That is how the marker becomes the
// real string at call time, when the login is known.
QString argument(ConnectionString, const entry::LoginValues& login)
{
    return login.connectionString;
}

// init with the four values, or with the last three for the classes of the
// basic-information library, which take the connection string elsewhere.
template <class C>
void initialise(C& c, const entry::LoginValues& login)
{
    // The choice is made at compile time for each class: the branch not taken is never
    // instantiated, so a class with just the three-value init still compiles. A class that accepts
    // both forms gets the four-value one.
    if constexpr (requires { c.init(login.connectionString, login.title, login.userId, login.appPath); })
        c.init(login.connectionString, login.title, login.userId, login.appPath);
    else
        c.init(login.title, login.userId, login.appPath);
}

// The row's part of a component command: the class, the method's name and
// the call bound to the method itself.
struct Entry {
    QString classId;
    QString method;
    EntryCall call;
};

// Deduces the class, the answer type and the parameters from the method pointer, so a row names
// its class and method once. The class id and the name returned beside the call come from the same
// pair, which keeps them in step with what the call really runs.
template <class C, class R, class... P, class... A>
Entry bindEntry(R (C::*method)(P...), const char* name, A... args)
{
    // Defaults declared on an entry method do not apply through a member pointer, so each
    // parameter needs its argument in the row; a count that differs stops the build here.
    static_assert(sizeof...(P) == sizeof...(A), "an entry method takes exactly the arguments the row gives");
    // The method pointer and the arguments are captured by value because the closure lives on in
    // the table long after bindEntry has returned. Nothing is created until the call runs, and
    // each run gets a fresh instance.
    EntryCall call = [method, args...](const entry::LoginValues& login, QWidget* parent) -> std::optional<int> {
        std::unique_ptr<C> c = entry::create<C>(login.title, parent);
        // An empty optional keeps a failed creation apart from a method that ran and answered 0.
        if (!c)
            return std::nullopt;
        // The connection string goes in ahead of init and the entry method, both of which run
        // after this step.
        if constexpr (std::is_same_v<C, eb::clsUnit>)
            c->setDBConnection(login.connectionString);
        initialise(*c, login);
        // Both packs expand side by side: for kV1 and kV2 the template hands on the two keys, and
        // a ConnectionString in the row turns into login.connectionString. The answer is cast to
        // int, so a bool true comes out as 1 and a row can be judged without knowing its method's
        // type.
        const int answer = int((c.get()->*method)(argument(args, login)...));
        c.reset(); // released before the row's after-return step
        return answer;
    };
    return {QString::fromUtf8(C::kClassId), QString::fromUtf8(name), std::move(call)};
}

// A row's call: the class and one of its entry methods, checked by the
// compiler, with the arguments in the method's order.
#define QZ_ENTRY(Class, method, ...) bindEntry(&Class::method, #method __VA_OPT__(, ) __VA_ARGS__)

// These strings are filled during this file's static initialisation and copied into the rows when
// the table is built. Code that runs in another file's static initialisation should therefore not
// ask for the table, as the keys may not exist yet.
const QString kV1 = QString::fromUtf8(callerkeys::kVoucher1);
const QString kV2 = QString::fromUtf8(callerkeys::kVoucher2);
const QString kLg = QString::fromUtf8(callerkeys::kLedger);
const QString kLgQtySum = QString::fromUtf8(callerkeys::kLedgerQuantitySum);
const QString kLgItemSum = QString::fromUtf8(callerkeys::kLedgerItemSum);
const QString kLgQtyDetail = QString::fromUtf8(callerkeys::kLedgerQuantityDetail);
const QString kLgMultiCol = QString::fromUtf8(callerkeys::kLedgerMultiColumn);
const QString kLgVoucherSum = QString::fromUtf8(callerkeys::kLedgerVoucherSum);
const QString kLgDaily = QString::fromUtf8(callerkeys::kLedgerDaily);
const QString kLgTrial = QString::fromUtf8(callerkeys::kLedgerTrialBalance);
const QString kLgBalance = QString::fromUtf8(callerkeys::kLedgerAccountBalance);
const QString kLgItems = QString::fromUtf8(callerkeys::kLedgerItems);
const QString kLgAdjustRate = QString::fromUtf8(callerkeys::kLedgerAdjustRate);
const QString kBiItems = QString::fromUtf8(callerkeys::kBasicInfoItems);
const QString kBiUnits = QString::fromUtf8(callerkeys::kBasicInfoUnits);
const QString kBiData = QString::fromUtf8(callerkeys::kBasicInfoData);
const QString kSr = QString::fromUtf8(callerkeys::kSelfReport);

// Fills a row from its menu data and a bound entry. The entry is taken by value and moved from,
// and window and open keep their defaults because a component row does not use them.
CommandRow component(const char* menu, const char* caption, const char* shortcut, const char* code, const char* area,
                     Entry e, AfterReturn after = AfterReturn::None)
{
    CommandRow r;
    r.menu = QString::fromUtf8(menu);
    r.caption = QString::fromUtf8(caption);
    r.shortcut = QString::fromUtf8(shortcut);
    r.code = QString::fromUtf8(code);
    r.area = QString::fromUtf8(area);
    r.kind = CommandKind::Component;
    r.classId = std::move(e.classId);
    r.method = std::move(e.method);
    r.call = std::move(e.call);
    r.after = after;
    return r;
}

// The maintenance list of one accounting-item class: "fNumber", no search
// text, the connection string, 0 (no pick), the key, no number filter and no
// extra condition.
CommandRow item(const char* menu, const char* caption, const char* code, const char* area, short itemClass)
{
    // The item class is the first argument of mainInterface, and the right codes follow it: class
    // 3 has area Y3 and code Y320, class 11 has Y11 and Y1120. The cast to short matches the width
    // the other arguments are given in the unit row.
    return component(menu, caption, "", code, area,
                     QZ_ENTRY(eb::clsBasicInfo, mainInterface, itemClass, QStringLiteral("fNumber"), QString(),
                              ConnectionString{}, short(0), kBiItems, eb::ItemFilter(), eb::ItemFilter()));
}

// Makes a row without shortcut, classId or call, leaving after at None. The kind decides whether
// the row is gated by its code or by the user type, which is why the AdminWindow rows below pass
// an empty code and area.
CommandRow window(const char* menu, const char* caption, const char* code, const char* area, CommandKind kind,
                  const char* windowName, WindowOpener open)
{
    CommandRow r;
    r.menu = QString::fromUtf8(menu);
    r.caption = QString::fromUtf8(caption);
    r.code = QString::fromUtf8(code);
    r.area = QString::fromUtf8(area);
    r.kind = kind;
    r.window = QString::fromUtf8(windowName);
    r.open = open;
    return r;
}

// The windows of users and rights that both programs carry, over this
// program's context.
void openUsers(QWidget* parent)
{
    // Wraps the shared window in the WindowOpener signature, which has no room for a context; the
    // program's context is fetched at the moment of opening, not when the table is built.
    users::showUsers(programContext(), parent);
}

void openChangePassword(QWidget* parent)
{
    users::showChangePassword(programContext(), parent);
}

void openBillPrint(QWidget* parent)
{
    billprint::showBillPrint(programContext(), parent);
}

QVector<CommandRow> buildTable()
{
    using R = AfterReturn;
    // Rows are appended in the order of the command list, and menu names must stay unique because
    // findCommand stops at the first match.
    QVector<CommandRow> t;
    // Vouchers, period end and the voucher library's master data.
    t << component("MenuInputVoucher", "凭证录入", "Ctrl+I", "V01", "V", QZ_ENTRY(ev::clsVoucher, voucherFun, kV1, kV2))
      << component("MenuVoucherManage", "凭证管理", "Ctrl+M", "V20", "V",
                   QZ_ENTRY(ev::clsVoucher, voucherFindFun, kV1, kV2))
      << component("MenuVoucherPost", "凭证过账", "Ctrl+G", "V09", "V", QZ_ENTRY(ev::clsVoucher, voucherPostFun, kV1, kV2))
      << component("MenuAutoExe", "自动转账", "", "W22", "W", QZ_ENTRY(ev::clsVoucher, autoVoucherManage, kV1))
      << component("MenuJZSY", "结转损益", "", "W21", "W", QZ_ENTRY(ev::clsVoucher, ZWPeriodCloseSYFun, kV1, kV2))
      << component("MenuAdjustRate", "期末调汇", "Ctrl+T", "W20", "W",
                   QZ_ENTRY(ev::clsVoucher, ZWPeriodUpdateRatefun, kV1, kV2))
      << component("MenuCloseStock", "期末结账", "Ctrl+J", "W04", "W", QZ_ENTRY(ev::clsVoucher, ZWcloseStockFun, kV1, kV2),
                   R::RefreshPeriod)
      << component("MenuModuleVoucher", "模式凭证", "", "F20", "F", QZ_ENTRY(ev::clsVoucher, MSVoucherMain, kV1))
      << component("MenuAccount", "科目", "", "C20", "C", QZ_ENTRY(ev::clsBasicInfo, kmShowFun, kV1, kV2))
      << component("MenuCurrency", "币别", "", "D20", "D", QZ_ENTRY(ev::clsBasicInfo, moneyRateShowFun, kV1))
      << component("MenuVoucherKey", "凭证字", "", "E20", "E", QZ_ENTRY(ev::clsBasicInfo, voucherKeyShowFun, kV1))
      << component("MenuExp", "摘要", "", "G20", "G", QZ_ENTRY(ev::clsBasicInfo, expFun, kV1))
      // Opening balances and the initialisation.
      << component("MenuInitAccount", "科目初始数据录入", "", "W23", "W", QZ_ENTRY(ev::clsInit, KMInitFun, kV1))
      << component("MenuEndInit", "财务结束初始化", "", "W24", "W", QZ_ENTRY(ev::clsInit, cwInit), R::SwitchInitEntries)
      << component("MenuUnInit", "财务反初始化", "", "W25", "W", QZ_ENTRY(ev::clsInit, cwUnInit), R::SwitchInitEntries)
      // Ledgers and reports.
      << component("MenuZZ", "总分类账", "", "B01", "B", QZ_ENTRY(el::clsQZERPZB, report1, kLg))
      << component("MenuSumQtySum", "数量金额总账", "", "B02", "B", QZ_ENTRY(el::clsQZERPZB, report4, kLgQtySum))
      << component("MenuHSXMSum", "核算项目分类总账", "", "B03", "B", QZ_ENTRY(el::clsQZERPZB, report6, kLgItemSum))
      << component("MenuDetailZB", "明细分类账", "", "B04", "B", QZ_ENTRY(el::clsQZERPZB, report2, kLg))
      << component("MenuQtyAmountDetail", "数量金额明细账", "", "B05", "B", QZ_ENTRY(el::clsQZERPZB, report5, kLgQtyDetail))
      << component("MenuMultiCols", "多栏式明细账", "", "B06", "B", QZ_ENTRY(el::clsQZERPZB, report3, kLgMultiCol))
      << component("MenuVoucherSum", "凭证汇总表", "", "B07", "B", QZ_ENTRY(el::clsQZERPZB, voucherSum, kLgVoucherSum))
      << component("MenuAccountDaily", "科目日报表", "", "B08", "B", QZ_ENTRY(el::clsQZERPZB, report10, kLgDaily))
      << component("MenuSXBalance", "试算平衡表", "", "B09", "B", QZ_ENTRY(el::clsQZERPZB, sxBalance, kLgTrial))
      << component("MenuAccountBal", "科目余额表", "", "B10", "B", QZ_ENTRY(el::clsQZERPZB, report8, kLgBalance))
      << component("MenuHSXMBal", "核算项目余额表", "", "B11", "B", QZ_ENTRY(el::clsQZERPZB, hsxmBal, kLgItems))
      << component("MenuHSXMDetail", "核算项目明细表", "", "B12", "B", QZ_ENTRY(el::clsQZERPZB, hsxmDetail, kLgItems))
      << component("MenuAdjustRateHistory", "调汇历史记录表", "", "B13", "B",
                   QZ_ENTRY(el::clsQZERPZB, adjustRateHistory, kLgAdjustRate))
      // Accounting items, units and basic data of the basic-information library.
      << item("MenuCustomer", "客户", "Y120", "Y1", 1)
      << item("MenuSupply", "供应商", "Y220", "Y2", 2)
      << item("MenuItem", "物料", "Y320", "Y3", 3)
      << item("MenuStock", "仓库", "Y420", "Y4", 4)
      << item("MenuDepartment", "部门", "Y520", "Y5", 5)
      << item("MenuSettle", "结算方式", "Y620", "Y6", 6)
      << item("MenuEmper", "职员", "Y920", "Y9", 9)
      << item("MenuCashFlow", "现金流量", "Y1120", "Y11", 11)
      // intIsReturn 0, intParentId 0 (all unit groups), the key.
      << component("MenuMeasure", "计量单位", "", "Y720", "Y7", QZ_ENTRY(eb::clsUnit, mainInterface, short(0), qint32(0), kBiUnits))
      << component("MenuOtherInfo", "其它资料", "", "Z20", "Z",
                   QZ_ENTRY(eb::clsJCZL, mainInterface, ConnectionString{}, kBiData))
      // Self-defined reports.
      << component("MenuSelfReport", "自定义报表", "", "R49", "R", QZ_ENTRY(es::clsSelfReport, cwSelfReport, kSr))
    // Windows of the program.
      << window("MenuStockInfo", "账套信息设置", "W01", "W", CommandKind::Window, "frmSystemSetup", openSystemSetup)
      << window("MenuModuleSetup", "打印模板设置", "W09", "W", CommandKind::Window, "frmBillPrint", openBillPrint)
      << window("MenuUserPrivillenge", "用户及权限管理", "", "", CommandKind::AdminWindow, "frmUser", openUsers)
      << window("MenuItemImOutPort", "基础资料导入导出", "", "", CommandKind::AdminWindow, "frmInOutport", openInOutport)
      << window("MenuChangePassword", "修改密码", "", "", CommandKind::Window, "frmChangePassword",
                openChangePassword);
    // The period reopen calls its procedure directly.
    CommandRow reopen;
    // Neither call nor open is set on this row, so it has to be dispatched by its kind; running
    // its empty call would throw std::bad_function_call.
    reopen.menu = QStringLiteral("MenuUnCloseStock");
    reopen.caption = QStringLiteral("期末反结账");
    reopen.code = QStringLiteral("W05");
    reopen.area = QStringLiteral("W");
    reopen.kind = CommandKind::PeriodReopen;
    reopen.after = R::RebuildWindow;
    t << reopen;
    return t;
}

} // namespace

// The local static is built once, on the first call, and then lives until the program ends.
// References to it and pointers to its rows therefore stay valid between calls.
const QVector<CommandRow>& commandTable()
{
    static const QVector<CommandRow> t = buildTable();
    return t;
}

// Compares the whole name with case and walks the table from the start. The pointer leads into the
// static table, so the caller does not own it and must test it for null first.
const CommandRow* findCommand(const QString& menu)
{
    for (const CommandRow& r : commandTable())
        if (r.menu == menu)
            return &r;
    return nullptr;
}

bool commandAvailable(const CommandRow& row)
{
    // The switch has no default, which lets a compiler warn when a new kind is added without a
    // case; a value outside the enum falls through to false.
    switch (row.kind) {
    case CommandKind::Component:
        // Both tests must hold: a registered class can have several entry methods, and the window
        // is asked for by class and method together.
        return common::ComponentRegistry::global().contains(row.classId) &&
               entry::windowBuilt(row.classId, row.method);
    case CommandKind::Window:
    case CommandKind::AdminWindow:
        return row.open != nullptr;
    case CommandKind::PeriodReopen:
        return db::ProcedureRegistry::global().find(QString::fromUtf8(kUnCloseProcedure)) != nullptr;
    }
    return false;
}

} // namespace qz::finance

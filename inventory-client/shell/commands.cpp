/*
 * Holds the command catalogue of the client's menus and runs the component commands in it. Small
 * builder functions turn each menu entry into a CommandRow, either a component with an ordered
 * list of property writes and method calls, or a window with an opener function. Rows hold sources
 * instead of login values; resolve turns a source into a value from app() or the caller's
 * RunValues just before it is used, so one table built once serves a later login too. The menu
 * name is the key that ties menuTable to commandTable through findCommand. Master data and
 * self-defined bill rows can also be built on demand from an id.
 */
#include "inventory-client/shell/commands.h"

#include "common/callerkeys.h"
#include "common/itemfilter.h"
#include "components/bill-print/billprint.h"
#include "components/users/windows.h"
#include "inventory-client/maintenance/frmbillnomanage.h"
#include "inventory-client/maintenance/frmmoneyagesetup.h"
#include "inventory-client/maintenance/frmstockinfo.h"
#include "inventory-client/maintenance/frmuncheckbill.h"
#include "inventory-client/maintenance/frmuseritemnumber.h"
#include "inventory-client/maintenance/stockperiod.h"
#include "inventory-client/shell/app.h"

namespace qz::inventory {

namespace {

using PT = common::PropertyType;
namespace oc = outside;

// Wraps a value known when the row is built. resolve returns it unchanged, so its QVariant type is
// the one the component receives.
Value fixed(const QVariant& v)
{
    return {Source::Fixed, v};
}

// Names a value to be fetched at run time. The fixed part stays an invalid QVariant, which resolve
// does not look at for these sources.
Value from(Source s)
{
    return {s, {}};
}

// A property write. It carries exactly one value, and runComponent reads just the first, together
// with the type given here.
Step put(const char* name, PT type, Value v)
{
    return {false, QString::fromLatin1(name), type, {std::move(v)}};
}

// A method call with its arguments in the method's own order. PT::Text merely fills the type
// field; runComponent does not read it for calls.
Step call(const char* name, QVector<Value> args = {})
{
    return {true, QString::fromLatin1(name), PT::Text, std::move(args)};
}

// These constants are initialised in this order when the program loads, and buildTable copies them
// into rows. commandTable must therefore not be called from a static initialiser of another source
// file, where they might still be empty.
const Value kKey = fixed(QString::fromLatin1(callerkeys::kInventory1));
const Value kKey2 = fixed(QString::fromLatin1(callerkeys::kInventory2));
// The right is not known yet here: the step stores Source::ModuleRight, and each run fills in the
// moduleRight of its own RunValues.
const Step kUserRight = put("UserRight", PT::Text, from(Source::ModuleRight));

// Sets the fields shared by every kind of row; the other builders start from it. Captions are
// Chinese and go through fromUtf8, while menu names, codes and areas must stay within Latin-1.
CommandRow row(const char* menu, const char* caption, const char* code, const char* area, CommandKind kind)
{
    CommandRow r;
    r.menu = QString::fromLatin1(menu);
    r.caption = QString::fromUtf8(caption);
    r.code = QString::fromLatin1(code);
    r.area = QString::fromLatin1(area);
    r.kind = kind;
    return r;
}

// Base of all component rows. The steps run in the order given, so property writes a method
// depends on must stand before its call.
CommandRow component(const char* menu, const char* caption, const char* code, const char* area,
                     const OutsideClass& cls, QVector<Step> steps)
{
    CommandRow r = row(menu, caption, code, area, CommandKind::Component);
    r.cls = cls;
    r.steps = std::move(steps);
    // The row's method is the name of its last step, so steps must not be empty and the main call
    // has to come last. For a bill row that gives "billFun" or "billFindFun", not "UserRight".
    r.method = r.steps.last().name;
    return r;
}

// A bill class: UserRight, then billFun or billFindFun with the caller key.
CommandRow bill(const char* menu, const char* caption, const char* code, const char* area, const OutsideClass& cls)
{
    // The code's ending decides between entry and list: "L01" gives billFun, "L20" gives
    // billFindFun. A bill row with another ending would open the entry form.
    const bool list = QByteArray(code).endsWith("20");
    return component(menu, caption, code, area, cls, {kUserRight, call(list ? "billFindFun" : "billFun", {kKey})});
}

// A receipt list: billFindFun with the list kind.
CommandRow receiptList(const char* menu, const char* caption, const OutsideClass& cls, int kind)
{
    // All three lists carry the code K01, the same as the entry commands, so bill() could not tell
    // them apart by the ending; the method is named directly. The kinds in use are 0, 1 and 2.
    return component(menu, caption, "K01", "K", cls, {kUserRight, call("billFindFun", {kKey, fixed(kind)})});
}

// A linear search by caption that returns a pointer into the array passed in. The array has to
// outlive the result, and a null answer means no caption matched.
template <std::size_t N>
const ReportMethod* reportMethod(const std::array<ReportMethod, N>& methods, const char* caption)
{
    // qstrcmp compares bytes, so a caption has to match exactly, including brackets: "收发存汇总表" and
    // "收发存汇总表(时间段)" are different reports.
    for (const ReportMethod& m : methods)
        if (qstrcmp(m.caption, caption) == 0)
            return &m;
    return nullptr;
}

// A report of one of the two report classes; no UserRight. The method is the
// class's method for the report of the same caption.
CommandRow report(const char* menu, const char* caption, const char* code, const OutsideClass& cls)
{
    // The class id picks the list to search; any class other than kStockReports is looked up among
    // the inventory reports. The same caption under the wrong class would not be found.
    const ReportMethod* m = qstrcmp(cls.classId, oc::kStockReports.classId) == 0
                                ? reportMethod(kStockReportMethods, caption)
                                : reportMethod(kInventoryReportMethods, caption);
    // Precondition of every report row: its caption exists in the list of its class. The pointer
    // is dereferenced right below, and Q_ASSERT checks it only in builds that keep assertions, so
    // change a caption here and in the list together.
    Q_ASSERT(m);
    QVector<Value> args;
    // Methods flagged with animation take one argument, the path of the animation file; the others
    // are called with an empty list.
    if (m->animation)
        args << from(Source::Animation);
    // A report without a code gets no area either, as with MenuPurOrderInInfo; the others belong
    // to area "R", so "R11" goes with "R".
    return component(menu, caption, code, *code ? "R" : "", cls, {call(m->method, args)});
}

// The four stocktaking commands share one class and differ in code and method. No UserRight is
// written first; the caller key is the sole argument.
CommandRow stocktaking(const char* menu, const char* caption, const char* code, const char* method)
{
    return component(menu, caption, code, "W", oc::kStocktaking, {call(method, {kKey})});
}

// A command that opens a window of this program through a function pointer. name is kept as text
// beside the opener and is not used to find it. The row has no class and no steps, so it is not
// meant for runComponent.
CommandRow window(const char* menu, const char* caption, const char* code, const char* area, const char* name,
                  WindowOpener open)
{
    CommandRow r = row(menu, caption, code, area, CommandKind::Window);
    r.window = QString::fromLatin1(name);
    r.open = open;
    return r;
}

// Like window, but without code and area, because access depends on being an administrator. The
// row just records the refusal text and whether it is shown as information; the check itself
// belongs to whoever runs the row.
CommandRow adminWindow(const char* menu, const char* caption, const char* name, WindowOpener open,
                       const char* refusal, bool information)
{
    CommandRow r = row(menu, caption, "", "", CommandKind::AdminWindow);
    r.window = QString::fromLatin1(name);
    r.open = open;
    r.adminRefusal = QString::fromUtf8(refusal);
    r.adminRefusalInformation = information;
    return r;
}

// A command carried out by the shell itself, such as exit or about: the row has no class, steps or
// opener, so its menu name alone tells what to do.
CommandRow shell(const char* menu, const char* caption, const char* shortcut = "")
{
    CommandRow r = row(menu, caption, "", "", CommandKind::Shell);
    r.shortcut = QString::fromLatin1(shortcut);
    return r;
}

// This and the next two wrappers take a finished row by value and return it with one mark set.
// They can thus go around any builder, and nest, without the builders needing more parameters.
CommandRow hidden(CommandRow r)
{
    r.hidden = true;
    return r;
}

// A non-empty text both marks the row and is the message for it. It is used for closing and
// reopening a period, which need a finished initialisation.
CommandRow refusedBeforeInit(CommandRow r, const char* text)
{
    r.refusedBeforeInit = QString::fromUtf8(text);
    return r;
}

// The opposite mark, for entering opening data: such a row is refused after initialisation has
// ended. The query MenuGoodInitFind is left unmarked and remains usable.
CommandRow refusedOnceInitialised(CommandRow r)
{
    r.refusedOnceInitialised = true;
    return r;
}

// The self-defined bill class's login values, in the order the commands
// write them: the program folder, (the kind's id), the year and period, the
// administrator flag, the tax rate into both tax properties (the later one
// in interface order first), the gap filling, the tips, the user and the
// price option, and the search field.
QVector<Step> selfBillValues(bool withKind)
{
    // runComponent writes the properties in vector order, so inserting or sorting here changes the
    // order the component sees.
    QVector<Step> s{put("strAppPath", PT::Text, from(Source::AppPath))};
    // Without a kind there is no fBillId step at all, rather than an empty one. MenuNewEmptyBill
    // uses that form, selfBillCommand the one with the id.
    if (withKind)
        s << put("fBillId", PT::Text, from(Source::SelfBillId));
    // Each type given here has to agree with what resolve yields: the Integer16 sources come back
    // as qint16, the tax as the context's fTax1 and gIsShowTip as its flag.
    s << put("gCurrentYear", PT::Integer16, from(Source::CurrentYear))
      << put("gCurrentPeriod", PT::Integer16, from(Source::CurrentPeriod))
      << put("IsAdmin", PT::Integer16, from(Source::IsAdmin)) << put("fTax1", PT::Double, from(Source::Tax))
      << put("fTax", PT::Double, from(Source::Tax))
      << put("gIsAddDelNumber", PT::Integer16, from(Source::IsAddDelNumber))
      << put("gIsShowTip", PT::Boolean, from(Source::IsShowTip))
      << put("gLoginUserId", PT::Text, from(Source::LoginUserId))
      << put("gLoginUserName", PT::Text, from(Source::LoginUserName))
      << put("gIsUpdateInPrice", PT::Integer16, from(Source::IsUpdateInPrice))
      << put("strFindField", PT::Text, fixed(QStringLiteral("fnumber")));
    return s;
}

// The openers below adapt window functions to the WindowOpener signature. programContext() is
// called at each opening, so the window gets the connection string and user of the current login,
// not those from when the table was built.
void openUsers(QWidget* parent)
{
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

// Builds the rows in menu order, but placement comes from menuTable; here the order matters just
// for findCommand, which takes the first match. Menu names must therefore be unique. Captions and
// codes need not be: "钩稽日志" occurs twice, and "K01" stands on six rows.
QVector<CommandRow> buildTable()
{
    QVector<CommandRow> t;
    // 系统(&S)
    t << shell("MenuLogoutUser", "更换操作员")
      << window("MenuChangePassword", "修改密码", "", "", "frmChangePassword", openChangePassword)
      << shell("MenuExit", "退出", "Ctrl+X");
    // 采购报表 (hidden; reached through the panel)
    t << report("MenuPurOrderSum", "采购订单执行汇总表", "R11", oc::kInventoryReports)
      << report("MenuPurFpSum", "采购发票汇总表", "R12", oc::kInventoryReports)
      << report("MenuPurOrderInInfo", "采购订单收货情况表", "", oc::kInventoryReports)
      << report("MenuPurOrderNotice", "采购订单收货提醒", "R25", oc::kInventoryReports)
      << report("MenuPurPrice", "采购价格管理", "R26", oc::kInventoryReports);
    // 销售报表(&R)
    t << report("MenuCustomerSaleDetail", "客户销售情况明细表", "R13", oc::kInventoryReports)
      << report("MenuCustSaleSum", "客户销售情况汇总表", "R14", oc::kInventoryReports)
      << report("MenuCustomerSaleDetailRed", "客户退货统计表", "R15", oc::kInventoryReports)
      << report("MenuProSaleDetail", "产品销售情况明细表", "R16", oc::kInventoryReports)
      << report("MenuProSaleSum", "产品销售情况汇总表", "R17", oc::kInventoryReports)
      << report("MenuEmperSaleDetail", "业务员销售情况明细表", "R18", oc::kInventoryReports)
      << report("MenuEmperSaleSum", "业务员销售情况汇总表", "R19", oc::kInventoryReports)
      << report("MenuSaleOrderSum", "销售订单执行情况汇总表", "R20", oc::kInventoryReports)
      << report("MenuSaleInDetail", "销售收入明细表", "R21", oc::kInventoryReports)
      << report("MenuSaleInSum", "销售收入汇总表", "R22", oc::kInventoryReports)
      << report("MenuSaleFPSum", "销售发票汇总表", "R23", oc::kInventoryReports)
      << report("MenuSaleOrderNotice", "销售订单发货提醒", "R27", oc::kInventoryReports)
      << report("MenuSaleGets", "销售毛利润汇总表", "R20", oc::kInventoryReports);
    // 采购管理(&C)
    t << bill("MenuPurAsk", "采购申请单", "L01", "L", oc::kPurchaseRequests)
      << bill("MenuPurAskFind", "采购申请单查询", "L20", "L", oc::kPurchaseRequests)
      << bill("MenuPurchaseOrder", "采购订单", "M01", "M", oc::kPurchaseOrders)
      << bill("MenuPurchaseOrderFind", "采购订单查询", "M20", "M", oc::kPurchaseOrders)
      << bill("MenuPurNotice", "收料通知单", "V01", "V", oc::kReceivingNotices)
      << bill("MenuPurNoticeFind", "收料通知单查询", "V20", "V", oc::kReceivingNotices)
      << bill("MeuPurchase3", "采购入库单", "A01", "A", oc::kPurchaseReceipts)
      << bill("MenuPurchase4", "采购入库单查询", "A20", "A", oc::kPurchaseReceipts)
      << bill("MenuPurchaseFP", "采购发票", "P01", "P", oc::kPurchaseInvoices)
      << bill("MenuPurchaseFPFind", "采购发票查询", "P20", "P", oc::kPurchaseInvoices)
      << component("MenuHookHistory2", "钩稽日志", "W08", "W", oc::kHookLogs, {call("hookLogFun")});
    // 销售管理(&X)
    t << bill("Menu21", "销售订单", "N01", "N", oc::kSalesOrders)
      << bill("Menu22", "销售订单查询", "N20", "N", oc::kSalesOrders)
      << bill("MenuSaleNotice", "发货通知单", "U01", "U", oc::kDeliveryNotices)
      << bill("MenuSaleNoticeFind", "发货通知单查询", "U20", "U", oc::kDeliveryNotices)
      << bill("MenuProductOut", "销售出库单", "D01", "D", oc::kSalesIssues)
      << bill("MenuProductOutFind", "销售出库单查询", "D20", "D", oc::kSalesIssues)
      << bill("MenuSaleFP", "销售发票", "S01", "S", oc::kSalesInvoices)
      << bill("MenuSaleFPFind", "销售发票查询", "S20", "S", oc::kSalesInvoices)
      << component("MenuHookHistory1", "钩稽日志", "W08", "W", oc::kHookLogs, {kUserRight, call("hookLogFun")})
      << hidden(component("MenuHookLog2", "核销日志", "K12", "K", oc::kHookLogs, {kUserRight, call("writeOffLogFun")}));
    // 仓存管理(&C)
    t << bill("MenuWGIn", "完工入库单", "B01", "B", oc::kFinishedGoodsReceipts)
      << bill("MenuWGInFind", "完工入库单查询", "B20", "B", oc::kFinishedGoodsReceipts)
      << bill("MenuSCOut", "生产领料单", "C01", "C", oc::kProductionIssues)
      << bill("MenuSCOutFind", "生产领料单查询", "C20", "C", oc::kProductionIssues)
      << bill("MenuStockLess", "盘亏单", "E01", "E", oc::kStockLosses)
      << bill("MenuStockLessFind", "盘亏单查询", "E20", "E", oc::kStockLosses)
      << bill("MenuMore", "盘盈单", "F01", "F", oc::kStockGains)
      << bill("MenuMoreFind", "盘盈单查询", "F20", "F", oc::kStockGains)
      << bill("MenuOtherIn", "其它入库单", "G01", "G", oc::kOtherReceipts)
      << bill("MenuOtherInFind", "其它入库单查询", "G20", "G", oc::kOtherReceipts)
      << bill("MenuOtherOut", "其它出库单", "H01", "H", oc::kOtherIssues)
      << bill("MenuOtherOutFind", "其它出库单查询", "H20", "H", oc::kOtherIssues)
      << bill("MenuMove", "仓库调拨单", "I01", "I", oc::kWarehouseTransfers)
      << bill("MenuMoveFind", "仓库调拨单查询", "I20", "I", oc::kWarehouseTransfers);
    // 盘点作业(&D)
    t << stocktaking("MenuBackUpData", "备份账存数据", "W12", "backupStockFun")
      << stocktaking("MenuPrintPDTable", "打印盘点表", "W13", "printCheckFun")
      << stocktaking("MenuInputPDData", "录入盘点数据", "W14", "inputCheckFun")
      << stocktaking("MenuGeneratePDReport", "编制盘点报告", "W15", "checkReportFun");
    // 往来管理(&W)
    t << bill("MenuMoneyIn", "收款单", "K01", "K", oc::kReceipts)
      << bill("MenuMoney2", "预收款", "K01", "K", oc::kAdvanceReceipts)
      << bill("MenuMoneyIn3", "退款单", "K01", "K", oc::kRefunds)
      << receiptList("MenuMoneyIn1Find", "收款单查询", oc::kReceipts, 0)
      << receiptList("MenuMoney2Find", "预收款查询", oc::kAdvanceReceipts, 1)
      << receiptList("MenuMoneyIn3Find", "退款单查询", oc::kRefunds, 2)
      << hidden(component("MenuMoneySaleHX", "收款单(预收款)与销售发票核销", "", "", oc::kReceiptWriteOff,
                          {call("writeOffFun", {kKey})}))
      << hidden(row("MenuCustInitHXMoneyIn", "客户初始应收单据与收款单核销", "", "", CommandKind::NoCommand));
    // This row has no class and no steps of its own. runs names MenuHookLog2, the hidden row in
    // the sales menu that holds the class and the writeOffLogFun call, so that row must be kept
    // even though it is hidden.
    CommandRow hookLog1 = row("MenuHookLog1", "核销日志", "K12", "K", CommandKind::Component);
    hookLog1.runs = QStringLiteral("MenuHookLog2");
    t << hookLog1;
    // 报表中心(&R)
    t << hidden(report("MenuGoodsInOutSum", "存货收发汇总表", "R01", oc::kStockReports))
      << report("MenuGoodsBillInOutSum", "存货收发单据汇总表", "R01", oc::kInventoryReports)
      << report("MenuGoodsNotice", "存货存量比较表", "R02", oc::kInventoryReports)
      << hidden(report("MenuSaleGetsIn", "销售毛利润表", "R04", oc::kStockReports))
      << report("MenuGoodsInOutDetail", "存货收发明细表", "R03", oc::kInventoryReports)
      << report("MenuInOutDailyReport", "收发存日报表", "R04", oc::kInventoryReports)
      << report("MenuInOutSumReport", "收发存汇总表", "R05", oc::kInventoryReports)
      << report("MenuInOutSumDate", "收发存汇总表(时间段)", "R24", oc::kInventoryReports)
      << report("MenuInOutSumDate1", "存货收发存明细表", "R24", oc::kInventoryReports)
      << report("MenuStockDetail", "库存台账", "R27", oc::kInventoryReports)
      << report("MenuCustMoneyInfo", "客户应收款报表", "R06", oc::kStockReports)
      << report("MenuMoneyAgeReport", "账龄分析表", "R07", oc::kStockReports)
      << report("MenuTimeStock", "即时库存", "R10", oc::kStockReports)
      << component("MenuSelfReport", "自定义报表", "R09", "R", oc::kSelfReports,
                   {call("selfReportFun", {from(Source::ConnectionString), from(Source::Title), kKey,
                                           from(Source::AppPath)})});
    // 基础资料(&B)
    t << masterDataCommand(QStringLiteral("MenuItem"), QStringLiteral("物料"), 3)
      << masterDataCommand(QStringLiteral("MenuCustomer"), QStringLiteral("客户"), 1)
      << masterDataCommand(QStringLiteral("MenuSupply"), QStringLiteral("供应商"), 2)
      << masterDataCommand(QStringLiteral("MenuStock1"), QStringLiteral("仓库"), 4)
      << masterDataCommand(QStringLiteral("MenuDepartment"), QStringLiteral("部门"), 5)
      << masterDataCommand(QStringLiteral("MenuEmper"), QStringLiteral("职员"), 9)
      << component("MenuUnit", "计量单位", "Y720", "Y7", oc::kUnits,
                   {put("DBConnection", PT::Text, from(Source::ConnectionString)), kUserRight,
                    call("mainInterface", {fixed(QVariant::fromValue(qint16(0))), fixed(qint32(0)),
                                           fixed(QString::fromLatin1(callerkeys::kBasicInfoUnits))})})
      << component("MenuJCZLAA", "其它资料", "Z20", "Z", oc::kOtherBasicData,
                   {kUserRight, call("mainInterface", {from(Source::ConnectionString),
                                                        fixed(QString::fromLatin1(callerkeys::kBasicInfoData))})});
    // 系统设置(&X)
    t << window("MenuSystemSetup1", "账套信息设置", "W01", "W", "frmStockInfo", openStockInfo)
      << refusedOnceInitialised(component("MenuSystemSetup3", "初始数据录入(存货)", "J01", "J", oc::kOpeningStock,
                                          {kUserRight, call("initFun", {kKey})}))
      << component("MenuGoodInitFind", "存货初始数据查询", "J20", "J", oc::kOpeningStock,
                   {kUserRight, call("initFindFun", {kKey})})
      << refusedOnceInitialised(component("MenuCustomerInitMoney", "客户应收款初始数据录入", "X20", "X",
                                          oc::kReceivableOpenings, {kUserRight, call("initFun", {kKey})}))
      << adminWindow("MenuUserPrivillenge", "用户及权限管理", "frmUser", openUsers,
                     "只有系统管理员才能进行用户及权限管理!", false)
      << row("MenuCloseStock", "期末关账", "", "", CommandKind::NoCommand)
      << refusedBeforeInit(window("MenuJieStock", "期末结账", "W04", "W", "closeStockPeriod", runCloseStock),
                           "系统尚未结束初始化！不能结账")
      << refusedBeforeInit(window("MenuUnJieStock", "期末反结账", "W05", "W", "uncloseStockPeriod", runUncloseStock),
                           "系统尚未结束初始化！不能反结账")
      << window("MenuSeekUnCheckBill", "本期未审核单据", "W06", "W", "frmUnCheckBill", openUnCheckBill)
      << window("MenuMoneyAgeSetup", "账龄分析天数设置", "W07", "W", "frmMoneyAgeSetup", openMoneyAgeSetup)
      << window("MenuBillPrintModule", "打印模板设置", "W09", "W", "frmBillPrint", openBillPrint)
      << window("MenuBillNameNo", "单据编号和名称管理", "", "", "frmBillNoManage", openBillNoManage)
      << adminWindow("MenuUserItemNumber", "代码权限设置", "frmUserItemNumber", openUserItemNumber, "请用系统管理员权限来进行设置",
                     true)
      << component("MenuNewEmptyBill", "新建空白单据", "", "", oc::kSelfBills, [] {
             // The lambda is called on the spot, because the shared login values have to be
             // extended before component() reads the last step for the method name.
             QVector<Step> s = selfBillValues(false);
             // billInit comes after the login values and before UserRight, and newBillFun closes
             // the list, which makes it the row's method. It takes both caller keys, unlike the
             // other bill calls with one.
             s << call("billInit", {from(Source::ConnectionString), from(Source::Title), kKey}) << kUserRight
               << call("newBillFun", {kKey, kKey2});
             return s;
         }());
    // 帮助(&H)
    t << shell("MenuContent", "内容") << shell("MenuAbout", "关于");
    return t;
}

} // namespace

// Builds the row for one class of master data. buildTable uses it for six classes, and it can be
// called for other ids as well, since code and area are derived from the id.
CommandRow masterDataCommand(const QString& menu, const QString& caption, int classId)
{
    const QString id = QString::number(classId);
    // component() takes C strings, so the text fields start empty and are filled from the QString
    // parameters below. UserRight is written as Variant here, not as Text like kUserRight. The
    // arguments are positional, and qint16 is wrapped through fromValue so that the QVariant keeps
    // the 16-bit type instead of turning into int.
    CommandRow r = component("", "", "", "", oc::kMasterData,
                             {put("UserRight", PT::Variant, from(Source::ModuleRight)),
                              call("mainInterface",
                                   {fixed(QVariant::fromValue(qint16(classId))), fixed(QStringLiteral("fNumber")),
                                    fixed(QString()), from(Source::ConnectionString),
                                    fixed(QVariant::fromValue(qint16(0))),
                                    fixed(QString::fromLatin1(callerkeys::kBasicInfoItems)),
                                    classId == 3 ? from(Source::ItemNumberFilter)
                                                 : fixed(QVariant::fromValue(common::ItemFilter())),
                                    fixed(QString())})});
    // Setting these fields afterwards leaves cls, steps and method as component() made them.
    r.menu = menu;
    r.caption = caption;
    // For class 3 the area is "Y3" and the code "Y320"; for class 9 they are "Y9" and "Y920".
    // MenuUnit is written out by hand in the same pattern with "Y7" and "Y720".
    r.code = QStringLiteral("Y") + id + QStringLiteral("20");
    r.area = QStringLiteral("Y") + id;
    return r;
}

// Builds a row for one self-defined bill kind, either its entry form or its list. These rows are
// not part of commandTable, so findCommand does not return them; the caller keeps the row itself.
CommandRow selfBillCommand(int kindId, bool newBill)
{
    const QString id = QString::number(kindId);
    // The steps do not contain kindId: fBillId is resolved from RunValues::selfBillId at run time.
    // The caller has to set that to the same id, or the row's code and the bill opened would
    // belong to different kinds.
    QVector<Step> s = selfBillValues(true);
    // As in the table's own bill commands, the right is written after billInit and before the
    // final call. Here it is the user's whole rights text, not the right of one module.
    s << call("billInit", {from(Source::ConnectionString), from(Source::Title), kKey})
      << put("UserRight", PT::Text, from(Source::RightsText)) << call(newBill ? "billFun" : "billFindFun", {kKey});
    CommandRow r = component("", "", "", "A", oc::kSelfBills, std::move(s));
    // Every row made here has the menu name "A1", so only the code tells them apart: kind 7 gives
    // "Se701" for a new bill and "Se720" for the list.
    r.menu = QStringLiteral("A1");
    r.code = QStringLiteral("Se") + id + (newBill ? QStringLiteral("01") : QStringLiteral("20"));
    return r;
}

// Turns a stored value into the one for this run: login values come from app(), rights and bill id
// from run. It is called for each step as that step executes, so it reflects the state at that
// moment.
QVariant resolve(const Value& v, const RunValues& run)
{
    const auto& a = app();
    const LoginContext& c = a.ctx;
    switch (v.source) {
    case Source::Fixed: return v.fixed;
    case Source::ModuleRight: return run.moduleRight;
    case Source::RightsText: return run.rightsText;
    case Source::ConnectionString: return a.DBConnectionString;
    case Source::Title: return a.msgTitle;
    case Source::AppPath: return c.gAppPath;
    // The path is built with a forward slash from the program folder; nothing here tests that the
    // file exists.
    case Source::Animation: return c.gAppPath + QStringLiteral("/book.avi");
    case Source::ItemNumberFilter: return QVariant::fromValue(c.gItemNumberFilter);
    // Numbers for Integer16 properties are narrowed to qint16 and wrapped with fromValue, so the
    // variant holds a short. A value outside -32768 to 32767 would not survive the cast.
    case Source::CurrentYear: return QVariant::fromValue(qint16(c.gCurrentYear));
    case Source::CurrentPeriod: return QVariant::fromValue(qint16(c.gCurrentPeriod));
    case Source::IsAdmin: return QVariant::fromValue(qint16(c.IsAdmin));
    case Source::Tax: return c.fTax1;
    case Source::IsAddDelNumber: return QVariant::fromValue(qint16(c.gIsAddDelNumber));
    case Source::IsShowTip: return c.gIsShowTip;
    case Source::LoginUserId: return c.gLoginUserId;
    case Source::LoginUserName: return c.gLoginUserName;
    case Source::IsUpdateInPrice: return QVariant::fromValue(qint16(c.gIsUpdateInPrice));
    // The id is passed as text, matching the Text type of fBillId.
    case Source::SelfBillId: return QString::number(run.selfBillId);
    }
    // Reached only for a source without a case above; the invalid QVariant then goes to the
    // component. A new Source needs its own case.
    return {};
}

// Creates the component, plays the row's steps on it in order and releases it on return. The
// answer tells whether the component could be created, not whether its methods succeeded.
bool runComponent(const CommandRow& row, const RunValues& run, QWidget* parent)
{
    std::unique_ptr<common::Component> c = createComponent(row.cls, parent);
    if (!c)
        return false;
    // All steps work on the same object, which is how the properties written first are still there
    // when a later call needs them.
    for (const Step& s : row.steps) {
        if (s.call) {
            QVariantList args;
            // The arguments are resolved afresh for every call and keep the order of the row,
            // since they are passed by position.
            for (const Value& v : s.values)
                args << resolve(v, run);
            // The answer is not read; a method the class lacks says so.
            if (!callMethod(*c, row.cls, s.name, args, parent))
                break;
        } else {
            // value(0) gives a default Value if the step has none, where an index would be out of
            // range; put() always supplies one.
            c->put(s.name, {s.type, resolve(s.values.value(0), run)});
        }
    }
    // Also true after a failed call ended the loop, because callMethod has been given the parent
    // and the user has had the message.
    return true;
}

const QVector<CommandRow>& commandTable()
{
    // Built on the first call and never changed afterwards, so references to the table and the row
    // pointers from findCommand stay valid until the program ends.
    static const QVector<CommandRow> t = buildTable();
    return t;
}

// Finds a row by its exact, case-sensitive menu name; null if there is none. The result points
// into the shared table and must not be deleted.
const CommandRow* findCommand(const QString& menu)
{
    for (const CommandRow& r : commandTable())
        if (r.menu == menu)
            return &r;
    return nullptr;
}

// Tells whether a row has what it needs to be started; rights, the hidden mark and the
// initialisation marks are not considered here.
bool commandAvailable(const CommandRow& row)
{
    switch (row.kind) {
    case CommandKind::Window:
    case CommandKind::AdminWindow:
        // Window rows depend on their opener, so an entry whose opener is null counts as
        // unavailable.
        return row.open != nullptr;
    case CommandKind::Component:
    case CommandKind::Shell:
    case CommandKind::NoCommand:
        // These kinds have no opener to test. That includes NoCommand, so true does not mean that
        // choosing the entry does something.
        return true;
    }
    return false;
}

// The menus in display order, each with its name, caption, hidden flag and the names of its
// entries. Each entry must be spelled exactly as in buildTable, "MeuPurchase3" included, or
// findCommand returns null. "-" matches no row, so it has to be handled before the lookup.
// MenuSelfBill lists no entries, as its commands depend on the bill kinds and come from
// selfBillCommand.
const QVector<MenuDef>& menuTable()
{
    static const QVector<MenuDef> m = {
        {"MenuSystem", "系统(&S)", false, {"MenuLogoutUser", "MenuChangePassword", "-", "MenuExit"}},
        {"MenuPurReport", "采购报表", true,
         {"MenuPurOrderSum", "MenuPurFpSum", "MenuPurOrderInInfo", "MenuPurOrderNotice", "MenuPurPrice"}},
        {"MenuSaleReport", "销售报表(&R)", false,
         {"MenuCustomerSaleDetail", "MenuCustSaleSum", "MenuCustomerSaleDetailRed", "-", "MenuProSaleDetail",
          "MenuProSaleSum", "-", "MenuEmperSaleDetail", "MenuEmperSaleSum", "-", "MenuSaleOrderSum", "MenuSaleInDetail",
          "MenuSaleInSum", "MenuSaleFPSum", "MenuSaleOrderNotice", "MenuSaleGets"}},
        {"MenuPurchase", "采购管理(&C)", false,
         {"MenuPurAsk", "MenuPurAskFind", "-", "MenuPurchaseOrder", "MenuPurchaseOrderFind", "-", "MenuPurNotice",
          "MenuPurNoticeFind", "-", "MeuPurchase3", "MenuPurchase4", "-", "MenuPurchaseFP", "MenuPurchaseFPFind", "-",
          "MenuHookHistory2"}},
        {"MenuSale", "销售管理(&X)", false,
         {"Menu21", "Menu22", "-", "MenuSaleNotice", "MenuSaleNoticeFind", "-", "MenuProductOut",
          "MenuProductOutFind", "-", "MenuSaleFP", "MenuSaleFPFind", "-", "MenuHookHistory1", "MenuHookLog2"}},
        {"MenuStockManage", "仓存管理(&C)", false,
         {"MenuWGIn", "MenuWGInFind", "-", "MenuSCOut", "MenuSCOutFind", "-", "MenuStockLess", "MenuStockLessFind",
          "-", "MenuMore", "MenuMoreFind", "-", "MenuOtherIn", "MenuOtherInFind", "-", "MenuOtherOut",
          "MenuOtherOutFind", "-", "MenuMove", "MenuMoveFind"}},
        {"MenuCheck", "盘点作业(&D)", false,
         {"MenuBackUpData", "MenuPrintPDTable", "MenuInputPDData", "MenuGeneratePDReport"}},
        {"MenuMoney", "往来管理(&W)", false,
         {"MenuMoneyIn", "MenuMoney2", "MenuMoneyIn3", "-", "MenuMoneyIn1Find", "MenuMoney2Find", "MenuMoneyIn3Find",
          "-", "MenuMoneySaleHX", "MenuCustInitHXMoneyIn", "MenuHookLog1"}},
        {"MenuSelfBill", "补充单据(&A)", false, {}},
        {"MenuReport", "报表中心(&R)", false,
         {"MenuGoodsInOutSum", "MenuGoodsBillInOutSum", "MenuGoodsNotice", "MenuSaleGetsIn", "MenuGoodsInOutDetail",
          "MenuInOutDailyReport", "MenuInOutSumReport", "MenuInOutSumDate", "MenuInOutSumDate1", "MenuStockDetail", "-",
          "MenuCustMoneyInfo", "MenuMoneyAgeReport", "MenuTimeStock", "-", "MenuSelfReport"}},
        {"MenuBasicInfo", "基础资料(&B)", false,
         {"MenuItem", "MenuCustomer", "MenuSupply", "MenuStock1", "MenuDepartment", "MenuEmper", "MenuUnit",
          "MenuJCZLAA"}},
        {"MenuSetup", "系统设置(&X)", false,
         {"MenuSystemSetup1", "-", "MenuSystemSetup3", "MenuGoodInitFind", "MenuCustomerInitMoney", "-",
          "MenuUserPrivillenge", "-", "MenuCloseStock", "MenuJieStock", "MenuUnJieStock", "-", "MenuSeekUnCheckBill",
          "MenuMoneyAgeSetup", "MenuBillPrintModule", "MenuBillNameNo", "MenuUserItemNumber", "-",
          "MenuNewEmptyBill"}},
        {"MenuHelp", "帮助(&H)", false, {"MenuContent", "MenuAbout"}},
    };
    return m;
}

} // namespace qz::inventory

#include "finance-client/commands.h"

#include "common/callerkeys.h"
#include "common/components.h"
#include "platform/db/procedures.h"

namespace qz::finance {

namespace {

namespace cid = common::classid;

CommandRow component(const char* menu, const char* caption, const char* shortcut, const char* code, const char* area,
                     const char* classId, const char* method, EntryArgs args, AfterReturn after = AfterReturn::None,
                     int itemClass = 0)
{
    CommandRow r;
    r.menu = QString::fromUtf8(menu);
    r.caption = QString::fromUtf8(caption);
    r.shortcut = QString::fromUtf8(shortcut);
    r.code = QString::fromUtf8(code);
    r.area = QString::fromUtf8(area);
    r.kind = CommandKind::Component;
    r.classId = QString::fromUtf8(classId);
    r.method = QString::fromUtf8(method);
    r.args = args;
    r.after = after;
    r.itemClass = itemClass;
    return r;
}

CommandRow item(const char* menu, const char* caption, const char* code, const char* area, int itemClass)
{
    return component(menu, caption, "", code, area, cid::kBasicInfo, "mainInterface", EntryArgs::ItemClass,
                     AfterReturn::None, itemClass);
}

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

QVector<CommandRow> buildTable()
{
    using A = EntryArgs;
    using R = AfterReturn;
    QVector<CommandRow> t;
    // Vouchers, period end and the voucher library's master data.
    t << component("MenuInputVoucher", "凭证录入", "Ctrl+I", "V01", "V", cid::kVoucher, "voucherFun", A::VoucherKeys)
      << component("MenuVoucherManage", "凭证管理", "Ctrl+M", "V20", "V", cid::kVoucher, "voucherFindFun", A::VoucherKeys)
      << component("MenuVoucherPost", "凭证过账", "Ctrl+G", "V09", "V", cid::kVoucher, "voucherPostFun", A::VoucherKeys)
      << component("MenuAutoExe", "自动转账", "", "W22", "W", cid::kVoucher, "autoVoucherManage", A::VoucherKey)
      << component("MenuJZSY", "结转损益", "", "W21", "W", cid::kVoucher, "ZWPeriodCloseSYFun", A::VoucherKeys)
      << component("MenuAdjustRate", "期末调汇", "Ctrl+T", "W20", "W", cid::kVoucher, "ZWPeriodUpdateRatefun",
                   A::VoucherKeys)
      << component("MenuCloseStock", "期末结账", "Ctrl+J", "W04", "W", cid::kVoucher, "ZWcloseStockFun", A::VoucherKeys,
                   R::RefreshPeriod)
      << component("MenuModuleVoucher", "模式凭证", "", "F20", "F", cid::kVoucher, "MSVoucherMain", A::VoucherKey)
      << component("MenuAccount", "科目", "", "C20", "C", cid::kVoucherBasicInfo, "kmShowFun", A::VoucherKeys)
      << component("MenuCurrency", "币别", "", "D20", "D", cid::kVoucherBasicInfo, "moneyRateShowFun", A::VoucherKey)
      << component("MenuVoucherKey", "凭证字", "", "E20", "E", cid::kVoucherBasicInfo, "voucherKeyShowFun", A::VoucherKey)
      << component("MenuExp", "摘要", "", "G20", "G", cid::kVoucherBasicInfo, "expFun", A::VoucherKey)
      // Opening balances and the initialisation.
      << component("MenuInitAccount", "科目初始数据录入", "", "W23", "W", cid::kVoucherInit, "KMInitFun", A::VoucherKey)
      << component("MenuEndInit", "财务结束初始化", "", "W24", "W", cid::kVoucherInit, "cwInit", A::None,
                   R::SwitchInitEntries)
      << component("MenuUnInit", "财务反初始化", "", "W25", "W", cid::kVoucherInit, "cwUnInit", A::None,
                   R::SwitchInitEntries)
      // Ledgers and reports.
      << component("MenuZZ", "总分类账", "", "B01", "B", cid::kLedger, "report1", A::LedgerKey)
      << component("MenuSumQtySum", "数量金额总账", "", "B02", "B", cid::kLedger, "report4", A::LedgerKey)
      << component("MenuHSXMSum", "核算项目分类总账", "", "B03", "B", cid::kLedger, "report6", A::LedgerKey)
      << component("MenuDetailZB", "明细分类账", "", "B04", "B", cid::kLedger, "report2", A::LedgerKey)
      << component("MenuQtyAmountDetail", "数量金额明细账", "", "B05", "B", cid::kLedger, "report5", A::LedgerKey)
      << component("MenuMultiCols", "多栏式明细账", "", "B06", "B", cid::kLedger, "report3", A::LedgerKey)
      << component("MenuVoucherSum", "凭证汇总表", "", "B07", "B", cid::kLedger, "voucherSum", A::LedgerKey)
      << component("MenuAccountDaily", "科目日报表", "", "B08", "B", cid::kLedger, "report10", A::LedgerKey)
      << component("MenuSXBalance", "试算平衡表", "", "B09", "B", cid::kLedger, "sxBalance", A::LedgerKey)
      << component("MenuAccountBal", "科目余额表", "", "B10", "B", cid::kLedger, "report8", A::LedgerKey)
      << component("MenuHSXMBal", "核算项目余额表", "", "B11", "B", cid::kLedger, "hsxmBal", A::LedgerKey)
      << component("MenuHSXMDetail", "核算项目明细表", "", "B12", "B", cid::kLedger, "hsxmDetail", A::LedgerKey)
      << component("MenuAdjustRateHistory", "调汇历史记录表", "", "B13", "B", cid::kLedger, "adjustRateHistory",
                   A::LedgerKey)
      // Accounting items, units and basic data of the basic-information library.
      << item("MenuCustomer", "客户", "Y120", "Y1", 1)
      << item("MenuSupply", "供应商", "Y220", "Y2", 2)
      << item("MenuItem", "物料", "Y320", "Y3", 3)
      << item("MenuStock", "仓库", "Y420", "Y4", 4)
      << item("MenuDepartment", "部门", "Y520", "Y5", 5)
      << item("MenuSettle", "结算方式", "Y620", "Y6", 6)
      << item("MenuEmper", "职员", "Y920", "Y9", 9)
      << item("MenuCashFlow", "现金流量", "Y1120", "Y11", 11)
      << component("MenuMeasure", "计量单位", "", "Y720", "Y7", cid::kUnit, "mainInterface", A::Unit)
      << component("MenuOtherInfo", "其它资料", "", "Z20", "Z", cid::kJCZL, "mainInterface", A::BasicData)
      // Self-defined reports.
      << component("MenuSelfReport", "自定义报表", "", "R49", "R", cid::kSelfReport, "cwSelfReport", A::SelfReportKey)
      // Windows of the program.
      << window("MenuStockInfo", "账套信息设置", "W01", "W", CommandKind::Window, "frmSystemSetup", nullptr)
      << window("MenuModuleSetup", "打印模板设置", "W09", "W", CommandKind::Window, "frmBillPrint", nullptr)
      << window("MenuUserPrivillenge", "用户及权限管理", "", "", CommandKind::AdminWindow, "frmUser", nullptr)
      << window("MenuItemImOutPort", "基础资料导入导出", "", "", CommandKind::AdminWindow, "frmInOutport", nullptr)
      << window("MenuChangePassword", "修改密码", "", "", CommandKind::Window, "frmChangePassword", nullptr);
    // The period reopen calls its procedure directly.
    CommandRow reopen;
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

const QVector<CommandRow>& commandTable()
{
    static const QVector<CommandRow> t = buildTable();
    return t;
}

const CommandRow* findCommand(const QString& menu)
{
    for (const CommandRow& r : commandTable())
        if (r.menu == menu)
            return &r;
    return nullptr;
}

bool commandAvailable(const CommandRow& row)
{
    switch (row.kind) {
    case CommandKind::Component:
        return common::ComponentRegistry::global().contains(row.classId);
    case CommandKind::Window:
    case CommandKind::AdminWindow:
        return row.open != nullptr;
    case CommandKind::PeriodReopen:
        return db::ProcedureRegistry::global().find(QString::fromUtf8(kUnCloseProcedure)) != nullptr;
    }
    return false;
}

bool initTakesThreeValues(const QString& classId)
{
    return classId.startsWith(QStringLiteral("basicinfo."), Qt::CaseInsensitive);
}

QVariantList entryArguments(const CommandRow& row, const QString& connectionString)
{
    const QString v1 = QString::fromUtf8(callerkeys::kVoucher1);
    const QString v2 = QString::fromUtf8(callerkeys::kVoucher2);
    const QString basic = QString::fromUtf8(callerkeys::kBasicInfo);
    switch (row.args) {
    case EntryArgs::None:
        return {};
    case EntryArgs::VoucherKeys:
        return {v1, v2};
    case EntryArgs::VoucherKey:
        return {v1};
    case EntryArgs::LedgerKey:
        return {QString::fromUtf8(callerkeys::kLedger)};
    case EntryArgs::ItemClass:
        // intFitemClassId, strFindField, strFindValue, strDBConn, intIsReturn,
        // strSerialNo, strParamNumber, strParamSQL
        return {row.itemClass, QStringLiteral("fNumber"), QString(), connectionString, 0, basic, QString(), QString()};
    case EntryArgs::Unit:
        // intIsReturn, intParentId (all unit groups), strSerialNo
        return {0, 0, basic};
    case EntryArgs::BasicData:
        // strDBConnection, strSerialNo
        return {connectionString, basic};
    case EntryArgs::SelfReportKey:
        return {QString::fromUtf8(callerkeys::kSelfReport)};
    }
    return {};
}

} // namespace qz::finance

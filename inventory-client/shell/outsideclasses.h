#pragma once
// The inventory business components: classes that no part of this suite
// provides. The inventory client creates one by class id for each command,
// writes its properties, calls one entry method by name and releases it
// (common/components.h). A provider registers its class under the id here,
// with ComponentRegistry::global().add; until one does, a command that needs
// the class says "该功能组件未安装,无法使用!" and ends.
#include "common/components.h"

#include <QString>
#include <array>
#include <memory>

class QWidget;

namespace qz::inventory {

// A class and the interface the client calls it through.
struct OutsideClass {
    const char* classId;
    const char* interfaceId;
};

namespace outside {
// Bills: UserRight, billFun(strSerialNo), billFindFun(strSerialNo).
inline constexpr OutsideClass kPurchaseRequests{"{601AFAF7-9BA5-437A-9665-4AF60DA67680}", "{6304B945-451C-40AB-811B-3B80C7D9907D}"};
inline constexpr OutsideClass kPurchaseOrders{"{60A68126-8374-4F8E-B262-DEB3371A9F25}", "{7FA5FD0A-17D9-4F2C-A098-4DD2312136F0}"};
inline constexpr OutsideClass kReceivingNotices{"{14A2E8F6-593D-4BE9-A222-340BFA362432}", "{C11A0E64-6A9C-46DD-A50D-696F1640B8FE}"};
inline constexpr OutsideClass kPurchaseReceipts{"{C7237D7A-BB13-4B77-9A7B-0A417DC68C5B}", "{6AA9A333-962A-4809-AF6D-C901785F2757}"};
inline constexpr OutsideClass kPurchaseInvoices{"{EE2E6A06-B842-44C1-B55E-5188A4590E8F}", "{622866C3-7929-4016-9377-8591231140F9}"};
inline constexpr OutsideClass kSalesOrders{"{C70D7D03-0616-46EC-8EF3-964E76A69170}", "{3A76C06A-259D-4ADD-B1BA-1A3C967F88A4}"};
inline constexpr OutsideClass kDeliveryNotices{"{215F463F-371F-4987-8846-42FF2D17CA1B}", "{4A096BE6-9284-417B-A6DB-27C90BCC9AB4}"};
inline constexpr OutsideClass kSalesIssues{"{EA7C96F2-DBC1-43B2-87A6-A56D373F57F4}", "{982D7F5B-380A-4139-ABD3-4A3EC0F3E62C}"};
inline constexpr OutsideClass kSalesInvoices{"{3AB4A151-0C42-4F82-9815-A023A3F0756A}", "{6BBC1A3C-E067-40F2-AD29-EF3ECEC472DA}"};
inline constexpr OutsideClass kFinishedGoodsReceipts{"{157756A3-8E2B-4B24-8A2F-9BD400CA3E72}", "{5A05148C-520B-4B37-9579-1B56DF5D77F8}"};
inline constexpr OutsideClass kProductionIssues{"{2C526D1C-A2C0-48E5-9FB6-DE3C524074AF}", "{A2E182A5-F675-438E-B800-61ABA3A091B8}"};
inline constexpr OutsideClass kStockLosses{"{182393D4-EFD4-42DF-A20B-15393F6E8AE0}", "{AF42EB08-5454-4D03-B4B1-A2FCCD207983}"};
inline constexpr OutsideClass kStockGains{"{F49583C4-F98A-4D28-9E7D-B29E86F49291}", "{83EA9264-54D2-4E97-8F93-E5CA819467B7}"};
inline constexpr OutsideClass kOtherReceipts{"{E79D81EC-CC22-4ABC-BD41-B63EF03308D7}", "{FA860F82-96A7-4D1B-B7FF-A993AD8EEFC7}"};
inline constexpr OutsideClass kOtherIssues{"{4CCB917D-9F43-41DE-B40B-4526B0502115}", "{24DE7779-E91D-418C-AD0F-1267C6A7F766}"};
inline constexpr OutsideClass kWarehouseTransfers{"{99DDC29D-4865-459B-B245-7DE2F749137D}", "{FC7E7CDA-31D2-4FF0-84EF-21082BABC45E}"};
// Receipts, advance receipts, refunds: billFindFun(strSerialNo, list kind).
inline constexpr OutsideClass kReceipts{"{6AFBE80E-236E-4B07-97D3-A6DE4915A2D5}", "{57996D74-5DDB-4AED-AE07-E6D8AB9F2A9D}"};
inline constexpr OutsideClass kAdvanceReceipts{"{4E148826-5AF7-4C60-AB8D-733DA026105E}", "{FE86E082-A3BE-4142-B870-682887E2A885}"};
inline constexpr OutsideClass kRefunds{"{8D473D16-C8F1-4C84-A396-554D8AA15CBD}", "{68D69D1F-2F6B-4A6F-8B4E-A4A657610845}"};
// writeOffFun(strSerialNo).
inline constexpr OutsideClass kReceiptWriteOff{"{6C75FC36-893C-4F06-BC5C-238CC2667292}", "{A4D229C1-BD1D-4FFF-8271-8F2110685CEA}"};
// UserRight, hookLogFun(), writeOffLogFun().
inline constexpr OutsideClass kHookLogs{"{83BBDFDD-D51F-4366-AED4-CD0334414E6C}", "{51E385B2-D817-4A3E-A043-F380E68263DA}"};
// backupStockFun, printCheckFun, inputCheckFun, checkReportFun (strSerialNo).
inline constexpr OutsideClass kStocktaking{"{4FE4D185-F4CC-4399-B62E-966F3A75D876}", "{BAC65C3C-7ECB-405D-87BC-B7995548857E}"};
// UserRight, initFun(strSerialNo), initFindFun(strSerialNo).
inline constexpr OutsideClass kOpeningStock{"{84254484-3494-42A8-A19C-B7326CF54105}", "{E236A9AC-DBB8-4E8E-9F09-11B59179963F}"};
// UserRight, initFun(strSerialNo).
inline constexpr OutsideClass kReceivableOpenings{"{73E92F3A-08D5-4BD2-84E4-3231D1DA5739}", "{AD25E976-0B87-44BF-A4E6-4739EB5EBDBB}"};
// The report methods of kInventoryReports / kStockReports below.
inline constexpr OutsideClass kInventoryReports{"{448632E1-F1ED-4D66-A78F-1F6510E48F5D}", "{CBCFB643-4E67-4B51-BA3D-0CA2E9C57CDB}"};
inline constexpr OutsideClass kStockReports{"{7F028A7E-9A47-426D-8133-25A4EACFC7CF}", "{77EFD7B4-FD39-4016-A06E-CB93263F2A36}"};
// selfReportFun(strConnString, strTitle, strSerialNo, strAppPath).
inline constexpr OutsideClass kSelfReports{"{EE847580-15D5-4201-8DA8-7BC97E3B79A9}", "{A6B62C5C-1A3C-487B-ADC3-544CE1629B64}"};
// UserRight and the login values; billInit, billFun, billFindFun, newBillFun.
inline constexpr OutsideClass kSelfBills{"{1FF0EC9C-6BF1-422F-813F-1826CA72F51E}", "{C4056FF7-5169-4CF7-979D-C4EA079F451E}"};
// The members of the basic-information library's clsBasicInfo, clsUnit and
// clsJCZL: UserRight, DBConnection, fitemClassId, mainInterface,
// mainSingleInterface; results fNumber, fItemId, fName.
inline constexpr OutsideClass kMasterData{"{1EE9A9C8-2884-405E-B0F8-7CCECAD82A19}", "{BCD06332-DBBC-4264-B606-7845A41AA989}"};
inline constexpr OutsideClass kUnits{"{8545242F-4FD8-4A94-AB32-B5DF7D96C116}", "{B5D1254A-DF08-40CE-955A-1E485C4A10D7}"};
inline constexpr OutsideClass kOtherBasicData{"{BAC145FE-2BFB-41AE-B106-D3B07CE56E25}", "{9809A431-8CCF-4A7E-A76B-86FCBFB4A19E}"};

// Every class above.
inline constexpr std::array<OutsideClass, 31> kAll = {
    kPurchaseRequests, kPurchaseOrders,  kReceivingNotices, kPurchaseReceipts,      kPurchaseInvoices,
    kSalesOrders,      kDeliveryNotices, kSalesIssues,      kSalesInvoices,         kFinishedGoodsReceipts,
    kProductionIssues, kStockLosses,     kStockGains,       kOtherReceipts,         kOtherIssues,
    kWarehouseTransfers, kReceipts,      kAdvanceReceipts,  kRefunds,               kReceiptWriteOff,
    kHookLogs,         kStocktaking,     kOpeningStock,     kReceivableOpenings,    kInventoryReports,
    kStockReports,     kSelfReports,     kSelfBills,        kMasterData,            kUnits,
    kOtherBasicData,
};
} // namespace outside

// A report method of a report class, in the class's interface order.
struct ReportMethod {
    const char* caption;    // the report it opens
    const char* method;     // the method's name
    bool animation = false; // takes the path of the progress animation
};

// The 26 report methods of kInventoryReports.
inline constexpr std::array<ReportMethod, 26> kInventoryReportMethods = {{
    {"客户销售情况明细表", "custSaleDetailFun"},
    {"客户退货统计表", "custSaleRedFun"},
    {"客户销售情况汇总表", "custSaleSumFun"},
    {"产品销售情况明细表", "proSaleDetailFun"},
    {"产品销售情况汇总表", "proSaleSumFun"},
    {"业务员销售情况明细表", "emperSaleDetailFun"},
    {"业务员销售情况汇总表", "emperSaleSumFun"},
    {"销售收入明细表", "saleInDetailFun"},
    {"销售收入汇总表", "saleInSumFun"},
    {"采购订单执行汇总表", "purOrderSumFun"},
    {"销售订单执行情况汇总表", "saleOrderSumFun"},
    {"采购发票汇总表", "purFpSumFun"},
    {"销售发票汇总表", "saleFpSumFun"},
    {"收发存汇总表", "inOutSumFun"},
    {"收发存汇总表(时间段)", "inOutSumDateFun", true},
    {"存货收发明细表", "goodsInOutDetailFun"},
    {"存货存量比较表", "goodsNoticeFun"},
    {"存货收发单据汇总表", "goodsBillInOutSumFun"},
    {"收发存日报表", "inOutDailyFun"},
    {"存货收发存明细表", "inOutDetailFun", true},
    {"采购订单收货情况表", "purOrderInInfoFun"},
    {"采购订单收货提醒", "purOrderNoticeFun"},
    {"采购价格管理", "purPriceFun"},
    {"销售订单发货提醒", "saleOrderNoticeFun"},
    {"库存台账", "stockDetailFun", true},
    {"销售毛利润汇总表", "saleGetsSumFun"},
}};

// The 5 report methods of kStockReports.
inline constexpr std::array<ReportMethod, 5> kStockReportMethods = {{
    {"即时库存", "timeStockFun"},
    {"存货收发汇总表", "goodsInOutSumFun"},
    {"销售毛利润表", "saleGetsFun"},
    {"客户应收款报表", "custMoneyInfoFun"},
    {"账龄分析表", "moneyAgeReportFun"},
}};

// The report method of kInventoryReports that opens a report; nullptr for a
// caption it does not have.
const ReportMethod* inventoryReport(const QString& caption);

// The message for a class nobody registered.
inline constexpr char kComponentMissing[] = "该功能组件未安装,无法使用!";

// A fresh instance for one command. A class nobody registered shows
// kComponentMissing (warning, msgTitle) and answers nullptr.
std::unique_ptr<common::Component> createComponent(const OutsideClass& cls, QWidget* parent = nullptr);
// Calls an entry method; one the class does not have is said so (warning,
// msgTitle). Answers whether the class knew the method.
bool callMethod(common::Component& c, const OutsideClass& cls, const QString& method, const QVariantList& args = {},
                QWidget* parent = nullptr);

} // namespace qz::inventory

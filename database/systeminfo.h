#pragma once
// The settings of an account set: tblSystemInfo, one row per numbered setting
// (fTypeId, the "code"), its value kept as text in fValue and its caption in
// both fName and fDescription. Each code is named here once; the programs,
// the component libraries and the server procedures read and write settings
// through these helpers.
//
// Rewrite rule: a writer never updates a row in place. It deletes the rows
// of the codes it owns in one statement and inserts each of them again;
// several statements run inside the caller's transaction.
#include "platform/db/connection.h"

#include <QMap>
#include <QString>
#include <QVector>
#include <optional>

namespace qz::database {

namespace sysinfo {
// Logistics calendar and state: the start (1, 2), which the manager's
// enabling writes with the set's start, and the current period (4, 5), which
// the inventory period close moves on.
inline constexpr int kLogisticsStartYear = 1;
inline constexpr int kLogisticsStartPeriod = 2;
inline constexpr int kLogisticsPeriodsPerYear = 3;   // "12" or "13"
inline constexpr int kLogisticsCurrentYear = 4;
inline constexpr int kLogisticsCurrentPeriod = 5;
// Inventory options and state, read by the inventory login.
inline constexpr int kInventoryAverageInPrice = 6;   // "入库价采用加权平均法"
inline constexpr int kInventoryBillNoEditable = 7;   // "单据编号可以修改"
inline constexpr int kInventoryDecimals = 8;         // "小数点位数" of quantities
inline constexpr int kInventoryPeriodClosed = 10;    // the current period is closed
inline constexpr int kInventoryItemSearch = 11;      // "核算项目查询条件": "1" by name, else by code
inline constexpr int kInventoryTaxRate = 13;         // "税率", percent
inline constexpr int kInventoryInitFinished = 14;    // the inventory initialisation is finished
inline constexpr int kInventoryTotalColour = 16;     // "汇总行背景色"
inline constexpr int kInventorySubtotalColour = 17;  // "报表小计背景色"
inline constexpr int kInventoryRefillBillNo = 19;    // "是否自动填加断号"
inline constexpr int kInventoryNegativeStock = 21;   // "允许负结存"
inline constexpr int kInventoryCheckUpdate = 22;     // a state the inventory components keep
inline constexpr int kInventoryOwnBillsOnly = 23;    // "只能修改本人录入的单据"
// Account set.
inline constexpr int kAccountSetName = 15;
inline constexpr int kVoucherNumberPerYear = 24;     // "1" per year; "0" or no row per period
// Finance calendar and state.
inline constexpr int kInitFinished = 50;
inline constexpr int kStartYear = 51;                // 1980 to 2100
inline constexpr int kStartPeriod = 52;
inline constexpr int kCurrentYear = 53;
inline constexpr int kCurrentPeriod = 54;
inline constexpr int kPeriodsPerYear = 55;           // "12" or "13"
inline constexpr int kExchangeAccount = 56;          // exchange gain/loss account
// Voucher options.
inline constexpr int kNewVoucherToday = 57;          // a new voucher takes today's date
inline constexpr int kSaveNew = 58;                  // a new voucher opens right after saving
inline constexpr int kKeepUnitPrice = 59;            // unit price kept when the amount changes
inline constexpr int kCurrencyBalanceCheck = 60;     // transaction-currency balance check on saving
inline constexpr int kProfitAccount = 61;            // current-year profit account id
inline constexpr int kProfitDistributionAccount = 62;
inline constexpr int kQuantityDecimals = 63;
inline constexpr int kPriceDecimals = 64;
inline constexpr int kRefillVoucherNumbers = 65;     // numbers of deleted vouchers used again
inline constexpr int kManualVoucherNumber = 66;      // the voucher number may be typed
inline constexpr int kCopyExplanation = 67;          // copy the previous line's explanation
// Chart and reports.
inline constexpr int kChartStandard = 100;           // 1 企业会计, 2 小企业会计, 3 新会计制度
inline constexpr int kReportYear = 101;              // year of the last self-defined report run
inline constexpr int kReportPeriod = 102;            // its period
} // namespace sysinfo

// One row to write: the caption goes to fName and fDescription.
struct SettingRow {
    int code = 0;
    QString caption;
    QString value;
};

// A setting's text as a number, as the programs read it: blanks cut, text
// that is no whole number reads as 0, kept to 16 bits.
short settingNumber(const QString& value);
// A setting's text as a floating-point number (the tax rate): blanks cut,
// text that is no number reads as 0.
double settingDouble(const QString& value);

// The stored values of the codes asked for, by code; a code without a row
// is missing from the answer. Throws DbError.
QMap<int, QString> readSettings(db::Connection& c, const QVector<int>& codes);
// One code's value; nullopt without a row.
std::optional<QString> readSetting(db::Connection& c, int code);
// One code's value as a number (settingNumber); nullopt without a row.
std::optional<short> readSettingNumber(db::Connection& c, int code);

// Deletes the rows of every code in rows in one statement and inserts each
// row again, in the order given. Call it inside the caller's transaction
// when it is part of a larger save. Throws DbError.
void writeSettings(db::Connection& c, const QVector<SettingRow>& rows);
// Deletes the rows of the codes. Throws DbError.
void deleteSettings(db::Connection& c, const QVector<int>& codes);
inline void writeSetting(db::Connection& c, int code, const QString& caption, const QString& value)
{
    writeSettings(c, {{code, caption, value}});
}

} // namespace qz::database

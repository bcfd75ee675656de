#pragma once
// What the single-voucher procedures (audit, unaudit, cancel, uncancel,
// delete, post, unpost) and the period close read of a voucher and of the
// finance period, and the flags as they all test them: audited when fStatus
// is 1, posted and cancelled when fPosted or fCancellation is other than 0;
// a missing flag counts as 0.
#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace qz::database {

// The finance period settings of tblSystemInfo, each as the number its text
// names (nullopt without a row).
struct FinancePeriodSettings {
    std::optional<int> initFinished;  // 50
    std::optional<int> startYear;     // 51
    std::optional<int> startPeriod;   // 52
    std::optional<int> currentYear;   // 53
    std::optional<int> currentPeriod; // 54
    std::optional<int> periodsPerYear; // 55

    // Code 50 is there and not 0.
    bool initialised() const { return initFinished.value_or(0) != 0; }
    // A voucher of (year, period) lies before the current period: its year
    // is below the current one, or equal with its period below. A missing
    // value on either side makes that comparison false, as it is in SQL.
    bool beforeCurrent(std::optional<qint64> year, std::optional<qint64> period) const;
};

FinancePeriodSettings readFinancePeriodSettings(db::Connection& conn);

// One voucher header as the procedures test it.
struct VoucherHeader {
    qint64 interId = 0;
    std::optional<qint64> year;   // fYear (nullopt when NULL)
    std::optional<qint64> period; // fPeriod
    std::optional<qint64> key;    // fKey, the word
    std::optional<qint64> number; // fNum
    int status = 0;
    int posted = 0;
    int cancellation = 0;
    QString wordName; // the word's fName, empty when the word is gone

    bool audited() const { return status == 1; }
    bool isPosted() const { return posted != 0; }
    bool cancelled() const { return cancellation != 0; }
    // "记-5": the word's name without leading blanks, "-", the number (the
    // life-cycle messages).
    QString shortLabel() const;
    // "记 - 5": the word's name cut to 50 characters, " - ", the number (the
    // posting messages and log rows).
    QString postingLabel() const;
};

// The select list a VoucherHeader is read from, over "tblVoucher v LEFT
// JOIN tblVoucherKey k ON k.fItemId = v.fKey".
inline constexpr char kVoucherHeaderColumns[] =
    "v.fInterId, v.fYear, v.fPeriod, v.fKey, v.fNum, v.fStatus, v.fPosted, v.fCancellation, k.fName AS fWordName";
// The header in row `row` of a query that selects kVoucherHeaderColumns.
VoucherHeader voucherHeaderFrom(const db::Recordset& rs, int row);
// The same of a query whose select list begins with kVoucherHeaderColumns,
// read by position (no look-up of the names: the reads of many rows).
VoucherHeader voucherHeaderAt(const db::Recordset& rs, int row);

// A whole-number column: nullopt for NULL.
std::optional<qint64> optionalInt(const db::Recordset& rs, int row, const QString& field);

// Locks the voucher's row against every other writer until the
// transaction ends, then reads it; nullopt when there is no such voucher.
// Runs inside the caller's write transaction.
std::optional<VoucherHeader> lockVoucher(db::Connection& conn, qint64 interId);

} // namespace qz::database

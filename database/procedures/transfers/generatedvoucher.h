#pragma once
// The vouchers the system writes itself: the profit-and-loss transfer
// (fJZType 4) and the exchange-rate adjustment (fJZType 5) of the period-end
// procedures, and the automatic transfer vouchers (fJZType 7). All are dated
// the last day of the current finance period and numbered by the voucher
// numbering routine (vouchernumbers.h) like a saved voucher.
//
// Their voucher part runs under its own savepoint inside the caller's
// transaction (writeGeneratedVoucher): a statement that fails takes back the
// header, the lines, the counters and the freed number, and leaves what the
// caller wrote before it.
#include "database/procedures/vouchers/vouchernumbers.h"
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace qz::database {

// Origins of the generated vouchers (tblVoucher.fJZType).
inline constexpr int kJZProfitAndLoss = 4;
inline constexpr int kJZAdjustRate = 5;
inline constexpr int kJZAutoTransfer = 7;

// One voucher line as the procedures write it.
struct GeneratedLine {
    qint64 entryId = 0; // fEntryId and fOrderId
    qint64 accountId = 0;
    qint64 currencyId = 1;
    Decimal rate = Decimal(1);
    Decimal debit;  // fJF
    Decimal credit; // fDF
    Decimal fc;     // fYBAmount
    Decimal qty;    // fQty
    qint64 detailId = 0;
    std::optional<qint64> unitId; // fUnitId; NULL when not given

    bool zero() const { return debit.isZero() && credit.isZero(); }
};

// An account of the chart as the procedures use it: its side (fDC 1 debit,
// -1 credit) and whether it is a detail account.
struct ChartAccount {
    qint64 id = 0;
    int side = 0;
    bool detail = false;
};
std::optional<ChartAccount> readChartAccount(db::Connection& conn, qint64 id);

// An account id kept as text in a setting (61, 62, 56): nullopt when the
// text is empty or no whole number.
std::optional<qint64> settingAccountId(const std::optional<QString>& value);

// The last day of the finance period (year, period): the day before the
// fEndDate of its tblPeriod row; an invalid date without the row.
QDate lastDayOfPeriod(db::Connection& conn, int year, int period);

// The voucher to generate: the current period, the word, the user who
// enters it and its origin.
struct GeneratedVoucher {
    int year = 0;
    int period = 0;
    qint64 word = 0;
    qint64 userId = 0;
    int jzType = 0;
};

// What writeLines throws to end a voucher without writing it: a refusal
// the user is told of (error false), or an error with its own description
// (error true). Either takes the voucher part back.
struct VoucherNotGenerated {
    QString text;
    bool error = false;
};

// How a generated voucher came out.
struct GeneratedOutcome {
    bool done = false;
    qint64 interId = 0; // the new voucher's id
    qint64 number = 0;  // its number
    // Not done: the numbering routine's refusal, writeLines' refusal, or
    // "未生成凭证" for a failed statement or an amount too large.
    QString refusal;
    // Not done by an error (a statement that failed, an amount too large, or
    // writeLines' error): its own description; empty for a refusal.
    QString error;
};

// Writes a generated voucher under a savepoint of the caller's transaction:
// takes number, sequence and id (the numbering routine, for a voucher dated
// the last day of the period), writes the header, lets writeLines write the
// lines and whatever else belongs to the voucher (it gets the new voucher's
// id), raises the counters and takes the number out of the freed numbers.
// Anything that ends it (see GeneratedOutcome) takes the voucher part back
// and leaves what the caller wrote before it.
GeneratedOutcome writeGeneratedVoucher(db::Connection& conn, const GeneratedVoucher& v,
                                       const std::function<void(qint64 interId)>& writeLines);

// writeGeneratedVoucher as the procedures answer it: 1 with the number
// followed by "凭证", or -1 with the refusal.
db::ProcResult generateVoucher(db::Connection& conn, const GeneratedVoucher& v,
                               const std::function<void(qint64 interId)>& writeLines);

// Writes one line of voucher interId with the explanation exp.
void writeGeneratedLine(db::Connection& conn, qint64 interId, const QString& exp, const GeneratedLine& line);

// The answer of a generating procedure: 1 with the voucher number followed by
// "凭证", or -1 with the refusal.
db::ProcResult generatedAnswer(bool done, const QString& text);

} // namespace qz::database

#pragma once
// The vouchers that the period-end procedures write themselves: the
// profit-and-loss transfer (fJZType 4) and the exchange-rate adjustment
// (fJZType 5). Both are dated the last day of the current finance period,
// numbered by the voucher numbering routine (vouchernumbers.h) like a saved
// voucher, and carry their contra line as line 1.
//
// Their voucher part runs under its own savepoint inside the procedure's
// transaction (generateVoucher): a statement that fails takes back the
// header, the lines, the counters and the freed number, and leaves what the
// procedure wrote before it.
#include "database/procedures/vouchernumbers.h"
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

// Writes a generated voucher under a savepoint of the procedure's
// transaction: takes number, sequence and id (the numbering routine, for a
// voucher dated the last day of the period), writes the header, lets
// writeLines write the lines and whatever else belongs to the voucher (it
// gets the new voucher's id), raises the counters and takes the number out of
// the freed numbers. Answers 1 with the number followed by "凭证". A refusal
// of the numbering routine answers -1 with its text; a statement that fails,
// or an amount too large, answers -1 with "未生成凭证"; either takes the
// voucher part back and leaves what the procedure wrote before it.
db::ProcResult generateVoucher(db::Connection& conn, const GeneratedVoucher& v,
                               const std::function<void(qint64 interId)>& writeLines);

// Writes one line of voucher interId with the explanation exp.
void writeGeneratedLine(db::Connection& conn, qint64 interId, const QString& exp, const GeneratedLine& line);

// The answer of a generating procedure: 1 with the voucher number followed by
// "凭证", or -1 with the refusal.
db::ProcResult generatedAnswer(bool done, const QString& text);

} // namespace qz::database

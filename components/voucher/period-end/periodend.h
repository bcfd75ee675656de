#pragma once
// What the two period-end wizards read and run: the profit-and-loss transfer
// ("结转损益", sp_WQ_periodEndSY) and the exchange-rate adjustment ("期末调汇",
// sp_WQ_adjustRate). The windows (frmperiodclosesy.h, frmperiodupdaterate.h)
// only fill their controls from these routines and hand back what was typed.
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::voucher {

// The voucher words a generated voucher may take: the enabled words in the
// order of the table, and the one to preselect (the default word, else the
// first; -1 without words).
struct WordChoice {
    qint32 id = 0;
    QString name;
};
struct WordChoices {
    QVector<WordChoice> words;
    int preselect = -1;
};
WordChoices readWordChoices(db::Connection& conn);

// An account named by a setting (61, 62, 56), as the chart holds it;
// nullopt when the setting is missing or names no existing account.
struct SettingAccount {
    qint32 id = 0;
    QString number;
    QString name;
    // code + "(" + name + ")"
    QString caption() const { return number + QStringLiteral("(") + name + QStringLiteral(")"); }
};
std::optional<SettingAccount> readSettingAccount(db::Connection& conn, int code);

// ---- profit-and-loss transfer ----

// The name of the account whose row shows the profit-distribution account.
inline const QString kPriorYearAdjustment = QStringLiteral("以前年度损益调整");

// One row of the transfer grid: a profit-and-loss account (types 500 to 599,
// parents and locked accounts included) and the account it is transferred
// against, empty when setting 61 names no existing account.
struct TransferGridRow {
    QString number;
    QString name;
    QString target;
};
// The rows in code order; the last row named kPriorYearAdjustment shows the
// account of setting 62 when that exists.
QVector<TransferGridRow> readTransferGrid(db::Connection& conn);

// The longest explanation the wizards pass (the procedures' parameter).
inline constexpr int kGeneratedExplanationLength = 100;

// What a generating procedure answered.
struct GeneratedAnswer {
    qint64 returnValue = -1;
    QString text;
    bool generated() const { return returnValue == 1; }
};

// The message shown after a run: "生成" + word + "-" + the procedure's text
// when the voucher was generated, the procedure's text alone otherwise.
QString generatedMessage(const GeneratedAnswer& a, const QString& wordName);

// Calls sp_WQ_periodEndSY. Throws DbError.
GeneratedAnswer runProfitTransfer(db::Connection& conn, qint64 userId, const QString& explanation, qint64 word);

// ---- exchange-rate adjustment ----

// The caption of setting 56.
inline const QString kExchangeAccountCaption = QStringLiteral("汇兑损益科目");

// A foreign currency of the rates grid (every currency but the base one, in
// id order) with its current rate.
struct ForeignCurrency {
    qint32 id = 0;
    QString number;
    QString name;
    Decimal rate;
};
QVector<ForeignCurrency> readForeignCurrencies(db::Connection& conn);

// The largest rate the grid takes.
inline const Decimal kMaxAdjustRate = Decimal::fromUnits(99999999990000LL);

// True when id names a detail account of the chart: the only account a
// gain/loss line may be written to.
bool isDetailAccount(db::Connection& conn, qint64 id);

// The account a typed code names as the account picker would offer it: an
// unlocked detail account with that code (trimmed, any letter case); none
// for an empty code.
std::optional<SettingAccount> findPickableAccount(db::Connection& conn, const QString& code);

struct NewRate {
    qint32 currencyId = 0;
    Decimal rate;
};

// In one transaction on conn: the new rates into tblAdjustRateCurrencyTemp
// (emptied first), setting 56 to the gain/loss account, and the call of
// sp_WQ_adjustRate. A refusal of the procedure keeps the rates and the
// setting; an error takes everything back. The numbering lock is taken
// first, so two adjustments never meet over the one rates table. Throws
// DbError.
GeneratedAnswer runAdjustRate(db::Connection& conn, const QVector<NewRate>& rates, qint64 accountId,
                              const QString& explanation, qint64 userId, qint64 word);

} // namespace qz::voucher

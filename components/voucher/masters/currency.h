#pragma once
// The currencies of an account set (tblCurrency): reading the list and one
// currency, the editor's checks and its two saves, disabling and enabling,
// and the deletion through sp_WQ_delCurrency. Id 1 is the base currency; the
// list windows keep every change off it, these routines do not single it out.
#include "components/voucher/masters/masterdata.h"
#include "platform/decimal/decimal.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class QWidget;

namespace qz::voucher {

// One row of tblCurrency as the windows show it.
struct CurrencyRow {
    qint32 id = 0;
    QString code;
    QString name;
    Decimal rate;
    QString scale;      // fScale as text
    int fixedRate = 0;  // fFixRate: 1 fixed, 0 floating
    int locked = 0;     // fIsLock: 1 disabled
    QString direction;  // fOperator: "*" or "/"
};

// The editor's fields as typed.
struct CurrencyInput {
    QString code;
    QString name;
    QString rate;
    QString scale;
    bool fixedRate = false; // "固定汇率"
    bool multiply = true;   // "原币*汇率=本位币"
};

// The editor's fields, for the focus after a refusal.
enum CurrencyField { kCurrencyCode = 0, kCurrencyName = 1, kCurrencyRate = 2, kCurrencyScale = 3 };

// Longest code and name the editor takes (the table's column widths).
inline constexpr int kCurrencyCodeLength = 20;
inline constexpr int kCurrencyNameLength = 40;

// The booking rate as typed: a number (Decimal's forms, "1,234.5" too) above
// 0 that the table can hold; nullopt otherwise.
std::optional<Decimal> currencyRate(const QString& typed);
// The amount decimals as typed: a whole number from 0 to 6; nullopt otherwise.
std::optional<int> currencyScale(const QString& typed);

// The editor's checks in their order; Done when they pass.
MasterAnswer checkCurrencyInput(const CurrencyInput& in);

// Every currency in id order.
QVector<CurrencyRow> readCurrencies(db::Connection& conn);
// A currency's row in the lists: id, code, name, rate, decimals, then the
// fixed rate and the disabled flag as "是" or "否".
QStringList currencyListCells(const CurrencyRow& r);
// One currency; nullopt when no row has the id.
std::optional<CurrencyRow> readCurrency(db::Connection& conn, qint32 id);

// The two saves on an open connection in no transaction; the input must have
// passed the checks. A new currency takes its id from the counter
// "tblCurrency" (start 2) and is written enabled; a change rewrites the row
// under its id (delete and insert, enabled), refused for a disabled currency.
// Both refuse a code or name another currency has (trimmed, without regard
// to letter case). Each writes in one transaction.
MasterAnswer insertCurrency(db::Connection& conn, const CurrencyInput& in, qint32* newId);
MasterAnswer updateCurrency(db::Connection& conn, qint32 id, const CurrencyInput& in);
// Disables (lock true) or enables a currency, refusing one that is missing
// or already in that state.
MasterAnswer setCurrencyLocked(db::Connection& conn, qint32 id, bool lock);

// The routines of the windows on the library's connection, with their
// messages; each takes the id from gEditItemId and answers true on success.
bool deleteMoneyRate(QWidget* parent = nullptr);
bool lockMoneyRateFun(QWidget* parent = nullptr);
bool unLockMoneyRateFun(QWidget* parent = nullptr);

} // namespace qz::voucher

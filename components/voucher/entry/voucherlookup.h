#pragma once
// The look-ups behind the code cells of the voucher form's entry grid: an
// account by its code or help code (with its currency, unit, first foreign
// currency and accounting-item classes), a currency, a unit and a library
// explanation by code. Plain routines on an open connection; the line
// resolver (voucherlines.h) writes what they find into the grid.
//
// Codes are compared without regard to letter case. Account, currency and
// explanation codes are trimmed first; a unit code is compared as typed.
// Only unlocked detail accounts and unlocked currencies are found.
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::voucher {

struct ItemClassRef {
    qint64 id = 0;  // tblItemClass.fItemClassId
    QString name;   // tblItemClass.fItemName
};

// A currency as an account line shows it.
struct CurrencyRef {
    qint64 id = 0;
    QString code;
    QString name;
    std::optional<Decimal> rate; // fExchangeRate; none when the row has no rate
    bool fixRate = false;  // fFixRate 1
};

struct AccountLookup {
    qint64 id = 0;
    QString number;
    QString fullName;
    // The currency rule fCurrencyId: 1 (also for no value) base currency only,
    // 0 all foreign currencies, another id that one currency.
    qint64 currencyRule = 1;
    std::optional<CurrencyRef> currency;     // the tblCurrency row of the rule's id
    qint64 unitId = 0;                       // fMeasureUnitId
    QString unitCode;                        // empty when the unit does not exist
    QString unitName;
    qint64 unitGroupId = 0;                  // fUnitGroupId; 0 no quantity accounting
    bool cash = false;                       // f3 1 or f6 1
    int bank = 0;                            // f4
    int dc = 0;                              // fDC
    std::optional<CurrencyRef> firstForeign; // the currency of lowest id other than 1, locked or not
    QVector<ItemClassRef> classes;           // the account's accounting-item classes
};

// Which codes an account look-up compares with: the code, else the help code
// (voucher entry, templates), or the code alone (transfer definitions).
enum class AccountCodes { CodeOrHelpCode, CodeOnly };

// The first foreign currency: the currency of lowest id other than 1, locked
// or not; none when there is no other currency.
std::optional<CurrencyRef> firstForeignCurrency(db::Connection& c);

// The unlocked detail account whose code (or else help code) is the trimmed
// code; none for an empty code.
std::optional<AccountLookup> findAccount(db::Connection& c, const QString& code,
                                         AccountCodes match = AccountCodes::CodeOrHelpCode);
// The unlocked currency of that trimmed code.
std::optional<CurrencyRef> findCurrency(db::Connection& c, const QString& code);

struct UnitRef {
    qint64 id = 0;
    QString code;
    QString name;
};
// The unit of that code as typed, of any unit group.
std::optional<UnitRef> findUnit(db::Connection& c, const QString& code);
// The text of the library explanation of that trimmed code.
std::optional<QString> findExplanation(db::Connection& c, const QString& code);

} // namespace qz::voucher

#pragma once
// The figures of one accounting period per account, as the ledger reports
// that work period by period read them: the posted balances of the period
// from tblAccountBal and, on request, the period's unposted vouchers, each
// line on its own account and on every ancestor account, with accounting-item
// records under each account on request.
//
// Every statement is a plain read with bound values; the summing happens in
// Decimal here (the lines of the period reach it already summed per account
// and item combination by the server's exact sum). Ancestors are found by
// code: the accounts whose code followed by "." begins the line account's
// code, compared as texts, never as a pattern.
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QString>
#include <QVariant>
#include <array>
#include <functional>

namespace qz::database {

// The ten figures of a record, debit-positive: f in the base currency, y in
// the transaction currency; index 0 opening balance of the period, 1 debit
// and 2 credit of the period, 3 debit and 4 credit of the year up to and
// including the period.
struct PeriodFigures {
    std::array<Decimal, 5> f{};
    std::array<Decimal, 5> y{};
    PeriodFigures& operator+=(const PeriodFigures& o);
};

enum class ItemBreakdown {
    None,           // account records only
    PerItem,        // one record per single item, by item class
    PerCombination, // one record per item combination
};

struct PeriodSumsQuery {
    qint64 year = 0;
    qint64 period = 0;
    bool withUnposted = false; // add the period's unposted, uncancelled vouchers
    qint64 currencyId = 0;     // 0: every currency; else that currency only
    // Conditions on the chart of accounts, aliased c (" AND c.fNumber >= ?"...),
    // with their bound values.
    QString accountConditions;
    QVariantList accountParams;
    ItemBreakdown items = ItemBreakdown::None;
};

struct PeriodSumsRecord {
    qint64 accountId = 0;
    QString accountNumber;
    QString accountName;
    int accountLevel = 0;   // the account's fLevel
    int accountLeaf = 0;    // the account's fDetail (1 a leaf)
    // Account record: 0. Item record: 1 per single item, the combination id
    // per combination.
    qint64 detailId = 0;
    qint64 itemId = 0;      // per single item: the item; else 0
    qint64 itemClassId = 0; // account record 0; per single item its class; per combination 1
    QVariant itemNumber;    // the item's code per single item; empty text otherwise
    QVariant itemName;      // the item's name per single item; the combination's text per combination
    PeriodFigures figures;
};

// Calls sink for every record: the accounts that pass the conditions and
// have balances in the period (in the currency asked for) or, with unposted
// vouchers, an unposted line on themselves or a descendant, in code order
// (bytewise), each followed by its item records (per item: by class, then
// item code; per combination: by combination id). Throws DbError, also for a
// sum beyond the range of amounts.
void periodSums(db::Connection& conn, const PeriodSumsQuery& query,
                const std::function<void(const PeriodSumsRecord&)>& sink);

} // namespace qz::database

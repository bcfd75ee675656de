#pragma once
// The figures of one accounting period per account, as the ledger reports
// that work period by period read them: the posted balances of the period
// from tblAccountBal and, on request, the period's unposted vouchers, each
// line on its own account and on every ancestor account, with accounting-item
// records under each account on request.
//
// Every statement is a plain read with bound values; the summing happens in
// Decimal here. On PostgreSQL the lines of the period reach it already summed
// per account and item combination by the server's exact sum; the embedded
// store hands them one by one and they are summed here, unless a line holds
// an amount that is not exactly six places, when the store's exact sum of
// each group is taken instead. Ancestors are found by
// code: the accounts whose code followed by "." begins the line account's
// code, compared as texts, never as a pattern.
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QDate>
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
    // A day's report: the figures of the day within its period (year and
    // period; 0 and 0 when no period holds the day). Then figure 0 is the
    // period's opening balance, 1 and 2 the debit and credit of the
    // period's earlier days, 3 and 4 those of the day; withUnposted adds
    // the unposted vouchers to the posted ones.
    QDate day;
};

struct PeriodSumsRecord {
    qint64 accountId = 0;
    QString accountNumber;
    QString accountName;
    qint64 accountLevel = 0; // the account's fLevel
    qint64 accountLeaf = 0;  // the account's fDetail (1 a leaf)
    // Account record: 0. Item record: 1 per single item, the combination id
    // per combination.
    qint64 detailId = 0;
    qint64 itemId = 0;      // per single item: the item; else 0
    qint64 itemClassId = 0; // account record 0; per single item its class; per combination 1
    QVariant itemNumber;    // the item's code per single item; empty text otherwise
    QVariant itemName;      // the item's name per single item; the combination's text per combination
    PeriodFigures figures;
    // A day's report: the account's debit and credit lines of the day, its
    // own and those below it (on its item records too); null without any.
    QVariant debitLines;
    QVariant creditLines;
};

// Calls sink for every record: the accounts that pass the conditions and
// have balances in the period (in the currency asked for) or, with unposted
// vouchers (a day's report: with lines of the period's days up to the
// day), a line on themselves or a descendant, in code order
// (bytewise), each followed by its item records (per item: by class, then
// item code; per combination: by combination id). Throws DbError, also for a
// sum beyond the range of amounts.
void periodSums(db::Connection& conn, const PeriodSumsQuery& query,
                const std::function<void(const PeriodSumsRecord&)>& sink);

} // namespace qz::database

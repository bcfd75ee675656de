#pragma once
// What the filter windows of the ledger reports read from the account set
// when they load: the finance calendar (tblSystemInfo 51, 53, 54, 55), the
// deepest level of the chart of accounts and the currencies.
#include "platform/db/connection.h"

#include <QString>
#include <QVector>

namespace qz::ledger {

struct CurrencyChoice {
    QString text; // "人民币(RMB)", "综合本位币"
    qint64 id = 0;
};

struct FilterSetup {
    short startYear = 0;      // 51
    short currentYear = 0;    // 53
    short currentPeriod = 0;  // 54
    short periodsPerYear = 0; // 55
    int deepestLevel = 1;     // 1 for an empty chart
    // One row per currency by id, "name(code)"; the caller adds its own rows.
    QVector<CurrencyChoice> currencies;
};

// Reads the set-up. Throws DbError for a failed read and for an option row
// that is missing or holds no whole number.
FilterSetup readFilterSetup(db::Connection& conn);

// The row "综合本位币" (id 0) that ends the currency lists.
CurrencyChoice allCurrenciesInBase();

} // namespace qz::ledger

#pragma once
// The account balance sheet (科目余额表): the layout of its result grid and
// its query. The query runs the balance procedure once for every used period
// key of the chosen range and writes one grid row per record, then one
// "合计" row per period that gave rows. Columns 0 to 24:
//   0 fLevel, 1 fMX (1 a leaf), 2 the account id, 3 code "--" name, 4 the
//   item key ("0" on an account row, "A" + item id on a single item, else the
//   combination id), 5 the item text (hidden, for the drill-down);
//   6 "year,period", 7 code, 8 name (an item row: two blanks and the item);
//   9-12 opening, 13-16 the period's turnover, 17-20 the year's turnover,
//   21-24 closing, each as debit transaction / debit base / credit
//   transaction / credit base currency.
// Every cell holds text; an amount is the text of its decimal value.
#include "components/ledger-reports/shared/periodkeys.h"
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QString>
#include <array>
#include <functional>

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

// The grid as designed, before any run: 25 columns, 0 to 5 hidden, the
// amounts 9 to 24 right-aligned with the money format.
void designAccountBalanceGrid(ui::ListGrid& grid);

// Cuts the grid back to its header rows and lays them out for the currency:
// two header rows for all currencies in the base currency (0) and the base
// currency (1), the transaction-currency columns hidden; three rows for any
// other id, those columns shown. Answers the template id: 26 or 27.
short layoutAccountBalanceGrid(ui::ListGrid& grid, qint64 currencyId);

// What a run of the balance sheet is asked for.
struct AccountBalanceChoice {
    int startKey = 0; // year * 100 + period
    int endKey = 0;
    qint64 currencyId = 0;
    bool includeUnposted = false; // "包括未过账凭证"
    bool itemRows = false;        // "显示核算项目明细"
    bool itemsByClass = false;    // "核算项目分类显示": sp_WQ_AccountBal, else sp_WQ_AccountBal1
    QString accountFilter;        // the filter window's addMainSql
};

// One record of the balance procedures.
struct BalanceRecord {
    // Index 0 opening, 1 debit and 2 credit of the period, 3 debit and 4
    // credit of the year: base (f) and transaction (y) currency.
    std::array<Decimal, 5> f{};
    std::array<Decimal, 5> y{};
    qint64 accountId = 0;
    qint64 detailId = 0;
    qint64 hsItemId = 0;
    QString accountNumber;
    QString accountName;
    QString itemNumber;
    QString itemName;
    int level = 0;
    int leaf = 0;
};

// The 25 cells of the record's row, tab-separated.
QString accountBalanceLine(const BalanceRecord& r, const PeriodKey& key, bool itemsByClass);

// Runs the report into the grid, which holds the header rows of its layout:
// one procedure call per used key, rows appended as the records arrive, a
// "合计" row after each period that gave rows (the sums of its first-level
// account rows), then every amount cell holding "0" emptied. perRecord runs
// before each record (progress, pending window messages). Answers the number
// of data rows, "合计" rows not counted. Throws DbError; the rows written
// before an error stay.
int runAccountBalance(db::Connection& conn, const AccountBalanceChoice& choice, ui::ListGrid& grid,
                      const std::function<void(const PeriodKey&)>& perRecord = {});

} // namespace qz::ledger

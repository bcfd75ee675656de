#pragma once
// The general ledger (总分类账): the layout of its result grid, its filter
// description and its query. The query runs the general-ledger procedure once
// for every used period key of the chosen range and turns each record into a
// group of three grid rows: the opening row "期初余额", the period-total row
// "本期合计" and the year-total row "本年累计", columns 0 to 16:
//   0-1 the key's year and period parts, 2 the account id, 3 code "--" name,
//   4 the item key ("A" + item id for a single item, else the combination
//   id), 5 the item text, 6 the code on the record that opens a new account,
//   7 the name, 8 "year,period", 9 the summary, 10/11 debit (transaction /
//   base currency), 12/13 credit, 14 direction, 15/16 balance.
#include "components/ledger-reports/shared/periodkeys.h"
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QStringList>
#include <functional>

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

// The grid as designed, before any run: 17 columns, 0 to 5 hidden.
void designGeneralLedgerGrid(ui::ListGrid& grid);

// Resets the grid to its header rows and lays them out for the currency: one
// header row for all currencies in the base currency (0) and the base
// currency (1), the transaction-currency columns hidden; two rows for any
// other currency. Answers the template id: 1 or 2.
short layoutGeneralLedgerGrid(ui::ListGrid& grid, qint64 currencyId);

// What a run of the general ledger is asked for.
struct GeneralLedgerChoice {
    int startYear = 0;
    int startPeriod = 0;
    int endYear = 0;
    int endPeriod = 0;
    qint64 currencyId = 0;
    bool includeUnposted = false; // "包括未过账凭证"
    bool itemRows = false;        // "显示核算项目明细"
    bool itemsByClass = false;    // "核算项目分类显示": sp_WQ_AccountSum, else sp_WQ_AccountSum1
    bool movementOnly = false;    // "无发生额不显示"
    bool hideZeroBalance = false; // "余额为零不显示"
    QString accountFilter;        // the filter window's addMainSql
};

// One record of the general-ledger procedures, as the query reads it.
struct LedgerRecord {
    Decimal f[5];
    Decimal y[5];
    qint64 accountId = 0;
    QString accountNumber; // empty for NULL
    QString accountName;
    qint64 detailId = 0;
    qint64 hsItemId = 0;
    QString itemNumber;
    QString itemName;
};

// Turns records into row groups. It keeps the code of the record read last
// (across period keys), so the code column shows on the record that opens a
// new account only.
class GeneralLedgerRows {
public:
    GeneralLedgerRows(bool itemsByClass, bool hideZeroBalance)
        : itemsByClass_(itemsByClass), hideZeroBalance_(hideZeroBalance)
    {
    }
    // The three tab-separated lines of the record's group; none when the
    // record is not shown (a zero closing balance left out). Notes the
    // record's code either way.
    QStringList group(const LedgerRecord& r, const PeriodKey& key);

private:
    bool itemsByClass_;
    bool hideZeroBalance_;
    QString lastCode_;
};

// Runs the report into the grid (which holds its header rows): one procedure
// call per used key, groups appended as the records arrive, then the debit
// and credit cells holding "0" emptied. perRecord is called before each
// record (progress, pending window messages). Answers the number of rows
// added. Throws DbError; the rows appended before an error stay.
int runGeneralLedger(db::Connection& conn, const GeneralLedgerChoice& choice, ui::ListGrid& grid,
                     const std::function<void(const PeriodKey&)>& perRecord = {});

} // namespace qz::ledger

#pragma once
// The grid of the detail ledger (明细分类账), which the detail ledger and
// every drill-down into it fill the same way: the 17 columns as designed,
// their two header layouts, and the row builder that turns the records of
// the detail-ledger procedures into grid rows with the running balance.
//
// Columns: 0 the voucher id of a line ("0" on an opening row, empty on a
// total row), 1 empty, 2 the account id, 3 the date, 4 the business date,
// 5 voucher word "-" number, 6 the explanation, 7 the currency (left empty),
// 8 the rate of a line, 9 the counter account (never shown), 10/11 debit in
// transaction and base currency, 12/13 credit, 14 the direction of the
// balance, 15/16 the balance in transaction and base currency.
#include "database/procedures/ledgers/detaillines.h"
#include "platform/decimal/decimal.h"

#include <QDate>
#include <QString>

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

inline constexpr int kDetailCols = 17;

// The grid as designed, before any run: 17 columns, 0 to 2 hidden.
void designDetailGrid(ui::ListGrid& grid);

// The template id of a currency's layout: 5 for all currencies in the base
// currency (0) and the base currency (1), 6 for any other currency.
short detailTemplateId(qint64 currencyId);

// Cuts the grid down to its header rows and lays them out for the currency:
// one header row with the transaction-currency columns, 币别 and 汇率
// hidden (template 5), or two header rows with 汇率 and the
// transaction-currency columns shown (template 6). Column 9 is hidden in
// both. Answers the template id.
short layoutDetailGrid(ui::ListGrid& grid, qint64 currencyId);

// Row kinds of the procedures' column fType.
enum DetailRowType {
    kOpeningRow = database::kDetailOpening,
    kLineRow = database::kDetailLine,
    kPeriodTotalRow = database::kDetailPeriodTotal,
    kYearTotalRow = database::kDetailYearTotal
};

// One record of the detail-ledger procedures.
using DetailRecord = database::DetailLine;

// Turns records into rows, carrying the running balance from row to row: an
// opening row sets it to its debit less its credit, a line adds its own,
// total rows leave it; both balances start at zero.
class DetailRows {
public:
    // accountId: the account the rows are shown for (column 2 of every row).
    // Without runningBalance the balance cells stay empty and an opening row
    // shows its debit and credit as they come.
    explicit DetailRows(qint64 accountId, bool runningBalance = true);
    // The record's 17 cells, tab-separated. Amounts are the plain text of
    // their value ("0" for zero), dates in the programs' date format.
    QString line(const DetailRecord& r);

private:
    // A day's text; the lines of one day follow one another, so the last
    // day written is kept.
    const QString& day(const QDate& d);

    QString accountId_;
    bool runningBalance_;
    Decimal balance_;
    Decimal balanceYB_;
    QDate lastDay_;
    QString lastDayText_;
};

// Appends a built row at the bottom, outlined in grey (left and bottom edges
// and the lines between its cells); opening and total rows are filled with
// RGB(255, 255, 218).
void appendDetailRow(ui::ListGrid& grid, const QString& line, int type);

// After the last row: in every data row the cells of columns 10 to 13 that
// hold "0" become empty (the balance columns keep theirs), and the last row
// becomes the current row.
void finishDetailRows(ui::ListGrid& grid);

// A date as the programs write it.
QString dayText(const QDate& d);

} // namespace qz::ledger

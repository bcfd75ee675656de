#pragma once
// The run of the multi-column ledger into a grid laid out for the same
// definition (multicolslayout.h): per period of the range, the opening row,
// the voucher lines with their running balance, the period's and the year's
// totals, each spreading its amounts over the definition's columns.
//
// Columns 11 to 14 are in the chosen currency (transaction amounts for one
// foreign currency), the definition's columns in the base currency. Of
// accounts listed below one another only the topmost counts in columns 11
// to 14 of the summary rows (its figures hold the others'); each definition
// column keeps its own figures. Exact "0" cells of the rows it appends are
// left empty from column 10 on; column 2 keeps the "0" of the summary rows.
// A period's rows are appended once its records are all read.
#include "components/ledger-reports/multi-cols/multicolslayout.h"

class QWidget;

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

struct MultiColsRunInput {
    qint32 definitionId = 0;
    qint64 accountId = 0;   // the main account (item columns)
    qint64 itemClassId = 0; // 0: the columns are accounts
    qint64 currencyId = 0;  // 0 all in the base currency, 1 the base currency, else that currency alone
    int startKey = 0;       // year * 100 + period
    int endKey = 0;
    bool includeUnposted = false;
};

// Appends the rows; true when every period was processed. A failed open
// shows its message; any later error its text (warning icon, gTitle), the
// rows made so far staying.
bool runMultiCols(QWidget* parent, ui::ListGrid& grid, const MultiColsLayout& layout, const MultiColsRunInput& in);

} // namespace qz::ledger

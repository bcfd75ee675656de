#pragma once
// What the voucher entry grid (vouchergrid.h) asks of the rest of the voucher
// form: resolving typed codes and checking lines, the pickers, and the voucher
// list that opened the form. The grid only calls these; the form hands it the
// objects that answer them.
#include <QString>

namespace qz::ui {
class ListGrid;
}

namespace qz::voucher {

// Lookup kinds that checkNumber takes: the code columns of the entry grid
// carry theirs as column data; an explanation is looked up with 2000.
enum LookupKind : short {
    kLookupUnit = 7,
    kLookupAccount = 8,
    kLookupCurrency = 10,
    kLookupExplanation = 2000,
};

// Resolving and checking the lines of the voucher grid. Every routine works
// on the grid's cells (and the accounting-item sub-grid) itself.
class VoucherLineResolver {
public:
    virtual ~VoucherLineResolver() = default;

    // Looks the code up by its kind and, when found, fills row `row` from it
    // (texts, stored ids and codes, dependent cells). `col` is the column being
    // left; `newCol` the column the cursor moves to (the currency cell shows
    // its code when it is 3). True when the code was found; a database error
    // shows its own message and answers false.
    virtual bool checkNumber(short kind, const QString& code, int col, int row, int newCol) = 0;

    // The pickers of the form: each fills the cell it was opened for and shows
    // no message of its own. The first three pick for the grid's active row.
    virtual void getExpInfo(int col) = 0;
    virtual void getAccountInfo(int col) = 0;
    virtual void getCurrencyInfo(int col) = 0;
    virtual void getMeasureUnitInfo(int row) = 0;

    // Whether row `rowLeft` is complete enough to be left for `rowEntered`.
    // A refusal shows its message and puts the cursor on the offending cell;
    // a pass also moves the item sub-grid to the row entered.
    virtual bool checkEntryQtyAmount(int rowLeft, int rowEntered) = 0;

    // The line-refused flag: set when checkEntryQtyAmount refused to let a
    // line be left; the save commands clear and read it. A check that
    // keeps no flag answers false.
    virtual bool refused() const { return false; }
    virtual void clearRefused() {}
};

// The voucher list window that opened the voucher form (gOpenFromList 1).
class VoucherListLink {
public:
    virtual ~VoucherListLink() = default;

    // Runs the list's query again with the filter window's condition, period
    // and order parts, into the list's grid.
    virtual void find() = 0;
    virtual ui::ListGrid& listGrid() = 0;
    // The current row and the top row that the list noted when it opened the form.
    virtual int notedRow() const = 0;
    virtual int notedTopRow() const = 0;
};

} // namespace qz::voucher

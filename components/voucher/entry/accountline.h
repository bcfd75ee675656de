#pragma once
// What a code left in a lookup cell of an entry grid of voucher lines (the
// voucher form's, the template editor's) writes into its line: the account
// with its currency and rate, default unit, flags, locks, settlement boxes
// and accounting-item classes; a currency with its rate; a unit. Both grids
// resolve their codes through these, each adding what only it does.
#include "components/voucher/entry/voucherlookup.h"

#include <optional>

class QWidget;

namespace qz::ui {
class EntryGrid;
}

namespace qz::voucher {

class ItemSubGrid;

// What a code names; every member empty when nothing was found.
struct CodeLookup {
    std::optional<AccountLookup> account;
    std::optional<CurrencyRef> currency;
    std::optional<UnitRef> unit;
    std::optional<QString> explanation;
};

// Looks the code up by its lookup kind (8 account, 10 currency, 7 unit,
// 2000 explanation) on the library's connection, opened for it and closed
// again. None when the connection could not be opened (openDB's message) or
// the database failed (its description, critical icon, the title init
// stored); both have been shown.
std::optional<CodeLookup> lookUpCode(short kind, const QString& code, QWidget* parent);

// A currency or unit found: into the currency cell (text the name, stored id
// and code) with its rate in column 4 (1 when it has none), or into the unit
// cell. False when the lookup holds neither.
bool fillCodeCell(ui::EntryGrid& grid, const CodeLookup& found, int row);

// Fills line `row` from its account, `newCol` being the column the cursor
// goes to (the currency cell shows its code when it is 3):
//  1. the account cell's text is code + " -- " + full name;
//  2. another account than the line's stored id: columns 14 to 20 and the
//     item sub-grid are emptied;
//  3. stored code and id of the account cell;
//  4. the account's currency (code or name, its rule id, its code) and its
//     rate; the default unit (id, code, name);
//  5. columns 11 (unit group), 13 (bank flag) and 22 (balance side);
//  6. price, quantity and unit open only for a unit group; the amount in
//     the line's currency follows price times quantity;
//  7. the settlement boxes open (number emptied) for a bank account, else
//     closed keeping their contents;
//  8. the currency rule: 1 locks currency, rate and amount in the line's
//     currency; 0 puts the first foreign currency in (its rate, 0 without
//     one) and opens the three; another id opens the amount, locks the
//     currency, and locks the rate when the currency's rate is fixed;
//  9. the account's item classes into the sub-grid (which then shows this
//     line) and into columns 14 and 15.
void fillAccountLine(ui::EntryGrid& grid, ItemSubGrid& sub, const AccountLookup& account, int row, int newCol);

// The amount in the line's currency as the cell formula G r * H r: kept as
// the cell's tag while the cell follows price times quantity.
void setPriceTimesQuantity(ui::EntryGrid& grid, int row);
// Run after a cell of the line changed while typed in: a price or quantity
// recomputes a formula cell; a value typed into the amount ends its formula.
void followPriceTimesQuantity(ui::EntryGrid& grid, int col, int row);

} // namespace qz::voucher

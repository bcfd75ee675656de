#pragma once
// A generated multi-column ledger for looking at the list grid and for
// measuring it: 15 leading columns (six hidden keys, date, voucher, summary,
// currency, rate, debit, credit, direction, balance), then one amount column
// per entry under two merged header rows ("借方"/"贷方" over the names).
#include "platform/ui/listgrid.h"

namespace qz::demo {

constexpr int kLeadingCols = 15;

// Lays out the header: 15 + entryCols columns, two fixed rows.
void setupLedgerHeader(ui::ListGrid& grid, int entryCols = 15);
// Tab-separated cells of ledger row i for a grid of `cols` columns.
QString ledgerLine(int i, int cols);
// Appends `rows` ledger rows.
void fillLedger(ui::ListGrid& grid, int rows);

} // namespace qz::demo

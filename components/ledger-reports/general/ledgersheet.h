#pragma once
// The general ledger's sheet printout: the hidden sheet fps1 that the result
// window's printLedgerLayout fills from its grid, and the preview "总分类账"
// of that sheet, which is the self-defined reports' preview window over this
// sheet and the tblReportPrintInfo store (general/reportprintinfo.h): its
// buttons as pictures ("Previous", "Next", "Home" the whole page, "Help" the
// print dialog modeless, "Support" the page setup, "Exit"), the sheet bound
// afresh at each activation. One preview at a time; a new layout refills
// the sheet of the open one.
#include "platform/sheet/workbook.h"

namespace qz::ui {
class ListGrid;
}

namespace qz::selfreports {
class frmPreview;
}

namespace qz::ledger {

// The sheet, one for the library.
sheet::Workbook& ledgerSheet();

// Fills the sheet from the grid: grid row i (from 1) goes to sheet row i
// with its height and texts, grid column c (from 1) to sheet column c with
// its width (0 when hidden) and alignment; the column titles are the texts
// of the grid's header row, and the shown columns with a number format are
// number cells of two decimals. Every third row has a thin black line along
// its bottom. The sheet's cells and print settings are emptied first.
void layoutLedgerSheet(const ui::ListGrid& grid, sheet::Workbook& sheet);

// The open preview; nullptr when none is.
selfreports::frmPreview* ledgerPreview();
// Shows the preview of the sheet modeless, creating it when none is open;
// an open one is laid out afresh.
selfreports::frmPreview* showLedgerPreview();

} // namespace qz::ledger

#pragma once
// The formula functions of the report workbooks: Acct (an account figure,
// through the shared Acct routine) and REF_F (the value of a cell of another
// stored report), registered on the editor's workbook and on the hidden
// workbook that REF_F loads a stored report into.
#include "components/self-reports/reportstate.h"
#include "platform/sheet/workbook.h"

#include <optional>

namespace qz::selfreports {

// Registers Acct (6 arguments) and REF_F (3 arguments) on the editor's
// workbook. Nothing is evaluated while state.formulasShown is set; a cell
// evaluated by Acct becomes a number cell (type 13, number display 2, its
// decimals kept). The state must outlive the workbook's calculations.
void addSelfFunction(ReportState& state, sheet::Workbook& book);

// Registers Acct alone, as on the editor's workbook but without the display
// gate, on a hidden workbook. A REF_F there sets no result: the cell keeps
// the value it was stored with.
void addHiddenSelfFunction(ReportState& state, sheet::Workbook& hidden);

// A REF_F cell name: its digits in order form the row, every other
// character the column letters (so "3B" reads like "B3"); one letter A..Z
// (either case) is column 1..26, two letters first × 26 + second (AA 27,
// ZZ 702), anything else column 1. Nothing without digits or for a row
// beyond the sheet's bounds.
std::optional<sheet::CellAddress> refFCell(const QString& cellName);

// The value of the cell of the stored report named reportName (letter case
// ignored; the lowest noid of several) on tab page tab (counted from 1; ""
// for the report's active page), after the stored workbook has been
// recalculated with Acct: a number as the cell holds it, any other value as
// the text the cell shows. Nothing for no such report, cell or tab, an
// unreadable sheet, or a failed read. Reads the report as last saved.
sheet::CellValue changeREF_FInfo(ReportState& state, const QString& reportName, const QString& cellName,
                                 const QString& tab);

// Recalculates every formula of the workbook on one open connection (a
// connection that is open already is used as it is).
void recalculateReport(ReportState& state, sheet::Workbook& book);

} // namespace qz::selfreports

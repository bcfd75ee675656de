#pragma once
// Grid printing of the ledger reports: a result window's grid laid out on
// pages in a print window, with the page setup of tblPrintInfo, the header,
// footers and title of the print type's tblPrintParam row and the codes of
// those texts filled ("@fOperatorName", "&comp", "@fNow", "@fDate",
// "@TitleTip"; "@Pages" and "%d" on each page). The report name is the
// title on every page; the footers stand 100 twips below the grid on the
// page that ends it, at the bottom margin on the others. Neither routine
// shows the window: the caller shows it or prints it.
//
// Both answer false when nothing was built: the connection was refused
// (openDB showed why) or an error was shown with the library's title. The
// print window then keeps its previous printout; the result windows' grids
// are never changed by printing.
class QWidget;
class QString;

namespace qz::ledger {

// printGrid: form's grid "vsf1" into frmReportPrint, captioned `caption`,
// for the print type gReportType and the page setup of the multi-column
// definition gPrintInfoType. The operator's name is read from tblUser into
// gLoginUserName, the company from the per-user "StockName".
bool printGrid(QWidget* form, const QString& caption);
// printGrid1: one section per entry of the report of print type
// gReportType (2, 5 or 12; its registered source) into frmReportPrint1,
// with the page setup of that print type. Before each section the report
// runs again for the entry; the section's header has the entry's subtitle
// line as its right part, and the section begins on a new page. The
// report's index is left on the last entry. `form` is the result window the
// report runs into.
bool printGrid1(QWidget* form, const QString& caption);

// The same for an explicit print type and page key, which the print
// windows' rebuilds use; the hand-over values are not read for them.
bool printGridAs(QWidget* form, const QString& caption, int printType, int pageKey);
bool printGrid1As(const QString& caption, int printType, QWidget* parent = nullptr);

} // namespace qz::ledger

#pragma once
// The report sheet as an Excel workbook: the editor's export (one worksheet
// per tab page) and its import.
#include "platform/sheet/workbook.h"

#include <QString>

namespace qz::selfreports {

// Writes every tab page of the sheet as a worksheet of an .xlsx workbook:
// values (a formula cell as the value it shows, since other spreadsheet
// programs know neither Acct nor REF_F), number formats by the cell types,
// fonts, colours, alignments, borders, spans, column widths and row heights.
// The file appears complete or not at all; false when it cannot be written.
bool exportExcelFile(const sheet::Workbook& book, const QString& path);

// Replaces the sheet by an .xlsx or legacy .xls workbook (told by content),
// one tab page per worksheet with its name: a formula the sheet's engine
// reads, naming only functions the sheet knows, stays a formula showing the
// value the file keeps; any other formula cell takes that value alone. A
// value in plain decimal ("12", "-0.5") becomes a number, every other value
// text ("007", dates as yyyy-MM-dd). Merged blocks become spans, column
// widths are kept, and so are the looks the export writes (number formats as
// the cell types and decimals, fonts, colours, alignments, lines; a cell a
// span covers keeps its lines alone). Nothing calculates; the sheet's print settings and
// functions stay. False, the sheet as it was, when the file cannot be read
// whole (missing, damaged, of another kind, larger than the sheet).
bool importExcelFile(sheet::Workbook& book, const QString& path);

} // namespace qz::selfreports

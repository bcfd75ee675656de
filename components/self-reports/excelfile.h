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

} // namespace qz::selfreports

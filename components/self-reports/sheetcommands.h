#pragma once
// The report editor's sheet commands that need no window: showing formula
// texts and values again, and the sheet file (".ss7") read into and
// written from the sheet.
#include "platform/sheet/workbook.h"

#include <QString>

namespace qz::selfreports {

// The largest sheet file the editor reads.
inline constexpr qint64 kMaxSheetFile = 64 * 1024 * 1024;

// "显示公式" on tab page `page`: every cell up to the last row and column
// holding data keeps its type number in its tag; a cell whose formula is
// not blank becomes a text cell showing the formula as written (the
// formula stays). Nothing calculates.
void showFormulaTexts(sheet::Workbook& book, int page);
// "显示数据": a cell of the same range with a tag and a formula takes the
// type in its tag again (the tags stay); then everything calculates.
void showValues(sheet::Workbook& book, int page);

// Replaces the sheet by a sheet file; false, the sheet as it was, when the
// file cannot be read (missing, too large, damaged, of another kind).
bool importSheetFile(sheet::Workbook& book, const QString& path);
// Writes the whole sheet to the file at once (written aside, then put in
// place); false when it cannot be written.
bool exportSheetFile(const sheet::Workbook& book, const QString& path);

} // namespace qz::selfreports

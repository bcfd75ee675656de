#pragma once
// The format and layout commands of the report editor's edit menu, on the
// editor's sheet view: flip bold, italic and the lock mark cell by cell, the
// six alignments, text and background colours, merge and unmerge, row and
// column insertion before the active cell, and what the data-type, border
// and sheet-properties dialogs apply. They read no table and show nothing.
#include "platform/sheet/view/sheetview.h"

#include <QString>
#include <functional>

namespace qz::selfreports {

// The cells of a command: every cell of the selected block's first range,
// row by row and in each row column by column; without a block the active
// cell.
void forEachCommandCell(const sheet::SheetView& view, const std::function<void(const sheet::CellAddress&)>& visit);

// Each cell of the command takes the opposite of its own flag.
void flipBold(sheet::SheetView& view);
void flipItalic(sheet::SheetView& view);
void flipLock(sheet::SheetView& view);

// Horizontal: 0 left, 1 right, 2 centre; vertical: 0 top, 1 bottom, 2 centre.
void setHorizontalAlignment(sheet::SheetView& view, int code);
void setVerticalAlignment(sheet::SheetView& view, int code);

// A colour (0x00BBGGRR) as the text or background colour of the command's cells.
void setForeColor(sheet::SheetView& view, qint32 bgr);
void setBackColor(sheet::SheetView& view, qint32 bgr);

// Merge: visits the first range column by column; as soon as a cell belongs
// to a span nothing changes (false). Otherwise the range becomes one span (a
// range of one cell stays as it is).
bool mergeCells(sheet::SheetView& view);
// Unmerge: every span that a cell of the first range belongs to is
// dissolved whole.
void unmergeCells(sheet::SheetView& view);

// One empty row (column) before the active cell's, the count one higher.
// Nothing is pushed off the page: at the page's limit a row (column) that
// holds something at the end refuses the insertion (false).
bool insertRowBeforeActive(sheet::SheetView& view);
bool insertColumnBeforeActive(sheet::SheetView& view);

// The data type of the command's cells (frmDataType's OK); the number type
// (13) also takes the decimals and number display 2. Without a block the
// cell is (column, row) of the active page.
void applyDataType(sheet::SheetView& view, int column, int row, int type, int decimals);

// The border dialog's OK: on each side the mask names (1 left, 2 right,
// 4 top, 8 bottom) a line of the style in 0x800000, on every cell of the
// block or the active cell. Mask 0 changes nothing.
inline constexpr quint32 kBorderColor = 0x800000;
void applyBorder(sheet::SheetView& view, int mask, int style);

// The sheet-properties dialog's OK, from the texts as typed: row count,
// column count and page count of the workbook (a text that is no whole
// number, 0, a negative or a count beyond the sheet's limit leaves that
// value), then the name of page `page`.
void applyTableInfo(sheet::SheetView& view, const QString& rows, const QString& columns, const QString& pages,
                    int page, const QString& name);

} // namespace qz::selfreports

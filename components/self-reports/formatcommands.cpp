/*
 * Turns each editor command into changes on the view's workbook and then brings the view up to
 * date. Format commands pass a small change function to one shared loop, which visits the selected
 * block or the active cell. Merging, unmerging and line insertion work on whole ranges or lines of
 * the active page instead. The dialog commands take values already chosen or typed, and refuse or
 * clamp what does not fit before the workbook gets it.
 */
#include "components/self-reports/formatcommands.h"

namespace qz::selfreports {

namespace {

// Reads each cell's format, lets change edit the copy and writes it back, so attributes the change
// does not touch survive. Because change sees one cell at a time, a flip over a mixed block
// inverts every cell separately: bold, plain becomes plain, bold.
void changeFormats(sheet::SheetView& view, const std::function<void(sheet::CellFormat&)>& change)
{
    sheet::Workbook& book = view.workbook();
    forEachCommandCell(view, [&](const sheet::CellAddress& cell) {
        sheet::CellFormat f = book.format(cell);
        change(f);
        book.setFormat(cell, f);
    });
    // One repaint after the loop covers the whole block. Commands that alter spans or counts call
    // refresh() instead.
    view.viewport()->update();
}

// The whole number a text holds, or nothing (blanks around it allowed).
std::optional<int> wholeNumber(const QString& text)
{
    // " 12 " gives 12; an empty text, "1.5" or a number too large for int gives nothing.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

void forEachCommandCell(const sheet::SheetView& view, const std::function<void(const sheet::CellAddress&)>& visit)
{
    const int page = view.activePage();
    if (!view.isBlockSelected()) {
        visit(view.activeCell());
        return;
    }
    // Further ranges of a multiple selection are not visited. Both bounds are inclusive.
    const sheet::SelectionRange b = view.selectionBounds(0);
    for (int row = b.row1; row <= b.row2; ++row)
        for (int column = b.col1; column <= b.col2; ++column)
            visit(sheet::CellAddress{page, row, column});
}

void flipBold(sheet::SheetView& view)
{
    changeFormats(view, [](sheet::CellFormat& f) { f.bold = !f.bold; });
}

void flipItalic(sheet::SheetView& view)
{
    changeFormats(view, [](sheet::CellFormat& f) { f.italic = !f.italic; });
}

void flipLock(sheet::SheetView& view)
{
    changeFormats(view, [](sheet::CellFormat& f) { f.locked = !f.locked; });
}

void setHorizontalAlignment(sheet::SheetView& view, int code)
{
    changeFormats(view, [code](sheet::CellFormat& f) { f.hAlign = code; });
}

void setVerticalAlignment(sheet::SheetView& view, int code)
{
    changeFormats(view, [code](sheet::CellFormat& f) { f.vAlign = code; });
}

void setForeColor(sheet::SheetView& view, qint32 bgr)
{
    changeFormats(view, [bgr](sheet::CellFormat& f) { f.foreColor = bgr; });
}

void setBackColor(sheet::SheetView& view, qint32 bgr)
{
    changeFormats(view, [bgr](sheet::CellFormat& f) { f.backColor = bgr; });
}

bool mergeCells(sheet::SheetView& view)
{
    sheet::Workbook& book = view.workbook();
    const int page = view.activePage();
    // Used without asking for a block first, unlike the format commands.
    const sheet::SelectionRange r = view.selectionBounds(0);
    // The whole range is checked before anything is added, so a refusal leaves the page untouched.
    for (int column = r.col1; column <= r.col2; ++column)
        for (int row = r.row1; row <= r.row2; ++row)
            if (book.spanAt(sheet::CellAddress{page, row, column}))
                return false;
    if (r.col1 == r.col2 && r.row1 == r.row2)
        return false; // one cell is no span
    // The bounds are inclusive, hence the + 1: rows 2 to 4 make a span of 3 rows.
    const bool done = book.addSpan(page, sheet::Span{r.row1, r.col1, r.row2 - r.row1 + 1, r.col2 - r.col1 + 1});
    view.refresh();
    return done;
}

void unmergeCells(sheet::SheetView& view)
{
    sheet::Workbook& book = view.workbook();
    const int page = view.activePage();
    const sheet::SelectionRange r = view.selectionBounds(0);
    // Spans of the page that meet the range; each is dissolved through its anchor.
    for (const sheet::Span& s : book.spans(page)) {
        // Two rectangles meet when each begins no later than the other ends, on both axes. A span
        // at column 2 with 3 columns covers 2 to 4, so it meets a range starting at column 4 but
        // not one starting at 5.
        const bool meets = s.column <= r.col2 && s.column + s.columnCount - 1 >= r.col1 && s.row <= r.row2
                           && s.row + s.rowCount - 1 >= r.row1;
        if (meets)
            book.removeSpan(page, s.row, s.column);
    }
    view.refresh();
}

namespace {

// One empty row (or column) before the active cell's, the count raised first
// so that nothing is pushed off the page.
bool insertLineBeforeActive(sheet::SheetView& view, bool rows)
{
    sheet::Workbook& book = view.workbook();
    const int page = view.activePage();
    const int count = rows ? book.rowCount(page) : book.columnCount(page);
    const int limit = rows ? sheet::kMaxRows : sheet::kMaxColumns;
    const int last = rows ? book.lastRow(page) : book.lastColumn(page);
    // Only a page already at the limit can refuse here: if its last used line is also its last
    // line, the shift would lose content. With an empty line at the end the insertion goes ahead
    // and the count stays.
    if (count >= limit && last >= count)
        return false;
    if (count < limit)
        rows ? book.setRowCount(page, count + 1) : book.setColumnCount(page, count + 1);
    // The active line's number is the insertion point, so the old active line moves one further
    // on.
    const bool done = rows ? book.insertRows(page, view.activeRow(), 1) : book.insertColumns(page, view.activeColumn(), 1);
    view.refresh();
    return done;
}

} // namespace

bool insertRowBeforeActive(sheet::SheetView& view)
{
    return insertLineBeforeActive(view, true);
}

bool insertColumnBeforeActive(sheet::SheetView& view)
{
    return insertLineBeforeActive(view, false);
}

// The decimals and the number display are written for the number type alone; under any other type
// the cell keeps the values it had.
void applyDataType(sheet::SheetView& view, int column, int row, int type, int decimals)
{
    sheet::Workbook& book = view.workbook();
    auto apply = [&](const sheet::CellAddress& cell) {
        sheet::CellFormat f = book.format(cell);
        f.type = type;
        if (type == sheet::celltype::Number) {
            // Clamped rather than refused: -1 becomes 0, and a value above the limit becomes the
            // limit.
            f.decimals = qBound(0, decimals, sheet::kMaxDecimals);
            f.numberDisplay = 2;
        }
        book.setFormat(cell, f);
    };
    // A block takes precedence over the column and row passed in, which count only when no block
    // is selected.
    if (view.isBlockSelected())
        forEachCommandCell(view, apply);
    else
        apply(sheet::CellAddress{view.activePage(), row, column});
    view.viewport()->update();
}

void applyBorder(sheet::SheetView& view, int mask, int style)
{
    if (mask == 0)
        return;
    // The order must follow the mask bits, since bit n picks sides[n]: mask 5 (1 + 4) sets left
    // and top.
    const sheet::Side sides[] = {sheet::Side::Left, sheet::Side::Right, sheet::Side::Top, sheet::Side::Bottom};
    changeFormats(view, [&](sheet::CellFormat& f) {
        // Sides the mask leaves out keep the line they have.
        for (int bit = 0; bit < 4; ++bit)
            if (mask & (1 << bit))
                f.border(sides[bit]) = sheet::BorderLine{style, kBorderColor};
    });
}

// Rows and columns apply to the page on show, the name to the page passed in; the two may differ.
// Each count is handled on its own, so one unusable text does not stop the others.
void applyTableInfo(sheet::SheetView& view, const QString& rows, const QString& columns, const QString& pages,
                    int page, const QString& name)
{
    sheet::Workbook& book = view.workbook();
    const int shown = view.activePage();
    // A refused value (no whole number, 0, negative, beyond the limit) is left as it was.
    if (const std::optional<int> n = wholeNumber(rows))
        book.setRowCount(shown, *n);
    if (const std::optional<int> n = wholeNumber(columns))
        book.setColumnCount(shown, *n);
    if (const std::optional<int> n = wholeNumber(pages))
        book.setPageCount(*n);
    book.setPageName(page, name);
    // Page indexes start at 0. If page 4 was on show and the count drops to 3, the view moves to
    // page 2, the last one left.
    if (shown >= book.pageCount())
        view.setActivePage(book.pageCount() - 1);
    view.refresh();
}

} // namespace qz::selfreports

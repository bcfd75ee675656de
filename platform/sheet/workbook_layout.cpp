// The layout of a workbook's pages: page names and counts, row and column
// counts and sizes, spans, cell formats, and the insertion of rows and
// columns with the references that follow them.
#include "platform/sheet/workbook.h"

#include <algorithm>

namespace qz::sheet {

// The limits are the page's own counts, which setRowCount() and setColumnCount() can lower below
// kMaxRows and kMaxColumns. The page number is checked before it indexes pages_.
bool Workbook::inBounds(const CellAddress& cell) const
{
    if (!cell.isValid() || cell.page >= pageCount())
        return false;
    const Page& p = pages_[size_t(cell.page)];
    return cell.row <= p.rows && cell.column <= p.columns;
}

// New pages come with the defaults of Page: no name and the largest counts. The cells, formats and
// formula addresses of all pages share one hash each, so dropping a page means sweeping those by
// page number.
bool Workbook::setPageCount(int count)
{
    if (count < 1 || count > kMaxPages)
        return false;
    const int old = pageCount();
    pages_.resize(size_t(count));
    if (count < old) {
        for (auto it = cells_.begin(); it != cells_.end();)
            it = it.key().page >= count ? cells_.erase(it) : std::next(it);
        for (auto it = formats_.begin(); it != formats_.end();)
            it = it.key().page >= count ? formats_.erase(it) : std::next(it);
        // formulaCells_ repeats the addresses of the cells in cells_ that hold a formula, so
        // whatever erases cells has to erase here too.
        for (auto it = formulaCells_.begin(); it != formulaCells_.end();)
            it = it->page >= count ? formulaCells_.erase(it) : std::next(it);
        formulasChanged();
        // With five pages and page 4 active, a count of 3 makes page 2 active, so the active page
        // still exists.
        activePage_ = std::min(activePage_, count - 1);
    }
    return true;
}

QString Workbook::pageName(int page) const
{
    return page >= 0 && page < pageCount() ? pages_[size_t(page)].name : QString();
}

// A page number outside the workbook gets the numbered title as well, because pageName() answers
// "" for it: page 5 gives "表页6".
QString Workbook::pageTitle(int page) const
{
    const QString name = pageName(page);
    return name.isEmpty() ? QStringLiteral("表页%1").arg(page + 1) : name;
}

void Workbook::setPageName(int page, const QString& name)
{
    if (page >= 0 && page < pageCount())
        pages_[size_t(page)].name = name;
}

bool Workbook::setActivePage(int page)
{
    if (page < 0 || page >= pageCount())
        return false;
    activePage_ = page;
    return true;
}

int Workbook::rowCount(int page) const
{
    return page >= 0 && page < pageCount() ? pages_[size_t(page)].rows : 0;
}

int Workbook::columnCount(int page) const
{
    return page >= 0 && page < pageCount() ? pages_[size_t(page)].columns : 0;
}

// Brings cells, formats, spans, sizes and titles back within the page's current counts. The caller
// sets the counts or moves the contents first; page must be a valid index, as it is not checked
// here.
void Workbook::dropOutside(int page)
{
    const Page& p = pages_[size_t(page)];
    auto outside = [&](const CellAddress& a) { return a.page == page && (a.row > p.rows || a.column > p.columns); };
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (outside(it.key())) {
            formulaCells_.remove(it.key());
            it = cells_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = formats_.begin(); it != formats_.end();)
        it = outside(it.key()) ? formats_.erase(it) : std::next(it);
    Page& w = pages_[size_t(page)];
    // A span that reaches even one row or column beyond the counts is removed whole, not trimmed.
    // The last row is row + rowCount - 1: a span of 3 rows from row 8 ends at 10 and stays on a
    // page of 10 rows.
    w.spans.erase(std::remove_if(w.spans.begin(), w.spans.end(),
                                 [&](const Span& s) {
                                     return s.row + s.rowCount - 1 > w.rows || s.column + s.columnCount - 1 > w.columns;
                                 }),
                  w.spans.end());
    // QMap keeps its keys in order, so taking the last key until it fits removes just the entries
    // beyond the count.
    while (!w.rowHeights.isEmpty() && w.rowHeights.lastKey() > w.rows)
        w.rowHeights.remove(w.rowHeights.lastKey());
    while (!w.columnWidths.isEmpty() && w.columnWidths.lastKey() > w.columns)
        w.columnWidths.remove(w.columnWidths.lastKey());
    while (!w.columnTitles.isEmpty() && w.columnTitles.lastKey() > w.columns)
        w.columnTitles.remove(w.columnTitles.lastKey());
    formulasChanged();
}

// Raising the count takes the same path; dropOutside() then finds nothing new to drop. Cells lost
// by lowering it do not come back when it is raised again.
bool Workbook::setRowCount(int page, int count)
{
    if (page < 0 || page >= pageCount() || count < 1 || count > kMaxRows)
        return false;
    pages_[size_t(page)].rows = count;
    dropOutside(page);
    return true;
}

bool Workbook::setColumnCount(int page, int count)
{
    if (page < 0 || page >= pageCount() || count < 1 || count > kMaxColumns)
        return false;
    pages_[size_t(page)].columns = count;
    dropOutside(page);
    return true;
}

int Workbook::rowHeight(int page, int row) const
{
    return page >= 0 && page < pageCount() ? pages_[size_t(page)].rowHeights.value(row, -1) : -1;
}

int Workbook::columnWidth(int page, int column) const
{
    return page >= 0 && page < pageCount() ? pages_[size_t(page)].columnWidths.value(column, -1) : -1;
}

// Column 1 stands in for the row's address, since a page has at least one column. A height of 0 is
// stored like any other; -1 removes the entry, so that rowHeight() answers -1 again.
bool Workbook::setRowHeight(int page, int row, int twips)
{
    if (!inBounds(CellAddress{page, row, 1}) || twips < -1 || twips > kMaxExtent)
        return false;
    if (twips < 0)
        pages_[size_t(page)].rowHeights.remove(row);
    else
        pages_[size_t(page)].rowHeights.insert(row, twips);
    return true;
}

QString Workbook::columnTitle(int page, int column) const
{
    return page >= 0 && page < pageCount() ? pages_[size_t(page)].columnTitles.value(column) : QString();
}

// An empty title removes the entry instead of storing "", which columnTitle() answers for a
// missing entry anyway.
bool Workbook::setColumnTitle(int page, int column, const QString& title)
{
    if (!inBounds(CellAddress{page, 1, column}))
        return false;
    if (title.isEmpty())
        pages_[size_t(page)].columnTitles.remove(column);
    else
        pages_[size_t(page)].columnTitles.insert(column, title);
    return true;
}

bool Workbook::setColumnWidth(int page, int column, int twips)
{
    if (!inBounds(CellAddress{page, 1, column}) || twips < -1 || twips > kMaxExtent)
        return false;
    if (twips < 0)
        pages_[size_t(page)].columnWidths.remove(column);
    else
        pages_[size_t(page)].columnWidths.insert(column, twips);
    return true;
}

// Looks through the cells of all pages, so the cost grows with the whole workbook. A cell that has
// only a format does not count, and neither does an entry with an empty value and no formula.
int Workbook::lastRow(int page) const
{
    int last = 0;
    for (auto it = cells_.constBegin(); it != cells_.constEnd(); ++it)
        if (it.key().page == page && (it->formula || !it->value.isEmpty()))
            last = std::max(last, it.key().row);
    return last;
}

QVector<CellAddress> Workbook::usedCells(int page) const
{
    // The set lists a cell with both a value and a format once. It has no useful order, hence the
    // sort before returning.
    QSet<CellAddress> used;
    for (auto it = cells_.constBegin(); it != cells_.constEnd(); ++it)
        if (it.key().page == page && (it->formula || !it->value.isEmpty()))
            used.insert(it.key());
    for (auto it = formats_.constBegin(); it != formats_.constEnd(); ++it)
        if (it.key().page == page)
            used.insert(it.key());
    QVector<CellAddress> out(used.cbegin(), used.cend());
    std::sort(out.begin(), out.end(), addressBefore);
    return out;
}

int Workbook::lastColumn(int page) const
{
    int last = 0;
    for (auto it = cells_.constBegin(); it != cells_.constEnd(); ++it)
        if (it.key().page == page && (it->formula || !it->value.isEmpty()))
            last = std::max(last, it.key().column);
    return last;
}

QVector<Span> Workbook::spans(int page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    QVector<Span> out = pages_[size_t(page)].spans;
    std::sort(out.begin(), out.end(),
              [](const Span& a, const Span& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    return out;
}

// Checking the first and the last cell is enough to place the whole rectangle inside the page. The
// anchor of the new span need not hold a value, and cells covered by it keep theirs.
bool Workbook::addSpan(int page, const Span& span)
{
    if (span.rowCount < 1 || span.columnCount < 1 || (span.rowCount == 1 && span.columnCount == 1))
        return false;
    if (!inBounds(CellAddress{page, span.row, span.column})
        || !inBounds(CellAddress{page, span.row + span.rowCount - 1, span.column + span.columnCount - 1}))
        return false;
    Page& p = pages_[size_t(page)];
    for (const Span& o : std::as_const(p.spans)) {
        // Two rectangles are apart when one ends before the other begins, in rows or in columns.
        // For rows 2 to 4, row + rowCount is 5, so a span starting at row 5 touches it without
        // overlapping.
        const bool apart = o.row + o.rowCount <= span.row || span.row + span.rowCount <= o.row
                           || o.column + o.columnCount <= span.column || span.column + span.columnCount <= o.column;
        if (!apart)
            return false;
    }
    p.spans.append(span);
    return true;
}

// Only the anchor matches; naming another cell of the span removes nothing and answers false.
bool Workbook::removeSpan(int page, int row, int column)
{
    if (page < 0 || page >= pageCount())
        return false;
    QVector<Span>& list = pages_[size_t(page)].spans;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].row == row && list[i].column == column) {
            list.removeAt(i);
            return true;
        }
    return false;
}

std::optional<Span> Workbook::spanAt(const CellAddress& cell) const
{
    if (cell.page < 0 || cell.page >= pageCount())
        return std::nullopt;
    // addSpan() keeps spans from overlapping, so the first one that contains the cell is the
    // answer.
    for (const Span& s : pages_[size_t(cell.page)].spans)
        if (s.contains(cell.row, cell.column))
            return s;
    return std::nullopt;
}

CellFormat Workbook::format(const CellAddress& cell) const
{
    return formats_.value(cell);
}

// A default format is stored as no entry, which format() reads back as a default CellFormat. This
// also keeps usedCells() from listing cells whose format was reset.
bool Workbook::setFormat(const CellAddress& cell, const CellFormat& format)
{
    if (!inBounds(cell))
        return false;
    if (format.isDefault())
        formats_.remove(cell);
    else
        formats_.insert(cell, format);
    return true;
}

void Workbook::clear()
{
    pages_.assign(1, Page{});
    activePage_ = 0;
    print_ = PrintSettings();
    formats_.clear();
    cells_.clear();
    formulaCells_.clear();
    formulasChanged();
}

namespace {

// Writes the reference as formula text and keeps its $ marks: column 2, row 7 with an absolute row
// gives B$7.
QString refText(const CellRef& r)
{
    return (r.absoluteColumn ? QStringLiteral("$") : QString()) + columnLetters(r.column)
           + (r.absoluteRow ? QStringLiteral("$") : QString()) + QString::number(r.row);
}

// Moves a reference's row (or column) at or after `at` on by count, within limit.
void shift(CellRef& r, bool rows, int at, int count, int limit)
{
    int& x = rows ? r.row : r.column;
    if (x >= at)
        x = std::min(x + count, limit);
}

} // namespace

// Edits the formula text and parses it again, since a cell holds its Formula as const and shared.
// Only formulas on this page are touched. Stored values stay as they are; nothing calculates here.
void Workbook::rewriteFormulas(int page, bool rows, int at, int count)
{
    const int limit = rows ? pages_[size_t(page)].rows : pages_[size_t(page)].columns;
    for (auto it = cells_.begin(); it != cells_.end(); ++it) {
        if (it.key().page != page || !it->formula)
            continue;
        const Formula& f = *it->formula;
        std::vector<const FormulaNode*> refs;
        for (const FormulaNode& n : f.nodes())
            if (n.kind == FormulaNode::Kind::Ref || n.kind == FormulaNode::Kind::Range)
                refs.push_back(&n);
        if (refs.empty())
            continue;
        // Replacing from the end of the text backwards keeps the start offsets of the references
        // still to come valid, even when a replacement is longer, as when A9 becomes A10.
        std::sort(refs.begin(), refs.end(), [](const FormulaNode* a, const FormulaNode* b) { return a->start > b->start; });
        QString text = f.text();
        bool changed = false;
        for (const FormulaNode* n : refs) {
            CellRef a = n->ref;
            CellRef b = n->ref2;
            shift(a, rows, at, count, limit);
            QString replacement = refText(a);
            // References that did not move keep the spelling they were written with. Inserting 2
            // rows before row 3 turns A5+B2 into A7+B2, and only A5 is replaced.
            bool moved = a.row != n->ref.row || a.column != n->ref.column;
            if (n->kind == FormulaNode::Kind::Range) {
                // The two ends of a range move separately, so a range around the insertion point
                // grows: A2:A6 with 2 rows inserted before row 4 becomes A2:A8.
                shift(b, rows, at, count, limit);
                moved = moved || b.row != n->ref2.row || b.column != n->ref2.column;
                replacement += QLatin1Char(':') + refText(b);
            }
            if (!moved)
                continue;
            text.replace(n->start, n->length, replacement);
            changed = true;
        }
        if (!changed)
            continue;
        // When the new text does not parse, the cell keeps its earlier formula.
        if (std::shared_ptr<const Formula> g = Formula::parse(text))
            it->formula = std::move(g);
    }
    formulasChanged();
}

bool Workbook::insertRows(int page, int row, int count)
{
    return insertLines(page, true, row, count);
}

bool Workbook::insertColumns(int page, int column, int count)
{
    return insertLines(page, false, column, count);
}

// Shared by insertRows() and insertColumns(); rows chooses the direction. All bounds are checked
// before anything changes, so a false answer leaves the workbook as it was. The page's count stays
// the same: on a page of 10 rows, inserting 3 before row 6 moves row 7 to 10 and drops rows 8 to
// 10.
bool Workbook::insertLines(int page, bool rows, int at, int count)
{
    if (page < 0 || page >= pageCount() || count < 1 || at < 1)
        return false;
    Page& p = pages_[size_t(page)];
    const int limit = rows ? p.rows : p.columns;
    if (at > limit || count > (rows ? kMaxRows : kMaxColumns))
        return false;
    // The row (or column) of an address, and the same moved on.
    auto line = [rows](CellAddress& a) -> int& { return rows ? a.row : a.column; };
    auto moved = [&](CellAddress a) {
        if (a.page == page && line(a) >= at)
            line(a) += count;
        return a;
    };
    // The moved cells go into a new hash, because moving them in place could overwrite a cell not
    // yet moved: row 5 would land on row 6. Cells of other pages are carried over unchanged.
    QHash<CellAddress, Cell> cells;
    QSet<CellAddress> formulaCells;
    for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) {
        CellAddress a = moved(it.key());
        if (a.page == page && line(a) > limit)
            continue;
        cells.insert(a, *it);
        if (it->formula)
            formulaCells.insert(a);
    }
    cells_ = std::move(cells);
    formulaCells_ = std::move(formulaCells);
    QHash<CellAddress, CellFormat> formats;
    for (auto it = formats_.cbegin(); it != formats_.cend(); ++it) {
        CellAddress a = moved(it.key());
        if (a.page != page || line(a) <= limit)
            formats.insert(a, *it);
    }
    formats_ = std::move(formats);
    QMap<int, int>& sizes = rows ? p.rowHeights : p.columnWidths;
    QMap<int, int> shifted;
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
        const int n = it.key() >= at ? it.key() + count : it.key();
        if (n <= limit)
            shifted.insert(n, *it);
    }
    sizes = std::move(shifted);
    if (!rows) {
        QMap<int, QString> titles;
        for (auto it = p.columnTitles.cbegin(); it != p.columnTitles.cend(); ++it) {
            const int n = it.key() >= at ? it.key() + count : it.key();
            if (n <= limit)
                titles.insert(n, *it);
        }
        p.columnTitles = std::move(titles);
    }
    // A span at or after the insertion point moves; one that the point cuts through grows. With 2
    // rows inserted before row 4, a span of rows 3 to 5 becomes rows 3 to 7, while one of rows 2
    // to 3 stays.
    for (Span& s : p.spans) {
        int& first = rows ? s.row : s.column;
        int& extent = rows ? s.rowCount : s.columnCount;
        if (first >= at)
            first += count;
        else if (first + extent > at)
            extent += count;
    }
    // The formulas already sit at their new addresses here, and only their references are left to
    // follow. dropOutside() then removes the spans that were pushed past the page's last row or
    // column.
    rewriteFormulas(page, rows, at, count);
    dropOutside(page);
    return true;
}

} // namespace qz::sheet

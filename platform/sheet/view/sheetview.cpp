/*
 * Shows the active page of a workbook as a scrolling grid with header strips and page tabs, and
 * turns mouse, keys and input-method text into moves, selections and edits. Scrolling goes by
 * whole cells: topRow_ and leftCol_ follow the scroll bars, and the geometry methods measure from
 * them. A plain move goes through moveTo(), which commits an open edit and then raises leaveCell;
 * either can stop it. An edit runs from beginEdit() in one of two shared child editors to
 * commitEdit(), or is dropped by cancelEdit(). Signals raised inside an EventScope count up
 * inEvent_, which tells the focus handling that a handler is running.
 */
#include "platform/sheet/view/sheetview.h"

#include "platform/sheet/view/cellentry.h"
#include "platform/sheet/view/sheetpainter_p.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>

#include <memory>

namespace qz::sheet {

namespace {

// Runs while a handler of the view's events runs.
struct EventScope {
    // A counter and not a flag, because a handler can cause further events whose scopes nest in
    // this one. The destructor counts down on every way out, and the counter must outlive the
    // scope.
    explicit EventScope(int& depth) : depth_(depth) { ++depth_; }
    ~EventScope() { --depth_; }
    int& depth_;
};

// Puts the corners in rising order, each axis by itself: {5, 8, 2, 3} becomes {2, 3, 5, 8}. An
// axis given as -1 at both ends stays as it is.
SelectionRange normalised(SelectionRange r)
{
    if (r.col1 > r.col2)
        std::swap(r.col1, r.col2);
    if (r.row1 > r.row2)
        std::swap(r.row1, r.row2);
    return r;
}

} // namespace

SheetView::SheetView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Focus aimed at the viewport goes to the view itself, where the key and input-method handlers
    // are.
    viewport()->setFocusProxy(this);
    // Needed for input-method events to reach the view while no editor is open; inputMethodEvent()
    // starts an edit from them.
    setAttribute(Qt::WA_InputMethodEnabled);
    setMouseTracking(false);
    // The tab bar sits beside the horizontal scroll bar and would disappear together with it, so
    // the bar stays even when everything fits.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    defaultFont_ = QFont(QApplication::font().family());
    defaultFont_.setPointSizeF(9);

    tabs_ = new QTabBar(this);
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setFocusPolicy(Qt::NoFocus);
    // Tabs as low as the scroll bar beside them.
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { height: %1px; padding: 0px 8px; }")
                             .arg(horizontalScrollBar()->sizeHint().height()));
    addScrollBarWidget(tabs_, Qt::AlignLeft);
    connect(tabs_, &QTabBar::currentChanged, this, &SheetView::onTabChosen);

    // Both editors are children of the viewport, so a rectangle from cellRect() can be used for
    // them unchanged. They are reused for every edit and hidden in between.
    lineEdit_ = new QLineEdit(viewport());
    lineEdit_->setFrame(false);
    lineEdit_->hide();
    lineEdit_->installEventFilter(this);
    combo_ = new QComboBox(viewport());
    combo_->hide();
    combo_->installEventFilter(this);
    // The activated signal comes from a choice by the user and not from setCurrentIndex(), so
    // filling the list in beginEdit() does not commit anything.
    connect(combo_, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (editing_ && combo_->isVisible())
            commitEdit();
    });
    connect(qApp, &QApplication::focusChanged, this, &SheetView::onFocusChanged);
    // This needs the tabs and both editors, so it comes after they are made.
    refresh();
}

SheetView::~SheetView()
{
    // The base class destructors delete the child editors, which can move the focus; the slot must
    // not run by then, as this part of the object is already gone.
    disconnect(qApp, &QApplication::focusChanged, this, &SheetView::onFocusChanged);
}

// ------------------------------------------------------------------ shape

void SheetView::refresh()
{
    const int page = activePage();
    // The page may have shrunk since the last call, so the active cell is pulled back inside it
    // and then onto the top left cell of a span covering it.
    activeCol_ = qBound(1, activeCol_, book_.columnCount(page));
    activeRow_ = qBound(1, activeRow_, book_.rowCount(page));
    const QPoint a = anchorOf(activeCol_, activeRow_);
    activeCol_ = a.x();
    activeRow_ = a.y();
    updateTabs();
    // This re-reads the first visible row and column, which placeEditor() measures from, so it has
    // to come first.
    updateScrollRanges();
    placeEditor();
    viewport()->update();
}

void SheetView::setOperationMode(OperationMode mode)
{
    // Switching to read-only drops what was being typed without writing it.
    if (mode == OperationMode::ReadOnly && editing_)
        cancelEdit();
    mode_ = mode;
    viewport()->update();
}

bool SheetView::setActivePage(int page)
{
    if (page < 0 || page >= book_.pageCount())
        return false;
    if (page == activePage())
        return true;
    // An open edit is dropped here, not committed; a caller that wants to keep it commits first,
    // as onTabChosen() does.
    cancelEdit();
    // The active cell is stored under the old page, so this must happen before the workbook
    // switches. A page not visited before starts at cell 1, 1.
    pageCells_.insert(activePage(), QPoint(activeCol_, activeRow_));
    book_.setActivePage(page);
    const QPoint c = pageCells_.value(page, QPoint(1, 1));
    activeCol_ = c.x();
    activeRow_ = c.y();
    ranges_.clear();
    topRow_ = leftCol_ = 1;
    refresh();
    // Scrolling comes after refresh(), because the scroll bars would cut the value to the old
    // page's range.
    showCell(activeCol_, activeRow_);
    return true;
}

void SheetView::setActiveCell(int column, int row)
{
    const int page = activePage();
    // A cell off the page is ignored here, while moveTo() pulls it to the nearest edge. This
    // method also raises no leaveCell and does not scroll.
    if (column < 1 || row < 1 || column > book_.columnCount(page) || row > book_.rowCount(page))
        return;
    if (editing_)
        cancelEdit();
    const QPoint a = anchorOf(column, row);
    activeCol_ = a.x();
    activeRow_ = a.y();
    ranges_.clear();
    viewport()->update();
}

void SheetView::setGridLinesShown(bool shown)
{
    gridLines_ = shown;
    viewport()->update();
}

void SheetView::setComboList(const CellAddress& cell, const QStringList& items)
{
    if (items.isEmpty())
        comboLists_.remove(cell);
    else
        comboLists_.insert(cell, items);
}

QFont SheetView::cellFont(const CellAddress& cell) const
{
    return fontOf(book_.format(cell));
}

// Builds the font for a format once and keeps it under a key of all its properties, as cells
// mostly share a few formats.
QFont SheetView::fontOf(const CellFormat& f) const
{
    const QString name = f.fontName.isEmpty() ? defaultFont_.family() : f.fontName;
    const double size = f.fontSize > 0 ? f.fontSize : defaultFont_.pointSizeF();
    const QString key = name + QLatin1Char('\n') + QString::number(size) + QLatin1Char('\n')
                        + QString::number(int(f.bold) | int(f.italic) << 1 | int(f.underline) << 2 | int(f.strike) << 3);
    auto it = fonts_.constFind(key);
    if (it != fonts_.constEnd())
        return *it;
    QFont font(name);
    font.setPointSizeF(size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strike);
    // The cache is emptied as a whole once it holds more than 256 fonts. Fonts are handed out by
    // value, so those already returned stay valid.
    if (fonts_.size() > 256)
        fonts_.clear();
    fonts_.insert(key, font);
    return font;
}

// ------------------------------------------------------------------ selection

bool SheetView::isBlockSelected() const
{
    if (ranges_.size() > 1)
        return true;
    if (ranges_.isEmpty())
        return false;
    const SelectionRange r = ranges_.front();
    // A single range that is just the active cell does not count as a block. A whole column does,
    // since its rows are -1 and match no active row.
    return !(r.col1 == r.col2 && r.row1 == r.row2 && r.col1 == activeCol_ && r.row1 == activeRow_);
}

SelectionRange SheetView::selection(int index) const
{
    return index >= 0 && index < ranges_.size() ? ranges_[index] : SelectionRange{};
}

SelectionRange SheetView::selectionBounds(int index) const
{
    // With nothing selected, the active cell is the answer for any index.
    if (ranges_.isEmpty())
        return {activeCol_, activeRow_, activeCol_, activeRow_};
    SelectionRange r = selection(index);
    const int page = activePage();
    // A negative start means the whole axis: column 3 chosen by its header on a page of 50 rows
    // comes back as columns 3 to 3, rows 1 to 50.
    if (r.col1 < 0) {
        r.col1 = 1;
        r.col2 = book_.columnCount(page);
    }
    if (r.row1 < 0) {
        r.row1 = 1;
        r.row2 = book_.rowCount(page);
    }
    return r;
}

void SheetView::setSelection(const SelectionRange& range)
{
    // Only the selection changes; the active cell stays where it is, even if it lies outside the
    // new range.
    ranges_ = {normalised(range)};
    viewport()->update();
}

void SheetView::addSelection(const SelectionRange& range)
{
    ranges_ << normalised(range);
    viewport()->update();
}

void SheetView::clearSelection()
{
    ranges_.clear();
    viewport()->update();
}

// ------------------------------------------------------------------ geometry

int SheetView::columnPixels(int column) const
{
    const int w = book_.columnWidth(activePage(), column);
    // A negative width stands for the default, while 0 is kept and hides the column.
    return ui::twipsToPixels(w < 0 ? kDefaultColumnWidth : w, logicalDpiX());
}

int SheetView::rowPixels(int row) const
{
    const int h = book_.rowHeight(activePage(), row);
    return ui::twipsToPixels(h < 0 ? kDefaultRowHeight : h, logicalDpiY());
}

int SheetView::headerWidth() const
{
    // The strip is as wide as the page's highest row number plus 14 pixels, so it changes with the
    // row count.
    return fontMetrics().horizontalAdvance(QString::number(book_.rowCount(activePage()))) + 14;
}

int SheetView::headerHeight() const
{
    return ui::twipsToPixels(kDefaultRowHeight, logicalDpiY());
}

int SheetView::columnX(int column) const
{
    // Measured from the first visible column, so columns scrolled off get positions left of the
    // header's edge, possibly negative. With a header of 40, leftCol_ 3 and columns of 64, column
    // 5 is at 168 and column 2 at -24.
    int x = headerWidth();
    if (column >= leftCol_) {
        for (int c = leftCol_; c < column; ++c)
            x += columnPixels(c);
    } else {
        for (int c = column; c < leftCol_; ++c)
            x -= columnPixels(c);
    }
    return x;
}

int SheetView::rowY(int row) const
{
    int y = headerHeight();
    if (row >= topRow_) {
        const int h = viewport()->height();
        // The sum stops once it is below the viewport, which keeps long pages quick. For a row
        // further down the result therefore says only that it is out of view, not how far.
        for (int r = topRow_; r < row && y <= h; ++r)
            y += rowPixels(r);
    } else {
        for (int r = row; r < topRow_; ++r)
            y -= rowPixels(r);
    }
    return y;
}

// Counts the rows fully in view. The result is at least 1, so that Page Up and Page Down move even
// when a single row is taller than the view.
int SheetView::visibleRows() const
{
    const int h = viewport()->height();
    const int rows = book_.rowCount(activePage());
    int n = 0;
    for (int r = topRow_, y = headerHeight(); r <= rows; ++r) {
        y += rowPixels(r);
        if (y > h)
            break;
        ++n;
    }
    return qMax(1, n);
}

int SheetView::visibleColumns() const
{
    const int w = viewport()->width();
    const int cols = book_.columnCount(activePage());
    int n = 0;
    for (int c = leftCol_, x = headerWidth(); c <= cols; ++c) {
        x += columnPixels(c);
        if (x > w)
            break;
        ++n;
    }
    return qMax(1, n);
}

QRect SheetView::cellRect(int column, int row) const
{
    const int page = activePage();
    if (column < 1 || row < 1 || column > book_.columnCount(page) || row > book_.rowCount(page))
        return {};
    int c1 = column, r1 = row, c2 = column, r2 = row;
    // Any cell of a span gives the rectangle of the whole span, which may start left of or above
    // the visible cells.
    if (const std::optional<Span> s = book_.spanAt(CellAddress{page, row, column})) {
        c1 = s->column;
        r1 = s->row;
        c2 = s->column + s->columnCount - 1;
        r2 = s->row + s->rowCount - 1;
    }
    const int hw = headerWidth(), hh = headerHeight();
    const int vw = viewport()->width(), vh = viewport()->height();
    const int x = columnX(c1), y = rowY(r1);
    if (x >= vw || y >= vh)
        return {};
    int w = 0, h = 0;
    // Adding stops at the viewport's edge, so a long span's rectangle can end early there, though
    // not before the edge.
    for (int c = c1; c <= c2 && x + w < vw; ++c)
        w += columnPixels(c);
    for (int r = r1; r <= r2 && y + h < vh; ++r)
        h += rowPixels(r);
    const QRect rect(x, y, w, h);
    // Cells lying wholly under the header strips and hidden ones of no size give an empty
    // rectangle; one partly under a strip is still returned.
    if (rect.right() < hw || rect.bottom() < hh || w <= 0 || h <= 0)
        return {};
    return rect;
}

QPoint SheetView::cellAt(const QPoint& pos) const
{
    const int page = activePage();
    if (pos.x() < headerWidth() || pos.y() < headerHeight())
        return {-1, -1};
    int column = -1, row = -1;
    // A hidden column adds nothing to x, so the point cannot fall in it and the loop goes on. Once
    // the column is found, x is past the point and the loop ends. The result may be a covered cell
    // of a span; callers use anchorOf() to resolve it.
    for (int c = leftCol_, x = headerWidth(); c <= book_.columnCount(page) && x <= pos.x(); ++c) {
        x += columnPixels(c);
        if (pos.x() < x)
            column = c;
    }
    for (int r = topRow_, y = headerHeight(); r <= book_.rowCount(page) && y <= pos.y(); ++r) {
        y += rowPixels(r);
        if (pos.y() < y)
            row = r;
    }
    if (column < 0 || row < 0)
        return {-1, -1};
    return {column, row};
}

void SheetView::showCell(int column, int row)
{
    const int page = activePage();
    column = qBound(1, column, book_.columnCount(page));
    row = qBound(1, row, book_.rowCount(page));
    // The scroll bars count from 0 and rows from 1, hence row - 1. Setting the value runs
    // scrollContentsBy(), which updates topRow_.
    if (row < topRow_)
        verticalScrollBar()->setValue(row - 1);
    else if (row >= topRow_ + visibleRows()) {
        // The row becomes the last one fully in view.
        int top = row, y = headerHeight() + rowPixels(row);
        // Rows above are taken in as long as they fit. With a header and rows of 20 in a view of
        // 120, going to row 12 starts at 40 and adds rows 11 to 8, so row 8 comes to the top.
        while (top > 1 && y + rowPixels(top - 1) <= viewport()->height()) {
            --top;
            y += rowPixels(top);
        }
        verticalScrollBar()->setValue(top - 1);
    }
    if (column < leftCol_)
        horizontalScrollBar()->setValue(column - 1);
    else if (column >= leftCol_ + visibleColumns()) {
        int left = column, x = headerWidth() + columnPixels(column);
        while (left > 1 && x + columnPixels(left - 1) <= viewport()->width()) {
            --left;
            x += columnPixels(left);
        }
        horizontalScrollBar()->setValue(left - 1);
    }
}

void SheetView::updateScrollRanges()
{
    const int page = activePage();
    // The range ends at the last row itself, so even that one can be scrolled to the top.
    verticalScrollBar()->setRange(0, qMax(0, book_.rowCount(page) - 1));
    verticalScrollBar()->setPageStep(visibleRows());
    horizontalScrollBar()->setRange(0, qMax(0, book_.columnCount(page) - 1));
    horizontalScrollBar()->setPageStep(visibleColumns());
    // A smaller range may have pulled the scroll bar values back, so the first visible cell is
    // read again.
    topRow_ = verticalScrollBar()->value() + 1;
    leftCol_ = horizontalScrollBar()->value() + 1;
}

void SheetView::updateTabs()
{
    // Adding, removing or choosing tabs in code raises currentChanged too; the flag keeps
    // onTabChosen() from taking that for a choice by the user.
    updatingTabs_ = true;
    while (tabs_->count() > book_.pageCount())
        tabs_->removeTab(tabs_->count() - 1);
    while (tabs_->count() < book_.pageCount())
        tabs_->addTab(QString());
    for (int i = 0; i < book_.pageCount(); ++i) {
        tabs_->setTabText(i, book_.pageTitle(i));
    }
    tabs_->setCurrentIndex(activePage());
    updatingTabs_ = false;
}

void SheetView::placeEditor()
{
    if (!editing_)
        return;
    const QRect r = cellRect(editCell_.column, editCell_.row);
    // The editor in use is told apart by being visible, so beginEdit() has to show it before
    // placing it.
    QWidget* w = lineEdit_->isVisible() ? static_cast<QWidget*>(lineEdit_) : combo_;
    if (r.isEmpty()) {
        // Hiding it instead would give up its focus, and commitEdit() could no longer tell which
        // editor holds the entry.
        w->move(-w->width() - 10, -w->height() - 10); // out of view, still editing
        return;
    }
    // A combo box is grown downwards to its natural height when the row is lower: a row of 20 and
    // a hint of 26 give 26. The line editor is set in by one pixel, leaving the cell's edge
    // visible.
    w->setGeometry(w == combo_ ? r.adjusted(0, 0, 0, qMax(0, combo_->sizeHint().height() - r.height())) : r.adjusted(1, 1, -1, -1));
}

void SheetView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollRanges();
    placeEditor();
}

void SheetView::scrollContentsBy(int, int)
{
    // The pixel offsets of the call are not used, since scrolling goes by cells; the position is
    // read from the bars and the viewport is painted anew.
    topRow_ = verticalScrollBar()->value() + 1;
    leftCol_ = horizontalScrollBar()->value() + 1;
    placeEditor();
    viewport()->update();
}

void SheetView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    SheetPainter::paint(*this, p);
}

// ------------------------------------------------------------------ moving

QPoint SheetView::anchorOf(int column, int row) const
{
    if (const std::optional<Span> s = book_.spanAt(CellAddress{activePage(), row, column}))
        return {s->column, s->row};
    return {column, row};
}

bool SheetView::moveTo(int column, int row)
{
    const int page = activePage();
    column = qBound(1, column, book_.columnCount(page));
    row = qBound(1, row, book_.rowCount(page));
    // An entry the cell does not accept keeps the editor open and stops the move before leaveCell
    // is raised.
    if (editing_ && !commitEdit())
        return false;
    const QPoint a = anchorOf(column, row);
    // Moving to the cell that is already active raises no leaveCell, but still clears the
    // selection below.
    if (a != QPoint(activeCol_, activeRow_)) {
        bool cancel = false;
        {
            EventScope scope(inEvent_);
            // The handler answers through cancel, which is passed by reference and read right
            // after the signal returns.
            emit leaveCell(activeCol_, activeRow_, a.x(), a.y(), cancel);
        }
        if (cancel) {
            viewport()->update();
            return false;
        }
        activeCol_ = a.x();
        activeRow_ = a.y();
    }
    ranges_.clear();
    // The starting point for a later drag or Shift move.
    dragFrom_ = a;
    showCell(a.x(), a.y());
    viewport()->update();
    return true;
}

void SheetView::moveBy(int dColumn, int dRow, bool extend)
{
    const int page = activePage();
    QPoint from = extend ? dragFrom_ : QPoint(activeCol_, activeRow_);
    // When extending, the step starts from the end that moved last, so Shift+Right twice from
    // column 2 selects columns 2 to 4. Without a selection it starts from the active cell.
    if (!extend || ranges_.isEmpty())
        from = QPoint(activeCol_, activeRow_);
    int column = from.x(), row = from.y();
    // Past a span: from its far side when moving right or down.
    if (const std::optional<Span> s = book_.spanAt(CellAddress{page, row, column})) {
        // From a span over columns 2 to 4, a step right goes to 4 + 1 = 5, not to 3, which would
        // lead back into the same span. Left and up already start from the near side.
        if (dColumn > 0)
            column = s->column + s->columnCount - 1;
        if (dRow > 0)
            row = s->row + s->rowCount - 1;
    }
    // Steps stop at the page's edges. The limit is needed here because extendTo() does not apply
    // one itself.
    column = qBound(1, column + dColumn, book_.columnCount(page));
    row = qBound(1, row + dRow, book_.rowCount(page));
    if (extend)
        extendTo(column, row);
    else
        moveTo(column, row);
}

void SheetView::extendTo(int column, int row)
{
    if (editing_ && !commitEdit())
        return;
    // The active cell is the fixed corner. Only the last range is replaced, so ranges gathered
    // earlier with Ctrl remain, and no leaveCell is raised.
    const SelectionRange r = normalised({activeCol_, activeRow_, column, row});
    if (ranges_.isEmpty())
        ranges_ << r;
    else
        ranges_.back() = r;
    dragFrom_ = QPoint(column, row);
    showCell(column, row);
    viewport()->update();
}

bool SheetView::cellTakesTyping(const CellAddress& cell) const
{
    if (mode_ != OperationMode::Normal)
        return false;
    const CellFormat f = book_.format(cell);
    return !f.locked && editKind(f.type) != EditKind::None;
}

void SheetView::pressCell(int column, int row)
{
    const CellAddress cell = activeCell();
    if (cell.column != column && anchorOf(column, row) != QPoint(cell.column, cell.row))
        return;
    const CellFormat f = book_.format(cell);
    if (f.locked)
        return;
    switch (editKind(f.type)) {
    // A button can be pressed in any operation mode as long as its cell is not locked, while a
    // check box changes only in the normal mode.
    case EditKind::Button: {
        EventScope scope(inEvent_);
        emit buttonClicked(cell.column, cell.row);
        break;
    }
    case EditKind::CheckBox:
        if (mode_ != OperationMode::Normal)
            return;
        // A tick is stored as the number 1 or 0. It is written before cellChanged is raised, so
        // the handler reads the new value.
        book_.setValue(cell, CellValue::number(Decimal(isTicked(book_.value(cell)) ? 0 : 1)));
        viewport()->update();
        {
            EventScope scope(inEvent_);
            emit cellChanged(cell.column, cell.row);
        }
        break;
    default: break;
    }
}

// ------------------------------------------------------------------ editing

bool SheetView::isEditing() const
{
    return editing_;
}

bool SheetView::beginEdit(const QString& text)
{
    const CellAddress cell = activeCell();
    if (editing_ || !cellTakesTyping(cell))
        return false;
    const CellFormat f = book_.format(cell);
    const EditKind kind = editKind(f.type);
    if (kind != EditKind::Line && kind != EditKind::Combo)
        return false;
    // The edited cell is remembered by itself, so that commitEdit() writes there whatever the
    // active cell is by then.
    editCell_ = cell;
    editing_ = true;
    showCell(cell.column, cell.row);
    if (kind == EditKind::Line) {
        // The old validator is detached before the assignment below replaces it, so the editor
        // does not point to one that is gone.
        lineEdit_->setValidator(nullptr);
        validator_ = entryValidator(f);
        lineEdit_->setValidator(validator_.get());
        lineEdit_->setFont(cellFont(cell));
        lineEdit_->setText(text);
        lineEdit_->show();
        placeEditor();
        lineEdit_->setFocus(Qt::OtherFocusReason);
        // The cursor goes behind the text without selecting it, so the next key adds to the
        // character that opened the editor.
        lineEdit_->end(false);
        return true;
    }
    combo_->clear();
    combo_->addItems(comboList(cell));
    // The given text is not used for a combo box; it starts at the cell's present text. A text
    // missing from the list gives index -1, which commitEdit() takes as nothing chosen.
    combo_->setCurrentIndex(combo_->findText(book_.text(cell)));
    combo_->setFont(cellFont(cell));
    combo_->show();
    placeEditor();
    combo_->setFocus(Qt::OtherFocusReason);
    return true;
}

bool SheetView::commitEdit()
{
    // Returns true when nothing is being edited, so callers can use it as permission to go on. It
    // is false only for a refused entry, and the editor then stays open with its text.
    if (!editing_)
        return true;
    const CellFormat f = book_.format(editCell_);
    std::optional<CellValue> value;
    if (combo_->isVisible()) {
        if (combo_->currentIndex() >= 0)
            value = CellValue::text(combo_->currentText());
        else
            value = book_.value(editCell_);
    } else {
        value = enteredValue(lineEdit_->text(), f);
        if (!value) {
            QApplication::beep();
            return false;
        }
    }
    const CellAddress cell = editCell_;
    // A cell with a formula counts as changed even if the entry equals its result, so the entry is
    // still written.
    const bool changed = !(book_.value(cell) == *value) || !book_.formula(cell).isEmpty();
    // The editor closes before the value is written and reported, so a handler of cellChanged that
    // moves or starts another edit finds none open.
    cancelEdit();
    if (changed) {
        book_.setValue(cell, *value);
        viewport()->update();
        EventScope scope(inEvent_);
        emit cellChanged(cell.column, cell.row);
    }
    return true;
}

void SheetView::cancelEdit()
{
    if (!editing_)
        return;
    // Cleared first, so that the focus changes and hiding below find no edit to commit.
    editing_ = false;
    const bool hadFocus = lineEdit_->hasFocus() || combo_->hasFocus();
    // Hiding a widget that has the focus lets Qt pass it on, perhaps out of the view; the view
    // takes it first, so no leaveCell results.
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    lineEdit_->hide();
    lineEdit_->setValidator(nullptr);
    validator_.reset();
    combo_->hidePopup();
    combo_->hide();
    viewport()->update();
}

// ------------------------------------------------------------------ events

void SheetView::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    {
        EventScope scope(inEvent_);
        // Raised for every button, and before the view acts, so a handler still sees the old
        // active cell and selection.
        emit mouseDown(e->button(), e->modifiers(), pos);
    }
    if (e->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const bool inColumns = pos.y() < headerHeight() && pos.x() >= headerWidth();
    const bool inRows = pos.x() < headerWidth() && pos.y() >= headerHeight();
    if (pos.x() < headerWidth() && pos.y() < headerHeight()) {
        if (editing_ && !commitEdit())
            return;
        // The corner replaces the selection with a single default range; the active cell stays and
        // no leaveCell is raised.
        ranges_ = {SelectionRange{}};
        viewport()->update();
        return;
    }
    if (inColumns || inRows) {
        // The column or row under the point, through the cell below or beside it.
        const QPoint c = cellAt(QPoint(inColumns ? pos.x() : headerWidth(), inRows ? pos.y() : headerHeight()));
        const int column = inColumns ? c.x() : 1;
        const int row = inRows ? c.y() : 1;
        if ((inColumns && column < 0) || (inRows && row < 0))
            return;
        // moveTo() scrolls to the active cell, whose row or column may be far out of view when a
        // header is clicked. The old position is put back so that the grid does not jump.
        const int keepTop = topRow_, keepLeft = leftCol_;
        if (!moveTo(inColumns ? column : activeCol_, inRows ? row : activeRow_))
            return;
        verticalScrollBar()->setValue(keepTop - 1);
        horizontalScrollBar()->setValue(keepLeft - 1);
        // Set after moveTo(), which clears the ranges. The -1 pair marks the axis that is taken
        // whole.
        ranges_ = {inColumns ? SelectionRange{column, -1, column, -1} : SelectionRange{-1, row, -1, row}};
        drag_ = inColumns ? Drag::Columns : Drag::Rows;
        dragFrom_ = QPoint(column, row);
        viewport()->update();
        return;
    }
    const QPoint c = cellAt(pos);
    if (c.x() < 0)
        return;
    if (e->modifiers() & Qt::ShiftModifier) {
        extendTo(c.x(), c.y());
        drag_ = Drag::Cells;
        return;
    }
    if (e->modifiers() & Qt::ControlModifier) {
        // moveTo() clears the selection, so it is kept aside. If there was none, the active cell
        // becomes the first range: with 1, 1 active, a Ctrl click on column 3, row 4 leaves two
        // single-cell ranges.
        const QVector<SelectionRange> kept =
            ranges_.isEmpty() ? QVector<SelectionRange>{{activeCol_, activeRow_, activeCol_, activeRow_}} : ranges_;
        if (!moveTo(c.x(), c.y()))
            return;
        ranges_ = kept;
        ranges_ << SelectionRange{activeCol_, activeRow_, activeCol_, activeRow_};
        viewport()->update();
        return;
    }
    // Has to be read before moveTo() changes the active cell. The first click on a combo cell only
    // chooses it; a click on the already active one opens the list.
    const bool wasActive = anchorOf(c.x(), c.y()) == QPoint(activeCol_, activeRow_);
    if (!moveTo(c.x(), c.y()))
        return;
    drag_ = Drag::Cells;
    const CellFormat f = book_.format(activeCell());
    if (editKind(f.type) == EditKind::Combo && wasActive)
        beginEdit(QString());
    else
        pressCell(c.x(), c.y());
}

void SheetView::mouseMoveEvent(QMouseEvent* e)
{
    if (drag_ == Drag::None || !(e->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = e->position().toPoint();
    // A pointer dragged over the header strips or past the left or top edge counts as being on the
    // first visible column or row.
    const QPoint c = cellAt(QPoint(qMax(pos.x(), headerWidth()), qMax(pos.y(), headerHeight())));
    if (c.x() < 0)
        return;
    if (drag_ == Drag::Cells) {
        // Small movements within one cell do nothing.
        if (c != dragFrom_)
            extendTo(c.x(), c.y());
        return;
    }
    SelectionRange& r = ranges_.back();
    if (drag_ == Drag::Columns) {
        // The column pressed first stays fixed: pressing 5 and dragging to 2 selects columns 2 to
        // 5.
        r = normalised(SelectionRange{activeCol_, -1, c.x(), -1});
        r.row1 = r.row2 = -1;
    } else {
        r = normalised(SelectionRange{-1, activeRow_, -1, c.y()});
        r.col1 = r.col2 = -1;
    }
    viewport()->update();
}

void SheetView::mouseReleaseEvent(QMouseEvent*)
{
    drag_ = Drag::None;
}

void SheetView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint c = cellAt(e->position().toPoint());
    // The first click has normally made this cell active; if that move was refused, the double
    // click must not open the other cell.
    if (c.x() < 0 || anchorOf(c.x(), c.y()) != QPoint(activeCol_, activeRow_))
        return;
    const CellAddress cell = activeCell();
    beginEdit(editText(book_.value(cell), book_.format(cell)));
}

void SheetView::keyPressEvent(QKeyEvent* e)
{
    bool handled = false;
    {
        EventScope scope(inEvent_);
        // The handler sees each key first and can claim it, which skips everything below.
        emit keyDown(e->key(), e->modifiers(), handled);
    }
    if (handled) {
        e->accept();
        return;
    }
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const int page = activePage();
    switch (e->key()) {
    case Qt::Key_Left: moveBy(-1, 0, shift); return;
    case Qt::Key_Right: moveBy(1, 0, shift); return;
    case Qt::Key_Up: moveBy(0, -1, shift); return;
    case Qt::Key_Down: moveBy(0, 1, shift); return;
    case Qt::Key_PageUp: moveBy(0, -visibleRows(), shift); return;
    case Qt::Key_PageDown: moveBy(0, visibleRows(), shift); return;
    case Qt::Key_Home:
        if (ctrl)
            moveTo(1, 1);
        else
            moveTo(1, activeRow_);
        return;
    case Qt::Key_End:
        if (ctrl)
            moveTo(qMax(1, book_.lastColumn(page)), qMax(1, book_.lastRow(page)));
        else
            moveTo(qMax(1, book_.lastColumn(page)), activeRow_);
        return;
    case Qt::Key_Return:
    // Here Shift turns the direction round and does not extend the selection.
    case Qt::Key_Enter: moveBy(0, shift ? -1 : 1, false); return;
    case Qt::Key_F2: {
        const CellAddress cell = activeCell();
        // F2 edits the present content, whereas typing a character starts from that character
        // alone.
        beginEdit(editText(book_.value(cell), book_.format(cell)));
        return;
    }
    case Qt::Key_F4: {
        if (editKind(book_.format(activeCell()).type) == EditKind::Combo)
            beginEdit(QString());
        return;
    }
    case Qt::Key_Space: {
        const EditKind kind = editKind(book_.format(activeCell()).type);
        if (kind == EditKind::CheckBox || kind == EditKind::Button) {
            pressCell(activeCol_, activeRow_);
            return;
        }
        // In any other cell Space goes on to the typing below and can start an entry.
        break;
    }
    default: break;
    }
    const QString text = e->text();
    // Printable keys start an edit in line cells and end here in all others. Ctrl and Alt
    // combinations go to the base class.
    if (!ctrl && !(e->modifiers() & Qt::AltModifier) && !text.isEmpty() && text.at(0).isPrint()) {
        if (editKind(book_.format(activeCell()).type) == EditKind::Line)
            beginEdit(text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void SheetView::inputMethodEvent(QInputMethodEvent* e)
{
    if (!editing_ && editKind(book_.format(activeCell()).type) == EditKind::Line && beginEdit(QString())) {
        // The event that opened the editor is passed on to it, so the start of the composed text
        // is not lost.
        QCoreApplication::sendEvent(lineEdit_, e);
        return;
    }
    e->ignore();
}

bool SheetView::eventFilter(QObject* o, QEvent* e)
{
    // Keys in the open editor come here first; returning true keeps them from the editor.
    if ((o == lineEdit_ || o == combo_) && e->type() == QEvent::KeyPress && editing_) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool shift = k->modifiers() & Qt::ShiftModifier;
        switch (k->key()) {
        case Qt::Key_Escape: cancelEdit(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (commitEdit())
                moveBy(0, shift ? -1 : 1, false);
            // The key is used up even when the entry is refused, leaving the editor open for
            // correction.
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (commitEdit())
                moveBy(k->key() == Qt::Key_Tab ? 1 : -1, 0, false);
            // If Tab were passed on, Qt would move the focus to another widget instead of the next
            // cell.
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // A combo box needs these keys to step through its list; in a line editor they commit
            // and move.
            if (o == combo_)
                return false;
            if (commitEdit())
                moveBy(0, k->key() == Qt::Key_Up ? -1 : 1, false);
            return true;
        default: return false;
        }
    }
    return QAbstractScrollArea::eventFilter(o, e);
}

bool SheetView::inside(const QWidget* w) const
{
    return w && (w == this || isAncestorOf(w));
}

void SheetView::onFocusChanged(QWidget* old, QWidget* now)
{
    // Focus moving between the view and its own editors or tabs is not leaving; only a change from
    // inside to outside goes on.
    if (!inside(old) || inside(now))
        return;
    // A message box, a list or a picker opened by a handler, or another
    // window: the view keeps its edit and raises nothing.
    if (!now || now->window() != window() || inEvent_ > 0)
        return;
    // An entry that is refused is dropped, as the focus is already elsewhere.
    if (editing_ && !commitEdit())
        cancelEdit();
    bool cancel = false; // the focus has gone: a cancel cannot keep it
    EventScope scope(inEvent_);
    // The target -1, -1 says that no cell of this page is being entered.
    emit leaveCell(activeCol_, activeRow_, -1, -1, cancel);
}

void SheetView::onTabChosen(int index)
{
    if (updatingTabs_ || index < 0 || index == activePage())
        return;
    // As when losing the focus, a refused entry is dropped and does not hold up the change of
    // page.
    if (editing_ && !commitEdit())
        cancelEdit();
    {
        bool cancel = false;
        EventScope scope(inEvent_);
        // The tab bar has already switched by now, so the handler's cancel is not read.
        emit leaveCell(activeCol_, activeRow_, -1, -1, cancel);
    }
    setActivePage(index);
    EventScope scope(inEvent_);
    // Raised after the switch, so a handler finds the new page active.
    emit pageChosen(index);
}

} // namespace qz::sheet

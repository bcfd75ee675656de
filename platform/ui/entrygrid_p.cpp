/*
 * Stores the grid's cells in a table model and draws them through a view, a header of several rows
 * and a cell painter. The grid counts rows and columns from 1, with column 0 as the row header,
 * while Qt's indexes start at 0; the model converts between the two. A cell's own type and lock go
 * before those of its column, and the painter reads the outcome through the model's roles. Code
 * that writes into a cell directly has to call touch afterwards, or the old picture stays. The
 * view passes keys and mouse to the grid and has the open editor placed again when cells move.
 */
#include "platform/ui/entrygrid_p.h"

#include "platform/ui/gridheader_p.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace qz::ui {

// ---------------------------------------------------------------- model

const CellType& EntryGridModel::defaultType()
{
    // One shared object that lives to the end of the program, so typeOf can return a reference to
    // it.
    static const CellType t;
    return t;
}

GridColumn EntryGridModel::newColumn() const
{
    GridColumn c;
    // A new column gets as many header cells as the others have.
    c.header.resize(std::size_t(std::max(headerRows, 1)));
    return c;
}

// Returns null outside the grid; grid column 2, row 3 is rows[2].cells[1]. The pointer goes into
// the vectors, so it must not be kept across inserting or removing rows or columns. Only cols is
// checked for the column, which relies on each row having exactly one cell per column.
GridCell* EntryGridModel::cell(int col, int row)
{
    if (row < 1 || row > int(rows.size()) || col < 0 || col > int(cols.size()))
        return nullptr;
    GridRow& r = rows[std::size_t(row - 1)];
    return col == 0 ? &r.header : &r.cells[std::size_t(col - 1)];
}

const GridCell* EntryGridModel::cell(int col, int row) const
{
    // The cast is only for the lookup, which changes nothing.
    return const_cast<EntryGridModel*>(this)->cell(col, row);
}

// Gives a type for any numbers. A row outside the grid still yields the column's type, and column
// 0 without a type of its own gets the default one. The reference points into the model, so
// callers that raise signals in between take a copy.
const CellType& EntryGridModel::typeOf(int col, int row) const
{
    if (const GridCell* c = cell(col, row); c && c->type)
        return *c->type;
    if (col >= 1 && col <= int(cols.size()))
        return cols[std::size_t(col - 1)].type;
    return defaultType();
}

bool EntryGridModel::lockedAt(int col, int row) const
{
    // The lock is optional in the cell: a stored false opens a single cell in a locked column,
    // while no value leaves the decision to the column.
    if (const GridCell* c = cell(col, row); c && c->locked)
        return *c->locked;
    if (col >= 1 && col <= int(cols.size()))
        return cols[std::size_t(col - 1)].locked;
    return false;
}

void EntryGridModel::touch(int col, int row)
{
    if (row < 1 || row > int(rows.size()))
        return;
    // Column 0 is no column of the Qt model but its vertical header, and needs the header's
    // signal.
    if (col == 0) {
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        return;
    }
    if (col < 1 || col > int(cols.size()))
        return;
    const QModelIndex i = index(row - 1, col - 1);
    emit dataChanged(i, i);
}

void EntryGridModel::touchAll()
{
    // The corner indexes exist only when there is at least one row and one column.
    if (!rows.empty() && !cols.empty())
        emit dataChanged(index(0, 0), index(int(rows.size()) - 1, int(cols.size()) - 1));
    if (!rows.empty())
        emit headerDataChanged(Qt::Vertical, 0, int(rows.size()) - 1);
}

// Growing from 5 to 8 inserts 3 rows at row 6; shrinking from 5 to 3 removes 2 rows from row 4. A
// negative number counts as 0.
void EntryGridModel::resizeRows(int n)
{
    n = std::max(n, 0);
    const int have = int(rows.size());
    if (n > have)
        insertGridRows(have + 1, n - have);
    else if (n < have)
        removeGridRows(n + 1, have - n);
}

void EntryGridModel::resizeCols(int n)
{
    n = std::max(n, 0);
    const int have = int(cols.size());
    if (n > have) {
        insertGridCols(have + 1, n - have);
    } else if (n < have) {
        // Qt wants the range announced before the data changes. Going from 6 columns to 4 removes
        // the Qt columns 4 to 5.
        beginRemoveColumns({}, n, have - 1);
        cols.resize(std::size_t(n));
        // Each row shrinks along with cols, to keep one cell per column for cell().
        for (GridRow& r : rows)
            r.cells.resize(std::size_t(n));
        endRemoveColumns();
    }
}

void EntryGridModel::insertGridRows(int row, int count)
{
    // A row past the end is pulled back and the new rows are appended; removeGridRows ignores such
    // a row instead.
    row = std::clamp(row, 1, int(rows.size()) + 1);
    if (count <= 0)
        return;
    beginInsertRows({}, row - 1, row - 1 + count - 1);
    GridRow blank;
    // Blank rows need their cells at once, since cell() does not check the length of the row.
    blank.cells.resize(cols.size());
    rows.insert(rows.begin() + (row - 1), std::size_t(count), blank);
    endInsertRows();
    // Row numbers below the insertion change.
    emit headerDataChanged(Qt::Vertical, row - 1, int(rows.size()) - 1);
}

void EntryGridModel::removeGridRows(int row, int count)
{
    if (row < 1 || row > int(rows.size()) || count <= 0)
        return;
    // The count is cut at the last row: 5 rows from row 9 of 10 removes 2.
    count = std::min(count, int(rows.size()) - row + 1);
    beginRemoveRows({}, row - 1, row - 1 + count - 1);
    rows.erase(rows.begin() + (row - 1), rows.begin() + (row - 1 + count));
    endRemoveRows();
    // The rows below have moved up, so their default numbers have to be drawn anew.
    if (!rows.empty())
        emit headerDataChanged(Qt::Vertical, 0, int(rows.size()) - 1);
}

void EntryGridModel::insertGridCols(int col, int count)
{
    col = std::clamp(col, 1, int(cols.size()) + 1);
    if (count <= 0)
        return;
    beginInsertColumns({}, col - 1, col - 1 + count - 1);
    // New columns start with the default type and unlocked; the columns from col on move right,
    // and the loop below moves their cells the same way.
    cols.insert(cols.begin() + (col - 1), std::size_t(count), newColumn());
    for (GridRow& r : rows)
        r.cells.insert(r.cells.begin() + (col - 1), std::size_t(count), GridCell());
    endInsertColumns();
}

// At least one header row always remains, and fewer rows drop the lower captions. No signal goes
// out: EntryGridHeader reads headerRows when it is next measured or painted.
void EntryGridModel::setHeaderRows(int n)
{
    headerRows = std::max(n, 1);
    for (GridColumn& c : cols)
        c.header.resize(std::size_t(headerRows));
}

QVariant EntryGridModel::data(const QModelIndex& index, int role) const
{
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const GridCell* c = cell(col, row);
    if (!c)
        return {};
    const CellType& t = typeOf(col, row);
    switch (role) {
    case Qt::DisplayRole: return cellDisplayText(t, c->text);
    case Qt::EditRole: return c->text;
    case Qt::ForegroundRole:
        if (c->fore.isValid())
            return c->fore;
        return {};
    case Qt::BackgroundRole:
        if (c->back.isValid())
            return c->back;
        // The cell's own background goes before the lock colour. With neither the value is empty,
        // and the painter takes the palette's base colour.
        if (lockedAt(col, row))
            return lockColor;
        return {};
    case Qt::TextAlignmentRole: return int(cellAlignment(t));
    case KindRole: return int(t.kind);
    case CaptionRole: return t.caption.isEmpty() ? c->text : t.caption;
    case CheckedRole: return isTickedText(c->text);
    // Editable takes readOnly into account, LockedRole below does not; the painter uses the latter
    // for buttons, which matches pressButton.
    case EditableRole: return !readOnly && !lockedAt(col, row);
    case LockedRole: return lockedAt(col, row);
    default: return {};
    }
}

QVariant EntryGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Vertical) {
        const GridCell* c = cell(0, section + 1);
        if (role == Qt::DisplayRole)
            return c && !c->text.isEmpty() ? c->text : QString::number(section + 1);
        if (role == Qt::ForegroundRole && c && c->fore.isValid())
            return c->fore;
        return {};
    }
    // Qt's header data has room for one caption per column, so only the first header row is given.
    // EntryGridHeader paints the rest straight from cols.
    if (role == Qt::DisplayRole && section >= 0 && section < int(cols.size()) && !cols[std::size_t(section)].header.empty())
        return cols[std::size_t(section)].header[0].text;
    return {};
}

Qt::ItemFlags EntryGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are not marked editable for Qt, because the grid opens its own editors over them.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---------------------------------------------------------------- view

EntryGridView::EntryGridView(EntryGrid* grid) : QTableView(grid), grid_(grid)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Lets Qt hand Tab and Backtab to keyPressEvent before it moves the focus. viewKeyPress
    // accepts the event, which keeps the focus in the grid.
    setTabKeyNavigation(true);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setMouseTracking(false);
}

void EntryGridView::keyPressEvent(QKeyEvent* e)
{
    // The base class is not called, so Qt's own cursor keys and keyboard search do not run beside
    // the grid's.
    grid_->viewKeyPress(e);
}

void EntryGridView::mousePressEvent(QMouseEvent* e)
{
    // The base handler, which would change the current cell and the selection itself, is not
    // called; the grid decides on both.
    setFocus(Qt::MouseFocusReason);
    grid_->viewMousePress(e);
}

void EntryGridView::mouseMoveEvent(QMouseEvent* e)
{
    grid_->viewMouseMove(e);
}

void EntryGridView::mouseReleaseEvent(QMouseEvent* e)
{
    grid_->dragging_ = false;
    e->accept();
}

void EntryGridView::mouseDoubleClickEvent(QMouseEvent* e)
{
    grid_->viewMouseDoubleClick(e);
}

bool EntryGridView::viewportEvent(QEvent* e)
{
    // Tip events are taken at the viewport because their position is then in the coordinates
    // indexAt expects.
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const QString tip = grid_->tipFor(he->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), tip, viewport());
        return true;
    }
    return QTableView::viewportEvent(e);
}

void EntryGridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The editors are separate widgets over the cells and would otherwise stay behind when the
    // cells scroll.
    grid_->placeEditor();
}

void EntryGridView::updateGeometries()
{
    QTableView::updateGeometries();
    // Runs after the base class has settled the new layout, so the cell rectangle is the current
    // one.
    grid_->placeEditor();
}

// ---------------------------------------------------------------- header

EntryGridHeader::EntryGridHeader(EntryGridModel* model, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), cells_(model)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    rowHeight_ = fontMetrics().height() + 10;
}

void EntryGridHeader::setRowHeight(int px)
{
    // At least one pixel, so the header keeps a height.
    rowHeight_ = std::max(px, 1);
    updateGeometry();
    viewport()->update();
}

QSize EntryGridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // Three header rows of 24 pixels give a header 72 pixels high.
    s.setHeight(rowHeight_ * cells_->headerRows);
    return s;
}

void EntryGridHeader::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const int nRows = cells_->headerRows;
    const int nCols = count();
    const QColor fill = color_.isValid() ? color_ : palette().color(QPalette::Button);
    const QColor line = palette().color(QPalette::Mid);
    // One flag per header cell, row after row. A joined block is painted once from its top left
    // cell and marks all it covers, so the loops skip the rest.
    std::vector<char> covered(std::size_t(nRows * std::max(nCols, 1)), 0);
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nCols; ++c) {
            if (covered[std::size_t(r * nCols + c)])
                continue;
            const auto& cols = cells_->cols;
            // A section without a stored header cell is painted as a blank one.
            const HeaderCell hc = c < int(cols.size()) && r < int(cols[std::size_t(c)].header.size())
                ? cols[std::size_t(c)].header[std::size_t(r)] : HeaderCell();
            // Spans are cut at the edge of the header: with 5 columns, a span of 4 starting at
            // index 3 becomes 2. This also keeps the marking loops inside covered.
            const int cs = std::clamp(hc.colSpan, 1, nCols - c);
            const int rs = std::clamp(hc.rowSpan, 1, nRows - r);
            for (int rr = r; rr < r + rs; ++rr)
                for (int cc = c; cc < c + cs; ++cc)
                    covered[std::size_t(rr * nCols + cc)] = 1;
            const auto [x, w] = visibleSpan(*this, c, c + cs - 1);
            if (w <= 0)
                continue;
            const QRect rect(x, r * rowHeight_, w, rs * rowHeight_);
            p.fillRect(rect, fill);
            p.setPen(line);
            // Only the right and bottom lines are drawn, so neighbouring blocks share a single
            // line.
            p.drawLine(rect.topRight(), rect.bottomRight());
            p.drawLine(rect.bottomLeft(), rect.bottomRight());
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignCenter, hc.text);
        }
    }
}

// ---------------------------------------------------------------- painter

void EntryGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // A grid that takes no focus (a totals strip) shows no cursor.
    const bool current = index == view_->currentIndex() && view_->focusPolicy() != Qt::NoFocus;
    const bool selected = opt.state & QStyle::State_Selected;
    // Without these flags the style draws neither its own highlight nor a focus frame; both are
    // painted at the end of this method in the grid's way.
    opt.state &= ~QStyle::State_Selected;
    opt.state &= ~QStyle::State_HasFocus;
    const auto kind = CellKind(index.data(EntryGridModel::KindRole).toInt());
    const bool editable = index.data(EntryGridModel::EditableRole).toBool();
    QStyle* style = view_->style();

    const bool withButton = current && editable && (kind == CellKind::Combo || kind == CellKind::DropDown);
    // The view has already painted the selection under the cell: paint the
    // cell's own background over it (a selected block gets a light tint below).
    const QVariant back = index.data(Qt::BackgroundRole);
    p->fillRect(option.rect, back.isValid() ? back.value<QColor>() : view_->palette().color(QPalette::Base));
    opt.palette.setColor(QPalette::HighlightedText, opt.palette.color(QPalette::Text));
    // The text gets 16 pixels less so that it does not run under the arrow button; the full
    // rectangle is put back right after.
    if (withButton)
        opt.rect.setRight(opt.rect.right() - buttonWidth());
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, view_);
    opt.rect = option.rect;

    if (kind == CellKind::CheckBox) {
        QStyleOptionButton b;
        b.state = QStyle::State_Enabled;
        b.state |= index.data(EntryGridModel::CheckedRole).toBool() ? QStyle::State_On : QStyle::State_Off;
        const QSize sz(style->pixelMetric(QStyle::PM_IndicatorWidth), style->pixelMetric(QStyle::PM_IndicatorHeight));
        b.rect = QRect(QPoint(0, 0), sz);
        b.rect.moveCenter(option.rect.center());
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &b, p, view_);
    } else if (kind == CellKind::Button) {
        QStyleOptionButton b;
        b.state = QStyle::State_Raised;
        if (!index.data(EntryGridModel::LockedRole).toBool())
            b.state |= QStyle::State_Enabled;
        b.rect = option.rect.adjusted(1, 1, -1, -1);
        b.text = index.data(EntryGridModel::CaptionRole).toString();
        style->drawControl(QStyle::CE_PushButton, &b, p, view_);
    }
    if (withButton) {
        QStyleOptionButton b;
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        // right() is the last pixel inside a QRect, hence the + 1: in a cell from 0 to 99 the
        // button covers 84 to 99.
        b.rect = QRect(option.rect.right() - buttonWidth() + 1, option.rect.top(), buttonWidth(), option.rect.height());
        style->drawControl(QStyle::CE_PushButton, &b, p, view_);
        QStyleOption a;
        a.rect = b.rect.adjusted(3, 3, -3, -3);
        a.state = QStyle::State_Enabled;
        a.palette = option.palette;
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &a, p, view_);
    }
    if (selected && !current) {
        QColor h = option.palette.color(QPalette::Highlight);
        // An alpha of 60 out of 255 leaves the text under the tint readable.
        h.setAlpha(60);
        p->fillRect(option.rect, h);
    }
    if (current) {
        p->save();
        p->setPen(QPen(option.palette.color(QPalette::Text), 2));
        // The two pixel pen is centred on the rectangle, so it is drawn one pixel inside to keep
        // the frame within the cell.
        p->drawRect(option.rect.adjusted(1, 1, -1, -1));
        p->restore();
    }
}

// ---------------------------------------------------------------- list editor

void EntryGridCombo::hidePopup()
{
    // The list is closed first and then reported. The choice may not have been announced yet at
    // this point, which is why onComboHidden waits for the event loop.
    QComboBox::hidePopup();
    emit popupHidden();
}

} // namespace qz::ui

// The entry grid's engine: its shape, the cells and their hidden values,
// kinds, locks and layout, the cursor with its moves and their leave events,
// and the focus. The keys and the mouse are entrygrid_keys.cpp, the editor
// over a cell and the drop-downs entrygrid_editor.cpp; what a cell may hold
// is decided by the cell rules (entrycells.h).
#include "platform/ui/entrygrid.h"

#include "platform/ui/entrygrid_p.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qz::ui {

namespace {

// A row is never drawn less than one pixel high.
int rowPixels(int twips, int dpi)
{
    return std::max(1, twipsToPixels(twips, dpi));
}

} // namespace

// ---------------------------------------------------------------- set-up

EntryGrid::EntryGrid(QWidget* parent) : QWidget(parent)
{
    // The view, its header and the delegate share one model. Sizes are set up before the resize
    // handlers below are connected, so the set-up is not mistaken for a drag by the user.
    model_ = new EntryGridModel(this);
    view_ = new EntryGridView(this);
    view_->setModel(model_);
    header_ = new EntryGridHeader(model_, view_);
    view_->setHorizontalHeader(header_);
    view_->setItemDelegate(new EntryGridDelegate(view_));
    header_->setSectionsClickable(false);
    QHeaderView* vh = view_->verticalHeader();
    vh->setSectionsClickable(false);
    vh->setHighlightSections(false);
    // A low row set by setRowHeight must not be raised to the header's usual minimum; rowPixels
    // sets the floor of one pixel instead.
    vh->setMinimumSectionSize(1);
    // Sizes are kept in twips, 1440 to the inch, and turned into pixels for the view: at 96 dpi
    // one pixel is 15 twips.
    defaultRowHeight_ = pixelsToTwips(fontMetrics().height() + 8, dpiY());
    vh->setDefaultSectionSize(rowPixels(defaultRowHeight_, dpiY()));
    header_->setMinimumSectionSize(0);
    headerRowHeight_ = pixelsToTwips(header_->rowHeight(), dpiY());
    rowHeaderWidth_ = pixelsToTwips(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8, dpiX());
    vh->setFixedWidth(twipsToPixels(rowHeaderWidth_, dpiX()));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(view_);
    setFocusProxy(view_);

    // One line edit serves the cells in turn. It lives in the viewport, so it shares the
    // coordinates of the cell rectangles.
    lineEditor_ = new QLineEdit(view_->viewport());
    lineEditor_->setFrame(false);
    lineEditor_->hide();
    lineEditor_->installEventFilter(this);
    view_->installEventFilter(this);
    connect(lineEditor_, &QLineEdit::textEdited, this, [this] {
        // Columns and rows count from 1, so an editCol_ of 0 means that no edit is open.
        if (updatingEditor_ || editCol_ == 0)
            return;
        EventScope scope(inEvent_);
        emit editChange(editCol_, editRow_);
    });

    comboEditor_ = new EntryGridCombo(view_->viewport());
    comboEditor_->hide();
    connect(comboEditor_, &QComboBox::activated, this, &EntryGrid::onComboActivated);
    connect(comboEditor_, &EntryGridCombo::popupHidden, this, &EntryGrid::onComboHidden);

    // A size the user drags is kept in twips; a size given by code is
    // already kept and only comes back here rounded to pixels.
    connect(header_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Hiding a column also arrives here, with size 0, and must not wipe the kept width.
        // Without the comparison, 1000 twips set by code at 96 dpi would be replaced by a multiple
        // of 15.
        if (size > 0 && logical < columnCount() && size != widthPixels(logical + 1))
            model_->cols[std::size_t(logical)].width = pixelsToTwips(size, dpiX());
        placeEditor();
        emit columnWidthChanged(logical + 1);
    });
    connect(vh, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (size > 0 && logical < rowCount() && size != rowPixels(rowHeight(logical + 1), dpiY()))
            model_->rows[std::size_t(logical)].height = pixelsToTwips(size, dpiY());
    });
    auto topLeft = [this] {
        const int c = view_->columnAt(0);
        const int r = view_->rowAt(0);
        // The view counts from 0 and answers -1 where there is no cell; the signal counts from 1
        // and keeps the -1.
        emit topLeftChanged(c < 0 ? -1 : c + 1, r < 0 ? -1 : r + 1);
    };
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, topLeft);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, topLeft);
    connect(qApp, &QApplication::focusChanged, this, &EntryGrid::onFocusChanged);
}

EntryGrid::~EntryGrid()
{
    // Deleting the child that has the focus changes the focus while the QWidget part is being
    // destroyed. By then EntryGrid's own members are gone, so the slot must no longer be
    // connected.
    disconnect(qApp, &QApplication::focusChanged, this, &EntryGrid::onFocusChanged);
}

QTableView* EntryGrid::view() const
{
    return view_;
}

int EntryGrid::dpiX() const
{
    return logicalDpiX();
}

int EntryGrid::dpiY() const
{
    return logicalDpiY();
}

int EntryGrid::widthPixels(int col) const
{
    return std::max(0, twipsToPixels(columnWidth(col), dpiX()));
}

// ---------------------------------------------------------------- shape

int EntryGrid::rowCount() const
{
    return int(model_->rows.size());
}

int EntryGrid::columnCount() const
{
    return int(model_->cols.size());
}

static void ensureCurrent(EntryGrid* g)
{
    // Cells without a cursor arise when an empty grid gets its first rows or columns. The cursor
    // is set by setActiveCell, which raises no leaveCell, as no cell is being left.
    if (g->rowCount() > 0 && g->columnCount() > 0 && !g->view()->currentIndex().isValid())
        g->setActiveCell(1, 1);
}

void EntryGrid::setRowCount(int rows)
{
    // An edit in a row that is about to go must be closed while the row still exists.
    if (editRow_ > rows)
        finishEdit(false);
    model_->resizeRows(rows);
    ensureCurrent(this);
}

void EntryGrid::setColumnCount(int cols)
{
    if (editCol_ > cols)
        finishEdit(false);
    model_->resizeCols(cols);
    ensureCurrent(this);
    emit columnCountChanged();
}

void EntryGrid::insertRows(int row, int count)
{
    if (count <= 0)
        return;
    // editRow_ is a plain number: after the insertion it could name another row, so the edit is
    // closed first.
    finishEdit(true);
    model_->insertGridRows(row, count);
    ensureCurrent(this);
}

void EntryGrid::removeRows(int row, int count)
{
    if (count <= 0 || row < 1 || row > rowCount())
        return;
    finishEdit(true);
    model_->removeGridRows(row, count);
    ensureCurrent(this);
    // The cursor's row number may now stand for a different row, so the text noted on entry is
    // read afresh.
    enterText_ = text(activeCol(), activeRow());
}

void EntryGrid::insertColumns(int col, int count)
{
    if (count <= 0)
        return;
    finishEdit(true);
    model_->insertGridCols(col, count);
    ensureCurrent(this);
    header_->viewport()->update();
    emit columnCountChanged();
}

int EntryGrid::lastDataRow() const
{
    for (int r = rowCount(); r >= 1; --r)
        for (const GridCell& c : model_->rows[std::size_t(r - 1)].cells)
            if (!c.text.trimmed().isEmpty())
                return r;
    return 0;
}

// ---------------------------------------------------------------- contents

QString EntryGrid::text(int col, int row) const
{
    if (row == 0)
        return headerText(col, 0);
    // For the cell being edited the answer is what stands in the editor now, not yet normalised.
    if (editCol_ != 0 && col == editCol_ && row == editRow_)
        return lineEditor_->text();
    const GridCell* c = model_->cell(col, row);
    return c ? c->text : QString();
}

void EntryGrid::setText(int col, int row, const QString& text)
{
    if (row == 0) {
        setHeaderText(col, text, 0);
        return;
    }
    // While the cell is being edited the text goes into the editor as given; the held text and the
    // combo index are not touched here.
    if (editCol_ != 0 && col == editCol_ && row == editRow_) {
        updatingEditor_ = true;
        lineEditor_->setText(text);
        updatingEditor_ = false;
        return;
    }
    GridCell* c = model_->cell(col, row);
    if (!c)
        return;
    const CellType& t = model_->typeOf(col, row);
    // A number written by code keeps its value even beyond the typing limits.
    const QString n = normaliseCellText(t, text).text;
    // The result's ok flag is not asked: "1234.567" in a cell with two decimals is held as
    // "1234.57", and a text that is no number is held unchanged.
    c->text = n;
    // The index follows the text: the first entry equal to it, or -1 when the list has none.
    if (t.kind == CellKind::Combo)
        c->comboIndex = int(t.items.indexOf(n));
    model_->touch(col, row);
}

qz::Decimal EntryGrid::value(int col, int row) const
{
    // An empty, missing or unreadable cell gives a default Decimal, so a caller who must tell
    // these apart has to ask text().
    return qz::Decimal::parse(text(col, row).trimmed()).value_or(qz::Decimal());
}

void EntryGrid::setValue(int col, int row, const qz::Decimal& v)
{
    // setText then rounds to the decimals of the cell, so value() may give back less than was
    // written here.
    setText(col, row, v.toString());
}

// The stored id, stored code and tag stand beside the text: setText leaves them alone, so a new
// text keeps the old ones until they are set again or clearCell empties them.
QString EntryGrid::storedId(int col, int row) const
{
    const GridCell* c = model_->cell(col, row);
    return c ? c->storedId : QString();
}

void EntryGrid::setStoredId(int col, int row, const QString& id)
{
    if (GridCell* c = model_->cell(col, row))
        c->storedId = id;
}

QString EntryGrid::storedCode(int col, int row) const
{
    const GridCell* c = model_->cell(col, row);
    return c ? c->storedCode : QString();
}

void EntryGrid::setStoredCode(int col, int row, const QString& code)
{
    if (GridCell* c = model_->cell(col, row))
        c->storedCode = code;
}

QString EntryGrid::tag(int col, int row) const
{
    const GridCell* c = model_->cell(col, row);
    return c ? c->tag : QString();
}

void EntryGrid::setTag(int col, int row, const QString& tag)
{
    if (GridCell* c = model_->cell(col, row))
        c->tag = tag;
}

void EntryGrid::clearCell(int col, int row)
{
    setText(col, row, QString());
    if (GridCell* c = model_->cell(col, row)) {
        c->storedId.clear();
        c->storedCode.clear();
        c->tag.clear();
        // Set outright, because setText would have found an index in a list that has an empty
        // entry.
        c->comboIndex = -1;
    }
}

QColor EntryGrid::textColor(int col, int row) const
{
    const GridCell* c = model_->cell(col, row);
    return c ? c->fore : QColor();
}

void EntryGrid::setTextColor(int col, int row, const QColor& color)
{
    if (GridCell* c = model_->cell(col, row)) {
        c->fore = color;
        model_->touch(col, row);
    }
}

void EntryGrid::setBackColor(int col, int row, const QColor& color)
{
    if (GridCell* c = model_->cell(col, row)) {
        c->back = color;
        model_->touch(col, row);
    }
}

bool EntryGrid::isChecked(int col, int row) const
{
    return isTickedText(text(col, row));
}

void EntryGrid::setChecked(int col, int row, bool on)
{
    setText(col, row, on ? QStringLiteral("1") : QStringLiteral("0"));
}

int EntryGrid::comboIndex(int col, int row) const
{
    const GridCell* c = model_->cell(col, row);
    return c ? c->comboIndex : -1;
}

void EntryGrid::setComboIndex(int col, int row, int index)
{
    GridCell* c = model_->cell(col, row);
    if (!c)
        return;
    const CellType& t = model_->typeOf(col, row);
    // An index outside the list means no choice, and the cell's text is emptied with it.
    if (index < 0 || index >= t.items.size())
        index = -1;
    // An open editor would go on answering for this cell in text() and hide the new entry.
    if (editCol_ == col && editRow_ == row)
        finishEdit(false);
    c->comboIndex = index;
    c->text = index >= 0 ? t.items[index] : QString();
    model_->touch(col, row);
}

QString EntryGrid::comboCode(int col, int row) const
{
    const int i = comboIndex(col, row);
    // value() gives an empty string when the list of codes is shorter than the list of entries.
    return i >= 0 ? model_->typeOf(col, row).codes.value(i) : QString();
}

// ---------------------------------------------------------------- kinds and locks

void EntryGrid::setColumnType(int col, const CellType& type)
{
    if (col < 1 || col > columnCount())
        return;
    // The edit ends under the type it was begun with, before the new one is in place. Texts
    // already held are not rewritten; the new rules apply to what is written later.
    if (editCol_ == col)
        finishEdit(true);
    model_->cols[std::size_t(col - 1)].type = type;
    model_->touchAll();
}

CellType EntryGrid::columnType(int col) const
{
    return col >= 1 && col <= columnCount() ? model_->cols[std::size_t(col - 1)].type : CellType();
}

void EntryGrid::setCellType(int col, int row, const CellType& type)
{
    if (editCol_ == col && editRow_ == row)
        finishEdit(true);
    if (GridCell* c = model_->cell(col, row)) {
        c->type = type;
        model_->touch(col, row);
    }
}

void EntryGrid::resetCellType(int col, int row)
{
    if (GridCell* c = model_->cell(col, row)) {
        c->type.reset();
        model_->touch(col, row);
    }
}

CellType EntryGrid::cellType(int col, int row) const
{
    return model_->typeOf(col, row);
}

void EntryGrid::setLocked(int col, int row, bool locked)
{
    if (GridCell* c = model_->cell(col, row)) {
        c->locked = locked;
        model_->touch(col, row);
    }
}

void EntryGrid::setColumnLocked(int col, bool locked)
{
    if (col < 1 || col > columnCount())
        return;
    model_->cols[std::size_t(col - 1)].locked = locked;
    // The cells' own locks are dropped, so exceptions have to be set with setLocked after this
    // call, not before it.
    for (GridRow& r : model_->rows)
        r.cells[std::size_t(col - 1)].locked.reset();
    model_->touchAll();
}

bool EntryGrid::isLocked(int col, int row) const
{
    return model_->lockedAt(col, row);
}

void EntryGrid::setLockColor(const QColor& c)
{
    model_->lockColor = c;
    model_->touchAll();
}

QColor EntryGrid::lockColor() const
{
    return model_->lockColor;
}

void EntryGrid::setReadOnly(bool on)
{
    // The edit is closed while the grid still counts as writable. The flag is held twice, here and
    // in the model, and the two must change together.
    if (on)
        finishEdit(true);
    readOnly_ = on;
    model_->readOnly = on;
    model_->touchAll();
}

bool EntryGrid::isReadOnly() const
{
    return readOnly_;
}

bool EntryGrid::isEditable(int col, int row) const
{
    if (readOnly_ || !model_->cell(col, row) || col < 1 || model_->lockedAt(col, row))
        return false;
    const CellKind k = model_->typeOf(col, row).kind;
    // Check boxes and combo boxes count as editable though they may take no typing; isTyped tells
    // those apart.
    return k != CellKind::Static && k != CellKind::Button;
}

// ---------------------------------------------------------------- layout

void EntryGrid::setColumnHidden(int col, bool hidden)
{
    // Column 0 stands for the row headers in the calls for hiding and width.
    if (col == 0) {
        setRowHeadersVisible(!hidden);
        return;
    }
    if (col < 1 || col > columnCount())
        return;
    if (hidden && editCol_ == col)
        finishEdit(true);
    view_->setColumnHidden(col - 1, hidden);
    header_->viewport()->update();
    emit columnHiddenChanged(col);
}

bool EntryGrid::isColumnHidden(int col) const
{
    if (col == 0)
        return !rowHeadersVisible_;
    return col >= 1 && col <= columnCount() && view_->isColumnHidden(col - 1);
}

void EntryGrid::setColumnWidth(int col, int twips)
{
    if (col == 0) {
        rowHeaderWidth_ = std::max(twips, 0);
        view_->verticalHeader()->setFixedWidth(twipsToPixels(rowHeaderWidth_, dpiX()));
        // A width of 0 hides the row headers without changing rowHeadersVisible_, so a later width
        // above 0 brings them back.
        view_->verticalHeader()->setVisible(rowHeadersVisible_ && rowHeaderWidth_ > 0);
        view_->relayout();
        emit columnWidthChanged(0);
        return;
    }
    if (col < 1 || col > columnCount())
        return;
    const int before = view_->columnWidth(col - 1);
    // The model must have the width before the view does: the resize handler compares pixels with
    // widthPixels() and would otherwise take this for a drag and keep the rounded size.
    model_->cols[std::size_t(col - 1)].width = std::max(twips, 0);
    view_->setColumnWidth(col - 1, widthPixels(col));
    // The view reports only a change of its pixels; a hidden column or a
    // change within one pixel is reported here.
    if (view_->isColumnHidden(col - 1) || view_->columnWidth(col - 1) == before)
        emit columnWidthChanged(col);
}

int EntryGrid::columnWidth(int col) const
{
    if (col == 0)
        return rowHeaderWidth_;
    if (col < 1 || col > columnCount())
        return 0;
    const int w = model_->cols[std::size_t(col - 1)].width;
    // A negative width marks a column that was never given one; it takes the header's default.
    return w >= 0 ? w : pixelsToTwips(header_->defaultSectionSize(), dpiX());
}

void EntryGrid::setColumnWidthChars(int col, double chars)
{
    // Eight pixels of margin, and a half for rounding: 10 characters of 7 pixels give 78.5, cut to
    // 78.
    setColumnWidth(col, pixelsToTwips(int(chars * fontMetrics().averageCharWidth() + 8.5), dpiX()));
}

void EntryGrid::setColumnTag(int col, const QString& tag)
{
    if (col >= 1 && col <= columnCount())
        model_->cols[std::size_t(col - 1)].tag = tag;
}

QString EntryGrid::columnTag(int col) const
{
    return col >= 1 && col <= columnCount() ? model_->cols[std::size_t(col - 1)].tag : QString();
}

void EntryGrid::setRowHeight(int row, int twips)
{
    if (row == 0) {
        setHeaderRowHeight(twips);
    } else if (row >= 1 && row <= rowCount()) {
        // Kept before the view is told, for the same reason as in setColumnWidth.
        model_->rows[std::size_t(row - 1)].height = std::max(twips, 1);
        view_->setRowHeight(row - 1, rowPixels(rowHeight(row), dpiY()));
    }
}

int EntryGrid::rowHeight(int row) const
{
    if (row == 0)
        return headerRowHeight_;
    if (row >= 1 && row <= rowCount()) {
        const int h = model_->rows[std::size_t(row - 1)].height;
        // A negative height means that the row has none of its own and follows the default.
        if (h >= 0)
            return h;
    }
    return defaultRowHeight_;
}

void EntryGrid::setDefaultRowHeight(int twips)
{
    defaultRowHeight_ = std::max(twips, 1);
    // Rows lose their own heights, also those the user dragged. This comes before the view's
    // change, since the resize handler compares with rowHeight() and would keep a difference as
    // the row's own height.
    for (GridRow& r : model_->rows)
        r.height = -1;
    view_->verticalHeader()->setDefaultSectionSize(rowPixels(defaultRowHeight_, dpiY()));
}

void EntryGrid::setRowHeadersVisible(bool on)
{
    rowHeadersVisible_ = on;
    view_->verticalHeader()->setVisible(on && rowHeaderWidth_ > 0);
    view_->relayout();
    emit columnHiddenChanged(0);
    emit columnWidthChanged(0);
}

bool EntryGrid::rowHeadersVisible() const
{
    return rowHeadersVisible_;
}

void EntryGrid::setHeaderRowCount(int n)
{
    model_->setHeaderRows(n);
    header_->updateGeometry();
    view_->relayout();
    header_->viewport()->update();
}

int EntryGrid::headerRowCount() const
{
    return model_->headerRows;
}

void EntryGrid::setHeaderText(int col, const QString& text, int headerRow)
{
    // Header rows count from 0 and must exist: a text for a row that setHeaderRowCount has not yet
    // made is dropped.
    if (col < 1 || col > columnCount() || headerRow < 0 || headerRow >= model_->headerRows)
        return;
    model_->cols[std::size_t(col - 1)].header[std::size_t(headerRow)].text = text;
    header_->viewport()->update();
}

QString EntryGrid::headerText(int col, int headerRow) const
{
    if (col < 1 || col > columnCount() || headerRow < 0 || headerRow >= model_->headerRows)
        return {};
    return model_->cols[std::size_t(col - 1)].header[std::size_t(headerRow)].text;
}

void EntryGrid::setHeaderSpan(int col, int headerRow, int colSpan, int rowSpan)
{
    if (col < 1 || col > columnCount() || headerRow < 0 || headerRow >= model_->headerRows)
        return;
    HeaderCell& h = model_->cols[std::size_t(col - 1)].header[std::size_t(headerRow)];
    h.colSpan = std::max(colSpan, 1);
    h.rowSpan = std::max(rowSpan, 1);
    header_->viewport()->update();
}

void EntryGrid::setHeaderRowHeight(int twips)
{
    headerRowHeight_ = std::max(twips, 1);
    header_->setRowHeight(rowPixels(headerRowHeight_, dpiY()));
    view_->relayout();
}

void EntryGrid::setHeaderVisible(bool on)
{
    header_->setVisible(on);
    view_->relayout();
}

void EntryGrid::setHeaderColor(const QColor& c)
{
    header_->setColor(c);
    QHeaderView* vh = view_->verticalHeader();
    QPalette p = vh->palette();
    p.setColor(QPalette::Button, c);
    p.setColor(QPalette::Window, c);
    vh->setPalette(p);
}

void EntryGrid::setGridColor(const QColor& background)
{
    QPalette p = view_->palette();
    p.setColor(QPalette::Base, background);
    view_->setPalette(p);
}

// ---------------------------------------------------------------- cursor and selection

int EntryGrid::activeCol() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.column() + 1 : -1;
}

int EntryGrid::activeRow() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() + 1 : -1;
}

void EntryGrid::setCurrent(int col, int row)
{
    // The model's indexes count from 0, the grid's cells from 1. Moving the cursor here raises no
    // leaveCell; that is left to the callers.
    const QModelIndex i = model_->index(row - 1, col - 1);
    if (!i.isValid())
        return;
    view_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    view_->scrollTo(i);
}

void EntryGrid::selectCellOnly(int col, int row)
{
    // The anchor moves to the same cell, so that it and the selection start again together.
    anchorCol_ = col;
    anchorRow_ = row;
    const QModelIndex i = model_->index(row - 1, col - 1);
    if (i.isValid())
        view_->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
}

// The move made by code: it emits no leaveCell, cannot be cancelled and, unlike moveActiveCell, is
// not refused inside a handler. Positions outside the grid are brought to its edge.
void EntryGrid::setActiveCell(int col, int row)
{
    if (rowCount() == 0 || columnCount() == 0)
        return;
    col = std::clamp(col, 1, columnCount());
    row = std::clamp(row, 1, rowCount());
    // An edit in the target cell itself stays open.
    if (editCol_ != 0 && (editCol_ != col || editRow_ != row))
        finishEdit(true);
    if (comboCol_ != 0) {
        // Cleared before hide(), which can shift the focus and so run onFocusChanged, where
        // comboCol_ is tested.
        comboCol_ = 0;
        comboEditor_->hide();
    }
    setCurrent(col, row);
    selectCellOnly(col, row);
    enterText_ = text(col, row);
}

void EntryGrid::setSelection(int col1, int row1, int col2, int row2)
{
    if (rowCount() == 0 || columnCount() == 0)
        return;
    // The corners may come in any order: (5, 3) and (2, 1) select columns 2 to 5 and rows 1 to 3.
    // The cursor stays where it is.
    const int c1 = std::clamp(std::min(col1, col2), 1, columnCount());
    const int c2 = std::clamp(std::max(col1, col2), 1, columnCount());
    const int r1 = std::clamp(std::min(row1, row2), 1, rowCount());
    const int r2 = std::clamp(std::max(row1, row2), 1, rowCount());
    view_->selectionModel()->select(QItemSelection(model_->index(r1 - 1, c1 - 1), model_->index(r2 - 1, c2 - 1)),
                                    QItemSelectionModel::ClearAndSelect);
}

QRect EntryGrid::selection() const
{
    const QModelIndexList sel = view_->selectionModel()->selectedIndexes();
    // Without a selection the cursor's cell stands in for it; without a cursor the rectangle is
    // null.
    if (sel.isEmpty()) {
        const int c = activeCol(), r = activeRow();
        return c >= 1 ? QRect(c, r, 1, 1) : QRect();
    }
    int c1 = INT_MAX, r1 = INT_MAX, c2 = 0, r2 = 0;
    for (const QModelIndex& i : sel) {
        c1 = std::min(c1, i.column() + 1);
        c2 = std::max(c2, i.column() + 1);
        r1 = std::min(r1, i.row() + 1);
        r2 = std::max(r2, i.row() + 1);
    }
    // The box around the selected cells, both corners included: cells (2, 1) and (4, 3) give a
    // rectangle at (2, 1), 3 wide and 3 high, even if cells between them are not selected.
    return QRect(QPoint(c1, r1), QPoint(c2, r2));
}

// The move that can be refused, used by the keys in moveNext, moveEnter and navigate. The order
// matters: the typed text is settled first, then leaveCell is raised with the cursor still on the
// old cell, and the cursor moves last. False means that the move did not take place.
bool EntryGrid::moveActiveCell(int col, int row)
{
    if (inEvent_ > 0 || rowCount() == 0 || columnCount() == 0)
        return false;
    // A word typed into a number cell keeps the cursor there, in view.
    if (refuseNonNumber())
        return false;
    col = std::clamp(col, 1, columnCount());
    row = std::clamp(row, 1, rowCount());
    if (!finishEdit(true))
        return false;
    const int oc = activeCol(), orow = activeRow();
    // Staying on the cell closes the edit and shrinks the selection to it, but is no leaving, so
    // no event is raised.
    if (oc == col && orow == row) {
        selectCellOnly(col, row);
        return true;
    }
    bool cancel = false;
    {
        // The scope covers the handler alone: a move the handler asks for through moveActiveCell
        // is refused, so moves do not nest.
        EventScope scope(inEvent_);
        emit leaveCell(oc, orow, col, row, cancel);
    }
    if (cancel) {
        view_->viewport()->update();
        return false;
    }
    // The handler may have added or removed rows.
    if (rowCount() == 0)
        return false;
    // If the handler cut ten rows to seven, a move to row 9 now ends in row 7.
    row = std::clamp(row, 1, rowCount());
    col = std::clamp(col, 1, columnCount());
    setCurrent(col, row);
    selectCellOnly(col, row);
    // Read after the move, so that it is the new cell's text on entry.
    enterText_ = text(col, row);
    return true;
}

bool EntryGrid::isVisibleColumn(int col) const
{
    return col >= 1 && col <= columnCount() && !view_->isColumnHidden(col - 1);
}

bool EntryGrid::isStop(int col, int row) const
{
    if (!isVisibleColumn(col))
        return false;
    // A read-only grid can still be walked through cell by cell, locked cells included.
    if (readOnly_)
        return true;
    // A button is a stop, although isEditable says no to it, so the keyboard can reach it.
    return !model_->lockedAt(col, row) && model_->typeOf(col, row).kind != CellKind::Static;
}

// Walks along the row and on into the next one, or backwards into the one before: in a grid of 5
// columns the search after (5, 2) goes on at (1, 3). Running out of rows ends it with a null
// point, which no cell can be, as cells count from 1.
QPoint EntryGrid::nextStop(int col, int row, bool backwards) const
{
    const int n = columnCount();
    if (col < 1)
        return {};
    for (;;) {
        col += backwards ? -1 : 1;
        if (col > n) {
            col = 1;
            ++row;
        } else if (col < 1) {
            col = n;
            --row;
        }
        if (row < 1 || row > rowCount())
            return {};
        if (isStop(col, row))
            return {col, row};
    }
}

bool EntryGrid::moveNext(bool backwards)
{
    const int fromCol = activeCol(), fromRow = activeRow();
    QPoint to = nextStop(fromCol, fromRow, backwards);
    // Past the last stop the cursor stays and the edit is merely closed; without a cursor the
    // answer is false.
    if (to.isNull())
        return fromCol >= 1 && endEditByKey();
    if (!moveActiveCell(to.x(), to.y()))
        return false;
    // Leaving the cell may have locked, hidden or shown cells on the way (an
    // account that takes no currency, or one that shows the currency
    // columns): the cursor goes on to the cell that now follows the one it
    // left, leaving the cell it rests on as any move does. Each round moves
    // the cursor for good; a few rounds settle every grid of the suite.
    for (int round = 0; round < 4; ++round) {
        // Always reckoned from the cell that was left, not from where the cursor rests: if leaving
        // (2, 1) locked (3, 1), the next stop is now (4, 1) and the cursor goes on there.
        to = nextStop(fromCol, fromRow, backwards);
        if (to.isNull() || (to.x() == activeCol() && to.y() == activeRow()))
            return true;
        if (!moveActiveCell(to.x(), to.y()))
            return false;
    }
    return true;
}

bool EntryGrid::moveEnter()
{
    switch (enterAction_) {
    case EnterAction::NextColumn:
        return moveNext(false);
    case EnterAction::NextRow:
        // In the last row there is nowhere to go down to, so Enter closes the edit instead.
        if (activeRow() < rowCount())
            return moveActiveCell(activeCol(), activeRow() + 1);
        return endEditByKey();
    case EnterAction::None:
        return endEditByKey();
    }
    return false;
}

void EntryGrid::navigate(int key, Qt::KeyboardModifiers mods)
{
    int c = activeCol(), r = activeRow();
    if (c < 1)
        return;
    // One row less than fits, so a line of the old page stays in view: 300 pixels at 20 a row give
    // 14. The default height is used even where rows have their own, and a page is at least one
    // row.
    const int page = std::max(1, view_->viewport()->height() / std::max(1, view_->verticalHeader()->defaultSectionSize()) - 1);
    // Passes over hidden columns and gives back the start when there is no visible one left.
    // Locked and static cells are not passed over, unlike in nextStop.
    auto stepCol = [this](int from, int dir) {
        for (int x = from + dir; x >= 1 && x <= columnCount(); x += dir)
            if (isVisibleColumn(x))
                return x;
        return from;
    };
    switch (key) {
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    case Qt::Key_Left: c = stepCol(c, -1); break;
    case Qt::Key_Right: c = stepCol(c, 1); break;
    case Qt::Key_PageUp: r -= page; break;
    case Qt::Key_PageDown: r += page; break;
    case Qt::Key_Home:
        // Starting from 0, before the first column, finds the first visible one; End does the same
        // from beyond the last.
        c = stepCol(0, 1);
        if (mods & Qt::ControlModifier)
            r = 1;
        break;
    case Qt::Key_End:
        c = stepCol(columnCount() + 1, -1);
        if (mods & Qt::ControlModifier)
            r = rowCount();
        break;
    default: return;
    }
    r = std::clamp(r, 1, rowCount());
    moveActiveCell(c, r);
}

// ---------------------------------------------------------------- cell geometry

QRect EntryGrid::cellRect(int col, int row) const
{
    return view_->visualRect(model_->index(row - 1, col - 1));
}

QRect EntryGrid::buttonRect(int col, int row) const
{
    const QRect r = cellRect(col, row);
    const int w = EntryGridDelegate::buttonWidth();
    // QRect's right edge is the last pixel inside: a cell from 100 to 179 with a button 17 wide
    // puts it at 163 to 179.
    return QRect(r.right() - w + 1, r.top(), w, r.height());
}

// ---------------------------------------------------------------- focus

bool EntryGrid::isInside(const QWidget* w) const
{
    // isAncestorOf holds within one window, so a popup or dialog opened from the grid counts as
    // outside.
    return w && (w == this || isAncestorOf(w));
}

void EntryGrid::onFocusChanged(QWidget* old, QWidget* now)
{
    const bool oldIn = isInside(old), nowIn = isInside(now);
    // Focus passing between the view and its editors stays inside the grid and is no event.
    if (oldIn == nowIn)
        return;
    if (oldIn) {
        // A message box, a picker or a list opened by a handler, or another
        // program: the grid keeps its edit and raises nothing.
        if (!now || now->window() != window() || inEvent_ > 0)
            return;
        const int col = activeCol(), row = activeRow();
        finishEdit(true);
        if (comboCol_ != 0) {
            comboCol_ = 0;
            comboEditor_->hide();
        }
        bool cancel = false; // the focus has gone: a cancel cannot keep it
        // Both signals run within the scope: a message box opened by their handlers cannot set off
        // another round of focus events.
        EventScope scope(inEvent_);
        // A target of -1, -1 tells the handler that the focus leaves the grid rather than moving
        // to another cell.
        emit leaveCell(col, row, -1, -1, cancel);
        emit lostFocus();
        return;
    }
    // Going to another window raised no lostFocus, so coming back raises no gotFocus.
    if (!old || old->window() != window()) {
        // Back from another window: the edit goes on where it was.
        if (editCol_ != 0 && now != lineEditor_)
            lineEditor_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (inEvent_ > 0)
        return;
    EventScope scope(inEvent_);
    emit gotFocus();
}

} // namespace qz::ui

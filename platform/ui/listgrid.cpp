// ListGrid: a table view over GridData. The header rows are drawn by a
// header view of their own (so they stay on top and can merge), frozen
// columns by a second view laid over the left edge sharing the model and
// the selection.
#include "platform/ui/listgrid.h"

#include "platform/ui/gridheader_p.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetrics>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace qz::ui {

namespace {

// Pixels a column needs besides its text: the cell's margins and its grid line.
constexpr int kCellMargins = 12;

} // namespace

// ---------------------------------------------------------------- model

class ListGridModel : public QAbstractTableModel {
public:
    explicit ListGridModel(const GridData* d, QObject* parent) : QAbstractTableModel(parent), d_(d) {}

    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : shown_; }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : d_->cols(); }

    QVariant data(const QModelIndex& i, int role) const override
    {
        // Model rows leave out the header rows: with 2 fixed rows, model row 0 is row 2 of the
        // data.
        const int r = i.row() + d_->fixedRows(), c = i.column();
        switch (role) {
        case Qt::DisplayRole:
            return d_->displayText(r, c);
        case Qt::TextAlignmentRole:
            // The text is fetched only for General alignment; with another alignment an empty
            // string is passed instead.
            return int(qtAlignment(d_->colAlignment(c), d_->colAlignment(c) == Align::General ? d_->text(r, c) : QString()));
        case Qt::ForegroundRole: {
            const QColor fc = d_->foreColor(r, c);
            return fc.isValid() ? QVariant(fc) : QVariant();
        }
        case Qt::BackgroundRole: {
            const QColor bc = d_->backColor(r, c);
            if (bc.isValid())
                return bc;
            // The cell's own colour wins, then the colour of the whole grid; with neither, the
            // empty variant leaves the background to the view's palette.
            return d_->backColor().isValid() ? QVariant(d_->backColor()) : QVariant();
        }
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }

    // Shows rows appended to the data since the last call, in one insertion.
    void showPending()
    {
        // The count can move both ways: with 3 rows shown and 5 in the data, rows 3 to 4 are
        // inserted; with 5 shown and 3 in the data, the same two are removed.
        const int target = d_->dataRows();
        if (target > shown_) {
            beginInsertRows({}, shown_, target - 1);
            shown_ = target;
            endInsertRows();
        } else if (target < shown_) {
            beginRemoveRows({}, target, shown_ - 1);
            shown_ = target;
            endRemoveRows();
        }
    }
    // The data row r (from 0) was removed from the data.
    void removeShown(int r)
    {
        // Needs shown_ to have matched the data before the row went, so that both counts agree
        // again afterwards; ListGrid::removeRow flushes first for that reason.
        beginRemoveRows({}, r, r);
        --shown_;
        endRemoveRows();
    }
    bool pending() const { return shown_ != d_->dataRows(); }
    void reset()
    {
        beginResetModel();
        shown_ = d_->dataRows();
        endResetModel();
    }
    void cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol)
    {
        // Rows not yet shown need no signal: the views read them when they are inserted. A range
        // running past the last shown row is cut there, so index() gets a row the model has.
        if (shown_ == 0 || firstRow >= shown_)
            return;
        emit dataChanged(index(firstRow, firstCol), index(std::min(lastRow, shown_ - 1), lastCol));
    }

private:
    const GridData* d_;
    // The data rows the views have been told of. It may lag behind the data until showPending() or
    // reset(), and rowCount() answers with it because Qt wants the count to change only between
    // the begin and end calls.
    int shown_ = 0;
};

// --------------------------------------------------------------- header

// Draws the fixed rows with their merged cells above the columns.
class ListGridHeader : public QHeaderView {
public:
    ListGridHeader(const GridData* d, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), d_(d)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Interactive);
        // Without this the style's minimum would widen narrow columns, and the header would no
        // longer match the stored widths.
        setMinimumSectionSize(0);
    }

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        s.setHeight(totalHeight());
        return s;
    }
    int totalHeight() const
    {
        int h = 0;
        for (int r = 0; r < d_->fixedRows(); ++r)
            h += rowPixels(r);
        return h;
    }
    // Each row is converted to pixels by itself and totalHeight() adds up the results, so the rows
    // painted below fill the header's height without a rounding gap.
    int rowPixels(int r) const { return twipsToPixels(d_->rowHeight(r), logicalDpiY()); }

protected:
    // Walks the fixed rows over the columns in view and paints each merged block once, at its
    // first row and first visible column. A block gets its background, then the grid lines at its
    // right and bottom, then its own borders over them, and its text last.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(viewport());
        p.setFont(d_->font());
        const int fr = d_->fixedRows(), nc = d_->cols();
        if (fr == 0 || nc == 0)
            return;
        // Running offsets of the rows, with one extra entry for the bottom: heights of 20 and 25
        // give 0, 20, 45, so a block over both rows is 45 - 0 = 45 high. A merged block must
        // therefore end within the fixed rows.
        QVector<int> top(fr + 1, 0);
        for (int r = 0; r < fr; ++r)
            top[r + 1] = top[r] + rowPixels(r);
        const int first = std::max(0, logicalIndexAt(0));
        int last = logicalIndexAt(viewport()->width() - 1);
        // logicalIndexAt() gives -1 when the columns end before the right edge; the walk then goes
        // on to the last column.
        if (last < 0)
            last = nc - 1;
        const QColor back = d_->fixedBackColor().isValid() ? d_->fixedBackColor() : palette().color(QPalette::Button);
        const QColor line = palette().color(QPalette::Mid);
        for (int r = 0; r < fr; ++r) {
            for (int c = first; c <= last; ++c) {
                if (isSectionHidden(c))
                    continue;
                const CellRange m = d_->mergedRange(r, c);
                // A block may begin left of the view: if it joins columns 2 to 5 and column 4 is
                // the first in view, it is drawn when c reaches 4. Later columns and rows of the
                // same block are skipped here.
                if (m.row1 != r || firstShown(std::max(m.col1, first), m.col2) != c)
                    continue; // drawn with the first of its cells in view
                const auto [x, w] = visibleSpan(*this, m.col1, m.col2);
                if (w <= 0)
                    continue;
                const QRect rect(x, top[m.row1], w, top[m.row2 + 1] - top[m.row1]);
                p.fillRect(rect, back);
                p.setPen(line);
                p.drawLine(rect.topRight(), rect.bottomRight());
                p.drawLine(rect.bottomLeft(), rect.bottomRight());
                // A block takes its left and top borders from its top left cell, the right one
                // from its top right cell and the bottom one from its bottom left cell. One pen
                // serves all four: the colour of the first of these cells that has any border.
                const CellBorders b1 = d_->borders(m.row1, m.col1), b2 = d_->borders(m.row1, m.col2),
                                  b3 = d_->borders(m.row2, m.col1);
                if (b1.edges || b2.edges || b3.edges) {
                    p.setPen((b1.edges ? b1 : b2.edges ? b2 : b3).color);
                    if (b1.edges & BorderLeft)
                        p.drawLine(rect.topLeft(), rect.bottomLeft());
                    if (b2.edges & BorderRight)
                        p.drawLine(rect.topRight(), rect.bottomRight());
                    if (b1.edges & BorderTop)
                        p.drawLine(rect.topLeft(), rect.topRight());
                    if (b3.edges & BorderBottom)
                        p.drawLine(rect.bottomLeft(), rect.bottomRight());
                }
                p.setPen(palette().color(QPalette::ButtonText));
                p.drawText(rect.adjusted(3, 0, -3, 0), int(qtAlignment(d_->fixedAlignment(m.col1))),
                           d_->displayText(m.row1, m.col1));
            }
        }
    }

private:
    // The first section from..to that is not hidden; -1 when none is shown.
    int firstShown(int from, int to) const
    {
        for (int c = from; c <= to; ++c)
            if (!isSectionHidden(c))
                return c;
        return -1;
    }

    const GridData* d_;
};

// ------------------------------------------------------------- delegate

// Default cell painting, a figure too wide for its cell as "###", and the
// borders drawn on ranges.
class ListGridDelegate : public QStyledItemDelegate {
public:
    ListGridDelegate(const GridData* d, QObject* parent) : QStyledItemDelegate(parent), d_(d) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& i) const override
    {
        QStyleOptionViewItem o = opt;
        initStyleOption(&o, i);
        const QWidget* w = o.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        // Only figures turn into "###", since a number cut short could be read as a smaller one;
        // other text is left to the style.
        if (looksLikeFigure(o.text)) {
            // the text rectangle less the margins the style keeps inside it
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
            const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &o, w).width() - 2 * margin;
            if (o.fontMetrics.horizontalAdvance(o.text) > room) {
                const int hash = std::max(1, o.fontMetrics.horizontalAdvance(QLatin1Char('#')));
                // As many signs as fit, but at least one: 40 pixels of room and a sign 9 pixels
                // wide give 4. Room can be negative in a very narrow cell, and hash is kept at 1
                // or more so the division holds.
                o.text = QString(std::max(1, room / hash), QLatin1Char('#'));
            }
        }
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        const CellBorders b = d_->borders(i.row() + d_->fixedRows(), i.column());
        if (!b.edges)
            return;
        // The painter is shared with the cells drawn after this one, so the pen is put back at the
        // end.
        p->save();
        p->setPen(b.color);
        const QRect r = opt.rect;
        if (b.edges & BorderLeft)
            p->drawLine(r.topLeft(), r.bottomLeft());
        if (b.edges & BorderRight)
            p->drawLine(r.topRight(), r.bottomRight());
        if (b.edges & BorderTop)
            p->drawLine(r.topLeft(), r.topRight());
        if (b.edges & BorderBottom)
            p->drawLine(r.bottomLeft(), r.bottomRight());
        p->restore();
    }

private:
    const GridData* d_;
};

// ----------------------------------------------------------------- view

class ListGridView : public QTableView {
public:
    ListGridView(ListGrid* grid, QWidget* parent) : QTableView(parent), grid_(grid) {}
    // Null until the grid has installed its own header, because a new QTableView starts with a
    // plain one; callers must check.
    ListGridHeader* header() const { return dynamic_cast<ListGridHeader*>(horizontalHeader()); }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // Reports the current row in the grid's numbering, or -1 without one. The key is not
            // passed to the table view.
            emit grid_->enterPressed(grid_->row());
            e->accept();
            return;
        }
        QTableView::keyPressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // The base class runs first, so its own handling of the click is done before the grid's
        // listeners act on it. A double click below the last row is reported as -1.
        QTableView::mouseDoubleClickEvent(e);
        if (e->button() != Qt::LeftButton)
            return;
        const QModelIndex i = indexAt(e->position().toPoint());
        emit grid_->doubleClicked(i.isValid() ? i.row() + grid_->fixedRows() : -1);
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        // Goes through the global position, so indexAt() gets viewport coordinates whichever
        // widget the event's own position refers to.
        const QModelIndex i = indexAt(viewport()->mapFromGlobal(e->globalPos()));
        emit grid_->contextMenuRequested(e->globalPos(), i.isValid() ? i.row() + grid_->fixedRows() : -1);
        e->accept();
    }
    void updateGeometries() override
    {
        // the header rows take the height the fixed rows need
        if (ListGridHeader* h = header(); h && h->height() != h->totalHeight())
            h->setFixedHeight(h->totalHeight());
        // Must come after the header's height is set, since the base class places the viewport
        // beneath the header by that height.
        QTableView::updateGeometries();
    }

private:
    ListGrid* grid_;
};

// ----------------------------------------------------------------- grid

ListGrid::ListGrid(QWidget* parent) : QWidget(parent)
{
    data_.setFont(font());
    model_ = new ListGridModel(&data_, this);
    // Both views get a header and a delegate of their own but the same model and data, so a change
    // in the data reaches both.
    auto setup = [this](ListGridView* v) {
        v->setHorizontalHeader(new ListGridHeader(&data_, v));
        v->setModel(model_);
        v->setItemDelegate(new ListGridDelegate(&data_, v));
        v->verticalHeader()->hide();
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        v->verticalHeader()->setMinimumSectionSize(1);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setWordWrap(false);
        v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        v->setContextMenuPolicy(Qt::DefaultContextMenu);
        v->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    };
    view_ = new ListGridView(this, this);
    setup(view_);
    // A child of view_, not of the grid, so it lies inside the main view and is deleted with it.
    frozenView_ = new ListGridView(this, view_);
    setup(frozenView_);
    // Has to follow setup(), because setModel() gives the view a fresh selection model. With one
    // shared model, a row chosen in either view is selected and current in both.
    frozenView_->setSelectionModel(view_->selectionModel());
    // The focus stays with the main view, so the keys are handled in one place.
    frozenView_->setFocusPolicy(Qt::NoFocus);
    frozenView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozenView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozenView_->setFrameShape(QFrame::NoFrame);
    frozenView_->hide();
    view_->viewport()->stackUnder(frozenView_);
    connect(frozenView_->verticalScrollBar(), &QScrollBar::valueChanged, view_->verticalScrollBar(), &QScrollBar::setValue);
    // The two scroll bars drive each other; this comes to rest because a scroll bar emits
    // valueChanged only when its value really changes.
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, frozenView_->verticalScrollBar(), &QScrollBar::setValue);

    // A column dragged in one view is stored in twips and copied to the other view. applying_
    // stops the signals that this copying causes, and those from applyColumn(), from being stored
    // again. Sizes of 0 come from hiding a section and must not replace the stored width.
    auto onResize = [this](int col, int, int size) {
        if (applying_ || view_->horizontalHeader()->isSectionHidden(col) || size <= 0)
            return;
        data_.setColWidth(col, pixelsToTwips(size, dpi()));
        applying_ = true;
        view_->horizontalHeader()->resizeSection(col, size);
        frozenView_->horizontalHeader()->resizeSection(col, size);
        applying_ = false;
        updateFrozen();
    };
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, onResize);
    connect(frozenView_->horizontalHeader(), &QHeaderView::sectionResized, this, onResize);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { emit currentRowChanged(cur.isValid() ? cur.row() + fixedRows() : -1); });
    view_->installEventFilter(this);

    flushTimer_ = new QTimer(this);
    flushTimer_->setSingleShot(true);
    // Fires as soon as control is back in the event loop, so a whole run of addItem() calls ends
    // in one insertion.
    flushTimer_->setInterval(0);
    connect(flushTimer_, &QTimer::timeout, this, [this] { flush(); });

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(view_);
    applyRowHeights();
}

// Members are destroyed before the QWidget base deletes the children, so without this delete the
// views would outlive data_.
ListGrid::~ListGrid()
{
    // the views read data_ while they go; let them go first
    delete view_;
}

QTableView* ListGrid::view() const
{
    // Callers work on the table view directly, so the rows still waiting are shown first.
    flush();
    return view_;
}

int ListGrid::dpi() const
{
    return logicalDpiX();
}

// Measures the fixed rows and the first kFitRows data rows, plus the last row when it lies beyond
// them, so the cost stays bounded in a long list. A wider text between them is not seen. The
// result is in twips, 0 for a column that does not exist.
int ListGrid::fittedColWidth(int col) const
{
    if (col < 0 || col >= cols())
        return 0;
    const QFontMetrics fm(data_.font());
    const int n = rows();
    const int measured = std::min(n, fixedRows() + kFitRows);
    int widest = 0;
    auto measure = [&](int r) { widest = std::max(widest, fm.horizontalAdvance(data_.displayText(r, col))); };
    for (int r = 0; r < measured; ++r)
        measure(r);
    if (n > measured)
        measure(n - 1);
    return pixelsToTwips(widest + kCellMargins, dpi());
}

// Only ever widens: a column already wide enough keeps its width.
void ListGrid::widenToFit(int col)
{
    if (col >= 0 && col < cols() && fittedColWidth(col) > colWidth(col))
        setColWidth(col, fittedColWidth(col));
}

// Character widths of the grid's font, indexed by ASCII code and built on first use. The digits
// all get the widest digit's width: if they run from 7 to 8 pixels, each counts as 8.
// setGridFont() clears the table; otherwise the old font's widths would stay in use.
const double* ListGrid::advances() const
{
    if (advances_.isEmpty()) {
        const QFontMetricsF fm(data_.font());
        advances_.resize(128);
        for (int u = 32; u < 128; ++u)
            advances_[u] = fm.horizontalAdvance(QChar(u));
        // digits at the widest of them, so any run of digits fits
        double digit = 0;
        for (int u = '0'; u <= '9'; ++u)
            digit = std::max(digit, advances_[u]);
        for (int u = '0'; u <= '9'; ++u)
            advances_[u] = digit;
    }
    return advances_.constData();
}

// The pixels the cell's figure takes as shown, 0 for an empty cell, a blanked zero or text that is
// no figure. With a format the width comes from the counts: 6 digits of 8 pixels, one separator
// and a point of 4 each make 48 + 4 + 4 = 56. When shownNumber() returns nothing, the text is
// measured as it stands. The column must already have its entry in numberFormats_.
double ListGrid::figureAdvance(QStringView v, int col, const double* adv) const
{
    if (v.isEmpty() || (v.size() == 1 && v[0] == u'0' && data_.colZeroBlank(col)))
        return 0;
    const std::optional<NumberFormat>& format = numberFormats_.at(col);
    if (const std::optional<ShownNumber> n = format ? shownNumber(v, *format) : std::nullopt)
        return n->digits * adv['0'] + n->separators * adv[','] + (n->point ? adv['.'] : 0) + (n->minus ? adv['-'] : 0);
    if (!looksLikeFigure(v))
        return 0;
    double w = 0;
    for (const QChar ch : v)
        w += adv[ch.unicode()]; // a figure's characters are all ASCII
    return w;
}

// The quick path for new text: it only raises the column's widest figure and does not look at the
// other rows. If a shorter figure replaces the widest one, the old maximum stays until
// measureColumn() runs.
void ListGrid::measureCells(int row, int firstCol, int lastCol)
{
    const double* adv = advances();
    for (int col = firstCol; col <= lastCol; ++col) {
        const QStringView v = data_.textView(row, col);
        if (v.isEmpty())
            continue;
        const double w = figureAdvance(v, col, adv);
        if (w > figurePixels_.at(col)) {
            figurePixels_[col] = w;
            widenForFigures(col);
        }
    }
}

// Reads every data row again, so the stored maximum can also fall. The column on screen does not
// shrink with it, as widenForFigures() only widens.
void ListGrid::measureColumn(int col)
{
    const double* adv = advances();
    double widest = 0;
    for (int r = fixedRows(); r < rows(); ++r)
        widest = std::max(widest, figureAdvance(data_.textView(r, col), col, adv));
    figurePixels_[col] = widest;
    widenForFigures(col);
}

// Sizes both per-column lists to the present columns. A column's format must be in place before it
// is measured, because figureAdvance() looks it up.
void ListGrid::measureAll()
{
    figurePixels_.fill(0, cols());
    numberFormats_.resize(cols());
    for (int c = 0; c < cols(); ++c)
        numberFormats_[c] = data_.colFormat(c).isEmpty() ? std::nullopt : std::optional(numberFormat(data_.colFormat(c)));
    for (int c = 0; c < cols(); ++c)
        measureColumn(c);
}

// The least width in twips that shows every measured figure, or 0 if the column has none. Pixels
// are rounded up before the margins are added: 50.2 becomes 51 + 12 = 63.
int ListGrid::figureWidth(int col) const
{
    const double px = figurePixels_.value(col);
    return px > 0 ? pixelsToTwips(int(std::ceil(px)) + kCellMargins, dpi()) : 0;
}

void ListGrid::widenForFigures(int col)
{
    // hidden and zero-width columns stay out of view
    if (data_.colHidden(col) || data_.colWidth(col) == 0 || data_.colWidth(col) >= figureWidth(col))
        return;
    data_.setColWidth(col, figureWidth(col));
    applyColumn(col);
    updateFrozen();
}

// addItem() leaves rows in the data that the model does not show yet. Methods that deal in model
// rows or the selection call this first, or the newest rows would be missing for them. The timer
// may still fire later and then finds nothing to do.
void ListGrid::flush() const
{
    if (model_->pending())
        model_->showPending();
}

void ListGrid::schedule()
{
    if (!flushTimer_->isActive())
        flushTimer_->start();
}

// For changes that renumber rows or columns. The reset takes in the waiting rows, so the timer is
// not needed, and it also drops the current row and the selection. Measuring comes last, since it
// may widen columns that have just been applied.
void ListGrid::resetModel()
{
    flushTimer_->stop();
    model_->reset();
    applyColumns();
    applyRowHeights();
    measureAll();
}

void ListGrid::setRows(int n)
{
    if (n == rows())
        return;
    const bool fewer = n < rows();
    data_.setRows(n);
    // The rows cut off may have held the widest figure. Added rows are not measured here;
    // setText() does that as they are filled.
    if (fewer)
        measureAll();
    model_->showPending();
    view_->horizontalHeader()->viewport()->update();
}

void ListGrid::removeRow(int row)
{
    if (row < fixedRows() || row >= rows())
        return;
    flush();
    // Read before the removal, because the selection model moves the current index itself when its
    // row goes.
    const int current = this->row();
    data_.removeRow(row);
    model_->removeShown(row - fixedRows());
    // The row that moves up becomes current, or the new last row if the end was removed: with rows
    // 0 to 5 and row 5 removed, min(5, 4) gives 4.
    if (current == row && rows() > fixedRows())
        setRow(std::min(row, rows() - 1));
    repaintCells();
}

void ListGrid::setCols(int n)
{
    if (n == cols())
        return;
    data_.setCols(n);
    resetModel();
}

void ListGrid::setFixedRows(int n)
{
    data_.setFixedRows(n);
    // The border between header and data moves, so every model row stands for another data row;
    // only a full reset keeps the views right.
    resetModel();
}

void ListGrid::setText(int row, int col, const QString& text)
{
    data_.setText(row, col, text);
    if (row < fixedRows()) {
        view_->horizontalHeader()->viewport()->update();
        frozenView_->horizontalHeader()->viewport()->update();
    } else if (row < rows() && col >= 0 && col < cols()) {
        measureCells(row, col, col);
        // The row may still be waiting after addItem(); it has to be shown before cellsChanged(),
        // which passes over rows the model does not show.
        flush();
        model_->cellsChanged(row - fixedRows(), row - fixedRows(), col, col);
    }
}

void ListGrid::addItem(const QString& line)
{
    data_.addItem(line);
    measureCells(rows() - 1, 0, cols() - 1);
    // The row is in the data and measured at once, but the views get it at the next flush.
    schedule();
}

void ListGrid::clearExact(int col, const QString& text)
{
    // Compares the stored text, not the formatted one: clearing "0" leaves a cell holding "0.00"
    // alone. The texts change without a signal from the model, hence the repaint at the end.
    for (int r = fixedRows(); r < rows(); ++r)
        if (data_.textView(r, col) == text)
            data_.setText(r, col, QString());
    repaintCells();
}

void ListGrid::applyColumn(int col)
{
    // Saved and restored rather than set to false, so a call made while applying_ is already true
    // does not lift the guard early.
    const bool wasApplying = applying_;
    applying_ = true;
    const int px = twipsToPixels(data_.colWidth(col), dpi());
    for (ListGridView* v : {view_, frozenView_}) {
        // The frozen view shows only the columns before frozen_: with 2 frozen, columns 0 and 1.
        // The main view keeps them as well, lying beneath. Hiding comes before sizing, so a column
        // shown again gets its stored width.
        v->setColumnHidden(col, data_.colHidden(col) || (v == frozenView_ && col >= frozen_));
        if (!v->isColumnHidden(col))
            v->horizontalHeader()->resizeSection(col, px);
    }
    applying_ = wasApplying;
}

void ListGrid::applyColumns()
{
    for (int c = 0; c < cols(); ++c)
        applyColumn(c);
    updateFrozen();
}

void ListGrid::applyRowHeights()
{
    // At least one pixel, to match the minimum section size given to the vertical headers.
    const int px = std::max(1, twipsToPixels(data_.dataRowHeight(), logicalDpiY()));
    for (ListGridView* v : {view_, frozenView_}) {
        v->verticalHeader()->setDefaultSectionSize(px);
        if (ListGridHeader* h = v->header())
            h->setFixedHeight(h->totalHeight());
        v->horizontalHeader()->viewport()->update();
    }
    updateFrozen();
}

void ListGrid::setColWidth(int col, int twips)
{
    // a width of 0 keeps the column out of view and out of print
    if (twips > 0 && !data_.colHidden(col))
        twips = std::max(twips, figureWidth(col));
    data_.setColWidth(col, twips);
    applyColumn(col);
    updateFrozen();
}

void ListGrid::setColHidden(int col, bool hidden)
{
    data_.setColHidden(col, hidden);
    applyColumn(col);
    updateFrozen();
    // Figures entered while the column was hidden did not widen it, so this is made up for now.
    if (!hidden)
        widenForFigures(col);
}

void ListGrid::setColAlignment(int col, Align a)
{
    data_.setColAlignment(col, a);
    repaintCells();
}

void ListGrid::setFixedAlignment(int col, Align a)
{
    data_.setFixedAlignment(col, a);
    repaintCells();
}

void ListGrid::setColFormat(int col, const QString& format)
{
    if (col < 0 || col >= cols() || data_.colFormat(col) == format)
        return;
    data_.setColFormat(col, format);
    // The parsed format is replaced before measuring, or the column would be measured by the old
    // one.
    numberFormats_[col] = format.isEmpty() ? std::nullopt : std::optional(numberFormat(format));
    measureColumn(col);
    repaintCells();
}

void ListGrid::setColZeroBlank(int col, bool blank)
{
    if (col < 0 || col >= cols() || data_.colZeroBlank(col) == blank)
        return;
    data_.setColZeroBlank(col, blank);
    // A lone "0" counts as no width while zeros are blanked, so the widest figure may change
    // either way.
    measureColumn(col);
    repaintCells();
}

void ListGrid::setRowHeight(int row, int twips)
{
    data_.setRowHeight(row, twips);
    applyRowHeights();
}

void ListGrid::setFrozenCols(int n)
{
    frozen_ = std::max(0, n);
    // Which columns the frozen view hides depends on frozen_, so each is applied again.
    for (int c = 0; c < cols(); ++c)
        applyColumn(c);
    updateFrozen();
}

// Fits the frozen view over the left edge of the main one. Its width is the sum of the main view's
// frozen columns, hidden ones left out: 80 and 60 pixels give 140. With nothing to freeze it is
// hidden. Must run after any change to widths, hidden columns, row heights or the grid's size.
void ListGrid::updateFrozen()
{
    int width = 0;
    for (int c = 0; c < std::min(frozen_, cols()); ++c)
        if (!data_.colHidden(c))
            width += view_->horizontalHeader()->sectionSize(c);
    if (frozen_ <= 0 || width <= 0) {
        frozenView_->hide();
        return;
    }
    const int fw = view_->frameWidth();
    // Starts inside the main view's frame and covers header and viewport together, so the two
    // headers and the rows line up.
    frozenView_->setGeometry(fw, fw, width, view_->viewport()->height() + view_->horizontalHeader()->height());
    frozenView_->show();
}

// Colours, borders, alignments and merges are read from data_ while painting and send no model
// signal, so their setters call this to refresh both views and both headers.
void ListGrid::repaintCells()
{
    for (ListGridView* v : {view_, frozenView_}) {
        v->viewport()->update();
        v->horizontalHeader()->viewport()->update();
    }
}

void ListGrid::setCellForeColor(const CellRange& r, const QColor& c)
{
    data_.setCellForeColor(r, c);
    repaintCells();
}

void ListGrid::setCellBackColor(const CellRange& r, const QColor& c)
{
    data_.setCellBackColor(r, c);
    repaintCells();
}

void ListGrid::setCellBorder(const CellRange& r, const QColor& color, unsigned edges)
{
    data_.setCellBorder(r, color, edges);
    repaintCells();
}

void ListGrid::setFixedBackColor(const QColor& c)
{
    data_.setFixedBackColor(c);
    repaintCells();
}

void ListGrid::setBackColor(const QColor& c)
{
    data_.setBackColor(c);
    for (ListGridView* v : {view_, frozenView_}) {
        QPalette pal = v->palette();
        // The model's background reaches only the cells; the Base colour also fills the area
        // beside and below them.
        pal.setColor(QPalette::Base, c);
        v->setPalette(pal);
    }
    repaintCells();
}

void ListGrid::setMergeRow(int row, bool merge)
{
    data_.setMergeRow(row, merge);
    repaintCells();
}

void ListGrid::setMergeCol(int col, bool merge)
{
    data_.setMergeCol(col, merge);
    repaintCells();
}

void ListGrid::setGridFont(const QFont& f)
{
    data_.setFont(f);
    view_->setFont(f);
    frozenView_->setFont(f);
    // Must precede measureAll(), which would otherwise measure with the old font's table.
    advances_.clear();
    measureAll();
    repaintCells();
}

int ListGrid::row() const
{
    flush();
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() + fixedRows() : -1;
}

void ListGrid::setRow(int row)
{
    flush();
    const int r = row - fixedRows();
    if (r < 0 || r >= model_->rowCount())
        return;
    // The cursor goes to the first column that is not hidden; if all are hidden, the last one is
    // taken.
    int col = 0;
    while (col < cols() - 1 && data_.colHidden(col))
        ++col;
    view_->selectionModel()->setCurrentIndex(model_->index(r, col),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool ListGrid::isSelected(int row) const
{
    flush();
    const int r = row - fixedRows();
    if (r < 0 || r >= model_->rowCount())
        return false;
    return view_->selectionModel()->isRowSelected(r, {});
}

QVector<int> ListGrid::selectedRows() const
{
    flush();
    QVector<int> out;
    for (const QModelIndex& i : view_->selectionModel()->selectedRows())
        out.append(i.row() + fixedRows());
    // Qt returns the rows in no promised order; callers get them ascending.
    std::sort(out.begin(), out.end());
    return out;
}

void ListGrid::selectRows(int first, int last)
{
    flush();
    // Cut to the data rows: with 1 fixed row and 4 data rows, 0 to 99 becomes model rows 0 to 3.
    // An empty range leaves the selection as it was. Unlike setRow(), this does not move the
    // current row.
    const int a = std::max(first - fixedRows(), 0), b = std::min(last - fixedRows(), model_->rowCount() - 1);
    if (a > b || cols() == 0)
        return;
    QItemSelection sel(model_->index(a, 0), model_->index(b, cols() - 1));
    view_->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int ListGrid::topRow() const
{
    flush();
    const int r = view_->rowAt(0);
    return r < 0 ? -1 : r + fixedRows();
}

void ListGrid::setTopRow(int row)
{
    flush();
    const int r = row - fixedRows();
    if (r < 0 || r >= model_->rowCount())
        return;
    // Takes the scroll bar's value as a row number, which needs a vertical scroll mode of
    // ScrollPerItem; per pixel, r would be read as pixels.
    view_->verticalScrollBar()->setValue(r);
}

void ListGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    updateFrozen();
}

bool ListGrid::eventFilter(QObject* o, QEvent* e)
{
    if (o == view_ && e->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { updateFrozen(); });
    return QWidget::eventFilter(o, e);
}

} // namespace qz::ui

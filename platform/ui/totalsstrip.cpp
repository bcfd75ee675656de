/*
 * Drives a read-only, single-row EntryGrid from another grid. follow() drops the links to the
 * previous grid, copies the column state once through syncColumns(), then keeps it current through
 * signals. The horizontal scroll bars are linked both ways, with syncing_ shared by both
 * directions to stop echoes.
 */
#include "platform/ui/totalsstrip.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace qz::ui {

TotalsStrip::TotalsStrip(QWidget* parent) : EntryGrid(parent)
{
    setRowCount(1);
    setHeaderVisible(false);
    setReadOnly(true);
    view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view()->setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    syncHeight();
}

void TotalsStrip::syncHeight()
{
    // With the header and horizontal scroll bar off, the row and the frame's top and bottom edges
    // make up the whole height.
    setFixedHeight(view()->rowHeight(0) + 2 * view()->frameWidth());
}

void TotalsStrip::syncColumns()
{
    // The QPointer turns null once the followed grid is destroyed.
    if (!grid_)
        return;
    if (columnCount() != grid_->columnCount())
        setColumnCount(grid_->columnCount());
    for (int c = 0; c <= columnCount(); ++c) {
        setColumnHidden(c, grid_->isColumnHidden(c));
        setColumnWidth(c, grid_->columnWidth(c));
    }
    QScrollBar* own = view()->horizontalScrollBar();
    QScrollBar* other = grid_->view()->horizontalScrollBar();
    own->setValue(other->value());
}

void TotalsStrip::follow(EntryGrid* grid)
{
    // Links left in place would let the previous grid go on moving this strip.
    for (const auto& l : links_)
        disconnect(l);
    links_.clear();
    grid_ = grid;
    if (!grid)
        return;
    syncColumns();
    links_ << connect(grid, &EntryGrid::columnWidthChanged, this, [this](int c) {
        if (grid_)
            setColumnWidth(c, grid_->columnWidth(c));
    });
    links_ << connect(grid, &EntryGrid::columnHiddenChanged, this, [this](int c) {
        if (grid_)
            setColumnHidden(c, grid_->isColumnHidden(c));
    });
    links_ << connect(grid, &EntryGrid::columnCountChanged, this, &TotalsStrip::syncColumns);
    QScrollBar* own = view()->horizontalScrollBar();
    QScrollBar* other = grid->view()->horizontalScrollBar();
    // Both sides must span the same width: the strip shows an (empty)
    // vertical scroll bar whenever the grid shows one.
    auto mirrorVertical = [this](int, int max) {
        view()->setVerticalScrollBarPolicy(max > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    };
    mirrorVertical(0, grid->view()->verticalScrollBar()->maximum());
    links_ << connect(grid->view()->verticalScrollBar(), &QScrollBar::rangeChanged, this, mirrorVertical);
    // setValue() emits valueChanged, which would call the opposite copy. If the grid is at 300 and
    // the strip can only reach 250, the flag keeps that 250 from being pushed back to the grid.
    auto copy = [this](QScrollBar* to, int v) {
        if (syncing_)
            return;
        syncing_ = true;
        to->setValue(v);
        syncing_ = false;
    };
    links_ << connect(other, &QScrollBar::valueChanged, this, [own, copy](int v) { copy(own, v); });
    links_ << connect(own, &QScrollBar::valueChanged, grid, [other, copy](int v) { copy(other, v); });
    // A range change (widths, a resize) may have clamped one side.
    links_ << connect(other, &QScrollBar::rangeChanged, this, [own, other, copy](int, int) { copy(own, other->value()); });
    // Whichever range changes, the grid's position wins.
    links_ << connect(own, &QScrollBar::rangeChanged, this, [own, other, copy](int, int) { copy(own, other->value()); });
}

} // namespace qz::ui

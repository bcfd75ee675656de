#pragma once
// The one-row totals strip under an entry grid: it keeps the grid's column
// numbering (col, row as in the entry grid; its one row is row 1), widths
// (twips) and hidden columns, and scrolls sideways with it (either
// one scrolled scrolls the other to the same position).
#include "platform/ui/entrygrid.h"

#include <QPointer>

namespace qz::ui {

class TotalsStrip : public EntryGrid {
    Q_OBJECT
public:
    explicit TotalsStrip(QWidget* parent = nullptr);

    // Follows the given grid from now on (nullptr: follows none).
    void follow(EntryGrid* grid);
    EntryGrid* followed() const { return grid_; }

private:
    void syncColumns();
    void syncHeight();

    QPointer<EntryGrid> grid_;
    QList<QMetaObject::Connection> links_;
    bool syncing_ = false;
};

} // namespace qz::ui

#pragma once
// Memory of the column widths of a list grid, per account set, in the table
// t_WQ_tableInfo: type 0 the preset (the widths the grid had when first
// shown), type 1 the widths the last user left when closing the window.
//
// Windows call getWidth(key, grid, 1) at their first activation,
// saveWidth(key, grid, 1) when they close and getWidth(key, grid, 0) for
// "恢复预设列宽". Widths are twips, as the grid reports them.
#include "common/dbsession.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

namespace qz::common {

// How an error inside the routines is shown: the deliverable's title (empty:
// the application's name) and icon.
struct GridWidthMessages {
    QString title;
    ui::Icon icon = ui::Icon::None;
    QWidget* parent = nullptr;
};

// Applies the stored widths of `fType` to the grid and answers true. When
// none are stored it records the grid's current widths as the preset (type
// 0), leaves the grid as it is and answers false; false also after an error
// (shown) or a refused connection (shown by openDB).
bool getWidth(DbSession& db, const QString& strTableName, ui::ListGrid& grid, int fType,
              const GridWidthMessages& messages = {});

// Replaces the stored widths of `fType` by the grid's current ones, all or
// nothing; answers whether they were stored.
bool saveWidth(DbSession& db, const QString& strTableName, const ui::ListGrid& grid, int fType,
               const GridWidthMessages& messages = {});

} // namespace qz::common

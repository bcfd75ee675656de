#include "components/voucher/entry/linecommands.h"

#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/vouchergrid.h"
#include "platform/ui/entrygrid.h"

#include <algorithm>

namespace qz::voucher {

void insertLineKeepingItems(ui::EntryGrid& g, ItemSubGrid& sub, int col, int row)
{
    // The sub-grid's items go into their line, which then moves down.
    sub.setVoucherInfo(row, 0);
    g.insertRows(row);
    g.setActiveCell(col, row);
    sub.setVoucherInfo(0, row);
}

int removeLineKeepingItems(ui::EntryGrid& g, ItemSubGrid& sub, int col, int row)
{
    // The sub-grid's content belongs to the line it shows; when that is not
    // the line removed (the cursor was put elsewhere by code), it is kept.
    if (const int shown = sub.shownRow(); shown > 0 && shown != row)
        sub.storeShown();
    g.removeRows(row);
    // A grid without rows could take no line any more.
    if (g.rowCount() == 0)
        g.insertRows(1);
    const int cursorRow = std::min(row, g.rowCount());
    g.setActiveCell(col, cursorRow);
    sub.setVoucherInfo(0, cursorRow);
    showActiveCode(g);
    return cursorRow;
}

} // namespace qz::voucher

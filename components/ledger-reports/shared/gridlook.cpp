/*
 * Gives result grids a common look: designColumns cuts a grid down to its header row and applies a
 * column table, borderHeaderRows outlines the fixed rows, and queryDoneText words the row count.
 */
#include "components/ledger-reports/shared/gridlook.h"

#include "platform/ui/listgrid.h"

namespace qz::ledger {

void borderHeaderRows(ui::ListGrid& grid)
{
    for (int r = 0; r < grid.fixedRows(); ++r)
        grid.setCellBorder({r, 0, r, grid.cols() - 1}, kLedgerGrey,
                           ui::BorderLeft | ui::BorderTop | ui::BorderRight | ui::BorderInnerVertical);
}

void designColumns(ui::ListGrid& grid, const DesignedColumn* columns, int count, int lastHidden)
{
    grid.setCols(count);
    grid.setFixedRows(1);
    // Only the header row is left; data rows have to be added afterwards.
    grid.setRows(1);
    for (int c = 0; c < count; ++c) {
        const DesignedColumn& d = columns[c];
        grid.setText(0, c, QString::fromUtf8(d.title));
        grid.setColWidth(c, d.width);
        grid.setColAlignment(c, d.align);
        grid.setFixedAlignment(c, ui::Align::CenterCenter);
        grid.setColFormat(c, d.money ? kMoneyFormat : QString());
        // With lastHidden = 1 columns 0 and 1 are hidden; -1 hides none.
        grid.setColHidden(c, c <= lastHidden);
    }
}

QString queryDoneText(int rows)
{
    return QStringLiteral("查询完成，总共") + QString::number(rows) + QStringLiteral("行！");
}

} // namespace qz::ledger

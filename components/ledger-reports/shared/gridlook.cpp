#include "components/ledger-reports/shared/gridlook.h"

#include "platform/ui/listgrid.h"

namespace qz::ledger {

void borderHeaderRows(ui::ListGrid& grid)
{
    for (int r = 0; r < grid.fixedRows(); ++r)
        grid.setCellBorder({r, 0, r, grid.cols() - 1}, kLedgerGrey,
                           ui::BorderLeft | ui::BorderTop | ui::BorderRight | ui::BorderInnerVertical);
}

QString queryDoneText(int rows)
{
    return QStringLiteral("查询完成，总共") + QString::number(rows) + QStringLiteral("行！");
}

} // namespace qz::ledger

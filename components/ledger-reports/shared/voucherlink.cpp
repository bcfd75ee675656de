/*
 * Turns the grid's current row into a voucher id and hands it to a viewer created for that one
 * call, leaving early when the row, the id or the viewer is missing.
 */
#include "components/ledger-reports/shared/voucherlink.h"

#include "common/entryclasses.h"
#include "common/voucherentry.h"
#include "components/ledger-reports/mdlmain.h"
#include "platform/db/dberror.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

namespace qz::ledger {

void showRowVoucher(QWidget* parent, const ui::ListGrid& grid)
{
    const int row = grid.row();
    if (row < grid.fixedRows() || row >= grid.rows())
        return; // no current row, or a header row
    bool ok = false;
    const qint32 id = grid.text(row, 0).trimmed().toInt(&ok);
    // An empty cell or a caption fails the conversion, so such rows end here just as an id of 0
    // does.
    if (!ok || id == 0)
        return; // an opening or total row
    const ModuleState& st = state();
    try {
        std::unique_ptr<entry::voucher::clsVoucher> viewer = entry::create<entry::voucher::clsVoucher>(st.gTitle, parent);
        if (!viewer)
            return;
        viewer->init(st.gConnectionString, st.gTitle, st.gLoginUserId, libraryFolder());
        viewer->getVoucherInfo(id);
    } catch (const db::DbError& e) {
        ui::warn(parent, st.gTitle, e.text());
    }
}

} // namespace qz::ledger

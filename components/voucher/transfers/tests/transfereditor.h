#pragma once
// The transfer definition editor over the transfer fixture with the
// accounts, currencies and classes of the code look-ups: the window opened
// (headless, shown) for a definition id, and helpers to move its cursor.
#include "components/voucher/mdlmain.h"
#include "components/voucher/transfers/frmautovouchernew.h"
#include "components/voucher/transfers/tests/transferfixture.h"
#include "platform/ui/entrygrid.h"

#include <memory>

namespace qz::testing {

class TransferEditorTest : public TransferTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The editor for definition id (0: a new one), shown.
    std::unique_ptr<voucher::FrmAutoVoucherNew> open(qint32 id = 0, voucher::FrmAutoVoucher* list = nullptr);
    // The cursor of the open editor's grid moves as a click moves it.
    bool move(int col, int row) { return w->fps1->moveActiveCell(col, row); }
    // A code typed into (col, row), then the cursor goes to (toCol, toRow).
    bool typeAndMove(int col, int row, const QString& code, int toCol, int toRow);
    QString cell(int col, int row) const { return w->fps1->text(col, row); }
    ui::EntryGrid& grid() const { return *w->fps1; }

    std::unique_ptr<voucher::FrmAutoVoucherNew> w;
};

} // namespace qz::testing

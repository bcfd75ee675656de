#include "components/voucher/transfers/tests/transfereditor.h"

#include "components/voucher/transfers/frmautovoucher.h"

#include <QTest>

namespace qz::testing {

void TransferEditorTest::SetUp()
{
    TransferTest::SetUp();
    addLookupFixtureRows(c);
}

void TransferEditorTest::TearDown()
{
    w.reset();
    TransferTest::TearDown();
}

std::unique_ptr<voucher::FrmAutoVoucherNew> TransferEditorTest::open(qint32 id, voucher::FrmAutoVoucher* list)
{
    voucher::state().gInterId = id;
    auto editor = std::make_unique<voucher::FrmAutoVoucherNew>(list);
    editor->setWindowState(Qt::WindowNoState);
    editor->resize(1000, 640);
    editor->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->activateWindow();
    editor->fps1->setFocus();
    return editor;
}

bool TransferEditorTest::typeAndMove(int col, int row, const QString& code, int toCol, int toRow)
{
    w->fps1->setActiveCell(col, row);
    w->fps1->setText(col, row, code);
    return move(toCol, toRow);
}

} // namespace qz::testing

// The ledger filter windows as the user meets them at the default font:
// every period, level and currency box as large as it asks to be, so that
// its value shows whole, whatever the report adds to the window.
#include "common/callerkeys.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/detail/frmfind2.h"
#include "components/ledger-reports/general/frmfind1.h"
#include "components/ledger-reports/quantity-ledgers/frmfind5.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/testkit/textcapture.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

class FilterWindowSizeTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;
};

// Each box at least its size hint, and the values painted inside it.
void expectBoxesWhole(LedgerFilterWindow& f)
{
    QWidget* boxes[] = {f.txtQJ[0], f.txtQJ[1], f.txtQJ[2], f.txtQJ[3], f.KMJB[0], f.KMJB[1], f.PC1};
    for (QWidget* w : boxes) {
        if (!w->isVisibleTo(&f))
            continue;
        EXPECT_GE(w->width(), w->sizeHint().width()) << f.windowTitle().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << f.windowTitle().toStdString();
    }
    const std::unique_ptr<testkit::TextCapture> shown = testkit::TextCapture::of(f);
    const std::pair<QWidget*, QString> values[] = {
        {f.txtQJ[0], f.txtQJ[0]->text()}, {f.KMJB[1], f.KMJB[1]->text()}, {f.PC1, f.PC1->currentText()}};
    for (const auto& [box, value] : values) {
        // the runs inside the box (Chinese and Latin may come in two)
        QString text;
        for (const testkit::PaintedText& t : shown->textsIn(QRectF(box->mapTo(&f, QPoint(0, 0)), box->size()))) {
            text += t.text;
            EXPECT_TRUE(t.whole()) << value.toStdString();
        }
        EXPECT_EQ(text, value);
    }
}

} // namespace

TEST_F(FilterWindowSizeTest, TheLedgerFiltersShowTheirBoxesWhole)
{
    clsQZERPZB entry;
    entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
    const QString key = QString::fromUtf8(callerkeys::kLedger);
    EXPECT_TRUE(onModalWindow<FrmFind1>([&] { entry.report1(key); }, [](FrmFind1& f) { expectBoxesWhole(f); }));
    EXPECT_TRUE(onModalWindow<FrmFind2>([&] { entry.report2(key); }, [](FrmFind2& f) { expectBoxesWhole(f); }));
    EXPECT_TRUE(onModalWindow<FrmFind5>([&] { entry.report5(QString::fromUtf8(callerkeys::kLedgerQuantityDetail)); },
                                        [](FrmFind5& f) { expectBoxesWhole(f); }));
}

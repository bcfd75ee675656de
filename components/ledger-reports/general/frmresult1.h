#pragma once
// The general ledger's result window "总分类账" (the pattern of
// shared/resultwindow.h). The drill-down "查看明细账" (Ctrl+Q, double-click,
// Enter) arrives with the detail ledger and is shown disabled until then.
#include "components/ledger-reports/shared/resultwindow.h"

namespace qz::ledger {

class FrmResult1 : public LedgerResultWindow {
    Q_OBJECT
public:
    explicit FrmResult1(QWidget* parent = nullptr);

protected:
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override { return {10, 11, 12, 13, 15, 16}; }
};

// The loaded result window, loading it (hidden) when none is.
FrmResult1* frmResult1();
bool frmResult1Loaded();
bool frmResult1Visible();

} // namespace qz::ledger

#pragma once
// The general ledger's result window "总分类账" (the pattern of
// shared/resultwindow.h). The drill-down "查看明细账" (Ctrl+Q, double-click,
// Enter) opens the detail ledger of the current row in frmResult2.
#include "components/ledger-reports/shared/resultwindow.h"

namespace qz::ledger {

class FrmResult1 : public LedgerResultWindow {
    Q_OBJECT
public:
    explicit FrmResult1(QWidget* parent = nullptr);

    // The drill-down: the detail ledger of the current row's account over
    // the periods, currency and posting choice of the filter window, narrowed
    // to the row's item ("A" + item id) or item combination (its id; 0 for
    // none), filled into frmResult2 as a single account. Answers -1 when the
    // detail grid was filled, 0 otherwise (the cause shown). Shows nothing.
    int getDetail(qint32& intParamAccountId);
    // "查看明细账": getDetail for the current row, then frmResult2 on screen.
    // Nothing for a header row or a row without account.
    void drillDown();
    // The sheet printout: the grid copied into the library's sheet, the
    // page setup of tblReportPrintInfo row 1 applied (gReportPrintInfoType
    // becomes 1), then the preview "总分类账" shown modeless. Nothing is
    // shown after a failed connection or an error (its text shown,
    // critical). True when the preview is shown.
    bool printLedgerLayout();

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

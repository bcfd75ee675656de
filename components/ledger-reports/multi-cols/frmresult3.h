#pragma once
// The multi-column ledger's result window "多栏式明细账" (the pattern of
// shared/resultwindow.h): the toolbar "过滤", "预览", "打印", "关闭"; the title
// line (lblTitle, "账簿名称：" and the definition's name) and the period line
// (Label2) that the filter window writes; the grid printed through grid
// printing with print type 6 and the definition's page setup; the voucher
// of a line opened read-only from "关联报表查看" (double-click, Enter, the
// right button's menu).
#include "components/ledger-reports/shared/resultwindow.h"

namespace qz::ledger {

class FrmResult3 : public LedgerResultWindow {
    Q_OBJECT
public:
    explicit FrmResult3(QWidget* parent = nullptr);

    QToolBar* Toolbar2;
    QLabel* Label2; // the period and currency line

    // ---- commands ----
    // The grid printed: preview shows the print window, print prints it
    // without showing it. Nothing further when the printout was not built
    // (the cause shown).
    void gridPrint(bool preview);
    // The voucher of the current row; nothing on opening and total rows.
    void showVoucher();
    // The drill-down every result window offers; none here: 0.
    int getDetail(int intYear, int intMonth, const QString& strItemNumber);

protected:
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override;
};

// The loaded result window, loading it (hidden) when none is.
FrmResult3* frmResult3();
bool frmResult3Loaded();
bool frmResult3Visible();

} // namespace qz::ledger

#pragma once
// The quantity-amount general ledger's result window "数量金额总账" (the
// pattern of shared/resultwindow.h): toolbar 过滤 | 预览 打印 | 关闭 (the paging
// toolbar with its paging buttons hidden), template printing from row 2 with
// the template of the run (50, 51 or 52), column widths under "RfrmResult4",
// and the relation menu "关联账簿(&R)" with "关联明细账查看" (double-click,
// Enter, right button), the drill-down into the quantity-amount detail
// ledger frmResult5.
#include "components/ledger-reports/shared/resultwindow.h"

namespace qz::ledger {

class FrmResult4 : public LedgerResultWindow {
    Q_OBJECT
public:
    explicit FrmResult4(QWidget* parent = nullptr);
    QToolBar* Toolbar2;

    // The drill-down of a line: the detail ledger of the account over the
    // filter window's periods, currency and posting choice, narrowed to the
    // line's item (intDetailId, 0 for the whole account), filled into
    // frmResult5 as a single page with the template of its currency (60,
    // 61, 62) and this report's filter line. Answers -1 when the page was
    // filled, 0 otherwise (the cause shown). Shows nothing.
    int getDetail(qint32 intDetailId, const QString& strAccount, qint32 intAccountId, const QString& strItem);
    // "关联明细账查看": getDetail for the current line, then frmResult5 on
    // screen; nothing on a grid without data lines.
    void drillDown();

protected:
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override;
};

// The loaded result window, loading it (hidden) when none is.
FrmResult4* frmResult4();
bool frmResult4Loaded();
bool frmResult4Visible();

} // namespace qz::ledger

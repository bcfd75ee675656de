#pragma once
// The item balance sheet's result window "核算项目余额表" (the pattern of
// shared/resultwindow.h): the toolbar 过滤, 预览, 打印, 关闭 (刷新 and 审核
// hidden), printing through template 30 (base-currency layout, from grid row
// 2) or 31 (foreign-currency layout, from row 3), the template designer, the
// export and the column widths under "RfrmHSXMBalResult". No paging and no
// drill-down: the hidden "关联账簿(&R)" holds "关联账簿查看", which does
// nothing, as do a double-click and Enter on the grid.
#include "components/ledger-reports/shared/resultwindow.h"

namespace qz::ledger {

class FrmHSXMBalResult : public LedgerResultWindow {
    Q_OBJECT
public:
    explicit FrmHSXMBalResult(QWidget* parent = nullptr);

    // No drill-down: answers false (0).
    int getDetail() { return 0; }

protected:
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override;
};

// The loaded result window, loading it (hidden) when none is.
FrmHSXMBalResult* frmHSXMBalResult();
bool frmHSXMBalResultLoaded();
bool frmHSXMBalResultVisible();

} // namespace qz::ledger

#pragma once
// The item detail report's result window "核算项目明细表" (a paging item
// window, itempaging.h): one item of its filter window's list at a time,
// 首页, 后退, 前进 and 末页 moving through the list (跳转 hidden); Label2 names
// the class and the item. It prints through template 35 (base-currency
// layout, from grid row 2) or 36 (foreign-currency layout, from row 3), the
// title box reading Label2, a blank and the filter line; the template
// designer, the export and the column widths under "RfrmHSXMDetailResult".
// No drill-down: a double-click, Enter or the right mouse button on the grid
// does nothing.
#include "components/ledger-reports/item-ledgers/itempaging.h"

class QLabel;

namespace qz::ledger {

class FrmHSXMDetailResult : public ItemPagingWindow {
    Q_OBJECT
public:
    explicit FrmHSXMDetailResult(QWidget* parent = nullptr);

    QToolBar* Toolbar2;
    QLabel* Label2; // the class and the item on screen

    // No drill-down: answers false (0).
    int getDetail() { return 0; }

protected:
    void runItem() override;
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override;
};

// The loaded result window, loading it (hidden) when none is.
FrmHSXMDetailResult* frmHSXMDetailResult();
bool frmHSXMDetailResultLoaded();
bool frmHSXMDetailResultVisible();

} // namespace qz::ledger

#pragma once
// The item general ledger's result window "核算项目分类账" (a paging item
// window, itempaging.h). It pages through the item list its filter window's
// last OK built: 首页, 后退, 前进, 末页, and 跳转 to an item picked from
// the class's item list. "关联账簿查看" (double-click, Enter) opens the detail
// ledger of the current row's account in frmResult2. It prints through
// template 55 (base-currency layout, from grid row 1) or 56 (foreign-currency
// layout, from row 2) under the title "核算项目总账".
#include "components/ledger-reports/item-ledgers/frmfind6.h"
#include "components/ledger-reports/item-ledgers/itempaging.h"

namespace qz::ledger {

class FrmResult6 : public ItemPagingWindow {
    Q_OBJECT
public:
    explicit FrmResult6(QWidget* parent = nullptr);

    QToolBar* Toolbar2;

    // ---- commands ----
    // 跳转: the item picker of the list's class; the picked item's position,
    // or "当前科目不在选定的范围内!"; nothing when nothing was picked.
    void seekAccount();
    // The drill-down of the current row; nothing for a header row or a row
    // without account.
    void drillDown();
    // The detail ledger of the account over the filter window's periods,
    // currency and posting choice, all its lines whatever their items, into
    // frmResult2. Answers -1 when its grid was filled, 0 otherwise (the cause
    // shown). Shows nothing.
    int getDetail(qint32 intParamAccountId);

protected:
    void runItem() override;
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override { return {8, 9, 10, 11, 13, 14}; }
};

// The loaded result window, loading it (hidden) when none is.
FrmResult6* frmResult6();
bool frmResult6Loaded();
bool frmResult6Visible();

} // namespace qz::ledger

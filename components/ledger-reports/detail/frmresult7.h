#pragma once
// The older result window of the detail ledger "明细分类账" (the pattern of
// shared/resultwindow.h, toolbar Toolbar2 as frmResult2 has it): its grid
// holds the older twelve-column layout that frmFind7's query fills. The
// filter button shows frmFind7; 首页, 后退, 前进 and 末页 move through the
// entry list and run frmFind7's query, each enabled only while its step
// stays inside the list; 跳转 runs it for a picked account of the list.
// Without a list the steps and the jump do nothing. The relation menu
// "关联报表(&R)" holds "关联报表查看", which (like a double-click or Enter)
// does nothing; "预览" and "打印" do nothing.
#include "components/ledger-reports/shared/resultwindow.h"

namespace qz::ledger {

class FrmResult7 : public LedgerResultWindow {
    Q_OBJECT
public:
    explicit FrmResult7(QWidget* parent = nullptr);

    QToolBar* Toolbar2;

    // 首页, 后退, 前进, 末页 enabled for the steps that stay in the list.
    void updateNavigation();

    // ---- commands ----
    void first();
    void back();
    void next();
    void end();
    void seekAccount();

    // What every result window of the library carries; here nothing, 0.
    int getDetail(int intYear, int intMonth, const QString& strItemNumber);

protected:
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override { return {8, 9, 10, 11}; }

private:
    void step(const char* key, int index);
};

FrmResult7* frmResult7();
bool frmResult7Loaded();
bool frmResult7Visible();
// Shows it modeless and maximised, in front.
void showFrmResult7();

} // namespace qz::ledger

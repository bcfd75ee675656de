#pragma once
// The trial balance's result window "试算平衡表" (the pattern of
// shared/resultwindow.h): toolbar "过滤", "预览", "打印", "关闭"; the label
// lblShow with the balanced check of the run; the relation menu
// "关联账簿(&R)" with "查看明细账" hidden from the menu bar and without
// action; printing through template 21 from row 2.
#include "components/ledger-reports/shared/resultwindow.h"

namespace qz::ledger {

class FrmSXBalanceResult : public LedgerResultWindow {
    Q_OBJECT
public:
    explicit FrmSXBalanceResult(QWidget* parent = nullptr);

    QLabel* lblShow;

    // lblShow after a run: hidden without data rows; otherwise "试算结果平衡"
    // in black or "试算结果不平衡" in red.
    void showCheck(bool hasRows, bool balanced);

protected:
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override { return {8, 9, 10, 11, 12, 13}; }
};

FrmSXBalanceResult* frmSXBalanceResult();
bool frmSXBalanceResultLoaded();
bool frmSXBalanceResultVisible();

} // namespace qz::ledger

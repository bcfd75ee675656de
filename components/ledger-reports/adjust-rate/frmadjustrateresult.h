#pragma once
// The exchange-adjustment history's result window "调汇历史记录表" (the
// pattern of shared/resultwindow.h): toolbar "过滤", "预览", "打印", "关闭";
// the relation menu, hidden from the menu bar, holds "关联账簿查看", which a
// double-click, Enter or the right mouse button reach: it opens the
// adjustment voucher of the current row read-only. It prints through
// template 45 (one currency) or 46 (all currencies) of its own last run,
// from row 1, with that run's title in the title box.
#include "components/ledger-reports/shared/resultwindow.h"

namespace qz::ledger {

class FrmAdjustRateResult : public LedgerResultWindow {
    Q_OBJECT
public:
    explicit FrmAdjustRateResult(QWidget* parent = nullptr);

    // The drill-down every result window of the library offers: nothing
    // here. Answers 0.
    int getDetail(int intYear, int intMonth, const QString& strItemNumber);

protected:
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override { return {11, 12, 13, 14, 15, 16}; }
};

FrmAdjustRateResult* frmAdjustRateResult();
bool frmAdjustRateResultLoaded();
bool frmAdjustRateResultVisible();

} // namespace qz::ledger

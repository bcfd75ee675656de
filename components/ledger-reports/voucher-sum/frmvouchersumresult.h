#pragma once
// The voucher summary's result window "凭证汇总表" (the pattern of
// shared/resultwindow.h): toolbar "过滤", "预览", "打印", "关闭", no
// drill-down; it prints through template 10 (base currency, from row 1) or
// 11 (transaction currency, from row 2) of its own last run, with the run's
// title in the title box.
#include "components/ledger-reports/shared/resultwindow.h"

namespace qz::ledger {

class FrmVoucherSumResult : public LedgerResultWindow {
    Q_OBJECT
public:
    explicit FrmVoucherSumResult(QWidget* parent = nullptr);

    // The drill-down every result window of the library offers: nothing
    // here. Answers 0.
    int getDetail(int intYear, int intMonth, const QString& strItemNumber);

protected:
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override { return {5, 6, 7, 8}; }
};

// The loaded result window, loading it (hidden) when none is.
FrmVoucherSumResult* frmVoucherSumResult();
bool frmVoucherSumResultLoaded();
bool frmVoucherSumResultVisible();

} // namespace qz::ledger

#pragma once
// The daily report's result window "科目日报表" (the pattern of
// shared/resultwindow.h): toolbar "过滤", "预览", "打印", "关闭"; the relation
// menu "关联报表(&R)" with "关联报表查看" hidden from the menu bar and without
// action; printing through template 15 or 16 from row 2.
#include "components/ledger-reports/shared/resultwindow.h"

namespace qz::ledger {

class FrmResult10 : public LedgerResultWindow {
    Q_OBJECT
public:
    explicit FrmResult10(QWidget* parent = nullptr);

protected:
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override { return {6, 7, 8, 9, 10, 11, 13, 14, 15, 16}; }
};

FrmResult10* frmResult10();
bool frmResult10Loaded();
bool frmResult10Visible();

} // namespace qz::ledger

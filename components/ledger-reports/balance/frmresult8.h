#pragma once
// The account balance sheet's result window "科目余额表" (the pattern of
// shared/resultwindow.h): toolbar "过滤", "预览", "打印", "关闭"; the relation
// menu "关联账簿(&R)" with "关联明细账查看" (a double-click or Enter in the
// grid runs it); printing through template 26 (two header rows, records
// from row 2) or 27 (three header rows, records from row 3).
#include "components/ledger-reports/shared/resultwindow.h"

namespace qz::ledger {

class FrmResult8 : public LedgerResultWindow {
    Q_OBJECT
public:
    explicit FrmResult8(QWidget* parent = nullptr);

protected:
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override;
};

// The toolbar of the balance reports' result windows: "过滤", "预览",
// "打印", "关闭", with separators after "过滤" and "打印".
const QVector<ResultTool>& balanceReportTools();

// The first grid row printed for a template id of the balance sheet.
int accountBalanceFirstPrintedRow(short templateId);

// The loaded result window, loading it (hidden) when none is.
FrmResult8* frmResult8();
bool frmResult8Loaded();
bool frmResult8Visible();

} // namespace qz::ledger

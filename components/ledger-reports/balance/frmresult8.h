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

    // What the run on display was asked for; the drill-down uses it, not
    // the filter window's present values.
    struct RunChoice {
        int firstKey = 0;
        int lastKey = 0;
        qint64 currencyId = 0;
        QString currencyName;
        bool includeUnposted = false;
    };
    void setRunChoice(const RunChoice& choice) { runChoice_ = choice; }
    const RunChoice& runChoice() const { return runChoice_; }

    // The drill-down: the detail ledger of the current row's account over
    // the run's periods, currency and posting choice, narrowed to the row's
    // item ("A" + item id) or item combination (its id; 0 none), filled
    // into frmResult2. Answers -1 when the detail grid was filled, 0
    // otherwise (the cause shown). Shows nothing.
    int getDetail(qint32& intParamAccountId);
    // "关联明细账查看": getDetail for the current row, then frmResult2 on
    // screen. Nothing without a current data row or on a "合计" row.
    void drillDown();

protected:
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override;

private:
    RunChoice runChoice_;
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

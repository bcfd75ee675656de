#pragma once
// The voucher summary's filter window "凭证汇总表-过滤条件" (the pattern of
// shared/filterwindow.h, without periods and account codes): a date range,
// an account level range, a currency, the posting state and the voucher
// words, all of them ("包括所有凭证字") or the ticked ones with their number
// ranges. OK lays the result grid out for the currency, writes the filter
// (database/procedures/ledgers/vouchersum.h) and runs find into frmVoucherSumResult,
// titled with the words, the dates and the counts.
#include "components/ledger-reports/shared/filterwindow.h"
#include "database/procedures/ledgers/vouchersum.h"

class QCheckBox;
class QDateEdit;

namespace qz::ui {
class EntryGrid;
}

namespace qz::ledger {

class FrmVoucherSumFind : public LedgerFilterWindow {
    Q_OBJECT
public:
    explicit FrmVoucherSumFind(QWidget* parent = nullptr);

    QDateEdit* dtp[2];   // from and to date
    QComboBox* PC2;      // "凭证范围：" (item data: 10 all, 1 posted, 0 unposted)
    QCheckBox* Check4;   // "包括所有凭证字"
    ui::EntryGrid* fps1; // 选择, 凭证字 (tag: the word id), 最小号, 最大号

    // "  凭证数：" n " 附件数：" m of the last run.
    QString strCountText;

    // Lays out frmVoucherSumResult's grid for the chosen currency (loading
    // the window when needed), sets gReportType (10 or 11) and answers the
    // filter of the dates and the posting state.
    QString addMainSql() override;
    // The run: counts, sp_WQ_voucherSum, the rows, the total and the status
    // text. False after a failure (shown).
    bool find(const QString& strSql) override;

    // The voucher-word part of the last OK: "凭证字：全部" or the ticked
    // words with their ranges.
    QString wordText() const { return wordText_; }

protected:
    bool checkChoice() override;
    bool prepareRun(QString& strSql) override;
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    LedgerResultWindow* resultWindow() override;
    void readSetup(db::Connection& conn) override;

private:
    QString wordText_;
};

// The run of the voucher summary.
ReportRun& voucherSumRun();

// The loaded filter window, loading it (and running its set-up) when none is.
FrmVoucherSumFind* frmVoucherSumFind();
bool frmVoucherSumFindLoaded();
void unloadFrmVoucherSumFind();

// voucherSum: the filter window, modally; nothing while a run lasts.
void showVoucherSum();

} // namespace qz::ledger

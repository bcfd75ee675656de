#pragma once
// The quantity-amount general ledger's filter window "数量金额总账-过滤条件"
// (the pattern of shared/filterwindow.h) and its query find: the run of the
// ledger into frmResult4 with the status window on screen. Its set-up also
// reads the decimals of quantities and unit prices (codes 63 and 64; 2 when
// the set has none) into the library's gQtyDecimals and gPriceDecimals.
#include "components/ledger-reports/shared/filterwindow.h"

class QCheckBox;

namespace qz::ledger {

class FrmFind4 : public LedgerFilterWindow {
    Q_OBJECT
public:
    explicit FrmFind4(QWidget* parent = nullptr);

    QCheckBox* Check4; // "无发生额不显示"
    QCheckBox* Check5; // "包括未过账凭证"
    QCheckBox* Check1; // "按科目多级汇总"
    QCheckBox* Check2; // "显示核算项目明细"
    QCheckBox* Check3; // "显示禁用科目"
    QCheckBox* Check6; // "核算项目分类显示"

    // Lays out frmResult4's grid for the chosen currency (loading the window
    // when needed), sets gReportType (50, 51 or 52) and answers the account
    // filter text.
    QString addMainSql() override;
    // The run; true when every key of the range was processed.
    bool find(const QString& strSql) override;

protected:
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    LedgerResultWindow* resultWindow() override;
    void readSetup(db::Connection& conn) override;
};

// The run of the quantity-amount general ledger: its windows refuse what
// would start a second run or close one under it.
ReportRun& qtyLedgerRun();

// The loaded filter window, loading it (and running its set-up) when none is.
FrmFind4* frmFind4();
bool frmFind4Loaded();
void unloadFrmFind4();

// report4: the filter window, modally; nothing while a run lasts.
void showQtyLedger();

} // namespace qz::ledger

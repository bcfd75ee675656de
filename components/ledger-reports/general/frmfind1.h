#pragma once
// The general ledger's filter window "总分类账-过滤条件" (the pattern of
// shared/filterwindow.h) and its query find: the run of the general ledger
// into frmResult1 with the status window on screen.
#include "components/ledger-reports/shared/filterwindow.h"

class QCheckBox;

namespace qz::ledger {

class FrmFind1 : public LedgerFilterWindow {
    Q_OBJECT
public:
    explicit FrmFind1(QWidget* parent = nullptr);

    QCheckBox* Check1; // "显示核算项目明细"
    QCheckBox* Check2; // "无发生额不显示"
    QCheckBox* Check3; // "余额为零不显示"
    QCheckBox* Check4; // "包括未过账凭证"
    QCheckBox* Check5; // "显示禁用科目"
    QCheckBox* Check6; // "核算项目分类显示"

    // Lays out frmResult1's grid for the chosen currency (loading the window
    // when needed), sets gReportType and gReportPrintInfoType (1 or 2) and
    // answers the account filter text.
    QString addMainSql() override;
    // The run; true when every key of the range was processed.
    bool find(const QString& strSql) override;

protected:
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    LedgerResultWindow* resultWindow() override;
};

// The run of the general ledger: its windows refuse what would start a
// second run or close one under it.
ReportRun& generalLedgerRun();

// The loaded filter window, loading it (and running its set-up) when none is.
FrmFind1* frmFind1();
bool frmFind1Loaded();
// Unloads it, if it is loaded.
void unloadFrmFind1();

// report1: the filter window, modally (raised when it is on screen
// modeless); nothing while a run lasts.
void showGeneralLedger();

} // namespace qz::ledger

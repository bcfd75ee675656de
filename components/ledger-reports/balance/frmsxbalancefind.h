#pragma once
// The trial balance's filter window "试算平衡表--过滤条件" (the pattern of
// shared/filterwindow.h with one period, the highest level and no code
// range) and its query find: the run into frmSXBalanceResult, with the
// balanced check in its lblShow.
#include "components/ledger-reports/shared/filterwindow.h"

class QCheckBox;

namespace qz::ledger {

class FrmSXBalanceFind : public LedgerFilterWindow {
    Q_OBJECT
public:
    explicit FrmSXBalanceFind(QWidget* parent = nullptr);

    QCheckBox* Check2; // "只显示明细科目"
    QCheckBox* Check4; // "包括未过账凭证"
    QCheckBox* Check1; // "显示禁用科目"
    QCheckBox* Check3; // "显示核算项目明细"
    QCheckBox* Check5; // "核算项目分类显示"

    // Lays out frmSXBalanceResult's header, sets gReportType 21 and answers
    // the account filter text.
    QString addMainSql() override;
    bool find(const QString& strSql) override;
    // "…年第…期，币别：…".
    QString title() const;

protected:
    bool checkChoice() override { return true; } // the boxes' bounds are the only limits
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    LedgerResultWindow* resultWindow() override;
};

ReportRun& trialBalanceRun();
FrmSXBalanceFind* frmSXBalanceFind();
bool frmSXBalanceFindLoaded();
void unloadFrmSXBalanceFind();
// sxBalance: the filter window, modally; nothing while a run lasts.
void showTrialBalance();

} // namespace qz::ledger

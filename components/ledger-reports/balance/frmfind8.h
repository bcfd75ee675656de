#pragma once
// The account balance sheet's filter window "科目余额表-过滤条件" (the pattern
// of shared/filterwindow.h) and its query find: the run of the balance sheet
// into frmResult8 with the status window on screen. The currency list ends
// with "综合本位币" (0) and "所有币别多栏式" (-1, the foreign layout).
#include "components/ledger-reports/shared/filterwindow.h"

class QCheckBox;

namespace qz::ledger {

class FrmFind8 : public LedgerFilterWindow {
    Q_OBJECT
public:
    explicit FrmFind8(QWidget* parent = nullptr);

    QCheckBox* Check4; // "包括未过账凭证"
    QCheckBox* Check1; // "显示核算项目明细"
    QCheckBox* Check2; // "核算项目分类显示"
    QCheckBox* Check5; // "显示禁用科目"

    // The account picker for code box 0 or 1: the picked code, or an empty
    // box when the picker closed without a pick.
    void chooseAccount(int index) override;

    // The account filter text of the chosen codes, levels and lock choice.
    QString addMainSql() override;
    // The run: lays out frmResult8's grid (setGridHeader), sets gReportType
    // (26 or 27) and fills the grid key by key; true when every key of the
    // range was run and written.
    bool find(const QString& strSql) override;

protected:
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    LedgerResultWindow* resultWindow() override;
    QVector<CurrencyChoice> lastCurrencies() const override;
};

// The run of the balance sheet: its windows refuse what would start a
// second run or close one under it.
ReportRun& accountBalanceRun();

// The loaded filter window, loading it (and running its set-up) when none is.
FrmFind8* frmFind8();
bool frmFind8Loaded();
// Unloads it, if it is loaded.
void unloadFrmFind8();

// report8: the filter window, modally (raised when it is on screen
// modeless); nothing while a run lasts.
void showAccountBalance();

} // namespace qz::ledger

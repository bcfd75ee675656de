#pragma once
// The daily report's filter window "科目日报表-过滤条件" (the pattern of
// shared/filterwindow.h with a day in place of the periods) and its query
// find: the run into frmResult10.
#include "components/ledger-reports/shared/filterwindow.h"

class QCheckBox;
class QDateEdit;

namespace qz::ledger {

class FrmFind10 : public LedgerFilterWindow {
    Q_OBJECT
public:
    explicit FrmFind10(QWidget* parent = nullptr);

    QDateEdit* dtp0;   // "日    期："
    QCheckBox* Check2; // "无发生额不显示"
    QCheckBox* Check3; // "余额为零不显示"
    QCheckBox* Check1; // "包括核算项目明细"
    QCheckBox* Check4; // "包括未过账凭证"
    QCheckBox* Check5; // "显示禁用科目"
    QCheckBox* Check6; // "核算项目分类显示"

    QString addMainSql() override;
    // Lays out frmResult10's grid, sets gReportType (15 or 16) and fills it.
    bool find(const QString& strSql) override;
    // "日期：" day " 币别：" currency.
    QString title() const;

protected:
    bool checkChoice() override { return true; } // any day, codes and levels run
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    LedgerResultWindow* resultWindow() override;
};

ReportRun& dailyAccountRun();
FrmFind10* frmFind10();
bool frmFind10Loaded();
void unloadFrmFind10();
// report10: the filter window, modally; nothing while a run lasts.
void showDailyAccount();

} // namespace qz::ledger

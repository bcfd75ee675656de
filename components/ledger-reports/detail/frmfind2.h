#pragma once
// The detail ledger's filter window "明细分类账-过滤条件" (the pattern of
// shared/filterwindow.h) and its query find. Besides the periods the window
// takes a range of days ("按日期查询"), and it may go down to the items of
// one accounting-item class. OK builds the entry list (module state
// gEntries) and reports its first entry; the result window walks the list,
// calling find for each step, which reads this window's controls as they
// are at that moment.
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/entryfilter.h"

namespace qz::ledger {

class FrmFind2 : public EntryFilterWindow {
    Q_OBJECT
public:
    explicit FrmFind2(QWidget* parent = nullptr);

    // Builds the entry list (the list in place is kept when the building
    // fails or finds nothing); answers an empty text.
    QString addMainSql() override;
    // Reports the entry at gItemIndex, the account intAccountId, into
    // frmResult2 and sets gReportType, gReportTitleTip and gPrintSubTitle.
    // True when the grid was filled.
    bool find(qint32 intAccountId);

protected:
    bool prepareRun(QString& strSql) override;
    bool find(const QString& strSql) override;
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    LedgerResultWindow* resultWindow() override;
};

// The loaded filter window, loading it (and running its set-up) when none is.
FrmFind2* frmFind2();
bool frmFind2Loaded();
// Unloads it, if it is loaded.
void unloadFrmFind2();

// report2: the filter window, modally (raised when it is on screen
// modeless).
void showDetailLedger();

} // namespace qz::ledger

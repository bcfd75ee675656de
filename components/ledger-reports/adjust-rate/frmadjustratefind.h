#pragma once
// The exchange-adjustment history's filter window "调汇历史记录" (the pattern
// of shared/filterwindow.h, without account levels): a period range, an
// optional account code range with the account picker and a currency (the
// foreign currencies, "所有币别" last). OK lays the result grid out, writes
// the filter (adjustratehistory.h) and runs find into frmAdjustRateResult,
// titled with the periods and the currency. OK stays disabled while the
// set's calendar could not be read.
#include "components/ledger-reports/shared/filterwindow.h"

namespace qz::ledger {

class FrmAdjustRateFind : public LedgerFilterWindow {
    Q_OBJECT
public:
    explicit FrmAdjustRateFind(QWidget* parent = nullptr);

    // The filter of the current choices (currency, trimmed codes, period
    // keys); empty only when no period is chosen.
    QString addMainSql() override;
    // The history's rows into frmAdjustRateResult; false after a failure
    // (shown with the warning icon; rows appended before it stay).
    bool find(const QString& strSql) override;

protected:
    bool prepareRun(QString& strSql) override;
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    LedgerResultWindow* resultWindow() override;
    QVector<CurrencyChoice> currencyRows(const QVector<CurrencyChoice>& currencies) const override;
};

// The run of the exchange-adjustment history.
ReportRun& adjustRateRun();

// The loaded filter window, loading it (and running its set-up) when none is.
FrmAdjustRateFind* frmAdjustRateFind();
bool frmAdjustRateFindLoaded();
void unloadFrmAdjustRateFind();

// adjustRateHistory: the filter window, modally; nothing while a run lasts.
void showAdjustRateHistory();

} // namespace qz::ledger

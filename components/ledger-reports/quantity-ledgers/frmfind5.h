#pragma once
// The quantity-amount detail ledger's filter window "数量金额明细账-过滤条件"
// (the pattern of shared/entryfilter.h) and its query find. OK selects the
// entries (every quantity account the filter passes and, with
// "显示核算项目明细", its items of the chosen class) and hands them to
// frmResult5 as the window's own list, with the print template and the
// filter line; find fills the page of one entry, reading this window's
// controls as they stand at that moment. Its set-up also reads the decimals
// of quantities and unit prices.
#include "components/ledger-reports/shared/entryfilter.h"

namespace qz::ledger {

class FrmFind5 : public EntryFilterWindow {
    Q_OBJECT
public:
    explicit FrmFind5(QWidget* parent = nullptr);

    // Sets gReportType for the chosen currency and selects the entries; the
    // list in place stays when the read fails. Answers an empty text.
    QString addMainSql() override;
    // The entries of the last OK (account first, then its items, by code).
    const QVector<LedgerEntry>& entries() const { return entries_; }
    // Fills frmResult5 with the page on screen there, the account
    // intAccountId: the entry's own item (none for an account entry), the
    // currency, periods or days and "包括未过账凭证" as the window shows them.
    // True when the page was filled.
    bool find(qint32 intAccountId);
    // The filter line: the periods and the currency, or the two days.
    QString titleTip() const;

protected:
    bool prepareRun(QString& strSql) override;
    bool find(const QString& strSql) override;
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    LedgerResultWindow* resultWindow() override;
    void readSetup(db::Connection& conn) override;
    // The currencies by id, then "本位币" (id 0).
    QVector<CurrencyChoice> currencyRows(const QVector<CurrencyChoice>& currencies) const override;
    EntryChoice choice() const override;

private:
    QVector<LedgerEntry> entries_;
    bool entriesRead_ = false;
};

// The loaded filter window, loading it (and running its set-up) when none is.
FrmFind5* frmFind5();
bool frmFind5Loaded();
// Unloads it, if it is loaded.
void unloadFrmFind5();

// report5: the filter window, modally (raised when it is on screen
// modeless); nothing while a page is being filled.
void showQtyDetailLedger();

} // namespace qz::ledger

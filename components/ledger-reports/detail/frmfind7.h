#pragma once
// The older filter window of the detail ledger "明细分类账-过滤条件": the
// detail ledger's filter window without accounting items and without
// "本期未发生不显示", reporting into the older result window frmResult7.
// Its currency list ends with "综合本位币" (0) and "所有币别多栏式" (-1); its
// account list takes every account of the code and level range (disabled
// ones with "显示禁用科目"), whatever its currency or activity, in code
// order; its account picker empties the code box when nothing is picked.
//
// find lists the voucher lines of one account in the older twelve-column
// layout (detail/olderdetail.h), over the whole range in one run of the
// detail-ledger procedure, closed by a "合计" row. It leaves the print
// hand-over values (gReportType, gReportTitleTip, gPrintSubTitle) alone.
#include "components/ledger-reports/detail/frmfind2.h"
#include "components/ledger-reports/detail/ledgerentries.h"

namespace qz::ledger {

class FrmFind7 : public FrmFind2 {
    Q_OBJECT
public:
    explicit FrmFind7(QWidget* parent = nullptr);

    void chooseAccount(int index) override;
    // Reports the entry at gItemIndex, the account intAccountId, into
    // frmResult7: subtitle, navigation buttons, the lines, the "合计" row and
    // the status text. False after a failed connection (its message shown)
    // or an error (its text, warning icon; the rows appended stay).
    bool find(qint32 intAccountId);

protected:
    EntryChoice choice() const override;
    bool find(const QString& strSql) override;
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    LedgerResultWindow* resultWindow() override;
    QVector<CurrencyChoice> lastCurrencies() const override;
    void readSetup(db::Connection& conn) override;
};

// The loaded window, loading it (and running its set-up) when none is.
FrmFind7* frmFind7();
bool frmFind7Loaded();
void unloadFrmFind7();

} // namespace qz::ledger

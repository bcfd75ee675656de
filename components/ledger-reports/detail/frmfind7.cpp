/*
 * Adapts the detail ledger's filter window to the older result window. It reuses the entry list
 * and index in the module state but widens the account choice and replaces the report step. That
 * step sets the subtitle and buttons, opens a session, clears the grid, appends a row for each
 * voucher line as records are read, and finishes with the total. It runs under the same guard as
 * the newer detail ledger.
 */
#include "components/ledger-reports/detail/frmfind7.h"

#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/detail/frmresult7.h"
#include "components/ledger-reports/detail/olderdetail.h"
#include "components/ledger-reports/shared/accountpicker.h"
#include "components/ledger-reports/shared/detailfill.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/db/dberror.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace qz::ledger {

FrmFind7::FrmFind7(QWidget* parent) : FrmFind2(parent)
{
    hideItemOptions();
}

void FrmFind7::readSetup(db::Connection& conn)
{
    Q_UNUSED(conn);
    const QDate today = QDate::currentDate();
    // Both ends of the range start at today, so the window opens on a single day.
    for (QDateEdit* d : dtp)
        d->setDate(today);
}

QVector<CurrencyChoice> FrmFind7::lastCurrencies() const
{
    return {{QStringLiteral("所有币别多栏式"), -1}};
}

void FrmFind7::chooseAccount(int index)
{
    if (index < 0 || index > 1)
        return;
    const PickedAccount picked = pickAccount(this);
    // A failed pick leaves the box as it was, while a pick that succeeds with an empty code
    // empties it.
    if (!picked.failed)
        txt[index]->setText(picked.code);
}

EntryChoice FrmFind7::choice() const
{
    // Starts from the base window's choice, so whatever is not overwritten below still follows the
    // controls. The currency picked there is dropped for the account list, but find still reads it
    // for the report.
    EntryChoice q = FrmFind2::choice();
    q.currencyId = 0;
    q.activeOnly = false;
    q.perItem = false;
    return q;
}

bool FrmFind7::find(const QString& strSql)
{
    Q_UNUSED(strSql);
    const ModuleState& st = state();
    if (st.gItemIndex < 0 || st.gItemIndex >= st.gEntries.size())
        return false;
    return find(qint32(st.gEntries.at(st.gItemIndex).itemId.toInt()));
}

// Hides the base version, which is not virtual: a call through a FrmFind2 pointer would run that
// one and fill the newer result window instead.
bool FrmFind7::find(qint32 intAccountId)
{
    ModuleState& st = state();
    if (st.gItemIndex < 0 || st.gItemIndex >= st.gEntries.size())
        return false;
    const QString entryId = st.gEntries.at(st.gItemIndex).itemId;
    DetailRequest r;
    r.accountId = intAccountId;
    r.itemKind = DetailRequest::ItemKind::Item;
    r.currencyId = currencyId();
    r.currencyName = currencyText();
    r.accountLabel = st.gEntries.at(st.gItemIndex).itemTitle;
    r.byDate = byDate();
    r.firstKey = startKey();
    r.lastKey = endKey();
    r.fromDate = dtp[0]->date();
    r.toDate = dtp[1]->date();
    r.includeUnposted = Check4->isChecked();

    FrmResult7* w = frmResult7();
    w->lblTitle->setText(detailSubtitle(r));
    w->updateNavigation();
    auto session = st.scope(this);
    if (!session)
        return false;
    ui::ListGrid& grid = *w->vsf1;
    // Cuts the grid back to its header rows; without this a second run would append below the
    // lines of the first.
    grid.setRows(grid.fixedRows());
    ReportRun::Scope running(detailLedgerRun());
    int lines = 0;
    const bool done = session.run(
        [&](db::Connection& c) {
            readDetailRecords(c, r, [&](const DetailRecord& record) {
                if (record.type != kLineRow)
                    return; // the opening and the totals of each period are no lines
                // Rows go into the grid while the records are being read, which is why those
                // already appended remain when a later record fails.
                appendOlderDetailLine(grid, olderDetailLine(entryId, record));
                ++lines;
            });
            // Has to follow the reading, since the total covers the appended lines. An overflow is
            // rethrown as a DbError so that it carries a readable message.
            try {
                finishOlderDetailRows(grid);
            } catch (const DecimalOverflow&) {
                throw db::DbError(db::kCommandFailed, QStringLiteral("金额合计超出允许的范围，明细分类账没有生成完。"));
            }
        },
        ui::Icon::Warning);
    if (!done)
        return false;
    // Counts voucher lines only; skipped records and the 合计 row are not in the number.
    w->setStatusText(queryDoneText(lines));
    return true;
}

void FrmFind7::showResult(const QString& description)
{
    Q_UNUSED(description);
    showFrmResult7();
}

LedgerResultWindow* FrmFind7::resultWindow()
{
    return frmResult7();
}

bool FrmFind7::resultVisible() const
{
    return frmResult7Visible();
}

FrmFind7* frmFind7() { return WindowSlot<FrmFind7>::open(&FrmFind7::initFilter); }
bool frmFind7Loaded() { return WindowSlot<FrmFind7>::loaded(); }
void unloadFrmFind7() { WindowSlot<FrmFind7>::unload(); }

} // namespace qz::ledger

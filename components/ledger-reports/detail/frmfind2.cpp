/*
 * Turns the filter window's choices into a list of ledger entries and reports one of them at a
 * time. Preparing a run stores the list and a start index in the module state; find then builds a
 * request from the current entry and the controls and hands it to the result window's fill. The
 * result window later changes the index and calls find again, so list and index have to stay in
 * step.
 */
#include "components/ledger-reports/detail/frmfind2.h"

#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/shared/detailrows.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QDateEdit>

namespace qz::ledger {

FrmFind2::FrmFind2(QWidget* parent)
    : EntryFilterWindow(QStringLiteral("明细分类账-过滤条件"), detailLedgerRun(), QStringLiteral("本期未发生不显示"),
                        parent)
{
}

QString FrmFind2::addMainSql()
{
    QVector<LedgerEntry> entries;
    // Unlike prepareRun, a failure or an empty result passes here without the no-records warning.
    if (readEntries(entries) && !entries.isEmpty()) {
        state().gEntries = entries;
        state().gItemIndex = 0;
    }
    return {};
}

bool FrmFind2::prepareRun(QString& strSql)
{
    strSql.clear();
    QVector<LedgerEntry> entries;
    if (!readEntries(entries))
        return false;
    if (entries.isEmpty()) {
        ui::warn(this, state().gTitle, QStringLiteral("没有符合条件的记录!"));
        return false;
    }
    // Reached with a filled list only, so a run that finds nothing leaves the earlier list in
    // place. The index goes back to 0 with it, as an old index could lie past the end of a shorter
    // list.
    state().gEntries = entries;
    state().gItemIndex = 0;
    return true;
}

bool FrmFind2::find(const QString& strSql)
{
    Q_UNUSED(strSql);
    const ModuleState& st = state();
    if (st.gEntries.isEmpty())
        return false;
    return find(qint32(st.gEntries.at(st.gItemIndex).itemId.toInt()));
}

bool FrmFind2::find(qint32 intAccountId)
{
    ModuleState& st = state();
    // The account comes from the argument, but the item and both labels come from the entry at
    // gItemIndex, so a caller has to set the index before calling.
    if (st.gItemIndex < 0 || st.gItemIndex >= st.gEntries.size())
        return false;
    const LedgerEntry& entry = st.gEntries.at(st.gItemIndex);
    DetailRequest r;
    r.accountId = intAccountId;
    r.itemKind = DetailRequest::ItemKind::Item;
    // The entry's own item: an entry titled with an item shows that item's
    // lines only, whatever the check box says now.
    r.itemId = entry.hsItemId.toLongLong();
    r.currencyId = currencyId();
    r.currencyName = currencyText();
    r.accountLabel = entry.itemTitle;
    r.itemLabel = entry.hsItemTitle;
    r.byDate = byDate();
    r.firstKey = startKey();
    r.lastKey = endKey();
    r.fromDate = dtp[0]->date();
    r.toDate = dtp[1]->date();
    r.includeUnposted = Check4->isChecked();

    // The hand-over values of the print paths.
    st.gReportType = detailTemplateId(r.currencyId);
    st.gReportTitleTip = detailSubtitle(r).trimmed();
    st.gPrintSubTitle = st.gReportTitleTip;
    ReportRun::Scope running(detailLedgerRun());
    // The last index is the size less one: the first of three entries passes 0 and 2, which
    // disables 首页 and 后退 and enables 前进 and 末页.
    return frmResult2()->fill(r, {true, st.gItemIndex, int(st.gEntries.size()) - 1});
}

void FrmFind2::showResult(const QString& description)
{
    Q_UNUSED(description);
    showFrmResult2();
}

LedgerResultWindow* FrmFind2::resultWindow()
{
    return frmResult2();
}

bool FrmFind2::resultVisible() const
{
    // Asks through the slot, because frmResult2() would load the window just to answer.
    return frmResult2Visible();
}

FrmFind2* frmFind2() { return WindowSlot<FrmFind2>::open(&FrmFind2::initFilter); }
bool frmFind2Loaded() { return WindowSlot<FrmFind2>::loaded(); }
void unloadFrmFind2() { WindowSlot<FrmFind2>::unload(); }

void showDetailLedger() { showFilterFromReport(detailLedgerRun(), frmFind2); }

} // namespace qz::ledger

/*
 * Selects the accounts and items for the quantity-amount detail ledger and fills frmResult5 one
 * page at a time. On OK, prepareRun reads the entries through addMainSql, find with a text hands
 * the list to the result window, and find with an account id fills the first page. Later pages
 * come through the callback given to setPages, which returns to the same find. The page on screen
 * is therefore decided by the result window's list and index, while currency and period come from
 * this window's controls.
 */
#include "components/ledger-reports/quantity-ledgers/frmfind5.h"

#include "components/ledger-reports/detail/ledgerentries.h"
#include "components/ledger-reports/quantity-ledgers/frmresult5.h"
#include "components/ledger-reports/quantity-ledgers/qtydetail.h"
#include "components/ledger-reports/quantity-ledgers/qtyledger.h"
#include "components/ledger-reports/shared/detailrows.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>

namespace qz::ledger {

FrmFind5::FrmFind5(QWidget* parent)
    : EntryFilterWindow(QStringLiteral("数量金额明细账-过滤条件"), qtyDetailRun(), QStringLiteral("无发额不显示"), parent)
{
}

void FrmFind5::readSetup(db::Connection& conn)
{
    EntryFilterWindow::readSetup(conn);
    readQtyDecimals(conn);
}

// Id 0 stands for the base currency row, which is added to a copy so that the caller's list stays
// as it was.
QVector<CurrencyChoice> FrmFind5::currencyRows(const QVector<CurrencyChoice>& currencies) const
{
    QVector<CurrencyChoice> rows = currencies;
    rows.append({QStringLiteral("本位币"), 0});
    return rows;
}

// Takes the base window's choice and forces quantityOnly, whatever the controls say.
EntryChoice FrmFind5::choice() const
{
    EntryChoice q = EntryFilterWindow::choice();
    q.quantityOnly = true;
    return q;
}

QString FrmFind5::addMainSql()
{
    // The grid's header follows the currency of each page (frmResult5's fill).
    state().gReportType = qtyDetailTemplateId(currencyId());
    // Reads into a local list first, so a failed read cannot damage entries_. A read that succeeds
    // with no rows does replace it with an empty list.
    QVector<LedgerEntry> entries;
    entriesRead_ = readEntries(entries);
    if (entriesRead_)
        entries_ = entries;
    return {};
}

// Checks the read before the list: after a failure entries_ may still hold the previous selection,
// and testing only for emptiness would let the run go on with it.
bool FrmFind5::prepareRun(QString& strSql)
{
    strSql = addMainSql();
    if (!entriesRead_)
        return false; // the connection's or the query's message shown; nothing runs
    if (entries_.isEmpty()) {
        ui::warn(this, state().gTitle, QStringLiteral("没有符合条件的记录!"));
        return false;
    }
    return true;
}

QString FrmFind5::titleTip() const
{
    if (byDate())
        return dayText(dtp[0]->date()) + QStringLiteral(" 至 ") + dayText(dtp[1]->date());
    return description();
}

bool FrmFind5::find(const QString& strSql)
{
    Q_UNUSED(strSql);
    if (entries_.isEmpty())
        return false;
    // The result window pages through its own copy of this list: another
    // report's list never takes its place.
    FrmResult5* result = frmResult5();
    // The callback looks both windows up again on each call and captures nothing. It takes the
    // account id from page i, but find(qint32) takes the item and titles from pageIndex(), so the
    // result window has to have moved its index to i before calling.
    result->setPages(entries_, 0, [](int i) {
        const QVector<LedgerEntry>& pages = frmResult5()->pages();
        if (i < 0 || i >= pages.size())
            return false;
        return frmFind5()->find(qint32(pages.at(i).itemId.toInt()));
    });
    // Has to precede the fill, because find(qint32) puts the result window's subtitle into the
    // page text.
    result->setRunInfo(qtyDetailTemplateId(currencyId()), titleTip());
    // Index 0 was given to setPages, so the first entry's account matches the page that
    // find(qint32) will look up.
    return find(qint32(entries_.first().itemId.toInt()));
}

bool FrmFind5::find(qint32 intAccountId)
{
    if (!setupLoaded() || PC1->currentIndex() < 0)
        return false; // the set-up's failure was shown when the window loaded
    FrmResult5* result = frmResult5();
    const QVector<LedgerEntry>& pages = result->pages();
    // The range check also covers an empty list, where no index is valid.
    const int index = result->pageIndex();
    if (index < 0 || index >= pages.size())
        return false;
    const LedgerEntry entry = pages.at(index);
    QtyDetailRequest r;
    r.accountId = intAccountId;
    // The entry's own item: a page titled with an item shows that item's
    // figures only, whatever "显示核算项目明细" says now.
    r.itemId = entry.hsItemId.toLongLong();
    r.currencyId = currencyId();
    // Only one pair is set, days or period keys; the other keeps the request's defaults.
    if (byDate()) {
        r.fromDate = dtp[0]->date();
        r.toDate = dtp[1]->date();
    } else {
        r.firstKey = startKey();
        r.lastKey = endKey();
    }
    r.includeUnposted = Check4->isChecked();
    FrmResult5::PageText text;
    text.account = entry.itemTitle;
    text.currency = currencyText();
    text.item = entry.hsItemTitle.size() > 2 ? entry.hsItemTitle : QString(); // "()": no item
    text.subtitle = result->subtitle(); // the filter line of the last OK
    return result->fill(r, text);
}

void FrmFind5::showResult(const QString& description)
{
    Q_UNUSED(description);
    state().gReportTitleTip = titleTip();
    showFrmResult5();
}

LedgerResultWindow* FrmFind5::resultWindow()
{
    return frmResult5();
}

bool FrmFind5::resultVisible() const
{
    return frmResult5Visible();
}

FrmFind5* frmFind5() { return WindowSlot<FrmFind5>::open(&FrmFind5::initFilter); }
bool frmFind5Loaded() { return WindowSlot<FrmFind5>::loaded(); }
void unloadFrmFind5() { WindowSlot<FrmFind5>::unload(); }

void showQtyDetailLedger() { showFilterFromReport(qtyDetailRun(), frmFind5); }

} // namespace qz::ledger

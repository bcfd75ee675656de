/*
 * Shows the quantity-amount general ledger and opens the detail ledger for a chosen line. The run
 * writes the grid from outside; drillDown reads the hidden meaning of a line back from its cells,
 * and getDetail combines it with the filter window's current periods, currency and posting choice
 * to fill frmResult5. Showing that window is left to drillDown, after the fill has succeeded.
 */
#include "components/ledger-reports/quantity-ledgers/frmresult4.h"

#include "components/ledger-reports/quantity-ledgers/frmfind4.h"
#include "components/ledger-reports/quantity-ledgers/frmresult5.h"
#include "components/ledger-reports/quantity-ledgers/qtyledger.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QToolBar>

namespace qz::ledger {

namespace {

// The paging toolbar with 跳转, the four paging buttons and their
// separators (positions 3 to 9) hidden.
QVector<ResultTool> tools()
{
    QVector<ResultTool> t = pagingTools();
    // Positions count from 1 and the vector from 0, so positions 3 to 9 are elements 2 to 8. The
    // list needs at least nine tools.
    for (int position = 3; position <= 9; ++position)
        t[position - 1].shown = false;
    return t;
}

} // namespace

FrmResult4::FrmResult4(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmResult4"), QStringLiteral("数量金额总账"), qtyLedgerRun(), tools(),
                         QStringLiteral("关联账簿(&R)"), parent)
{
    // Both names point to one toolbar; no second one is created. After the renaming, a lookup by
    // object name finds it as "Toolbar2".
    Toolbar2 = Toolbar1;
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    designQtyLedgerGrid(*vsf1);
    vsf1->setRowHeight(0, 320);
    lblTitle->setFont(subtitleFont(10.5));
    lblTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette p = lblTitle->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    lblTitle->setPalette(p);
    // Every template (50, 51, 52) prints from row 2, below the two header rows.
    setTemplatePrint({QStringLiteral("数量金额总账"), [](short) { return 2; }, {}});
    QAction* seek = addRelation(QStringLiteral("MenuRelationReportSeek"), QStringLiteral("关联明细账查看"), QKeySequence(),
                                [this] { drillDown(); });
    run_.guard(seek);
}

void FrmResult4::drillDown()
{
    // The detail run is checked too, because the drill-down fills frmResult5 and must not do so
    // while another fill is under way.
    if (running() || qtyDetailRun().running())
        return;
    const int row = vsf1->row();
    if (vsf1->rows() <= vsf1->fixedRows() || row < vsf1->fixedRows())
        return;
    // toInt answers 0 for text that is not a number, and 0 is a valid detail id meaning the whole
    // account. Without the flags, a line with an empty first cell would open as an account page.
    bool detailOk = false, accountOk = false;
    const qint32 detail = vsf1->text(row, 0).trimmed().toInt(&detailOk);
    const qint32 account = vsf1->text(row, 2).trimmed().toInt(&accountOk);
    if (!detailOk || !accountOk)
        return;
    // The value -1 means success here, so frmResult5 comes to the front only with a filled page.
    if (getDetail(detail, vsf1->text(row, 1), account, vsf1->text(row, 4)) == -1)
        showFrmResult5();
}

int FrmResult4::getDetail(qint32 intDetailId, const QString& strAccount, qint32 intAccountId, const QString& strItem)
{
    // Loads the filter window if it is not there; the request then takes that window's initial
    // settings.
    FrmFind4* f = frmFind4();
    QtyDetailRequest r;
    r.accountId = intAccountId;
    // An item line is the item's page whatever the filter window's boxes say now.
    r.itemId = intDetailId;
    r.currencyId = f->currencyId();
    r.firstKey = f->startKey();
    r.lastKey = f->endKey();
    r.includeUnposted = f->Check5->isChecked();
    FrmResult5::PageText text;
    text.account = strAccount;
    text.currency = f->currencyText();
    text.item = intDetailId != 0 ? strItem : QString();
    text.subtitle = subtitle();
    FrmResult5* detail = frmResult5();
    // Switches frmResult5 to a single page before filling it, since this page does not belong to a
    // list of entries.
    detail->setSinglePage();
    return detail->fill(r, text) ? -1 : 0;
}

QSet<int> FrmResult4::amountColumns() const
{
    QSet<int> s;
    // Columns 7 to 28 are 22 columns; leaving out 9 and 26 gives a set of 20.
    for (int c = 7; c <= 28; ++c)
        if (c != 9 && c != 26)
            s.insert(c);
    return s;
}

void FrmResult4::showFilterWindow()
{
    frmFind4()->showModeless();
}

void FrmResult4::unloadFilterWindow()
{
    unloadFrmFind4();
}

// Unlike the filter windows' open, this one passes no set-up step.
FrmResult4* frmResult4() { return WindowSlot<FrmResult4>::open(); }
bool frmResult4Loaded() { return WindowSlot<FrmResult4>::loaded(); }
bool frmResult4Visible() { return WindowSlot<FrmResult4>::visible(); }

} // namespace qz::ledger

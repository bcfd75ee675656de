/*
 * Pages through the items of one class and leads from a grid row to the detail ledger of its
 * account. Page steps end in runItem, which has the filter window report the current item, and
 * seekAccount reaches the same list by a picked code. drillDown takes the account id from the
 * current row, lets getDetail fill frmResult2 and shows that window only when the filling
 * succeeded. Both commands do nothing while a run lasts.
 */
#include "components/ledger-reports/item-ledgers/frmresult6.h"

#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/item-ledgers/itemledger.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/accountpicker.h"
#include "components/ledger-reports/shared/detailfill.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QToolBar>

namespace qz::ledger {

FrmResult6::FrmResult6(QWidget* parent)
    : ItemPagingWindow(QStringLiteral("frmResult6"), QStringLiteral("核算项目分类账"), itemLedgerRun(), pagingTools(),
                       QStringLiteral("关联账簿(&R)"), parent)
{
    Toolbar2 = Toolbar1;
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    designItemLedgerGrid(*vsf1);
    vsf1->setRowHeight(0, 410);
    lblTitle->setFont(subtitleFont(10.5));
    QPalette p = lblTitle->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    lblTitle->setPalette(p);

    connect(button(QStringLiteral("Skip")), &QAction::triggered, this, &FrmResult6::seekAccount);
    // The guard ties the action to the run. seekAccount and drillDown test running() as well,
    // since they are public and can be called without their action.
    run_.guard(button(QStringLiteral("Skip")));
    QAction* seek = addRelation(QStringLiteral("MenuRelationReportSeek"), QStringLiteral("关联账簿查看"), QKeySequence(),
                                [this] { drillDown(); });
    run_.guard(seek);
    setTemplatePrint({QStringLiteral("核算项目总账"), [](short templateId) { return templateId == 55 ? 1 : 2; }, {}});
}

// Precondition: the list has a current item, whose id is read here without a test.
void FrmResult6::runItem()
{
    // The answer is not used: find has shown why it failed.
    frmFind6()->find(currentItem()->id.toInt());
}

void FrmResult6::seekAccount()
{
    QAction* b = button(QStringLiteral("Skip"));
    // The button's enabled state counts for direct calls too; class 0 means there is nothing to
    // pick from.
    if (!b || !b->isEnabled() || running() || itemClassId() == 0)
        return;
    const QString code = pickItem(this, short(itemClassId()));
    if (code.isEmpty())
        return; // nothing picked: nothing changes
    // The first exact match wins. In a list of 01, 02, 05 a picked 05 runs position 2, while a
    // picked 03 falls through to the warning.
    for (int k = 0; k < items().size(); ++k) {
        if (items().at(k).number == code) {
            runAt(k);
            return;
        }
    }
    ui::warn(this, state().gTitle, QStringLiteral("当前科目不在选定的范围内!"));
}

void FrmResult6::drillDown()
{
    // With no more rows than fixed ones the grid holds only its header.
    if (running() || vsf1->rows() <= vsf1->fixedRows())
        return;
    const int row = vsf1->row();
    if (row < vsf1->fixedRows())
        return;
    const QString text = vsf1->text(row, 1).trimmed();
    bool ok = false;
    // Column 1 carries the account id as text. A row whose cell is empty or not a number, and so
    // names no account, is passed over without a message.
    const qint32 accountId = text.toInt(&ok);
    if (text.isEmpty() || !ok)
        return;
    // -1 stands for success here, so the detail window stays unshown after a failed filling.
    if (getDetail(accountId) == -1)
        showFrmResult2();
}

int FrmResult6::getDetail(qint32 intParamAccountId)
{
    // Periods, currency and posting choice come from the filter window's controls as they are now,
    // not from a copy taken when the grid was filled.
    FrmFind6* f = frmFind6();
    const int row = vsf1->row();
    DetailRequest r;
    r.accountId = intParamAccountId;
    r.currencyId = f->currencyId();
    r.currencyName = f->currencyText();
    // The caller may stand on a header row, as this method is public; the label is then empty and
    // the item id below 0.
    r.accountLabel = row >= vsf1->fixedRows() ? vsf1->text(row, 3) : QString();
    // Column 4 holds "0": every line of the account, whatever its items.
    r.itemKind = DetailRequest::ItemKind::Item;
    r.itemId = row >= vsf1->fixedRows() ? vsf1->text(row, 4).trimmed().toLongLong() : 0;
    r.firstKey = f->startKey();
    r.lastKey = f->endKey();
    r.includeUnposted = f->Check4->isChecked();
    r.runningBalance = false;
    return frmResult2()->fill(r, FrmResult2::Navigation{}) ? -1 : 0;
}

void FrmResult6::showFilterWindow()
{
    frmFind6()->showModeless();
}

void FrmResult6::unloadFilterWindow()
{
    unloadFrmFind6();
}

FrmResult6* frmResult6() { return WindowSlot<FrmResult6>::open(); }
bool frmResult6Loaded() { return WindowSlot<FrmResult6>::loaded(); }
bool frmResult6Visible() { return WindowSlot<FrmResult6>::visible(); }

} // namespace qz::ledger

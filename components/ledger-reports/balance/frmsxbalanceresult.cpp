/*
 * Shows the trial balance grid with a label above it that tells whether the run balanced. The
 * filter window's find fills the grid and then calls showCheck with the outcome; until then the
 * label stays hidden.
 */
#include "components/ledger-reports/balance/frmsxbalanceresult.h"

#include "components/ledger-reports/balance/frmresult8.h"
#include "components/ledger-reports/balance/frmsxbalancefind.h"
#include "components/ledger-reports/balance/trialbalance.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace qz::ledger {

FrmSXBalanceResult::FrmSXBalanceResult(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmSXBalanceResult"), QStringLiteral("试算平衡表"), trialBalanceRun(),
                         balanceReportTools(), QStringLiteral("关联账簿(&R)"), parent)
{
    designTrialBalanceGrid(*vsf1);
    vsf1->setRowHeight(0, 320);
    vsf1->setFixedBackColor(QColor(174, 198, 230));
    lblShow = new QLabel(QStringLiteral("试算结果"), this);
    lblShow->setFont(subtitleFont(10.5));
    lblShow->hide();
    // Inserting at the title's own index puts the label directly above the title. Were the title
    // not an item of this layout, indexOf would give -1 and Qt would append the label at the end.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout()))
        box->insertWidget(box->indexOf(lblTitle), lblShow);
    setTemplatePrint({QStringLiteral("试算平衡表"), [](short) { return 2; }, {}});
    MenuRelationReport->menuAction()->setVisible(false);
    addRelation(QStringLiteral("MenuRelationReportSeek"), QStringLiteral("查看明细账"), {}, [] {});
}

void FrmSXBalanceResult::showCheck(bool hasRows, bool balanced)
{
    // Without rows there is nothing to judge, so the label disappears and its old text is left
    // alone.
    lblShow->setVisible(hasRows);
    if (!hasRows)
        return;
    lblShow->setText(balanced ? QStringLiteral("试算结果平衡") : QStringLiteral("试算结果不平衡"));
    QPalette p = lblShow->palette();
    // The colour is set in both cases, so the red of an unbalanced run does not linger after a
    // balanced one.
    p.setColor(QPalette::WindowText, balanced ? QColor(0, 0, 0) : QColor(255, 0, 0));
    lblShow->setPalette(p);
}

void FrmSXBalanceResult::showFilterWindow()
{
    frmSXBalanceFind()->showModeless();
}

void FrmSXBalanceResult::unloadFilterWindow()
{
    unloadFrmSXBalanceFind();
}

FrmSXBalanceResult* frmSXBalanceResult() { return WindowSlot<FrmSXBalanceResult>::open(); }
bool frmSXBalanceResultLoaded() { return WindowSlot<FrmSXBalanceResult>::loaded(); }
bool frmSXBalanceResultVisible() { return WindowSlot<FrmSXBalanceResult>::visible(); }

} // namespace qz::ledger

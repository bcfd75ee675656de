/*
 * Shows the daily account report in a grid with the shared balance toolbar, and ties the window to
 * its filter window and to dailyAccountRun(). The constructor only designs the grid; its rows come
 * from the filter window's find.
 */
#include "components/ledger-reports/balance/frmresult10.h"

#include "components/ledger-reports/balance/dailyaccount.h"
#include "components/ledger-reports/balance/frmfind10.h"
#include "components/ledger-reports/balance/frmresult8.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QMenu>

namespace qz::ledger {

FrmResult10::FrmResult10(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmResult10"), QStringLiteral("科目日报表"), dailyAccountRun(),
                         balanceReportTools(), QStringLiteral("关联报表(&R)"), parent)
{
    designDailyAccountGrid(*vsf1);
    vsf1->setRowHeight(0, 340);
    vsf1->setFixedBackColor(QColor(174, 198, 230));
    // Both templates, 15 and 16, share the two header rows, so the template id is ignored and
    // printing starts at row 2.
    setTemplatePrint({QStringLiteral("科目日报表"), [](short) { return 2; }, {}});
    // Hides the menu's entry in the menu bar; the relation added below has an empty action.
    MenuRelationReport->menuAction()->setVisible(false);
    addRelation(QStringLiteral("MenuRelationReportSeek"), QStringLiteral("关联报表查看"), {}, [] {});
}

void FrmResult10::showFilterWindow()
{
    frmFind10()->showModeless();
}

void FrmResult10::unloadFilterWindow()
{
    unloadFrmFind10();
}

FrmResult10* frmResult10() { return WindowSlot<FrmResult10>::open(); }
bool frmResult10Loaded() { return WindowSlot<FrmResult10>::loaded(); }
bool frmResult10Visible() { return WindowSlot<FrmResult10>::visible(); }

} // namespace qz::ledger

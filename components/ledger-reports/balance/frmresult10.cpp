#include "components/ledger-reports/balance/frmresult10.h"

#include "components/ledger-reports/balance/dailyaccount.h"
#include "components/ledger-reports/balance/frmfind10.h"
#include "components/ledger-reports/balance/frmresult8.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace qz::ledger {

namespace {

QPointer<FrmResult10>& loaded()
{
    static QPointer<FrmResult10> w;
    if (w && w->unloaded())
        w = nullptr;
    return w;
}

} // namespace

FrmResult10::FrmResult10(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmResult10"), QStringLiteral("科目日报表"), dailyAccountRun(),
                         balanceReportTools(), QStringLiteral("关联报表(&R)"), parent)
{
    designDailyAccountGrid(*vsf1);
    vsf1->setRowHeight(0, 340);
    vsf1->setFixedBackColor(QColor(174, 198, 230));
    setTemplatePrint({QStringLiteral("科目日报表"), [](short) { return 2; }, {}});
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

FrmResult10* frmResult10()
{
    if (!loaded())
        loaded() = new FrmResult10;
    return loaded();
}

bool frmResult10Loaded()
{
    return !loaded().isNull();
}

bool frmResult10Visible()
{
    return loaded() && loaded()->isVisible();
}

} // namespace qz::ledger

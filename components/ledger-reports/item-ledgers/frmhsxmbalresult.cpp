#include "components/ledger-reports/item-ledgers/frmhsxmbalresult.h"

#include "components/ledger-reports/item-ledgers/frmhsxmbalfind.h"
#include "components/ledger-reports/item-ledgers/itembalance.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace qz::ledger {

namespace {

QPointer<FrmHSXMBalResult>& loaded()
{
    static QPointer<FrmHSXMBalResult> w;
    if (w && w->unloaded())
        w = nullptr; // closed, about to go
    return w;
}

const QVector<ResultTool>& balanceTools()
{
    static const QVector<ResultTool> tools{
        {"刷新", "Refresh", false}, {"过滤", "Filter"},  {nullptr, nullptr, false},
        {"审核", "Check", false},   {nullptr, nullptr}, {"预览", "Preview"},
        {"打印", "Print"},          {nullptr, nullptr}, {"关闭", "Exit"},
    };
    return tools;
}

} // namespace

FrmHSXMBalResult::FrmHSXMBalResult(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmHSXMBalResult"), QStringLiteral("核算项目余额表"), itemBalanceRun(),
                         balanceTools(), QStringLiteral("关联账簿(&R)"), parent)
{
    designItemFiguresGrid(*vsf1);
    vsf1->setRowHeight(0, 320);
    // The relation menu is hidden in the menu bar; its one item does nothing.
    addRelation(QStringLiteral("MenuRelationReportSeek"), QStringLiteral("关联账簿查看"), QKeySequence(), [] {});
    MenuRelationReport->menuAction()->setVisible(false);
    setTemplatePrint({QStringLiteral("核算项目余额表"), [](short templateId) { return templateId == 30 ? 2 : 3; }, {}});
}

QSet<int> FrmHSXMBalResult::amountColumns() const
{
    QSet<int> cols;
    for (int c = 9; c < kItemFiguresCols; ++c)
        cols.insert(c);
    return cols;
}

void FrmHSXMBalResult::showFilterWindow()
{
    frmHSXMBalFind()->showModeless();
}

void FrmHSXMBalResult::unloadFilterWindow()
{
    unloadFrmHSXMBalFind();
}

FrmHSXMBalResult* frmHSXMBalResult()
{
    if (!loaded())
        loaded() = new FrmHSXMBalResult;
    return loaded();
}

bool frmHSXMBalResultLoaded()
{
    return !loaded().isNull();
}

bool frmHSXMBalResultVisible()
{
    return loaded() && loaded()->isVisible();
}

} // namespace qz::ledger

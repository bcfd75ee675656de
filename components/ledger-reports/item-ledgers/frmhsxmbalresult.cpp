/*
 * Sets up the result window of the item balance sheet: its tool bar, grid design, print template
 * and amount columns. Running and filtering stay with the filter window, which this one opens
 * modeless or unloads; the two share the run object given to the base class.
 */
#include "components/ledger-reports/item-ledgers/frmhsxmbalresult.h"

#include "components/ledger-reports/item-ledgers/frmhsxmbalfind.h"
#include "components/ledger-reports/item-ledgers/itembalance.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QMenu>

namespace qz::ledger {

namespace {

const QVector<ResultTool>& balanceTools()
{
    // Built once and returned by reference, so the list outlives the constructor call that
    // receives it; the null entries divide the buttons into groups.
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
    // The callback maps template 30 to 2 and every other template to 3.
    setTemplatePrint({QStringLiteral("核算项目余额表"), [](short templateId) { return templateId == 30 ? 2 : 3; }, {}});
}

QSet<int> FrmHSXMBalResult::amountColumns() const
{
    QSet<int> cols;
    // Columns 9 up to the last one count as amounts, so a column added at the end is included
    // without a change here, while one inserted before 9 would shift the start.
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

// Opened without a set-up function, unlike the filter window, because the constructor does all the
// preparation.
FrmHSXMBalResult* frmHSXMBalResult() { return WindowSlot<FrmHSXMBalResult>::open(); }
bool frmHSXMBalResultLoaded() { return WindowSlot<FrmHSXMBalResult>::loaded(); }
bool frmHSXMBalResultVisible() { return WindowSlot<FrmHSXMBalResult>::visible(); }

} // namespace qz::ledger

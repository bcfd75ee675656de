/*
 * Shows the figures of one item per page and hands each page step back to the filter window, whose
 * find refills this window's grid. That same find writes the caption in Label2, which the printed
 * title reads again, so the caption has to be set before printing.
 */
#include "components/ledger-reports/item-ledgers/frmhsxmdetailresult.h"

#include "components/ledger-reports/item-ledgers/frmhsxmdetailfind.h"
#include "components/ledger-reports/item-ledgers/itemfigures.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::ledger {

namespace {

// The paging toolbar without 跳转.
QVector<ResultTool> detailTools()
{
    QVector<ResultTool> tools = pagingTools();
    // kSkipPos counts from 1, so the tool itself sits at index kSkipPos - 1 and the next index is
    // its separator.
    tools[kSkipPos - 1].shown = false;
    tools[kSkipPos].shown = false; // the separator after it
    return tools;
}

} // namespace

FrmHSXMDetailResult::FrmHSXMDetailResult(QWidget* parent)
    : ItemPagingWindow(QStringLiteral("frmHSXMDetailResult"), QStringLiteral("核算项目明细表"), itemDetailRun(),
                       detailTools(), QStringLiteral("关联账簿(&R)"), parent)
{
    // Both names point to one toolbar; after the renaming a search by object name finds it only as
    // Toolbar2.
    Toolbar2 = Toolbar1;
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    // No drill-down: no relation menu, nothing runs from the grid.
    MenuRelationReport->menuAction()->setVisible(false);
    designItemFiguresGrid(*vsf1);
    vsf1->setRowHeight(0, 320);
    Label2 = new QLabel(QStringLiteral("单据总数及取数时间"), this);
    Label2->setFont(subtitleFont(10.5));
    // Inserting at the title's own index puts Label2 directly above it and moves the title down by
    // one.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout()))
        box->insertWidget(box->indexOf(lblTitle), Label2);
    // The start rows equal the header heights of the two grid layouts, 2 and 3, so they must
    // change together with layoutItemFiguresGrid. The title is a function, so it is put together
    // from the labels as they stand when it is called.
    setTemplatePrint({QStringLiteral("核算项目明细表"), [](short templateId) { return templateId == 35 ? 2 : 3; },
                      [this] { return Label2->text() + QLatin1Char(' ') + subtitle(); }});
}

void FrmHSXMDetailResult::runItem()
{
    // The answer is not used: find has shown why it failed.
    frmHSXMDetailFind()->find();
}

QSet<int> FrmHSXMDetailResult::amountColumns() const
{
    QSet<int> cols;
    // Columns 9 to 24 hold amounts; the keys, period, code and name lie before them.
    for (int c = 9; c < kItemFiguresCols; ++c)
        cols.insert(c);
    return cols;
}

void FrmHSXMDetailResult::showFilterWindow()
{
    frmHSXMDetailFind()->showModeless();
}

void FrmHSXMDetailResult::unloadFilterWindow()
{
    unloadFrmHSXMDetailFind();
}

FrmHSXMDetailResult* frmHSXMDetailResult() { return WindowSlot<FrmHSXMDetailResult>::open(); }
bool frmHSXMDetailResultLoaded() { return WindowSlot<FrmHSXMDetailResult>::loaded(); }
bool frmHSXMDetailResultVisible() { return WindowSlot<FrmHSXMDetailResult>::visible(); }

} // namespace qz::ledger

/*
 * Shows the account balance sheet and opens the detail ledger for a chosen row. The filter window
 * stores the values of its run here through setRunChoice; drillDown reads the account id from the
 * current row, and getDetail joins it with those stored values into a DetailRequest for
 * frmResult2. The toolbar list defined here also serves the other balance result windows.
 */
#include "components/ledger-reports/balance/frmresult8.h"

#include "components/ledger-reports/balance/accountbalance.h"
#include "components/ledger-reports/balance/frmfind8.h"
#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/shared/detailfill.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/listgrid.h"

#include <QAction>

namespace qz::ledger {

const QVector<ResultTool>& balanceReportTools()
{
    static const QVector<ResultTool> tools{{"过滤", "Filter"}, {nullptr, nullptr}, {"预览", "Preview"},
                                           {"打印", "Print"},  {nullptr, nullptr}, {"关闭", "Exit"}};
    return tools;
}

int accountBalanceFirstPrintedRow(short templateId)
{
    // Rows count from 0, so two header rows put the first record at row 2; an id other than 26 is
    // taken as the three-row layout, giving 3.
    return templateId == 26 ? 2 : 3;
}

FrmResult8::FrmResult8(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmResult8"), QStringLiteral("科目余额表"), accountBalanceRun(), balanceReportTools(),
                         QStringLiteral("关联账簿(&R)"), parent)
{
    designAccountBalanceGrid(*vsf1);
    vsf1->setRowHeight(0, 320);
    vsf1->setFixedBackColor(QColor(174, 198, 230));
    setTemplatePrint({QStringLiteral("科目余额表"), &accountBalanceFirstPrintedRow, {}});
    QAction* seek = addRelation(QStringLiteral("MenuRelationReportSeek"), QStringLiteral("关联明细账查看"), {},
                                [this] { drillDown(); });
    run_.guard(seek);
}

void FrmResult8::drillDown()
{
    if (running())
        return;
    const int row = vsf1->row();
    // fixedRows() follows the current layout, so header rows are refused with two of them as well
    // as with three.
    if (row < vsf1->fixedRows() || row >= vsf1->rows())
        return;
    bool ok = false;
    // Column 2 holds the account id as text. toInt clears ok when the text is not a number, which
    // is how total rows are told apart.
    qint32 accountId = vsf1->text(row, 2).trimmed().toInt(&ok);
    if (!ok) // a "合计" row
        return;
    if (getDetail(accountId) == -1)
        showFrmResult2();
}

int FrmResult8::getDetail(qint32& intParamAccountId)
{
    DetailRequest r;
    r.currencyId = runChoice_.currencyId;
    r.currencyName = runChoice_.currencyName;
    // The current row decides the account and any item; without a target nothing is filled and the
    // answer is 0.
    if (!rowDetailTarget(*vsf1, vsf1->row(), intParamAccountId, r, this))
        return 0;
    r.firstKey = runChoice_.firstKey;
    r.lastKey = runChoice_.lastKey;
    r.includeUnposted = runChoice_.includeUnposted;
    return frmResult2()->fill(r, FrmResult2::Navigation{}) ? -1 : 0;
}

void FrmResult8::showFilterWindow()
{
    frmFind8()->showModeless();
}

void FrmResult8::unloadFilterWindow()
{
    unloadFrmFind8();
}

QSet<int> FrmResult8::amountColumns() const
{
    QSet<int> cols;
    // Both ends are included: columns 9 to 24, 16 in all.
    for (int c = 9; c <= 24; ++c)
        cols.insert(c);
    return cols;
}

FrmResult8* frmResult8() { return WindowSlot<FrmResult8>::open(); }
bool frmResult8Loaded() { return WindowSlot<FrmResult8>::loaded(); }
bool frmResult8Visible() { return WindowSlot<FrmResult8>::visible(); }

} // namespace qz::ledger

/*
 * Shows and prints the rows of the voucher summary. The constructor prepares the toolbar, the
 * title box and the grid once; afterwards the filter window lays out and fills vsf1 and passes in
 * the report type and title of each run. The two windows refer to each other: this one opens the
 * filter window again and unloads it.
 */
#include "components/ledger-reports/voucher-sum/frmvouchersumresult.h"

#include "components/ledger-reports/shared/printtypes.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "components/ledger-reports/voucher-sum/frmvouchersumfind.h"
#include "components/ledger-reports/voucher-sum/vouchersumgrid.h"
#include "platform/ui/listgrid.h"

#include <QLabel>
#include <QMenu>
#include <QToolBar>

namespace qz::ledger {

namespace {

// The second text is the key under which a button is looked up, as in button("Filter"); the
// nullptr pairs divide the buttons into groups.
const QVector<ResultTool> kTools{{"过滤", "Filter"}, {nullptr, nullptr}, {"预览", "Preview"},
                                 {"打印", "Print"},  {nullptr, nullptr}, {"关闭", "Exit"}};

// Grid printing of the voucher summary prints this window's grid.
const bool kPrintTypeRegistered = [] {
    // Runs during static initialisation, before a widget may exist. The window is therefore given
    // as a function that opens it on request, not as a pointer.
    registerPrintType(kPrintVoucherSummary,
                      PrintTypeSource{[]() -> QWidget* { return frmVoucherSumResult(); }, {}, {}});
    return true;
}();

} // namespace

FrmVoucherSumResult::FrmVoucherSumResult(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmVoucherSumResult"), QStringLiteral("凭证汇总表"), voucherSumRun(), kTools,
                         QStringLiteral("关联账簿(&R)"), parent)
{
    Toolbar1->setObjectName(QStringLiteral("Toolbar2"));
    // No drill-down from the rows.
    MenuRelationReport->menuAction()->setVisible(false);
    QFont sub = lblTitle->font();
    sub.setPointSizeF(10.5);
    lblTitle->setFont(sub);
    // The title holds words, dates and counts in one string and grows with the number of ticked
    // words, so it has to wrap.
    lblTitle->setWordWrap(true);
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblTitle->setText(QString());
    QPalette p = lblTitle->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    lblTitle->setPalette(p);
    designVoucherSumGrid(*vsf1);
    vsf1->setRowHeight(0, 410);
    vsf1->setFixedBackColor(QColor(174, 198, 230));
    // Base currency prints from row 1; the transaction-currency layout below
    // its two header rows.
    setTemplatePrint({QStringLiteral("凭证汇总表"),
                      [](short templateId) { return templateId == kVoucherSumBaseTemplate ? 1 : 2; }, {}});
}

int FrmVoucherSumResult::getDetail(int, int, const QString&)
{
    return 0;
}

void FrmVoucherSumResult::showFilterWindow()
{
    // Modeless here, in contrast to showVoucherSum, so the result stays usable beside the filter.
    frmVoucherSumFind()->showModeless();
}

void FrmVoucherSumResult::unloadFilterWindow()
{
    // The choices live in the filter window's controls, so they are lost with it; the next opening
    // starts from readSetup.
    unloadFrmVoucherSumFind();
}

FrmVoucherSumResult* frmVoucherSumResult() { return WindowSlot<FrmVoucherSumResult>::open(); }
bool frmVoucherSumResultLoaded() { return WindowSlot<FrmVoucherSumResult>::loaded(); }
bool frmVoucherSumResultVisible() { return WindowSlot<FrmVoucherSumResult>::visible(); }

} // namespace qz::ledger

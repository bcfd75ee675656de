#include "components/ledger-reports/adjust-rate/frmadjustrateresult.h"

#include "components/ledger-reports/adjust-rate/adjustratehistory.h"
#include "components/ledger-reports/adjust-rate/frmadjustratefind.h"
#include "components/ledger-reports/shared/printtypes.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/voucherlink.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace qz::ledger {

namespace {

const QVector<ResultTool> kTools{{"过滤", "Filter"}, {nullptr, nullptr}, {"预览", "Preview"},
                                 {"打印", "Print"},  {nullptr, nullptr}, {"关闭", "Exit"}};

// Grid printing of the history prints this window's grid.
const bool kPrintTypeRegistered = [] {
    registerPrintType(kPrintAdjustRateHistory,
                      PrintTypeSource{[]() -> QWidget* { return frmAdjustRateResult(); }, {}, {}});
    return true;
}();

} // namespace

FrmAdjustRateResult::FrmAdjustRateResult(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmAdjustRateResult"), QStringLiteral("调汇历史记录表"), adjustRateRun(), kTools,
                         QStringLiteral("关联账簿(&R)"), parent)
{
    lblTitle->setText(QString());
    designAdjustRateGrid(*vsf1);
    vsf1->setRowHeight(0, 320);
    vsf1->setFixedBackColor(QColor(174, 198, 230));
    // The relation menu is reached from the grid only.
    MenuRelationReport->menuAction()->setVisible(false);
    QAction* seek = addRelation(QStringLiteral("MenuRelationReportSeek"), QStringLiteral("关联账簿查看"), {},
                                [this] { showVoucherOfRow(this, *vsf1, 0); });
    run_.guard(seek);
    setTemplatePrint({QStringLiteral("调汇历史表"), [](short) { return 1; }, {}});
}

int FrmAdjustRateResult::getDetail(int, int, const QString&)
{
    return 0;
}

void FrmAdjustRateResult::showFilterWindow()
{
    frmAdjustRateFind()->showModeless();
}

void FrmAdjustRateResult::unloadFilterWindow()
{
    unloadFrmAdjustRateFind();
}

FrmAdjustRateResult* frmAdjustRateResult() { return WindowSlot<FrmAdjustRateResult>::open(); }
bool frmAdjustRateResultLoaded() { return WindowSlot<FrmAdjustRateResult>::loaded(); }
bool frmAdjustRateResultVisible() { return WindowSlot<FrmAdjustRateResult>::visible(); }

} // namespace qz::ledger

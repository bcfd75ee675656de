#include "components/ledger-reports/general/frmresult1.h"

#include "components/ledger-reports/general/frmfind1.h"
#include "components/ledger-reports/general/generalledger.h"
#include "platform/ui/listgrid.h"

#include <QPointer>

namespace qz::ledger {

namespace {

QPointer<FrmResult1>& loaded()
{
    static QPointer<FrmResult1> w;
    if (w && w->unloaded())
        w = nullptr; // closed, about to go
    return w;
}

} // namespace

FrmResult1::FrmResult1(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmResult1"), QStringLiteral("总分类账"), generalLedgerRun(), parent)
{
    designGeneralLedgerGrid(*vsf1);
    addRelation(QStringLiteral("MenuRelationReportSeek"), QStringLiteral("查看明细账"), QKeySequence(QStringLiteral("Ctrl+Q")));
}

void FrmResult1::showFilterWindow()
{
    frmFind1()->showModeless();
}

void FrmResult1::unloadFilterWindow()
{
    unloadFrmFind1();
}

FrmResult1* frmResult1()
{
    if (!loaded())
        loaded() = new FrmResult1;
    return loaded();
}

bool frmResult1Loaded()
{
    return !loaded().isNull();
}

bool frmResult1Visible()
{
    return loaded() && loaded()->isVisible();
}

} // namespace qz::ledger

/*
 * Shows the general ledger's grid and leads from it to the detail ledger, the filter window and a
 * printed sheet. The drill-down takes the account and item from the current grid row and the
 * currency, periods and posting choice from the filter window, then fills and shows frmResult2.
 * The sheet printout reads its page settings from the database, copies the grid into the shared
 * workbook and opens the preview. This window and the filter window use the same run object, and a
 * drill-down does nothing while that run lasts.
 */
#include "components/ledger-reports/general/frmresult1.h"

#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/general/frmfind1.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/general/generalledger.h"
#include "components/ledger-reports/general/ledgersheet.h"
#include "components/ledger-reports/general/reportprintinfo.h"
#include "components/ledger-reports/shared/printtypes.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCheckBox>

namespace qz::ledger {

namespace {

// Grid printing of the general ledger prints this window's grid.
const bool kPrintTypeRegistered = [] {
    // Runs during static initialisation; the lambda puts off loading the window until a caller
    // asks for it.
    registerPrintType(kPrintGeneralLedger, PrintTypeSource{[]() -> QWidget* { return frmResult1(); }, {}, {}});
    return true;
}();

} // namespace

FrmResult1::FrmResult1(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmResult1"), QStringLiteral("总分类账"), generalLedgerRun(), parent)
{
    designGeneralLedgerGrid(*vsf1);
    // Base currency prints from row 1; a foreign currency below its two header rows.
    setTemplatePrint({QStringLiteral("总分类账"), [](short templateId) { return templateId == 1 ? 1 : 2; }, {}});
    QAction* seek = addRelation(QStringLiteral("MenuRelationReportSeek"), QStringLiteral("查看明细账"),
                                QKeySequence(QStringLiteral("Ctrl+Q")), [this] { drillDown(); });
    run_.guard(seek);
}

void FrmResult1::drillDown()
{
    if (running())
        return;
    const int row = vsf1->row();
    if (row < vsf1->fixedRows())
        return;
    // Hidden column 2 holds the account id; text that is not a 32-bit integer ends the drill-down
    // without a message.
    const QString text = vsf1->text(row, 2).trimmed();
    bool ok = false;
    qint32 accountId = text.toInt(&ok);
    if (!ok)
        return;
    if (getDetail(accountId) == -1)
        showFrmResult2();
}

int FrmResult1::getDetail(qint32& intParamAccountId)
{
    FrmFind1* f = frmFind1();
    DetailRequest r;
    r.currencyId = f->currencyId();
    r.currencyName = f->currencyText();
    if (!rowDetailTarget(*vsf1, vsf1->row(), intParamAccountId, r, this))
        return 0;
    r.firstKey = f->startKey();
    r.lastKey = f->endKey();
    // Read from the check box at this moment, not from the choice the run was given.
    r.includeUnposted = f->Check4->isChecked();
    return frmResult2()->fill(r, FrmResult2::Navigation{}) ? -1 : 0;
}

bool FrmResult1::printLedgerLayout()
{
    ModuleState& st = state();
    auto s = st.scope(this);
    if (!s)
        return false;
    st.gReportPrintInfoType = 1;
    sheet::PrintSettings settings;
    // The settings are read before the workbook is touched, so a failed read leaves the sheet of
    // an open preview as it was.
    if (!s.run([&](db::Connection& c) { applyReportPrintInfo(c, st.gReportPrintInfoType, settings); }))
        return false;
    sheet::Workbook& sheet = ledgerSheet();
    layoutLedgerSheet(*vsf1, sheet);
    sheet.printSettings() = settings;
    s.close();
    showLedgerPreview();
    return true;
}

void FrmResult1::showFilterWindow()
{
    frmFind1()->showModeless();
}

void FrmResult1::unloadFilterWindow()
{
    unloadFrmFind1();
}

FrmResult1* frmResult1() { return WindowSlot<FrmResult1>::open(); }
bool frmResult1Loaded() { return WindowSlot<FrmResult1>::loaded(); }
bool frmResult1Visible() { return WindowSlot<FrmResult1>::visible(); }

} // namespace qz::ledger

/*
 * Shows one detail ledger entry and moves through the entry list kept in the module state. The
 * toolbar commands work out a new index, store it and call the filter window's find, which reads
 * the entry at that index and comes back into fill. There the grid is laid out, the buttons are
 * set for the new position and the query is run. The index therefore has to be stored before find
 * is called.
 */
#include "components/ledger-reports/detail/frmresult2.h"

#include "components/ledger-reports/detail/frmfind2.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/accountpicker.h"
#include "components/ledger-reports/shared/detailrows.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/voucherlink.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/db/dberror.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>

namespace qz::ledger {

ReportRun& detailLedgerRun()
{
    // Created at the first call and the same object from then on, so the windows that ask for it
    // share one guard.
    static ReportRun run;
    return run;
}

FrmResult2::FrmResult2(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmResult2"), QStringLiteral("明细分类账"), detailLedgerRun(), pagingTools(),
                         QStringLiteral("关联凭证(&R)"), parent)
{
    // A second name for the base class's toolbar, not a second toolbar; the object name is changed
    // to match.
    Toolbar2 = Toolbar1;
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    designDetailGrid(*vsf1);
    // Layout 5 prints from row 1; layout 6 below its two header rows.
    setTemplatePrint({QStringLiteral("明细分类账"), [](short templateId) { return templateId == 5 ? 1 : 2; }, {}});
    vsf1->setRowHeight(0, ui::GridData::kDefaultRowHeight);
    lblTitle->setFont(subtitleFont(10.5));
    QPalette p = lblTitle->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    lblTitle->setPalette(p);

    connect(button(QStringLiteral("Skip")), &QAction::triggered, this, &FrmResult2::seekAccount);
    connect(button(QStringLiteral("First")), &QAction::triggered, this, &FrmResult2::first);
    connect(button(QStringLiteral("Back")), &QAction::triggered, this, &FrmResult2::back);
    connect(button(QStringLiteral("Next")), &QAction::triggered, this, &FrmResult2::next);
    connect(button(QStringLiteral("End")), &QAction::triggered, this, &FrmResult2::end);
    addRelation(QStringLiteral("MenuRelationReportSeek"), QStringLiteral("关联凭证查看"), QKeySequence(QStringLiteral("Ctrl+R")),
                [this] { showVoucher(); });
}

bool FrmResult2::fill(const DetailRequest& request, const Navigation& navigation)
{
    const short templateId = layoutDetailGrid(*vsf1, request.currencyId);
    setRunInfo(templateId, detailSubtitle(request).trimmed());
    if (navigation.list) {
        toolAt(kFirstPos)->setEnabled(navigation.index > 0);
        toolAt(kBackPos)->setEnabled(navigation.index > 0);
        // A list with one entry has index 0 and last 0, so neither this test nor the one above
        // zero holds and all four buttons are off.
        toolAt(kNextPos)->setEnabled(navigation.index < navigation.last);
        toolAt(kEndPos)->setEnabled(navigation.index < navigation.last);
    } else {
        for (int pos : {kFilterPos, kSkipPos, kFirstPos, kBackPos, kNextPos, kEndPos})
            toolAt(pos)->setEnabled(false);
    }
    auto session = state().scope(this);
    if (!session)
        return false;
    int rows = 0;
    // The row count is passed out by reference and read only after the run has succeeded.
    const bool done = session.run([&](db::Connection& c) { rows = runDetailLedger(c, request, *vsf1); },
                                  ui::Icon::Warning);
    if (!done)
        return false;
    setStatusText(queryDoneText(rows));
    return true;
}

void FrmResult2::step(const char* key, int index)
{
    QAction* b = button(QString::fromLatin1(key));
    ModuleState& st = state();
    // The button's state is checked again because these commands are public and can be called
    // without a click. The empty list has to be ruled out here too: std::clamp below needs an
    // upper bound that is not less than 0.
    if (!b || !b->isEnabled() || st.gEntries.isEmpty())
        return;
    // Keeps the index inside the list: with three entries, a step to 3 stays at 2 and a step to -1
    // stays at 0.
    st.gItemIndex = std::clamp(index, 0, int(st.gEntries.size()) - 1);
    // The answer is not used: find has shown why it failed.
    frmFind2()->find(st.gEntries.at(st.gItemIndex).itemId.toInt());
}

void FrmResult2::first()
{
    step("First", 0);
}

void FrmResult2::back()
{
    step("Back", state().gItemIndex - 1);
}

void FrmResult2::next()
{
    step("Next", state().gItemIndex + 1);
}

void FrmResult2::end()
{
    // Gives -1 for an empty list, which step turns away before using the index.
    step("End", int(state().gEntries.size()) - 1);
}

void FrmResult2::seekAccount()
{
    QAction* b = button(QStringLiteral("Skip"));
    if (!b || !b->isEnabled())
        return;
    const PickedAccount picked = pickAccount(this);
    ModuleState& st = state();
    for (int k = 0; k < st.gEntries.size(); ++k) {
        // Ids are compared as text, and an empty id matches no entry. An account listed once for
        // each of its items is found at its first entry, from where 前进 leads on to the others.
        if (!picked.id.isEmpty() && st.gEntries.at(k).itemId == picked.id) {
            // Stored first, because find takes the item and the labels from the entry at this
            // index and not from the account id it is given.
            st.gItemIndex = k;
            frmFind2()->find(picked.id.toInt());
            return;
        }
    }
    ui::warn(this, st.gTitle, QStringLiteral("当前科目不在选定的范围内!"));
}

void FrmResult2::showVoucher()
{
    showVoucherOfRow(this, *vsf1, 0);
}

int FrmResult2::getDetail(int intYear, int intMonth, const QString& strItemNumber)
{
    Q_UNUSED(intYear);
    Q_UNUSED(intMonth);
    Q_UNUSED(strItemNumber);
    return 0;
}

void FrmResult2::showFilterWindow()
{
    frmFind2()->showModeless();
}

void FrmResult2::unloadFilterWindow()
{
    unloadFrmFind2();
}

// Opens without a set-up routine, unlike the filter window, so a newly loaded result window has
// its designed grid but no data until fill runs.
FrmResult2* frmResult2() { return WindowSlot<FrmResult2>::open(); }
bool frmResult2Loaded() { return WindowSlot<FrmResult2>::loaded(); }
bool frmResult2Visible() { return WindowSlot<FrmResult2>::visible(); }
void showFrmResult2() { frmResult2()->showInFront(); }

} // namespace qz::ledger

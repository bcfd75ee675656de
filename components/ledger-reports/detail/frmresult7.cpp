/*
 * Steps through the entry list kept in the shared module state and reruns the filter window's
 * query for the entry reached. The constructor adapts the base window and ties the buttons to the
 * commands; first, back, next and end go through step, while seekAccount looks an account up by
 * its id. Both ways store the new gItemIndex before they call find, so the position and the query
 * agree. The free functions at the end reach the window through WindowSlot.
 */
#include "components/ledger-reports/detail/frmresult7.h"

#include "components/ledger-reports/detail/frmfind7.h"
#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/detail/olderdetail.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/accountpicker.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>

namespace qz::ledger {

FrmResult7::FrmResult7(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmResult7"), QStringLiteral("明细分类账"), detailLedgerRun(), pagingTools(),
                         QStringLiteral("关联报表(&R)"), parent)
{
    // An alias of the base class's toolbar, not a second one: whatever is done through Toolbar2
    // acts on Toolbar1.
    Toolbar2 = Toolbar1;
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    designOlderDetailGrid(*vsf1);
    vsf1->setRowHeight(0, 320);
    lblTitle->setFont(subtitleFont(10.5));
    lblTitle->setText(QStringLiteral("单据总数及取数时间"));
    QPalette p = lblTitle->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    lblTitle->setPalette(p);

    // No printing: the file menu holds "关闭" only; "预览" and "打印" do nothing.
    for (const char* n : {"MenuPreview", "MenuPrint", "MenuPrintModle"})
        if (QAction* a = menuItem(QString::fromLatin1(n)))
            a->setVisible(false);
    for (const char* k : {"Preview", "Print"})
        button(QString::fromLatin1(k))->setEnabled(true);

    connect(button(QStringLiteral("Skip")), &QAction::triggered, this, &FrmResult7::seekAccount);
    connect(button(QStringLiteral("First")), &QAction::triggered, this, &FrmResult7::first);
    connect(button(QStringLiteral("Back")), &QAction::triggered, this, &FrmResult7::back);
    connect(button(QStringLiteral("Next")), &QAction::triggered, this, &FrmResult7::next);
    connect(button(QStringLiteral("End")), &QAction::triggered, this, &FrmResult7::end);
    addRelation(QStringLiteral("MenuRelationReportSeek"), QStringLiteral("关联报表查看"), {}, [] {});
    updateNavigation();
}

void FrmResult7::updateNavigation()
{
    const ModuleState& st = state();
    const int last = int(st.gEntries.size()) - 1;
    // An empty list gives last = -1 and inList false, so all four steps go off. With three entries
    // and index 2, First and Back are on, Next and End are off.
    const bool inList = last >= 0 && st.gItemIndex >= 0 && st.gItemIndex <= last;
    button(QStringLiteral("First"))->setEnabled(inList && st.gItemIndex > 0);
    button(QStringLiteral("Back"))->setEnabled(inList && st.gItemIndex > 0);
    button(QStringLiteral("Next"))->setEnabled(inList && st.gItemIndex < last);
    button(QStringLiteral("End"))->setEnabled(inList && st.gItemIndex < last);
}

void FrmResult7::step(const char* key, int index)
{
    QAction* b = button(QString::fromLatin1(key));
    ModuleState& st = state();
    // A direct call obeys the same limits as a click, because the button's enabled state is tested
    // here; the bounds test guards the at() below in case the list has changed since the buttons
    // were last set.
    if (!b || !b->isEnabled() || running() || index < 0 || index >= st.gEntries.size())
        return;
    st.gItemIndex = index;
    // The answer is not used: find has shown why it failed.
    frmFind7()->find(qint32(st.gEntries.at(index).itemId.toInt()));
}

void FrmResult7::first()
{
    step("First", 0);
}

void FrmResult7::back()
{
    step("Back", state().gItemIndex - 1);
}

void FrmResult7::next()
{
    step("Next", state().gItemIndex + 1);
}

void FrmResult7::end()
{
    step("End", int(state().gEntries.size()) - 1);
}

void FrmResult7::seekAccount()
{
    ModuleState& st = state();
    if (running() || st.gEntries.isEmpty())
        return;
    const PickedAccount picked = pickAccount(this);
    // A failed pick ends silently, but an empty id runs through the loop unmatched and ends in the
    // warning.
    if (picked.failed)
        return;
    for (int k = 0; k < st.gEntries.size(); ++k) {
        // Several entries may share an account id, one per item; the first in list order wins.
        if (!picked.id.isEmpty() && st.gEntries.at(k).itemId == picked.id) {
            st.gItemIndex = k;
            frmFind7()->find(qint32(picked.id.toInt()));
            return;
        }
    }
    ui::warn(this, st.gTitle, QStringLiteral("当前科目不在选定的范围内!"));
}

int FrmResult7::getDetail(int intYear, int intMonth, const QString& strItemNumber)
{
    Q_UNUSED(intYear);
    Q_UNUSED(intMonth);
    Q_UNUSED(strItemNumber);
    return 0;
}

void FrmResult7::showFilterWindow()
{
    frmFind7()->showModeless();
}

void FrmResult7::unloadFilterWindow()
{
    unloadFrmFind7();
}

FrmResult7* frmResult7() { return WindowSlot<FrmResult7>::open(); }
bool frmResult7Loaded() { return WindowSlot<FrmResult7>::loaded(); }
bool frmResult7Visible() { return WindowSlot<FrmResult7>::visible(); }
void showFrmResult7() { frmResult7()->showInFront(); }

} // namespace qz::ledger

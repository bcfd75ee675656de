/*
 * Shows one page of the quantity-amount detail at a time and steps through a list of pages. fill
 * lays out the grid, sets the title and runs the query. setSinglePage or setPages decides whether
 * there is a list to walk. The paging commands go through showPage, which moves index_ and then
 * calls the show_ callback with the new position. seekAccount reaches the same callback by looking
 * up an account in pages_.
 */
#include "components/ledger-reports/quantity-ledgers/frmresult5.h"

#include "components/ledger-reports/quantity-ledgers/frmfind5.h"
#include "components/ledger-reports/shared/accountpicker.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/voucherlink.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>

namespace qz::ledger {

ReportRun& qtyDetailRun()
{
    // One run object, created on first use, is shared by the window's constructor and the Scope in
    // fill.
    static ReportRun run;
    return run;
}

FrmResult5::FrmResult5(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmResult5"), QStringLiteral("数量金额明细账"), qtyDetailRun(), pagingTools(),
                         QStringLiteral("关联凭证(&R)"), parent)
{
    // Both pointers name the same toolbar, so the new object name applies to Toolbar1 too.
    Toolbar2 = Toolbar1;
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    designQtyDetailGrid(*vsf1);
    vsf1->setRowHeight(0, 320);
    lblTitle->setFont(subtitleFont(10.5));
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette p = lblTitle->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    lblTitle->setPalette(p);
    // Every template (60, 61, 62) prints from row 2, below the two header rows.
    setTemplatePrint({QStringLiteral("数量金额明细账"), [](short) { return 2; }, {}});

    connect(button(QStringLiteral("Skip")), &QAction::triggered, this, &FrmResult5::seekAccount);
    connect(button(QStringLiteral("First")), &QAction::triggered, this, &FrmResult5::first);
    connect(button(QStringLiteral("Back")), &QAction::triggered, this, &FrmResult5::back);
    connect(button(QStringLiteral("Next")), &QAction::triggered, this, &FrmResult5::next);
    connect(button(QStringLiteral("End")), &QAction::triggered, this, &FrmResult5::end);
    run_.guard(button(QStringLiteral("Skip")));
    QAction* seek = addRelation(QStringLiteral("MenuRelationReportSeek"), QStringLiteral("关联凭证查看"), QKeySequence(),
                                [this] { showVoucher(); });
    run_.guard(seek);
    // pages_ is still empty here, so the four paging buttons start disabled.
    setPagingButtons();
}

QSet<int> FrmResult5::amountColumns() const
{
    // Left out from column 7 on are 7, 12 and 18 (units) and 17 (direction), which hold text.
    return {6, 8, 9, 10, 11, 13, 14, 15, 16, 19, 20, 21, 22};
}

bool FrmResult5::fill(const QtyDetailRequest& request, const PageText& text)
{
    // The scope object lasts until fill returns, on the failure paths as well.
    ReportRun::Scope running(qtyDetailRun());
    const ModuleState& st = state();
    const short templateId = layoutQtyDetailGrid(*vsf1, request.currencyId, st.gQtyDecimals, st.gPriceDecimals);
    setRunInfo(templateId, text.subtitle);
    lblTitle->setText(qtyDetailTitle(text.account, text.currency, text.item));
    auto session = state().scope(this);
    if (!session)
        return false;
    int rows = 0;
    // The lambda writes the line count through a reference; it is reported only when the run
    // succeeded.
    const bool done =
        session.run([&](db::Connection& c) { rows = fillQtyDetail(c, request, *vsf1); }, ui::Icon::Warning);
    if (!done)
        return false;
    setStatusText(queryDoneText(rows));
    return true;
}

void FrmResult5::setSinglePage()
{
    // With the list and callback gone, showPage does nothing even when first() or next() is called
    // directly, and showFilterWindow stays shut.
    pages_.clear();
    index_ = 0;
    show_ = nullptr;
    for (int pos : {kFilterPos, kSkipPos, kFirstPos, kBackPos, kNextPos, kEndPos})
        toolAt(pos)->setEnabled(false);
}

void FrmResult5::setPages(QVector<LedgerEntry> entries, int index, std::function<bool(int)> show)
{
    pages_ = std::move(entries);
    // std::clamp needs low <= high, so an empty list is handled apart. With 3 entries, index 7
    // becomes 2.
    index_ = pages_.isEmpty() ? 0 : std::clamp(index, 0, int(pages_.size()) - 1);
    show_ = std::move(show);
    // A list of the filter window's: 过滤 and 跳转 serve it.
    toolAt(kFilterPos)->setEnabled(true);
    toolAt(kSkipPos)->setEnabled(true);
    setPagingButtons();
}

void FrmResult5::setPagingButtons()
{
    // An empty list gives last = -1 and disables all four. With 3 entries, position 0 enables only
    // next and end, position 2 only first and back, and position 1 all four.
    const int last = int(pages_.size()) - 1;
    toolAt(kFirstPos)->setEnabled(last >= 0 && index_ > 0);
    toolAt(kBackPos)->setEnabled(last >= 0 && index_ > 0);
    toolAt(kNextPos)->setEnabled(last >= 0 && index_ < last);
    toolAt(kEndPos)->setEnabled(last >= 0 && index_ < last);
}

void FrmResult5::showPage(const char* key, int index)
{
    QAction* b = button(QString::fromLatin1(key));
    // The commands are public and can be called without a click, so the button's state is checked
    // again here.
    if (!b || !b->isEnabled() || pages_.isEmpty() || !show_ || running())
        return;
    // The position moves before the page is shown, so it stays on the new entry even when show_
    // answers false.
    index_ = std::clamp(index, 0, int(pages_.size()) - 1);
    setPagingButtons();
    show_(index_); // its failure is shown by the page's run
}

void FrmResult5::first()
{
    showPage("First", 0);
}

void FrmResult5::back()
{
    showPage("Back", index_ - 1);
}

void FrmResult5::next()
{
    showPage("Next", index_ + 1);
}

void FrmResult5::end()
{
    showPage("End", int(pages_.size()) - 1);
}

void FrmResult5::seekAccount()
{
    QAction* b = button(QStringLiteral("Skip"));
    if (!b || !b->isEnabled() || running())
        return;
    const PickedAccount picked = pickAccount(this);
    for (int k = 0; k < pages_.size(); ++k) {
        // The first entry with the picked id wins, and paging then continues from it.
        if (!picked.id.isEmpty() && pages_.at(k).itemId == picked.id && show_) {
            index_ = k;
            setPagingButtons();
            show_(index_);
            return;
        }
    }
    ui::warn(this, state().gTitle, QStringLiteral("当前科目不在选定的范围内!"));
}

void FrmResult5::showVoucher()
{
    // Column 0 holds the finterid of voucher lines and "0" on opening and total lines.
    showVoucherOfRow(this, *vsf1, 0);
}

void FrmResult5::showFilterWindow()
{
    // After a drill-down the button is disabled.
    if (!pages_.isEmpty())
        frmFind5()->showModeless();
}

void FrmResult5::unloadFilterWindow()
{
    unloadFrmFind5();
}

FrmResult5* frmResult5() { return WindowSlot<FrmResult5>::open(); }
bool frmResult5Loaded() { return WindowSlot<FrmResult5>::loaded(); }
bool frmResult5Visible() { return WindowSlot<FrmResult5>::visible(); }
void showFrmResult5() { frmResult5()->showInFront(); }

} // namespace qz::ledger

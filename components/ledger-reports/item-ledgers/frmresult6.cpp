#include "components/ledger-reports/item-ledgers/frmresult6.h"

#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/item-ledgers/itemledger.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/accountpicker.h"
#include "components/ledger-reports/shared/detailfill.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QToolBar>

namespace qz::ledger {

namespace {

QPointer<FrmResult6>& loaded()
{
    static QPointer<FrmResult6> w;
    if (w && w->unloaded())
        w = nullptr; // closed, about to go
    return w;
}

} // namespace

FrmResult6::FrmResult6(QWidget* parent)
    : LedgerResultWindow(QStringLiteral("frmResult6"), QStringLiteral("核算项目分类账"), itemLedgerRun(), pagingTools(),
                         QStringLiteral("关联账簿(&R)"), parent)
{
    Toolbar2 = Toolbar1;
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    designItemLedgerGrid(*vsf1);
    vsf1->setRowHeight(0, 410);
    QFont sub(QStringLiteral("新宋体"));
    sub.setPointSizeF(10.5);
    sub.setBold(true);
    lblTitle->setFont(sub);
    QPalette p = lblTitle->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    lblTitle->setPalette(p);

    connect(button(QStringLiteral("Skip")), &QAction::triggered, this, &FrmResult6::seekAccount);
    connect(button(QStringLiteral("First")), &QAction::triggered, this, &FrmResult6::first);
    connect(button(QStringLiteral("Back")), &QAction::triggered, this, &FrmResult6::back);
    connect(button(QStringLiteral("Next")), &QAction::triggered, this, &FrmResult6::next);
    connect(button(QStringLiteral("End")), &QAction::triggered, this, &FrmResult6::end);
    // The paging buttons follow the position the run sets; they ask
    // running() themselves.
    run_.guard(button(QStringLiteral("Skip")));
    QAction* seek = addRelation(QStringLiteral("MenuRelationReportSeek"), QStringLiteral("关联账簿查看"), QKeySequence(),
                                [this] { drillDown(); });
    run_.guard(seek);
    setPagingButtons();
    setTemplatePrint({QStringLiteral("核算项目总账"), [](short templateId) { return templateId == 55 ? 1 : 2; }, {}});
}

void FrmResult6::setItems(const QVector<ListedItem>& items, qint64 itemClassId)
{
    items_ = items;
    classId_ = itemClassId;
    index_ = 0;
    setPagingButtons();
}

void FrmResult6::setPagingButtons()
{
    const int last = int(items_.size()) - 1;
    const bool any = last >= 0;
    toolAt(kFirstPos)->setEnabled(any && index_ > 0);
    toolAt(kBackPos)->setEnabled(any && index_ > 0);
    toolAt(kNextPos)->setEnabled(any && index_ < last);
    toolAt(kEndPos)->setEnabled(any && index_ < last);
}

void FrmResult6::runAt(int index)
{
    if (items_.isEmpty() || index < 0 || index >= items_.size())
        return;
    index_ = index;
    // The answer is not used: find has shown why it failed.
    frmFind6()->find(items_.at(index_).id.toInt());
}

void FrmResult6::step(const char* key, int index)
{
    QAction* b = button(QString::fromLatin1(key));
    if (!b || !b->isEnabled() || running() || items_.isEmpty())
        return;
    runAt(std::clamp(index, 0, int(items_.size()) - 1));
}

void FrmResult6::first()
{
    step("First", 0);
}

void FrmResult6::back()
{
    step("Back", index_ - 1);
}

void FrmResult6::next()
{
    step("Next", index_ + 1);
}

void FrmResult6::end()
{
    step("End", int(items_.size()) - 1);
}

void FrmResult6::seekAccount()
{
    QAction* b = button(QStringLiteral("Skip"));
    if (!b || !b->isEnabled() || running() || classId_ == 0)
        return;
    const QString code = pickItem(this, short(classId_));
    if (code.isEmpty())
        return; // nothing picked: nothing changes
    for (int k = 0; k < items_.size(); ++k) {
        if (items_.at(k).number == code) {
            runAt(k);
            return;
        }
    }
    ui::warn(this, state().gTitle, QStringLiteral("当前科目不在选定的范围内!"));
}

void FrmResult6::drillDown()
{
    if (running() || vsf1->rows() <= vsf1->fixedRows())
        return;
    const int row = vsf1->row();
    if (row < vsf1->fixedRows())
        return;
    const QString text = vsf1->text(row, 1).trimmed();
    bool ok = false;
    const qint32 accountId = text.toInt(&ok);
    if (text.isEmpty() || !ok)
        return;
    if (getDetail(accountId) == -1)
        showFrmResult2();
}

int FrmResult6::getDetail(qint32 intParamAccountId)
{
    FrmFind6* f = frmFind6();
    const int row = vsf1->row();
    DetailRequest r;
    r.accountId = intParamAccountId;
    r.currencyId = f->currencyId();
    r.currencyName = f->currencyText();
    r.accountLabel = row >= vsf1->fixedRows() ? vsf1->text(row, 3) : QString();
    // Column 4 holds "0": every line of the account, whatever its items.
    r.itemKind = DetailRequest::ItemKind::Item;
    r.itemId = row >= vsf1->fixedRows() ? vsf1->text(row, 4).trimmed().toLongLong() : 0;
    r.firstKey = f->startKey();
    r.lastKey = f->endKey();
    r.includeUnposted = f->Check4->isChecked();
    r.runningBalance = false;
    return frmResult2()->fill(r, FrmResult2::Navigation{}) ? -1 : 0;
}

void FrmResult6::showFilterWindow()
{
    frmFind6()->showModeless();
}

void FrmResult6::unloadFilterWindow()
{
    unloadFrmFind6();
}

FrmResult6* frmResult6()
{
    if (!loaded())
        loaded() = new FrmResult6;
    return loaded();
}

bool frmResult6Loaded()
{
    return !loaded().isNull();
}

bool frmResult6Visible()
{
    return loaded() && loaded()->isVisible();
}

} // namespace qz::ledger

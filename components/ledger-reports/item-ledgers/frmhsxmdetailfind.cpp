/*
 * Gathers the choices for a report on one accounting item at a time and runs it into the result
 * window's grid. OK goes through prepareRun, which reads the item list, hands it to the result
 * window and keeps the account filter; find then reports the item at that window's position.
 * Paging there comes back to the same find, so a page and a first run take one path. The filter
 * window and the result window share one ReportRun, which keeps a second run from starting inside
 * the first.
 */
#include "components/ledger-reports/item-ledgers/frmhsxmdetailfind.h"

#include "components/ledger-reports/detail/ledgerentries.h"
#include "components/ledger-reports/item-ledgers/frmhsxmdetailresult.h"
#include "components/ledger-reports/item-ledgers/itemdetail.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/accountpicker.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "database/procedures/item-ledgers/itemledgers.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qz::ledger {

// A function-local static is built at the first call, so both windows get the same object
// whichever of them is constructed first.
ReportRun& itemDetailRun()
{
    static ReportRun run;
    return run;
}

FrmHSXMDetailFind::FrmHSXMDetailFind(QWidget* parent)
    : LedgerFilterWindow(QStringLiteral("核算项目明细表-过滤条件"), itemDetailRun(), parent)
{
    hideLevels();
    setAccountCaption(QStringLiteral("会计科目："));
    PC0 = new QComboBox(this);
    auto* items = new QGridLayout;
    items->addWidget(new QLabel(QStringLiteral("项目类别："), this), 0, 0);
    items->addWidget(PC0, 0, 1);
    items->addWidget(new QLabel(QStringLiteral("项目代码："), this), 1, 0);
    // The lambda passes on which box was asked for: 0 is the lower code, 1 the upper one, the same
    // indexes readItems uses.
    items->addLayout(codeBoxes(txtItem, ImgSeekItem, [this](int i) { chooseItem(i); }), 1, 1);
    addOptions(items);
    auto* checks = new QGridLayout;
    Check4 = new QCheckBox(QStringLiteral("包括未过账凭证"), this);
    Check1 = new QCheckBox(QStringLiteral("汇总到上级科目"), this);
    checks->addWidget(Check4, 0, 0);
    checks->addWidget(Check1, 1, 0);
    addOptions(checks);
}

void FrmHSXMDetailFind::readSetup(db::Connection& conn)
{
    const QVector<QPair<QString, qint64>> classes = readItemClasses(conn);
    fillItemClassList(*PC0, classes);
}

qint64 FrmHSXMDetailFind::itemClassId() const
{
    // Without a selected class the answer is 0, so chooseItem and prepareRun test currentIndex
    // themselves before they rely on it.
    return PC0->currentIndex() < 0 ? 0 : PC0->currentData().toLongLong();
}

void FrmHSXMDetailFind::chooseItem(int index)
{
    if (index < 0 || index > 1 || PC0->currentIndex() < 0)
        return;
    const QString code = pickItem(this, short(itemClassId()));
    if (!code.isEmpty())
        txtItem[index]->setText(code);
}

bool FrmHSXMDetailFind::readItems(QVector<ListedItem>& items)
{
    auto session = state().scope(this);
    if (!session)
        return false;
    // The list is built aside and assigned only after a complete read, so a failure leaves the
    // caller's list as it was.
    QVector<ListedItem> out;
    const qint64 classId = itemClassId();
    const QString from = txtItem[0]->text().trimmed(), to = txtItem[1]->text().trimmed();
    const bool read = session.run([&](db::Connection& c) {
        // The caption part joins code and name: code 01 with name ABC becomes "01--ABC", which
        // find later puts into Label2. The bare code stays beside it.
        for (const ClassItem& k : readClassItems(c, classId, from, to))
            out.append({QString::number(k.id), k.number, k.number + QStringLiteral("--") + k.name});
    });
    if (!read)
        return false;
    items = out;
    return true;
}

bool FrmHSXMDetailFind::prepareRun(QString& strSql)
{
    QVector<ListedItem> items;
    // Without a class nothing is read and the list stays empty, so OK ends in the warning below.
    if (PC0->currentIndex() >= 0 && !readItems(items))
        return false; // the connection or the read failed: its message shown
    // Kept in a member because paging calls find without a text. Account codes edited after OK
    // therefore take effect at the next OK, while the periods, the currency and the check boxes
    // are read anew for each page.
    strAccountSql_ = addMainSql();
    strSql = strAccountSql_;
    // The result window pages the list of this OK, also an empty one.
    FrmHSXMDetailResult* result = frmHSXMDetailResult();
    result->setItems(items, itemClassId());
    if (items.isEmpty()) {
        // Laying the grid out again drops the lines of the previous run, which would otherwise
        // stand there for an item that is no longer in the list.
        layoutItemFiguresGrid(*result->vsf1, currencyId(), true);
        ui::warn(this, state().gTitle, QStringLiteral("没有符合条件的记录!"));
        return false;
    }
    return true;
}

QString FrmHSXMDetailFind::addMainSql()
{
    return database::itemledgers::itemDetailFilterText(txt[0]->text(), txt[1]->text());
}

bool FrmHSXMDetailFind::find(const QString& strSql)
{
    // The text is the one prepareRun has already stored in strAccountSql_, so the overload has no
    // use for it.
    Q_UNUSED(strSql);
    return find();
}

bool FrmHSXMDetailFind::find()
{
    // A run handles pending window messages, so this method can be entered again while one lasts;
    // the second call must leave before it touches the grid.
    if (itemDetailRun().running())
        return false;
    FrmHSXMDetailResult* result = frmHSXMDetailResult();
    const ListedItem* item = result->currentItem();
    if (!item)
        return false;
    // Holds the run as running until the method returns, on the early returns as well.
    ReportRun::Scope running(itemDetailRun());
    ItemDetailChoice choice;
    choice.startKey = startKey();
    choice.endKey = endKey();
    choice.currencyId = currencyId();
    choice.itemClassId = itemClassId();
    choice.itemId = item->id.toLongLong();
    choice.includeUnposted = Check4->isChecked();
    choice.rollUp = Check1->isChecked();
    choice.filter = strAccountSql_;

    result->Label2->setText(PC0->currentText() + QStringLiteral("：") + item->name);
    result->setPagingButtons();
    auto session = state().scope(this);
    if (!session)
        return false;
    // This must precede runItemDetail, which only appends: it removes the previous item's lines
    // and sets up two or three header rows for the currency.
    layoutItemFiguresGrid(*result->vsf1, choice.currencyId, true);
    const short type = itemDetailTemplateId(choice.currencyId);
    state().gReportType = type;
    // A new template with the old subtitle: a page step does not pass through showResult, so the
    // filter line of the last OK has to survive here.
    result->setRunInfo(type, result->subtitle());
    // Pending window messages run before every line; the run's guard keeps
    // every command that would start a run, page, print, export or close
    // away.
    return session.run(
        [&](db::Connection& c) {
            runItemDetail(c, choice, *result->vsf1, [] { QCoreApplication::processEvents(); });
        },
        ui::Icon::Warning);
}

void FrmHSXMDetailFind::showResult(const QString& description)
{
    state().gReportTitleTip = description;
    FrmHSXMDetailResult* result = frmHSXMDetailResult();
    // The counterpart of the call in find: the template stays, the subtitle is replaced.
    result->setRunInfo(result->templateId(), description);
    result->showInFront();
}

LedgerResultWindow* FrmHSXMDetailFind::resultWindow()
{
    return frmHSXMDetailResult();
}

bool FrmHSXMDetailFind::resultVisible() const
{
    return frmHSXMDetailResultVisible();
}

FrmHSXMDetailFind* frmHSXMDetailFind() { return WindowSlot<FrmHSXMDetailFind>::open(&FrmHSXMDetailFind::initFilter); }
bool frmHSXMDetailFindLoaded() { return WindowSlot<FrmHSXMDetailFind>::loaded(); }
void unloadFrmHSXMDetailFind() { WindowSlot<FrmHSXMDetailFind>::unload(); }

void showItemDetail() { showFilterFromReport(itemDetailRun(), frmHSXMDetailFind); }

} // namespace qz::ledger

/*
 * Turns the choices of the filter window into runs of the item general ledger, one item at a time.
 * Preparing a run reads the items within the code range and hands them to the result window; the
 * run then starts with the first, and paging calls the same find with another id. The item's name
 * comes from the result window's position and its rows from the id passed in, so both must point
 * at the same item. One shared run object keeps a second run from starting meanwhile.
 */
#include "components/ledger-reports/item-ledgers/frmfind6.h"

#include "components/ledger-reports/detail/ledgerentries.h"
#include "components/ledger-reports/item-ledgers/frmresult6.h"
#include "components/ledger-reports/item-ledgers/itemledger.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/accountpicker.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/resultrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "database/procedures/item-ledgers/itemledgers.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qz::ledger {

ReportRun& itemLedgerRun()
{
    static ReportRun run;
    return run;
}

FrmFind6::FrmFind6(QWidget* parent)
    : LedgerFilterWindow(QStringLiteral("核算项目总账-过滤条件"), itemLedgerRun(), parent)
{
    hideLevels();
    PC0 = new QComboBox(this);
    auto* options = new QGridLayout;
    options->addWidget(new QLabel(QStringLiteral("项目类别："), this), 0, 0);
    options->addWidget(PC0, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("项目代码："), this), 1, 0);
    // The text boxes and picker buttons are created by this call, which fills both arrays; the
    // callback receives the index of the box, 0 for from and 1 for to.
    QHBoxLayout* items = codeBoxes(txtItem, ImgSeekItem, [this](int i) { chooseItem(i); });
    options->addLayout(items, 1, 1);
    Check4 = new QCheckBox(QStringLiteral("包括未过账凭证"), this);
    options->addWidget(Check4, 2, 0, 1, 2);
    addOptions(options);
}

void FrmFind6::readSetup(db::Connection& conn)
{
    classes_ = readItemClasses(conn);
    fillItemClassList(*PC0, classes_);
}

qint64 FrmFind6::itemClassId() const
{
    // Without a selection the id is 0, so callers that need a class test the index first.
    return PC0->currentIndex() < 0 ? 0 : PC0->currentData().toLongLong();
}

void FrmFind6::chooseItem(int index)
{
    if (index < 0 || index > 1 || PC0->currentIndex() < 0)
        return;
    // The box takes the choice; nothing chosen empties it.
    txtItem[index]->setText(pickItem(this, short(itemClassId())));
}

bool FrmFind6::readItems(QVector<ListedItem>& items)
{
    auto session = state().scope(this);
    if (!session)
        return false;
    // Rows are collected apart and handed over only after a complete read, so a failure leaves the
    // caller's list as it was. An item with number 01 and full name A is listed as "01--A".
    QVector<ListedItem> out;
    const qint64 classId = itemClassId();
    const QString from = txtItem[0]->text(), to = txtItem[1]->text();
    const bool read = session.run([&](db::Connection& c) {
        // The codes as typed.
        for (const ClassItem& k : readClassItems(c, classId, from, to))
            out.append({QString::number(k.id), k.number, k.number + QStringLiteral("--") + k.fullName});
    });
    if (!read)
        return false;
    items = out;
    return true;
}

bool FrmFind6::prepareRun(QString& strSql)
{
    if (PC0->currentIndex() < 0) {
        ui::warn(this, state().gTitle, QStringLiteral("没有符合条件的记录!"));
        return false;
    }
    QVector<ListedItem> items;
    if (!readItems(items))
        return false;
    FrmResult6* result = frmResult6();
    const short type = layoutItemLedgerGrid(*result->vsf1, currencyId());
    state().gReportType = type;
    // An empty list is handed over too: it replaces the items of an earlier search, and find then
    // refuses to run instead of reporting one of those.
    result->setItems(items, itemClassId());
    if (items.isEmpty()) {
        result->setStatusText(QString());
        ui::warn(this, state().gTitle, QStringLiteral("没有符合条件的记录!"));
        return false;
    }
    strSql = addMainSql();
    return true;
}

QString FrmFind6::addMainSql()
{
    // Only the account codes enter the filter text; the item itself travels as an id in the run's
    // choice.
    return database::itemledgers::itemLedgerFilterText(txt[0]->text(), txt[1]->text());
}

bool FrmFind6::find(const QString& strSql)
{
    // The text is not needed here, because the overload by item id builds the account filter again
    // from the controls, as it must for paging too.
    Q_UNUSED(strSql);
    FrmResult6* result = frmResult6();
    if (result->items().isEmpty())
        return false;
    return find(result->items().first().id.toInt());
}

bool FrmFind6::find(qint32 itemId)
{
    // The test comes before the scope below, which marks the run as active until this function
    // returns, by whichever way.
    if (itemLedgerRun().running())
        return false;
    ReportRun::Scope running(itemLedgerRun());
    FrmResult6* result = frmResult6();
    const int index = result->itemIndex();
    const QString itemName = index < result->items().size() ? result->items().at(index).name : QString();
    const short type = layoutItemLedgerGrid(*result->vsf1, currencyId());
    result->setRunInfo(type, result->subtitle());
    // For class 客户, item "01--A" and currency 人民币 the line reads "核算项目(客户)01--A 币别：人民币".
    result->lblTitle->setText(QStringLiteral("核算项目(") + PC0->currentText() + QStringLiteral(")") + itemName
                              + QStringLiteral(" 币别：") + currencyText());
    result->setPagingButtons();

    ItemLedgerChoice choice;
    choice.startKey = startKey();
    choice.endKey = endKey();
    choice.includeUnposted = Check4->isChecked();
    choice.currencyId = currencyId();
    choice.itemClassId = itemClassId();
    choice.itemId = itemId;
    choice.accountFilter = addMainSql();

    return runIntoResult(this, *result, [&](db::Connection& c) { return runItemLedger(c, choice, *result->vsf1); });
}

void FrmFind6::showResult(const QString& description)
{
    state().gReportTitleTip = description;
    FrmResult6* result = frmResult6();
    // The title line names the item; the description goes to print.
    const QString title = result->lblTitle->text();
    result->setRunInfo(itemLedgerTemplateId(currencyId()), description);
    result->lblTitle->setText(title);
    result->showInFront();
}

LedgerResultWindow* FrmFind6::resultWindow()
{
    return frmResult6();
}

bool FrmFind6::resultVisible() const
{
    return frmResult6Visible();
}

FrmFind6* frmFind6() { return WindowSlot<FrmFind6>::open(&FrmFind6::initFilter); }
bool frmFind6Loaded() { return WindowSlot<FrmFind6>::loaded(); }
void unloadFrmFind6() { WindowSlot<FrmFind6>::unload(); }

void showItemLedger() { showFilterFromReport(itemLedgerRun(), frmFind6); }

} // namespace qz::ledger

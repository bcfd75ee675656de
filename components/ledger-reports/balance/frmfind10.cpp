/*
 * Takes a day, a currency, account limits and display options and runs the daily account report
 * with them into frmResult10. The choices split in two: addMainSql turns the codes, the levels and
 * two of the check boxes into filter text, while find puts that text, the day, the currency and
 * the other boxes into a DailyAccountChoice. find also lays out the result grid and records its
 * template id in state(). showResult reads that id back, so it has to follow find. The run object
 * of dailyAccountRun() is shared with the result window, so both refer to the same run.
 */
#include "components/ledger-reports/balance/frmfind10.h"

#include "components/ledger-reports/balance/dailyaccount.h"
#include "components/ledger-reports/balance/frmresult10.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/resultrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "platform/os/os.h"
#include "platform/ui/listgrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace qz::ledger {

ReportRun& dailyAccountRun()
{
    // Built on the first call, so either window's constructor may be the first to ask for it.
    static ReportRun run;
    return run;
}

FrmFind10::FrmFind10(QWidget* parent)
    : LedgerFilterWindow(QStringLiteral("科目日报表-过滤条件"), dailyAccountRun(), parent)
{
    // The day box takes the place of the periods; the period boxes are hidden, not deleted, so the
    // base class can still refer to them.
    periodsBox->hide();
    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(new QLabel(QStringLiteral("日    期："), this));
    dtp0 = new QDateEdit(QDate::currentDate(), this);
    dtp0->setCalendarPopup(true);
    dtp0->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dayRow->addWidget(dtp0, 1);
    addOptions(dayRow, true);
    Check2 = new QCheckBox(QStringLiteral("无发生额不显示"), this);
    Check3 = new QCheckBox(QStringLiteral("余额为零不显示"), this);
    Check1 = new QCheckBox(QStringLiteral("包括核算项目明细"), this);
    Check4 = new QCheckBox(QStringLiteral("包括未过账凭证"), this);
    Check5 = new QCheckBox(QStringLiteral("显示禁用科目"), this);
    Check6 = new QCheckBox(QStringLiteral("核算项目分类显示"), this);
    auto* options = new QGridLayout;
    options->addWidget(Check2, 0, 0);
    options->addWidget(Check3, 0, 1);
    options->addWidget(Check1, 1, 0);
    options->addWidget(Check4, 1, 1);
    options->addWidget(Check5, 2, 0);
    options->addWidget(Check6, 2, 1);
    addOptions(options);
}

QString FrmFind10::addMainSql()
{
    return database::ledgerfilter::dailyFilterText(txt[0]->text(), txt[1]->text(), Check5->isChecked(),
                                                   KMJB[0]->value(), KMJB[1]->value(), Check2->isChecked());
}

QString FrmFind10::title() const
{
    // The day is written in os::dateFormat(), which may differ from the yyyy-MM-dd of the box.
    return QStringLiteral("日期：") + dtp0->date().toString(os::dateFormat()) + QStringLiteral(" 币别：") + currencyText();
}

bool FrmFind10::find(const QString& strSql)
{
    // Ends with find on every way out, an exception included.
    ReportRun::Scope running(dailyAccountRun());
    DailyAccountChoice choice;
    choice.day = dtp0->date();
    choice.currencyId = qint16(currencyId());
    choice.includeUnposted = Check4->isChecked();
    choice.itemRows = Check1->isChecked();
    choice.itemsByClass = Check6->isChecked();
    choice.hideZeroBalance = Check3->isChecked();
    choice.accountFilter = strSql;

    FrmResult10* result = frmResult10();
    // This has to come before the query: it cuts the grid back to the header rows under which
    // runDailyAccount writes. Layout and query take the same currency id, so the visible columns
    // match the amounts queried.
    state().gReportType = layoutDailyAccountGrid(*result->vsf1, choice.currencyId);
    return runIntoResult(this, *result, [&](db::Connection& c) { return runDailyAccount(c, choice, *result->vsf1); });
}

void FrmFind10::showResult(const QString&)
{
    // The title is built anew from the boxes; the description passed in is not used.
    const QString t = title();
    state().gReportTitleTip = t;
    state().gPrintSubTitle = t;
    FrmResult10* result = frmResult10();
    result->setRunInfo(state().gReportType, t);
    result->showInFront();
}

LedgerResultWindow* FrmFind10::resultWindow()
{
    return frmResult10();
}

bool FrmFind10::resultVisible() const
{
    return frmResult10Visible();
}

FrmFind10* frmFind10() { return WindowSlot<FrmFind10>::open(&FrmFind10::initFilter); }
bool frmFind10Loaded() { return WindowSlot<FrmFind10>::loaded(); }
void unloadFrmFind10() { WindowSlot<FrmFind10>::unload(); }

void showDailyAccount() { showFilterFromReport(dailyAccountRun(), frmFind10); }

} // namespace qz::ledger

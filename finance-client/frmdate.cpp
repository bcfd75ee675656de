/*
 * Lets the user pick a year and month for a report run and records whether the choice was stored.
 * The picker starts on the current finance period; OK goes through confirm to the shared saving
 * routine, and each outcome ends in gDateConfirmed, which the caller can read once the window is
 * gone.
 */
#include "finance-client/frmdate.h"

#include "finance-client/app.h"
#include "finance-client/reportperiod.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messagebox.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::finance {

frmDate::frmDate(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("请选择期间"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Cleared on opening, so that a true left by an earlier window cannot pass for this one's
    // answer.
    gDateConfirmed = false;

    auto* lbl = new QLabel(QStringLiteral("期间："), this);
    DTPicker1 = new QDateEdit(this);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setMinimumDate(QDate(1900, 1, 1));
    cmdXPOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdXPOK->setDefault(true);
    cmdXPClose = new QPushButton(QStringLiteral("取消"), this);

    auto* row = new QHBoxLayout;
    row->addWidget(lbl);
    row->addWidget(DTPicker1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(row);
    lay->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    lay->setSizeConstraint(QLayout::SetFixedSize);

    // The current finance period of the current year; a 13th period has no
    // month of its own and starts the picker on December.
    const auto& c = app().ctx;
    // Clamped because QDate needs a month from 1 to 12: period 13 gives 12, and an unset 0 gives
    // 1.
    const int month = qBound(1, int(c.currentPeriod), 12);
    const int year = c.currentYear > 0 ? c.currentYear : QDate::currentDate().year();
    DTPicker1->setDate(QDate(year, month, 1));

    connect(cmdXPOK, &QPushButton::clicked, this, &frmDate::confirm);
    connect(cmdXPClose, &QPushButton::clicked, this, &frmDate::reject);
}

int frmDate::chosenYear() const
{
    return DTPicker1->date().year();
}

int frmDate::chosenPeriod() const
{
    return DTPicker1->date().month();
}

bool frmDate::saveReportPeriod()
{
    // The qualifier is needed: unqualified, the name would find this member, which hides the free
    // function.
    return finance::saveReportPeriod(this, chosenYear(), chosenPeriod());
}

void frmDate::confirm()
{
    // On failure the window stays open, so the user can try again or cancel.
    if (!saveReportPeriod()) {
        gDateConfirmed = false;
        return;
    }
    gDateConfirmed = true;
    done(QDialog::Accepted);
}

void frmDate::reject()
{
    gDateConfirmed = false;
    QDialog::reject();
}

} // namespace qz::finance

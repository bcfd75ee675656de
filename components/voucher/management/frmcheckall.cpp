/*
 * Starts a batch audit or unaudit over one year and period. showCheckAll takes both from the
 * module state when the window is built, and they stay the same for its further runs.
 * cmdXPOK_Click turns the chosen radio button into the direction of operateVoucher and brackets
 * that call with the running flag of RunWindow.
 */
#include "components/voucher/management/frmcheckall.h"

#include "components/voucher/mdlmain.h"
#include "platform/ui/messagebox.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qz::voucher {

FrmCheckAll::FrmCheckAll(int year, int period, StatusPanel status, QWidget* parent)
    : RunWindow(QStringLiteral("成批审核/反审核凭证"), QStringLiteral("审核/反审核"), parent), year_(year), period_(period),
      status_(std::move(status))
{
    QWidget* page = this->page();
    auto* frame = new QGroupBox(page);
    opt[0] = new QRadioButton(QStringLiteral("审核未审核的凭证"), frame);
    opt[1] = new QRadioButton(QStringLiteral("反审核已经审核的凭证"), frame);
    auto* group = new QButtonGroup(frame);
    group->addButton(opt[0]);
    group->addButton(opt[1]);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(opt[0]);
    frameLayout->addWidget(opt[1]);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(frame);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    addButtons({cmdXPOK, cmdXPClose});
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::close);
}

void FrmCheckAll::cmdXPOK_Click()
{
    if (running())
        return;
    // Neither button is preselected, so the first click can come without a choice.
    if (!opt[0]->isChecked() && !opt[1]->isChecked()) {
        ui::msgBox(this, state().gTitle, ui::Icon::Warning, QStringLiteral("请进行选择！"));
        return;
    }
    // Set for the whole run, so that a click arriving before operateVoucher has returned ends at
    // the running() test.
    setRunning(true);
    // True audits, false unaudits; after the check above exactly one of the two buttons is on.
    operateVoucher(opt[0]->isChecked(), year_, period_, status_, this);
    setRunning(false);
}

void showCheckAll(const StatusPanel& status, QWidget* parent)
{
    FrmCheckAll w(state().gCurrentYear, state().gCurrentPeriod, status, parent);
    w.exec();
}

} // namespace qz::voucher

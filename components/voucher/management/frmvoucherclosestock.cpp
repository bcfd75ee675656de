/*
 * Runs the stored procedure for the period close or reopen and shows the text it answers. The
 * constructor turns its mode into a radio button inside an invisible group, and cmdXPOK_Click
 * reads the mode back from there. In close mode the number-gap check may come first and stop the
 * run.
 */
#include "components/voucher/management/frmvoucherclosestock.h"

#include "components/voucher/mdlmain.h"
#include "components/voucher/management/voucherposting.h"
#include "platform/db/procedures.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qz::voucher {

std::optional<QString> runPeriodEnd(bool close, QWidget* parent)
{
    auto s = state().scope(parent);
    if (!s)
        return std::nullopt;
    QString text;
    const bool ran = s.run([&](db::Connection& c) {
        const db::ProcResult r =
            c.call(close ? QStringLiteral("sp_WQ_CWCloseStock") : QStringLiteral("sp_WQ_CWUnCloseStock"));
        // Only the first output value is used. A procedure without outputs gives an empty text,
        // which still counts as a run; none is kept for failures.
        text = r.outputs.isEmpty() ? QString() : r.outputs.first().second.toString();
    });
    if (!ran)
        return std::nullopt;
    return text;
}

FrmVoucherCloseStock::FrmVoucherCloseStock(bool close, QWidget* parent)
    : RunWindow(close ? QStringLiteral("期末结账") : QStringLiteral("期末反结账"), QStringLiteral("期末结账参数"), parent)
{
    QWidget* page = this->page();
    auto* pageLayout = new QVBoxLayout(page);
    Check1 = new QCheckBox(QStringLiteral("结账时检查凭证断号"), page);
    pageLayout->addWidget(Check1);
    fraMode = new QGroupBox(page);
    opt[0] = new QRadioButton(QStringLiteral("结账"), fraMode);
    opt[1] = new QRadioButton(QStringLiteral("反结账"), fraMode);
    auto* modeLayout = new QVBoxLayout(fraMode);
    modeLayout->addWidget(opt[0]);
    modeLayout->addWidget(opt[1]);
    // The group is hidden, yet its buttons still hold the mode for cmdXPOK_Click.
    fraMode->setVisible(false);
    pageLayout->addWidget(fraMode);
    pageLayout->addStretch();
    if (close) {
        opt[0]->setChecked(true);
    } else {
        opt[1]->setChecked(true);
        opt[0]->setEnabled(false);
        Check1->setVisible(false);
    }
    cmdXPOK = new QPushButton(QStringLiteral("开始(&S)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&E)"), this);
    addButtons({cmdXPOK, cmdXPClose});
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::close);
}

bool FrmVoucherCloseStock::cmdXPOK_Click()
{
    const bool close = opt[0]->isChecked();
    if (running())
        return false;
    setRunning(true);
    // Evaluated from left to right, so the gap check runs only for a close with the box ticked; a
    // reopen passes at once.
    const bool goOn = !close || !Check1->isChecked() || noVoucherGapsBeforeClose(this);
    const std::optional<QString> text = goOn ? runPeriodEnd(close, this) : std::nullopt;
    setRunning(false);
    // No text means that the gap check stopped the close or that the run failed. The window stays
    // open, and with the running flag already reset the start button works again.
    if (!text)
        return false;
    // The text is shown as the procedure gave it, and the window closes whatever it says.
    ui::msgBox(this, state().gTitle, ui::Icon::Information, *text);
    accept();
    return true;
}

void showCloseStock(bool close, QWidget* parent)
{
    FrmVoucherCloseStock w(close, parent);
    w.exec();
}

} // namespace qz::voucher

/*
 * Asks for the old password once and the new one twice, and reports success and closes after the
 * change has been written. confirm calls changePassword, which first compares the two new entries
 * and then hands the old and new text to changeOwnPassword through runWrite. A refusal is shown
 * there and leaves the dialog open for another try.
 */
#include "components/users/frmchangepassword.h"

#include "components/users/runwrite.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::users {

frmChangePassword::frmChangePassword(const common::ProgramContext& context, QWidget* parent)
    : QDialog(parent), ctx_(context)
{
    setWindowTitle(QStringLiteral("修改用户密码"));
    setObjectName(QStringLiteral("frmChangePassword"));
    ui::fixedDialog(this);
    auto* form = new QFormLayout;
    const char* const labels[3] = {"旧密码：", "新密码：", "密码确认："};
    for (int i = 0; i < 3; ++i) {
        txt[i] = new QLineEdit(this);
        txt[i]->setEchoMode(QLineEdit::Password);
        form->addRow(QString::fromUtf8(labels[i]), txt[i]);
        ui::enterMovesNext(txt[i]);
    }
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    connect(cmdXPOK, &QPushButton::clicked, this, &frmChangePassword::confirm);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmChangePassword::changePassword()
{
    // Compared as typed: letter case and blanks count here.
    if (txt[1]->text() != txt[2]->text()) {
        ui::critical(this, ctx_.title, QStringLiteral("两次输入的密码不一致！"));
        txt[1]->setFocus();
        return false;
    }
    // The comparison above comes first, so a mistyped repeat never reaches the database.
    return runWrite(
        ctx_, this,
        [this](db::Connection& c) { return changeOwnPassword(c, ctx_.loginUserId, txt[0]->text(), txt[1]->text()); },
        [this](Outcome o) {
            ui::critical(this, ctx_.title, outcomeText(o));
            // Focus goes to the old password just for this outcome, as it is the field to correct.
            if (o == Outcome::WrongOldPassword)
                txt[0]->setFocus();
        });
}

void frmChangePassword::confirm()
{
    // changePassword has already told the user why it failed, so nothing more is shown.
    if (!changePassword())
        return;
    ui::info(this, ctx_.title, QStringLiteral("密码修改成功！"));
    accept();
}

} // namespace qz::users

/*
 * Builds the frame shared by the login windows and runs the user and password check. The
 * constructor fills the user box, and OK goes through confirm and checkLogin to checkUser. The
 * outcome is left in app().loginOk, which the calling window reads after exec().
 */
#include "finance-client/frmlogin.h"

#include "common/inifile.h"
#include "finance-client/app.h"
#include "finance-client/login.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::finance {

// The page comes back without a layout and the buttons without connections; each window adds its
// own.
LoginFrame buildLoginFrame(QDialog* dialog, const QString& caption, const QString& tabCaption)
{
    dialog->setWindowTitle(caption);
    ui::fixedDialog(dialog);
    auto* tabs = new QTabWidget(dialog);
    LoginFrame f;
    f.page = new QWidget;
    tabs->addTab(f.page, tabCaption);
    f.ok = new QPushButton(QStringLiteral("确定(&Q)"), dialog);
    f.cancel = new QPushButton(QStringLiteral("取消(&E)"), dialog);
    f.ok->setDefault(true);
    auto* top = new QVBoxLayout(dialog);
    top->addWidget(tabs);
    top->addLayout(ui::buttonRow({f.ok, f.cancel}));
    return f;
}

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    const LoginFrame frame = buildLoginFrame(this, QStringLiteral("用户验证"), QStringLiteral("用户登陆"));
    cmdXPOK = frame.ok;
    cmdXPClose = frame.cancel;
    PC = new QComboBox(frame.page);
    txt2 = new QLineEdit(frame.page);
    txt2->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout(frame.page);
    form->addRow(QStringLiteral("用 户 名："), PC);
    form->addRow(QStringLiteral("密    码："), txt2);
    ui::enterMovesNext(PC);
    ui::enterMovesNext(txt2);

    connect(cmdXPOK, &QPushButton::clicked, this, [this] {
        if (confirm())
            accept();
    });
    connect(cmdXPClose, &QPushButton::clicked, this, [this] {
        // frmLogin1::onOk tests this flag and not the result of exec(), and it may still be true
        // from an earlier login.
        app().loginOk = false;
        reject();
    });
    getUser();
}

bool frmLogin::getUser()
{
    const short userIndex = common::iniNumber(common::GetIniS("QzCommERP", "userIndex", QStringLiteral("0")));
    QVector<UserEntry> users;
    // A failed read returns before the box is cleared, so its present entries stay.
    if (!readUsers(this, &users))
        return false;
    PC->clear();
    for (const UserEntry& u : users)
        PC->addItem(u.name, u.id);
    if (PC->count() > 0)
        PC->setCurrentIndex(userIndex >= 0 && userIndex < PC->count() ? userIndex : 0);
    return true;
}

bool frmLogin::checkLogin(const QString& userName, const QString& password)
{
    // The answer also decides the focus: an unknown user leads back to the user box and a wrong
    // password to the password field.
    switch (checkUser(this, userName, password, &app().ctx)) {
    case LoginCheck::Accepted:
        return true;
    case LoginCheck::NoSuchUser:
        PC->setFocus();
        return false;
    case LoginCheck::WrongPassword:
        txt2->setFocus();
        return false;
    case LoginCheck::NotEnabled:
    case LoginCheck::Failed:
        return false;
    }
    return false;
}

bool frmLogin::confirm()
{
    auto& a = app();
    if (PC->currentIndex() < 0) {
        ui::warn(this, a.msgTitle, QStringLiteral("请选择用户!"));
        a.loginOk = false;
        return false;
    }
    if (!checkLogin(PC->currentText(), txt2->text())) {
        a.loginOk = false;
        return false;
    }
    a.loginOk = true;
    a.savedConnectionString = a.connectionString;
    // Written only after an accepted login, so a failed attempt does not change which user is
    // preselected next time.
    common::SetIniS("QzCommERP", "userIndex", QString::number(PC->currentIndex()));
    return true;
}

} // namespace qz::finance

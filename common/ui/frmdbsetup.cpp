/*
 * Edits the database connection settings of one settings section in a fixed-size dialog. The
 * constructor builds the fields and fills them through loadDbSetup; OK passes them back through
 * saveDbSetup under the same section_ and then accepts. Cancel rejects without writing, so edits
 * are dropped.
 */
#include "common/ui/frmdbsetup.h"

#include "common/serversettings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qz::common {

frmDBSetup::frmDBSetup(const QString& section, QWidget* parent) : QDialog(parent), section_(section)
{
    setWindowTitle(QStringLiteral("服务器参数设置"));
    ui::fixedDialog(this);
    txt0 = new QLineEdit(this);
    txt1 = new QLineEdit(this);
    txt2 = new QLineEdit(this);
    txt2->setEchoMode(QLineEdit::Password);
    Option1 = new QRadioButton(QStringLiteral("windows混合认证"), this);
    Option2 = new QRadioButton(QStringLiteral("SQL认证"), this);
    // Only a starting state: the integrated flag of the loaded values decides the choice further
    // down. Both buttons share this dialog as parent, so checking one unchecks the other.
    Option2->setChecked(true);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("服务器："), txt0);
    form->addRow(QStringLiteral("数据库用户名："), txt1);
    form->addRow(QStringLiteral("数据库密码："), txt2);
    auto* opts = new QHBoxLayout;
    opts->addWidget(Option1);
    opts->addWidget(Option2);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(opts);
    top->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    ui::enterMovesNext(txt0);
    ui::enterMovesNext(txt1);
    ui::enterMovesNext(txt2);

    // Load: every key read with an empty default.
    const DbSetupValues values = loadDbSetup(section_);
    txt0->setText(values.server);
    txt1->setText(values.user);
    txt2->setText(values.password);
    (values.integrated ? Option1 : Option2)->setChecked(true);

    // Saving comes before accept(), so the new settings are already written when the caller sees
    // the dialog accepted.
    connect(cmdXPOK, &QPushButton::clicked, this, [this] {
        save();
        accept();
    });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmDBSetup::save()
{
    // The texts go over as typed, with no trimming here. Option1 alone carries the authentication
    // choice, since Option2 is its opposite.
    saveDbSetup(section_, {txt0->text(), txt1->text(), txt2->text(), Option1->isChecked()});
    return txt0->text();
}

} // namespace qz::common

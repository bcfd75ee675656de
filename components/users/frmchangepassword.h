#pragma once
// "修改用户密码": the logged-in user changes his own password.
#include "common/programcontext.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qz::users {

class frmChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit frmChangePassword(const common::ProgramContext& context, QWidget* parent = nullptr);

    QLineEdit* txt[3] = {}; // "旧密码：", "新密码：", "密码确认："
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

    // Stores the new password; false after showing why (nothing written).
    bool changePassword();
    // OK: changePassword, then "密码修改成功！" and the window closes.
    void confirm();

private:
    common::ProgramContext ctx_;
};

} // namespace qz::users

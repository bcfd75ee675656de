#pragma once
// "用户验证": the users of the chosen account set and the password check.
#include "finance-client/logincontext.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qz::finance {

// The frame both login windows share: a fixed dialog with its caption, one
// tab page, and below it the buttons 确定(&Q) (the default) and 取消(&E).
struct LoginFrame {
    QWidget* page = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
LoginFrame buildLoginFrame(QDialog* dialog, const QString& caption, const QString& tabCaption);

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // Fills the user list; false when the account set cannot be read.
    bool getUser();
    // Checks the user and password and, only when the login is accepted,
    // takes the loaded context and writes the per-user login values.
    bool checkLogin(const QString& userName, const QString& password);
    // OK: answers whether the login succeeded (the window then closes).
    bool confirm();

    QComboBox* PC = nullptr;     // user name, user id as item data
    QLineEdit* txt2 = nullptr;   // password
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;
};

} // namespace qz::finance

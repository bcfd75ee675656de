#pragma once
// "用户验证": the users of the chosen account set and the password check.
#include "finance-client/logincontext.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qz::finance {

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

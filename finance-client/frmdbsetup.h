#pragma once
// "服务器参数设置": server, database login and the kind of authentication.
#include <QDialog>

class QLineEdit;
class QRadioButton;
class QPushButton;

namespace qz::finance {

class frmDBSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmDBSetup(QWidget* parent = nullptr);

    // Writes the settings; answers the server typed.
    QString save();

    QLineEdit* txt0 = nullptr; // server
    QLineEdit* txt1 = nullptr; // login name
    QLineEdit* txt2 = nullptr; // password
    QRadioButton* Option1 = nullptr; // "windows混合认证"
    QRadioButton* Option2 = nullptr; // "SQL认证"
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;
};

} // namespace qz::finance

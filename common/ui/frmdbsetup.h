#pragma once
// "服务器参数设置": server, database login and the kind of authentication of
// one program's section of the settings file ("QzCommERP" for the finance
// programs and the account-set manager, "Tarnok2005" for the inventory
// client). Every program shows this one window over its own section.
#include <QDialog>
#include <QString>

class QLineEdit;
class QRadioButton;
class QPushButton;

namespace qz::common {

class frmDBSetup : public QDialog {
    Q_OBJECT
public:
    // Loads "StockServer", "DBUserId", "DBPassword" and "RZType" of the
    // section (each with an empty default).
    explicit frmDBSetup(const QString& section, QWidget* parent = nullptr);

    // Writes the settings to the section (common/serversettings.h
    // saveDbSetup); answers the server typed. OK writes and closes.
    QString save();

    QLineEdit* txt0 = nullptr; // server
    QLineEdit* txt1 = nullptr; // login name
    QLineEdit* txt2 = nullptr; // password
    QRadioButton* Option1 = nullptr; // "windows混合认证"
    QRadioButton* Option2 = nullptr; // "SQL认证"
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

private:
    QString section_;
};

} // namespace qz::common

#pragma once
// "系统登陆": the inventory client's login window. The account set is picked
// from every set the server's registry lists; the server itself comes from
// the settings file and is changed through the server settings that the
// magnifier opens.
#include "inventory-client/login/logincontext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qz::inventory {

class frmLogin : public QDialog {
    Q_OBJECT
public:
    // The login builds its context from `fresh` (Main's fresh context).
    explicit frmLogin(const LoginContext& fresh = LoginContext(), QWidget* parent = nullptr);
    ~frmLogin() override;

    // Fills the account-set box from the registry of a server; on any
    // failure the box stays empty.
    void loadStockList(const QString& server);
    // OK: answers true when the login was accepted (the window then closes).
    bool confirm();
    // The user check of OK on the set DBConnectionString names: builds the
    // context aside and takes it only when accepted.
    bool checkLogin(const QString& userName, const QString& password);
    // The magnifier: the server settings, starting from this window's server.
    void openServerSettings();

    QComboBox* PC = nullptr; // account sets: shown text, fDBName, fVersion
    QToolButton* ImgSeek = nullptr;
    QLineEdit* txt0 = nullptr; // hidden server box
    QLineEdit* txt1 = nullptr; // user name
    QLineEdit* txt2 = nullptr; // password
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

    // Sets are counted from 0.
    int setCount() const;
    int selectedSet() const; // -1 when none
    void selectSet(int index);
    QString setText(int index) const;    // fNumber + "(" + fName + ")"
    QString setDbName(int index) const;  // fDBName
    QString setVersion(int index) const; // fVersion

protected:
    void done(int result) override;

private:
    LoginContext fresh_;
    bool loaded_ = false;
};

} // namespace qz::inventory

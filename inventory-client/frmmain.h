#pragma once
// "Qz进销存(企业版)": the inventory client's main window, the maximised only
// child of the frame: its heading, the status bar of the login (account
// set, current period, operator) and the user's rights text.
#include <QString>
#include <QWidget>

class QLabel;
class QStatusBar;
class QVBoxLayout;

namespace qz::inventory {

class frmMain : public QWidget {
    Q_OBJECT
public:
    // The window's load: the status bar from the login context.
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The rights text of the logged-in user (",N01,N20,"): empty for an
    // administrator, whose rights are never loaded, and until the rights
    // load.
    QString txtRight;

    QLabel* Label5 = nullptr; // "Qz进销存"
    QLabel* Label4 = nullptr; // "企业版 " + the program version
    QStatusBar* stb1 = nullptr;
    // Account-set name; current year and period; operator.
    QLabel* stbPanel[3] = {};

    // The three panels from the login context, the last one first.
    void setStatusBar();

private:
    QVBoxLayout* layout_ = nullptr;
};

} // namespace qz::inventory

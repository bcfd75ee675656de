#pragma once
// "Qz进销存": the inventory client's frame, a multiple-document window whose
// only child is the maximised main window. Its own menu, 系统 with
// "打开新账套" and "退出", is the one the user sees once the main window has
// been closed.
#include <QMainWindow>
#include <QPointer>

class QAction;
class QMdiArea;

namespace qz::inventory {

class frmMain;

class mdiMain : public QMainWindow {
    Q_OBJECT
public:
    explicit mdiMain(QWidget* parent = nullptr);
    ~mdiMain() override;

    frmMain* mainWindow() const;

    QAction* MenuOpenSet = nullptr; // "打开新账套"
    QAction* MenuExit = nullptr;    // "退出"

    // "打开新账套": a re-login (gStartMode 2); on success Main replaces this
    // frame, otherwise it stays as it is.
    void openNewSet();
    // "退出": ends the program at once.
    void exitProgram();

private:
    QMdiArea* area_ = nullptr;
    QPointer<frmMain> main_;
};

} // namespace qz::inventory

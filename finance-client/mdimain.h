#pragma once
// The main frame "Qz财务管理": a multiple-document frame whose only child is
// the maximised main window.
#include <QMainWindow>
#include <QPointer>

class QMdiArea;

namespace qz::finance {

class frmMain;

class mdiMain : public QMainWindow {
    Q_OBJECT
public:
    explicit mdiMain(QWidget* parent = nullptr);
    ~mdiMain() override;
    frmMain* mainWindow() const;
    // Closes the main window (its pane is saved) and opens a new one, which
    // runs its whole load from the login context as it stands.
    void rebuildMainWindow();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void createMainWindow();
    QMdiArea* area_ = nullptr;
    QPointer<frmMain> main_;
};

} // namespace qz::finance

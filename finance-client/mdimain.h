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

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QMdiArea* area_ = nullptr;
    QPointer<frmMain> main_;
};

} // namespace qz::finance

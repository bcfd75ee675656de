#include "finance-client/mdimain.h"

#include "finance-client/app.h"
#include "finance-client/frmmain.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace qz::finance {

mdiMain::mdiMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Qz财务管理"));
    area_ = new QMdiArea(this);
    area_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(area_);
    createMainWindow();
}

void mdiMain::createMainWindow()
{
    main_ = new frmMain;
    QMdiSubWindow* sub = area_->addSubWindow(main_, Qt::FramelessWindowHint);
    sub->showMaximized();
    connect(main_, &frmMain::rebuildRequested, this, &mdiMain::rebuildMainWindow);
}

void mdiMain::rebuildMainWindow()
{
    if (main_) {
        // The request comes from the old window's own command: it is
        // released once that command has returned.
        frmMain* old = main_;
        old->close();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(old->parentWidget())) {
            area_->removeSubWindow(sub);
            sub->hide();
            sub->deleteLater();
        } else {
            old->deleteLater();
        }
    }
    createMainWindow();
}

mdiMain::~mdiMain() = default;

frmMain* mdiMain::mainWindow() const
{
    return main_;
}

void mdiMain::closeEvent(QCloseEvent* e)
{
    // The window may be the one whose command closes the frame (change of
    // operator): it is closed here and released with the frame.
    if (main_)
        main_->close();
    // Between operations no connection is open; drop the object all the same.
    closeDB();
    e->accept();
}

} // namespace qz::finance

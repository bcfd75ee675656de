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
    main_ = new frmMain;
    QMdiSubWindow* sub = area_->addSubWindow(main_, Qt::FramelessWindowHint);
    sub->showMaximized();
}

mdiMain::~mdiMain() = default;

frmMain* mdiMain::mainWindow() const
{
    return main_;
}

void mdiMain::closeEvent(QCloseEvent* e)
{
    if (main_) {
        main_->close();
        delete main_;
    }
    // Between operations no connection is open; drop the object all the same.
    closeDB();
    e->accept();
}

} // namespace qz::finance

#include "inventory-client/shell/mdimain.h"

#include "inventory-client/shell/app.h"
#include "inventory-client/shell/frmmain.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace qz::inventory {

mdiMain::mdiMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Qz进销存"));
    QMenu* system = menuBar()->addMenu(QStringLiteral("系统(&S)"));
    MenuOpenSet = system->addAction(QStringLiteral("打开新账套"));
    MenuExit = system->addAction(QStringLiteral("退出"));
    connect(MenuOpenSet, &QAction::triggered, this, &mdiMain::openNewSet);
    connect(MenuExit, &QAction::triggered, this, &mdiMain::exitProgram);

    area_ = new QMdiArea(this);
    area_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(area_);

    // Load: the main window, maximised, brings its own menus; the frame's
    // menu shows again once it is closed.
    main_ = new frmMain;
    main_->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area_->addSubWindow(main_, Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    menuBar()->hide();
    connect(main_, &QObject::destroyed, this, [this] { menuBar()->show(); });
}

mdiMain::~mdiMain()
{
    // The main window goes with the frame: its menu no longer needs showing.
    if (main_)
        disconnect(main_, nullptr, this, nullptr);
}

frmMain* mdiMain::mainWindow() const
{
    return main_;
}

void mdiMain::openNewSet()
{
    app().gStartMode = 2;
    Main();
}

void mdiMain::exitProgram()
{
    close();
    QCoreApplication::exit(0);
}

} // namespace qz::inventory

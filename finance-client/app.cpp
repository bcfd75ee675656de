/*
 * Keeps the program's one state object and builds the session helpers and the start-up sequence on
 * it. The helpers read the connection string and title from that object at the moment of the call,
 * so a changed string takes effect at the next opening. Main resets the login state, runs the
 * login window and then either puts up a main frame or, when a first login fails, closes the
 * connection.
 */
#include "finance-client/app.h"

#include "finance-client/frmlogin1.h"
#include "finance-client/mdimain.h"
#include "platform/os/os.h"

#include <QApplication>

namespace qz::finance {

FinanceApp& app()
{
    static FinanceApp a;
    return a;
}

bool openDB(int timeoutFlag)
{
    auto& a = app();
    a.session.title = a.msgTitle;
    a.session.connectionString = a.connectionString;
    return a.session.openDB(timeoutFlag);
}

common::ScopedSession openSession(QWidget* parent, int timeoutFlag)
{
    auto& a = app();
    return common::ScopedSession(a.session, a.connectionString, a.msgTitle, parent, timeoutFlag);
}

void closeDB()
{
    app().session.closeDB();
}

common::ProgramContext programContext()
{
    auto& a = app();
    return {&a.session, a.connectionString, a.msgTitle, a.ctx.userId, a.ctx.userType};
}

entry::LoginValues loginValues()
{
    const auto& a = app();
    return {a.connectionString, a.msgTitle, a.ctx.userId, a.ctx.appPath};
}

QString getLocalComputerName()
{
    return os::computerName();
}

void setDateFormat()
{
    os::setDateFormat();
}

bool Main()
{
    auto& a = app();
    a.loginOk = false;
    a.ctx.initFinished = 0;
    a.ctx.saveNew = 0;
    a.msgTitle = QStringLiteral("Qz财务管理系统");
    a.version = QString::fromLatin1(database::kAccountSetVersion);

    {
        // The block ends the login window's life before a main frame is built; loginOk carries the
        // result past it.
        frmLogin1 w;
        w.exec();
    }

    if (a.loginOk) {
        setDateFormat();
        if (a.startupMode == 2 && a.frame) {
            // The change of operator runs from a command of the old main
            // window: the old frame is closed now and released once that
            // command has returned.
            QPointer<mdiMain> old = a.frame;
            // The QPointer turns null if the frame goes away during close(), so the test below
            // keeps deleteLater off a deleted window.
            old->close();
            if (old)
                old->deleteLater();
        }
        auto* frame = new mdiMain();
        frame->setAttribute(Qt::WA_DeleteOnClose);
        a.frame = frame;
        frame->showMaximized();
        a.startupMode = 1;
        return true;
    }
    if (a.startupMode == 2)
        return true; // the old frame stays
    closeDB();
    return false;
}

} // namespace qz::finance

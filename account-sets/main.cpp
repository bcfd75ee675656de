// The account-set manager: creates, enables, backs up, restores, disables and
// deletes the account sets of one server.
#include "account-sets/manager.h"
#include "account-sets/windows.h"
#include "database/schema.h"
#include "platform/ui/application.h"
#include "platform/ui/translations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    qz::ui::Application app(argc, argv);
    qz::ui::installQtTranslations();
    QCoreApplication::setOrganizationName(QStringLiteral("Qz"));
    qz::database::ensureProcedures();
    qz::accountsets::startUp();
    app.setMessageTitle(qz::accountsets::state().gTitle);
    {
        qz::accountsets::FrmLogin login;
        login.exec();
    }
    if (!qz::accountsets::state().gLoginOk)
        return 0;
    qz::accountsets::MDIForm1 frame;
    frame.showMaximized();
    return app.exec();
}

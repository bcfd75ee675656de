// qz-demo-data: the demo-data generator (see demodata.h for its commands).
#include "account-sets/manager.h"
#include "database/schema.h"
#include "tools/demo-data/demodata.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Qz"));
    qz::database::ensureProcedures();
    qz::accountsets::startUp();
    return qz::demodata::runCommandLine(app.arguments().mid(1));
}

// qz-inventory: the inventory client.
#include "common/inusemark.h"
#include "components/basic-info/entryclasses.h"
#include "database/schema.h"
#include "inventory-client/opening/openingstock.h"
#include "inventory-client/reports/selfreportclass.h"
#include "inventory-client/shell/app.h"
#include "inventory-client/shell/masterdata.h"
#include "platform/ui/translations.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("qz-inventory"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    qz::ui::installQtTranslations();
    qz::database::ensureProcedures();
    // The business components register their classes by class id
    // (inventory-client/shell/outsideclasses.h); of them this suite provides the
    // three master-data classes (the basic-information library's) and the
    // opening-stock and self-defined report classes (this program's own
    // windows).
    qz::basicinfo::registerEntryClasses();
    qz::inventory::registerMasterDataAdapters();
    qz::inventory::registerOpeningStock();
    qz::inventory::registerSelfReportClass();

    if (!qz::inventory::Main())
        return 0;
    const int rc = application.exec();
    qz::inventory::closeDB();
    qz::common::releaseSetInUse();
    return rc;
}

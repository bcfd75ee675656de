// qz-finance: the finance program.
#include "common/inusemark.h"
#include "components/basic-info/entryclasses.h"
#include "components/ledger-reports/entryclasses.h"
#include "components/self-reports/entryclasses.h"
#include "components/voucher/entryclasses.h"
#include "database/schema.h"
#include "finance-client/app.h"
#include "platform/os/os.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/translations.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    qz::ui::Application application(argc, argv);
    application.setApplicationName(QStringLiteral("qz-finance"));
    application.setMessageTitle(QStringLiteral("Qz财务管理系统"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    qz::ui::installQtTranslations();
    qz::database::ensureProcedures();
    // Each component library the program links registers its entry classes
    // here, with its registerEntryClasses() (common/entryclasses.h); the
    // commands of a library that did not register stay disabled.
    qz::basicinfo::registerEntryClasses();
    qz::voucher::registerEntryClasses();
    qz::ledger::registerEntryClasses();
    qz::selfreports::registerEntryClasses();

    qz::os::InstanceLock lock(QStringLiteral("qz-finance"));
    if (!lock.acquired()) {
        qz::ui::warn(nullptr, QStringLiteral("Qz财务管理系统"), QStringLiteral("系统已经运行!"));
        return 0;
    }
    if (!qz::finance::Main())
        return 0;
    const int rc = application.exec();
    qz::common::releaseSetInUse();
    return rc;
}

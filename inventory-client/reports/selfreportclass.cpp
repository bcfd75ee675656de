/*
 * Makes the list of self-defined reports callable as a registered component. The registry builds
 * an object through the factory given here, and its one method runs the list dialog; the object
 * itself keeps no state.
 */
#include "inventory-client/reports/selfreportclass.h"

#include "inventory-client/reports/frmselfreportmain.h"
#include "inventory-client/shell/outsideclasses.h"

#include <QApplication>

namespace qz::inventory {

namespace {

class SelfReportClass : public common::Component {
public:
    bool put(const QString&, const common::PropertyValue&) override { return false; }
    // Any other method name is answered with false. The arguments are not used.
    common::ComponentResult call(const QString& method, const QVariantList&) override
    {
        if (method != QLatin1String("selfReportFun"))
            return {false, 0};
        frmSelfReportMain list(QApplication::activeWindow());
        // Blocks until the user closes the list, so the caller gets its answer only then.
        list.exec();
        return {true, 0};
    }
    QVariant result(const QString&) const override { return {}; }
};

} // namespace

void registerSelfReportClass()
{
    common::ComponentRegistry::global().add(QString::fromLatin1(outside::kSelfReports.classId),
                                            []() -> std::unique_ptr<common::EntryObject> {
                                                return std::make_unique<SelfReportClass>();
                                            });
}

} // namespace qz::inventory

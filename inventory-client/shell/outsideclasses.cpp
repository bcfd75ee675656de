/*
 * Looks up report methods by caption and forwards component creation and calls to the common
 * library with this program's title and texts.
 */
#include "inventory-client/shell/outsideclasses.h"

#include "inventory-client/shell/app.h"

namespace qz::inventory {

const ReportMethod* inventoryReport(const QString& caption)
{
    for (const ReportMethod& r : kInventoryReportMethods)
        if (caption == QString::fromUtf8(r.caption))
            return &r;
    return nullptr;
}

std::unique_ptr<common::Component> createComponent(const OutsideClass& cls, QWidget* parent)
{
    return common::createComponent(QString::fromLatin1(cls.classId), app().msgTitle, QString::fromUtf8(kComponentMissing),
                                   parent);
}

// Only known is passed on; the number the entry method returned is dropped.
bool callMethod(common::Component& c, const OutsideClass& cls, const QString& method, const QVariantList& args,
                QWidget* parent)
{
    return common::callEntry(c, QString::fromLatin1(cls.classId), method, args, app().msgTitle, parent).known;
}

} // namespace qz::inventory

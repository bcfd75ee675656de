/*
 * Offers the opening-stock entry and query windows as a component that the registry creates by
 * class id. A caller puts UserRight first and then calls a method by name, because initFun hands
 * the rights stored at that moment to the entry window. The query window gets no rights.
 */
#include "inventory-client/opening/openingstock.h"

#include "common/callerkeys.h"
#include "inventory-client/opening/frminitdata.h"
#include "inventory-client/opening/frminitdatafind.h"
#include "inventory-client/shell/outsideclasses.h"

#include <QApplication>

namespace qz::inventory {

namespace {

class OpeningStock : public common::Component {
public:
    bool put(const QString& name, const common::PropertyValue& v) override
    {
        if (name.compare(QLatin1String("UserRight"), Qt::CaseInsensitive) != 0)
            return false;
        userRight_ = v.value.toString();
        return true;
    }

    common::ComponentResult call(const QString& method, const QVariantList& args) override
    {
        const bool ours = args.value(0).toString() == QLatin1String(callerkeys::kInventory1);
        QWidget* parent = QApplication::activeWindow();
        if (method == QLatin1String("initFun")) {
            if (ours)
                openInitData(parent, userRight_);
            // A foreign key gets the same answer as a served call; false is kept for unknown
            // method names.
            return {true, 0};
        }
        if (method == QLatin1String("initFindFun")) {
            if (ours)
                openInitDataFind(parent);
            return {true, 0};
        }
        return {false, 0};
    }

    QVariant result(const QString&) const override { return {}; }

private:
    QString userRight_;
};

} // namespace

void registerOpeningStock()
{
    common::ComponentRegistry::global().add(QString::fromLatin1(outside::kOpeningStock.classId),
                                            [] { return std::make_unique<OpeningStock>(); });
}

} // namespace qz::inventory

/*
 * Looks up one item by class and code and, on a find, copies it into a single static results
 * object that itemLookup hands out by reference. The next successful check overwrites these
 * values, so a caller must read them before checking again.
 */
#include "inventory-client/opening/checkitemnumber.h"

#include "common/itemlookup.h"
#include "inventory-client/shell/app.h"

namespace qz::inventory {

ItemLookupResults& itemLookup()
{
    static ItemLookupResults r;
    return r;
}

bool checkItemNumber(short classId, const QString& code, qint32 unitGroup, QWidget* parent)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    std::optional<common::FoundItem> found;
    if (!s.run([&](db::Connection& c) {
            found = common::findItemByNumber(c, common::kLookupItem, classId, code, unitGroup);
        }))
        return false;
    if (!found)
        return false;
    ItemLookupResults& r = itemLookup();
    r.gItemId = found->id;
    r.gItemNumber = found->number;
    r.gItemName = found->name;
    // After a goods find followed by a find in another class, the model and unit values are still
    // those of the goods.
    if (classId == common::kGoodsClass) {
        r.gItemModel = found->model;
        r.gUnitId = found->unitId;
        r.gUnitNumber = found->unitNumber;
        r.gUnitName = found->unitName;
        r.gUnitParentId = found->unitParentId;
    }
    return true;
}

} // namespace qz::inventory

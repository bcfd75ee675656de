/*
 * Runs the shared item lookup on the library's connection and copies a find into the three
 * gCheckItem fields besides returning it; each early return comes before those fields are written,
 * so a failure leaves them alone.
 */
#include "components/voucher/chart/checkitemnumber.h"

#include "components/voucher/mdlmain.h"

namespace qz::voucher {

std::optional<CheckedItem> checkItemNumber(short kind, short classId, const QString& code, short unitGroup,
                                           QWidget* parent)
{
    ModuleState& st = state();
    auto s = st.scope(parent);
    if (!s)
        return std::nullopt;
    std::optional<CheckedItem> found;
    if (!s.run([&](db::Connection& c) { found = findItemByNumber(c, kind, classId, code, unitGroup); }))
        return std::nullopt;
    if (found) {
        st.gCheckItemName = found->name;
        st.gCheckItemNumber = found->number;
        st.gCheckItemId = found->id;
    }
    return found;
}

} // namespace qz::voucher

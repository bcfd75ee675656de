/*
 * Runs one pick in a window of another library and hands back what was chosen as plain strings.
 * Each pick creates its own picker, sets it up from the shared module state, shows it, then reads
 * number, id and name off it. The code-only functions wrap the two full ones. A DbError ends here
 * as a warning, so callers get an empty answer instead of that exception.
 */
#include "components/ledger-reports/shared/accountpicker.h"

#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "common/voucherentry.h"
#include "components/ledger-reports/mdlmain.h"
#include "platform/db/dberror.h"
#include "platform/ui/messagebox.h"

namespace qz::ledger {

PickedAccount pickAccount(QWidget* parent, short mode)
{
    const ModuleState& st = state();
    try {
        std::unique_ptr<entry::voucher::clsBasicInfo> picker = entry::create<entry::voucher::clsBasicInfo>(st.gTitle, parent);
        // No picker means no pick: failed is set, which tells this apart from a window closed
        // without a choice.
        if (!picker)
            return {{}, QStringLiteral("0"), {}, true};
        picker->init(st.gConnectionString, st.gTitle, st.gLoginUserId, libraryFolder());
        picker->kmFun(QString::fromUtf8(callerkeys::kVoucher1), QString::fromUtf8(callerkeys::kVoucher2), QString(), mode);
        // The answer is read before the picker goes out of scope and is destroyed.
        return {picker->FNumber(), picker->fItemId(), picker->fName()};
    } catch (const db::DbError& e) {
        ui::warn(parent, st.gTitle, e.text());
    }
    return {{}, QStringLiteral("0"), {}, true};
}

QString pickDetailAccount(QWidget* parent)
{
    // Only the code survives, so a failure and no choice look the same to the caller.
    return pickAccount(parent).code;
}

QString pickItem(QWidget* parent, short itemClassId)
{
    return pickClassItem(parent, itemClassId).code;
}

PickedAccount pickClassItem(QWidget* parent, short itemClassId)
{
    const ModuleState& st = state();
    try {
        std::unique_ptr<entry::basicinfo::clsBasicInfo> picker =
            entry::create<entry::basicinfo::clsBasicInfo>(st.gTitle, parent);
        if (!picker)
            return {{}, QStringLiteral("0"), {}};
        picker->init(st.gTitle, st.gLoginUserId, libraryFolder());
        picker->mainInterface(itemClassId, QStringLiteral("fNumber"), QString(), st.gConnectionString, 1,
                              QString::fromUtf8(callerkeys::kBasicInfoItems), {}, {});
        return {picker->fNumber(), picker->fItemId(), picker->fName()};
    } catch (const db::DbError& e) {
        ui::warn(parent, st.gTitle, e.text());
    }
    return {{}, QStringLiteral("0"), {}};
}

} // namespace qz::ledger

#include "components/ledger-reports/shared/accountpicker.h"

#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "common/voucherentry.h"
#include "components/ledger-reports/mdlmain.h"
#include "platform/db/dberror.h"
#include "platform/ui/messagebox.h"

namespace qz::ledger {

QString pickDetailAccount(QWidget* parent)
{
    const ModuleState& st = state();
    try {
        std::unique_ptr<entry::voucher::clsBasicInfo> picker = entry::create<entry::voucher::clsBasicInfo>(st.gTitle, parent);
        if (!picker)
            return {};
        picker->init(st.gConnectionString, st.gTitle, st.gLoginUserId, libraryFolder());
        picker->kmFun(QString::fromUtf8(callerkeys::kVoucher1), QString::fromUtf8(callerkeys::kVoucher2), QString(), 1);
        return picker->FNumber();
    } catch (const db::DbError& e) {
        ui::warn(parent, st.gTitle, e.text());
    }
    return {};
}

} // namespace qz::ledger

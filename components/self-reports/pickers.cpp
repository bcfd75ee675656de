/*
 * Runs the pickers of two other libraries: each function creates its picker, hands it the login
 * context from reportState, starts the pick and answers the code. A picker that can't be created
 * and a database error both end in an empty string, so the caller can't tell them from a pick
 * without a result.
 */
#include "components/self-reports/pickers.h"

#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "common/voucherentry.h"
#include "components/self-reports/reportstate.h"
#include "platform/db/dberror.h"
#include "platform/ui/messagebox.h"

namespace qz::selfreports {

QString pickAccountCode(QWidget* parent)
{
    const ReportState& s = reportState();
    try {
        auto picker = entry::create<entry::voucher::clsBasicInfo>(s.session.title, parent);
        if (!picker)
            return {};
        // The connection string goes in through init, as kmFun takes none, so init comes first.
        picker->init(s.session.connectionString, s.session.title, s.loginUserId, s.appPath);
        picker->kmFun(QString::fromUtf8(callerkeys::kVoucher1), QString::fromUtf8(callerkeys::kVoucher2), QString(), 1);
        return picker->FNumber();
    } catch (const db::DbError& e) {
        ui::critical(parent, s.session.title, e.text());
    }
    return {};
}

QString pickItemCode(short classId, QWidget* parent)
{
    const ReportState& s = reportState();
    try {
        auto picker = entry::create<entry::basicinfo::clsBasicInfo>(s.session.title, parent);
        if (!picker)
            return {};
        // Unlike the account picker, init takes no connection string here; mainInterface gets it
        // instead.
        picker->init(s.session.title, s.loginUserId, s.appPath);
        picker->mainInterface(classId, QStringLiteral("fNumber"), QString(), s.session.connectionString, 1,
                              QString::fromUtf8(callerkeys::kBasicInfoItems), {}, {});
        return picker->fNumber();
    } catch (const db::DbError& e) {
        ui::critical(parent, s.session.title, e.text());
    }
    return {};
}

} // namespace qz::selfreports

#pragma once
// Audit (审核) and unaudit (反审核) of the voucher shown in the voucher form.
// The rules live in the server procedures sp_WQ_checkSingleVoucher and
// sp_WQ_unCheckSingleVoucher, which decide at the moment of the call; the
// form passes the voucher and the logged-in user, shows a refusal exactly as
// the procedure words it (warning icon) and switches itself after a success.
#include "components/voucher/entry/voucherform.h"
#include "platform/db/connection.h"

namespace qz::voucher {

// A procedure's answer: its return code (1 done, -1 refused) and text.
struct AuditAnswer {
    int returnCode = -1;
    QString text;
    bool done() const { return returnCode == 1; }
};

// Audits (audit true) or unaudits a voucher on an open connection.
AuditAnswer auditVoucher(db::Connection& conn, bool audit, qint64 interId, qint64 userId);

// checkVoucher and unCheckVoucher: the voucher of the hidden voucher-id box
// and the user init stored, on the library's connection. True when the
// procedure answered 1 (its own success text is not shown); a refusal shows
// the procedure's text with the warning icon, a database error its
// description with the critical icon; both answer false.
bool checkVoucher(const VoucherForm& form);
bool unCheckVoucher(const VoucherForm& form);

// The form's commands "审核" (and the toolbar's "Check") and "反审核". An
// unsaved voucher is refused with "请先保存凭证". After an audit: "审核成功",
// the grid read-only, the editing controls disabled, the logged-in user's
// name in the checker box, the audit stamp shown; after an unaudit:
// "反审核成功", editable again, the checker box empty, the stamp hidden. A refusal
// changes nothing. True when the voucher was audited or unaudited.
bool menuVoucherCheck(VoucherForm& form);
bool menuVoucherUnCheck(VoucherForm& form);

} // namespace qz::voucher

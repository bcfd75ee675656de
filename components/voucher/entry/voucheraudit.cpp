/*
 * Sends an audit or unaudit to its stored procedure and brings the form into line with the answer.
 * The menu commands pass through auditCommand, which needs a saved voucher and touches the form
 * only after success. checkVoucher and unCheckVoucher use runAudit alone and leave the form as it
 * is. runAudit shows a refusal itself, so its callers add no message on false.
 */
#include "components/voucher/entry/voucheraudit.h"

#include "components/voucher/mdlmain.h"
#include "platform/ui/messagebox.h"

namespace qz::voucher {

AuditAnswer auditVoucher(db::Connection& conn, bool audit, qint64 interId, qint64 userId)
{
    const db::ProcResult r = conn.call(
        audit ? QStringLiteral("sp_WQ_checkSingleVoucher") : QStringLiteral("sp_WQ_unCheckSingleVoucher"),
        {interId, userId});
    // The return code is cut to a signed 16-bit number, so 65535 reads as -1. A missing code
    // becomes 0, which done() does not accept.
    return {int(qint16(r.returnValue.value_or(0))), r.output(QStringLiteral("@strReturnStr")).toString()};
}

namespace {

bool runAudit(const VoucherForm& form, bool audit)
{
    auto s = state().scope(form.window);
    if (!s)
        return false;
    const qint64 interId = form.header.interId.trimmed().toLongLong();
    const qint64 userId = state().gLoginUserId.trimmed().toLongLong();
    AuditAnswer a;
    if (!s.run([&](db::Connection& c) { a = auditVoucher(c, audit, interId, userId); }))
        return false;
    if (a.done())
        return true;
    // The scope ends before the message box opens, so it is not held while the box is up.
    s.close();
    ui::warn(form.window, state().gTitle, a.text);
    return false;
}

bool auditCommand(VoucherForm& form, bool audit)
{
    if (form.header.interId.trimmed().isEmpty()) {
        ui::warn(form.window, state().gTitle, QStringLiteral("请先保存凭证"));
        return false;
    }
    if (!runAudit(form, audit))
        return false;
    ui::info(form.window, state().gTitle, audit ? QStringLiteral("审核成功") : QStringLiteral("反审核成功"));
    cEnabled(form, !audit);
    // The checker box names the logged-in user after an audit, nobody after an unaudit.
    form.header.auditor = audit ? form.settings.userName : QString();
    form.header.auditStamp = audit;
    return true;
}

} // namespace

bool checkVoucher(const VoucherForm& form)
{
    return runAudit(form, true);
}

bool unCheckVoucher(const VoucherForm& form)
{
    return runAudit(form, false);
}

bool menuVoucherCheck(VoucherForm& form)
{
    return auditCommand(form, true);
}

bool menuVoucherUnCheck(VoucherForm& form)
{
    return auditCommand(form, false);
}

} // namespace qz::voucher

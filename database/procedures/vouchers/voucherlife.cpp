// The single-voucher procedures of the voucher list, the voucher window, the
// template and transfer editors and the batch audit. Each answers 1 when done
// and -1 with the refusal in its output text:
//
// sp_WQ_checkSingleVoucher (@fInterId, @gloginUserId, @strReturnStr output)
//     audit: an entered, uncancelled voucher of any period.
// sp_WQ_unCheckSingleVoucher (same parameters)
//     unaudit: an audited voucher of the current period or later, neither
//     cancelled nor posted.
// sp_WQ_cancelSingleVoucher, sp_WQ_unCancelSingleVoucher (same parameters;
//     the user id is not used)
//     cancel an unaudited voucher, or take the cancellation back.
// sp_WQ_delSingleVoucher (@fInterId, @strReturnValue output)
//     deletes an entered voucher of the current period or later with its
//     lines and exchange-adjustment rows, and frees its number.
//
// Each call runs in one write transaction (Connection::call): the voucher's
// row is locked before its state is read, so a test and its change are one
// step against every other desktop.
#include "database/procedures/vouchers/voucherlife.h"

#include "database/procedures/procargs.h"
#include "database/procedures/vouchers/voucherstate.h"
#include "platform/db/multirow.h"
#include "platform/db/procedures.h"

namespace qz::database {

void removeVoucher(db::Connection& conn, const VoucherHeader& v)
{
    // A voucher without a year, period, word or number has no number to free.
    if (v.year && v.period && v.key && v.number)
        conn.execute(QStringLiteral("INSERT INTO tblVoucherDelNum (fYear, fPeriod, fKey, fNum) VALUES (?, ?, ?, ?)"),
                     {*v.year, *v.period, *v.key, *v.number});
    conn.execute(QStringLiteral("DELETE FROM tblVoucher WHERE fInterId = ?"), {v.interId});
    conn.execute(QStringLiteral("DELETE FROM tblVoucherEntry WHERE fInterId = ?"), {v.interId});
    conn.execute(QStringLiteral("DELETE FROM tblAdjustRateHistory WHERE fInterId = ?"), {v.interId});
}

QVector<qint64> auditVoucherBatch(db::Connection& conn, const QVector<qint64>& ids, std::optional<qint64> user)
{
    if (ids.isEmpty())
        return {};
    const db::Recordset rs = conn.query(
        QStringLiteral("UPDATE tblVoucher SET fStatus = 1, fChecker = ? WHERE %1 "
                       "AND COALESCE(fStatus, 0) <> 1 AND COALESCE(fCancellation, 0) = 0 RETURNING fInterId")
            .arg(conn.backend().inIdList(QStringLiteral("fInterId"))),
        {user ? QVariant(*user) : QVariant(), db::idListText(ids)});
    QVector<qint64> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out << rs.toInt64(r, QStringLiteral("fInterId"));
    return out;
}

namespace {

const QString kMissing = QStringLiteral("数据读取错误,可能已经删除!");

struct Call {
    std::optional<qint64> interId;
    std::optional<qint64> userId;
};

Call readCall(const QVariantList& in, bool withUser)
{
    Call c;
    c.interId = intArg(in.value(0), QStringLiteral("@fInterId"));
    if (withUser)
        c.userId = intArg(in.value(1), QStringLiteral("@gloginUserId"));
    return c;
}

db::ProcResult answer(const QString& output, bool done, const QString& text)
{
    db::ProcResult r;
    r.returnValue = done ? 1 : -1;
    r.setOutput(output, text);
    return r;
}

std::optional<VoucherHeader> lockedVoucher(db::Connection& conn, const Call& c)
{
    return c.interId ? lockVoucher(conn, *c.interId) : std::nullopt;
}

// Audit: any period; not audited, not cancelled.
db::ProcResult checkSingleVoucher(db::Connection& conn, const QVariantList& in)
{
    const QString out = QStringLiteral("@strReturnStr");
    const Call c = readCall(in, true);
    const std::optional<VoucherHeader> v = lockedVoucher(conn, c);
    if (!v)
        return answer(out, false, kMissing);
    if (v->audited())
        return answer(out, false, QStringLiteral("凭证已经审核,审核不成功!"));
    if (v->cancelled())
        return answer(out, false, QStringLiteral("凭证已经作废,审核不成功!"));
    conn.execute(QStringLiteral("UPDATE tblVoucher SET fStatus = 1, fChecker = ? WHERE fInterId = ?"),
                 {c.userId ? QVariant(*c.userId) : QVariant(), v->interId});
    return answer(out, true, QStringLiteral("凭证审核成功!"));
}

db::ProcResult unCheckSingleVoucher(db::Connection& conn, const QVariantList& in)
{
    const QString out = QStringLiteral("@strReturnStr");
    const Call c = readCall(in, true);
    const FinancePeriodSettings s = readFinancePeriodSettings(conn);
    const std::optional<VoucherHeader> v = lockedVoucher(conn, c);
    if (!v)
        return answer(out, false, kMissing);
    if (s.beforeCurrent(v->year, v->period))
        return answer(out, false, QStringLiteral("不能反审核以前期间的凭证!"));
    if (!v->audited())
        return answer(out, false, QStringLiteral("凭证未审核,反审核不成功!"));
    if (v->cancelled())
        return answer(out, false, QStringLiteral("凭证已经作废,反审核不成功!"));
    if (v->isPosted())
        return answer(out, false, QStringLiteral("凭证已经过账,反审核不成功!"));
    conn.execute(QStringLiteral("UPDATE tblVoucher SET fStatus = 0, fChecker = 0 WHERE fInterId = ?"), {v->interId});
    return answer(out, true, QStringLiteral("凭证反审核成功!"));
}

// Cancel (cancel true) and uncancel: the current period or later, not
// audited; the refusals name the voucher as word-number.
db::ProcResult setCancellation(db::Connection& conn, const QVariantList& in, bool cancel)
{
    const QString out = QStringLiteral("@strReturnStr");
    const Call c = readCall(in, true);
    const FinancePeriodSettings s = readFinancePeriodSettings(conn);
    const std::optional<VoucherHeader> v = lockedVoucher(conn, c);
    if (!v)
        return answer(out, false, kMissing);
    if (s.beforeCurrent(v->year, v->period))
        return answer(out, false,
                      cancel ? QStringLiteral("不能作废以前期间的凭证!!") : QStringLiteral("不能反作废以前期间的凭证!!"));
    if (v->audited())
        return answer(out, false,
                      v->shortLabel()
                          + (cancel ? QStringLiteral("的凭证已经审核,作废不成功!") : QStringLiteral("的凭证已经审核,反作废不成功!")));
    if (cancel && v->cancelled())
        return answer(out, false, v->shortLabel() + QStringLiteral("的凭证已经作废,作废不成功!"));
    if (!cancel && !v->cancelled())
        return answer(out, false, v->shortLabel() + QStringLiteral("的凭证未作废,反作废不成功!"));
    conn.execute(QStringLiteral("UPDATE tblVoucher SET fCancellation = ? WHERE fInterId = ?"),
                 {cancel ? 1 : 0, v->interId});
    return answer(out, true, QString());
}

db::ProcResult delSingleVoucher(db::Connection& conn, const QVariantList& in)
{
    const QString out = QStringLiteral("@strReturnValue");
    const Call c = readCall(in, false);
    // Freeing a number: the numbering lock first, as every writer of voucher
    // numbers takes it.
    conn.lockTable(QStringLiteral("tblVoucherNum"));
    const FinancePeriodSettings s = readFinancePeriodSettings(conn);
    const std::optional<VoucherHeader> v = lockedVoucher(conn, c);
    if (v && s.beforeCurrent(v->year, v->period))
        return answer(out, false, QStringLiteral("不删除以前期间能的凭证,删除不成功!"));
    if (!v)
        return answer(out, false, QStringLiteral("数据读取错误,当前凭证可能删除,删除不成功!"));
    if (v->audited())
        return answer(out, false, QStringLiteral("当前凭证已经审核,删除不成功!"));
    if (v->cancelled())
        return answer(out, false, QStringLiteral("当前凭证已经作废,删除不成功!"));
    if (v->isPosted())
        return answer(out, false, QStringLiteral("当前凭证已经过账,删除不成功!"));
    removeVoucher(conn, *v);
    return answer(out, true, QString());
}

const bool registered = [] {
    auto in = [](const char* n) { return db::ProcParam{QString::fromLatin1(n)}; };
    auto out = [](const char* n) { return db::ProcParam{QString::fromLatin1(n), true}; };
    auto& reg = db::ProcedureRegistry::global();
    const QVector<db::ProcParam> stateParams{in("@fInterId"), in("@gloginUserId"), out("@strReturnStr")};
    reg.add({QStringLiteral("sp_WQ_checkSingleVoucher"), stateParams, true}, checkSingleVoucher);
    reg.add({QStringLiteral("sp_WQ_unCheckSingleVoucher"), stateParams, true}, unCheckSingleVoucher);
    reg.add({QStringLiteral("sp_WQ_cancelSingleVoucher"), stateParams, true},
            [](db::Connection& c, const QVariantList& a) { return setCancellation(c, a, true); });
    reg.add({QStringLiteral("sp_WQ_unCancelSingleVoucher"), stateParams, true},
            [](db::Connection& c, const QVariantList& a) { return setCancellation(c, a, false); });
    reg.add({QStringLiteral("sp_WQ_delSingleVoucher"), {in("@fInterId"), out("@strReturnValue")}, true},
            delSingleVoucher);
    return true;
}();

} // namespace

} // namespace qz::database

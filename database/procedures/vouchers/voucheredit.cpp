/*
 * Reads a voucher's row and the current year and period, and turns them into one refusal text, the
 * first that applies. The procedure handler passes that text on and derives its return value from
 * whether it is empty, so other code can call the same check directly. Nothing is written.
 */
#include "database/procedures/vouchers/voucheredit.h"

#include "database/procedures/procargs.h"
#include "database/systeminfo.h"
#include "platform/db/procedures.h"

namespace qz::database {

QString voucherEditRefusal(db::Connection& conn, qint64 interId)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT fYear, fPeriod, fStatus, fJZType, fCancellation, fPosted FROM tblVoucher "
                       "WHERE fInterId = ?"),
        {interId});
    if (rs.isEmpty())
        return QStringLiteral("数据读取错误,可能已经删除!");
    const QMap<int, QString> current = readSettings(conn, {sysinfo::kCurrentYear, sysinfo::kCurrentPeriod});
    const int currentYear = settingNumber(current.value(sysinfo::kCurrentYear));
    const int currentPeriod = settingNumber(current.value(sysinfo::kCurrentPeriod));
    // A missing year or period is before nothing, as the comparison in SQL.
    const bool dated = !rs.isNull(0, QStringLiteral("fYear"));
    const int year = rs.toInt(0, QStringLiteral("fYear"));
    // The period counts only within the current year. With 2024/5 current, 2023/12 is earlier by
    // its year alone and 2024/4 by its period, while 2024/5 and 2025/1 go on to the state tests.
    const bool earlier = dated && (year < currentYear
                                   || (year == currentYear && !rs.isNull(0, QStringLiteral("fPeriod"))
                                       && rs.toInt(0, QStringLiteral("fPeriod")) < currentPeriod));
    if (earlier)
        return QStringLiteral("不能修改以前期间的凭证!");
    if (rs.toInt(0, QStringLiteral("fStatus")) == 1)
        return QStringLiteral("当前凭证已经审核,不能修改!");
    // Any non-zero type refuses, unlike the flags around it, which refuse only on 1.
    if (rs.toInt(0, QStringLiteral("fJZType")) != 0)
        return QStringLiteral("当前凭证为机制凭证,不能修改!");
    if (rs.toInt(0, QStringLiteral("fCancellation")) == 1)
        return QStringLiteral("当前凭证已经作废,不能修改!");
    // Posting requires fStatus 1, so a posted voucher normally gets the audited text above.
    if (rs.toInt(0, QStringLiteral("fPosted")) == 1)
        return QStringLiteral("当前凭证已经过账,不能修改!");
    return {};
}

namespace {

db::ProcResult updateVoucher(db::Connection& conn, const QVariantList& in)
{
    const std::optional<qint64> id = intArg(in.value(0), QStringLiteral("@fInterId"));
    intArg(in.value(1), QStringLiteral("@gLoginUserId")); // not used by any check, but must be a number
    // A null id gets the missing-voucher text without a query.
    const QString refusal = id ? voucherEditRefusal(conn, *id) : QStringLiteral("数据读取错误,可能已经删除!");
    db::ProcResult r;
    // Empty text is the only sign of success, so a refusal must never be empty.
    r.returnValue = refusal.isEmpty() ? 1 : -1;
    r.setOutput(QStringLiteral("@strReturnValue"), refusal);
    return r;
}

// Registers during static initialization; the handler reads its arguments by position, so the
// parameter order here must match its indexes.
const bool registered = [] {
    db::ProcedureRegistry::global().add(
        db::ProcSignature{QStringLiteral("sp_WQ_updateVoucher"),
                          {db::ProcParam{QStringLiteral("@fInterId")}, db::ProcParam{QStringLiteral("@gLoginUserId")},
                           db::ProcParam{QStringLiteral("@strReturnValue"), true}},
                          true, db::ProcScope::AccountSet, false},
        updateVoucher);
    return true;
}();

} // namespace

} // namespace qz::database

// Posting and unposting one voucher: the only way a voucher reaches the
// balances (tblAccountBal, tblQtyBalance, tblProfitAndLoss) and leaves them.
//
// sp_WQ_VoucherPost (@fInterId, @gLoginUserid, @strReturnValue output)
// sp_WQ_VoucherUnPost (same parameters)
//     1 and an empty text when done; -1 and the refusal otherwise. A refusal
//     for the voucher's own state (not audited, posted, cancelled; not
//     posted) also leaves a row in tblOperateLog.
//
// Each line moves its own key (the voucher's year and period, the line's
// account, currency and item combination) and the key of every parent
// account of its account (item combination 0): the accounts whose code
// followed by "." begins the line account's code. Movements are summed per
// key and added to the rows (unposting subtracts them); a missing row is
// made. Quantities go to the line's own key only, converted into the
// account's unit; a line or an account without a unit keeps its quantity as
// it stands. Profit-and-loss accounts (types 500 to 599) also take their
// own-side turnover into tblProfitAndLoss.
//
// The work is a fixed set of statements over the voucher's lines, the same
// for every voucher, run in the call's one transaction. On a server that
// locks rows, the balance writers (posting, unposting, close, reopen) keep
// each other out with the lock of tblAccountBal, taken first; the voucher's
// state is tested again by the statement that changes it, so no voucher is
// posted twice.
#include "database/procedures/procargs.h"
#include "database/procedures/voucherstate.h"
#include "database/systeminfo.h"
#include "platform/db/procedures.h"

namespace qz::database {

namespace {

// The voucher and the three settings it is tested against, in one read.
const QString kReadVoucher = QStringLiteral(
    "SELECT (SELECT fValue FROM tblSystemInfo WHERE fTypeId = 50 LIMIT 1) AS fInitFinished, "
    "(SELECT fValue FROM tblSystemInfo WHERE fTypeId = 53 LIMIT 1) AS fCurrentYear, "
    "(SELECT fValue FROM tblSystemInfo WHERE fTypeId = 54 LIMIT 1) AS fCurrentPeriod, %1, "
    "CASE WHEN EXISTS (SELECT 1 FROM tblPeriod p WHERE p.fTypeId = 1 AND p.fYear = v.fYear "
    "AND p.fPeriod = v.fPeriod AND p.fStartDate <= v.fDate AND p.fEndDate > v.fDate) THEN 1 ELSE 0 END AS fInPeriod, "
    "CASE WHEN EXISTS (SELECT 1 FROM tblVoucherEntry e WHERE e.fInterId = v.fInterId "
    "AND ROUND(COALESCE(e.fQty, 0), 6) <> 0) THEN 1 ELSE 0 END AS fHasQty "
    "FROM (SELECT 1 AS fOne) one LEFT JOIN tblVoucher v ON v.fInterId = ? "
    "LEFT JOIN tblVoucherKey k ON k.fItemId = v.fKey");

// The state change, guarded by the state it was decided on: the voucher
// still lies in the year and period given, within their calendar dates.
const QString kInPeriodGuard = QStringLiteral(
    " AND fYear = ? AND fPeriod = ? AND EXISTS (SELECT 1 FROM tblPeriod p WHERE p.fTypeId = 1 "
    "AND p.fYear = tblVoucher.fYear AND p.fPeriod = tblVoucher.fPeriod AND p.fStartDate <= tblVoucher.fDate "
    "AND p.fEndDate > tblVoucher.fDate)");
const QString kMarkPosted = QStringLiteral(
    "UPDATE tblVoucher SET fPosted = 1, fPoster = ? WHERE fInterId = ? AND COALESCE(fStatus, 0) = 1 "
    "AND COALESCE(fPosted, 0) = 0 AND COALESCE(fCancellation, 0) = 0") + kInPeriodGuard;
const QString kMarkUnposted = QStringLiteral(
    "UPDATE tblVoucher SET fPosted = 0, fPoster = 0 WHERE fInterId = ? AND COALESCE(fPosted, 0) <> 0") + kInPeriodGuard;

// Bound values of the balance statements, in this order: the sign (1 post,
// -1 unpost), the voucher, its year and period.
const QString kParams = QStringLiteral(
    "params (fSign, fInterId, fYear, fPeriod) AS (SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), "
    "CAST(? AS INTEGER), CAST(? AS INTEGER))");

// The movements of the voucher's lines, signed: each line on its own key and
// on the key of each parent account. The parents are found by code: every
// "." at position k of the line account's code ends the code of a parent,
// looked up through the index of the codes (one look-up per "."; a join of
// the positions back to the lines would let the planner scan them over).
const QString kMovements = QStringLiteral("WITH RECURSIVE ") + kParams + QStringLiteral(
    ", lines AS ("
    "SELECT COALESCE(e.fAccountId, 0) AS fAccountId, COALESCE(e.fCurrencyId, 0) AS fCurrencyId, "
    "COALESCE(e.fDetailId, 0) AS fDetailId, a.fNumber AS fNumber, "
    "COALESCE(e.fJF, 0) * p.fSign AS fJF, COALESCE(e.fDF, 0) * p.fSign AS fDF, "
    "CASE WHEN ROUND(COALESCE(e.fJF, 0), 6) <> 0 THEN COALESCE(e.fYBAmount, 0) * p.fSign ELSE 0 END AS fInYB, "
    "CASE WHEN ROUND(COALESCE(e.fDF, 0), 6) <> 0 THEN COALESCE(e.fYBAmount, 0) * p.fSign ELSE 0 END AS fOutYB "
    "FROM tblVoucherEntry e JOIN params p ON e.fInterId = p.fInterId "
    "LEFT JOIN tblAccount a ON a.fItemId = e.fAccountId), "
    "anc (fNumber, k, fCurrencyId, fJF, fDF, fInYB, fOutYB) AS ("
    "SELECT fNumber, 2, fCurrencyId, fJF, fDF, fInYB, fOutYB FROM lines WHERE fNumber IS NOT NULL "
    "UNION ALL SELECT fNumber, k + 1, fCurrencyId, fJF, fDF, fInYB, fOutYB FROM anc WHERE k < length(fNumber)), "
    "parents AS (SELECT (SELECT up.fItemId FROM tblAccount up WHERE lower(up.fNumber) = lower(substr(anc.fNumber, 1, anc.k - 1)) "
    "AND up.fNumber = substr(anc.fNumber, 1, anc.k - 1)) AS fAccountId, fCurrencyId, fJF, fDF, fInYB, fOutYB "
    "FROM anc WHERE substr(anc.fNumber, anc.k, 1) = '.'), "
    "moves AS (SELECT fAccountId, fCurrencyId, fDetailId, fJF, fDF, fInYB, fOutYB FROM lines "
    "UNION ALL SELECT fAccountId, fCurrencyId, 0, fJF, fDF, fInYB, fOutYB FROM parents WHERE fAccountId IS NOT NULL) ");

const QString kKey = QStringLiteral("(fYear, fPeriod, fAccountId, fCurrencyId, fDetailId)");

const QString kAccountBal = kMovements + QStringLiteral(
    "INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, fOutAmount, "
    "fYearInAmount, fYearOutAmount, fEndBal, fBegBalYB, fInAmountYB, fOutAmountYB, fYearInAmountYB, fYearOutAmountYB, "
    "fEndBalYB) "
    "SELECT p.fYear, p.fPeriod, s.fAccountId, s.fCurrencyId, s.fDetailId, 0, s.fIn, s.fOut, s.fIn, s.fOut, 0, "
    "0, s.fInYB, s.fOutYB, s.fInYB, s.fOutYB, 0 "
    "FROM (SELECT fAccountId, fCurrencyId, fDetailId, dec_sum(fJF) AS fIn, dec_sum(fDF) AS fOut, "
    "dec_sum(fInYB) AS fInYB, dec_sum(fOutYB) AS fOutYB FROM moves "
    "GROUP BY fAccountId, fCurrencyId, fDetailId) s CROSS JOIN params p WHERE 1 = 1 "
    "ON CONFLICT ") + kKey + QStringLiteral(" DO UPDATE SET "
    "fInAmount = dec_add(tblAccountBal.fInAmount, excluded.fInAmount), "
    "fOutAmount = dec_add(tblAccountBal.fOutAmount, excluded.fOutAmount), "
    "fYearInAmount = dec_add(tblAccountBal.fYearInAmount, excluded.fInAmount), "
    "fYearOutAmount = dec_add(tblAccountBal.fYearOutAmount, excluded.fOutAmount), "
    "fInAmountYB = dec_add(tblAccountBal.fInAmountYB, excluded.fInAmountYB), "
    "fOutAmountYB = dec_add(tblAccountBal.fOutAmountYB, excluded.fOutAmountYB), "
    "fYearInAmountYB = dec_add(tblAccountBal.fYearInAmountYB, excluded.fInAmountYB), "
    "fYearOutAmountYB = dec_add(tblAccountBal.fYearOutAmountYB, excluded.fOutAmountYB)");

// Own side: debit for fDC 1, credit for any other side.
const QString kProfitAndLoss = kMovements + QStringLiteral(
    "INSERT INTO tblProfitAndLoss (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fAmount, fYBAmount, "
    "fYearAmount, fYearYBAmount) "
    "SELECT p.fYear, p.fPeriod, s.fAccountId, s.fCurrencyId, s.fDetailId, s.fAmount, s.fYBAmount, s.fAmount, "
    "s.fYBAmount "
    "FROM (SELECT m.fAccountId, m.fCurrencyId, m.fDetailId, "
    "dec_sum(CASE WHEN a.fDC = 1 THEN m.fJF ELSE m.fDF END) AS fAmount, "
    "dec_sum(CASE WHEN a.fDC = 1 THEN m.fInYB ELSE m.fOutYB END) AS fYBAmount "
    "FROM moves m JOIN tblAccount a ON a.fItemId = m.fAccountId WHERE a.fGroupId >= 500 AND a.fGroupId <= 599 "
    "GROUP BY m.fAccountId, m.fCurrencyId, m.fDetailId) s CROSS JOIN params p WHERE 1 = 1 "
    "ON CONFLICT ") + kKey + QStringLiteral(" DO UPDATE SET "
    "fAmount = dec_add(tblProfitAndLoss.fAmount, excluded.fAmount), "
    "fYBAmount = dec_add(tblProfitAndLoss.fYBAmount, excluded.fYBAmount), "
    "fYearAmount = dec_add(tblProfitAndLoss.fYearAmount, excluded.fAmount), "
    "fYearYBAmount = dec_add(tblProfitAndLoss.fYearYBAmount, excluded.fYBAmount)");

// Quantities of the lines' own keys, in the account's unit: the quantity
// times the account unit's factor over the line unit's factor.
const QString kQtyBalance = QStringLiteral("WITH ") + kParams + QStringLiteral(
    ", q AS (SELECT COALESCE(e.fAccountId, 0) AS fAccountId, COALESCE(e.fCurrencyId, 0) AS fCurrencyId, "
    "COALESCE(e.fDetailId, 0) AS fDetailId, "
    "ROUND(CASE WHEN au.fxs IS NULL OR lu.fxs IS NULL OR ROUND(au.fxs, 6) = 0 OR ROUND(lu.fxs, 6) = 0 THEN e.fQty "
    "ELSE e.fQty * 1.0 * au.fxs / lu.fxs END, 6) * p.fSign AS fQty, "
    "CASE WHEN ROUND(COALESCE(e.fJF, 0), 6) <> 0 THEN 1 ELSE 0 END AS fDebit, "
    "CASE WHEN ROUND(COALESCE(e.fDF, 0), 6) <> 0 THEN 1 ELSE 0 END AS fCredit "
    "FROM tblVoucherEntry e JOIN params p ON e.fInterId = p.fInterId "
    "LEFT JOIN tblAccount a ON a.fItemId = e.fAccountId "
    "LEFT JOIN tblMeasureUnit au ON au.fItemId = a.fMeasureUnitId "
    "LEFT JOIN tblMeasureUnit lu ON lu.fItemId = e.fUnitId "
    "WHERE ROUND(COALESCE(e.fQty, 0), 6) <> 0) "
    "INSERT INTO tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBeginQty, fInQty, fOutQty, "
    "fYearInQty, fYearOutQty, fEndQty) "
    "SELECT p.fYear, p.fPeriod, s.fAccountId, s.fCurrencyId, s.fDetailId, 0, s.fIn, s.fOut, s.fIn, s.fOut, 0 "
    "FROM (SELECT fAccountId, fCurrencyId, fDetailId, "
    "dec_sum(CASE WHEN fDebit = 1 THEN fQty ELSE 0 END) AS fIn, "
    "dec_sum(CASE WHEN fCredit = 1 THEN fQty ELSE 0 END) AS fOut "
    "FROM q GROUP BY fAccountId, fCurrencyId, fDetailId) s CROSS JOIN params p WHERE 1 = 1 "
    "ON CONFLICT ") + kKey + QStringLiteral(" DO UPDATE SET "
    "fInQty = dec_add(tblQtyBalance.fInQty, excluded.fInQty), "
    "fOutQty = dec_add(tblQtyBalance.fOutQty, excluded.fOutQty), "
    "fYearInQty = dec_add(tblQtyBalance.fYearInQty, excluded.fInQty), "
    "fYearOutQty = dec_add(tblQtyBalance.fYearOutQty, excluded.fOutQty)");

db::ProcResult answer(bool done, const QString& text)
{
    db::ProcResult r;
    r.returnValue = done ? 1 : -1;
    r.setOutput(QStringLiteral("@strReturnValue"), text);
    return r;
}

// A refusal for the voucher's own state: the text, and the log row.
db::ProcResult refuseAndLog(db::Connection& conn, const QString& text, const QString& log)
{
    conn.execute(QStringLiteral("INSERT INTO tblOperateLog (fDescription) VALUES (?)"), {log});
    return answer(false, text);
}

std::optional<int> settingOf(const db::Recordset& rs, const QString& field)
{
    if (rs.isNull(0, field))
        return std::nullopt;
    return settingNumber(rs.text(0, field));
}

db::ProcResult postOrUnpost(db::Connection& conn, const QVariantList& in, bool post)
{
    const std::optional<qint64> id = intArg(in.value(0), QStringLiteral("@fInterId"));
    const std::optional<qint64> user = intArg(in.value(1), QStringLiteral("@gLoginUserid"));
    const QString outside = post ? QStringLiteral("不能过账本期以外的凭证!") : QStringLiteral("不能反过账本期以外的凭证!");

    conn.lockTable(QStringLiteral("tblAccountBal"));
    // The state is read, then changed by a statement that tests it again; a
    // change made in between by another desktop (a server that locks rows)
    // sends the call back to the read.
    for (int attempt = 0;; ++attempt) {
        const db::Recordset rs = conn.query(kReadVoucher.arg(QLatin1String(kVoucherHeaderColumns)), {id ? QVariant(*id) : QVariant()});
        if (!settingOf(rs, QStringLiteral("fInitFinished")).value_or(0))
            return answer(false, post ? QStringLiteral("当前账套尚未结束初始化,凭证不能过账!")
                                      : QStringLiteral("当前账套尚未结束初始化,凭证不能反过账!"));
        const std::optional<int> year = settingOf(rs, QStringLiteral("fCurrentYear"));
        const std::optional<int> period = settingOf(rs, QStringLiteral("fCurrentPeriod"));
        // A voucher dated outside the current period's calendar dates, or
        // kept under another year or period than the current one, is not
        // moved: its balances would land outside the current period.
        if (rs.isNull(0, QStringLiteral("fInterId")) || rs.toInt(0, QStringLiteral("fInPeriod")) != 1 || !year
            || !period)
            return answer(false, outside);
        const VoucherHeader v = voucherHeaderFrom(rs, 0);
        if (v.year != *year || v.period != *period)
            return answer(false, outside);

        const QString label = v.postingLabel();
        int changed = 0;
        if (post) {
            if (!v.audited())
                return refuseAndLog(conn, label + QStringLiteral("凭证未审核,不能过账!"), label + QStringLiteral("未审核"));
            if (v.isPosted())
                return refuseAndLog(conn, label + QStringLiteral("凭证已经过账,不能再过账!"),
                                    label + QStringLiteral("已过账"));
            if (v.cancelled())
                return refuseAndLog(conn, label + QStringLiteral("凭证已作废,不能过账!"), label + QStringLiteral("已作废"));
            changed = conn.execute(kMarkPosted, {user ? QVariant(*user) : QVariant(), v.interId, *year, *period});
        } else {
            if (!v.isPosted())
                return refuseAndLog(conn, label + QStringLiteral("凭证未过账,不能反过账!"), label + QStringLiteral("未过账"));
            changed = conn.execute(kMarkUnposted, {v.interId, *year, *period});
        }
        if (changed != 1) {
            if (attempt < 8)
                continue;
            throw db::DbError(db::kCommandFailed, QStringLiteral("凭证正在被其他用户修改,请稍后再试。"));
        }

        const QVariantList params{post ? 1 : -1, v.interId, *year, *period};
        conn.execute(kAccountBal, params);
        if (rs.toInt(0, QStringLiteral("fHasQty")) == 1)
            conn.execute(kQtyBalance, params);
        conn.execute(kProfitAndLoss, params);
        return answer(true, QString());
    }
}

const bool registered = [] {
    auto in = [](const char* n) { return db::ProcParam{QString::fromLatin1(n)}; };
    const QVector<db::ProcParam> params{in("@fInterId"), in("@gLoginUserid"),
                                        db::ProcParam{QStringLiteral("@strReturnValue"), true}};
    auto& reg = db::ProcedureRegistry::global();
    reg.add({QStringLiteral("sp_WQ_VoucherPost"), params, true},
            [](db::Connection& c, const QVariantList& a) { return postOrUnpost(c, a, true); });
    reg.add({QStringLiteral("sp_WQ_VoucherUnPost"), params, true},
            [](db::Connection& c, const QVariantList& a) { return postOrUnpost(c, a, false); });
    return true;
}();

} // namespace

} // namespace qz::database

// Posting and unposting vouchers: the only way a voucher reaches the
// balances (tblAccountBal, tblQtyBalance, tblProfitAndLoss) and leaves them.
//
// sp_WQ_VoucherPost (@fInterId, @gLoginUserid, @strReturnValue output)
// sp_WQ_VoucherUnPost (same parameters)
//     1 and an empty text when done; -1 and the refusal otherwise. A refusal
//     for the voucher's own state (not audited, posted, cancelled; not
//     posted) also leaves a row in tblOperateLog.
//
// Both are a batch of one of postVoucherBatch (voucherpost.h), which the
// runs that post many vouchers call directly. Each line moves its own key
// (the voucher's year and period, the line's account, currency and item
// combination) and the key of every parent account of its account (item
// combination 0): the accounts whose code followed by "." begins the line
// account's code. A batch's lines are summed per key, the parents found
// once per account, and the sums added to the rows (unposting subtracts
// them); a missing row is made. Quantities go to the line's own key only,
// converted into the account's unit; a line or an account without a unit
// keeps its quantity as it stands. Profit-and-loss accounts (types 500 to
// 599) also take their own-side turnover into tblProfitAndLoss.
//
// The work is a fixed set of statements per batch, whatever its size, in
// one transaction. On a server that locks rows, the balance writers
// (posting, unposting, close, reopen) keep each other out with the lock of
// tblAccountBal, taken first; the vouchers' state is tested again by the
// statement that changes it, so no voucher is posted twice.
//
// A batch of vouchers is first marked as a whole: one statement marks those
// that pass every test (the settings and the states read by the statement
// itself), and the lines of the vouchers it marked are summed once and added
// to the balance rows; tblProfitAndLoss takes the same sums. On a server
// whose statements may write in their WITH clause that is one statement,
// which reads tblQtyBalance's lines only when one of them keeps a quantity
// (two round trips with the commit); elsewhere the mark, then the sums kept
// in a temporary table of the connection that both balance tables take them
// from. A voucher the mark left (refused, or named twice) is then decided as
// below, from a read of those vouchers alone.
//
// A voucher posted alone, and the vouchers a batch's mark left, go the way
// of a read first: the read; the marks and the balance statements (on a
// server whose statements write in WITH, one statement for the three
// tables); the commit (on a server three round trips, and two for a voucher
// alone, whose mark and balance statements travel with the read, taken back
// when the read refuses it). (Measured on a server, the one statement took as long
// for a voucher alone.)
#include "database/procedures/posting/voucherpost.h"

#include "database/procedures/item-ledgers/itemledgers.h"
#include "database/procedures/procargs.h"
#include "database/procedures/vouchers/voucherstate.h"
#include "database/systeminfo.h"
#include "platform/db/multirow.h"
#include "platform/db/procedures.h"

#include <QHash>
#include <QSet>

namespace qz::database {

namespace {

// The three settings a batch is tested against, in one read. Their type
// numbers are bound (kSettingTypes), so that the statement is prepared once
// per connection like the others rather than planned anew for every call.
const QString kReadSettings = QStringLiteral(
    "SELECT (SELECT fValue FROM tblSystemInfo WHERE fTypeId = ? LIMIT 1) AS fInitFinished, "
    "(SELECT fValue FROM tblSystemInfo WHERE fTypeId = ? LIMIT 1) AS fCurrentYear, "
    "(SELECT fValue FROM tblSystemInfo WHERE fTypeId = ? LIMIT 1) AS fCurrentPeriod");
const QVariantList kSettingTypes{sysinfo::kInitFinished, sysinfo::kCurrentYear, sysinfo::kCurrentPeriod};

// The batch's vouchers (%2: their ids matched against one bound id list), each with
// whether its date lies within its year and period and whether a line keeps
// a quantity (columns kInPeriodColumn, kHasQtyColumn after the header's).
// Both tests are values looked up per voucher (1 or none), not EXISTS: a
// server's planner may answer an EXISTS for every row at once by reading
// every line of the set that keeps a quantity, a cost that grows with the
// set rather than with the batch.
const QString kReadVouchers = QStringLiteral(
    "SELECT %1, "
    "COALESCE((SELECT 1 FROM tblPeriod p WHERE p.fTypeId = 1 AND p.fYear = v.fYear "
    "AND p.fPeriod = v.fPeriod AND p.fStartDate <= v.fDate AND p.fEndDate > v.fDate LIMIT 1), 0) AS fInPeriod, "
    "COALESCE((SELECT 1 FROM tblVoucherEntry e WHERE e.fInterId = v.fInterId "
    "AND ROUND(COALESCE(e.fQty, 0), 6) <> 0 LIMIT 1), 0) AS fHasQty "
    "FROM tblVoucher v LEFT JOIN tblVoucherKey k ON k.fItemId = v.fKey WHERE %2");
constexpr int kInPeriodColumn = 9;
constexpr int kHasQtyColumn = 10;

// The state change, guarded by the state it was decided on: the voucher
// still lies in the year and period given, within their calendar dates.
// Answers the vouchers changed. Bound: (the poster,) the id list, the year
// and the period.
// The year and the period are bound, or (%2, %3) read from the settings by
// the statement itself. The vouchers are reached through their ids alone:
// the year and the period are tested through COALESCE, which no index of
// them serves, and the calendar is a value looked up per voucher, not a
// join a planner could start from (misled by the counts of a set just
// filled, it would otherwise walk the period's vouchers through the index
// of the period or of the date); a voucher without a year or a period has
// no calendar row either.
const QString kInPeriodGuard = QStringLiteral(
    " AND COALESCE(fYear, 0) = %2 AND COALESCE(fPeriod, 0) = %3 AND 1 = (SELECT 1 FROM tblPeriod p "
    "WHERE p.fTypeId = 1 AND p.fYear = tblVoucher.fYear AND p.fPeriod = tblVoucher.fPeriod "
    "AND p.fStartDate <= tblVoucher.fDate AND p.fEndDate > tblVoucher.fDate LIMIT 1) RETURNING fInterId");
const QString kMarkPosted = QStringLiteral(
    "UPDATE tblVoucher SET fPosted = 1, fPoster = ? WHERE %1 AND COALESCE(fStatus, 0) = 1 "
    "AND COALESCE(fPosted, 0) = 0 AND COALESCE(fCancellation, 0) = 0") + kInPeriodGuard;
const QString kMarkUnposted = QStringLiteral(
    "UPDATE tblVoucher SET fPosted = 0, fPoster = 0 WHERE %1 AND COALESCE(fPosted, 0) <> 0")
    + kInPeriodGuard;

// The current year and period as a statement reads them from the settings.
const QString kCurrentYear =
    QStringLiteral("(SELECT CAST(fValue AS INTEGER) FROM tblSystemInfo WHERE fTypeId = %1 LIMIT 1)").arg(sysinfo::kCurrentYear);
const QString kCurrentPeriod =
    QStringLiteral("(SELECT CAST(fValue AS INTEGER) FROM tblSystemInfo WHERE fTypeId = %1 LIMIT 1)").arg(sysinfo::kCurrentPeriod);
const QString kBound = QStringLiteral("CAST(? AS INTEGER)");

// Bound values of the balance statements, in this order: the sign (1 post,
// -1 unpost), the year and period, the id list of the vouchers (%1: the
// backend's test of the lines' fInterId against a list bound as one value,
// which reaches the lines through the index of fInterId).
// In the form that reads the year and the period from the settings, the
// values bound are the sign and the id list only.
const QString kParams = QStringLiteral(
    "params (fSign, fYear, fPeriod) AS (SELECT CAST(? AS INTEGER), %2, %3)");

// The movements of the vouchers' lines, summed per key and signed: each
// key's sums on the key itself and on the key of each parent account. The
// parents are found by code, once per account: every "." at position k of
// the account's code ends the code of a parent, joined to the chart by the
// code. A join, not a value looked up per row: a server's planner prices
// such a look-up per row of its guess of the recursion's size and, above a
// cost, compiles the statement to machine code first, which took longer
// than the batch's whole work.
const QString kMovements = QStringLiteral("WITH RECURSIVE ") + kParams + QStringLiteral(
    ", grouped AS ("
    "SELECT COALESCE(e.fAccountId, 0) AS fAccountId, COALESCE(e.fCurrencyId, 0) AS fCurrencyId, "
    "COALESCE(e.fDetailId, 0) AS fDetailId, dec_sum(COALESCE(e.fJF, 0)) AS fJF, dec_sum(COALESCE(e.fDF, 0)) AS fDF, "
    "dec_sum(CASE WHEN ROUND(COALESCE(e.fJF, 0), 6) <> 0 THEN COALESCE(e.fYBAmount, 0) ELSE 0 END) AS fInYB, "
    "dec_sum(CASE WHEN ROUND(COALESCE(e.fDF, 0), 6) <> 0 THEN COALESCE(e.fYBAmount, 0) ELSE 0 END) AS fOutYB "
    "FROM tblVoucherEntry e WHERE %1 "
    "GROUP BY COALESCE(e.fAccountId, 0), COALESCE(e.fCurrencyId, 0), COALESCE(e.fDetailId, 0)), "
    "lines AS (SELECT g.fAccountId, g.fCurrencyId, g.fDetailId, a.fNumber AS fNumber, g.fJF * p.fSign AS fJF, "
    "g.fDF * p.fSign AS fDF, g.fInYB * p.fSign AS fInYB, g.fOutYB * p.fSign AS fOutYB "
    "FROM grouped g CROSS JOIN params p LEFT JOIN tblAccount a ON a.fItemId = g.fAccountId), "
    "anc (fNumber, k, fCurrencyId, fJF, fDF, fInYB, fOutYB) AS ("
    "SELECT fNumber, 2, fCurrencyId, fJF, fDF, fInYB, fOutYB FROM lines WHERE fNumber IS NOT NULL "
    "UNION ALL SELECT fNumber, k + 1, fCurrencyId, fJF, fDF, fInYB, fOutYB FROM anc WHERE k < length(fNumber)), "
    "parents AS (SELECT up.fItemId AS fAccountId, anc.fCurrencyId, anc.fJF, anc.fDF, anc.fInYB, anc.fOutYB "
    "FROM anc JOIN tblAccount up ON lower(up.fNumber) = lower(substr(anc.fNumber, 1, anc.k - 1)) "
    "AND up.fNumber = substr(anc.fNumber, 1, anc.k - 1) WHERE substr(anc.fNumber, anc.k, 1) = '.'), "
    "moves AS (SELECT fAccountId, fCurrencyId, fDetailId, fJF, fDF, fInYB, fOutYB FROM lines "
    "UNION ALL SELECT fAccountId, fCurrencyId, 0, fJF, fDF, fInYB, fOutYB FROM parents) ");

const QString kKey = QStringLiteral("(fYear, fPeriod, fAccountId, fCurrencyId, fDetailId)");

// The rows of the balance tables as the statements write them: the columns
// of a new row, and the figures added to a row that is there.
const QString kAccountBalInsert = QStringLiteral(
    "INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, fOutAmount, "
    "fYearInAmount, fYearOutAmount, fEndBal, fBegBalYB, fInAmountYB, fOutAmountYB, fYearInAmountYB, fYearOutAmountYB, "
    "fEndBalYB) ");
const QString kAccountBalAdd = QStringLiteral(
    "ON CONFLICT ") + kKey + QStringLiteral(" DO UPDATE SET "
    "fInAmount = dec_add(tblAccountBal.fInAmount, excluded.fInAmount), "
    "fOutAmount = dec_add(tblAccountBal.fOutAmount, excluded.fOutAmount), "
    "fYearInAmount = dec_add(tblAccountBal.fYearInAmount, excluded.fInAmount), "
    "fYearOutAmount = dec_add(tblAccountBal.fYearOutAmount, excluded.fOutAmount), "
    "fInAmountYB = dec_add(tblAccountBal.fInAmountYB, excluded.fInAmountYB), "
    "fOutAmountYB = dec_add(tblAccountBal.fOutAmountYB, excluded.fOutAmountYB), "
    "fYearInAmountYB = dec_add(tblAccountBal.fYearInAmountYB, excluded.fInAmountYB), "
    "fYearOutAmountYB = dec_add(tblAccountBal.fYearOutAmountYB, excluded.fOutAmountYB)");
const QString kProfitAndLossInsert = QStringLiteral(
    "INSERT INTO tblProfitAndLoss (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fAmount, fYBAmount, "
    "fYearAmount, fYearYBAmount) ");
const QString kProfitAndLossAdd = QStringLiteral(
    "ON CONFLICT ") + kKey + QStringLiteral(" DO UPDATE SET "
    "fAmount = dec_add(tblProfitAndLoss.fAmount, excluded.fAmount), "
    "fYBAmount = dec_add(tblProfitAndLoss.fYBAmount, excluded.fYBAmount), "
    "fYearAmount = dec_add(tblProfitAndLoss.fYearAmount, excluded.fAmount), "
    "fYearYBAmount = dec_add(tblProfitAndLoss.fYearYBAmount, excluded.fYBAmount)");
const QString kQtyBalanceInsert = QStringLiteral(
    "INSERT INTO tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBeginQty, fInQty, fOutQty, "
    "fYearInQty, fYearOutQty, fEndQty) ");
const QString kQtyBalanceAdd = QStringLiteral(
    "ON CONFLICT ") + kKey + QStringLiteral(" DO UPDATE SET "
    "fInQty = dec_add(tblQtyBalance.fInQty, excluded.fInQty), "
    "fOutQty = dec_add(tblQtyBalance.fOutQty, excluded.fOutQty), "
    "fYearInQty = dec_add(tblQtyBalance.fYearInQty, excluded.fInQty), "
    "fYearOutQty = dec_add(tblQtyBalance.fYearOutQty, excluded.fOutQty)");

// The writes of the movements (kMovements) into tblAccountBal and
// tblProfitAndLoss.
const QString kAccountBalWrite = kAccountBalInsert + QStringLiteral(
    "SELECT p.fYear, p.fPeriod, s.fAccountId, s.fCurrencyId, s.fDetailId, 0, s.fIn, s.fOut, s.fIn, s.fOut, 0, "
    "0, s.fInYB, s.fOutYB, s.fInYB, s.fOutYB, 0 "
    "FROM (SELECT fAccountId, fCurrencyId, fDetailId, dec_sum(fJF) AS fIn, dec_sum(fDF) AS fOut, "
    "dec_sum(fInYB) AS fInYB, dec_sum(fOutYB) AS fOutYB FROM moves "
    "GROUP BY fAccountId, fCurrencyId, fDetailId) s CROSS JOIN params p WHERE 1 = 1 ") + kAccountBalAdd;
// Own side: debit for fDC 1, credit for any other side.
const QString kProfitAndLossWrite = kProfitAndLossInsert + QStringLiteral(
    "SELECT p.fYear, p.fPeriod, s.fAccountId, s.fCurrencyId, s.fDetailId, s.fAmount, s.fYBAmount, s.fAmount, "
    "s.fYBAmount "
    "FROM (SELECT m.fAccountId, m.fCurrencyId, m.fDetailId, "
    "dec_sum(CASE WHEN a.fDC = 1 THEN m.fJF ELSE m.fDF END) AS fAmount, "
    "dec_sum(CASE WHEN a.fDC = 1 THEN m.fInYB ELSE m.fOutYB END) AS fYBAmount "
    "FROM moves m JOIN tblAccount a ON a.fItemId = m.fAccountId WHERE a.fGroupId >= 500 AND a.fGroupId <= 599 "
    "GROUP BY m.fAccountId, m.fCurrencyId, m.fDetailId) s CROSS JOIN params p WHERE 1 = 1 ") + kProfitAndLossAdd;

// On an engine that cannot write in WITH, a batch's sums per key are kept in
// a temporary table of the connection while the batch runs: tblAccountBal
// and tblProfitAndLoss both take them from there, and the lines are summed
// once. The table holds the sums as the summer answers them (no declared
// type), so that each balance column gets them as it would from the sum.
const QString kMakeSums = QStringLiteral(
    "CREATE TEMP TABLE IF NOT EXISTS qz_post_sums (fAccountId, fCurrencyId, fDetailId, fIn, fOut, fInYB, fOutYB)");
const QString kClearSums = QStringLiteral("DELETE FROM temp.qz_post_sums");
const QString kFillSums = kMovements + QStringLiteral(
    "INSERT INTO temp.qz_post_sums (fAccountId, fCurrencyId, fDetailId, fIn, fOut, fInYB, fOutYB) "
    "SELECT fAccountId, fCurrencyId, fDetailId, dec_sum(fJF), dec_sum(fDF), dec_sum(fInYB), dec_sum(fOutYB) "
    "FROM moves GROUP BY fAccountId, fCurrencyId, fDetailId");
// %1, %2: the year and the period.
const QString kAccountBalFromSums = kAccountBalInsert + QStringLiteral(
    "SELECT %1, %2, s.fAccountId, s.fCurrencyId, s.fDetailId, 0, s.fIn, s.fOut, s.fIn, s.fOut, 0, "
    "0, s.fInYB, s.fOutYB, s.fInYB, s.fOutYB, 0 FROM temp.qz_post_sums s WHERE 1 = 1 ") + kAccountBalAdd;
// Own side: debit for fDC 1, credit for any other side.
const QString kProfitAndLossFromSums = kProfitAndLossInsert + QStringLiteral(
    "SELECT %1, %2, s.fAccountId, s.fCurrencyId, s.fDetailId, "
    "CASE WHEN a.fDC = 1 THEN s.fIn ELSE s.fOut END, CASE WHEN a.fDC = 1 THEN s.fInYB ELSE s.fOutYB END, "
    "CASE WHEN a.fDC = 1 THEN s.fIn ELSE s.fOut END, CASE WHEN a.fDC = 1 THEN s.fInYB ELSE s.fOutYB END "
    "FROM temp.qz_post_sums s JOIN tblAccount a ON a.fItemId = s.fAccountId "
    "WHERE a.fGroupId >= 500 AND a.fGroupId <= 599 ") + kProfitAndLossAdd;

// Quantities of the lines' own keys, in the account's unit: the quantity
// times the account unit's factor over the line unit's factor.
const QString kQtyLines = QStringLiteral(
    ", q AS (SELECT COALESCE(e.fAccountId, 0) AS fAccountId, COALESCE(e.fCurrencyId, 0) AS fCurrencyId, "
    "COALESCE(e.fDetailId, 0) AS fDetailId, "
    ) + itemledgers::convertedQuantity(QStringLiteral("e.fQty"), QStringLiteral("au.fxs"), QStringLiteral("lu.fxs"),
                                       itemledgers::MissingUnit::KeepUnconverted) + QStringLiteral(
    " * p.fSign AS fQty, "
    "CASE WHEN ROUND(COALESCE(e.fJF, 0), 6) <> 0 THEN 1 ELSE 0 END AS fDebit, "
    "CASE WHEN ROUND(COALESCE(e.fDF, 0), 6) <> 0 THEN 1 ELSE 0 END AS fCredit "
    "FROM tblVoucherEntry e CROSS JOIN params p "
    "LEFT JOIN tblAccount a ON a.fItemId = e.fAccountId "
    "LEFT JOIN tblMeasureUnit au ON au.fItemId = a.fMeasureUnitId "
    "LEFT JOIN tblMeasureUnit lu ON lu.fItemId = e.fUnitId "
    "WHERE %1 AND ROUND(COALESCE(e.fQty, 0), 6) <> 0) ");
const QString kQtyBalanceWrite = kQtyBalanceInsert + QStringLiteral(
    "SELECT p.fYear, p.fPeriod, s.fAccountId, s.fCurrencyId, s.fDetailId, 0, s.fIn, s.fOut, s.fIn, s.fOut, 0 "
    "FROM (SELECT fAccountId, fCurrencyId, fDetailId, "
    "dec_sum(CASE WHEN fDebit = 1 THEN fQty ELSE 0 END) AS fIn, "
    "dec_sum(CASE WHEN fCredit = 1 THEN fQty ELSE 0 END) AS fOut "
    "FROM q GROUP BY fAccountId, fCurrencyId, fDetailId) s CROSS JOIN params p WHERE 1 = 1 ") + kQtyBalanceAdd;
const QString kQtyBalance = QStringLiteral("WITH ") + kParams + kQtyLines + kQtyBalanceWrite;

// On a server whose statements may write in their WITH clause, the three
// balance tables are written by one statement: the movements are found
// once, and a voucher posted alone costs the server one statement's start
// rather than three (withQty: with tblQtyBalance).
QString balancesTogether(bool withQty)
{
    QString text = kMovements + QStringLiteral(", bal AS (") + kAccountBalWrite + QStringLiteral("), pl AS (")
                   + kProfitAndLossWrite + QStringLiteral(")");
    if (withQty)
        text += kQtyLines + QStringLiteral(", qty AS (") + kQtyBalanceWrite + QStringLiteral(")");
    return text + QStringLiteral(" SELECT 1 AS fDone");
}


// ---- the batch as one statement (a server that writes in WITH) ----

// The settings as the statement reads them: the texts themselves. A voucher
// is marked only where they read exactly as the numbers the calendar holds
// (code 50 "1", codes 53 and 54 the year and period as the program writes
// them): a test that never marks what the settings' own reading refuses. A
// voucher left unmarked by any other spelling goes to decideAndMove.
// Filled in by moveTogetherStatement: {ids} the vouchers (a condition on
// fInterId); {mark} the mark's assignments and state test; {sign} the sign
// of the movements ("" or "-"); {qty} a line's quantity in its account's
// unit. The parents are found by code, once per account of the batch's keys
// (as kMovements), from a hash of the chart.
const QString kSettingsAndCalendar = QStringLiteral(
    "settings AS (SELECT "
    "(SELECT fValue FROM tblSystemInfo WHERE fTypeId = %1) AS fInit, "
    "(SELECT fValue FROM tblSystemInfo WHERE fTypeId = %2) AS fYear, "
    "(SELECT fValue FROM tblSystemInfo WHERE fTypeId = %3) AS fPeriod), "
    // The current period's calendar row, when the set is initialised.
    "calendar AS (SELECT p.fYear, p.fPeriod, p.fStartDate, p.fEndDate FROM tblPeriod p CROSS JOIN settings s "
    "WHERE p.fTypeId = 1 AND s.fInit = '1' AND CAST(p.fYear AS VARCHAR(11)) = s.fYear "
    "AND CAST(p.fPeriod AS VARCHAR(11)) = s.fPeriod)")
        .arg(sysinfo::kInitFinished)
        .arg(sysinfo::kCurrentYear)
        .arg(sysinfo::kCurrentPeriod);
// The mark of the vouchers that pass every test, answering them with their
// year and period.
const QString kMarkTogether = QStringLiteral(
    "UPDATE tblVoucher SET {mark} AND {ids} "
    "AND fYear = (SELECT fYear FROM calendar) AND fPeriod = (SELECT fPeriod FROM calendar) "
    "AND fDate >= (SELECT fStartDate FROM calendar) AND fDate < (SELECT fEndDate FROM calendar) "
    "RETURNING fInterId, fYear, fPeriod");
const QString kMoveTogether = QStringLiteral("WITH RECURSIVE ") + kSettingsAndCalendar + QStringLiteral(", marked AS (")
                              + kMarkTogether + QStringLiteral("), "
    // The marked vouchers' lines, summed once per key.
    "grouped AS (SELECT COALESCE(e.fAccountId, 0) AS fAccountId, "
    "COALESCE(e.fCurrencyId, 0) AS fCurrencyId, COALESCE(e.fDetailId, 0) AS fDetailId, "
    "COALESCE(SUM(e.fJF), 0) AS fJF, COALESCE(SUM(e.fDF), 0) AS fDF, "
    "COALESCE(SUM(CASE WHEN e.fJF <> 0 THEN e.fYBAmount END), 0) AS fInYB, "
    "COALESCE(SUM(CASE WHEN e.fDF <> 0 THEN e.fYBAmount END), 0) AS fOutYB, "
    "MAX(CASE WHEN e.fQty <> 0 THEN 1 ELSE 0 END) AS fHasQty "
    "FROM marked m JOIN tblVoucherEntry e ON e.fInterId = m.fInterId "
    "GROUP BY COALESCE(e.fAccountId, 0), COALESCE(e.fCurrencyId, 0), COALESCE(e.fDetailId, 0)), "
    "lines AS (SELECT g.fAccountId, g.fCurrencyId, g.fDetailId, a.fNumber AS fNumber, a.fGroupId, a.fDC, "
    "g.fJF, g.fDF, g.fInYB, g.fOutYB FROM grouped g LEFT JOIN tblAccount a ON a.fItemId = g.fAccountId), "
    // Each "." of the code at a position k from 2 on ends the code of a
    // parent: the recursion steps from one "." to the next.
    "anc (fNumber, k, fCurrencyId, fJF, fDF, fInYB, fOutYB) AS ("
    "SELECT fNumber, 1 + POSITION('.' IN substr(fNumber, 2)), fCurrencyId, fJF, fDF, fInYB, fOutYB FROM lines "
    "WHERE POSITION('.' IN substr(fNumber, 2)) > 0 "
    "UNION ALL SELECT fNumber, k + POSITION('.' IN substr(fNumber, k + 1)), fCurrencyId, fJF, fDF, fInYB, fOutYB "
    "FROM anc WHERE POSITION('.' IN substr(fNumber, k + 1)) > 0), "
    "parents AS (SELECT up.fItemId AS fAccountId, up.fGroupId, up.fDC, anc.fCurrencyId, anc.fJF, anc.fDF, "
    "anc.fInYB, anc.fOutYB FROM anc JOIN tblAccount up ON up.fNumber = substr(anc.fNumber, 1, anc.k - 1)), "
    // Every key of the current period with its signed sums, and its
    // account's type and side (the same for every row of the account).
    "sums AS (SELECT c.fYear, c.fPeriod, m.fAccountId, m.fCurrencyId, m.fDetailId, m.fGroupId, m.fDC, "
    "{sign}SUM(m.fJF) AS fIn, {sign}SUM(m.fDF) AS fOut, {sign}SUM(m.fInYB) AS fInYB, {sign}SUM(m.fOutYB) AS fOutYB FROM ("
    "SELECT fAccountId, fCurrencyId, fDetailId, fGroupId, fDC, fJF, fDF, fInYB, fOutYB FROM lines "
    "UNION ALL SELECT fAccountId, fCurrencyId, 0, fGroupId, fDC, fJF, fDF, fInYB, fOutYB FROM parents) m "
    "CROSS JOIN calendar c "
    "GROUP BY c.fYear, c.fPeriod, m.fAccountId, m.fCurrencyId, m.fDetailId, m.fGroupId, m.fDC), "
    "bal AS (") + kAccountBalInsert + QStringLiteral(
    "SELECT fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, 0, fIn, fOut, fIn, fOut, 0, "
    "0, fInYB, fOutYB, fInYB, fOutYB, 0 FROM sums ") + kAccountBalAdd + QStringLiteral("), "
    // The profit-and-loss rows from the same sums. Own side: debit for fDC
    // 1, credit for any other side.
    "pl AS (") + kProfitAndLossInsert + QStringLiteral(
    "SELECT fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, "
    "CASE WHEN fDC = 1 THEN fIn ELSE fOut END, CASE WHEN fDC = 1 THEN fInYB ELSE fOutYB END, "
    "CASE WHEN fDC = 1 THEN fIn ELSE fOut END, CASE WHEN fDC = 1 THEN fInYB ELSE fOutYB END "
    "FROM sums WHERE fGroupId >= 500 AND fGroupId <= 599 ") + kProfitAndLossAdd + QStringLiteral("), "
    // Quantities of the lines' own keys, in the account's unit; the lines
    // are read again only when one of them keeps a quantity (a test the
    // server makes once, before the read).
    "qty AS (") + kQtyBalanceInsert + QStringLiteral(
    "SELECT c.fYear, c.fPeriod, q.fAccountId, q.fCurrencyId, q.fDetailId, 0, q.fIn, q.fOut, q.fIn, q.fOut, 0 FROM ("
    "SELECT COALESCE(e.fAccountId, 0) AS fAccountId, COALESCE(e.fCurrencyId, 0) AS fCurrencyId, "
    "COALESCE(e.fDetailId, 0) AS fDetailId, "
    "{sign}SUM(CASE WHEN COALESCE(e.fJF, 0) <> 0 THEN {qty} ELSE 0 END) AS fIn, "
    "{sign}SUM(CASE WHEN COALESCE(e.fDF, 0) <> 0 THEN {qty} ELSE 0 END) AS fOut "
    "FROM marked m JOIN tblVoucherEntry e ON e.fInterId = m.fInterId "
    "LEFT JOIN tblAccount a ON a.fItemId = e.fAccountId "
    "LEFT JOIN tblMeasureUnit au ON au.fItemId = a.fMeasureUnitId "
    "LEFT JOIN tblMeasureUnit lu ON lu.fItemId = e.fUnitId "
    "WHERE (SELECT MAX(fHasQty) FROM grouped) = 1 AND COALESCE(e.fQty, 0) <> 0 "
    "GROUP BY COALESCE(e.fAccountId, 0), COALESCE(e.fCurrencyId, 0), COALESCE(e.fDetailId, 0)) q "
    "CROSS JOIN calendar c ") + kQtyBalanceAdd + QStringLiteral(") "
    // The answer: the number of vouchers marked and, unless it is the number
    // bound (every voucher of the list), the ids of those marked.
    "SELECT n.fCount, m.fInterId FROM (SELECT COUNT(*) AS fCount FROM marked) n "
    "LEFT JOIN marked m ON n.fCount < CAST(? AS INTEGER)");

// The statement for the vouchers of one bound id list; bound: the poster
// when posting, the list, the number of different ids in it.
// markOnly: the mark alone (kMarkTogether), bound the poster and the list.
QString moveTogetherStatement(const db::Backend& backend, bool post, bool markOnly = false)
{
    const QString mark = post ? QStringLiteral("fPosted = 1, fPoster = ? WHERE COALESCE(fStatus, 0) = 1 "
                                               "AND COALESCE(fPosted, 0) = 0 AND COALESCE(fCancellation, 0) = 0")
                              : QStringLiteral("fPosted = 0, fPoster = 0 WHERE COALESCE(fPosted, 0) <> 0");
    QString text = markOnly ? QStringLiteral("WITH ") + kSettingsAndCalendar + QLatin1Char(' ') + kMarkTogether
                            : kMoveTogether;
    const std::pair<const char*, QString> parts[] = {
        {"{ids}", backend.inIdList(QStringLiteral("fInterId"))},
        {"{mark}", mark},
        {"{sign}", post ? QString() : QStringLiteral("-")},
        {"{qty}", itemledgers::convertedQuantity(QStringLiteral("e.fQty"), QStringLiteral("au.fxs"),
                                                 QStringLiteral("lu.fxs"), itemledgers::MissingUnit::KeepUnconverted)}};
    for (const auto& [name, value] : parts)
        text.replace(QLatin1String(name), value);
    return text;
}

db::ProcResult answer(bool done, const QString& text)
{
    db::ProcResult r;
    r.returnValue = done ? 1 : -1;
    r.setOutput(QStringLiteral("@strReturnValue"), text);
    return r;
}

std::optional<int> settingOf(const db::Recordset& rs, const QString& field)
{
    if (rs.isNull(0, field))
        return std::nullopt;
    return settingNumber(rs.text(0, field));
}

// A statement filled in from one of the texts above: made once per thread
// for each filling (there are a handful), as the same few are run for
// every voucher posted.
QString filledIn(const QString& pattern, const QString& a1, const QString& a2, const QString& a3)
{
    thread_local QHash<QString, QString> made;
    const QString key = QString::number(qintptr(&pattern)) + QChar(0) + a1 + QChar(0) + a2 + QChar(0) + a3;
    auto at = made.find(key);
    if (at == made.end())
        at = made.insert(key, pattern.arg(a1, a2, a3));
    return *at;
}

// The balance statements of the lines `lines` names: tblAccountBal,
// tblQtyBalance (withQty) and tblProfitAndLoss. `year` and `period` are
// kBound (then bound as the second and third of `params`) or read by the
// statements themselves; `params` are those of kParams, then the lines'.
QVector<db::Step> balanceSteps(const db::Connection& conn, const QString& lines, const QString& year,
                               const QString& period, const QVariantList& params, bool withQty)
{
    QVector<db::Step> steps;
    if (conn.backend().writesInWith()) {
        // The lines are named twice with quantities: for the movements and
        // for the quantities.
        static const QString withQuantities = balancesTogether(true);
        static const QString withoutQuantities = balancesTogether(false);
        steps << db::Step{filledIn(withQty ? withQuantities : withoutQuantities, lines, year, period),
                          withQty ? params + QVariantList{params.last()} : params, false};
        return steps;
    }
    const bool bound = year == kBound;
    const QVariantList yearAndPeriod = bound ? QVariantList{params.value(1), params.value(2)} : QVariantList{};
    steps << db::Step{kMakeSums, {}, false} << db::Step{kClearSums, {}, false}
          << db::Step{kFillSums.arg(lines, year, period), params, false}
          << db::Step{kAccountBalFromSums.arg(year, period), yearAndPeriod, false};
    if (withQty)
        steps << db::Step{kQtyBalance.arg(lines, year, period), params, false};
    steps << db::Step{kProfitAndLossFromSums.arg(year, period), yearAndPeriod, false};
    return steps;
}

// One outcome per voucher named, in the order named, none decided yet.
QVector<PostingOutcome> outcomesOf(const QVector<qint64>& ids)
{
    QVector<PostingOutcome> out(ids.size());
    for (int i = 0; i < ids.size(); ++i)
        out[i].interId = ids[i];
    return out;
}

QVector<PostingOutcome> decideAndMove(db::Connection& conn, const QVector<qint64>& ids, std::optional<qint64> user,
                                      bool post)
{
    QVector<PostingOutcome> out = outcomesOf(ids);
    if (ids.isEmpty())
        return out;
    auto refuseAll = [&](const QString& text) {
        for (PostingOutcome& o : out)
            o.refusal = text;
        return out;
    };
    const QString outside = post ? QStringLiteral("不能过账本期以外的凭证!") : QStringLiteral("不能反过账本期以外的凭证!");

    conn.lockTable(QStringLiteral("tblAccountBal"));
    const db::Backend& backend = conn.backend();
    const QString list = backend.inIdList(QStringLiteral("fInterId"));
    const QString lines = backend.inIdList(QStringLiteral("e.fInterId"));
    // A voucher posted alone is named by its id itself rather than by a
    // list of one: a server's planner then knows the statements reach a
    // handful of lines and accounts, and looks them up through their
    // indexes instead of reading the chart whole as for a batch.
    const bool alone = ids.size() == 1;
    const QString readVouchers = kReadVouchers.arg(
        QLatin1String(kVoucherHeaderColumns),
        alone ? QStringLiteral("v.fInterId = ?") : backend.inIdList(QStringLiteral("v.fInterId")));
    auto idsValue = [&](const QVector<qint64>& some) { return alone ? QVariant(some.value(0)) : QVariant(db::idListText(some)); };

    // The settings and the batch's vouchers in one round trip. A voucher
    // posted alone (the one-voucher procedures) is also marked and moved in
    // the same round trip, as if it were accepted, behind a savepoint, with
    // the year and period read by the statements themselves: when the
    // decision below accepts it and the mark took it, that is the work
    // done; otherwise it is taken back and the voucher goes the usual way.
    const QVector<db::Step> reads{db::Step{kReadSettings, kSettingTypes, true}, db::Step{readVouchers, {idsValue(ids)}, true}};
    const QString speculation = QStringLiteral("qz_post_alone");
    QVector<db::Step> first = reads;
    const int speculativeMark = alone ? int(first.size()) + 1 : -1;
    if (speculativeMark >= 0) {
        const QString itself = QStringLiteral("fInterId = ?");
        const QString itsLines = QStringLiteral("e.fInterId = ?");
        const QVariantList params{post ? 1 : -1, ids[0]};
        QVariantList markParams;
        if (post)
            markParams << (user ? QVariant(*user) : QVariant());
        markParams << ids[0];
        first << db::Step{QStringLiteral("SAVEPOINT ") + speculation, {}, false}
              << db::Step{filledIn(post ? kMarkPosted : kMarkUnposted, itself, kCurrentYear, kCurrentPeriod), markParams, true};
        first += balanceSteps(conn, itsLines, kCurrentYear, kCurrentPeriod, params, true);
    }
    bool speculated = speculativeMark >= 0;
    QVector<db::Recordset> read;
    try {
        read = db::runAll(conn, first);
    } catch (const db::DbError& e) {
        if (!speculated)
            throw;
        // A setting the statements could not read as a number: the
        // voucher goes the usual way (a failure before the savepoint is
        // the read's own and stays one).
        const db::DbError failure = e;
        try {
            conn.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + speculation);
        } catch (const db::DbError&) {
            throw failure;
        }
        db::executeLater(conn, QStringLiteral("RELEASE SAVEPOINT ") + speculation);
        speculated = false;
        read = db::runAll(conn, reads);
    }
    // Takes the speculative work back.
    auto withdraw = [&] {
        if (!speculated)
            return;
        speculated = false;
        conn.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + speculation);
        db::executeLater(conn, QStringLiteral("RELEASE SAVEPOINT ") + speculation);
    };
    const db::Recordset set = read[0];
    if (!settingOf(set, QStringLiteral("fInitFinished")).value_or(0)) {
        withdraw();
        return refuseAll(post ? QStringLiteral("当前账套尚未结束初始化,凭证不能过账!")
                              : QStringLiteral("当前账套尚未结束初始化,凭证不能反过账!"));
    }
    const std::optional<int> year = settingOf(set, QStringLiteral("fCurrentYear"));
    const std::optional<int> period = settingOf(set, QStringLiteral("fCurrentPeriod"));
    if (!year || !period) {
        withdraw();
        return refuseAll(outside);
    }

    const QString mark = filledIn(post ? kMarkPosted : kMarkUnposted, list, kBound, kBound);
    const QString logRow = QStringLiteral("INSERT INTO tblOperateLog (fDescription) VALUES (?)");
    const QString savepoint = QStringLiteral("qz_post_batch");

    // The states are read, then changed by a statement that tests them
    // again. The change and the balance statements go together (one round
    // trip on a server), behind a savepoint: when the change missed a voucher
    // that another desktop changed in between (a server that locks rows), all
    // of it is taken back and the vouchers not done are decided again from a
    // new read.
    QVector<int> pending(ids.size());
    for (int i = 0; i < ids.size(); ++i)
        pending[i] = i;
    QSet<qint64> taken; // the ids of the batch decided to be moved
    db::Recordset rs = read[1];
    for (int attempt = 0; !pending.isEmpty(); ++attempt) {
        if (attempt > 8)
            throw db::DbError(db::kCommandFailed, QStringLiteral("凭证正在被其他用户修改,请稍后再试。"));
        if (attempt > 0) {
            QVector<qint64> wanted;
            for (int i : pending)
                wanted << ids[i];
            rs = conn.query(readVouchers, {idsValue(wanted)});
        }
        QHash<qint64, int> rowOf;
        for (int r = 0; r < rs.count(); ++r)
            rowOf.insert(db::Recordset::toInt64(rs.value(r, 0)), r);

        QVector<db::Step> steps;
        QVector<int> accepted;
        QVector<qint64> acceptedIds;
        bool anyQty = false;
        for (int i : pending) {
            PostingOutcome& o = out[i];
            const auto at = rowOf.constFind(o.interId);
            // A voucher dated outside the current period's calendar dates,
            // or kept under another year or period than the current one, is
            // not moved: its balances would land outside the current period.
            if (at == rowOf.constEnd() || db::Recordset::toInt64(rs.value(*at, kInPeriodColumn)) != 1) {
                o.refusal = outside;
                continue;
            }
            const VoucherHeader v = voucherHeaderAt(rs, *at);
            if (v.year != *year || v.period != *period) {
                o.refusal = outside;
                continue;
            }
            const QString label = v.postingLabel();
            // A voucher named again in the batch finds itself as the first
            // naming leaves it.
            const bool again = taken.contains(v.interId);
            auto refuse = [&](const QString& text, const QString& log) {
                o.refusal = label + text;
                steps.append(db::Step{logRow, {label + log}, false});
            };
            if (post) {
                if (!v.audited())
                    refuse(QStringLiteral("凭证未审核,不能过账!"), QStringLiteral("未审核"));
                else if (v.isPosted() || again)
                    refuse(QStringLiteral("凭证已经过账,不能再过账!"), QStringLiteral("已过账"));
                else if (v.cancelled())
                    refuse(QStringLiteral("凭证已作废,不能过账!"), QStringLiteral("已作废"));
            } else if (!v.isPosted() || again) {
                refuse(QStringLiteral("凭证未过账,不能反过账!"), QStringLiteral("未过账"));
            }
            if (!o.refusal.isEmpty())
                continue;
            taken.insert(v.interId);
            accepted << i;
            acceptedIds << v.interId;
            anyQty = anyQty || db::Recordset::toInt64(rs.value(*at, kHasQtyColumn)) == 1;
        }
        pending.clear();
        if (speculated) {
            const db::Recordset& marked = read[speculativeMark];
            if (steps.isEmpty() && acceptedIds.size() == 1 && marked.count() == 1
                && marked.toInt64(0, QStringLiteral("fInterId")) == acceptedIds[0]) {
                out[accepted[0]].done = true;
                db::executeLater(conn, QStringLiteral("RELEASE SAVEPOINT ") + speculation);
                return out;
            }
            withdraw();
        }
        if (acceptedIds.isEmpty()) {
            if (!steps.isEmpty())
                db::runAll(conn, steps);
            break;
        }
        const int markStep = int(steps.size()) + 1;
        steps.append(db::Step{QStringLiteral("SAVEPOINT ") + savepoint, {}, false});
        QVariantList markParams;
        if (post)
            markParams << (user ? QVariant(*user) : QVariant());
        markParams << db::idListText(acceptedIds) << *year << *period;
        steps.append(db::Step{mark, markParams, true});
        const QVariantList params{post ? 1 : -1, *year, *period, db::idListText(acceptedIds)};
        steps += balanceSteps(conn, lines, kBound, kBound, params, anyQty);
        const db::Recordset marked = db::runAll(conn, steps)[markStep];

        QSet<qint64> markedIds;
        for (int r = 0; r < marked.count(); ++r)
            markedIds.insert(db::Recordset::toInt64(marked.value(r, 0)));
        bool all = true;
        for (int i : accepted)
            all = all && markedIds.contains(ids[i]);
        if (all) {
            for (int i : accepted)
                out[i].done = true;
            db::executeLater(conn, QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
            continue;
        }
        conn.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        db::executeLater(conn, QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        for (int i : accepted) {
            taken.remove(ids[i]);
            pending << i;
        }
    }
    return out;
}

// The batch moved by one statement (kMoveTogether): every voucher that
// passes every test is marked and moved; those it did not mark, and the
// second naming of a voucher, are decided by decideAndMove, which gives
// them their refusals (or, for a voucher another desktop changed in
// between, or settings the statement does not read as written, moves it).
QVector<PostingOutcome> moveThenDecide(db::Connection& conn, const QVector<qint64>& ids, std::optional<qint64> user,
                                       bool post)
{
    QVector<PostingOutcome> out = outcomesOf(ids);
    if (ids.isEmpty())
        return out;
    conn.lockTable(QStringLiteral("tblAccountBal"));
    const QSet<qint64> distinct(ids.cbegin(), ids.cend());
    QVariantList params;
    if (post)
        params << (user ? QVariant(*user) : QVariant());
    params << db::idListText(ids);
    QSet<qint64> moved;
    if (conn.backend().writesInWith()) {
        params << int(distinct.size());
        const db::Recordset marked = conn.query(moveTogetherStatement(conn.backend(), post), params);
        if (marked.count() == 1 && marked.isNull(0, QStringLiteral("fInterId"))
            && db::Recordset::toInt64(marked.value(0, 0)) == distinct.size())
            moved = distinct;
        else
            for (int r = 0; r < marked.count(); ++r)
                if (!marked.isNull(r, QStringLiteral("fInterId")))
                    moved.insert(db::Recordset::toInt64(marked.value(r, 1)));
    } else {
        // The mark, then the balance statements over the vouchers it marked.
        const db::Recordset marked = conn.query(moveTogetherStatement(conn.backend(), post, true), params);
        QVector<qint64> markedIds;
        markedIds.reserve(marked.count());
        for (int r = 0; r < marked.count(); ++r) {
            markedIds << db::Recordset::toInt64(marked.value(r, 0));
            moved.insert(markedIds.last());
        }
        if (!markedIds.isEmpty())
            db::runAll(conn, balanceSteps(conn, conn.backend().inIdList(QStringLiteral("e.fInterId")), kBound, kBound,
                                          {post ? 1 : -1, marked.value(0, 1), marked.value(0, 2),
                                           db::idListText(markedIds)},
                                          true));
    }
    QVector<int> rest;
    for (int i = 0; i < ids.size(); ++i) {
        if (moved.remove(ids[i]))
            out[i].done = true;
        else
            rest << i;
    }
    if (rest.isEmpty())
        return out;
    QVector<qint64> restIds;
    for (int i : rest)
        restIds << ids[i];
    const QVector<PostingOutcome> decided = decideAndMove(conn, restIds, user, post);
    for (int k = 0; k < rest.size(); ++k)
        out[rest[k]] = decided[k];
    return out;
}

// The batch's statements are fixed and run on every call alike: each keeps
// one plan for any values bound. (A server weighing a new plan per
// execution would, once its statistics change during a run, plan the
// balance statements anew for every voucher posted alone, which took longer
// than running them.) The choice ends with the batch; a failure leaves it
// to the rollback of the transaction or savepoint around the batch.
QVector<PostingOutcome> runBatch(db::Connection& conn, const QVector<qint64>& ids, std::optional<qint64> user,
                                 bool post)
{
    const QString reuse = conn.backend().reusePlansStatement(true);
    if (!reuse.isEmpty())
        db::executeLater(conn, reuse);
    QVector<PostingOutcome> out = ids.size() > 1 ? moveThenDecide(conn, ids, user, post)
                                                 : decideAndMove(conn, ids, user, post);
    if (!reuse.isEmpty())
        db::executeLater(conn, conn.backend().reusePlansStatement(false));
    return out;
}

db::ProcResult postOrUnpost(db::Connection& conn, const QVariantList& in, bool post)
{
    const std::optional<qint64> id = intArg(in.value(0), QStringLiteral("@fInterId"));
    const std::optional<qint64> user = intArg(in.value(1), QStringLiteral("@gLoginUserid"));
    if (!id) {
        conn.lockTable(QStringLiteral("tblAccountBal"));
        const db::Recordset set = conn.query(kReadSettings, kSettingTypes);
        if (!settingOf(set, QStringLiteral("fInitFinished")).value_or(0))
            return answer(false, post ? QStringLiteral("当前账套尚未结束初始化,凭证不能过账!")
                                      : QStringLiteral("当前账套尚未结束初始化,凭证不能反过账!"));
        return answer(false, post ? QStringLiteral("不能过账本期以外的凭证!") : QStringLiteral("不能反过账本期以外的凭证!"));
    }
    const PostingOutcome o = runBatch(conn, {*id}, user, post).value(0);
    return answer(o.done, o.refusal);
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

QVector<PostingOutcome> postVoucherBatch(db::Connection& conn, const QVector<qint64>& ids, std::optional<qint64> user,
                                         bool post)
{
    if (conn.inTransaction())
        return runBatch(conn, ids, user, post);
    db::Transaction t(conn);
    QVector<PostingOutcome> out = runBatch(conn, ids, user, post);
    t.commit();
    return out;
}

} // namespace qz::database

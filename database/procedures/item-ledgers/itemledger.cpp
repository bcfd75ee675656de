// The item general ledger's procedure: for one accounting item and one
// period, per account that carries the item's class, the opening balance,
// the period's debit and credit and the year's debit and credit, each as a
// quantity, a base-currency and a transaction-currency amount.
//
// sp_WQ_CWReport06 (@fYear, @fPeriod, @fPosted, @fCurrencyId, @fItemclassid, @fItemId, @strSql)
//
// The figures are the period's balance rows (tblAccountBal, its quantities
// from tblQtyBalance; a balance row without a quantity row has no quantity)
// of the accounts that carry the class (tblAccountHSDetail), with an item
// combination that holds the item, and, with @fPosted 1, the period's
// unposted and uncancelled voucher lines of the same accounts and
// combinations: a line's debit counts in the period's and the year's debit,
// its credit in both credits, its quantity converted into the account's unit
// (itemledgers.h; no quantity when a unit is missing). @fCurrencyId 0 takes
// every currency, any other value the figures kept in that currency.
//
// One record set: fYear, fPeriod, fAccountId, fAccountIdNumber,
// fAccountIdName, fUnitId, fUnitIdName, then fQty/fAmount/fYBAmount of A
// (opening), B (period debit), C (period credit), D (year debit), E (year
// credit); one row per account and unit, ordered by account code bytewise.
// A quantity sum with no quantity stays NULL.
//
// @strSql is the filter window's account filter (itemledgers.h): the
// account-code bounds, read back into bound values; any other text is
// refused before anything is read. Everything happens in one read statement
// with bound values; the sums are the server's exact sums.
#include "database/procedures/item-ledgers/itemledgers.h"
#include "database/procedures/procargs.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

namespace qz::database {

namespace {

namespace il = itemledgers;

const QString kUnpostedBranch = QStringLiteral(
    "SELECT e.fAccountId AS fAccountId, "
    "0 AS fQtyA, 0 AS fAmountA, 0 AS fYBAmountA, "
    "CASE WHEN ROUND(COALESCE(e.fJF, 0), 6) <> 0 THEN %1 ELSE 0 END AS fQtyB, "
    "CASE WHEN ROUND(COALESCE(e.fJF, 0), 6) <> 0 THEN e.fJF ELSE 0 END AS fAmountB, "
    "CASE WHEN ROUND(COALESCE(e.fJF, 0), 6) <> 0 THEN e.fYBAmount ELSE 0 END AS fYBAmountB, "
    "CASE WHEN ROUND(COALESCE(e.fDF, 0), 6) <> 0 THEN %1 ELSE 0 END AS fQtyC, "
    "CASE WHEN ROUND(COALESCE(e.fDF, 0), 6) <> 0 THEN e.fDF ELSE 0 END AS fAmountC, "
    "CASE WHEN ROUND(COALESCE(e.fDF, 0), 6) <> 0 THEN e.fYBAmount ELSE 0 END AS fYBAmountC "
    "FROM tblVoucherEntry e JOIN tblVoucher v ON v.fInterId = e.fInterId "
    "LEFT JOIN tblAccount ua ON ua.fItemId = e.fAccountId "
    "LEFT JOIN tblMeasureUnit au ON au.fItemId = ua.fMeasureUnitId "
    "LEFT JOIN tblMeasureUnit lu ON lu.fItemId = e.fUnitId "
    "WHERE e.fDetailId IN (SELECT fDetailId FROM combos) AND e.fAccountId IN (SELECT fAccountId FROM accts) "
    "AND v.fYear = ? AND v.fPeriod = ? AND COALESCE(v.fPosted, 0) = 0 AND COALESCE(v.fCancellation, 0) = 0");

const QString kBalanceBranch = QStringLiteral(
    "SELECT b.fAccountId AS fAccountId, "
    "q.fBeginQty AS fQtyA, b.fBegBal AS fAmountA, b.fBegBalYB AS fYBAmountA, "
    "q.fInQty AS fQtyB, b.fInAmount AS fAmountB, b.fInAmountYB AS fYBAmountB, "
    "q.fOutQty AS fQtyC, b.fOutAmount AS fAmountC, b.fOutAmountYB AS fYBAmountC, "
    "q.fYearInQty AS fQtyD, b.fYearInAmount AS fAmountD, b.fYearInAmountYB AS fYBAmountD, "
    "q.fYearOutQty AS fQtyE, b.fYearOutAmount AS fAmountE, b.fYearOutAmountYB AS fYBAmountE "
    "FROM tblAccountBal b LEFT JOIN tblQtyBalance q ON q.fYear = b.fYear AND q.fPeriod = b.fPeriod "
    "AND q.fAccountId = b.fAccountId AND q.fCurrencyId = b.fCurrencyId AND q.fDetailId = b.fDetailId "
    "WHERE b.fYear = ? AND b.fPeriod = ? AND b.fDetailId IN (SELECT fDetailId FROM combos) "
    "AND b.fAccountId IN (SELECT fAccountId FROM accts)");

// The unposted branch repeats its period figures as the year's.
const QString kUnpostedYear = QStringLiteral(
    "SELECT fAccountId, fQtyA, fAmountA, fYBAmountA, fQtyB, fAmountB, fYBAmountB, fQtyC, fAmountC, fYBAmountC, "
    "fQtyB AS fQtyD, fAmountB AS fAmountD, fYBAmountB AS fYBAmountD, fQtyC AS fQtyE, fAmountC AS fAmountE, "
    "fYBAmountC AS fYBAmountE FROM unposted");

const QString kSelect = QStringLiteral(
    "SELECT CAST(? AS INTEGER) AS fYear, CAST(? AS INTEGER) AS fPeriod, w.fAccountId AS fAccountId, "
    "COALESCE(a.fNumber, '') AS fAccountIdNumber, COALESCE(a.fName, '') AS fAccountIdName, u.fItemId AS fUnitId, "
    "COALESCE(u.fName, '') AS fUnitIdName, "
    "sum(w.fQtyA) AS fQtyA, sum(w.fAmountA) AS fAmountA, sum(w.fYBAmountA) AS fYBAmountA, "
    "sum(w.fQtyB) AS fQtyB, sum(w.fAmountB) AS fAmountB, sum(w.fYBAmountB) AS fYBAmountB, "
    "sum(w.fQtyC) AS fQtyC, sum(w.fAmountC) AS fAmountC, sum(w.fYBAmountC) AS fYBAmountC, "
    "sum(w.fQtyD) AS fQtyD, sum(w.fAmountD) AS fAmountD, sum(w.fYBAmountD) AS fYBAmountD, "
    "sum(w.fQtyE) AS fQtyE, sum(w.fAmountE) AS fAmountE, sum(w.fYBAmountE) AS fYBAmountE "
    "FROM w LEFT JOIN tblAccount a ON a.fItemId = w.fAccountId LEFT JOIN tblMeasureUnit u ON u.fItemId = a.fMeasureUnitId "
    "WHERE 1 = 1");

db::ProcResult cwReport06(db::Connection& conn, const QVariantList& in)
{
    // The filter first: a text that is no such filter runs nothing.
    const ledgerfilter::Grammar& grammar = il::itemLedgerFilter();
    const QVector<ledgerfilter::Term> terms = grammar.parse(in.value(6).toString());
    const qint64 year = intArg(in.value(0), QStringLiteral("@fYear")).value_or(0);
    const qint64 period = intArg(in.value(1), QStringLiteral("@fPeriod")).value_or(0);
    const bool withUnposted = intArg(in.value(2), QStringLiteral("@fPosted")).value_or(0) == 1;
    const qint64 currency = intArg(in.value(3), QStringLiteral("@fCurrencyId")).value_or(0);
    const qint64 itemClass = intArg(in.value(4), QStringLiteral("@fItemclassid")).value_or(0);
    const qint64 item = intArg(in.value(5), QStringLiteral("@fItemId")).value_or(0);

    QVariantList params;
    QString sql = QStringLiteral("WITH accts AS (SELECT DISTINCT h.fDetailId AS fAccountId FROM tblAccountHSDetail h "
                                 "WHERE h.fItemClassId = ?), combos AS (");
    params << itemClass;
    sql += il::combinationsHolding(itemClass, item, params) + QStringLiteral(")");
    const QString currencyCondition = currency != 0 ? QStringLiteral(" AND %1.fCurrencyId = ?") : QString();
    if (withUnposted) {
        sql += QStringLiteral(", unposted AS (")
               + kUnpostedBranch.arg(il::convertedQuantity(QStringLiteral("e.fQty"), QStringLiteral("au.fXS"),
                                                           QStringLiteral("lu.fXS")));
        params << year << period;
        if (currency != 0) {
            sql += currencyCondition.arg(QLatin1Char('e'));
            params << currency;
        }
        sql += QStringLiteral(")");
    }
    sql += QStringLiteral(", w AS (") + kBalanceBranch;
    params << year << period;
    if (currency != 0) {
        sql += currencyCondition.arg(QLatin1Char('b'));
        params << currency;
    }
    if (withUnposted)
        sql += QStringLiteral(" UNION ALL ") + kUnpostedYear;
    sql += QStringLiteral(") ") + kSelect;
    params << year << period;
    sql += grammar.sqlConditions(terms, params);
    sql += QStringLiteral(" GROUP BY w.fAccountId, COALESCE(a.fNumber, ''), COALESCE(a.fName, ''), u.fItemId, "
                          "COALESCE(u.fName, '') ORDER BY COALESCE(a.fNumber, ''), w.fAccountId, u.fItemId");
    return il::recordSetOf(conn, sql, params);
}

const bool registered = [] {
    il::addReportProcedure(QStringLiteral("sp_WQ_CWReport06"),
                           {"@fYear", "@fPeriod", "@fPosted", "@fCurrencyId", "@fItemclassid", "@fItemId",
                            "@strSql"},
                           cwReport06);
    return true;
}();

} // namespace

} // namespace qz::database

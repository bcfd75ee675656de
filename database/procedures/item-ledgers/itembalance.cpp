// The item balance sheet's procedure: for one account, one accounting-item
// class and one period, per item of the class that carries figures on the
// account, the opening balance, the period's debit and credit and the year's
// debit and credit, in the base and the transaction currency.
//
// sp_WQ_hsxmBal (@fYear, @fPeriod, @fAccountId, @fCurrencyId, @fItemclassId, @fPosted, @strSql)
//
// The figures are the account's own balance rows of the period and, with
// @fPosted 1, the period's unposted uncancelled lines on the account itself
// (a debit line's transaction amount counts as debit only, a credit line's
// as credit only; period and year alike). @fCurrencyId 0 takes every
// currency, any other value that currency only. They are summed per item
// combination, the combinations joined to the item of the class they hold
// (combination 0 and combinations without the class drop out), and summed
// again per item. One record set: fJ1, fYJ1, fJ2, fD2, fYJ2, fYD2,
// fItemNumber, fItemName, fitemid, fJ3, fD3, fYJ3, fYD3; ordered by item
// code bytewise, the combinations of a vanished item together first with an
// empty code.
//
// @strSql is the filter window's filter (itemledgers.h): the movement test
// per combination (before the sums per item) and the item-code bounds, read
// back into bound values; any other text is refused before anything is read.
// The period's voucher ids read first, then one read statement, the server's
// exact sums.
#include "database/procedures/item-ledgers/itemledgers.h"
#include "database/procedures/ledgers/ledgerreading.h"
#include "database/procedures/procargs.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

namespace qz::database {

namespace {

namespace il = itemledgers;

// The account's lines within a stretch of the period's voucher ids (the
// account's line index, by voucher).
const QString kUnposted = QStringLiteral("SELECT e.fDetailId AS fDetailId, ") + il::unpostedLineFigures()
                         + QStringLiteral(
                               " FROM tblVoucherEntry e JOIN tblVoucher v ON v.fInterId = e.fInterId "
                               "WHERE v.fYear = ? AND v.fPeriod = ? AND (v.fPosted = 0 OR v.fPosted IS NULL) "
                               "AND (v.fCancellation = 0 OR v.fCancellation IS NULL) AND e.fAccountId = ? "
                               "AND e.fInterId >= ? AND e.fInterId <= ?");

const QString kBalances = QStringLiteral("SELECT b.fDetailId AS fDetailId, ") + il::balanceRowFigures()
                          + QStringLiteral(" FROM tblAccountBal b WHERE b.fYear = ? AND b.fPeriod = ? AND b.fAccountId = ?");

const QString kPerCombination = QStringLiteral(
    "a AS (SELECT fDetailId, %1 FROM w WHERE fDetailId <> 0 GROUP BY fDetailId), "
    "i AS (SELECT a.fJ1, a.fYJ1, a.fJ2, a.fD2, a.fYJ2, a.fYD2, a.fJ3, a.fD3, a.fYJ3, a.fYD3, "
    "COALESCE(c.fNumber, '') AS fItemNumber, COALESCE(c.fName, '') AS fItemName, c.fItemId AS fitemid "
    "FROM a JOIN tblItemDetailV b ON b.fDetailId = a.fDetailId AND b.fItemClassId = ? "
    "LEFT JOIN tblItem c ON c.fItemId = b.fItemId WHERE 1 = 1").arg(il::figureSums());

const QString kPerItem = QStringLiteral(
    "SELECT sum(fJ1) AS fJ1, sum(fYJ1) AS fYJ1, sum(fJ2) AS fJ2, sum(fD2) AS fD2, sum(fYJ2) AS fYJ2, "
    "sum(fYD2) AS fYD2, fItemNumber, fItemName, fitemid, sum(fJ3) AS fJ3, sum(fD3) AS fD3, sum(fYJ3) AS fYJ3, "
    "sum(fYD3) AS fYD3 FROM i GROUP BY fItemNumber, fItemName, fitemid ORDER BY fItemNumber, fitemid");

db::ProcResult hsxmBal(db::Connection& conn, const QVariantList& in)
{
    // The filter first: a text that is no such filter runs nothing.
    const QVector<ledgerfilter::Term> terms = il::itemBalanceFilter().parse(in.value(6).toString());
    const qint64 year = intArg(in.value(0), QStringLiteral("@fYear")).value_or(0);
    const qint64 period = intArg(in.value(1), QStringLiteral("@fPeriod")).value_or(0);
    const qint64 account = intArg(in.value(2), QStringLiteral("@fAccountId")).value_or(0);
    const qint64 currency = intArg(in.value(3), QStringLiteral("@fCurrencyId")).value_or(0);
    const qint64 itemClass = intArg(in.value(4), QStringLiteral("@fItemclassId")).value_or(0);
    const bool withUnposted = intArg(in.value(5), QStringLiteral("@fPosted")).value_or(0) == 1;

    QVariantList params;
    QString sql = QStringLiteral("WITH w AS (");
    if (withUnposted) {
        // The period's lines by the stretches of its voucher ids: the
        // account's lines of other periods are not read.
        for (const ledgerreading::Stretch& stretch : ledgerreading::periodStretches(conn, year, period, true)) {
            sql += kUnposted;
            params << year << period << account << stretch.first << stretch.second;
            if (currency != 0) {
                sql += QStringLiteral(" AND e.fCurrencyId = ?");
                params << currency;
            }
            sql += QStringLiteral(" UNION ALL ");
        }
    }
    sql += kBalances;
    params << year << period << account;
    if (currency != 0) {
        sql += QStringLiteral(" AND b.fCurrencyId = ?");
        params << currency;
    }
    sql += QStringLiteral("), ") + kPerCombination;
    params << itemClass;
    for (const ledgerfilter::Term& t : terms) {
        switch (t.kind) {
        case il::kWithMovement:
            sql += QStringLiteral(" AND (ROUND(COALESCE(a.fJ2, 0), 6) <> 0 OR ROUND(COALESCE(a.fD2, 0), 6) <> 0)");
            break;
        case il::kItemFrom:
        case il::kItemTo: {
            // Not below (above) the code, or beginning with the code.
            const QString code = t.values.value(0).toString();
            const QString prefix = t.values.value(1).toString();
            sql += t.kind == il::kItemFrom ? QStringLiteral(" AND (c.fNumber >= ?") : QStringLiteral(" AND (c.fNumber <= ?");
            sql += QStringLiteral(" OR substr(c.fNumber, 1, ?) = ?)");
            params << code << qlonglong(prefix.toUcs4().size()) << prefix;
            break;
        }
        default:
            break;
        }
    }
    sql += QStringLiteral(") ") + kPerItem;
    return il::recordSetOf(conn, sql, params);
}

const bool registered = [] {
    il::addReportProcedure(QStringLiteral("sp_WQ_hsxmBal"),
                           {"@fYear", "@fPeriod", "@fAccountId", "@fCurrencyId", "@fItemclassId", "@fPosted",
                            "@strSql"},
                           hsxmBal);
    return true;
}();

} // namespace

} // namespace qz::database

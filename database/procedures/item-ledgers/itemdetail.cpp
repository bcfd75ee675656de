// The item detail report's procedure: for one accounting item of one class
// and one period, per account that carries figures for the item, the
// opening balance, the period's debit and credit and the year's debit and
// credit, in the base and the transaction currency.
//
// sp_WQ_hsxmDetail (@fYear, @fPeriod, @fCurrencyId, @fPosted, @fItemClassId, @fItemId, @fIsSum, @strSql)
//
// The figures are the balance rows of the period whose combination holds
// the (class, item) pair and, with @fPosted 1, the period's unposted
// uncancelled lines on such combinations (a debit line's transaction amount
// counts as debit only, a credit line's as credit only; period and year
// alike). @fCurrencyId 0 takes every currency, any other value that
// currency only. They are summed per account; with @fIsSum 1 every account
// adds a copy of its sums to each of its ancestors (an account whose code
// followed by "." begins its code; copies are not rolled up again). One
// record set: fJ1, fYJ1, fJ2, fD2, fYJ2, fYD2, fJ3, fD3, fYJ3, fYD3,
// fItemId (the account id), fAccountIdNumber, fAccountIdName; one row per
// account, ordered by account code bytewise; an account no longer in
// tblAccount comes back with an empty code and name, first, and is never
// rolled up.
//
// @strSql is the filter window's account filter (itemledgers.h: the two
// code bounds on b.fNumber), read back into bound values; any other text is
// refused before anything is read. One read statement, the server's exact
// sums.
#include "database/procedures/item-ledgers/itemledgers.h"
#include "database/procedures/procargs.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

namespace qz::database {

namespace {

namespace il = itemledgers;

db::ProcResult hsxmDetail(db::Connection& conn, const QVariantList& in)
{
    // The filter first: a text that is no such filter runs nothing.
    const QVector<ledgerfilter::Term> terms = il::itemDetailFilter().parse(in.value(7).toString());
    const qint64 year = intArg(in.value(0), QStringLiteral("@fYear")).value_or(0);
    const qint64 period = intArg(in.value(1), QStringLiteral("@fPeriod")).value_or(0);
    const qint64 currency = intArg(in.value(2), QStringLiteral("@fCurrencyId")).value_or(0);
    const bool withUnposted = intArg(in.value(3), QStringLiteral("@fPosted")).value_or(0) == 1;
    const qint64 itemClass = intArg(in.value(4), QStringLiteral("@fItemClassId")).value_or(0);
    const qint64 item = intArg(in.value(5), QStringLiteral("@fItemId")).value_or(0);
    const bool rollUp = intArg(in.value(6), QStringLiteral("@fIsSum")).value_or(0) == 1;

    QVariantList params;
    QString sql = QStringLiteral("WITH k AS (") + il::combinationsHolding(itemClass, item, params)
                  + QStringLiteral("), w AS (");
    if (withUnposted) {
        sql += QStringLiteral("SELECT e.fAccountId AS fItemId, ") + il::unpostedLineFigures()
               + QStringLiteral(" FROM tblVoucherEntry e JOIN tblVoucher v ON v.fInterId = e.fInterId "
                                "WHERE v.fYear = ? AND v.fPeriod = ? AND COALESCE(v.fPosted, 0) = 0 "
                                "AND COALESCE(v.fCancellation, 0) = 0 AND e.fDetailId IN (SELECT fDetailId FROM k)");
        params << year << period;
        if (currency != 0) {
            sql += QStringLiteral(" AND e.fCurrencyId = ?");
            params << currency;
        }
        sql += QStringLiteral(" UNION ALL ");
    }
    sql += QStringLiteral("SELECT b.fAccountId AS fItemId, ") + il::balanceRowFigures()
           + QStringLiteral(" FROM tblAccountBal b WHERE b.fYear = ? AND b.fPeriod = ? "
                            "AND b.fDetailId IN (SELECT fDetailId FROM k)");
    params << year << period;
    if (currency != 0) {
        sql += QStringLiteral(" AND b.fCurrencyId = ?");
        params << currency;
    }
    // Per account first, so each account looks its ancestors up once.
    sql += QStringLiteral("), s AS (SELECT fItemId, ") + il::figureSums() + QStringLiteral(" FROM w GROUP BY fItemId)");
    QString rows = QStringLiteral("s");
    if (rollUp) {
        sql += QStringLiteral(", r AS (SELECT * FROM s UNION ALL SELECT p.fItemId, s.fJ1, s.fYJ1, s.fJ2, s.fD2, "
                              "s.fYJ2, s.fYD2, s.fJ3, s.fD3, s.fYJ3, s.fYD3 FROM s "
                              "JOIN tblAccount d ON d.fItemId = s.fItemId JOIN tblAccount p ON ")
               + il::ancestorCondition(QStringLiteral("p.fNumber"), QStringLiteral("d.fNumber")) + QLatin1Char(')');
        rows = QStringLiteral("r");
    }
    sql += QStringLiteral(" SELECT ") + il::figureSums(QStringLiteral("x"))
           + QStringLiteral(", x.fItemId AS fItemId, COALESCE(b.fNumber, '') AS fAccountIdNumber, "
                            "COALESCE(b.fName, '') AS fAccountIdName FROM %1 x "
                            "LEFT JOIN tblAccount b ON b.fItemId = x.fItemId WHERE 1 = 1")
                 .arg(rows);
    sql += il::itemDetailFilter().sqlConditions(terms, params);
    sql += QStringLiteral(" GROUP BY x.fItemId, b.fNumber, b.fName ORDER BY COALESCE(b.fNumber, ''), x.fItemId");
    return il::recordSetOf(conn, sql, params);
}

const bool registered = [] {
    il::addReportProcedure(QStringLiteral("sp_WQ_hsxmDetail"),
                           {"@fYear", "@fPeriod", "@fCurrencyId", "@fPosted", "@fItemClassId", "@fItemId", "@fIsSum",
                            "@strSql"},
                           hsxmDetail);
    return true;
}();

} // namespace

} // namespace qz::database

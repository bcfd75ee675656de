/*
 * Answers one account figure through a stored procedure, starting from a result of no figure that
 * only a finished sum or a failure replaces, so leaving early after a refusal or an empty set
 * needs no further marking.
 */
#include "common/acct/acct.h"

#include "database/schema.h"

namespace qz::common {

AcctResult changeAcctInfo(DbSession& session, const AcctArgs& args)
{
    AcctResult out;
    if (args.selector.isEmpty())
        return out;
    database::ensureProcedures();
    ScopedSession s(session);
    if (!s) {
        out.kind = AcctResult::Kind::Error;
        out.shown = true;
        return out;
    }
    try {
        const db::ProcResult r =
            s.conn().call(QStringLiteral("sp_WQ_AcctProc"), {args.selector, args.key, args.currency, args.year.trimmed(),
                                                             args.period1.trimmed(), args.period2.trimmed()});
        if (r.returnValue.value_or(0) != 1 || r.resultSets.isEmpty())
            return out;
        const db::Recordset& rs = r.resultSets.first();
        if (rs.isEmpty() || rs.columnCount() < 1)
            return out;
        const QString column = rs.hasField(QStringLiteral("f")) ? QStringLiteral("f") : rs.columns().first();
        Decimal sum;
        // Null rows are skipped, so a set holding nothing but nulls adds up to a figure of 0, not
        // to no figure.
        for (int row = 0; row < rs.count(); ++row)
            if (!rs.isNull(row, column))
                sum += rs.toDecimal(row, column);
        out.kind = AcctResult::Kind::Figure;
        out.value = sum;
    } catch (const db::DbError& e) {
        out.kind = AcctResult::Kind::Error;
        out.error = e.text();
    } catch (const DecimalOverflow&) {
        // out.value is assigned only after the loop, so an overflowing sum leaves no partial total
        // behind.
        out.kind = AcctResult::Kind::NoFigure;
    }
    return out;
}

} // namespace qz::common

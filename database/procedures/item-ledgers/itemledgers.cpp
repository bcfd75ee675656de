/*
 * Supplies the SQL pieces and filter grammars that the three report procedures join into one
 * statement each. The text builders return fragments whose table aliases the caller must provide,
 * and a fragment with placeholders appends its values to the caller's list, so it has to be built
 * at the point where it enters the statement. The filter functions pair a writer with the grammar
 * that parses the same text, so both sides follow one pattern. Registration and execution go
 * through two small helpers.
 */
#include "database/procedures/item-ledgers/itemledgers.h"

#include "platform/db/connection.h"

namespace qz::database::itemledgers {

QString combinationsHolding(std::optional<qint64> classId, qint64 itemId, QVariantList& params)
{
    // DISTINCT because, without a class, one combination can match through several of its rows.
    QString sql = QStringLiteral("SELECT DISTINCT hv.fDetailId FROM tblItemDetailV hv WHERE ");
    if (classId) {
        sql += QStringLiteral("hv.fItemClassId = ? AND ");
        params << *classId;
    }
    sql += QStringLiteral("hv.fItemId = ? AND hv.fDetailId <> 0");
    params << itemId;
    return sql;
}

QString convertedQuantity(const QString& qty, const QString& accountFactor, const QString& lineFactor,
                          MissingUnit missing)
{
    // A factor that rounds to zero counts as missing, which also keeps the division below from
    // dividing by zero.
    const QString noFactor = QStringLiteral("%1 IS NULL OR %2 IS NULL OR ROUND(%1, 6) = 0 OR ROUND(%2, 6) = 0")
                                 .arg(accountFactor, lineFactor);
    // The factor 1.0 keeps integer columns out of integer division: 30 with account factor 1 and
    // line factor 12 gives 2.5, not 2.
    const QString converted = QStringLiteral("%1 * 1.0 * %2 / %3").arg(qty, accountFactor, lineFactor);
    if (missing == MissingUnit::KeepUnconverted)
        return QStringLiteral("ROUND(CASE WHEN %1 THEN %2 ELSE %3 END, 6)").arg(noFactor, qty, converted);
    return QStringLiteral("CASE WHEN %1 THEN NULL ELSE ROUND(%2, 6) END").arg(noFactor, converted);
}

void addReportProcedure(const QString& name, std::initializer_list<const char*> params, db::ProcFunction fn)
{
    QVector<db::ProcParam> in;
    // The order given here is the order in which the procedure reads its arguments by index.
    for (const char* p : params)
        in.append(db::ProcParam{QString::fromLatin1(p)});
    db::ProcedureRegistry::global().add({name, in, false, db::ProcScope::AccountSet, false}, std::move(fn));
}

db::ProcResult recordSetOf(db::Connection& conn, const QString& sql, const QVariantList& params)
{
    db::ProcResult r;
    r.resultSets << conn.query(sql, params);
    return r;
}

bool isAncestorCode(const QString& ancestor, const QString& code)
{
    // The length test comes first, so at() stays in range, and it demands text after the dot:
    // "1001" is an ancestor of "1001.01", but not of "1001", "1001." or "10010.1".
    return code.size() > ancestor.size() + 1 && code.startsWith(ancestor) && code.at(ancestor.size()) == QLatin1Char('.');
}

QString ancestorCondition(const QString& ancestorCode, const QString& code)
{
    // The rule of isAncestorCode in SQL. Comparing with substr instead of LIKE keeps "%" and "_"
    // in a code literal.
    return QStringLiteral("(length(%2) > length(%1) + 1 AND substr(%2, 1, length(%1) + 1) = %1 || '.')")
        .arg(ancestorCode, code);
}

// Column order must match balanceRowFigures, since UNION ALL pairs columns by position.
// itembalance.cpp calls this while its own globals are initialised, so the strings are local
// statics, not globals that might not exist yet.
QString unpostedLineFigures()
{
    static const QString debitSide = QStringLiteral("CASE WHEN ROUND(COALESCE(e.fJF, 0), 6) <> 0 THEN e.fYBAmount ELSE 0 END");
    static const QString creditSide = QStringLiteral("CASE WHEN ROUND(COALESCE(e.fDF, 0), 6) <> 0 THEN e.fYBAmount ELSE 0 END");
    return QStringLiteral("0 AS fJ1, 0 AS fYJ1, e.fJF AS fJ2, e.fDF AS fD2, %1 AS fYJ2, %2 AS fYD2, "
                          "e.fJF AS fJ3, e.fDF AS fD3, %1 AS fYJ3, %2 AS fYD3")
        .arg(debitSide, creditSide);
}

QString balanceRowFigures()
{
    return QStringLiteral("b.fBegBal AS fJ1, b.fBegBalYB AS fYJ1, b.fInAmount AS fJ2, b.fOutAmount AS fD2, "
                          "b.fInAmountYB AS fYJ2, b.fOutAmountYB AS fYD2, b.fYearInAmount AS fJ3, "
                          "b.fYearOutAmount AS fD3, b.fYearInAmountYB AS fYJ3, b.fYearOutAmountYB AS fYD3");
}

QString figureSums(const QString& alias)
{
    // With alias "x" the first column reads sum(x.fJ1) AS fJ1.
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList out;
    for (const char* f : {"fJ1", "fYJ1", "fJ2", "fD2", "fYJ2", "fYD2", "fJ3", "fD3", "fYJ3", "fYD3"})
        out << QStringLiteral("sum(%1%2) AS %2").arg(a, QLatin1String(f));
    return out.join(QStringLiteral(", "));
}

const ledgerfilter::Grammar& itemLedgerFilter()
{
    // Plain comparison without a prefix test: an upper bound of "1001" leaves out "1001.01".
    static const ledgerfilter::Grammar g{
        {kAccountFrom, QStringLiteral(" and fAccountIdNumber>=$t"), QStringLiteral("a.fNumber >= ?")},
        {kAccountTo, QStringLiteral(" and fAccountIdNumber<=$t"), QStringLiteral("a.fNumber <= ?")},
    };
    return g;
}

QString itemLedgerFilterText(const QString& codeFrom, const QString& codeTo)
{
    const ledgerfilter::Grammar& g = itemLedgerFilter();
    QString out;
    if (!codeFrom.trimmed().isEmpty())
        out += g.write(kAccountFrom, {codeFrom.trimmed()});
    if (!codeTo.trimmed().isEmpty())
        out += g.write(kAccountTo, {codeTo.trimmed()});
    return out;
}

const ledgerfilter::Grammar& itemBalanceFilter()
{
    // The SQL parts are empty because hsxmBal writes these conditions itself, binding the prefix
    // and its length. The prefix half lets an upper bound "02" keep "02.05", which sorts after it.
    static const ledgerfilter::Grammar g{
        {kWithMovement, QStringLiteral(" and (a.fJ2<>0 or a.fD2<>0) "), QString()},
        {kItemFrom, QStringLiteral(" and (c.fNumber>=$t or c.fNumber begins $t) "), QString()},
        {kItemTo, QStringLiteral(" and (c.fNumber<=$t or c.fNumber begins $t) "), QString()},
    };
    return g;
}

QString itemBalanceFilterText(bool withMovementOnly, const QString& itemFrom, const QString& itemTo)
{
    const ledgerfilter::Grammar& g = itemBalanceFilter();
    QString out;
    if (withMovementOnly)
        out += g.write(kWithMovement);
    // The code fills both slots: the first is compared, the second is the prefix.
    if (!itemFrom.trimmed().isEmpty())
        out += g.write(kItemFrom, {itemFrom.trimmed(), itemFrom.trimmed()});
    if (!itemTo.trimmed().isEmpty())
        out += g.write(kItemTo, {itemTo.trimmed(), itemTo.trimmed()});
    return out;
}

const ledgerfilter::Grammar& itemDetailFilter()
{
    // Here b is tblAccount in the outer select, so the bounds apply after the roll-up: an ancestor
    // within them keeps sums from accounts outside them.
    static const ledgerfilter::Grammar g{
        {kDetailAccountFrom, QStringLiteral(" and b.fNumber>=$t"), QStringLiteral("b.fNumber >= ?")},
        {kDetailAccountTo, QStringLiteral(" and b.fNumber<=$t"), QStringLiteral("b.fNumber <= ?")},
    };
    return g;
}

QString itemDetailFilterText(const QString& codeFrom, const QString& codeTo)
{
    const ledgerfilter::Grammar& g = itemDetailFilter();
    QString out;
    if (!codeFrom.trimmed().isEmpty())
        out += g.write(kDetailAccountFrom, {codeFrom.trimmed()});
    if (!codeTo.trimmed().isEmpty())
        out += g.write(kDetailAccountTo, {codeTo.trimmed()});
    return out;
}

} // namespace qz::database::itemledgers

/*
 * Supplies the pieces that item ledger reports are put together from: SQL fragments, filter texts
 * and a short way to register a procedure. The SQL helpers return text meant to sit inside a
 * larger statement, and the expressions handed to them are pasted in as they stand. The filter
 * texts are written through a grammar, which holds the wording of each term, and a term the caller
 * leaves unset adds nothing.
 */
#include "database/procedures/itemledgers.h"

#include "platform/db/connection.h"

namespace qz::database::itemledgers {

// Appends its values in the order of the ? marks, class before item, so the query must sit in the
// larger statement where those marks come next.
QString combinationsHolding(std::optional<qint64> classId, qint64 itemId, QVariantList& params)
{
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
    // Rounding first makes a factor such as 0.0000004 count as zero, so it is handled like a
    // missing one instead of being divided by.
    const QString noFactor = QStringLiteral("%1 IS NULL OR %2 IS NULL OR ROUND(%1, 6) = 0 OR ROUND(%2, 6) = 0")
                                 .arg(accountFactor, lineFactor);
    // The 1.0 keeps whole-number operands from integer division: 5 * 12 / 8 gives 7.5, not 7.
    const QString converted = QStringLiteral("%1 * 1.0 * %2 / %3").arg(qty, accountFactor, lineFactor);
    if (missing == MissingUnit::KeepUnconverted)
        return QStringLiteral("ROUND(CASE WHEN %1 THEN %2 ELSE %3 END, 6)").arg(noFactor, qty, converted);
    // A NULL drops out of a SUM, whereas KeepUnconverted lets the quantity count in its own unit.
    return QStringLiteral("CASE WHEN %1 THEN NULL ELSE ROUND(%2, 6) END").arg(noFactor, converted);
}

void addReportProcedure(const QString& name, std::initializer_list<const char*> params, db::ProcFunction fn)
{
    QVector<db::ProcParam> in;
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
    // The size test comes first so that at() stays in range, and it wants something after the dot:
    // "1" is above "1.01" but not above "1." or "10.1".
    return code.size() > ancestor.size() + 1 && code.startsWith(ancestor) && code.at(ancestor.size()) == QLatin1Char('.');
}

// The same rule as isAncestorCode in SQL; substr compares literally, where LIKE would read "_" or
// "%" in a code as wildcards.
QString ancestorCondition(const QString& ancestorCode, const QString& code)
{
    return QStringLiteral("(length(%2) > length(%1) + 1 AND substr(%2, 1, length(%1) + 1) = %1 || '.')")
        .arg(ancestorCode, code);
}

const ledgerfilter::Grammar& itemLedgerFilter()
{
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
    // A bound of blanks alone counts as not given, so two such bounds yield an empty text.
    if (!codeFrom.trimmed().isEmpty())
        out += g.write(kAccountFrom, {codeFrom.trimmed()});
    if (!codeTo.trimmed().isEmpty())
        out += g.write(kAccountTo, {codeTo.trimmed()});
    return out;
}

const ledgerfilter::Grammar& itemBalanceFilter()
{
    // The "begins" part widens the upper bound: up to "02" also takes "02.05", which sorts after
    // it.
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
    // The code is passed twice because the term holds $t twice.
    if (!itemFrom.trimmed().isEmpty())
        out += g.write(kItemFrom, {itemFrom.trimmed(), itemFrom.trimmed()});
    if (!itemTo.trimmed().isEmpty())
        out += g.write(kItemTo, {itemTo.trimmed(), itemTo.trimmed()});
    return out;
}

} // namespace qz::database::itemledgers

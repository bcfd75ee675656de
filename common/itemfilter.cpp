/*
 * Builds filters on item rows and turns them into an SQL condition with bound values. Callers
 * collect groups with where, whereAny, += or codeRangeFilter; toSql then looks up each field in a
 * FilterColumns list, joins conditions with OR and groups with AND, and gathers the values in the
 * order of their question marks. Field names are not checked before toSql, so a wrong one shows up
 * only there, as an error.
 */
#include "common/itemfilter.h"

#include <QRegularExpression>

namespace qz::common {

ItemFilter& ItemFilter::where(const QString& field, ItemCondition::Op op, const QVariant& value, const QVariant& value2)
{
    groups.append({ItemCondition{field, op, value, value2}});
    return *this;
}

ItemFilter& ItemFilter::whereAny(const QVector<ItemCondition>& conditions)
{
    // An OR over no conditions would be false for every row; with the group left out, an empty
    // list restricts nothing.
    if (!conditions.isEmpty())
        groups.append(conditions);
    return *this;
}

ItemFilter& ItemFilter::operator+=(const ItemFilter& other)
{
    groups += other.groups;
    return *this;
}

FilterColumns FilterColumns::itemColumns(const QString& qualifier)
{
    FilterColumns c;
    for (const char* name : {"fItemId", "fNumber", "fName", "fFullName", "fShortNumber", "fItemClassId", "fParentId",
                             "fIsDetail", "fDepth", "fIsLock"}) {
        const QString n = QString::fromLatin1(name);
        // The qualifier must be a single identifier: t1 gives t1.fNumber, while a.t1 would give
        // two dots, which add refuses, and the list would stay empty.
        c.add(n, qualifier.isEmpty() ? n : qualifier + QLatin1Char('.') + n);
    }
    return c;
}

bool FilterColumns::add(const QString& name, const QString& expression)
{
    static const QRegularExpression identifier(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (name.isEmpty() || !identifier.match(expression).hasMatch())
        return false;
    const QString key = name.toLower();
    const int at = int(names_.indexOf(key));
    // Both lists share one index and must change together. A name added again, in whatever letter
    // case, takes the new expression.
    if (at >= 0) {
        expressions_[at] = expression;
    } else {
        names_ << key;
        expressions_ << expression;
    }
    return true;
}

QString FilterColumns::expression(const QString& name) const
{
    const int at = int(names_.indexOf(name.toLower()));
    return at < 0 ? QString() : expressions_.at(at);
}

ItemFilter codeRangeFilter(const QVector<CodeRange>& ranges, const QString& field)
{
    using Op = ItemCondition::Op;
    QVector<ItemCondition> any;
    for (const CodeRange& r : ranges) {
        const QString a = r.low.trimmed();
        const QString b = r.high.trimmed();
        // The prefix tests bring in the codes below a bound. For 01..03 the code 02.05 lies
        // between the two, but 03.01 sorts after 03 and is found only because it begins with 03.
        any << ItemCondition{field, Op::Between, a, b} << ItemCondition{field, Op::StartsWith, a, {}}
            << ItemCondition{field, Op::StartsWith, b, {}};
    }
    return ItemFilter().whereAny(any);
}

QString escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The escape character needs escaping as well: 5%_a! becomes 5!%!_a!!.
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('!');
        out += c;
    }
    return out;
}

namespace {

QString comparison(ItemCondition::Op op)
{
    using Op = ItemCondition::Op;
    switch (op) {
    case Op::Equal: return QStringLiteral(" = ?");
    case Op::NotEqual: return QStringLiteral(" <> ?");
    case Op::Less: return QStringLiteral(" < ?");
    case Op::LessOrEqual: return QStringLiteral(" <= ?");
    case Op::Greater: return QStringLiteral(" > ?");
    case Op::GreaterOrEqual: return QStringLiteral(" >= ?");
    // A range names its column twice; toSql puts the second one in place of %1.
    case Op::Between: return QStringLiteral(" >= ? AND %1 <= ?");
    case Op::Contains:
    case Op::StartsWith: return QStringLiteral(" LIKE ? ESCAPE '!'");
    }
    return {};
}

} // namespace

SqlCondition toSql(const ItemFilter& filter, const FilterColumns& columns)
{
    using Op = ItemCondition::Op;
    SqlCondition out;
    QStringList groups;
    for (const QVector<ItemCondition>& group : filter.groups) {
        QStringList terms;
        for (const ItemCondition& c : group) {
            const QString column = columns.expression(c.field);
            // An unknown field voids the whole condition, since dropping just that term would
            // change which rows match. Callers have to test ok() before using the text, because an
            // empty filter gives empty text too.
            if (column.isEmpty()) {
                out.text.clear();
                out.params.clear();
                out.error = QStringLiteral("查询条件中的字段“%1”不存在!").arg(c.field);
                return out;
            }
            switch (c.op) {
            case Op::Between:
                terms << QStringLiteral("(") + column + comparison(c.op).arg(column) + QStringLiteral(")");
                out.params << c.value << c.value2;
                break;
            case Op::Contains:
                terms << column + comparison(c.op);
                out.params << QString(QLatin1Char('%') + escapeLike(c.value.toString()) + QLatin1Char('%'));
                break;
            case Op::StartsWith:
                terms << column + comparison(c.op);
                // Only the value is escaped, so the % added here stays a wildcard: 1_ is bound as
                // 1!_%.
                out.params << QString(escapeLike(c.value.toString()) + QLatin1Char('%'));
                break;
            default:
                terms << column + comparison(c.op);
                out.params << c.value;
                break;
            }
        }
        // AND binds tighter than OR, so without the parentheses a group's conditions would mix
        // with those of its neighbours.
        if (!terms.isEmpty())
            groups << QStringLiteral("(") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    }
    out.text = groups.join(QStringLiteral(" AND "));
    return out;
}

} // namespace qz::common

#pragma once
// A condition on item rows, handed between the callers, the entry classes and
// the windows of the basic-information library in place of SQL text: each
// condition names a column by a name from a fixed list, takes an operator from
// a fixed list and carries its value, which is bound when the filter is
// applied. Only the column list's own expressions and the operators' fixed
// spellings ever become SQL text.
//
// Shape: a filter holds when every one of its groups holds; a group holds when
// any one of its conditions holds. That is enough for what the callers hand
// over, for example
//   - the item search: (fNumber contains t OR fName contains t);
//   - the goods code ranges of a user: one group of, per range A..B,
//     fNumber between A and B, fNumber starts with A, fNumber starts with B.
// An empty filter holds for every row.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

namespace qz::common {

struct ItemCondition {
    enum class Op {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Between,    // value <= column <= value2
        Contains,   // the column's text holds the value's text (LIKE, escaped)
        StartsWith, // the column's text begins with the value's text (LIKE, escaped)
    };
    QString field; // a name of the column list the filter is applied with
    Op op = Op::Equal;
    QVariant value;
    QVariant value2; // Between: the upper bound

    friend bool operator==(const ItemCondition&, const ItemCondition&) = default;
};

class ItemFilter {
public:
    QVector<QVector<ItemCondition>> groups;

    bool isEmpty() const { return groups.isEmpty(); }
    int size() const { return int(groups.size()); }

    // Adds a group of one condition.
    ItemFilter& where(const QString& field, ItemCondition::Op op, const QVariant& value,
                      const QVariant& value2 = QVariant());
    // Adds a group that holds when any of the conditions holds.
    ItemFilter& whereAny(const QVector<ItemCondition>& conditions);
    // Adds every group of another filter (both must hold).
    ItemFilter& operator+=(const ItemFilter& other);

    friend bool operator==(const ItemFilter&, const ItemFilter&) = default;
};

// The columns a filter may name: each name (compared without regard to
// letter case) with the SQL expression it stands for, such as "t1.fNumber".
class FilterColumns {
public:
    // The columns of tblItem, each written as its name, or prefixed with
    // qualifier + "." when one is given.
    static FilterColumns itemColumns(const QString& qualifier = QString());

    // Adds a column; an expression that is not a plain (optionally
    // qualified) identifier is refused with false.
    bool add(const QString& name, const QString& expression);
    // The expression of a name; empty when the name is not in the list.
    QString expression(const QString& name) const;

private:
    QStringList names_; // lower case
    QStringList expressions_;
};

// A filter made into condition text with the values to bind, in order.
struct SqlCondition {
    QString text;        // "" for an empty filter
    QVariantList params;
    QString error;       // not empty: a field outside the column list; text is empty then
    bool ok() const { return error.isEmpty(); }
};

SqlCondition toSql(const ItemFilter& filter, const FilterColumns& columns);

// One code range of a user: the lower and upper code as stored.
struct CodeRange {
    QString low;
    QString high;
};

// The code ranges of a user as one group: per range A..B (each trimmed), the
// column between A and B (bytewise, bounds included), beginning with A, or
// beginning with B; a code that meets one condition of any range holds. No
// range: an empty filter, which holds for every row.
ItemFilter codeRangeFilter(const QVector<CodeRange>& ranges, const QString& field = QStringLiteral("fNumber"));

// Text for a LIKE pattern that matches itself only: "!", "%" and "_" are
// escaped with "!", the escape character of every LIKE this filter writes
// (" ESCAPE '!'").
QString escapeLike(const QString& text);

} // namespace qz::common

// Carried in a QVariant among the arguments of an outside component's entry
// method (the item filter of the inventory master-data commands).
Q_DECLARE_METATYPE(qz::common::ItemFilter)

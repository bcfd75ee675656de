#pragma once
// What the item card reads: the fields of a class from its field dictionary
// (the full name left out, the card never shows it), one item's values with
// the code and name of every referenced row, the rows a reference field
// offers and the look-up of a typed code. Plain routines on the caller's
// open connection; each throws DbError. The window (frmbasicinfo.h) only
// fills and reads its grid.
//
// The class table and the field columns come from the account set's data:
// they are checked against the plain-name pattern and the catalogue before
// they reach a statement; a field whose column the table lacks reads empty.
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::basicinfo::itemcard {

// The field of a goods item that names its unit group; the unit fields of
// the card offer the units of the group chosen there.
inline constexpr char kUnitGroupField[] = "fUnitParentId";
// The class of the units of measure.
inline constexpr int kUnitClass = 7;

// One row of the card: a tblTableInfo row of the class.
struct CardField {
    QString caption;     // fName
    QString fieldName;   // fFieldName
    int fieldType = 1;   // 0 date, 1 text, 12 currency, 13 number
    std::optional<int> numberDec;
    std::optional<Decimal> maxNumber;
    std::optional<Decimal> minNumber;
    QString valueItemId; // referenced class or type, as stored ("" for NULL)
    QString isNull;      // "1": a value is required
    QString itemType;    // "0" items of tblItem, "1" entries of tblSubType

    // A row is a reference field when its class, trimmed, is neither empty nor "0".
    bool isReference() const;
    bool isUnitGroup() const;
    // Decimal places of a currency or number value: fNumberDec (0 to 6), 2 when unset.
    int places() const;
};

// The fields of the class in finterid order, without ffullname. A class
// whose dictionary holds no other row gets the two base fields "代码" and "名称"
// (required text), as its item list shows them.
QVector<CardField> readFields(db::Connection& c, int classId);

// One value cell as loaded: the text shown, and for a reference field the
// referenced row's id (0 when none) and code.
struct LoadedValue {
    QString text;
    QString refId;
    QString refNumber;
};

// The item's values, one per field, from its class-table row (the class
// table `table`, or tblItem when the class keeps no table of its own) with
// one left join per reference field; none when the item has no row. Dates
// read "yyyy-MM-dd", numbers plain with their stored places.
std::optional<QVector<LoadedValue>> readItem(db::Connection& c, const QString& table,
                                             const QVector<CardField>& fields, const QString& itemId);

// Every item of the class table (tblItem when the class keeps no table of
// its own) with its values as readItem reads them, in ascending id.
struct ItemValues {
    qint32 itemId = 0;
    QVector<LoadedValue> values;
};
QVector<ItemValues> readItems(db::Connection& c, const QString& table, const QVector<CardField>& fields);

// A row a reference field offers or a look-up finds.
struct Choice {
    QString fNumber;
    QString fName;
    qint32 fItemId = 0;
};

// The rows a reference field's value list offers, by code: basic-data
// entries of the type; or items of the class, narrowed to groups for the
// unit-group field, to the units of unitGroupId for another field on the
// units, to leaf rows for any other.
QVector<Choice> choices(db::Connection& c, const CardField& f, qint32 unitGroupId);

// The row of the referenced class or type whose code is `code` (compared
// without regard to letter case), groups included; none when there is none.
std::optional<Choice> lookUp(db::Connection& c, const CardField& f, const QString& code);

} // namespace qz::basicinfo::itemcard

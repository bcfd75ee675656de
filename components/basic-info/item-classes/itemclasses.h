#pragma once
// Accounting-item classes: the class tree and field list of the class
// manager, the proposal of a new class table's name and the creation of a
// class (class row, class table, base fields, counter step and right group in
// one transaction). Plain routines on a connection; the windows
// (frmhsxm.h) only fill and read values.
#include "platform/db/connection.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::basicinfo {

// One node of the class tree.
struct ItemClassNode {
    int id = 0;
    QString name;
};

// One line of the class manager's field list, as shown.
struct FieldListRow {
    QString classId;
    QString name;        // fname
    QString fieldName;   // fFieldName
    QString typeName;    // "日期", "字符类型", "货币", "数字" or empty
    QString valueClass;  // name of the value class
    QString maxNumber;   // FMaxNumber
    QString minNumber;   // FMinNumber
    QString numberDec;   // fNumberDec
    QString defaultValue;
    QString isNull;      // "能", "不能"
    QString valueKind;   // "核算项目", "子核算项目" or empty
};

// The name shown for a field type code ("" for an unknown code).
QString fieldTypeName(int code);

// A table or column name the system may put into DDL: the rule of
// database::isUserObjectName (letters, digits and underscores, beginning
// with a letter or an underscore, at most 63 characters).
bool isPlainName(const QString& name);

// Accounting-item classes (fItemType 0) in id order.
QVector<ItemClassNode> accountingItemClasses(db::Connection& conn);

// The fields of a class in finterid order, each with the name of its value
// class, and the class's fItemTable (none when the class does not exist).
struct ClassFields {
    QVector<FieldListRow> rows;
    std::optional<QString> table;
};
ClassFields classFields(db::Connection& conn, const QString& classId);

// "tblSelf" + prefix + (counter + 1) from row 100 of tblMaxBillNo; empty when
// the row is missing. Throws DbError "溢出" when the counter is beyond 32766.
QString proposedClassTable(db::Connection& conn);

// Shared by the two proposals: prefix + (counter + 1) of one counter row,
// a null text when the row is missing.
QString nextCounterName(db::Connection& conn, int typeId);

// The values of a new class, trimmed; id already checked to be 1..32767.
struct NewItemClass {
    int id = 0;
    QString name;
    QString table;
};

// The classes 客户 (1), 供应商 (2), 部门 (5) and 职员 (9) come with a class
// table of their own and the three base fields in the blank template. A set
// made before has neither: this gives the class both when the class manager
// first needs them (class table named as in the template, or that name with
// a number when another class or table holds it; a named table that is gone
// is made again; one row per detail item with its code and name; base
// fields 1 to 3 where missing), in one transaction. Any other class, or one that has both, is left alone. Throws
// DbError after the rollback.
void ensureBuiltInClassTable(db::Connection& conn, int classId);

enum class CreateClassResult { Created, Duplicate };

// Creates the class in one transaction: class row, class table (fitemid,
// fnumber, fname), base fields 1 to 3, one step of counter row 100, and the
// right group "Y" + id with its nine rights at ids L + 30 to L + 39.
// Duplicate: a class of either kind has the id, name or table name, or one
// of the ten right codes exists; nothing is written. A database error
// (also a table of that name that exists already) throws DbError after the
// rollback.
CreateClassResult createItemClass(db::Connection& conn, const NewItemClass& c);

} // namespace qz::basicinfo

#pragma once
// User-defined fields of an item class: the value classes a field may take
// its values from, the proposal of a new column name, and the addition of a
// field (definition row, counter step and the class table's new column in
// one transaction). Plain routines on a connection; the window
// (frmhsxmdetailnew.h) only fills and reads values.
#include "platform/db/connection.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::basicinfo {

// Field type codes (tblTableInfo.fFieldType).
enum FieldType : int { kFieldDate = 0, kFieldText = 1, kFieldCurrency = 12, kFieldNumber = 13 };

// A class of either kind a field may take its values from.
struct ValueClass {
    int id = 0;
    QString name;
    int itemType = 0; // 0 accounting-item class, 1 basic-data type
};

// Every row of tblItemClass, both kinds, in the order the server returns.
QVector<ValueClass> valueClasses(db::Connection& conn);

// "FSelf" + class + prefix + (counter + 1) from row 101 of tblMaxBillNo; empty
// when the row is missing. Throws DbError "溢出" beyond 32766.
QString proposedFieldName(db::Connection& conn, const QString& classId);

// A field as the window hands it over. Texts as they stand in the grid
// (caption and column name trimmed by the routine); empty texts are stored
// empty.
struct NewField {
    QString classId;      // txtFItemClassId
    QString classTable;   // txtTable
    QString caption;
    QString fieldName;
    int type = kFieldText; // the code chosen
    QString numberDec;
    QString maxNumber;
    QString minNumber;
    QString defaultValue;
    int isNull = 0;
    std::optional<int> valueClassId; // none: the field has no value class
    std::optional<int> valueItemType;
};

// The column type a field gets in its class table (portable DDL).
QString fieldColumnType(const NewField& f);

// Adds the field in one transaction: the tblTableInfo row (finterid the
// class's largest + 1; type 1 when a value class is named), one step of
// counter row 101, and the column of the class table. The class table and
// the column name must be plain names, the table must exist and must not
// have the column; every failure throws DbError after the rollback.
// Answers the new finterid.
int addItemField(db::Connection& conn, const NewField& f);

} // namespace qz::basicinfo

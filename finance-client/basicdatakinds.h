#pragma once
// What the basic-data wizard moves: the data kinds it offers (units of
// measure, warehouses, goods and the accounting-item classes), the field list
// of a kind in the one field order its export and its import share, and the
// columns of a loaded sheet that can feed those fields. Plain routines; the
// wizard (frminoutport.h) only shows their results.
#include "platform/db/connection.h"
#include "platform/office/workbookreader.h"

#include <QString>
#include <QVector>

namespace qz::finance::basicdata {

// The class of the units of measure, which take layout B and the unit import.
inline constexpr int kUnitClass = 7;

// One row of the kind boxes: the name shown, the class id, the class table.
struct DataKind {
    QString name;
    int classId = 0;
    QString table;
};

// The three fixed kinds ("计量单位", "仓库", "物料"), then every accounting-item
// class (fItemType 0) but 3, 4, 7, 8, 10 and 11, in ascending id. Throws DbError.
QVector<DataKind> loadDataTypes(db::Connection& c);

// The caption of the third line of every kind but units, and of the third
// column of layout A.
inline constexpr char kParentFlagCaption[] = "是否为上级组";

// One line of the field list.
struct FieldLine {
    QString caption;     // tblTableInfo.fName
    QString required;    // "是" when the field must be filled, "否" otherwise
    QString fieldName;   // the class-table column; empty for the parent-group flag
    QString valueItemId; // a reference field's class or basic-data type
    int sheetCol = 0;    // the sheet column (1 = A) that feeds the line; 0: none
    QString itemType;    // "0" an item of tblItem, "1" an entry of tblSubType, "" a plain field
    int fieldType = -1;  // 0 date, 1 text, 12 currency, 13 number; -1 not given
    int decimals = -1;   // a number field's places (fNumberDec); -1 not given

    // A reference field: its class, trimmed, is neither empty nor "0".
    bool isReference() const;
};

// The field list of a class: its first two fields (code and name), the
// parent-group flag when the class has a second field, then its further
// fields, in dictionary order without the full name. Units of measure get
// their five fixed lines. Throws DbError.
QVector<FieldLine> loadFieldList(db::Connection& c, int classId);

// One line of the column list: a titled column of the sheet's first row.
struct ColumnLine {
    bool include = true;
    QString header; // trimmed
    int sheetCol = 0; // 1 = A
};

// The titled columns of the sheet's first row, left to right; blank header
// cells give none.
QVector<ColumnLine> columnLines(const office::SheetData& sheet);

// Gives each field line, in order, the sheet column of the next included
// column line whose header is not blank; lines beyond them get 0.
void assignColumns(const QVector<ColumnLine>& columns, QVector<FieldLine>& fields);

} // namespace qz::finance::basicdata

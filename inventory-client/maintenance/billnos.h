#pragma once
// The routines of the bill-numbering window (frmbillnomanage.cpp): the nine
// bill types of tblMaxBillNo with prefix, counter, length and name. Rows 100
// and 101 belong to the basic-information component and are never touched.
#include <QString>
#include <QVector>

class QWidget;

namespace qz::inventory {

inline constexpr int kBillTypes = 9;

struct BillTypeRow {
    int typeId = 0;
    QString defaultName; // fDefaultBillName, shown only
    QString prefix;      // fPreLetter
    QString billNo;      // fBillNo as the number cell holds it; blank: none
    QString length;      // fLength
    QString name;        // fNewBillName
};

// The rows of types 1 to 9 in type order. False after the error's message;
// rows then holds what was read.
bool loadBillTypes(QWidget* parent, QVector<BillTypeRow>& rows);

// The first row whose name is blank (spaces only count as blank); -1 when
// every row has one.
int blankBillName(const QVector<BillTypeRow>& rows);

// One update per row in order, each its own statement: the trimmed prefix,
// the counter, the length and the name as typed. A row without a counter or
// a length (or without a type) fails with a message and stops the save;
// rows before it stay saved. True when every row was written.
bool saveBillTypes(QWidget* parent, const QVector<BillTypeRow>& rows);

} // namespace qz::inventory

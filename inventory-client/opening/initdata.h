#pragma once
// The routines of the opening stock entry: one warehouse's lines read from
// vInitData and written back to tblInitData, replacing them.
#include "platform/decimal/decimal.h"

#include <QString>
#include <QVector>

class QWidget;

namespace qz::inventory {

// One grid line as texts, the way the grid holds it.
struct InitLine {
    QString itemId;       // the code cell's hidden id
    QString itemNumber;   // the code cell's text
    QString itemName;
    QString model;
    QString unitId;       // the unit cell's hidden id
    QString unitNumber;   // its hidden code
    QString unitName;     // its text
    QString unitParentId; // the hidden unit-group column
    QString batch;
    // Received quantity and amount, issued quantity and amount, balance
    // quantity and amount.
    QString figures[6];
};

// The warehouse's lines by item code, then batch; every figure as its
// absolute value. False after openDB's message or an error's description
// (critical); lines then holds nothing.
bool loadInitData(QWidget* parent, qint32 stockId, QVector<InitLine>& lines);

// Replaces the warehouse's lines in one transaction with the lines that have
// a code and a unit text; ids by toLong, figures by toDouble, the batch by
// toTrimString, every value bound. Refused ("账套已经结束初始化，不能录入初始数据",
// warning) when the initialisation has ended meanwhile (setting 14 read in
// the transaction). False, with nothing written, after a refusal or an error.
bool saveInitData(QWidget* parent, qint32 stockId, const QVector<InitLine>& lines);

} // namespace qz::inventory

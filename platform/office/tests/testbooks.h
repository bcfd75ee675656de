#pragma once
// Small workbooks the reader tests build for themselves: a zip package of
// given parts (stored, unpacked) and a legacy .xls file of given sheets.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace qz::office::testing {

using Part = QPair<QString, QByteArray>;

// Writes the parts, in this order, as a zip package. Answers false when the
// file cannot be written.
bool writeZip(const QString& path, const QList<Part>& parts);

// One cell of a legacy sheet: a QString is written as a shared text, a double
// or int as a number; `date` formats the number as a date.
struct XlsCell {
    int row;
    int col;
    QVariant value;
    bool date = false;
};

struct XlsSheet {
    QString name;
    QList<XlsCell> cells;
};

// Writes a legacy .xls workbook (a compound file holding a workbook stream).
bool writeXls(const QString& path, const QList<XlsSheet>& sheets);

} // namespace qz::office::testing

#pragma once
// Small workbooks the reader tests build for themselves: a zip package of
// given parts (stored, or deflated as they are made) and a legacy .xls file
// of given sheets.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace qz::office::testing {

using Part = QPair<QString, QByteArray>;

// A part deflated as it is made: head, body `times` times over, tail; for
// small files that unpack to large parts.
struct LongPart {
    QString name;
    QByteArray head;
    QByteArray body;
    qint64 times = 1;
    QByteArray tail;
};

// Pieces of the smallest workbooks, to put rows of one's own in:
// an XML part's declaration before its body;
QByteArray xmlPart(const QByteArray& body);
// the parts of a one-sheet .xlsx workbook (sheet "S", its part
// xl/worksheets/sheet1.xml) but the sheet itself, linking the shared texts
// part xl/sharedStrings.xml when asked;
QList<Part> xlsxFrame(bool withSharedTexts = false);
// a worksheet part around its rows;
QByteArray worksheetHead();
QByteArray worksheetTail();
// an .ods workbook: its type part, and its content part (sheet "S") around
// the sheet's rows.
Part odsType();
QByteArray odsContentHead();
QByteArray odsContentTail();

// Writes the parts, in this order (the long ones after the others), as a zip
// package. Answers false when the file cannot be written.
bool writeZip(const QString& path, const QList<Part>& parts, const QList<LongPart>& deflated = {});

// One cell of a legacy sheet: a QString is written as a shared text, a double
// or int as a number; `date` formats the number as a date.
struct XlsCell {
    int row;
    int col;
    QVariant value;
    bool date = false;
};

// A record of the workbook stream as it stands: its type and body.
struct XlsRecord {
    quint16 type;
    QByteArray body;
};

struct XlsSheet {
    QString name;
    QList<XlsCell> cells;
    // written after the cells
    QList<XlsRecord> records = {};
};

struct XlsOptions {
    // Records of the workbook's globals, after its cell formats (formats,
    // further cell formats, the date system, a code page).
    QList<XlsRecord> globals;
    // A stream under 4096 bytes kept in the mini stream, as small files
    // have it; otherwise the stream is padded out of it.
    bool miniStream = false;
    // The format of the years before BIFF8: a "Book" stream, names and
    // texts in a code page, no shared texts (the cells' texts go as records
    // of the test's own).
    bool biff5 = false;
};

// Writes a legacy .xls workbook (a compound file holding a workbook stream).
bool writeXls(const QString& path, const QList<XlsSheet>& sheets, const XlsOptions& options = {});

} // namespace qz::office::testing

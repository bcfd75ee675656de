#pragma once
// Reads the first worksheet of a written workbook back: the package is opened
// with the spreadsheet library's zip reader, the worksheet and its shared
// strings parsed as XML. Gives each cell's text and whether it is a number.
#include <QMap>
#include <QString>

namespace qz::office::testing {

struct Cell {
    QString text;
    bool number = false;
};

// Cell reference ("A1") to its cell. Throws std::exception when the file is
// not a readable zip package or its worksheet is not well-formed XML.
QMap<QString, Cell> readFirstSheet(const QString& file);

} // namespace qz::office::testing

#pragma once
// The .ods workbook (OpenDocument spreadsheet): its content part read as it
// unpacks, once for the sheet names and once for a sheet.
#include "platform/office/sheetcells.h"
#include "platform/office/zipreader.h"

#include <QStringList>

#include <optional>

namespace qz::office::detail {

class XmlPart;

class OdsBook {
public:
    explicit OdsBook(const ReadLimits& limits) : m_limits(limits), m_budget(limits) {}

    bool open(const QString& path);
    // The sheet names, read through the whole content part; empty when it
    // cannot be read.
    std::optional<QStringList> names();
    std::optional<SheetData> read(int index);

private:
    struct OdsCell {
        qint64 col;
        qint64 repeat;
        QString text;
        QString formula;
        qint64 rowSpan;
        qint64 colSpan;
    };
    bool readTable(XmlPart& x, SheetBuilder& sheet, const QHash<QString, double>& columnStyles);
    bool readRow(XmlPart& x, QVector<OdsCell>& cells, bool kept, bool* holds);
    void readText(XmlPart& x, QString& text);

    ReadLimits m_limits;
    TextBudget m_budget;
    ZipPackage m_zip;
    bool m_rowCut = false;
};

} // namespace qz::office::detail

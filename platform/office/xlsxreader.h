#pragma once
// The .xlsx workbook (Office Open XML spreadsheet): its package's parts read
// as they unpack.
#include "platform/office/sheetcells.h"
#include "platform/office/zipreader.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace qz::office::detail {

class XlsxBook {
public:
    explicit XlsxBook(const ReadLimits& limits) : m_limits(limits), m_budget(limits) {}

    // The package and its workbook part; false when they cannot be read.
    bool open(const QString& path);
    QStringList names() const { return m_names; }
    std::optional<SheetData> read(int index);

    // A shared formula written once for a block: the master's relative
    // references moved by the cell's distance from the master.
    static QString shiftFormula(const QString& f, qint64 dRow, qint64 dCol);

private:
    struct Relationship {
        QString type;
        QString target;
    };
    QHash<QString, Relationship> readRelationships(const QString& part);
    QString cellText(const QString& type, int style, const QString& value, bool hasValue, const QString& inlineText) const;
    bool readSharedStrings();
    bool readStyles();

    ReadLimits m_limits;
    TextBudget m_budget;
    ZipPackage m_zip;
    QString m_workbookPart;
    QString m_sharedPart;
    QString m_stylesPart;
    QStringList m_names;
    QStringList m_sheetParts;
    QStringList m_shared;
    QVector<bool> m_dateStyles;
    QVector<CellStyle> m_cellStyles; // with ReadLimits::withStyles, by style number
    bool m_date1904 = false;
    bool m_sharedRead = false;
    bool m_stylesRead = false;
};

} // namespace qz::office::detail

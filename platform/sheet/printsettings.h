#pragma once
// The print settings a workbook keeps with its pages: margins in twips,
// orientation, the header and footer texts as stored (with their
// placeholders), the values the placeholders stand for, the print switches
// and the print range.
#include "platform/sheet/formula.h"

#include <QString>

namespace qz::sheet {

// 0.6 inch.
inline constexpr int kDefaultMarginTwips = 864;
inline constexpr int kMaxMarginTwips = 1440 * 100;

// The values of the header and footer placeholders.
struct PlaceholderValues {
    QString endDate;   // "&EndDate": last day of the period of the run
    QString company;   // "&Comp"
    QString operatorName; // "&operator"
    QString printDate; // "&PrintDate"
    bool operator==(const PlaceholderValues&) const = default;
};

// Replaces, in this order and ignoring letter case, every "&Comp",
// "&operator", "&EndDate" and "&PrintDate" of text by its value.
QString replacePlaceholders(QString text, const PlaceholderValues& values);

enum class PrintRangeType { All = 0, Block = 1, CurrentPage = 2, Pages = 3 };

struct PrintSettings {
    int marginTop = kDefaultMarginTwips;
    int marginBottom = kDefaultMarginTwips;
    int marginLeft = kDefaultMarginTwips;
    int marginRight = kDefaultMarginTwips;
    bool portrait = true;
    QString header; // as stored: codes and placeholders unreplaced
    QString footer;
    PlaceholderValues placeholders;

    bool columnHeaders = true;
    bool rowHeaders = true;
    bool gridLines = true;
    bool border = true;
    bool dataOnly = true;
    bool color = true;
    bool shadow = true;

    PrintRangeType rangeType = PrintRangeType::All;
    CellBlock block;
    int firstPage = 1;
    int lastPage = 1;

    // The header and footer as printed.
    QString printedHeader() const { return replacePlaceholders(header, placeholders); }
    QString printedFooter() const { return replacePlaceholders(footer, placeholders); }

    bool operator==(const PrintSettings& o) const;
};

} // namespace qz::sheet

#pragma once
// How a cell shows its value: its data type and number display, decimals,
// font, alignment, colours, lock mark, tag and the lines of its four sides.
// A cell without a format of its own shows the sheet's defaults (General
// type, the sheet's font, no lines).
#include "platform/sheet/value.h"

#include <QString>
#include <array>

namespace qz::sheet {

// Data types of a cell, by their stored codes. General is the type of a
// cell nobody typed.
namespace celltype {
inline constexpr int General = -1;
inline constexpr int Date = 0;
inline constexpr int Text = 1;
inline constexpr int StaticText = 5;
inline constexpr int Time = 6;
inline constexpr int Button = 7;
inline constexpr int ComboBox = 8;
inline constexpr int CheckBox = 10;
inline constexpr int Currency = 12;
inline constexpr int Number = 13;
inline constexpr int Percent = 14;
inline constexpr int Scientific = 15;
// True for the codes above.
bool isKnown(int code);
} // namespace celltype

// Line styles of a cell side, by their stored codes (0 no line .. 11 fine
// dash dot dot; 6 also removes the grid line of that side).
inline constexpr int kMaxBorderStyle = 11;

struct BorderLine {
    int style = 0;        // 0 .. kMaxBorderStyle
    quint32 color = 0;    // 0x00BBGGRR
    bool operator==(const BorderLine&) const = default;
};

enum class Side { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// Alignments: -1 the type's own (numbers right, texts left; bottom).
inline constexpr int kAlignDefault = -1;
// Horizontal: 0 left, 1 right, 2 centre. Vertical: 0 top, 1 bottom, 2 centre.

inline constexpr int kMaxDecimals = 15;
inline constexpr double kMaxFontSize = 409.0;
inline constexpr qint32 kColorDefault = -1; // the sheet's colour

struct CellFormat {
    int type = celltype::General;
    int numberDisplay = 0; // the further number-display setting of number cells
    int decimals = 2;      // 0 .. kMaxDecimals, for the number types
    QString fontName;      // "" the sheet's font
    double fontSize = 0;   // points, fractions allowed; 0 the sheet's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int hAlign = kAlignDefault;
    int vAlign = kAlignDefault;
    qint32 foreColor = kColorDefault; // 0x00BBGGRR, or kColorDefault
    qint32 backColor = kColorDefault;
    bool locked = false;
    QString tag;
    std::array<BorderLine, 4> borders{}; // by Side

    BorderLine& border(Side s) { return borders[size_t(s)]; }
    const BorderLine& border(Side s) const { return borders[size_t(s)]; }
    bool isDefault() const { return *this == CellFormat(); }
    bool operator==(const CellFormat&) const = default;
};

// The text a value shows in a cell of the format: a number of the number
// types with its decimals (currency grouped by thousands, percent times a
// hundred with "%", scientific as "1.23E+03"); every other value and type
// its plain text.
QString formatValue(const CellValue& value, const CellFormat& format);

} // namespace qz::sheet

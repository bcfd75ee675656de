#pragma once
// The text conversions of the inventory client's entry windows: each cuts
// the text's leading and trailing blanks first, and reads an empty text as 0
// (or the empty text).
#include "platform/decimal/decimal.h"

#include <QString>
#include <stdexcept>

namespace qz::inventory {

// A text that is no number, or a number outside the type; the calling
// routine's trap shows what() (a Chinese text).
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const char* text) : std::runtime_error(text) {}
};

// A 32-bit integer; a fraction rounds half away from zero.
qint32 toLong(const QString& text);
// An exact number (six places, half away from zero).
Decimal toDouble(const QString& text);
// The text without its outer blanks.
QString toTrimString(const QString& text);

} // namespace qz::inventory

#pragma once
// The text of a count of millionths, shared by Decimal and DecimalSum so that
// an amount and a total of amounts read alike.
#include <QString>
#include <cstdint>

namespace qz::detail {

// "-1234.5" without trailing zeros, or with a fixed number of places (0..6)
// when places >= 0, rounded half away from zero; no grouping, no exponent.
QString unitsText(__int128 units, int places);
// The same text without trailing zeros of a count within 64 bits, written
// at the end of buf; answers where it begins (it ends at the end of buf).
inline constexpr int kUnitsChars = 32;
char* plainUnitsChars(std::int64_t units, char (&buf)[kUnitsChars]);
// Groups the whole digits of a plain number text by thousands: "-1234.50"
// becomes "-1,234.50".
QString groupThousands(QString plain);

} // namespace qz::detail

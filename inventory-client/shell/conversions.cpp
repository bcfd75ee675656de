/*
 * Turns entry text into numbers by trimming it, taking a blank text as zero, and passing the rest
 * to one helper that reports any parse failure as a ConversionError.
 */
#include "inventory-client/shell/conversions.h"

#include <limits>

namespace qz::inventory {

namespace {

Decimal parsed(const QString& trimmed)
{
    bool tooLarge = false;
    const std::optional<Decimal> d = Decimal::parse(trimmed, &tooLarge);
    if (!d)
        throw ConversionError(tooLarge ? "溢出" : "类型不匹配");
    return *d;
}

} // namespace

qint32 toLong(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Rounding to zero places first makes units() a whole multiple of kUnit, so the division loses
    // nothing: "2.5" gives 3.
    const std::int64_t whole = parsed(t).rounded(0).units() / Decimal::kUnit;
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        throw ConversionError("溢出");
    return static_cast<qint32>(whole);
}

Decimal toDouble(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? Decimal() : parsed(t);
}

QString toTrimString(const QString& text)
{
    return text.trimmed();
}

} // namespace qz::inventory

/*
 * Turns typed text into values that a database column can take. storedFieldValue chooses by field
 * type and leaves dates to parseFieldDate; both report text they cannot use as an empty optional,
 * so the caller decides what to tell the user.
 */
#include "components/basic-info/items/fieldtext.h"

#include "components/basic-info/item-classes/itemfields.h"
#include "platform/decimal/decimal.h"

#include <QDateTime>

namespace qz::basicinfo {

std::optional<QDate> parseFieldDate(const QString& text)
{
    // A format must match the whole text: "2024/3/5 14:30:00" fails the first five and is read by
    // the sixth. A day that does not exist, such as 2024-2-30, matches none.
    for (const char* f : {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd", "yyyy-M-d H:m:s", "yyyy/M/d H:m:s"}) {
        const QDateTime d = QDateTime::fromString(text, QString::fromLatin1(f));
        if (d.isValid())
            return d.date();
        const QDate day = QDate::fromString(text, QString::fromLatin1(f));
        if (day.isValid())
            return day;
    }
    return std::nullopt;
}

std::optional<QVariant> storedFieldValue(int fieldType, const QString& text, const db::ColumnType& column, int decimals)
{
    const QString t = text.trimmed();
    switch (fieldType) {
    case kFieldDate: {
        if (t.isEmpty())
            return QVariant(QDate(1900, 1, 1));
        const std::optional<QDate> day = parseFieldDate(t);
        if (!day)
            return std::nullopt;
        return QVariant(*day);
    }
    case kFieldCurrency:
    case kFieldNumber: {
        if (t.isEmpty())
            return QVariant::fromValue(Decimal(0));
        std::optional<Decimal> v = Decimal::parse(t);
        if (!v)
            return std::nullopt;
        int places = Decimal::kScale;
        // The column's declared scale goes before the field's own decimals: "12.345" for a
        // NUMERIC(10,2) column is rounded to two places even if `decimals` is 4.
        if (column.precision > 0)
            places = qBound(0, column.scale, int(Decimal::kScale));
        else if (fieldType == kFieldNumber && decimals >= 0)
            places = qMin(decimals, int(Decimal::kScale));
        Decimal d;
        try {
            d = v->rounded(places);
        } catch (const DecimalOverflow&) {
            return std::nullopt;
        }
        // The column keeps precision - scale digits before the point
        // (NUMERIC(18,6): 12).
        const int whole = column.precision > 0 ? column.precision - column.scale : 18 - Decimal::kScale;
        // Tested after rounding, which can add a digit. NUMERIC(10,2) leaves 8 whole digits, so
        // 99999999.99 passes, while 99999999.999 rounds to 100000000 and is refused. Above 12
        // whole digits no limit is tested.
        if (whole <= 12) {
            qint64 limit = 1;
            for (int i = 0; i < whole; ++i)
                limit *= 10;
            if (qAbs(d.units() / Decimal::kUnit) >= limit)
                return std::nullopt;
        }
        return QVariant::fromValue(d);
    }
    default:
        // A negative maxChars means no limit. The length is that of the untrimmed text, because
        // that is what is stored.
        if (column.maxChars >= 0 && text.size() > column.maxChars)
            return std::nullopt;
        return QVariant(text);
    }
}

} // namespace qz::basicinfo

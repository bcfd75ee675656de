/*
 * Tries a fixed list of date formats in order and returns the day of the first that fits the whole
 * text.
 */
#include "components/basic-info/fieldtext.h"

#include <QDateTime>

namespace qz::basicinfo {

std::optional<QDate> parseFieldDate(const QString& text)
{
    for (const char* f : {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd", "yyyy-M-d H:m:s", "yyyy/M/d H:m:s"}) {
        // "M" and "d" take one or two digits, hence no extra formats.
        const QDateTime d = QDateTime::fromString(text, QString::fromLatin1(f));
        if (d.isValid())
            return d.date();
        const QDate day = QDate::fromString(text, QString::fromLatin1(f));
        if (day.isValid())
            return day;
    }
    return std::nullopt;
}

} // namespace qz::basicinfo

/*
 * Translates statements, parameters and results between Qt's types and PostgreSQL's text format.
 * On the way out, numberedPlaceholders rewrites the SQL and Params turns each value into text or a
 * null pointer, so the order of the list must match the order of the "?" marks. On the way back,
 * readValue picks a reading by the column's type id, while plainDecimal is a shorter path for
 * ordinary numerics that answers nothing when readValue has to do the work. Both numeric paths
 * share plainNumeric. Timestamps pass through a cache kept per thread.
 */
#include "platform/db/pgsessionvalues.h"
#include "platform/decimal/decimal.h"

#include <QDateTime>
#include <QHash>
#include <charconv>
#include <cmath>
#include <cstring>
#include <libpq-fe.h>

namespace qz::db {

namespace {

// PostgreSQL type ids of result columns.
enum : unsigned {
    OidBool = 16, OidBytea = 17, OidChar = 18, OidName = 19, OidInt8 = 20, OidInt2 = 21, OidInt4 = 23,
    OidRegproc = 24, OidText = 25, OidOid = 26, OidXid = 28, OidCid = 29, OidFloat4 = 700, OidFloat8 = 701,
    OidBpchar = 1042, OidVarchar = 1043, OidDate = 1082, OidTime = 1083, OidTimestamp = 1114,
    OidTimestampTz = 1184, OidTimeTz = 1266, OidNumeric = 1700
};

// In Qt 6 a QVariant holding a null QString or an invalid date is not itself null, so the held
// value is looked at too. An empty string that is not null stays a value and is sent as empty
// text.
bool isNullValue(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    default:
        return false;
    }
}

QByteArray doubleText(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    // to_chars writes the shortest text that reads back as the same double, so 0.1 goes out as
    // "0.1". Its longest form has 24 characters, as in "-2.2250738585072014e-308".
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    return QByteArray(buf, r.ptr - buf);
}

// A parameter as the text form the server reads for any type.
QByteArray paramText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->toUtf8();
    case QMetaType::QByteArray:
        return "\\x" + static_cast<const QByteArray*>(v.constData())->toHex();
    case QMetaType::Bool:
        // Both integer and boolean columns read "1" and "0", which "true" and "false" would not
        // allow.
        return v.toBool() ? "1" : "0";
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QByteArray::number(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return doubleText(v.toDouble());
    case QMetaType::QDateTime:
        // The wall-clock time as written: the columns hold no time zone.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + " 00:00:00";
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toUtf8();
    default:
        if (v.typeId() == QMetaType::fromType<Decimal>().id())
            return v.value<Decimal>().toString().toUtf8(); // exact
        return v.toString().toUtf8();
    }
}

// A numeric's text of at most six places without its trailing zeros
// ("12.500000" -> "12.5", "-0.000000" -> "0"); empty when the text is not
// of that plain form.
QByteArrayView plainNumeric(const char* val, int len)
{
    int i = val[0] == '-' ? 1 : 0;
    const int digits = i;
    while (i < len && val[i] >= '0' && val[i] <= '9')
        ++i;
    if (i == digits)
        return {};
    int end = i;
    if (i < len) {
        if (val[i] != '.')
            return {};
        const int dot = i++;
        while (i < len && val[i] >= '0' && val[i] <= '9')
            ++i;
        // More than six places are refused rather than cut, which leaves readValue to pass the
        // text to Decimal.
        if (i != len || i - dot - 1 > 6)
            return {};
        end = len;
        while (end > dot + 1 && val[end - 1] == '0')
            --end;
        if (end == dot + 1)
            end = dot;
    }
    // The answer views the caller's text and lives no longer than it; only the "0" below is a
    // literal.
    QByteArrayView v(val, end);
    if (digits == 1) {
        bool zero = true;
        for (qsizetype k = 1; k < v.size() && zero; ++k)
            zero = v[k] == '0' || v[k] == '.';
        if (zero)
            return QByteArrayView("0", 1);
    }
    return v;
}

} // namespace

namespace pg {

// Copies the SQL byte by byte and numbers the "?" marks from left to right: "a = ? AND b = '?' AND
// c = ?" becomes "a = $1 AND b = '?' AND c = $2". Working on UTF-8 is sound because the bytes of a
// multi-byte character never equal an ASCII quote or mark.
QByteArray numberedPlaceholders(const QString& sql)
{
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 16);
    int n = 0;
    const qsizetype len = in.size();
    for (qsizetype i = 0; i < len; ++i) {
        const char c = in[i];
        if (c == '\'' || c == '"') {
            // In an E'...' literal a backslash also escapes the quote. Without this, E'it\'s ?'
            // would seem to end after the backslash, and its "?" would be numbered.
            const bool backslashes = c == '\'' && i > 0 && (in[i - 1] == 'E' || in[i - 1] == 'e');
            out += c;
            for (++i; i < len; ++i) {
                out += in[i];
                if (backslashes && in[i] == '\\' && i + 1 < len) {
                    out += in[++i];
                    continue;
                }
                if (in[i] == c) {
                    // A doubled quote stands for one quote inside the literal, so the literal goes
                    // on.
                    if (i + 1 < len && in[i + 1] == c) {
                        out += in[++i];
                        continue;
                    }
                    break;
                }
            }
        } else if (c == '-' && i + 1 < len && in[i + 1] == '-') {
            for (; i < len && in[i] != '\n'; ++i)
                out += in[i];
            if (i < len)
                out += '\n';
        } else if (c == '/' && i + 1 < len && in[i + 1] == '*') {
            const qsizetype end = in.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? len : end + 2;
            out += in.mid(i, stop - i);
            i = stop - 1;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++n);
        } else {
            out += c;
        }
    }
    return out;
}

// The pointers in values lead into the byte arrays of texts, so the object must live until libpq
// has taken the parameters. A null gets an empty entry in texts to keep both lists at the same
// index; an empty string gets a pointer to empty text, not a null pointer.
Params::Params(const QVariantList& params)
{
    texts.reserve(params.size());
    values.reserve(params.size());
    for (const auto& p : params) {
        if (isNullValue(p)) {
            texts.emplace_back();
            values.push_back(nullptr);
        } else {
            texts.push_back(paramText(p));
            values.push_back(texts.back().constData());
        }
    }
}

namespace {

QDateTime parseTimestamp(const char* val, int len)
{
    const QString s = QString::fromLatin1(val, len);
    QDateTime d = QDateTime::fromString(s, Qt::ISODate);
    if (!d.isValid()) {
        // When the ISO reading fails, the first 23 characters, as in "2024-01-02 03:04:05.678",
        // are tried, then the first 19 without the fraction. If these fail too, the answer is an
        // invalid date and time.
        const QString plain = s.left(23);
        d = QDateTime::fromString(plain, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (!d.isValid())
            d = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return d;
}

// A timestamp's text as a local date and time. Making one asks the C
// library for the time zone, which reads the zone file's status every time;
// a column of dates repeats a few days over many rows, so the last ones
// made are kept (per thread: reports read on worker threads too).
QDateTime timestampValue(const char* val, int len)
{
    struct Made {
        char text[32];
        int len = -1;
        QDateTime value;
    };
    constexpr int kKept = 1024; // a few years of days
    thread_local Made made[kKept];
    if (len <= 0 || len > int(sizeof(Made::text)))
        return parseTimestamp(val, len);
    // The hash picks one slot, and a new text simply replaces what was there. The full text is
    // compared, so two texts sharing a slot cost a new parse but never give a wrong date; the
    // starting length of -1 matches no text.
    Made& m = made[qHashBits(val, size_t(len)) % kKept];
    if (m.len != len || memcmp(m.text, val, size_t(len)) != 0) {
        m.value = parseTimestamp(val, len);
        memcpy(m.text, val, size_t(len));
        m.len = len;
    }
    return m.value;
}

} // namespace

std::optional<Decimal> plainDecimal(const char* val, int len, unsigned type)
{
    if (type != OidNumeric || len <= 0)
        return std::nullopt;
    const QByteArrayView plain = plainNumeric(val, len);
    if (plain.isEmpty())
        return std::nullopt;
    const qsizetype first = plain.front() == '-' ? 1 : 0;
    std::int64_t whole = 0;
    qsizetype i = first;
    for (; i < plain.size() && plain[i] != '.'; ++i) {
        // A thirteenth digit before the point is refused. Twelve digits with six places stay below
        // 10^18, which a signed 64-bit integer holds; one digit more could overflow it.
        if (i - first == 12)
            return std::nullopt;
        whole = whole * 10 + (plain[i] - '0');
    }
    std::int64_t part = 0;
    int places = 0;
    for (++i; i < plain.size(); ++i, ++places)
        part = part * 10 + (plain[i] - '0');
    // Fills the fraction up to kScale places: for "-1234.5", whole is 1234 and part is 5 with one
    // place, so part is multiplied by ten kScale - 1 times. The sign is applied last, so "-0.5"
    // keeps it although its whole part is 0.
    for (; places < Decimal::kScale; ++places)
        part *= 10;
    const std::int64_t units = whole * Decimal::kUnit + part;
    return Decimal::fromUnits(first ? -units : units);
}

// The text must end in a zero byte, as libpq's values do, since some cases ignore len. A NULL has
// to be told apart by the caller beforehand: libpq shows it as empty text.
QVariant readValue(const char* val, int len, unsigned type)
{
    switch (type) {
    case OidBool:
        return val[0] == 't' ? 1 : 0;
    case OidInt2:
    case OidInt4:
    case OidOid:
    case OidRegproc:
    case OidXid:
    case OidCid: {
        qlonglong i = 0;
        std::from_chars(val, val + len, i);
        // The other ids are unsigned 32-bit numbers up to 4294967295, too large for an int, so
        // they are answered as 64-bit.
        return type == OidInt2 || type == OidInt4 ? QVariant(int(i)) : QVariant(i);
    }
    case OidInt8: {
        qlonglong i = 0;
        std::from_chars(val, val + len, i);
        return i;
    }
    case OidNumeric: {
        // Exact text ("1234.500000"), read as the embedded store's numbers
        // read: six places at most, no trailing zeros. The usual text (six
        // places or fewer) only loses its trailing zeros; anything else
        // goes through Decimal.
        if (const QByteArrayView plain = plainNumeric(val, len); !plain.isEmpty())
            return QString::fromLatin1(plain.data(), plain.size());
        const QString s = QString::fromLatin1(val, len);
        if (const auto d = Decimal::parse(s))
            return d->toString();
        return s;
    }
    case OidFloat4:
    case OidFloat8: {
        if (qstricmp(val, "NaN") == 0)
            return std::nan("");
        if (qstricmp(val, "Infinity") == 0)
            return HUGE_VAL;
        if (qstricmp(val, "-Infinity") == 0)
            return -HUGE_VAL;
        double d = 0;
        std::from_chars(val, val + len, d);
        return d;
    }
    case OidDate:
        return QDate::fromString(QString::fromLatin1(val, len), Qt::ISODate).startOfDay();
    case OidTime:
    case OidTimeTz:
        // Twelve characters hold hh:mm:ss.zzz, so "12:34:56.789012" is read as "12:34:56.789".
        return QTime::fromString(QString::fromLatin1(val, len).left(12), Qt::ISODate);
    case OidTimestamp:
    case OidTimestampTz:
        return timestampValue(val, len);
    case OidBytea: {
        size_t n = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(val), &n);
        // Makes its own copy, because libpq's buffer is freed on the next line.
        QByteArray b(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        return b;
    }
    default:
        return QString::fromUtf8(val, len);
    }
}

} // namespace pg

// Booleans count as integers, in line with the 1 or 0 that readValue answers. Times without a date
// and the regproc, xid and cid ids have no case here and come out as Unknown, although readValue
// does read them.
ColumnKind pgColumnKind(unsigned typeOid)
{
    switch (typeOid) {
    case OidBool:
    case OidInt2:
    case OidInt4:
    case OidInt8:
    case OidOid:
        return ColumnKind::Integer;
    case OidNumeric:
        return ColumnKind::Numeric;
    case OidFloat4:
    case OidFloat8:
        return ColumnKind::Real;
    case OidChar:
    case OidName:
    case OidText:
    case OidBpchar:
    case OidVarchar:
        return ColumnKind::Text;
    case OidDate:
    case OidTimestamp:
    case OidTimestampTz:
        return ColumnKind::DateTime;
    case OidBytea:
        return ColumnKind::Blob;
    default:
        return ColumnKind::Unknown;
    }
}

} // namespace qz::db

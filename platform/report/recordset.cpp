/*
 * Converts incoming values to the type of a report field and gathers them record by record. The
 * setters look up the field first and write into the open record, current_; setInt, setBool and
 * setValue convert what they get and hand it to another setter, so the rules for numbers sit
 * mostly in setDecimal and setDouble. Setters work between append and post, because current_ has
 * no slots outside that span. A null QVariant marks an empty field throughout.
 */
#include "platform/report/recordset.h"

#include "platform/decimal/decimal.h"

#include <QRegularExpression>

#include <cmath>

namespace qz::report {

namespace {

// Whole numbers kept in a money value must fit Decimal's range.
constexpr qint64 kMaxWhole = 9'000'000'000'000LL;

// Blank text counts as false, while an unknown word gives nullopt, so setText stores false for ""
// but empties the field for "maybe".
std::optional<bool> parseBool(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("-1") || t == QLatin1String("true") || t == QLatin1String("yes")
        || t == QStringLiteral("是") || t == QStringLiteral("真"))
        return true;
    if (t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no")
        || t == QStringLiteral("否") || t == QStringLiteral("假"))
        return false;
    return std::nullopt;
}

std::optional<double> parseDouble(const QString& text)
{
    QString t = text.trimmed();
    // Grouping commas go before the conversion: "1,234.5" is read as 1234.5.
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QString dateTimeText(const QDateTime& v)
{
    // Exactly midnight is taken as a date without a time: 2024-03-05 00:00:00 gives "2024-03-05".
    return v.time() == QTime(0, 0) ? v.date().toString(QStringLiteral("yyyy-MM-dd"))
                                   : v.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

QDateTime parseDateTime(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})[-/.年](\d{1,2})[-/.月](\d{1,2})日?(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?\s*$)"));
    static const QRegularExpression compact(QStringLiteral(R"(^\s*(\d{4})(\d{2})(\d{2})\s*$)"));
    QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        m = compact.match(text);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime time(0, 0);
    // Without a time the last captured group is 3 and midnight stays. With "14:30" group 6 is
    // empty and the seconds become 0. Fractions of a second match but are dropped, since they have
    // no group.
    if (m.lastCapturedIndex() >= 5 && !m.captured(4).isEmpty())
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    // The patterns check the number of digits, not their range, so "2024-02-30" or "25:00" gets
    // this far and is rejected by QDate or QTime.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

void ReportRecordset::setFields(const QVector<Field>& fields)
{
    fields_ = fields;
    // Stored values are addressed by field index, so records made for the old fields would be
    // misread against the new ones.
    records_.clear();
    current_.clear();
    editing_ = false;
}

int ReportRecordset::indexOf(const FieldKey& key) const
{
    // A positive position is turned into an index: 3 gives 2, or -1 when there are just two
    // fields. Keys made from zero or a negative position have an empty name and end at the next
    // check.
    if (key.position() > 0)
        return key.position() <= fields_.size() ? key.position() - 1 : -1;
    if (key.name().isEmpty())
        return -1;
    // When several names match apart from letter case, the lowest index wins.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(key.name(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ReportRecordset::append()
{
    if (editing_)
        post();
    // One null slot per field. The record is sized here and stored unchanged by post, which lets
    // value() index a stored record after checking against fields_ alone.
    current_ = QVector<QVariant>(fields_.size());
    editing_ = true;
}

bool ReportRecordset::post()
{
    if (!editing_)
        return false;
    records_.append(current_);
    current_.clear();
    editing_ = false;
    return true;
}

void ReportRecordset::clearRecords()
{
    records_.clear();
    current_.clear();
    editing_ = false;
}

QVariant ReportRecordset::value(int record, int field) const
{
    if (record < 0 || record >= records_.size() || field < 0 || field >= fields_.size())
        return {};
    return records_[record][field];
}

// Finds the slot and type a setter is to write. On failure index is -1 and type stays unset, so
// callers must return before reading it.
bool ReportRecordset::store(const FieldKey& key, FieldType& type, int& index)
{
    index = editing_ ? indexOf(key) : -1;
    if (index < 0)
        return false;
    type = fields_[index].type;
    return true;
}

// Needs an index found while a record is open; it is not checked here. Writing a null empties the
// field and answers false, so a failed conversion takes a single call.
bool ReportRecordset::put(int index, const QVariant& v)
{
    current_[index] = v;
    return !v.isNull();
}

bool ReportRecordset::setText(const FieldKey& key, const QString& text)
{
    FieldType type;
    int i;
    if (!store(key, type, i))
        return false;
    // Blank text becomes 0 in number fields and false in Boolean ones, and counts as success. Text
    // fields keep the text as given, spaces included.
    const bool empty = text.trimmed().isEmpty();
    switch (type) {
    case FieldType::Text:
        return put(i, text);
    case FieldType::Integer: {
        const std::optional<Decimal> d = empty ? Decimal(0) : Decimal::parse(text);
        // units() counts in steps of 1/kUnit, so dividing after rounding to 0 places leaves the
        // whole number without a detour through double.
        return put(i, d ? QVariant(qint64(d->rounded(0).units() / Decimal::kUnit)) : QVariant());
    }
    case FieldType::Float: {
        const std::optional<double> d = empty ? 0.0 : parseDouble(text);
        return put(i, d ? QVariant(*d) : QVariant());
    }
    case FieldType::Money: {
        const std::optional<Decimal> d = empty ? Decimal(0) : Decimal::parse(text);
        return put(i, d ? QVariant::fromValue(*d) : QVariant());
    }
    case FieldType::Boolean: {
        const std::optional<bool> b = parseBool(text);
        return put(i, b ? QVariant(*b) : QVariant());
    }
    case FieldType::DateTime:
        if (empty) {
            current_[i] = QVariant(); // an empty date stays empty, and that is no failure
            return true;
        }
        // Unreadable text arrives as an invalid QDateTime, which setDateTime stores as null and
        // answers with false.
        return setDateTime(key, parseDateTime(text));
    }
    return false;
}

// Rounds for Integer fields, takes a nonzero amount as true for Boolean ones, and empties a
// DateTime field with false, as an amount is no date.
bool ReportRecordset::setDecimal(const FieldKey& key, const Decimal& value)
{
    FieldType type;
    int i;
    if (!store(key, type, i))
        return false;
    switch (type) {
    case FieldType::Text:
        return put(i, value.toString());
    case FieldType::Integer:
        return put(i, qint64(value.rounded(0).units() / Decimal::kUnit));
    case FieldType::Float:
        return put(i, value.toDouble());
    case FieldType::Money:
        return put(i, QVariant::fromValue(value));
    case FieldType::Boolean:
        return put(i, !value.isZero());
    case FieldType::DateTime:
        return put(i, QVariant());
    }
    return false;
}

bool ReportRecordset::setInt(const FieldKey& key, qint64 value)
{
    // Up to 9,000,000,000,000 the value stays exact as a Decimal. Beyond that setDouble keeps it
    // for Text and Float fields and empties the others: 10,000,000,000,000 is stored in a Float
    // field but leaves a Money field null.
    if (std::llabs(value) <= kMaxWhole)
        return setDecimal(key, Decimal(static_cast<long long>(value)));
    return setDouble(key, double(value));
}

bool ReportRecordset::setDouble(const FieldKey& key, double value)
{
    const int i = editing_ ? indexOf(key) : -1;
    // Text only fills in for a missing field here; the i >= 0 tests below skip it.
    const FieldType type = i < 0 ? FieldType::Text : fields_[i].type;
    // Fifteen significant digits hide binary noise: 0.30000000000000004 is stored as "0.3".
    if (i >= 0 && std::isfinite(value) && type == FieldType::Text)
        return put(i, QString::number(value, 'g', 15)); // the shortest text of the number
    if (i >= 0 && std::isfinite(value) && type == FieldType::Float)
        return put(i, value);
    // Empties the field for a NaN, an infinity or a number outside the Decimal range, before
    // fromDouble would have to convert it.
    if (i >= 0 && !(std::isfinite(value) && std::fabs(value) <= double(kMaxWhole)))
        return put(i, QVariant());
    return setDecimal(key, Decimal::fromDouble(value));
}

bool ReportRecordset::setBool(const FieldKey& key, bool value)
{
    const int i = editing_ ? indexOf(key) : -1;
    // These are words parseBool reads back. Other types get 1 or 0, which setDecimal turns into
    // true or false for a Boolean field.
    if (i >= 0 && fields_[i].type == FieldType::Text)
        return put(i, value ? QStringLiteral("是") : QStringLiteral("否"));
    return setDecimal(key, Decimal(value ? 1 : 0));
}

// The date and time are relabelled as UTC, not converted: 14:30 at offset +08:00 is kept as 14:30,
// not 06:30. Fields other than Text and DateTime are emptied.
bool ReportRecordset::setDateTime(const FieldKey& key, const QDateTime& value)
{
    FieldType type;
    int i;
    if (!store(key, type, i))
        return false;
    if (!value.isValid())
        return put(i, QVariant());
    // kept as the wall-clock date and time it shows, free of time zones
    const QDateTime wall = value.timeSpec() == Qt::UTC ? value : QDateTime(value.date(), value.time(), Qt::UTC);
    switch (type) {
    case FieldType::Text:
        return put(i, dateTimeText(wall));
    case FieldType::DateTime:
        return put(i, wall);
    default:
        return put(i, QVariant());
    }
}

bool ReportRecordset::setValue(const FieldKey& key, const QVariant& v)
{
    // Nothing is written; the answer just tells whether a record is open and has the field.
    if (v.isNull()) {
        FieldType type;
        int i;
        return store(key, type, i);
    }
    // Decimal is a user-defined type without a QMetaType constant to use as a case label, so it is
    // tested before the switch.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return setDecimal(key, v.value<Decimal>());
    switch (v.typeId()) {
    case QMetaType::Bool:
        return setBool(key, v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
        return setInt(key, v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // An unsigned value above 9,223,372,036,854,775,807 does not fit qint64 and goes on as a
        // double.
        return v.toULongLong() <= quint64(std::numeric_limits<qint64>::max()) ? setInt(key, v.toLongLong())
                                                                             : setDouble(key, v.toDouble());
    case QMetaType::Double:
    case QMetaType::Float:
        return setDouble(key, v.toDouble());
    case QMetaType::QDateTime:
        return setDateTime(key, v.toDateTime());
    case QMetaType::QDate:
        return setDateTime(key, QDateTime(v.toDate(), QTime(0, 0), Qt::UTC));
    // Strings, and kinds not listed above, are parsed from their text: "12" puts 12 into an
    // Integer field.
    default:
        return setText(key, v.toString());
    }
}

} // namespace qz::report

#pragma once
// The detail record set of a report: the template's typed fields and the
// records fed into them. A record is appended, its fields set by name
// (without regard to letter case) or by 1-based position, then posted.
// Every setter converts to the field's type and stores it; a field that does
// not exist is skipped, a value that cannot be converted leaves the field
// empty. Both answer false, so a feed can tell.
#include "platform/report/template.h"

#include <QDateTime>
#include <QVariant>
#include <QVector>

namespace qz {
class Decimal;
}

namespace qz::report {

// A field by its name or by its 1-based position.
class FieldKey {
public:
    FieldKey(const QString& name) : name_(name) {}
    FieldKey(const char* name) : name_(QString::fromUtf8(name)) {}
    FieldKey(int position) : position_(position) {}
    const QString& name() const { return name_; }
    int position() const { return position_; }

private:
    QString name_;
    int position_ = 0;
};

class ReportRecordset {
public:
    // Takes the fields of a template and drops every record.
    void setFields(const QVector<Field>& fields);
    const QVector<Field>& fields() const { return fields_; }
    int fieldCount() const { return int(fields_.size()); }
    // The field at a 1-based position; nullptr when there is none.
    const Field* field(int position) const
    {
        return position >= 1 && position <= fields_.size() ? &fields_[position - 1] : nullptr;
    }
    // 0-based index of the field, or -1.
    int indexOf(const FieldKey& key) const;

    // Starts a new, empty record; a record appended before and not posted is posted first.
    void append();
    // Stores the current record; false when none was appended.
    bool post();
    bool editing() const { return editing_; }

    bool setText(const FieldKey& key, const QString& text);
    bool setInt(const FieldKey& key, qint64 value);
    bool setDouble(const FieldKey& key, double value);
    bool setBool(const FieldKey& key, bool value);
    bool setDateTime(const FieldKey& key, const QDateTime& value);
    // Exact amounts and quantities: money fields keep every place.
    bool setDecimal(const FieldKey& key, const Decimal& value);
    // A NULL value leaves the field as it is; other values go through the setter of their kind.
    bool setValue(const FieldKey& key, const QVariant& value);

    int recordCount() const { return int(records_.size()); }
    // A stored value (NULL when empty): QString, qint64, double, Decimal, bool or QDateTime by the field's type.
    QVariant value(int record, int field) const;
    void clearRecords();

private:
    bool store(const FieldKey& key, FieldType& type, int& index);
    bool put(int index, const QVariant& v);

    QVector<Field> fields_;
    QVector<QVector<QVariant>> records_;
    QVector<QVariant> current_;
    bool editing_ = false;
};

// Reads a date or date and time from the texts the programs print and type:
// "2024-03-05", "2024/3/5", "2024.03.05", "20240305", with an optional time
// "14:30" or "14:30:15". Invalid when it is none of them. Date-time values
// are kept as the wall-clock time they show (with the UTC time spec).
QDateTime parseDateTime(const QString& text);

} // namespace qz::report

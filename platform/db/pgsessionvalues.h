#pragma once
// How values cross between a PostgreSQL session and the server: the "?"
// placeholders of a statement as libpq numbers them, the parameters in the
// text form the server reads for any type, and the values of a result read
// from their text in the forms both backends answer.
#include "platform/db/recordset.h"
#include "platform/decimal/decimal.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

namespace qz::db {

// Kind of a result column from its PostgreSQL type id.
ColumnKind pgColumnKind(unsigned typeOid);

namespace pg {

// "?" placeholders outside quotes and comments become $1, $2, ...
QByteArray numberedPlaceholders(const QString& sql);

// A statement's parameters as libpq takes them: a text per value, a null
// pointer for a NULL.
struct Params {
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    explicit Params(const QVariantList& params);
    int count() const { return int(values.size()); }
    const char* const* data() const { return values.empty() ? nullptr : values.data(); }
};

// A value of a result from its text (libpq's text format) and its column's
// type id.
QVariant readValue(const char* val, int len, unsigned type);

// The usual text of a numeric ("-1234.5", six places or fewer, at most 12
// digits before the point) read as an amount in place; nothing for any
// other text or type, which the caller reads through readValue.
std::optional<Decimal> plainDecimal(const char* val, int len, unsigned type);

} // namespace pg

} // namespace qz::db

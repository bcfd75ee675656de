#pragma once
// The text a user types for a date field (a card's value cell, the item
// list's search box), read as a day; and a field's text as its column takes
// it (the item card's save, the basic-data import).
#include "platform/db/backend.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace qz::basicinfo {

// "2024-03-05", "2024/3/5", "2024.3.5", "20240305", also with a time after
// the day (which is dropped); none for anything else.
std::optional<QDate> parseFieldDate(const QString& text);

// A plain field's text, trimmed, as a value its column takes, by field type
// (tblTableInfo.fFieldType): a date field a day (empty: 1900-01-01); a
// currency or number field a Decimal rounded to the column's places, or to
// `decimals` (0 to 6) for a number column without declared places (empty: 0);
// a text field the text as it stands, when it fits the column's length.
// None when the text is no such value or does not fit the column.
std::optional<QVariant> storedFieldValue(int fieldType, const QString& text, const db::ColumnType& column,
                                         int decimals = -1);

} // namespace qz::basicinfo

#pragma once
// How a stored field value prints.
//
// Number formats: digit places "0" (always shown) and "#" (shown when not
// zero) after an optional decimal point, "," anywhere in the whole part for
// thousands separators, any other characters printed as they stand before
// or after the number: "#,##0.00", "0.0000", "¥#,##0.00", "0". Numbers are
// rounded half away from zero. Without a format: money "#,##0.00", integers
// as they are, floats in their shortest form.
// Date formats use the letters yyyy, MM, dd, hh, mm, ss; without a format a
// date prints as "2024-03-05" (with " 14:30:00" when it has a time).
// Booleans print "是" or "否".
#include "platform/report/template.h"

#include <QVariant>

namespace qz::report {

// A value as recordset.h stores it (NULL prints nothing).
QString formatValue(const QVariant& value, FieldType type, const QString& format, bool blankWhenZero = false);

} // namespace qz::report

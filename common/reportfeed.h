#pragma once
// The feed of query rows into a print template's detail records, shared by
// the programs and the component libraries.
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/report/report.h"

namespace qz::common {

// Appends one record of the report's detail record set per row of rs, from
// the first row, in order (a result without rows adds nothing). A report
// field takes the value of the first column whose name equals its own without
// regard to letter case; fields without such a column, and columns without
// such a field, take no part; a NULL leaves the field empty. Values are set
// by the field's type: text (the value's text form), integer, float,
// boolean, date-time; any other type (money) takes the value as it is, an
// amount exactly. Records already fed stay. Shows nothing: a value the
// field's type cannot take throws DbError naming the field, and the records
// appended before it stay.
void GRFetchRecordFromRecordset(report::Report& report, const db::Recordset& rs);

} // namespace qz::common

#pragma once
// Shared routines of the voucher library's windows: the settings file and
// the feed of query rows into a print template's records.
//
// The library reads and writes the suite's one settings file
// "setupInfo.ini" in the user's configuration folder (not the program folder
// init hands over, which may be read-only and shared). In this library only
// the voucher list keeps a value there: the frozen columns of its grid,
// section "LockCols", key "Lock" followed by the library's module number.
#include "common/inifile.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/report/report.h"

namespace qz::voucher {

// Path of the settings file; GetIniS and SetIniS read and write it.
using common::AppProfileName;
using common::GetIniS;
using common::SetIniS;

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

} // namespace qz::voucher

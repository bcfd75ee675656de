#pragma once
// Shared routines of the voucher library's windows: the settings file and
// the feed of query rows into a print template's records (common/reportfeed.h).
//
// The library reads and writes the suite's one settings file
// "setupInfo.ini" in the user's configuration folder (not the program folder
// init hands over, which may be read-only and shared). In this library only
// the voucher list keeps a value there: the frozen columns of its grid,
// section "LockCols", key "Lock" followed by the library's module number.
#include "common/inifile.h"
#include "common/reportfeed.h"

namespace qz::voucher {

// Path of the settings file; GetIniS and SetIniS read and write it.
using common::AppProfileName;
using common::GetIniS;
using common::SetIniS;

using common::GRFetchRecordFromRecordset;

} // namespace qz::voucher

#pragma once
// This desktop's passwords of the report logins (platform/db/reportpasswords.h):
// kept sealed for the current user in the per-user settings store, one per
// server and report role.
#include "platform/db/reportpasswords.h"

namespace qz::common {

db::ReportPasswords& sealedReportPasswords();

} // namespace qz::common

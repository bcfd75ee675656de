#pragma once
// The routine of the report-period window (frmdate.cpp): stores the header
// values of a self-defined report run and records the chosen year and
// period in the account set.
class QWidget;

namespace qz::finance {

// Reads the last day of the chosen finance period and the company name,
// records the year and period as settings 101 and 102 (one transaction),
// and then writes Value1 to Value4 to the per-user store ("QzCW" /
// "ParamValue"). Answers false, after showing why, when the choice could not
// be recorded; the per-user values are then left as they were.
bool saveReportPeriod(QWidget* parent, int year, int period);

} // namespace qz::finance

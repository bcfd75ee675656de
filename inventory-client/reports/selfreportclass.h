#pragma once
// The self-defined report class of the inventory client's commands
// ({EE847580-…}, outsideclasses.h): selfReportFun(strConnString, strTitle,
// strSerialNo, strAppPath) shows the list of self-defined SQL reports
// (frmselfreportmain.h) modally.

namespace qz::inventory {

// Registers the class under its outside class id.
void registerSelfReportClass();

} // namespace qz::inventory

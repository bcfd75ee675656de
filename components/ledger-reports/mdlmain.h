#pragma once
// The ledger-report library's module state. One ModuleState per loaded
// library (state()), filled by every init and read by every window of the
// library:
// - the login context and the one connection gConn with openDB / closeDB /
//   scope() (common/componentstate.h), plus the operator and company names
//   that init reads from the per-user store;
// - the hand-over values of the print paths that a filter window sets for
//   the report it runs (gReportType, gReportPrintInfoType, gPrintSubTitle).
//   They are hand-overs only: each result window keeps the template id and
//   subtitle of its own last run.
#include "common/componentstate.h"

#include <QString>

namespace qz::ledger {

class ModuleState : public common::ComponentState {
public:
    QString gLoginUserName; // per-user "QzCommERP" / "SystemLogin" / "gLoginUserName"
    QString gStockName;     // per-user "QzCommERP" / "SystemSetup" / "StockName"

    // ---- print hand-over of the report run last ----
    short gReportType = 0;          // template id
    short gReportPrintInfoType = 0; // layout key of the spreadsheet preview
    QString gPrintSubTitle;         // the filter description

    // Stores the login context and reads the two per-user values; opens
    // nothing. Answers 0.
    int init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
             const QString& strAppPath);
};

// The library's one module state.
ModuleState& state();

// The folder the library's windows hand to the pickers they create as their
// program folder: the folder the library was loaded from.
QString libraryFolder();

} // namespace qz::ledger

#pragma once
// The ledger-report library's module state. One ModuleState per loaded
// library (state()), filled by every init and read by every window of the
// library:
// - the login context and the one connection gConn with openDB / closeDB /
//   scope() (common/componentstate.h), plus the operator and company names
//   that init reads from the per-user store;
// - the hand-over values of the print paths that a filter window or a print
//   command sets for the report it runs or prints (gReportType,
//   gReportPrintInfoType, gPrintSubTitle; for grid printing gReportType as
//   the print type, gPrintInfoType, gReportTitleTip). They are hand-overs
//   only: each result window keeps the template id and subtitle of its own
//   last run, each grid print window the print type and page key it was
//   built with.
// - the entry list of the detail-type reports (gEntries) and the index of
//   the entry on screen (gItemIndex).
#include "common/componentstate.h"

#include <QString>
#include <QVector>

namespace qz::ledger {

// One entry of a detail-type report: an account, or an account with one
// accounting item.
struct LedgerEntry {
    QString itemId;      // the account's id, as text
    QString itemTitle;   // code "--" full name
    QString hsItemTitle; // item name "(" code ")"; "()" without item
    QString hsItemId;    // the item's id, as text; "0" without item
};

class ModuleState : public common::ComponentState {
public:
    QString gLoginUserName; // per-user "QzCommERP" / "SystemLogin" / "gLoginUserName"
    QString gStockName;     // per-user "QzCommERP" / "SystemSetup" / "StockName"

    // ---- print hand-over of the report run last ----
    short gReportType = 0;          // template id; the print type (1-13) while grid printing runs
    short gReportPrintInfoType = 0; // layout key of the spreadsheet preview
    short gPreviewZoomIndex = 0;    // zoom entry of the spreadsheet preview, set by its page setup
    QString gPrintSubTitle;         // the filter description

    // ---- the entries of the detail-type report on screen ----
    QVector<LedgerEntry> gEntries;
    int gItemIndex = 0;

    // ---- quantity-amount ledgers: decimals of quantities and unit prices ----
    short gQtyDecimals = 2;   // tblSystemInfo code 63
    short gPriceDecimals = 2; // tblSystemInfo code 64

    // ---- multi-column ledger: the definition the editor opens ----
    qint32 gMultiColsId = 0;      // the definition chosen in the filter window's list
    qint16 gMultiColsEditMode = 0; // 0 a new definition, 1 a change of gMultiColsId

    // ---- grid printing ----
    int gPrintInfoType = 0;  // page-setup key of printGrid: the multi-column ledger definition run last
    QString gReportTitleTip; // the subtitle line of the report printed ("@TitleTip")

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

#pragma once
// The voucher library's module-wide values of voucher management: what init
// adds to the login context, the values read from the account set and the
// per-user store, and the hand-over values through which one window tells the
// next which voucher to show and how. They are part of the library's one
// ModuleState (mdlmain.h) and live as long as the library is loaded.
//
// Hand-over rules (the opener sets before showing, the reader clears):
//   new voucher (finance client)  gOpenFromList 0, gViewOnly 0
//   one voucher (ledger row)      gInterIds {id, ""}, gInterIndex 0, gInterId,
//                                 gVoucherLoading 1, gViewOnly 1
//   new voucher (voucher list)    gInterId 0, gOpenFromList 1, gListRow, gListTopRow
//   modify (voucher list)         gInterIds, gInterIndex, gListRow, gListTopRow,
//                                 gInterId, gOpenFromList 1, gVoucherLoading 1;
//                                 gInterId 0 after the window closed
//   copy (voucher list)           as modify and gCopyVoucher 1; gInterId 0 and
//                                 gCopyVoucher 0 after, whatever happened
//   cash flow / delete one (list) gInterId; gInterId 0 after
// The voucher window sets gVoucherLoading back to 0 when it starts loading,
// gInterId to 0 once it has loaded that voucher and gCopyVoucher to 0 once it
// took the copy; gInterId, gCopyVoucher and gVoucherLoading rest at 0 after
// every command, so a later new voucher starts empty.
#include <QString>
#include <QStringList>

namespace qz::voucher {

// The module number of the voucher library (keys of the list's widths and
// frozen columns).
inline constexpr short kVoucherModuleNumber = 100;

struct VoucherGlobals {
    // ---- set by init and at the creation of a clsVoucher ----
    short gModuleNumber = 0; // 100 once init ran
    short gSaveNew = 0;      // start a new voucher after saving (per-user store, option 58)

    // ---- current finance period (tblSystemInfo 53, 54), as the last window
    // that loaded them read it ----
    short gCurrentYear = 0;
    short gCurrentPeriod = 0;
    short gNumberPerYear = 0; // tblSystemInfo 24: 1 numbering per year, 0 per period

    // The view the default voucher print template reads (tblBillPrint type 18).
    QString gPrintViewName;

    // ---- voucher hand-over ----
    qint32 gInterId = 0;     // voucher the next window opens or works on; 0 none (a new voucher);
                             // also the template or template category a list hands to its editor
    short gEditMode = 0;     // a list opens its editor for a new record (0) or a stored one (1)
    QStringList gInterIds;   // ids the voucher window steps through, in list order
    qint32 gInterIndex = 0;  // position of the shown voucher in gInterIds from 1; 0 from a ledger row
    qint32 gInterCount = 0;  // vouchers in the last fill of the voucher list
    short gViewOnly = 0;     // 1: the voucher window shows one voucher read-only
    short gCopyVoucher = 0;  // 1: the voucher window takes the handed voucher into a new one
    qint32 gListRow = 0;     // current row of the voucher list, put back after a refresh
    qint32 gListTopRow = 0;  // first visible row of the voucher list, the same
};

} // namespace qz::voucher

#pragma once
// The voucher library's module state and its connection routines.
//
// One ModuleState per loaded library (state()) is shared by every entry
// class and every window of the library:
// - the login context that init stores (gConnectionString, gTitle,
//   gLoginUserId, gAppPath); a later init from any caller overwrites it;
// - the one connection gConn: a database routine holds a scope for the time
//   it works on the database, which opens the connection (or finds it open)
//   and closes it on every exit, so no connection is held between
//   operations:
//
//       auto s = state().scope(this);  // openDB; its message on failure
//       if (!s)
//           return false;
//       return s.run([&](db::Connection& c) { ... }); // an error: its text, critical, gTitle
//
// - the hand-over values between windows: an opener sets the inputs
//   (gParamCall, gParamValue, gKMFormType, gEditId, gCopyMode) right before
//   it shows a window modally, and after the window has closed reads and
//   empties the results (gReturnNumber, gReturnItemId, gReturnName) and sets
//   gParamCall back to 0.
// Ids come from common::getMaxNum on conn(), inside the caller's transaction
// when it has one; rights from isHaveRight at the moment of a command.
#include "common/componentstate.h"
#include "components/voucher/voucherglobals.h"

#include <QString>
#include <functional>

class QWidget;

namespace qz::voucher {

// Modes of a picker-capable window (gParamCall).
enum ParamCall : short {
    kNormalWindow = 0,    // maintenance window
    kPickDetailAccount = 1, // picker: a detail account among the unlocked ones
    kPickAnyAccount = 2,    // picker: any account, locked ones included
};

// Which account windows are open (gKMFormType).
enum KMFormType : short {
    kKMManagement = 1,        // the account management window
    kKMDialogFromOutside = 2, // the account dialog opened from outside it
    kKMDialogFromManagement = 3, // the account dialog opened from it
};

// The login context (gConnectionString, gTitle, gLoginUserId, gAppPath), init,
// openDB, closeDB, scope() and session() come from common::ComponentState.
class ModuleState : public common::ComponentState, public VoucherGlobals {
public:
    // ---- hand-over values ----
    short gParamCall = kNormalWindow;
    QString gParamValue;
    short gKMFormType = 0;
    QString gReturnNumber;
    qint32 gReturnItemId = 0;
    QString gReturnName;
    qint32 gEditId = 0;
    short gCopyMode = 0;

    // ---- master lists (currencies, voucher words, explanations) ----
    // The row a list window hands to its editor or to its delete, disable and
    // enable routines, set right before; 0 a new row. Pick modes: the
    // currency window picks when gParamCall is 1, the explanation library
    // when it is not 0; a pick leaves the code (or the explanation's text) in
    // gReturnNumber and a currency's name in gReturnName.
    qint32 gEditItemId = 0;

    // ---- the open account windows ----
    // After a save the account card refreshes the windows gKMFormType names:
    // the account dialog (2, 3) reloads its trees, the management window
    // (1, 3) lists its accounts again and keeps its current and first visible
    // row. Each window sets its hook while it is open and empties it when it
    // closes; an empty hook is not called.
    std::function<void()> refreshKMDialog;
    std::function<void()> refreshKMShow;

    // ---- voucher form ----
    short gVoucherLoading = 0; // 1 while a saved voucher is opened: grid edits run no arithmetic
    short gCopyPrevExp = 0;    // option 67: a new line takes the explanation of the line above
    short gOpenFromList = 0;   // 1 when the voucher form was opened from the voucher list

    // ---- opening balances: the opening-balance window hands these to the
    // item-level window it opens ----
    qint32 gInitCurrencyId = 1; // the currency shown; 0 the composite view
    short gStartPeriod = 0;     // setting 52 as the window read it
    qint32 gInitAccountId = 0;  // the account of the item-level window (0: none open)
    qint32 gInitRow = 0;        // its row in the opening-balance grid (0: none)

    // ---- item-code lookup (checkitemnumber.h) ----
    // The item the last successful lookup found: fName, fNumber, fItemId.
    QString gCheckItemName;
    QString gCheckItemNumber;
    QString gCheckItemId;

    // Empties the three picker results.
    void clearReturn();
};

// The library's one module state.
ModuleState& state();

// The routines every window of the library calls, on state(). isHaveRight:
// true when the logged-in user holds the right code; a refusal shows nothing,
// an error its text (critical, gTitle). See common/haveright.h.
inline bool openDB(QWidget* parent = nullptr) { return state().openDB(parent); }
inline void closeDB() { state().closeDB(); }
inline bool isHaveRight(const QString& code, QWidget* parent = nullptr)
{
    return common::isHaveRight(state(), code, parent);
}

} // namespace qz::voucher

#pragma once
// The commands of the main window's menus and pane entries: for each its
// right code and area, what it creates or opens, the arguments of the entry
// method and what follows the return. One table, read by the main window
// (menus, entries, dispatch) and by the tests.
#include <QString>
#include <QVariantList>
#include <QVector>

class QWidget;

namespace qz::finance {

enum class CommandKind {
    Component,    // gate, create the class, init, one entry method, release
    Window,       // gate (when a code is given), then a window of the program
    AdminWindow,  // user-type test, then a window of the program
    PeriodReopen, // gate, then the period-reopen procedure
};

// The arguments handed to the entry method after init.
enum class EntryArgs {
    None,          // cwInit, cwUnInit
    VoucherKeys,   // two caller keys of the voucher library
    VoucherKey,    // one caller key of the voucher library
    LedgerKey,     // one caller key of the ledger-report library
    ItemClass,     // basic-information clsBasicInfo.mainInterface for the row's class
    Unit,          // clsUnit.mainInterface (DBConnection set before init)
    BasicData,     // clsJCZL.mainInterface
    SelfReportKey, // clsSelfReport.cwSelfReport
};

enum class AfterReturn {
    None,
    RefreshPeriod,      // period status refresh
    SwitchInitEntries,  // initialisation entries switched when the call answered true
    RebuildWindow,      // the main window is closed and opened again, period status refreshed
};

// Opens a window of the program modally. Null while the window is not built,
// which shows the command disabled.
using WindowOpener = void (*)(QWidget* parent);

struct CommandRow {
    QString menu;     // menu item name, "MenuInputVoucher"
    QString caption;  // menu caption
    QString shortcut; // "Ctrl+I" or empty
    QString code;     // right code; empty for commands outside the gate
    QString area;     // second argument of the gate
    CommandKind kind = CommandKind::Component;
    QString classId;  // Component: the class id (components.h)
    QString method;   // Component: the entry method
    EntryArgs args = EntryArgs::None;
    int itemClass = 0; // ItemClass: the accounting-item class id
    AfterReturn after = AfterReturn::None;
    QString window;        // Window / AdminWindow: the window's name
    WindowOpener open = nullptr;
};

// Every command of the table, in menu order of the command list.
const QVector<CommandRow>& commandTable();
// The row of a menu item name; nullptr when the name is unknown.
const CommandRow* findCommand(const QString& menu);

// Whether the command can run in this build: its class is registered, its
// window is built, its procedure is registered.
bool commandAvailable(const CommandRow& row);

// The arguments of the row's entry method, in declaration order.
QVariantList entryArguments(const CommandRow& row, const QString& connectionString);

// True for the classes of the basic-information library, whose init takes
// the title, the user id and the program folder only.
bool initTakesThreeValues(const QString& classId);

// The server procedure the period reopen calls.
inline constexpr char kUnCloseProcedure[] = "sp_WQ_CWUnCloseStock";

} // namespace qz::finance

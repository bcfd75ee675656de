#pragma once
// The commands of the main window's menus and pane entries: for each its
// right code and area, what it creates or opens, the arguments of the entry
// method and what follows the return. One table, read by the main window
// (menus, entries, dispatch) and by the tests.
#include "common/entryclasses.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class QWidget;

namespace qz::finance {

enum class CommandKind {
    Component,    // gate, create the class, init, one entry method, release
    Window,       // gate (when a code is given), then a window of the program
    AdminWindow,  // user-type test, then a window of the program
    PeriodReopen, // gate, then the period-reopen procedure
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

// The typed call of a component row: creates a fresh instance of the class,
// hands it the login context (and, for clsUnit, the connection string as
// DBConnection), calls the entry method with its arguments and releases the
// instance. Answers the method's answer (a true cwInit / cwUnInit as 1), or
// nothing when the class could not be created (its message was shown).
using EntryCall = std::function<std::optional<int>(const entry::LoginValues& login, QWidget* parent)>;

struct CommandRow {
    QString menu;     // menu item name, "MenuInputVoucher"
    QString caption;  // menu caption
    QString shortcut; // "Ctrl+I" or empty
    QString code;     // right code; empty for commands outside the gate
    QString area;     // second argument of the gate
    CommandKind kind = CommandKind::Component;
    QString classId;  // Component: the class id of the class the call creates
    QString method;   // Component: the entry method's name
    EntryCall call;   // Component: the call itself, bound to the class's method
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

// The server procedure the period reopen calls.
inline constexpr char kUnCloseProcedure[] = "sp_WQ_CWUnCloseStock";

} // namespace qz::finance

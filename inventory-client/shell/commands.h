#pragma once
// The commands of the inventory client's main window: for each menu item its
// caption, right code and area, what it creates or opens, the properties it
// writes in order, the entry method and its arguments. One table, read by the
// main window (menus, navigation panel, dispatch) and by the tests.
#include "common/components.h"
#include "inventory-client/shell/outsideclasses.h"

#include <QString>
#include <QVariant>
#include <QVector>

class QWidget;

namespace qz::inventory {

enum class CommandKind {
    Component,   // gate (when a code is given), create the class, properties, one entry method, release
    Window,      // gate (when a code is given), then a window of the program
    AdminWindow, // administrator test, then a window of the program
    Shell,       // change operator, exit, help, about: the main window's own procedures
    NoCommand,   // an item that runs nothing
};

// Where a property's value or an argument comes from when the command runs.
enum class Source {
    Fixed,             // the value of the row
    ModuleRight,       // the rights string the gate built (gModuleRight)
    RightsText,        // the whole rights text (txtRight)
    ConnectionString,  // DBConnectionString
    Title,             // msgTitle
    AppPath,           // the program folder
    Animation,         // the program folder + "/book.avi"
    ItemNumberFilter,  // gItemNumberFilter (the user's goods ranges)
    CurrentYear,       // gCurrentYear
    CurrentPeriod,     // gCurrentPeriod
    IsAdmin,           // IsAdmin
    Tax,               // fTax1
    IsAddDelNumber,    // gIsAddDelNumber
    IsShowTip,         // gIsShowTip
    LoginUserId,       // gLoginUserId
    LoginUserName,     // gLoginUserName
    IsUpdateInPrice,   // gIsUpdateInPrice
    SelfBillId,        // the self-defined bill kind's id (its menu item)
};

struct Value {
    Source source = Source::Fixed;
    QVariant fixed;
};

// One step of a component command: a property write (name, type, value) or
// a method call (name, arguments). The last step is the entry method.
struct Step {
    bool call = false;
    QString name;
    common::PropertyType type = common::PropertyType::Text; // a property's type
    QVector<Value> values; // a property: its one value; a call: its arguments
};

// Opens a window of the program. Null while the window is not built, which
// shows the command disabled.
using WindowOpener = void (*)(QWidget* parent);

struct CommandRow {
    QString menu;     // menu item name, "MenuPurchaseOrder"
    QString caption;  // design caption
    QString shortcut; // "Ctrl+X" or empty
    QString code;     // right code; empty: no gate
    QString area;     // second argument of the gate
    CommandKind kind = CommandKind::Component;
    OutsideClass cls{nullptr, nullptr}; // Component: the class created
    QVector<Step> steps;                // Component: properties and calls, in order
    QString method;                     // Component: the entry method (the last step)
    // Opening entries: refused with "账套已经结束初始化，不能录入初始数据" once the
    // initialisation has ended, before the gate.
    bool refusedOnceInitialised = false;
    // Refused with this text (warning) while the initialisation has not
    // ended, before the gate (期末结账, 期末反结账).
    QString refusedBeforeInit;
    bool hidden = false;   // invisible from the start, and nothing shows it
    QString runs;          // another item whose command this one runs (MenuHookLog1)
    // Window / AdminWindow: the window's name, its opener, and the refusal of
    // the administrator test (with the information icon when set).
    QString window;
    WindowOpener open = nullptr;
    QString adminRefusal;
    bool adminRefusalInformation = false;
};

// Every command, in menu order.
const QVector<CommandRow>& commandTable();
// The row of a menu item name; nullptr when the name is unknown.
const CommandRow* findCommand(const QString& menu);

// The top menus in order, each with its items (menu item names, "-" a
// separator). "MenuSelfBill" and "MenuBasicInfo" also receive the items that
// the main window's set-up fills.
struct MenuDef {
    const char* name;
    const char* caption;
    bool hidden;
    QVector<const char*> items;
};
const QVector<MenuDef>& menuTable();

// Whether the command can run in this build: a window that is built; every
// component command (a class nobody registered ends with its message).
bool commandAvailable(const CommandRow& row);

// The master-data command of an accounting-item class (MenuItem, the
// MenuJCZL items): code "Y" + id + "20", area "Y" + id; the goods (class 3)
// get the user's item filter.
CommandRow masterDataCommand(const QString& menu, const QString& caption, int classId);

// The self-defined bill command of a kind: "Se" + id + "01" for a new bill
// (billFun), "Se" + id + "20" for the list (billFindFun); area "A". The
// properties as the new-bill command writes them, with the kind's id after
// the program folder, then billInit, the whole rights text as UserRight and
// the entry method.
CommandRow selfBillCommand(int kindId, bool newBill);

// What a component command takes from the main window when it runs.
struct RunValues {
    QString moduleRight; // gModuleRight as the gate left it
    QString rightsText;  // txtRight
    int selfBillId = 0;  // the self-defined bill kind of an A1 item
};

// The value of a property or argument at the moment of the command.
QVariant resolve(const Value& v, const RunValues& run);

// Runs the steps of a component row on a fresh instance of its class and
// releases it; the gate has been passed. False when the class could not be
// created (its message shown).
bool runComponent(const CommandRow& row, const RunValues& run, QWidget* parent = nullptr);

inline constexpr char kInitialisedRefusal[] = "账套已经结束初始化，不能录入初始数据";
inline constexpr char kHelpFile[] = "Qz进销存用户手册.chm";

} // namespace qz::inventory

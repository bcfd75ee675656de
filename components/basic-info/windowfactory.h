#pragma once
// The windows the entry methods open, reached through one factory in the
// module state (state().windows), so that an entry method never names a
// window's class:
// - each window, once built, hands its opener to builtWindow() (windows.cpp),
//   one line per window; the entry methods stay as they are;
// - a window that is not built yet is "not available": showing it tells the
//   user so and returns at once, and the programs keep the menu command that
//   would open it disabled (entry::windowBuilt);
// - tests put a substitute in place of a window (a stub that writes the
//   hand-over record as the real window would).
#include <QMap>
#include <QString>
#include <functional>

class QWidget;

namespace qz::basicinfo {

enum class LibraryWindow {
    BasicInfoList, // frmBasicInfoList: items of one class, maintenance and picker
    UnitList,      // frmUnitList: units of measure, maintenance and picker
    JCBasicInfo,   // frmJCBasicInfo: the basic-data window
    JCZLList,      // frmJCZLList: the entries of one basic-data type, picker
    HSXM,          // frmHSXM: the accounting-item class manager
};

// Shows one window modally and returns when it has closed.
using WindowOpener = std::function<void(QWidget* parent)>;

// The opener of a window this build of the library has; empty while the
// window is not built.
WindowOpener builtWindow(LibraryWindow w);

// The message for a window that is not built yet.
QString notBuiltText(LibraryWindow w);

class WindowFactory {
public:
    // Puts an opener in place of the built window; an empty one takes the
    // substitute back.
    void substitute(LibraryWindow w, WindowOpener open);
    bool has(LibraryWindow w) const { return bool(opener(w)); }
    // Shows the window modally and answers true when it has closed. A window
    // that is not built: notBuiltText (information icon, title) and false.
    // An error the window lets out is shown (critical icon, title) and
    // answered false: no entry method passes an error on to its caller.
    bool showModal(LibraryWindow w, QWidget* parent, const QString& title) const;

private:
    WindowOpener opener(LibraryWindow w) const;
    QMap<LibraryWindow, WindowOpener> substitutes_;
};

} // namespace qz::basicinfo

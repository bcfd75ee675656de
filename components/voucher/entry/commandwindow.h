#pragma once
// What the library's command windows (the voucher window, the template
// editor, the transfer definition editor) share around their menus: items named as the design
// names them, whose shortcuts act wherever the focus is in the window, and
// Ctrl+X as the window's 关闭 rather than a cut in one of its boxes.
#include <QMap>
#include <QString>
#include <functional>

class QAction;
class QEvent;
class QMenu;
class QObject;
class QWidget;

namespace qz::voucher {

// Adds item `caption` to menu, object name `name`, with its shortcut (empty:
// none) acting in the whole window; a hidden item is never shown and its
// shortcut does nothing. Without a command the item is disabled (its command
// is not part of the program yet). The item is noted in `items` by name.
QAction* addMenuCommand(QWidget& window, QMenu& menu, const char* name, const char* caption, const char* shortcut,
                        bool shown, std::function<void()> command, QMap<QString, QAction*>& items);

// Whether the event is the shortcut check of Ctrl+X in a widget of the
// window: an application-wide event filter eats it, so that the window's
// 关闭 acts and no box takes it as a cut.
bool isCloseShortcutOverride(const QWidget& window, const QObject* watched, const QEvent* event);

} // namespace qz::voucher

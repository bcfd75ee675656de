/*
 * Builds menu items that a window can later find by object name, and recognises the key check that
 * would let a box take Ctrl+X for itself.
 */
#include "components/voucher/entry/commandwindow.h"
#include "components/voucher/entry/formwindow.h"
#include "platform/ui/dialogs.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace qz::voucher {

QAction* addMenuCommand(QWidget& window, QMenu& menu, const char* name, const char* caption, const char* shortcut,
                        bool shown, std::function<void()> command, QMap<QString, QAction*>& items)
{
    // The shortcut works wherever the focus is in the window.
    QAction* a = ui::addMenuItem(&menu, &window, QString::fromLatin1(name), QString::fromUtf8(caption),
                                 QKeySequence(QString::fromLatin1(shortcut ? shortcut : "")));
    a->setVisible(shown);
    if (command)
        QObject::connect(a, &QAction::triggered, &window, std::move(command));
    else
        a->setEnabled(false);
    // The caller looks items up by this name, so a second item of the same name would replace the
    // first in the map.
    items.insert(a->objectName(), a);
    return a;
}

bool isCloseShortcutOverride(const QWidget& window, const QObject* watched, const QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* k = static_cast<const QKeyEvent*>(event);
    // The modifiers must be exactly Ctrl: Ctrl+Shift+X is left to the box that has the focus.
    if (k->key() != Qt::Key_X || k->modifiers() != Qt::ControlModifier)
        return false;
    return insideWindow(watched, &window);
}

} // namespace qz::voucher

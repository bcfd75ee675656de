#include "components/voucher/entry/commandwindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace qz::voucher {

QAction* addMenuCommand(QWidget& window, QMenu& menu, const char* name, const char* caption, const char* shortcut,
                        bool shown, std::function<void()> command, QMap<QString, QAction*>& items)
{
    QAction* a = menu.addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (shortcut && *shortcut) {
        a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    a->setVisible(shown);
    if (command)
        QObject::connect(a, &QAction::triggered, &window, std::move(command));
    else
        a->setEnabled(false);
    window.addAction(a); // the shortcut works wherever the focus is in the window
    items.insert(a->objectName(), a);
    return a;
}

bool isCloseShortcutOverride(const QWidget& window, const QObject* watched, const QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* k = static_cast<const QKeyEvent*>(event);
    if (k->key() != Qt::Key_X || k->modifiers() != Qt::ControlModifier)
        return false;
    for (const QObject* o = watched; o; o = o->parent())
        if (o == &window)
            return true;
    return false;
}

} // namespace qz::voucher

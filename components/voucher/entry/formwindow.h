#pragma once
// What the windows of voucher lines (the voucher form, the template editor)
// share in how they take keys: their menu items act wherever the focus is in
// the window, Ctrl+X is the window's "关闭" and never a cut in one of its
// boxes, and Escape does not close it.
#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace qz::voucher {

// Whether o is the window or one of its children.
inline bool insideWindow(const QObject* o, const QObject* window)
{
    for (; o; o = o->parent())
        if (o == window)
            return true;
    return false;
}

// A menu item named `name` whose shortcut (none when empty) works wherever
// the focus is in the window.
inline QAction* addWindowMenuItem(QWidget* window, QMenu* menu, const char* name, const char* caption,
                                  const char* shortcut)
{
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (shortcut && *shortcut) {
        a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    window->addAction(a);
    return a;
}

// The shortcut-override event of a box of the window that must not take
// Ctrl+X, so the window's "关闭" gets it.
inline bool isCloseKeyOverride(const QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* k = static_cast<const QKeyEvent*>(event);
    return k->key() == Qt::Key_X && k->modifiers() == Qt::ControlModifier;
}

// Escape pressed with no modifier: the window ignores it.
inline bool isBareEscape(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier;
}

} // namespace qz::voucher

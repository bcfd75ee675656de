#pragma once
// What the windows of voucher lines (the voucher form, the template editor)
// share in how they take keys: their menu items act wherever the focus is in
// the window, Ctrl+X is the window's "关闭" and never a cut in one of its
// boxes, and Escape does not close it.
#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMap>
#include <QMenu>
#include <QToolBar>
#include <QVector>
#include <QWidget>

#include <functional>
#include <span>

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

// One position of a window's toolbar: a button with its caption and key
// (an empty key: a button without a command), or a separator (no caption).
// `shown` false hides the position.
struct ToolbarButton {
    const char* caption;
    const char* key;
    bool shown;
};

// Adds the positions in order; a keyed button goes into `keyed` and a click
// on it calls click(key). Answers every position's action, separators too.
inline QVector<QAction*> addToolbarButtons(QToolBar* bar, std::span<const ToolbarButton> buttons,
                                           QMap<QString, QAction*>& keyed,
                                           const std::function<void(const QString&)>& click)
{
    QVector<QAction*> positions;
    for (const ToolbarButton& b : buttons) {
        QAction* a = nullptr;
        if (!b.caption) {
            a = bar->addSeparator();
        } else {
            a = bar->addAction(QString::fromUtf8(b.caption));
            const QString key = QString::fromLatin1(b.key);
            a->setData(key);
            if (!key.isEmpty()) {
                keyed.insert(key, a);
                QObject::connect(a, &QAction::triggered, bar, [click, key] { click(key); });
            }
        }
        a->setVisible(b.shown);
        positions.append(a);
    }
    return positions;
}

} // namespace qz::voucher

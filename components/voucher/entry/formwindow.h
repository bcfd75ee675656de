#pragma once
// What the windows of voucher lines (the voucher form, the template editor)
// share in how they take keys and build their toolbars: Escape does not
// close them (menu items and Ctrl+X: commandwindow.h).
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

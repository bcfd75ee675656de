#pragma once
// A bookkeeper at the keyboard, for the tests that drive the voucher
// library's windows shown and active: the window made active, keys and
// characters typed into the control that has the focus, and where the focus
// is.
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace qz::testing::keyboard {

// Shows the window and makes it the active one; false when it never became
// active.
inline bool activate(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    const bool active = QTest::qWaitForWindowActive(&window);
    QApplication::processEvents();
    return active;
}

inline QWidget* focus()
{
    return QApplication::focusWidget();
}

inline void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(focus(), key, mods);
}

// Plain characters, one key each.
inline void type(const QString& text)
{
    for (QChar ch : text)
        QTest::keyClick(focus(), ch.toLatin1());
}

// Whether the focus is in `widget` or one of its children.
inline bool inside(const QWidget* widget)
{
    for (const QWidget* f = focus(); f; f = f->parentWidget())
        if (f == widget)
            return true;
    return false;
}

} // namespace qz::testing::keyboard

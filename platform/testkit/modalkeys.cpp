/*
 * Types keys into a modal dialog while the call that shows it is still running. The timer is set
 * before open(), so its callback runs in the event loop that the dialog starts. It records what it
 * sees, and rejecting a dialog still visible lets open() return.
 */
#include "platform/testkit/modalkeys.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

namespace qz::testing {

ModalKeys typeIntoModal(const std::function<void()>& open, const std::vector<int>& keys,
                        const std::function<QWidget*(QDialog&)>& list)
{
    ModalKeys answer;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!window)
            return;
        answer.shown = true;
        QWidget* wanted = list ? list(*window) : nullptr;
        answer.focusInList = wanted && window->focusWidget() == wanted;
        for (int key : keys) {
            // The focus is looked up for each key, since the key before may have moved it.
            QWidget* to = window->focusWidget() ? window->focusWidget() : window;
            QTest::keyClick(to, Qt::Key(key & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
            if (!window->isVisible())
                break;
        }
        answer.closedByKeys = !window->isVisible();
        if (!answer.closedByKeys)
            window->reject();
    });
    open();
    return answer;
}

} // namespace qz::testing

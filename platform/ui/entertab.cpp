/*
 * Turns a plain Enter in a field into a focus move along the window's focus chain. The work is
 * done by an event filter that the fields of a window share: filterFor finds it among the window's
 * children or creates it there, and enterMovesNext installs it on a field. The window-wide call
 * collects the fields and hands them on one by one.
 */
#include "platform/ui/entertab.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace qz::ui {

namespace {

class EnterFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
                auto* combo = qobject_cast<QComboBox*>(o);
                // While the list is open, Enter has to reach the combo box to choose the entry.
                if (combo && combo->view() && combo->view()->isVisible())
                    return false;
                if (auto* w = qobject_cast<QWidget*>(o)) {
                    // Move within the window, the way Tab does.
                    QWidget* next = w->nextInFocusChain();
                    // The focus chain is a ring: coming back to w means no other field can take
                    // the focus. Enter is swallowed even then.
                    while (next && next != w && !(next->focusPolicy() & Qt::TabFocus && next->isEnabled() && next->isVisible()))
                        next = next->nextInFocusChain();
                    if (next && next != w)
                        next->setFocus(Qt::TabFocusReason);
                    return true;
                }
            }
        }
        return false;
    }
};

EnterFilter* filterFor(QWidget* w)
{
    // The filter has no meta-object of its own, so it is found by its name
    // and its C++ type, never by findChild's type test (which would answer
    // any child).
    static const QString name = QStringLiteral("qz_enter_filter");
    QWidget* top = w->window();
    for (QObject* child : top->children())
        if (child->objectName() == name)
            if (auto* f = dynamic_cast<EnterFilter*>(child))
                return f;
    auto* f = new EnterFilter(top);
    f->setObjectName(name);
    return f;
}

} // namespace

void enterMovesNext(QWidget* field)
{
    // Installing the same filter twice on a field does not double it, so one Enter still moves one
    // field.
    field->installEventFilter(filterFor(field));
}

void enterMovesNextInside(QWidget* window)
{
    // The line edit inside a spin box or combo box is left out, as its outer widget gets the
    // filter below.
    for (auto* w : window->findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget()))
            enterMovesNext(w);
    for (auto* w : window->findChildren<QComboBox*>())
        enterMovesNext(w);
    for (auto* w : window->findChildren<QAbstractSpinBox*>())
        enterMovesNext(w);
}

} // namespace qz::ui

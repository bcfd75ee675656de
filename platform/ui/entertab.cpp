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
                if (combo && combo->view() && combo->view()->isVisible())
                    return false;
                if (auto* w = qobject_cast<QWidget*>(o)) {
                    // Move within the window, the way Tab does.
                    QWidget* next = w->nextInFocusChain();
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
    QWidget* top = w->window();
    auto* f = top->findChild<EnterFilter*>(QString(), Qt::FindDirectChildrenOnly);
    if (!f)
        f = new EnterFilter(top);
    return f;
}

} // namespace

void enterMovesNext(QWidget* field)
{
    field->installEventFilter(filterFor(field));
}

void enterMovesNextInside(QWidget* window)
{
    for (auto* w : window->findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget()))
            enterMovesNext(w);
    for (auto* w : window->findChildren<QComboBox*>())
        enterMovesNext(w);
    for (auto* w : window->findChildren<QAbstractSpinBox*>())
        enterMovesNext(w);
}

} // namespace qz::ui

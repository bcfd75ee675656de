/*
 * A spin box that changes by stepping only: the line edit is read-only, and the key and input
 * method handlers swallow text before it reaches QSpinBox.
 */
#include "components/ledger-reports/shared/boundedbox.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace qz::ledger {

BoundedBox::BoundedBox(QWidget* parent) : QSpinBox(parent)
{
    lineEdit()->setReadOnly(true);
    setAccelerated(true);
}

void BoundedBox::setBlank()
{
    blank_ = true;
    setRange(0, 0);
    // Qt shows this text in place of the minimum, and 0 is the minimum of the range 0 to 0.
    setSpecialValueText(QStringLiteral(" "));
    setValue(0);
}

void BoundedBox::setBounded(int lower, int upper, int value)
{
    blank_ = false;
    // Cleared, or the lower bound would still show as blank.
    setSpecialValueText(QString());
    // An upper bound below the lower one is raised to it: 5 and 3 give 5 to 5.
    setRange(lower, std::max(lower, upper));
    setValue(value);
}

void BoundedBox::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        QSpinBox::keyPressEvent(e);
        return;
    default:
        // Typed characters, Delete, Backspace and pastes change nothing.
        if (!(e->modifiers() & Qt::AltModifier))
            e->accept();
        else
            QSpinBox::keyPressEvent(e);
    }
}

void BoundedBox::inputMethodEvent(QInputMethodEvent* e)
{
    e->accept();
}

} // namespace qz::ledger

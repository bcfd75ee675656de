/*
 * Small helpers that set up Qt dialogs and menus; each works on the widgets handed to it and keeps
 * no state of its own.
 */
#include "platform/ui/dialogs.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QWidget>

namespace qz::ui {

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

void fixedDialog(QDialog* dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setModal(true);
}

void limitLength(QPlainTextEdit* box, int maxChars)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxChars] {
        const QString t = box->toPlainText();
        if (t.size() > maxChars) {
            // setPlainText emits textChanged again; the nested call finds the text within the
            // limit and stops. It also puts the cursor at the start, hence the move to the end.
            box->setPlainText(t.left(maxChars));
            box->moveCursor(QTextCursor::End);
        }
    });
}

QAction* addMenuItem(QMenu* menu, QWidget* window, const QString& name, const QString& caption,
                     const QKeySequence& shortcut)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    // A window shortcut works through the widgets its action belongs to, so the window gets the
    // action besides the menu.
    window->addAction(a);
    return a;
}

} // namespace qz::ui

#pragma once
// Layout helpers shared by the dialogs.
#include <initializer_list>

class QAction;
class QDialog;
class QHBoxLayout;
class QKeySequence;
class QMenu;
class QPlainTextEdit;
class QString;
class QWidget;

namespace qz::ui {

// The dialog's command buttons in one row, aligned to the right.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

// A fixed, modal dialog: title and close box only, no minimise or maximise.
void fixedDialog(QDialog* dialog);

// A multi-line box that holds at most maxChars characters, as a line box's
// maximum length does: what is typed or pasted beyond it is cut off.
void limitLength(QPlainTextEdit* box, int maxChars);

// A menu item of a window: named `name`, its shortcut (if any) working
// anywhere in the window, also while the menu is closed.
QAction* addMenuItem(QMenu* menu, QWidget* window, const QString& name, const QString& caption,
                     const QKeySequence& shortcut);

} // namespace qz::ui

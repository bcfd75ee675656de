#pragma once
// Layout helpers shared by the dialogs.
#include <initializer_list>

class QDialog;
class QHBoxLayout;
class QWidget;

namespace qz::ui {

// The dialog's command buttons in one row, aligned to the right.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

// A fixed, modal dialog: title and close box only, no minimise or maximise.
void fixedDialog(QDialog* dialog);

} // namespace qz::ui

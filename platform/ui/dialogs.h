#pragma once
// Layout helpers shared by the dialogs.
#include <initializer_list>

class QHBoxLayout;
class QWidget;

namespace qz::ui {

// The dialog's command buttons in one row, aligned to the right.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

} // namespace qz::ui

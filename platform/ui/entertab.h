#pragma once
// Enter in an edit field moves the focus to the next field, as Tab does.
class QWidget;

namespace qz::ui {

// Installs the behaviour on each given field.
void enterMovesNext(QWidget* field);
// Installs it on every line edit, combo box and spin box inside the window.
void enterMovesNextInside(QWidget* window);

} // namespace qz::ui

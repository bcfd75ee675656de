#pragma once
// Small icons drawn by the program itself.
#include <QIcon>

namespace qz::ui {

// The magnifier beside code and server fields that opens a picker.
QIcon magnifierIcon();

} // namespace qz::ui

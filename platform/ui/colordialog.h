#pragma once
// The colour dialog of the windows that let the user pick a colour.
#include <QtGlobal>
#include <optional>

class QWidget;

namespace qz::ui {

// The colour dialog over parent, no colour handed in and the sixteen custom
// colours black each time. The chosen colour as 0x00BBGGRR (red in the
// lowest byte); nullopt when cancelled.
std::optional<qint32> chooseColor(QWidget* parent);

} // namespace qz::ui

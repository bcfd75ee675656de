#pragma once
// The finance program's use of the command gate (common/commandgate.h) and
// its two commands that test the user's type instead of a right code.
#include "common/commandgate.h"

class QWidget;

namespace qz::finance {

using common::CommandGate;
using common::kNoRightText;

// Commands that test the user's type instead of a right code.
enum class AdminCommand { UserPrivillenge, ItemImOutPort };

// True when the logged-in user's type is not 0; otherwise shows the
// command's refusal (warning) and answers false.
bool checkAdministrator(AdminCommand command, QWidget* parent = nullptr);

} // namespace qz::finance

#pragma once
// The main window's routines on the account set's period (frmmain.cpp): the
// current year and period and the initialisation state read back after a
// period close or reopen, and the client's own call of the reopen procedure.
#include "finance-client/logincontext.h"

#include <QString>
#include <optional>

class QWidget;

namespace qz::finance {

// Reads codes 50, 53 and 54 into the context: the initialisation state (0
// without a row), the current year and period (kept when their row is
// missing). False, after showing why, when they could not be read.
bool readPeriodContext(QWidget* parent, LoginContext* context);

// Runs the period-reopen procedure on the account set and answers its text
// ("反结账成功" or the refusal), or nothing when the connection or the call
// failed (shown).
std::optional<QString> reopenPeriod(QWidget* parent);

} // namespace qz::finance

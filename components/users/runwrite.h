#pragma once
// One write of these windows on the program's connection: openDB (its own
// message when that fails), the storage routine, closeDB. A database error
// shows its description; a refusal is shown as the window says, once the
// connection is closed.
#include "common/programcontext.h"
#include "components/users/userstore.h"

#include <functional>

class QWidget;

namespace qz::users {

using Write = std::function<Outcome(db::Connection&)>;
using Refusal = std::function<void(Outcome)>;

// True when the write answered Done; false after openDB's message, a
// database error (its description with errorIcon, the program's title) or
// a refusal (refused called with it).
bool runWrite(const common::ProgramContext& ctx, QWidget* window, const Write& write, const Refusal& refused,
              ui::Icon errorIcon = ui::Icon::Critical);

} // namespace qz::users

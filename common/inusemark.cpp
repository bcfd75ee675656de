#include "common/inusemark.h"

#include "platform/db/connection.h"
#include "platform/db/idlesessions.h"

#include <memory>

namespace qz::common {

namespace {

// While logged in, the program's closed connections keep their server
// sessions for a moment (the next report or window reuses one instead of
// logging in again): the set is in use anyway through the mark's own
// session, so another desktop's in-use test sees nothing new.
struct Mark {
    db::Connection conn;
    db::KeepIdleSessions sessions;
};

std::unique_ptr<Mark>& mark()
{
    static std::unique_ptr<Mark> held;
    return held;
}

} // namespace

void holdSetInUse(const QString& connectionString)
{
    auto next = std::make_unique<Mark>();
    try {
        next->conn.open(connectionString);
    } catch (const db::DbError&) {
        return;
    }
    mark() = std::move(next);
}

void releaseSetInUse()
{
    mark().reset();
}

bool setInUseHeld()
{
    return mark() && mark()->conn.isOpen();
}

} // namespace qz::common

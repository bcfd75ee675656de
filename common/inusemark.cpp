#include "common/inusemark.h"

#include "platform/db/connection.h"

#include <memory>

namespace qz::common {

namespace {

std::unique_ptr<db::Connection>& mark()
{
    static std::unique_ptr<db::Connection> held;
    return held;
}

} // namespace

void holdSetInUse(const QString& connectionString)
{
    auto next = std::make_unique<db::Connection>();
    try {
        next->open(connectionString);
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
    return mark() && mark()->isOpen();
}

} // namespace qz::common

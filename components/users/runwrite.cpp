/*
 * Opens a session, runs one write in it and turns the result into a bool, closing the connection
 * before a refusal is reported.
 */
#include "components/users/runwrite.h"

namespace qz::users {

bool runWrite(const common::ProgramContext& ctx, QWidget* window, const Write& write, const Refusal& refused,
              ui::Icon errorIcon)
{
    common::ScopedSession s = ctx.open(window);
    if (!s)
        return false;
    Outcome o = Outcome::Done;
    if (!s.run([&](db::Connection& c) { o = write(c); }, errorIcon))
        return false;
    s.close();
    if (o == Outcome::Done)
        return true;
    refused(o);
    return false;
}

} // namespace qz::users

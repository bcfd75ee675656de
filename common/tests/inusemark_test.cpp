#include "common/inusemark.h"
#include "database/testing/fixture.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace qz;

namespace {

class InUseMarkTest : public fixture::BackendTest {};

// While an operator is logged in (the mark held), a closed connection's
// server session serves the next open of the set: a run of reports logs in
// once. Once the mark ends nothing is kept, so another desktop's in-use test
// sees no session of ours.
TEST_P(InUseMarkTest, ALoggedInProgramReusesItsServerSessionsAndKeepsNoneAfterwards)
{
    if (backend() != fixture::BackendKind::PostgreSql)
        GTEST_SKIP() << "the embedded store opens its files without a login";
    fixture::TempServer server(backend());
    const QString cs = fixture::createAccountSet(server);
    auto pidOf = [](db::Connection& c) { return c.query("SELECT pg_backend_pid() AS p").toInt64(0, "p"); };
    auto sessionsOnSet = [&](db::Connection& other) {
        return other
            .query("SELECT COUNT(*) AS n FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
                   "AND backend_type = 'client backend'")
            .toInt(0, "n");
    };

    common::holdSetInUse(cs);
    ASSERT_TRUE(common::setInUseHeld());
    qint64 first = 0;
    {
        db::Connection c;
        c.open(cs);
        first = pidOf(c);
    }
    {
        db::Connection c;
        c.open(cs);
        EXPECT_EQ(pidOf(c), first);
    }
    common::releaseSetInUse();
    EXPECT_FALSE(common::setInUseHeld());

    db::Connection c;
    c.open(cs);
    EXPECT_NE(pidOf(c), first);
    // Neither the mark nor a kept session is left (a closed session's server
    // process ends a moment after the close).
    int left = sessionsOnSet(c);
    for (int i = 0; i < 40 && left > 0; ++i) {
        QThread::msleep(50);
        left = sessionsOnSet(c);
    }
    EXPECT_EQ(left, 0);
}

QZ_ON_BOTH_BACKENDS(InUseMarkTest);

} // namespace

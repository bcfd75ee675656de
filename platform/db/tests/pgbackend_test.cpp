// What the PostgreSQL backend does without a server: names, DDL, values.
#include "platform/decimal/decimal.h"
#include "platform/db/pgbackend.h"

#include <gtest/gtest.h>

using namespace qz::db;

// A port is split off only if it can be one: 99999 is above 65535, so the whole text stays the
// host and the port falls back to 5432. Brackets keep the colons of an IPv6 address apart from the
// one before the port.
TEST(PgBackend, ServerNamesGiveHostAndPort)
{
    struct Case { const char* server; const char* host; int port; };
    const Case cases[] = {
        {"dbhost", "dbhost", 5432},
        {" dbhost:6543 ", "dbhost", 6543},
        {"10.0.0.5:15432", "10.0.0.5", 15432},
        {"[::1]:5433", "::1", 5433},
        {"/run/postgresql:5433", "/run/postgresql", 5433},
        {"dbhost:99999", "dbhost:99999", 5432}, // not a port
    };
    for (const auto& c : cases) {
        PgBackend b(QString::fromLatin1(c.server));
        EXPECT_EQ(b.host(), QString::fromLatin1(c.host)) << c.server;
        EXPECT_EQ(b.port(), c.port) << c.server;
    }
}

TEST(PgBackend, DatabaseNamesCarryThePrefixOfTheProcess)
{
    const QByteArray old = qgetenv("QZ_PG_DB_PREFIX");
    // qgetenv gives an empty array for an unset variable too, so whether it was set is kept
    // separately for the restore at the end.
    const bool had = qEnvironmentVariableIsSet("QZ_PG_DB_PREFIX");
    qunsetenv("QZ_PG_DB_PREFIX");
    EXPECT_EQ(PgBackend::physicalName("master"), "qz_master");
    EXPECT_EQ(PgBackend::physicalName(""), "qz_master");
    EXPECT_EQ(PgBackend::physicalName("qzcw001"), "qzcw001");
    qputenv("QZ_PG_DB_PREFIX", "t1_");
    EXPECT_EQ(PgBackend::physicalName("MASTER"), "t1_qz_master");
    EXPECT_EQ(PgBackend::physicalName("qzcw001"), "t1_qzcw001");
    if (had)
        qputenv("QZ_PG_DB_PREFIX", old);
    else
        qunsetenv("QZ_PG_DB_PREFIX");
}

TEST(PgBackend, PortableDdl)
{
    PgBackend b("dbhost");
    // Only the type word changes; the same letters in the quoted default and inside fBlobId stay.
    EXPECT_EQ(b.ddl("CREATE TABLE t (fData BLOB, fNote VARCHAR(10) DEFAULT 'BLOB', fBlobId INTEGER)"),
              "CREATE TABLE t (fData BYTEA, fNote VARCHAR(10) DEFAULT 'BLOB', fBlobId INTEGER)");
}

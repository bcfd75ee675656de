// Sums of amounts are exact on both backends: on the embedded store through
// the exact sum() of every connection.
#include "database/testing/fixture.h"
#include "platform/db/connection.h"

#include <gtest/gtest.h>

using namespace qz::db;
using qz::Decimal;
using qz::fixture::TempServer;

namespace {

class ExactSumTest : public qz::fixture::BackendTest {};

} // namespace

TEST_P(ExactSumTest, AMillionAmountsSumExactly)
{
    TempServer server(backend());
    auto b = backendFor(server.serverName());
    b->createDatabase(server.masterInfo(), "sums");
    Connection c;
    c.open(server.connectionString("sums"));
    c.execute("CREATE TABLE tblS (fId INTEGER, fAmt NUMERIC(18,6), fQty INTEGER)");
    {
        Transaction t(c);
        c.execute("INSERT INTO tblS (fId, fAmt, fQty) "
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                  "SELECT i, 0.1, 1 FROM n");
        t.commit();
    }
    Recordset rs = c.query("SELECT SUM(fAmt) AS s, SUM(fQty) AS q, SUM(fAmt) - 100000 AS d FROM tblS");
    EXPECT_EQ(rs.text(0, "s"), "100000");
    EXPECT_EQ(rs.toDecimal(0, "s"), Decimal(100000));
    EXPECT_EQ(rs.toDecimal(0, "d"), Decimal());
    EXPECT_EQ(rs.toInt64(0, "q"), 1000000);
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblS WHERE fAmt = 0.1").toInt(0, "n"), 1000000);

    // Mixed signs and cents: each row's amount is known exactly here.
    c.execute("UPDATE tblS SET fAmt = ((fId * 37) % 200001 - 100000) / 100.0");
    Decimal expected;
    for (qint64 i = 1; i <= 1000000; ++i)
        expected += Decimal::fromUnits(((i * 37) % 200001 - 100000) * 10000);
    rs = c.query("SELECT SUM(fAmt) AS s FROM tblS");
    EXPECT_EQ(rs.toDecimal(0, "s"), expected);
    // A running total by window keeps every step exact.
    rs = c.query("SELECT fId, SUM(fAmt) OVER (ORDER BY fId ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) AS w "
                 "FROM tblS WHERE fId <= 5 ORDER BY fId");
    Decimal window;
    QVector<Decimal> amounts;
    for (qint64 i = 1; i <= 5; ++i)
        amounts << Decimal::fromUnits(((i * 37) % 200001 - 100000) * 10000);
    for (int r = 0; r < 5; ++r) {
        Decimal w;
        for (int k = std::max(0, r - 2); k <= r; ++k)
            w += amounts[k];
        EXPECT_EQ(rs.toDecimal(r, "w"), w) << r;
    }
    // NULLs are skipped; no value at all sums to NULL; integers stay integers.
    EXPECT_TRUE(c.query("SELECT SUM(fAmt) AS s FROM tblS WHERE fId < 0").isNull(0, "s"));
    EXPECT_EQ(c.query("SELECT SUM(fQty) AS q FROM tblS WHERE fId <= 3").text(0, "q"), "3");
}

QZ_ON_BOTH_BACKENDS(ExactSumTest);

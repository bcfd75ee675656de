// Sums, roundings and the balance arithmetic (dec_add, dec_sub, dec_sum) are
// exact on both backends: on the embedded store through the exact decimal
// functions of every connection.
#include "database/testing/fixture.h"
#include "database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/exactdecimal.h"
#include "platform/db/functions.h"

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

TEST_P(ExactSumTest, RoundingAndBalanceArithmeticAreDecimal)
{
    TempServer server(backend());
    auto b = backendFor(server.serverName());
    b->createDatabase(server.masterInfo(), "sums");
    Connection c;
    c.open(server.connectionString("sums"));
    // The schema's declarations of the balance arithmetic (passed over on
    // the embedded store, which brings its own).
    for (const QString& stmt : qz::database::accountSetSchema().ddl)
        if (isExactDecimalFunction(declaredFunctionName(stmt)))
            c.execute(c.backend().ddl(stmt));
    c.execute("CREATE TABLE tblB (fId INTEGER, fBal NUMERIC(18,6))");
    c.execute("INSERT INTO tblB (fId, fBal) VALUES (1, 0)");

    // Rounding half away from zero, of the decimal the stored number stands for.
    const struct {
        const char* value;
        int places;
        const char* rounded;
    } roundings[] = {{"2.675", 2, "2.68"},         {"-2.675", 2, "-2.68"},
                     {"1.0000005", 6, "1.000001"}, {"103000000020.95", 1, "103000000021"},
                     {"103000000020.949", 2, "103000000020.95"}, {"0.5", 0, "1"}};
    for (const auto& k : roundings) {
        const Recordset rs = c.query("SELECT ROUND(CAST(? AS NUMERIC(24,7)), ?) AS r", {QString::fromLatin1(k.value), k.places});
        EXPECT_EQ(rs.toDecimal(0, "r").toString(), QString::fromLatin1(k.rounded)) << k.value << " " << k.places;
    }

    // A balance grown by 2,000 additions of 99,999,999.99 lands on the cent.
    {
        Transaction t(c);
        const Decimal amount = *Decimal::parse("99999999.99");
        for (int i = 0; i < 2000; ++i)
            c.execute("UPDATE tblB SET fBal = dec_add(fBal, ?) WHERE fId = 1", {QVariant::fromValue(amount)});
        t.commit();
    }
    EXPECT_EQ(c.query("SELECT fBal FROM tblB").text(0, "fBal"), "199999999980");
    c.execute("UPDATE tblB SET fBal = dec_sub(fBal, ?) WHERE fId = 1",
              {QVariant::fromValue(*Decimal::parse("97000000000.31"))});
    EXPECT_EQ(c.query("SELECT fBal FROM tblB").text(0, "fBal"), "102999999979.69");
    c.execute("INSERT INTO tblB (fId, fBal) VALUES (2, 0.1), (2, 0.2), (2, NULL)");
    EXPECT_EQ(c.query("SELECT dec_sum(fBal) AS s FROM tblB WHERE fId = 2").text(0, "s"), "0.3");
    EXPECT_TRUE(c.query("SELECT dec_sum(fBal) AS s FROM tblB WHERE fId = 3").isNull(0, "s"));
    EXPECT_TRUE(c.query("SELECT dec_add(fBal, NULL) AS s FROM tblB WHERE fId = 1").isNull(0, "s"));

    // A figure no double keeps exactly: refused on the embedded store, kept
    // on PostgreSQL; a bound Decimal likewise.
    const Decimal tooLong = *Decimal::parse("10000000000.000001");
    EXPECT_FALSE(tooLong.keptExactlyAsDouble());
    const QStringList refused{"UPDATE tblB SET fBal = dec_add(9000000000, 1000000000.000001) WHERE fId = 1",
                              "UPDATE tblB SET fBal = (SELECT dec_sum(v) FROM (SELECT 9000000000 AS v UNION ALL "
                              "SELECT 1000000000.000001) x) WHERE fId = 1"};
    for (const QString& sql : refused) {
        if (server.isPostgres()) {
            c.execute(sql);
            EXPECT_EQ(c.query("SELECT fBal FROM tblB WHERE fId = 1").text(0, "fBal"), "10000000000.000001");
            continue;
        }
        try {
            c.execute(sql);
            ADD_FAILURE() << sql.toStdString();
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains("数值 10000000000.000001 超出嵌入式数据库能精确保存的位数")) << e.text().toStdString();
        }
    }
    if (!server.isPostgres()) {
        EXPECT_THROW(c.execute("UPDATE tblB SET fBal = ? WHERE fId = 1", {QVariant::fromValue(tooLong)}), DbError);
        EXPECT_EQ(c.query("SELECT fBal FROM tblB WHERE fId = 1").text(0, "fBal"), "102999999979.69");
    }
}

QZ_ON_BOTH_BACKENDS(ExactSumTest);

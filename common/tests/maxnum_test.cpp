#include "common/maxnum.h"
#include "database/testing/fixture.h"

#include <QMutex>
#include <QSet>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

using namespace qz;
using qz::fixture::TempServer;

namespace {

class MaxNumTest : public fixture::BackendTest {};

qint64 counterValue(db::Connection& c, const QString& key)
{
    const db::Recordset rs = c.query("SELECT fMaxNum FROM tblMaxNum WHERE lower(fTableName) = lower(?)", {key});
    return rs.isEmpty() ? -1 : rs.toInt64(0, "fMaxNum");
}

} // namespace

TEST_P(MaxNumTest, CountersStartAdvanceAndIgnoreLetterCase)
{
    TempServer server(backend());
    db::Connection c;
    c.open(fixture::createAccountSet(server));
    EXPECT_EQ(common::getMaxNum(c, "tblAccount", 2000), 2000);
    EXPECT_EQ(counterValue(c, "tblAccount"), 2000);
    EXPECT_EQ(common::getMaxNum(c, "tblaccount", 2000), 2001); // the same row
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblMaxNum").toInt(0, "n"), 1);
    // A known key made in another letter case keeps its own spelling (the
    // standard-chart import reads "tblAccount"); any key has one row.
    EXPECT_EQ(common::getMaxNum(c, "TBLITEM", 1), 1);
    EXPECT_EQ(c.query("SELECT fTableName FROM tblMaxNum WHERE fMaxNum = 1").text(0, "fTableName"), "tblItem");
    EXPECT_EQ(common::getMaxNum(c, "tblOther", 5, 2), 5);
    EXPECT_EQ(common::getMaxNum(c, "TBLOTHER", 5), 7);
    EXPECT_THROW(c.execute("INSERT INTO tblMaxNum (fTableName, fMaxNum) VALUES ('TblOther', 1)"), db::DbError);
    c.execute("DELETE FROM tblMaxNum WHERE fTableName IN ('tblItem', 'tblOther')");

    c.execute("INSERT INTO tblMaxNum (fTableName, fMaxNum) VALUES ('tblVoucher', 10)");
    EXPECT_EQ(common::getMaxNum(c, "tblVoucher", 1, 3), 11); // ids 11, 12, 13
    EXPECT_EQ(counterValue(c, "tblVoucher"), 13);

    c.execute("INSERT INTO tblMaxNum (fTableName, fMaxNum) VALUES ('tblExp', NULL)");
    EXPECT_EQ(common::getMaxNum(c, "tblExp", 100), 100); // a row without value starts at the start value
    EXPECT_EQ(counterValue(c, "tblExp"), 100);

    // Taken inside the caller's transaction: a rollback gives the ids back.
    c.begin();
    EXPECT_EQ(common::getMaxNum(c, "tblVoucher", 1), 14);
    EXPECT_EQ(common::getMaxNum(c, "tblUser", 2), 2);
    c.rollback();
    EXPECT_EQ(counterValue(c, "tblVoucher"), 13);
    EXPECT_EQ(counterValue(c, "tblUser"), -1);

    EXPECT_THROW(common::getMaxNum(c, "", 1), db::DbError);
    EXPECT_THROW(common::getMaxNum(c, "tblItem", 1, 0), db::DbError);
    EXPECT_THROW(common::nextLargestId(c, "tblCWSelfReport", "noid"), db::DbError); // needs a transaction
    c.begin();
    EXPECT_THROW(common::nextLargestId(c, "tblCWSelfReport; DROP TABLE tblUser", "noid"), db::DbError);
    EXPECT_EQ(common::nextLargestId(c, "tblCWSelfReport", "noid"), 1);
    c.rollback();
}

// Eight clients at once, each with its own connection, take ids from one
// counter (single ids and blocks, the key in two spellings, the row missing
// at the start) and number rows with the largest id plus one. No id may be
// handed out twice, and none may be skipped since nothing fails.
TEST_P(MaxNumTest, EightClientsAtOnceNeverShareAnId)
{
    TempServer server(backend());
    const QString cs = fixture::createAccountSet(server);
    constexpr int kClients = 8;
    constexpr int kRounds = 25;
    QMutex mutex;
    QVector<qint64> counterIds;
    QStringList errors;
    std::latch start(kClients);
    std::vector<std::thread> clients;
    for (int t = 0; t < kClients; ++t) {
        clients.emplace_back([&, t] {
            try {
                db::Connection c;
                c.open(cs);
                QVector<qint64> mine;
                start.arrive_and_wait();
                for (int i = 0; i < kRounds; ++i) {
                    const int count = (i % 5 == 0) ? 3 : 1;
                    const QString key = (t + i) % 2 ? QStringLiteral("tblVoucher") : QStringLiteral("TBLVOUCHER");
                    const qint64 first = common::getMaxNum(c, key, 1, count);
                    for (int k = 0; k < count; ++k)
                        mine << first + k;
                    db::Transaction tx(c);
                    const qint64 id = common::nextLargestId(c, "tblCWSelfReport", "noid");
                    c.execute("INSERT INTO tblCWSelfReport (noid, fName) VALUES (?, ?)", {id, QStringLiteral("报表%1").arg(t)});
                    tx.commit();
                }
                QMutexLocker lock(&mutex);
                counterIds += mine;
            } catch (const std::exception& e) {
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
        });
    }
    for (auto& th : clients)
        th.join();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();

    const int perClient = kRounds + 2 * ((kRounds + 4) / 5);
    ASSERT_EQ(counterIds.size(), kClients * perClient);
    std::sort(counterIds.begin(), counterIds.end());
    for (int i = 0; i < counterIds.size(); ++i)
        ASSERT_EQ(counterIds[i], i + 1) << "id handed out twice or skipped";

    db::Connection c;
    c.open(cs);
    EXPECT_EQ(counterValue(c, "tblVoucher"), counterIds.size());
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblMaxNum").toInt(0, "n"), 1);
    const db::Recordset rows = c.query("SELECT COUNT(*) AS n, COUNT(DISTINCT noid) AS d, MAX(noid) AS m FROM tblCWSelfReport");
    EXPECT_EQ(rows.toInt(0, "n"), kClients * kRounds);
    EXPECT_EQ(rows.toInt(0, "d"), kClients * kRounds);
    EXPECT_EQ(rows.toInt(0, "m"), kClients * kRounds);
}

QZ_ON_BOTH_BACKENDS(MaxNumTest);

// The generator and the posting run side by side with others and killed
// half way: eight generators filling one fresh set at once, and a posting
// run killed at any moment of its batches.
#include "database/systeminfo.h"
#include "database/testing/fixture.h"
#include "tools/demo-data/demopost.h"
#include "tools/demo-data/demovouchers.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace qz;

namespace {

// A child process of this test program running one of the entry points
// below on the set of the connection string.
std::unique_ptr<QProcess> startChild(const char* test, const QString& connectionString, const QString& extra = {})
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    e.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    e.insert(QStringLiteral("QZ_DEMO_RUN_SET"), connectionString);
    e.insert(QStringLiteral("QZ_DEMO_RUN_EXTRA"), extra);
    // The child's test entry point gives it a data folder of its own; the
    // embedded server's folder is handed over by name.
    e.insert(QStringLiteral("QZ_DEMO_RUN_DATA_DIR"), db::embeddedDataDir());
    child->setProcessEnvironment(e);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    return child;
}

// The child's side: opens the set handed over, or answers false (not a child).
bool openHandedSet(db::Connection& c)
{
    const QString cs = qEnvironmentVariable("QZ_DEMO_RUN_SET");
    if (cs.isEmpty())
        return false;
    qputenv("QZ_DATA_DIR", qgetenv("QZ_DEMO_RUN_DATA_DIR"));
    c.open(cs);
    return true;
}

qint64 number(db::Connection& c, const QString& sql)
{
    return c.query(sql).toInt64(0, QStringLiteral("n"));
}

} // namespace

TEST(DemoRunChild, Fill)
{
    db::Connection c;
    if (!openHandedSet(c))
        GTEST_SKIP() << "run by the demo-data tests in a child process";
    const demodata::FillResult r = demodata::fillVouchers(c, qEnvironmentVariableIntValue("QZ_DEMO_RUN_EXTRA"), 200, {}, 20);
    if (!r.error.isEmpty())
        fprintf(stderr, "%s\n", qPrintable(r.error));
    ::_exit(r.saved == qEnvironmentVariableIntValue("QZ_DEMO_RUN_EXTRA") ? 0 : 3);
}

TEST(DemoRunChild, Post)
{
    db::Connection c;
    if (!openHandedSet(c))
        GTEST_SKIP() << "run by the demo-data tests in a child process";
    const demodata::PostResult r = demodata::postVouchers(c, 1, {}, 15);
    ::_exit(r.error.isEmpty() ? 0 : 3);
}

// Eight generators started at once on a fresh set: the demo accounts are
// added once, and every voucher gets its own id, number and sequence.
TEST(DemoConcurrency, EightGeneratorsFillOneFreshSet)
{
    fixture::TempServer server;
    const QString cs = fixture::createAccountSet(server);
    constexpr int kEach = 40;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < 8; ++i)
        children.push_back(startChild("DemoRunChild.Fill", cs, QString::number(kEach)));
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(600000));
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
    }
    db::Connection c;
    c.open(cs);
    EXPECT_EQ(number(c, "SELECT COUNT(*) AS n FROM tblAccount"), 200);
    EXPECT_EQ(number(c, "SELECT COUNT(DISTINCT lower(fNumber)) AS n FROM tblAccount"), 200);
    EXPECT_EQ(number(c, "SELECT COUNT(*) AS n FROM tblVoucher"), 8 * kEach);
    EXPECT_EQ(number(c, "SELECT COUNT(*) AS n FROM tblVoucherEntry"), 8 * kEach * 4);
    EXPECT_EQ(number(c, "SELECT COUNT(*) AS n FROM (SELECT DISTINCT fYear, fPeriod, fKey, fNum FROM tblVoucher) v"),
              8 * kEach);
    EXPECT_EQ(number(c, "SELECT COUNT(*) AS n FROM (SELECT DISTINCT fYear, fPeriod, fSequence FROM tblVoucher) v"),
              8 * kEach);
    // The counters stand at the last number of each period.
    EXPECT_EQ(number(c, "SELECT COUNT(*) AS n FROM (SELECT fYear, fPeriod, fKey, MAX(fNum) AS m, COUNT(*) AS k "
                        "FROM tblVoucher GROUP BY fYear, fPeriod, fKey) v JOIN tblVoucherNum n ON n.fYear = v.fYear "
                        "AND n.fPeriod = v.fPeriod AND n.fVoucherKey = v.fKey WHERE n.fNum1 = v.m AND v.m = v.k"),
              number(c, "SELECT COUNT(*) AS n FROM (SELECT DISTINCT fYear, fPeriod, fKey FROM tblVoucher) v"));
}

// A posting run killed at any moment of its batches: every voucher is either
// posted with its balances or not posted without them.
TEST(DemoConcurrency, APostingRunKilledHalfWayLeavesNoHalfBatch)
{
    fixture::TempServer server;
    const QString cs = fixture::createAccountSet(server);
    db::Connection c;
    c.open(cs);
    database::writeSetting(c, database::sysinfo::kInitFinished, QStringLiteral("结束初始化"), "1");
    database::writeSetting(c, database::sysinfo::kCurrentPeriod, QStringLiteral("当前期间"), "12");
    ASSERT_EQ(demodata::fillVouchers(c, 600).saved, 600);
    c.close();
    for (int delayMs : {150, 400, 900}) {
        SCOPED_TRACE(delayMs);
        auto child = startChild("DemoRunChild.Post", cs);
        ASSERT_TRUE(child->waitForStarted());
        QThread::msleep(delayMs);
        child->kill();
        ASSERT_TRUE(child->waitForFinished(60000));

        c.open(cs);
        // Each account's own balance row holds exactly its posted lines.
        const QString moved = "SELECT COUNT(*) AS n FROM tblAccount a "
                              "LEFT JOIN (SELECT fAccountId, SUM(fInAmount) AS fIn, SUM(fOutAmount) AS fOut "
                              "FROM tblAccountBal WHERE fDetailId = 0 GROUP BY fAccountId) b ON b.fAccountId = a.fItemId "
                              "LEFT JOIN (SELECT e.fAccountId, SUM(e.fJF) AS fJF, SUM(e.fDF) AS fDF FROM tblVoucherEntry e "
                              "JOIN tblVoucher v ON v.fInterId = e.fInterId WHERE v.fPosted = 1 GROUP BY e.fAccountId) p "
                              "ON p.fAccountId = a.fItemId "
                              "WHERE ROUND(COALESCE(b.fIn, 0) - COALESCE(p.fJF, 0), 2) <> 0 "
                              "OR ROUND(COALESCE(b.fOut, 0) - COALESCE(p.fDF, 0), 2) <> 0";
        EXPECT_EQ(number(c, moved), 0);
        // A posted voucher was audited in its batch; no batch is half posted.
        EXPECT_EQ(number(c, "SELECT COUNT(*) AS n FROM tblVoucher WHERE fPosted = 1 AND fStatus <> 1"), 0);
        EXPECT_EQ(number(c, "SELECT COUNT(*) AS n FROM tblVoucher WHERE fPosted = 1") % 15, 0);
        // The next run posts the rest.
        const demodata::PostResult r = demodata::postVouchers(c, 1, {}, 15);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(number(c, moved), 0);
        EXPECT_EQ(number(c, "SELECT COUNT(*) AS n FROM tblVoucher WHERE fPosted = 1"), 600);
        c.execute("UPDATE tblVoucher SET fPosted = 0, fStatus = 0, fChecker = 0, fPoster = 0");
        c.execute("DELETE FROM tblAccountBal");
        c.execute("DELETE FROM tblProfitAndLoss");
        c.close();
    }
}

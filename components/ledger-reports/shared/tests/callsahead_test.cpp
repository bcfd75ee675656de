// Calls read ahead on worker connections answer exactly what the calls made
// one at a time on the run's connection answer, in key order; a call that
// fails reaches the caller with its own error, and the calls after it still
// answer.
#include "components/ledger-reports/shared/callsahead.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "platform/db/idlesessions.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

class CallsAheadTest : public LedgerSetTest {
protected:
    // Every record set of an answer, one text per row.
    static QStringList rowsOf(const db::ProcResult& r)
    {
        QStringList out;
        for (const db::Recordset& rs : r.resultSets)
            for (int i = 0; i < rs.count(); ++i) {
                QStringList cells;
                for (const QVariant& v : rs.row(i))
                    cells << v.toString();
                out << cells.join('|');
            }
        return out;
    }
    QVariantList args(int period, const QString& filter) const
    {
        return {2009, period, 1, 0, 0, filter, database::ledgerfilter::recordFilterText(false)};
    }
};

TEST_F(CallsAheadTest, AnswersInKeyOrderAsTheCallsOneAtATimeAndFailuresReachTheCaller)
{
    for (int period = 1; period <= 9; ++period)
        for (int n = 0; n < period; ++n)
            unposted(QDate(2009, period, 3 + n), kBankIcbc3, kRevenue, QString::number(period * 10 + n) + ".25");
    const QString filter = database::ledgerfilter::accountFilterText("", "", false, 1, 9);
    const QString procedure = QStringLiteral("sp_WQ_AccountSum1");
    QVector<QVariantList> calls;
    for (int period = 1; period <= 9; ++period)
        calls << args(period, period == 5 ? QStringLiteral("; DROP TABLE tblVoucher") : filter);

    QStringList alone;
    QString refused;
    for (const QVariantList& call : calls) {
        try {
            alone << rowsOf(c.call(procedure, call)).join('\n');
        } catch (const db::DbError& e) {
            refused = e.text();
            alone << QStringLiteral("refused");
        }
    }
    ASSERT_FALSE(refused.isEmpty());

    for (int workers : {0, 1, 3, 12}) {
        CallsAhead ahead(c, procedure, calls, workers);
        QStringList answers;
        for (int i = 0; i < ahead.count(); ++i) {
            try {
                answers << rowsOf(ahead.take(i)).join('\n');
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.text(), refused);
                answers << QStringLiteral("refused");
            }
        }
        EXPECT_EQ(answers, alone) << workers << " workers";
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucher"), "45");
}

TEST_F(CallsAheadTest, LeavingEarlyStopsTheWorkers)
{
    for (int period = 1; period <= 6; ++period)
        unposted(QDate(2009, period, 3), kBankIcbc3, kRevenue, "1");
    QVector<QVariantList> calls;
    for (int period = 1; period <= 6; ++period)
        calls << args(period, database::ledgerfilter::accountFilterText("", "", false, 1, 9));
    {
        CallsAhead ahead(c, QStringLiteral("sp_WQ_AccountSum1"), calls, 3);
        EXPECT_EQ(rowsOf(ahead.take(0)).size(), 4); // 1002, 1002.01, 1002.01.03, 6001
    }
    // The run's connection serves on at once.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucher"), "6");
}

// The worker sessions stay for the next run, which answers on them as before,
// and go when the kept sessions are closed, so the database can be dropped.
TEST_F(CallsAheadTest, TheNextRunReusesTheWorkerSessionsUntilIdleSessionsClose)
{
    for (int period = 1; period <= 6; ++period)
        unposted(QDate(2009, period, 3), kBankIcbc3, kRevenue, QString::number(period) + ".5");
    const QString procedure = QStringLiteral("sp_WQ_AccountSum1");
    QVector<QVariantList> calls;
    for (int period = 1; period <= 6; ++period)
        calls << args(period, database::ledgerfilter::accountFilterText("", "", false, 1, 9));
    QStringList alone;
    for (const QVariantList& call : calls)
        alone << rowsOf(c.call(procedure, call)).join('\n');

    // The set's other server sessions than the run's own.
    auto others = [&] {
        QStringList pids;
        if (!server.isPostgres())
            return pids;
        const db::Recordset rs = c.query(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = "
                                                        "current_database() AND pid <> pg_backend_pid() "
                                                        "AND backend_type = 'client backend' ORDER BY pid"));
        for (int i = 0; i < rs.count(); ++i)
            pids << rs.row(i).at(0).toString();
        return pids;
    };
    auto run = [&] {
        CallsAhead ahead(c, procedure, calls, 3);
        QStringList answers;
        for (int i = 0; i < ahead.count(); ++i)
            answers << rowsOf(ahead.take(i)).join('\n');
        return answers;
    };

    EXPECT_EQ(run(), alone);
    const QStringList kept = others();
    EXPECT_EQ(run(), alone);
    EXPECT_EQ(others(), kept);
    if (server.isPostgres()) {
        EXPECT_EQ(kept.size(), 3);
    }

    db::closeIdleConnections();
    // A closed session takes a moment to leave the server's list. The wait
    // stays well under the 5 s after which an idle worker closes by itself,
    // so the close asked for is what is tested.
    QStringList left = others();
    for (int i = 0; i < 40 && !left.isEmpty(); ++i) {
        QThread::msleep(50);
        left = others();
    }
    EXPECT_EQ(left, QStringList());
    // Workers open anew after the close.
    EXPECT_EQ(run(), alone);
}

} // namespace

namespace {

// A reading of the caller's own: each answer as the type its call made.
// Workers enter a state first and leave it after their last call; a worker
// that cannot enter leaves its calls to the caller's connection, which
// answers them all the same.
TEST_F(CallsAheadTest, AReadingOfTheCallersOwnAnswersItsTypeAndWorkersEnterFirst)
{
    for (int n = 0; n < 6; ++n)
        unposted(QDate(2009, 1, 3 + n), kBankIcbc3, kRevenue, "1");
    const auto call = [](db::Connection& conn, int i) {
        const QString n = conn.query("SELECT COUNT(*) AS n FROM tblVoucher WHERE fInterId <= ?", {i + 1}).text(0, "n");
        return std::any(QStringList{n, QString::number(i)});
    };
    QStringList expected;
    for (int i = 0; i < 6; ++i)
        expected << QString::number(i + 1) + "/" + QString::number(i);
    for (const bool entering : {true, false}) {
        std::atomic<int> entered = 0, left = 0;
        CallsAhead::Share share{[&](db::Connection&) {
                                    if (!entering)
                                        throw db::DbError(db::kCommandFailed, QStringLiteral("不能进入"));
                                    ++entered;
                                },
                                [&](db::Connection&) { ++left; }};
        QStringList answers;
        {
            CallsAhead ahead(c, 6, call, 3, share);
            for (int i = 0; i < ahead.count(); ++i)
                answers << ahead.takeAs<QStringList>(i).join('/');
        }
        EXPECT_EQ(answers, expected) << entering;
        EXPECT_EQ(left.load(), entered.load()) << entering;
        if (!entering) {
            EXPECT_EQ(entered.load(), 0);
        }
    }
}

} // namespace

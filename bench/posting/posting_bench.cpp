// Posting four-line vouchers of the current period, made by the demo-data
// generator on 200 three-level accounts (each line moves its own row and the
// rows of two parent accounts).
// - BM_Posting: 10,000 vouchers posted through sp_WQ_VoucherPost one call per
//   voucher, each call its own transaction; then unposted the same way.
//   Counters: post_vouchers_per_s, unpost_vouchers_per_s.
// - BM_BatchPosting: 250,000 vouchers (1M lines) posted by the batch routine
//   of the runs that post many vouchers, 2,000 to a transaction, then
//   unposted the same way; beside it, in the same run, one plain grouped
//   insert of the same lines' sums into a scratch table. Counters:
//   batch_post_vouchers_per_s, batch_unpost_vouchers_per_s,
//   grouped_insert_ratio (batch posting time / grouped insert time),
//   peak_batch_mb (the peak memory while posting, above the memory before),
//   make_s (making the vouchers as the demo-data generator makes them: the
//   voucher save, a thousand to a transaction; audited by one statement).
// - BM_TransactionFloor: the floor under BM_Posting's calls, a transaction
//   reading one value in the same two round trips. Counter:
//   transactions_per_s.
// - BM_MarkFloor: the floor under BM_BatchPosting's ratio, on a set made the
//   same way: the posted flag alone written to the same batches, one bare
//   UPDATE of 2,000 vouchers to a transaction, beside the same grouped
//   insert. Counters: mark_floor_s, mark_floor_ratio (flag writes time /
//   grouped insert time).
//
//   qz-bench-posting      the embedded store; PostgreSQL too when QZ_PG_SERVER,
//                         QZ_PG_USER and QZ_PG_PASSWORD name a server
//                         (as for the tests)
//   QZ_BENCH_VOUCHERS, QZ_BENCH_BATCH_VOUCHERS set other counts.
#include "bench/memory.h"
#include "components/voucher/entry/vouchersave.h"
#include "database/procedures/voucherpost.h"
#include "database/schema.h"
#include "database/systeminfo.h"
#include "database/testing/fixture.h"
#include "platform/db/multirow.h"
#include "tools/demo-data/demovouchers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace qz;

// QZ_BENCH_VOUCHERS sets another count (a quick look under a profiler).
const int kVouchers = qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS") > 0
                          ? qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS")
                          : 10000;

// A fresh account set on the backend, open on conn; answers its server
// (kept while conn is used), or none with the benchmark skipped.
std::unique_ptr<fixture::TempServer> openFreshSet(benchmark::State& state, fixture::BackendKind kind,
                                                  db::Connection& conn)
{
    if (kind == fixture::BackendKind::PostgreSql && !fixture::postgresConfigured()) {
        state.SkipWithError("no PostgreSQL server for the benchmarks (QZ_PG_SERVER)");
        return nullptr;
    }
    auto server = std::make_unique<fixture::TempServer>(kind);
    conn.open(fixture::createAccountSet(*server));
    return server;
}

// 200 leaves under 10 roots and 40 middle accounts: "B01", "B01.01",
// "B01.01.01" and so on. Answers the leaves in code order.
void addThreeLevelChart(db::Connection& conn, demodata::DemoChart& chart)
{
    db::Transaction t(conn);
    qint64 id = 900000;
    auto add = [&](const QString& code, int level, int detail, qint64 parent, qint64 root) {
        ++id;
        conn.execute(QStringLiteral("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, "
                                    "fGroupId, fDC, fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, "
                                    "fMeasureUnitId, f1, f2, f3, f4, f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, 101, 1, 0, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', 1, 0)"),
                     {id, code, code, level, detail, parent ? parent : id, root ? root : id, code});
        return id;
    };
    chart.accountIds.clear();
    chart.accountCodes.clear();
    for (int a = 1; a <= 10; ++a) {
        const QString rootCode = QStringLiteral("B%1").arg(a, 2, 10, QLatin1Char('0'));
        const qint64 root = add(rootCode, 1, 0, 0, 0);
        for (int b = 1; b <= 4; ++b) {
            const QString midCode = rootCode + QStringLiteral(".%1").arg(b, 2, 10, QLatin1Char('0'));
            const qint64 mid = add(midCode, 2, 0, root, root);
            for (int c = 1; c <= 5; ++c) {
                const QString leafCode = midCode + QStringLiteral(".%1").arg(c, 2, 10, QLatin1Char('0'));
                chart.accountIds << add(leafCode, 3, 1, mid, root);
                chart.accountCodes << leafCode;
            }
        }
    }
    t.commit();
}

const int kBatchVouchers = qEnvironmentVariableIntValue("QZ_BENCH_BATCH_VOUCHERS") > 0
                               ? qEnvironmentVariableIntValue("QZ_BENCH_BATCH_VOUCHERS")
                               : 250000;
constexpr int kBatchSize = 2000;

// A fresh enabled set with the three-level chart and `count` audited demo
// vouchers of its current period, saved a thousand to a transaction;
// answers their ids, or an empty list with the reason in *error.
QVector<qint64> makeVouchers(db::Connection& conn, int count, QString* error)
{
    database::writeSetting(conn, database::sysinfo::kInitFinished, QStringLiteral("结束初始化"), QStringLiteral("1"));
    demodata::DemoChart chart = demodata::prepareDemoChart(conn, 4);
    addThreeLevelChart(conn, chart);
    chart.periodStarts.resize(1); // every voucher in the current period
    chart.periodEnds.resize(1);
    QVector<voucher::VoucherDraft> batch;
    for (int first = 0; first < count; first += 1000) {
        batch.clear();
        for (int i = first; i < qMin(count, first + 1000); ++i)
            batch.append(demodata::demoVoucher(chart, i, count));
        const voucher::SaveAnswer a = voucher::saveNewVouchers(conn, batch);
        if (!a.saved()) {
            *error = a.text;
            return {};
        }
    }
    conn.execute(QStringLiteral("UPDATE tblVoucher SET fStatus = 1, fChecker = 1"));
    QVector<qint64> ids;
    ids.reserve(count);
    const db::Recordset rs = conn.query(QStringLiteral("SELECT fInterId FROM tblVoucher ORDER BY fInterId"));
    for (int r = 0; r < rs.count(); ++r)
        ids << rs.toInt64(r, QStringLiteral("fInterId"));
    return ids;
}

// A fresh set on the backend, open on conn and kept by *server while conn is
// used, with `count` audited demo vouchers made by makeVouchers (*makeSeconds:
// the time that took); answers their ids, or none with the benchmark skipped.
QVector<qint64> openSetWithVouchers(benchmark::State& state, fixture::BackendKind kind, db::Connection& conn,
                                    std::unique_ptr<fixture::TempServer>& server, int count,
                                    double* makeSeconds = nullptr)
{
    server = openFreshSet(state, kind, conn);
    if (!server)
        return {};
    QString error;
    QElapsedTimer making;
    making.start();
    const QVector<qint64> ids = makeVouchers(conn, count, &error);
    if (makeSeconds)
        *makeSeconds = making.nsecsElapsed() / 1e9;
    if (ids.isEmpty())
        state.SkipWithError(error.toStdString().c_str());
    return ids;
}

void BM_Posting(benchmark::State& state, fixture::BackendKind kind)
{
    std::unique_ptr<fixture::TempServer> server; // goes after the connection
    db::Connection conn;
    const QVector<qint64> ids = openSetWithVouchers(state, kind, conn, server, kVouchers);
    if (ids.isEmpty())
        return;

    auto run = [&](const QString& procedure) {
        QElapsedTimer t;
        t.start();
        for (qint64 id : ids) {
            const db::ProcResult r = conn.call(procedure, {id, 1});
            if (r.returnValue.value_or(-1) != 1)
                throw db::DbError(db::kCommandFailed, r.output(QStringLiteral("@strReturnValue")).toString());
        }
        return ids.size() / (t.nsecsElapsed() / 1e9);
    };
    double postRate = 0;
    double unpostRate = 0;
    try {
        for (auto _ : state) {
            postRate = run(QStringLiteral("sp_WQ_VoucherPost"));
            unpostRate = run(QStringLiteral("sp_WQ_VoucherUnPost"));
        }
    } catch (const db::DbError& e) {
        state.SkipWithError(e.text().toStdString().c_str());
        return;
    }
    state.counters["post_vouchers_per_s"] = postRate;
    state.counters["unpost_vouchers_per_s"] = unpostRate;
}

// The floor under one posting call on this machine: a transaction that
// reads one value, in the same two round trips a one-voucher post takes
// ([BEGIN, the statement] and [COMMIT]), on the same connection layer and
// server. Counter: transactions_per_s.
void BM_TransactionFloor(benchmark::State& state, fixture::BackendKind kind)
{
    std::unique_ptr<fixture::TempServer> server; // goes after the connection
    db::Connection conn;
    server = openFreshSet(state, kind, conn);
    if (!server)
        return;
    constexpr int kRuns = 10000;
    double rate = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kRuns; ++i) {
            db::Transaction tx(conn);
            benchmark::DoNotOptimize(conn.query(QStringLiteral("SELECT 1 AS fOne")).count());
            tx.commit();
        }
        rate = kRuns / (t.nsecsElapsed() / 1e9);
    }
    state.counters["transactions_per_s"] = rate;
}

// Seconds taken by one plain grouped insert of the set's lines' sums into a
// scratch table (dropped afterwards): the reference the batch is held to.
double groupedInsertSeconds(db::Connection& conn)
{
    conn.execute(QStringLiteral("CREATE TABLE scratch (fAccountId INTEGER, fPeriod INTEGER, "
                                "fDebit NUMERIC(18,6), fCredit NUMERIC(18,6))"));
    QElapsedTimer t;
    t.start();
    conn.execute(QStringLiteral("INSERT INTO scratch SELECT e.fAccountId, v.fPeriod, SUM(e.fJF), SUM(e.fDF) "
                                "FROM tblVoucherEntry e JOIN tblVoucher v ON v.fInterId = e.fInterId "
                                "GROUP BY e.fAccountId, v.fPeriod"));
    const double seconds = t.nsecsElapsed() / 1e9;
    conn.execute(QStringLiteral("DROP TABLE scratch"));
    return seconds;
}

void BM_BatchPosting(benchmark::State& state, fixture::BackendKind kind)
{
    std::unique_ptr<fixture::TempServer> server; // goes after the connection
    db::Connection conn;
    double makeSeconds = 0;
    const QVector<qint64> ids = openSetWithVouchers(state, kind, conn, server, kBatchVouchers, &makeSeconds);
    if (ids.isEmpty())
        return;
    auto run = [&](bool post) {
        QElapsedTimer t;
        t.start();
        for (int from = 0; from < ids.size(); from += kBatchSize) {
            db::Transaction tx(conn);
            for (const database::PostingOutcome& o :
                 database::postVoucherBatch(conn, ids.mid(from, kBatchSize), 1, post))
                if (!o.done)
                    throw db::DbError(db::kCommandFailed, o.refusal);
            tx.commit();
        }
        return t.nsecsElapsed() / 1e9;
    };
    double postSeconds = 0, unpostSeconds = 0, groupedSeconds = 0;
    qint64 peakKb = 0;
    try {
        for (auto _ : state) {
            groupedSeconds = groupedInsertSeconds(conn);
            const qint64 before = bench::statusKb("VmRSS:");
            bench::resetPeak();
            postSeconds = run(true);
            peakKb = bench::statusKb("VmHWM:") - before;
            unpostSeconds = run(false);
        }
    } catch (const db::DbError& e) {
        state.SkipWithError(e.text().toStdString().c_str());
        return;
    }
    state.counters["vouchers"] = ids.size();
    state.counters["make_s"] = makeSeconds;
    state.counters["batch_post_vouchers_per_s"] = ids.size() / postSeconds;
    state.counters["batch_unpost_vouchers_per_s"] = ids.size() / unpostSeconds;
    state.counters["grouped_insert_ratio"] = postSeconds / groupedSeconds;
    state.counters["grouped_insert_s"] = groupedSeconds;
    state.counters["peak_batch_mb"] = peakKb / 1024.0;
}

// What writing the posted flag alone costs, on a set made as BM_BatchPosting
// makes its own: no decision, no balances, the same batches and
// transactions, against the same grouped insert.
void BM_MarkFloor(benchmark::State& state, fixture::BackendKind kind)
{
    std::unique_ptr<fixture::TempServer> server; // goes after the connection
    db::Connection conn;
    const QVector<qint64> ids = openSetWithVouchers(state, kind, conn, server, kBatchVouchers);
    if (ids.isEmpty())
        return;
    const QString mark = QStringLiteral("UPDATE tblVoucher SET fPosted = 1, fPoster = 1 WHERE ")
                         + conn.backend().inIdList(QStringLiteral("fInterId"));
    double markSeconds = 0, groupedSeconds = 0;
    try {
        for (auto _ : state) {
            groupedSeconds = groupedInsertSeconds(conn);
            QElapsedTimer t;
            t.start();
            for (int from = 0; from < ids.size(); from += kBatchSize) {
                db::Transaction tx(conn);
                conn.execute(mark, {db::idListText(ids.mid(from, kBatchSize))});
                tx.commit();
            }
            markSeconds = t.nsecsElapsed() / 1e9;
        }
    } catch (const db::DbError& e) {
        state.SkipWithError(e.text().toStdString().c_str());
        return;
    }
    state.counters["grouped_insert_s"] = groupedSeconds;
    state.counters["mark_floor_s"] = markSeconds;
    state.counters["mark_floor_ratio"] = markSeconds / groupedSeconds;
}

BENCHMARK_CAPTURE(BM_BatchPosting, embedded, fixture::BackendKind::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_BatchPosting, postgresql, fixture::BackendKind::PostgreSql)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_MarkFloor, embedded, fixture::BackendKind::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_MarkFloor, postgresql, fixture::BackendKind::PostgreSql)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TransactionFloor, embedded, fixture::BackendKind::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TransactionFloor, postgresql, fixture::BackendKind::PostgreSql)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Posting, embedded, fixture::BackendKind::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Posting, postgresql, fixture::BackendKind::PostgreSql)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qz::database::ensureProcedures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

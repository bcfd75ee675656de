// The item general ledger's procedure sp_WQ_CWReport06 and the item balance
// sheet's sp_WQ_hsxmBal on the demo-data
// generator's item set: `qz-demo-data vouchers N --items` (four-line
// vouchers, the first debit of each on a customer account with a customer,
// one in ten on the first customer) and `qz-demo-data post`. Each case runs
// the procedure for the busiest customer over the twelve periods of the
// year, all currencies, and in the same run the plain SQL aggregate of the
// same rows: one grouped SELECT per period of the customer's unposted lines
// ("Unposted": the set before posting, every line read as unposted) or of
// its balance rows ("Posted"), per account. BM_hsxmBal runs the item balance
// procedure for the customer account with the most customers over the same
// twelve periods, beside the aggregate of that account's lines or balance
// rows per period summed per combination, joined to the customers and summed
// per customer. BM_hsxmDetail runs the item detail procedure, with the
// roll-up, for the busiest customer beside the CWReport06 aggregate of its
// rows per account. Both backends.
// Counters: ours_ms (best run), sql_ms, x_sql (ours ÷ the aggregate's),
// rows, agree (1 when the period debits and credits per account match),
// peak_mb and growth_mb (peak resident memory of the run and its growth over
// the memory before it).
//
//   QZ_BENCH_VOUCHERS   the number of vouchers (default 20,000; the goal
//                       figures are for 250,000)
//   QZ_BENCH_CACHE      where the made sets are kept (bench/demoset.h)
//   QZ_PG_SERVER, QZ_PG_USER, QZ_PG_PASSWORD   the PostgreSQL server (as for
//                       the tests); without them the PostgreSQL cases skip
#include "bench/demoset.h"
#include "bench/memory.h"
#include "platform/decimal/decimal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

using namespace qz;
using bench::Failure;

const int kVouchers = qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS") > 0
                          ? qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS")
                          : 20000;
const QString kName = QStringLiteral("itemledger");

struct Totals {
    Decimal debit, credit;
    bool operator==(const Totals& o) const { return debit == o.debit && credit == o.credit; }
};
using TotalsMap = QHash<QPair<qint64, int>, Totals>; // (account, period)

const QString kCombos = QStringLiteral("SELECT fDetailId FROM tblItemDetailV WHERE fItemClassId = 1 AND fItemId = ?");

TotalsMap aggregate(db::Connection& conn, int year, qint64 item, bool posted)
{
    const QString sql = posted
        ? QStringLiteral("SELECT b.fAccountId, SUM(b.fInAmount), SUM(b.fOutAmount) FROM tblAccountBal b "
                         "WHERE b.fYear = ? AND b.fPeriod = ? AND b.fDetailId IN (%1) GROUP BY b.fAccountId").arg(kCombos)
        : QStringLiteral("SELECT e.fAccountId, SUM(e.fJF), SUM(e.fDF) FROM tblVoucherEntry e "
                         "JOIN tblVoucher v ON v.fInterId = e.fInterId WHERE v.fYear = ? AND v.fPeriod = ? "
                         "AND COALESCE(v.fPosted, 0) = 0 AND COALESCE(v.fCancellation, 0) = 0 "
                         "AND e.fDetailId IN (%1) GROUP BY e.fAccountId").arg(kCombos);
    TotalsMap out;
    for (int p = 1; p <= 12; ++p) {
        db::RowReader r = conn.read(sql, {year, p, item});
        while (r.next())
            out.insert({r.value(0).toLongLong(), p}, {Decimal::fromVariant(r.value(1)), Decimal::fromVariant(r.value(2))});
    }
    return out;
}

TotalsMap ours(db::Connection& conn, int year, qint64 item, bool posted, int& rows)
{
    TotalsMap out;
    rows = 0;
    for (int p = 1; p <= 12; ++p) {
        const db::ProcResult r = conn.call(QStringLiteral("sp_WQ_CWReport06"), {year, p, posted ? 0 : 1, 0, 1, item, QString()});
        const db::Recordset& rs = r.resultSets.first();
        rows += rs.count();
        for (int i = 0; i < rs.count(); ++i)
            out.insert({rs.toInt64(i, "fAccountId"), p}, {rs.toDecimal(i, "fAmountB"), rs.toDecimal(i, "fAmountC")});
    }
    return out;
}

// Opens the demo set (before or after posting) on the backend, picks the
// subject (pick answers its id and sets its counters), then times ours over
// the twelve periods beside the plain aggregate, and compares them.
using Pick = std::function<qint64(db::Connection&, benchmark::State&)>;
using Ours = std::function<TotalsMap(db::Connection&, int year, qint64 id, int& rows)>;
using Sql = std::function<TotalsMap(db::Connection&, int year, qint64 id)>;

void measure(benchmark::State& state, fixture::BackendKind kind, bool posted, const Pick& pick, const Ours& ours,
             const Sql& sql, bool subsetOnly = false)
{
    if (kind == fixture::BackendKind::PostgreSql && !fixture::postgresConfigured()) {
        state.SkipWithError("no PostgreSQL server for the benchmarks (QZ_PG_SERVER)");
        return;
    }
    try {
        bench::ensureDemoSets(kName, kVouchers, {QStringLiteral("--items")});
        fixture::TempServer server(kind);
        database::restoreAccountSet(server.masterInfo(), bench::cacheFile(kName, kVouchers, posted ? "posted" : "unposted"),
                                    QStringLiteral("bench_items"));
        db::Connection conn;
        conn.open(server.connectionString(QStringLiteral("bench_items")));
        conn.execute(QStringLiteral("ANALYZE"));
        const int year = conn.query(QStringLiteral("SELECT MIN(fYear) AS y FROM tblVoucher")).toInt(0, QStringLiteral("y"));
        const qint64 id = pick(conn, state);

        double best = 1e9;
        qint64 peakKb = 0, growthKb = 0;
        int rows = 0;
        TotalsMap got;
        for (auto _ : state) {
            const qint64 before = bench::statusKb("VmRSS:");
            bench::resetPeak();
            QElapsedTimer t;
            t.start();
            got = ours(conn, year, id, rows);
            const double s = t.nsecsElapsed() / 1e9;
            state.SetIterationTime(s);
            best = std::min(best, s);
            peakKb = std::max(peakKb, bench::statusKb("VmHWM:"));
            growthKb = std::max(growthKb, bench::statusKb("VmHWM:") - before);
        }
        QElapsedTimer t;
        t.start();
        const TotalsMap sums = sql(conn, year, id);
        const double sqlSeconds = t.nsecsElapsed() / 1e9;
        // With subsetOnly every entry of the aggregate as ours has it (ours
        // may hold more, the roll-up's ancestors).
        bool agree = subsetOnly ? !sums.isEmpty() : got == sums;
        if (subsetOnly)
            for (auto it = sums.cbegin(); it != sums.cend(); ++it)
                agree = agree && got.value(it.key()) == it.value();
        state.counters["ours_ms"] = best * 1000;
        state.counters["sql_ms"] = sqlSeconds * 1000;
        state.counters["x_sql"] = best / sqlSeconds;
        state.counters["rows"] = rows;
        state.counters["agree"] = agree ? 1 : 0;
        state.counters["peak_mb"] = peakKb / 1024.0;
        state.counters["growth_mb"] = growthKb / 1024.0;
        if (!agree)
            state.SkipWithError("the procedure disagrees with the aggregate");
    } catch (const Failure& e) {
        state.SkipWithError(e.text.toStdString().c_str());
    } catch (const db::DbError& e) {
        state.SkipWithError(e.text().toStdString().c_str());
    }
}

// The customer with the most lines.
qint64 busiestCustomer(db::Connection& conn, benchmark::State& state)
{
    const db::Recordset busiest = conn.query(QStringLiteral(
        "SELECT dv.fItemId AS item, COUNT(*) AS n FROM tblVoucherEntry e JOIN tblItemDetailV dv "
        "ON dv.fDetailId = e.fDetailId WHERE dv.fItemClassId = 1 GROUP BY dv.fItemId ORDER BY n DESC, item LIMIT 1"));
    if (busiest.isEmpty())
        throw Failure{QStringLiteral("the set has no customer lines")};
    state.counters["lines"] = busiest.toInt64(0, QStringLiteral("n"));
    return busiest.toInt64(0, QStringLiteral("item"));
}

// The customer account with the most customers.
qint64 widestAccount(db::Connection& conn, benchmark::State& state)
{
    const db::Recordset widest = conn.query(QStringLiteral(
        "SELECT e.fAccountId AS account, COUNT(DISTINCT dv.fItemId) AS n, COUNT(*) AS lines FROM tblVoucherEntry e "
        "JOIN tblItemDetailV dv ON dv.fDetailId = e.fDetailId WHERE dv.fItemClassId = 1 "
        "GROUP BY e.fAccountId ORDER BY n DESC, account LIMIT 1"));
    if (widest.isEmpty())
        throw Failure{QStringLiteral("the set has no customer lines")};
    state.counters["items"] = widest.toInt64(0, QStringLiteral("n"));
    state.counters["lines"] = widest.toInt64(0, QStringLiteral("lines"));
    return widest.toInt64(0, QStringLiteral("account"));
}

void BM_CWReport06(benchmark::State& state, fixture::BackendKind kind, bool posted)
{
    measure(state, kind, posted, busiestCustomer,
            [posted](db::Connection& c, int year, qint64 id, int& rows) { return ours(c, year, id, posted, rows); },
            [posted](db::Connection& c, int year, qint64 id) { return aggregate(c, year, id, posted); });
}

// ---- sp_WQ_hsxmBal: the customer account with the most customers ----

TotalsMap itemAggregate(db::Connection& conn, int year, qint64 account, bool posted)
{
    // The account's rows per period summed per combination, joined to the
    // class's items and summed per item.
    const QString perCombination = posted
        ? QStringLiteral("SELECT b.fDetailId AS d, SUM(b.fInAmount) AS j, SUM(b.fOutAmount) AS c FROM tblAccountBal b "
                         "WHERE b.fYear = ? AND b.fPeriod = ? AND b.fAccountId = ? GROUP BY b.fDetailId")
        : QStringLiteral("SELECT e.fDetailId AS d, SUM(e.fJF) AS j, SUM(e.fDF) AS c FROM tblVoucherEntry e "
                         "JOIN tblVoucher v ON v.fInterId = e.fInterId WHERE v.fYear = ? AND v.fPeriod = ? "
                         "AND COALESCE(v.fPosted, 0) = 0 AND COALESCE(v.fCancellation, 0) = 0 AND e.fAccountId = ? "
                         "GROUP BY e.fDetailId");
    const QString sql = QStringLiteral("SELECT dv.fItemId, SUM(x.j), SUM(x.c) FROM (%1) x JOIN tblItemDetailV dv "
                                       "ON dv.fDetailId = x.d AND dv.fItemClassId = 1 GROUP BY dv.fItemId")
                            .arg(perCombination);
    TotalsMap out;
    for (int p = 1; p <= 12; ++p) {
        db::RowReader r = conn.read(sql, {year, p, account});
        while (r.next())
            out.insert({r.value(0).toLongLong(), p}, {Decimal::fromVariant(r.value(1)), Decimal::fromVariant(r.value(2))});
    }
    return out;
}

TotalsMap itemBalances(db::Connection& conn, int year, qint64 account, bool posted, int& rows)
{
    TotalsMap out;
    rows = 0;
    for (int p = 1; p <= 12; ++p) {
        const db::ProcResult r =
            conn.call(QStringLiteral("sp_WQ_hsxmBal"), {year, p, account, 0, 1, posted ? 0 : 1, QString()});
        const db::Recordset& rs = r.resultSets.first();
        rows += rs.count();
        for (int i = 0; i < rs.count(); ++i)
            out.insert({rs.toInt64(i, "fitemid"), p}, {rs.toDecimal(i, "fJ2"), rs.toDecimal(i, "fD2")});
    }
    return out;
}

void BM_hsxmBal(benchmark::State& state, fixture::BackendKind kind, bool posted)
{
    measure(state, kind, posted, widestAccount,
            [posted](db::Connection& c, int year, qint64 id, int& rows) { return itemBalances(c, year, id, posted, rows); },
            [posted](db::Connection& c, int year, qint64 id) { return itemAggregate(c, year, id, posted); });
}

// ---- sp_WQ_hsxmDetail: the busiest customer, with the roll-up ----

TotalsMap itemDetail(db::Connection& conn, int year, qint64 item, bool posted, int& rows)
{
    TotalsMap out;
    rows = 0;
    for (int p = 1; p <= 12; ++p) {
        const db::ProcResult r =
            conn.call(QStringLiteral("sp_WQ_hsxmDetail"), {year, p, 0, posted ? 0 : 1, 1, item, 1, QString()});
        const db::Recordset& rs = r.resultSets.first();
        rows += rs.count();
        for (int i = 0; i < rs.count(); ++i)
            out.insert({rs.toInt64(i, "fItemId"), p}, {rs.toDecimal(i, "fJ2"), rs.toDecimal(i, "fD2")});
    }
    return out;
}

void BM_hsxmDetail(benchmark::State& state, fixture::BackendKind kind, bool posted)
{
    // Beside the aggregate of the customer's rows per account.
    measure(state, kind, posted, busiestCustomer,
            [posted](db::Connection& c, int year, qint64 id, int& rows) { return itemDetail(c, year, id, posted, rows); },
            [posted](db::Connection& c, int year, qint64 id) { return aggregate(c, year, id, posted); }, true);
}

BENCHMARK_CAPTURE(BM_CWReport06, embedded/Unposted, fixture::BackendKind::Embedded, false)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_CWReport06, embedded/Posted, fixture::BackendKind::Embedded, true)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_CWReport06, postgresql/Unposted, fixture::BackendKind::PostgreSql, false)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_CWReport06, postgresql/Posted, fixture::BackendKind::PostgreSql, true)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_hsxmBal, embedded/Unposted, fixture::BackendKind::Embedded, false)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_hsxmBal, embedded/Posted, fixture::BackendKind::Embedded, true)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_hsxmBal, postgresql/Unposted, fixture::BackendKind::PostgreSql, false)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_hsxmBal, postgresql/Posted, fixture::BackendKind::PostgreSql, true)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_hsxmDetail, embedded/Unposted, fixture::BackendKind::Embedded, false)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_hsxmDetail, embedded/Posted, fixture::BackendKind::Embedded, true)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_hsxmDetail, postgresql/Unposted, fixture::BackendKind::PostgreSql, false)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_hsxmDetail, postgresql/Posted, fixture::BackendKind::PostgreSql, true)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Qz"));
    qz::database::ensureProcedures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The quantity-amount ledgers' procedures on the demo-data generator's item
// set: `qz-demo-data vouchers N --items` (four-line vouchers, the first
// credit of each on one of twenty quantity accounts with a warehouse, in
// pieces or boxes) and `qz-demo-data post`; "Unposted" is the set before
// posting, "Posted" after. Both backends.
//
// BM_QtyAmountSum1: sp_WQ_QtyAmountSum1 for the twelve periods of the year,
// with the unposted vouchers, item records and multi-level sums; beside it
// the plain SQL aggregate of the same source rows, one grouped SELECT per
// period (per account, unit and combination) of the unposted lines of the
// quantity accounts or of the quantity balance rows with their amounts.
// BM_QtyAmountDetail: sp_WQ_QtyAmountDetail for the busiest quantity account
// over the year; beside it the plain ordered SELECT of the same lines.
//
// Counters: ours_ms (best run), sql_ms, x_sql (ours ÷ the plain SQL's),
// rows, agree (1 when the period debits and credits per account, or the
// lines' count and sums, match), peak_mb and growth_mb (peak resident memory
// of the run and its growth over the memory before it).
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
// The item general ledger's bench makes the same set: one cache for both.
const QString kName = QStringLiteral("itemledger");

struct Totals {
    Decimal debit, credit;
    qint64 count = 0;
    bool operator==(const Totals& o) const { return debit == o.debit && credit == o.credit && count == o.count; }
};
using TotalsMap = QHash<QPair<qint64, int>, Totals>; // (account, period)

// The set restored on a fresh server of the backend, with its first year.
struct BenchSet {
    fixture::TempServer server;
    db::Connection conn;
    int year = 0;
    explicit BenchSet(fixture::BackendKind kind, bool posted) : server(kind)
    {
        bench::ensureDemoSets(kName, kVouchers, {QStringLiteral("--items")});
        database::restoreAccountSet(server.masterInfo(),
                                    bench::cacheFile(kName, kVouchers, posted ? "posted" : "unposted"),
                                    QStringLiteral("bench_qty"));
        conn.open(server.connectionString(QStringLiteral("bench_qty")));
        conn.execute(QStringLiteral("ANALYZE"));
        year = conn.query(QStringLiteral("SELECT MIN(fYear) AS y FROM tblVoucher")).toInt(0, QStringLiteral("y"));
    }
};

// Runs fn once per iteration, timing it and watching the memory.
void measure(benchmark::State& state, const std::function<void()>& fn, double& best)
{
    qint64 peakKb = 0, growthKb = 0;
    best = 1e9;
    for (auto _ : state) {
        const qint64 before = bench::statusKb("VmRSS:");
        bench::resetPeak();
        QElapsedTimer t;
        t.start();
        fn();
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        best = std::min(best, s);
        peakKb = std::max(peakKb, bench::statusKb("VmHWM:"));
        growthKb = std::max(growthKb, bench::statusKb("VmHWM:") - before);
    }
    state.counters["peak_mb"] = peakKb / 1024.0;
    state.counters["growth_mb"] = growthKb / 1024.0;
}

bool skipWithoutServer(benchmark::State& state, fixture::BackendKind kind)
{
    if (kind == fixture::BackendKind::PostgreSql && !fixture::postgresConfigured()) {
        state.SkipWithError("no PostgreSQL server for the benchmarks (QZ_PG_SERVER)");
        return true;
    }
    return false;
}

TotalsMap sumAggregate(db::Connection& conn, int year, bool posted)
{
    const QString sql = posted
        ? QStringLiteral("SELECT q.fAccountId, c.fMeasureUnitId, q.fDetailId, SUM(b.fInAmount), SUM(b.fOutAmount), "
                         "SUM(q.fInQty) FROM tblQtyBalance q JOIN tblAccount c ON c.fItemId = q.fAccountId "
                         "LEFT JOIN tblAccountBal b ON b.fYear = q.fYear AND b.fPeriod = q.fPeriod "
                         "AND b.fAccountId = q.fAccountId AND b.fCurrencyId = q.fCurrencyId AND b.fDetailId = q.fDetailId "
                         "WHERE q.fYear = ? AND q.fPeriod = ? AND COALESCE(c.fMeasureUnitId, 0) <> 0 "
                         "GROUP BY q.fAccountId, c.fMeasureUnitId, q.fDetailId")
        : QStringLiteral("SELECT e.fAccountId, c.fMeasureUnitId, e.fDetailId, SUM(e.fJF), SUM(e.fDF), SUM(e.fQty) "
                         "FROM tblVoucherEntry e JOIN tblVoucher v ON v.fInterId = e.fInterId "
                         "JOIN tblAccount c ON c.fItemId = e.fAccountId WHERE v.fYear = ? AND v.fPeriod = ? "
                         "AND COALESCE(v.fPosted, 0) = 0 AND COALESCE(v.fCancellation, 0) = 0 AND c.f2 = 1 "
                         "GROUP BY e.fAccountId, c.fMeasureUnitId, e.fDetailId");
    TotalsMap out;
    for (int p = 1; p <= 12; ++p) {
        db::RowReader r = conn.read(sql, {year, p});
        while (r.next()) {
            Totals& t = out[{r.value(0).toLongLong(), p}];
            t.debit += Decimal::fromVariant(r.value(3));
            t.credit += Decimal::fromVariant(r.value(4));
        }
    }
    return out;
}

TotalsMap sumOurs(db::Connection& conn, int year, int& rows)
{
    TotalsMap out;
    rows = 0;
    for (int p = 1; p <= 12; ++p) {
        const db::ProcResult r = conn.call(QStringLiteral("sp_WQ_QtyAmountSum1"), {year, p, 1, 1, 0, 1, QString()});
        const db::Recordset& rs = r.resultSets.first();
        rows += rs.count();
        for (int i = 0; i < rs.count(); ++i) {
            // The accounts' own records (ancestor copies carry unit 0).
            if (rs.toInt64(i, "fDetailId") != 0 || rs.toInt64(i, "fUnitId") == 0)
                continue;
            out.insert({rs.toInt64(i, "fAccountId"), p}, {rs.toDecimal(i, "fB2"), rs.toDecimal(i, "fB3")});
        }
    }
    return out;
}

void BM_QtyAmountSum1(benchmark::State& state, fixture::BackendKind kind, bool posted)
{
    if (skipWithoutServer(state, kind))
        return;
    try {
        BenchSet set(kind, posted);
        int rows = 0;
        TotalsMap got;
        double best = 0;
        measure(state, [&] { got = sumOurs(set.conn, set.year, rows); }, best);
        QElapsedTimer t;
        t.start();
        const TotalsMap sums = sumAggregate(set.conn, set.year, posted);
        const double sqlSeconds = t.nsecsElapsed() / 1e9;
        state.counters["ours_ms"] = best * 1000;
        state.counters["sql_ms"] = sqlSeconds * 1000;
        state.counters["x_sql"] = best / sqlSeconds;
        state.counters["rows"] = rows;
        state.counters["agree"] = got == sums ? 1 : 0;
        if (got != sums)
            state.SkipWithError("the procedure disagrees with the aggregate");
    } catch (const Failure& e) {
        state.SkipWithError(e.text.toStdString().c_str());
    } catch (const db::DbError& e) {
        state.SkipWithError(e.text().toStdString().c_str());
    }
}

// Sums the lines of a record set, or of a statement's rows.
struct LineSums {
    qint64 count = 0;
    Decimal debit, credit;
    bool operator==(const LineSums& o) const { return count == o.count && debit == o.debit && credit == o.credit; }
};

// Gathers the lines as a caller would page through them, keeping nothing.
class LineSink : public db::RecordSink {
public:
    LineSums sums;
    qint64 rows = 0;
    void columns(const QStringList& names, const QVector<db::ColumnKind>&) override
    {
        type_ = int(names.indexOf(QStringLiteral("fType")));
        jf_ = int(names.indexOf(QStringLiteral("fJF")));
        df_ = int(names.indexOf(QStringLiteral("fDF")));
    }
    void row(QVector<QVariant>&& v) override
    {
        ++rows;
        if (v.at(type_).toInt() != 1)
            return;
        ++sums.count;
        sums.debit += Decimal::fromVariant(v.at(jf_));
        sums.credit += Decimal::fromVariant(v.at(df_));
    }

private:
    int type_ = 0, jf_ = 0, df_ = 0;
};

void BM_QtyAmountDetail(benchmark::State& state, fixture::BackendKind kind, bool posted)
{
    if (skipWithoutServer(state, kind))
        return;
    try {
        BenchSet set(kind, posted);
        const db::Recordset busiest = set.conn.query(QStringLiteral(
            "SELECT e.fAccountId AS account, COUNT(*) AS n FROM tblVoucherEntry e JOIN tblAccount c "
            "ON c.fItemId = e.fAccountId WHERE c.f2 = 1 GROUP BY e.fAccountId ORDER BY n DESC, account LIMIT 1"));
        if (busiest.isEmpty())
            throw Failure{QStringLiteral("the set has no quantity lines")};
        const qint64 account = busiest.toInt64(0, QStringLiteral("account"));
        const int f1 = set.year * 100 + 1, f2 = set.year * 100 + 12;
        const QString fragment = QStringLiteral(" and a.fYear*100+a.fPeriod>=%1 and a.fYear*100+a.fPeriod<=%2").arg(f1).arg(f2);
        const db::ProcStreamFunction proc =
            db::ProcedureRegistry::global().streamFunction(QStringLiteral("sp_WQ_QtyAmountDetail"));
        LineSums got;
        qint64 rows = 0;
        double best = 0;
        measure(state, [&] {
            LineSink sink;
            proc(set.conn, {fragment, 0, 0, account, f1, f2, 1}, sink);
            got = sink.sums;
            rows = sink.rows;
        }, best);
        QElapsedTimer t;
        t.start();
        LineSums plain;
        db::RowReader r = set.conn.read(
            QStringLiteral("SELECT a.fInterId, a.fDate, a.fNum, b.fExp, b.fQty, b.fJF, b.fDF, b.fYBAmount "
                           "FROM tblVoucherEntry b JOIN tblVoucher a ON a.fInterId = b.fInterId "
                           "WHERE b.fAccountId = ? AND COALESCE(a.fCancellation, 0) = 0 "
                           "AND a.fYear * 100 + a.fPeriod >= ? AND a.fYear * 100 + a.fPeriod <= ? "
                           "ORDER BY a.fYear, a.fPeriod, a.fNum, a.fInterId, b.fEntryId"),
            {account, f1, f2});
        while (r.next()) {
            ++plain.count;
            plain.debit += Decimal::fromVariant(r.value(5));
            plain.credit += Decimal::fromVariant(r.value(6));
        }
        const double sqlSeconds = t.nsecsElapsed() / 1e9;
        state.counters["ours_ms"] = best * 1000;
        state.counters["sql_ms"] = sqlSeconds * 1000;
        state.counters["x_sql"] = best / sqlSeconds;
        state.counters["rows"] = double(rows);
        state.counters["lines"] = double(plain.count);
        state.counters["agree"] = got == plain ? 1 : 0;
        if (!(got == plain))
            state.SkipWithError("the procedure disagrees with the plain SELECT");
    } catch (const Failure& e) {
        state.SkipWithError(e.text.toStdString().c_str());
    } catch (const db::DbError& e) {
        state.SkipWithError(e.text().toStdString().c_str());
    }
}

#define QZ_QTY_BENCH(fn)                                                                                     \
    BENCHMARK_CAPTURE(fn, embedded/Unposted, fixture::BackendKind::Embedded, false)                          \
        ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();                                     \
    BENCHMARK_CAPTURE(fn, embedded/Posted, fixture::BackendKind::Embedded, true)                             \
        ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();                                     \
    BENCHMARK_CAPTURE(fn, postgresql/Unposted, fixture::BackendKind::PostgreSql, false)                      \
        ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();                                     \
    BENCHMARK_CAPTURE(fn, postgresql/Posted, fixture::BackendKind::PostgreSql, true)                         \
        ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

QZ_QTY_BENCH(BM_QtyAmountSum1)
QZ_QTY_BENCH(BM_QtyAmountDetail)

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

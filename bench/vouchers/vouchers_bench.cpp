// Saving new vouchers: 10,000 four-line vouchers, each one save (one
// transaction) through saveNewVoucher, beside the same rows inserted with
// bare prepared statements (one transaction per voucher, the statements
// prepared once) on the same connection, run for run: QZ_BENCH_RUNS runs
// (default 3) of each, in turn, the first the cold one (measure.h). The
// bare inserts go through the engine's own client session, under everything
// the layer and the save add. Counters per backend: save_*_per_s,
// bare_*_per_s (cold and best), x_bare_* (the save's time ÷ the bare
// inserts'), and the same rates by CPU time of this thread
// (save_cpu_best_per_s, bare_cpu_best_per_s). The saved rows are checked
// against the bare ones (agree): as many vouchers and lines, the same sums
// of debits and credits, per account.
//
//   qz-bench-vouchers     the embedded store; PostgreSQL too when QZ_PG_SERVER,
//                         QZ_PG_USER and QZ_PG_PASSWORD name a server
//                         (as for the tests)
#include "components/voucher/entry/vouchersave.h"
#include "bench/measure.h"
#include "database/schema.h"
#include "database/testing/fixture.h"
#include "platform/db/session.h"
#include "tools/demo-data/demovouchers.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

using namespace qz;

constexpr int kVouchers = 10000;
constexpr qint64 kBareIdBase = 100000000; // ids of the bare rows, far from the saved ones

// The same header and lines as the save writes, straight through the
// engine's own client session with its kept prepared statements (SQLite's C
// interface, libpq): one transaction per voucher.
void bareInserts(db::Connection& conn, const QVector<voucher::VoucherDraft>& drafts, qint64 firstId)
{
    const QString header = QStringLiteral(
        "INSERT INTO tblVoucher (fInterId, fDate, fDate1, fYear, fPeriod, fKey, fNum, fSequence, fOperator, "
        "fChecker, fPoster, fFJNum, fStatus, fPosted, fCancellation, fReference, fJZType, fAmountSum, "
        "fEntryCount, fModule, fDeleted, fChecked, fAutoChecked, fHX) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, "
        "0, ?, 0, 0, 0, ?, 0, ?, ?, 0, 0, 0, 0, 0)");
    const QString line = QStringLiteral(
        "INSERT INTO tblVoucherEntry (fInterId, fEntryId, fOrderId, fExp, fAccountId, fCurrencyId, fRate, "
        "fYBAmount, fUnitId, fPrice, fQty, fJF, fDF, fJSId, fSerialNo, fDetailId) VALUES (?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?)");
    auto money = [](const Decimal& d) { return QVariant::fromValue(d); };
    qint64 id = firstId;
    for (const voucher::VoucherDraft& d : drafts) {
        ++id;
        conn.begin();
        db::Session& s = conn.session();
        Decimal total;
        for (const auto& l : d.lines)
            total += l.debit;
        s.execute(header, {id, d.date, d.businessDate, d.date.year(), d.date.month(), d.wordId, int(id % 100000),
                           int(id % 100000), d.userId, 1, QString(), money(total), int(d.lines.size())});
        for (const auto& l : d.lines)
            s.execute(line, {id, l.row, l.row, l.explanation, l.accountId, l.currencyId, money(l.rate),
                             money(l.debit.isZero() ? l.credit : l.debit), 0, money(l.price), money(l.quantity),
                             money(l.debit), money(l.credit), 0, QString(), 0});
        conn.commit();
    }
}

// CPU time of this thread in seconds: on the embedded store all the work of
// a save runs here, so the rate by CPU time shows what the save costs on a
// machine that other work keeps busy.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Per account of the vouchers on one side of kBareIdBase: lines, debits
// and credits; with the number of vouchers first.
QStringList savedRows(db::Connection& conn, bool bare)
{
    const QString side = bare ? QStringLiteral(">") : QStringLiteral("<=");
    QStringList out{conn.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblVoucher WHERE fInterId %1 ?").arg(side),
                               {kBareIdBase})
                        .text(0, QStringLiteral("n"))};
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT fAccountId, COUNT(*) AS n, SUM(fJF) AS fJF, SUM(fDF) AS fDF FROM tblVoucherEntry "
                       "WHERE fInterId %1 ? GROUP BY fAccountId ORDER BY fAccountId").arg(side),
        {kBareIdBase});
    for (int r = 0; r < rs.count(); ++r)
        out << QStringLiteral("%1:%2:%3:%4").arg(rs.text(r, QStringLiteral("fAccountId")), rs.text(r, QStringLiteral("n")),
                                                 rs.toDecimal(r, QStringLiteral("fJF")).toString(2),
                                                 rs.toDecimal(r, QStringLiteral("fDF")).toString(2));
    return out;
}

void BM_SaveNewVoucher(benchmark::State& state, fixture::BackendKind kind)
{
    if (kind == fixture::BackendKind::PostgreSql && !fixture::postgresConfigured()) {
        bench::skip(state, QStringLiteral("no PostgreSQL server for the benchmarks (QZ_PG_SERVER)"));
        return;
    }
    fixture::TempServer server(kind);
    const QString cs = fixture::createAccountSet(server);
    db::Connection conn;
    conn.open(cs);
    const demodata::DemoChart chart = demodata::prepareDemoChart(conn, 200);
    QVector<voucher::VoucherDraft> drafts;
    drafts.reserve(kVouchers);
    for (int i = 0; i < kVouchers; ++i)
        drafts << demodata::demoVoucher(chart, i, kVouchers);

    const int runs = bench::runCount(3);
    bench::Runs save, bare;
    double saveCpu = 0, bareCpu = 0; // the least of the runs
    QString failure;
    for (auto _ : state) {
        for (int run = 0; run < runs && failure.isEmpty(); ++run) {
            double cpu = threadCpuSeconds();
            save.add(bench::timeOnce([&] {
                for (const voucher::VoucherDraft& d : drafts) {
                    voucher::VoucherDraft copy = d;
                    const voucher::SaveAnswer a = voucher::saveNewVoucher(conn, copy);
                    if (!a.saved()) {
                        failure = a.text;
                        return;
                    }
                }
            }));
            cpu = threadCpuSeconds() - cpu;
            saveCpu = run == 0 ? cpu : std::min(saveCpu, cpu);
            cpu = threadCpuSeconds();
            bare.add(bench::timeOnce([&] { bareInserts(conn, drafts, kBareIdBase + qint64(run) * kVouchers); }));
            cpu = threadCpuSeconds() - cpu;
            bareCpu = run == 0 ? cpu : std::min(bareCpu, cpu);
        }
    }
    if (!failure.isEmpty()) {
        bench::fail(state, failure);
        return;
    }
    if (bench::spoilRequested()) // one saved line a cent more
        conn.execute(QStringLiteral("UPDATE tblVoucherEntry SET fJF = fJF + 0.01 WHERE fInterId = "
                                    "(SELECT MIN(fInterId) FROM tblVoucherEntry WHERE fJF <> 0) AND fJF <> 0"));
    const QStringList saved = savedRows(conn, false);
    const QStringList bareRows = savedRows(conn, true);
    if (!bench::checkAgree(state, saved == bareRows,
                           QStringLiteral("saved %1, bare %2").arg(saved.join(' ').left(300), bareRows.join(' ').left(300))))
        return;
    bench::putRates(state, "save", kVouchers, save);
    bench::putRates(state, "bare", kVouchers, bare);
    bench::putRatios(state, "x_bare", save, bare);
    bench::putCounter(state, "save_cpu_best_per_s", saveCpu > 0 ? kVouchers / saveCpu : 0);
    bench::putCounter(state, "bare_cpu_best_per_s", bareCpu > 0 ? kVouchers / bareCpu : 0);
    bench::putLoad(state);
}

BENCHMARK_CAPTURE(BM_SaveNewVoucher, embedded, fixture::BackendKind::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SaveNewVoucher, postgresql, fixture::BackendKind::PostgreSql)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qz::database::ensureProcedures();
    return qz::bench::runBenchmarks(&argc, argv);
}

// Saving new vouchers: 10,000 four-line vouchers, each one save (one
// transaction) through saveNewVoucher, beside the same rows inserted with
// bare prepared statements (one transaction per voucher, the statements
// prepared once) on the same connection in the same run. Reported per
// backend: vouchers/s of the save, of the bare inserts, and their ratio.
// The bare inserts go through the engine's own client session, under
// everything the layer and the save add.
//
//   qz-bench-vouchers     the embedded store; PostgreSQL too when QZ_PG_SERVER,
//                         QZ_PG_USER and QZ_PG_PASSWORD name a server
//                         (as for the tests)
#include "components/voucher/entry/vouchersave.h"
#include "database/schema.h"
#include "database/testing/fixture.h"
#include "platform/db/session.h"
#include "tools/demo-data/demovouchers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

using namespace qz;

constexpr int kVouchers = 10000;
constexpr qint64 kBareIdBase = 100000000; // ids of the bare rows, far from the saved ones

// The same header and lines as the save writes, straight through the
// engine's own client session with its kept prepared statements (SQLite's C
// interface, libpq): one transaction per voucher.
void bareInserts(db::Connection& conn, const QVector<voucher::VoucherDraft>& drafts)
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
    qint64 id = kBareIdBase;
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

void BM_SaveNewVoucher(benchmark::State& state, fixture::BackendKind kind)
{
    if (kind == fixture::BackendKind::PostgreSql && !fixture::postgresConfigured()) {
        state.SkipWithError("no PostgreSQL server for the benchmarks (QZ_PG_SERVER)");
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

    double saveRate = 0;
    double bareRate = 0;
    double saveCpuRate = 0;
    double bareCpuRate = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        double cpu = threadCpuSeconds();
        for (const voucher::VoucherDraft& d : drafts) {
            voucher::VoucherDraft copy = d;
            const voucher::SaveAnswer a = voucher::saveNewVoucher(conn, copy);
            if (!a.saved()) {
                state.SkipWithError(a.text.toStdString().c_str());
                return;
            }
        }
        saveRate = kVouchers / (t.nsecsElapsed() / 1e9);
        saveCpuRate = kVouchers / (threadCpuSeconds() - cpu);
        t.restart();
        cpu = threadCpuSeconds();
        bareInserts(conn, drafts);
        bareRate = kVouchers / (t.nsecsElapsed() / 1e9);
        bareCpuRate = kVouchers / (threadCpuSeconds() - cpu);
    }
    state.counters["save_vouchers_per_s"] = saveRate;
    state.counters["bare_vouchers_per_s"] = bareRate;
    state.counters["save_to_bare"] = bareRate > 0 ? saveRate / bareRate : 0;
    state.counters["save_cpu_vouchers_per_s"] = saveCpuRate;
    state.counters["bare_cpu_vouchers_per_s"] = bareCpuRate;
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

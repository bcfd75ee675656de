// Saving new vouchers: 10,000 four-line vouchers, each one save (one
// transaction) through saveNewVoucher, beside the same rows inserted with
// bare prepared statements (one transaction per voucher, the statements
// prepared once) on the same connection in the same run. Reported per
// backend: vouchers/s of the save, of the bare inserts, and their ratio.
//
//   qz-bench-vouchers     the embedded store; PostgreSQL too when QZ_PG_SERVER,
//                         QZ_PG_USER and QZ_PG_PASSWORD name a server
//                         (as for the tests)
#include "components/voucher/vouchersave.h"
#include "database/schema.h"
#include "database/testing/fixture.h"
#include "tools/demo-vouchers/demovouchers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

using namespace qz;

constexpr int kVouchers = 10000;
constexpr qint64 kBareIdBase = 100000000; // ids of the bare rows, far from the saved ones

// The Qt connection behind a Connection opened just now.
QSqlDatabase qtHandleOf(const QStringList& before)
{
    for (const QString& name : QSqlDatabase::connectionNames())
        if (!before.contains(name) && name.startsWith(QLatin1String("qz-")) && !name.startsWith(QLatin1String("qz-raw")))
            return QSqlDatabase::database(name, false);
    return {};
}

void check(QSqlQuery& q)
{
    if (!q.exec())
        throw db::DbError(db::kCommandFailed, q.lastError().text());
}

// The same header and lines as the save writes, with the statements prepared
// once: one transaction per voucher.
void bareInserts(db::Connection& conn, QSqlDatabase qdb, const QVector<voucher::VoucherDraft>& drafts)
{
    QSqlQuery header(qdb);
    header.prepare("INSERT INTO tblVoucher (fInterId, fDate, fDate1, fYear, fPeriod, fKey, fNum, fSequence, fOperator, "
                   "fChecker, fPoster, fFJNum, fStatus, fPosted, fCancellation, fReference, fJZType, fAmountSum, "
                   "fEntryCount, fModule, fDeleted, fChecked, fAutoChecked, fHX) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, "
                   "0, ?, 0, 0, 0, ?, 0, ?, ?, 0, 0, 0, 0, 0)");
    QSqlQuery line(qdb);
    line.prepare("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fOrderId, fExp, fAccountId, fCurrencyId, fRate, "
                 "fYBAmount, fUnitId, fPrice, fQty, fJF, fDF, fJSId, fSerialNo, fDetailId) VALUES (?, ?, ?, ?, ?, ?, ?, "
                 "?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const db::Backend& b = conn.backend();
    auto money = [&b](const Decimal& d) { return b.bindValue(QVariant::fromValue(d)); };
    qint64 id = kBareIdBase;
    for (const voucher::VoucherDraft& d : drafts) {
        ++id;
        conn.begin();
        Decimal total;
        for (const auto& l : d.lines)
            total += l.debit;
        const QVariantList h{id, b.bindValue(d.date), b.bindValue(d.businessDate), d.date.year(), d.date.month(),
                             d.wordId, int(id % 100000), int(id % 100000), d.userId, 1, QString(), money(total),
                             int(d.lines.size())};
        for (int i = 0; i < h.size(); ++i)
            header.bindValue(i, h[i]);
        check(header);
        for (const auto& l : d.lines) {
            const QVariantList v{id, l.row, l.row, l.explanation, l.accountId, l.currencyId, money(l.rate),
                                 money(l.debit.isZero() ? l.credit : l.debit), 0, money(l.price), money(l.quantity),
                                 money(l.debit), money(l.credit), 0, QString(), 0};
            for (int i = 0; i < v.size(); ++i)
                line.bindValue(i, v[i]);
            check(line);
        }
        conn.commit();
    }
}

void BM_SaveNewVoucher(benchmark::State& state, fixture::BackendKind kind)
{
    if (kind == fixture::BackendKind::PostgreSql && !fixture::postgresConfigured()) {
        state.SkipWithError("no PostgreSQL server for the benchmarks (QZ_PG_SERVER)");
        return;
    }
    fixture::TempServer server(kind);
    const QString cs = fixture::createAccountSet(server);
    const QStringList before = QSqlDatabase::connectionNames();
    db::Connection conn;
    conn.open(cs);
    const QSqlDatabase qdb = qtHandleOf(before);
    const demodata::DemoChart chart = demodata::prepareDemoChart(conn, 200);
    QVector<voucher::VoucherDraft> drafts;
    drafts.reserve(kVouchers);
    for (int i = 0; i < kVouchers; ++i)
        drafts << demodata::demoVoucher(chart, i, kVouchers);

    double saveRate = 0;
    double bareRate = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (const voucher::VoucherDraft& d : drafts) {
            voucher::VoucherDraft copy = d;
            const voucher::SaveAnswer a = voucher::saveNewVoucher(conn, copy);
            if (!a.saved()) {
                state.SkipWithError(a.text.toStdString().c_str());
                return;
            }
        }
        saveRate = kVouchers / (t.nsecsElapsed() / 1e9);
        t.restart();
        bareInserts(conn, qdb, drafts);
        bareRate = kVouchers / (t.nsecsElapsed() / 1e9);
    }
    state.counters["save_vouchers_per_s"] = saveRate;
    state.counters["bare_vouchers_per_s"] = bareRate;
    state.counters["save_to_bare"] = bareRate > 0 ? saveRate / bareRate : 0;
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

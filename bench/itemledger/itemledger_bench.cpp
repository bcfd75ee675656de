// The accounting-item ledgers' procedures on the demo-data generator's item
// set: `qz-demo-data vouchers N --items` (four-line vouchers, the first
// debit of each on a customer account with a customer, one in ten on the
// first customer) and `qz-demo-data post`; "Unposted" is the set before
// posting (every line read as unposted), "Posted" after. Both backends.
// Each case runs a procedure for the twelve periods of the year, all
// currencies, as the report's window calls it, and in turn with it and as
// often (measure.h) the plain SQL of the same figures, one grouped SELECT per
// period, and checks them against each other (agree; a case that disagrees
// fails):
//
// - BM_CWReport06 (the item general ledger) for the busiest customer,
//   beside the customer's unposted lines or balance rows per period summed
//   per account.
// - BM_hsxmBal (the item balance sheet) for the customer account with the
//   most customers, beside that account's lines or balance rows per period
//   summed per combination, joined to the customers and summed per
//   customer.
// - BM_hsxmDetail (the item detail report), with the roll-up, for the
//   busiest customer, beside the same aggregate as BM_CWReport06 (the
//   report holds the ancestors' rows besides: each account's row as the
//   aggregate has it is checked).
//
// The references' plans (checked on the 250,000-voucher set): the
// customer's lines by the combination index (the combinations holding the
// customer), each voucher by its id (embedded; PostgreSQL a bitmap scan of
// the combination index and the vouchers by id or hash-joined); the
// account's lines by the account index, each voucher looked up by period
// and id in the period index; the balance rows by their key index (period,
// then account or combination). Voucher states are tested as "= 0 OR IS
// NULL", which the planner estimates from the columns' statistics.
//
// Counters (measure.h): ours_cold_ms / ours_best_ms, ref_cold_ms /
// ref_best_ms, x_ref_cold / x_ref_best (ours ÷ the reference), rows, agree,
// met with each goal_* (before posting on the embedded store at most 2× the
// reference on the cold run, the first a user meets after opening a set;
// memory: case_mib, the growth of a child that opened the set and ran the
// twelve calls once over one that only opened it, at most 32 MiB),
// load_avg.
//
//   QZ_BENCH_VOUCHERS   the number of vouchers (default 20,000; the goal
//                       figures are for 250,000)
//   QZ_BENCH_RUNS       runs of each case and of its reference
//   QZ_BENCH_CACHE      where the made sets are kept (bench/demoset.h)
//   QZ_BENCH_SPOIL=1    each case spoils its reference's figures before the
//                       check (the test that a disagreement fails)
//   QZ_PG_SERVER, QZ_PG_USER, QZ_PG_PASSWORD   the PostgreSQL server (as for
//                       the tests); without them the PostgreSQL cases skip
#include "bench/demoset.h"
#include "bench/measure.h"
#include "bench/restoredset.h"
#include "platform/decimal/decimal.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace {

using namespace qz;
using bench::Failure;
using Kind = fixture::BackendKind;

const int kVouchers = qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS") > 0
                          ? qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS")
                          : 20000;
const QString kName = QStringLiteral("itemledger");

struct Totals {
    Decimal debit, credit;
    bool operator==(const Totals& o) const { return debit == o.debit && credit == o.credit; }
};
using TotalsMap = QHash<QPair<qint64, int>, Totals>; // (account or item, period)

// The item set before or after posting (made once: demoset.h).
QString itemSetFile(bool posted)
{
    bench::ensureDemoSets(kName, kVouchers, {QStringLiteral("--items")});
    return bench::cacheFile(kName, kVouchers, posted ? "posted" : "unposted");
}

const QString kUnpostedVoucher = QStringLiteral("(v.fPosted = 0 OR v.fPosted IS NULL) AND "
                                                "(v.fCancellation = 0 OR v.fCancellation IS NULL)");
const QString kCombos = QStringLiteral("SELECT fDetailId FROM tblItemDetailV WHERE fItemClassId = 1 AND fItemId = ?");

// One grouped statement per period: its first column the key, then debit
// and credit.
TotalsMap perPeriod(db::Connection& conn, int year, const QString& sql, qint64 id)
{
    TotalsMap out;
    for (int p = 1; p <= 12; ++p) {
        db::RowReader r = conn.read(sql, {year, p, id});
        while (r.next())
            out.insert({r.value(0).toLongLong(), p}, {Decimal::fromVariant(r.value(1)), Decimal::fromVariant(r.value(2))});
    }
    return out;
}

// The customer's rows per period, summed per account.
TotalsMap customerAggregate(db::Connection& conn, int year, qint64 item, bool posted)
{
    const QString sql = posted
        ? QStringLiteral("SELECT b.fAccountId, SUM(b.fInAmount), SUM(b.fOutAmount) FROM tblAccountBal b "
                         "WHERE b.fYear = ? AND b.fPeriod = ? AND b.fDetailId IN (%1) GROUP BY b.fAccountId").arg(kCombos)
        : QStringLiteral("SELECT e.fAccountId, SUM(e.fJF), SUM(e.fDF) FROM tblVoucherEntry e "
                         "JOIN tblVoucher v ON v.fInterId = e.fInterId WHERE v.fYear = ? AND v.fPeriod = ? AND %1 "
                         "AND e.fDetailId IN (%2) GROUP BY e.fAccountId").arg(kUnpostedVoucher, kCombos);
    return perPeriod(conn, year, sql, item);
}

// The account's rows per period summed per combination, joined to the
// customers and summed per customer.
TotalsMap accountAggregate(db::Connection& conn, int year, qint64 account, bool posted)
{
    const QString perCombination = posted
        ? QStringLiteral("SELECT b.fDetailId AS d, SUM(b.fInAmount) AS j, SUM(b.fOutAmount) AS c FROM tblAccountBal b "
                         "WHERE b.fYear = ? AND b.fPeriod = ? AND b.fAccountId = ? GROUP BY b.fDetailId")
        : QStringLiteral("SELECT e.fDetailId AS d, SUM(e.fJF) AS j, SUM(e.fDF) AS c FROM tblVoucherEntry e "
                         "JOIN tblVoucher v ON v.fInterId = e.fInterId WHERE v.fYear = ? AND v.fPeriod = ? AND %1 "
                         "AND e.fAccountId = ? GROUP BY e.fDetailId").arg(kUnpostedVoucher);
    return perPeriod(conn, year,
                     QStringLiteral("SELECT dv.fItemId, SUM(x.j), SUM(x.c) FROM (%1) x JOIN tblItemDetailV dv "
                                    "ON dv.fDetailId = x.d AND dv.fItemClassId = 1 GROUP BY dv.fItemId")
                         .arg(perCombination),
                     account);
}

// A procedure's record set for each period: key column, debit, credit.
TotalsMap procedureSums(db::Connection& conn, const QString& name, const std::function<QVariantList(int)>& args,
                        const char* key, const char* debit, const char* credit, int& rows)
{
    TotalsMap out;
    rows = 0;
    for (int p = 1; p <= 12; ++p) {
        const db::ProcResult r = conn.call(name, args(p));
        const db::Recordset& rs = r.resultSets.first();
        rows += rs.count();
        for (int i = 0; i < rs.count(); ++i)
            out.insert({rs.toInt64(i, key), p}, {rs.toDecimal(i, debit), rs.toDecimal(i, credit)});
    }
    return out;
}

// The customer with the most lines.
qint64 busiestCustomer(db::Connection& conn)
{
    const db::Recordset busiest = conn.query(QStringLiteral(
        "SELECT dv.fItemId AS item, COUNT(*) AS n FROM tblVoucherEntry e JOIN tblItemDetailV dv "
        "ON dv.fDetailId = e.fDetailId WHERE dv.fItemClassId = 1 GROUP BY dv.fItemId ORDER BY n DESC, item LIMIT 1"));
    if (busiest.isEmpty())
        throw Failure{QStringLiteral("the set has no customer lines")};
    return busiest.toInt64(0, QStringLiteral("item"));
}

// The customer account with the most customers.
qint64 widestAccount(db::Connection& conn)
{
    const db::Recordset widest = conn.query(QStringLiteral(
        "SELECT e.fAccountId AS account, COUNT(DISTINCT dv.fItemId) AS n FROM tblVoucherEntry e "
        "JOIN tblItemDetailV dv ON dv.fDetailId = e.fDetailId WHERE dv.fItemClassId = 1 "
        "GROUP BY e.fAccountId ORDER BY n DESC, account LIMIT 1"));
    if (widest.isEmpty())
        throw Failure{QStringLiteral("the set has no customer lines")};
    return widest.toInt64(0, QStringLiteral("account"));
}

// A case: the subject picked when made; ours and the reference each run.
struct ItemCase {
    qint64 id = 0;
    std::function<TotalsMap(db::Connection&, int year, int& rows)> ours;
    std::function<TotalsMap(db::Connection&, int year)> reference;
    bool subsetOnly = false; // ours may hold more (the roll-up's ancestors)
};

ItemCase makeCase(const QString& name, db::Connection& conn)
{
    const bool posted = name.endsWith(QLatin1String("-posted"));
    ItemCase c;
    if (name.startsWith(QLatin1String("cw06-"))) {
        c.id = busiestCustomer(conn);
        c.ours = [posted, id = c.id](db::Connection& k, int year, int& rows) {
            return procedureSums(k, QStringLiteral("sp_WQ_CWReport06"),
                                 [&](int p) { return QVariantList{year, p, posted ? 0 : 1, 0, 1, id, QString()}; },
                                 "fAccountId", "fAmountB", "fAmountC", rows);
        };
        c.reference = [posted, id = c.id](db::Connection& k, int year) { return customerAggregate(k, year, id, posted); };
    } else if (name.startsWith(QLatin1String("hsxmbal-"))) {
        c.id = widestAccount(conn);
        c.ours = [posted, id = c.id](db::Connection& k, int year, int& rows) {
            return procedureSums(k, QStringLiteral("sp_WQ_hsxmBal"),
                                 [&](int p) { return QVariantList{year, p, id, 0, 1, posted ? 0 : 1, QString()}; },
                                 "fitemid", "fJ2", "fD2", rows);
        };
        c.reference = [posted, id = c.id](db::Connection& k, int year) { return accountAggregate(k, year, id, posted); };
    } else if (name.startsWith(QLatin1String("hsxmdetail-"))) {
        c.id = busiestCustomer(conn);
        c.ours = [posted, id = c.id](db::Connection& k, int year, int& rows) {
            return procedureSums(k, QStringLiteral("sp_WQ_hsxmDetail"),
                                 [&](int p) { return QVariantList{year, p, 0, posted ? 0 : 1, 1, id, 1, QString()}; },
                                 "fItemId", "fJ2", "fD2", rows);
        };
        c.reference = [posted, id = c.id](db::Connection& k, int year) { return customerAggregate(k, year, id, posted); };
        c.subsetOnly = true;
    } else {
        throw Failure{QStringLiteral("no case %1").arg(name)};
    }
    return c;
}

// The memory child: the parent's set opened and the subject picked, then
// (not for the base) the twelve calls once.
const bool childRegistered = bench::registerChild(QStringLiteral("case"), [](const bench::ChildRun& run) {
    bench::RestoredSet set;
    const ItemCase c = makeCase(run.args.value(0), set.conn);
    if (run.base)
        return 0;
    int rows = 0;
    c.ours(set.conn, set.year, rows);
    return 0;
});

void BM_Case(benchmark::State& state, Kind kind, const char* caseName)
{
    if (kind == Kind::PostgreSql && !fixture::postgresConfigured()) {
        bench::skip(state, QStringLiteral("no PostgreSQL server for the benchmarks (QZ_PG_SERVER)"));
        return;
    }
    const QString name = QString::fromLatin1(caseName);
    try {
        bench::RestoredSet set(kind, itemSetFile(name.endsWith(QLatin1String("-posted"))), QStringLiteral("bench_items"));
        const ItemCase c = makeCase(name, set.conn);
        TotalsMap got, sums;
        int rows = 0;
        bench::RunPair p;
        for (auto _ : state)
            p = bench::timePair(bench::runCount(3), [&] { got = c.ours(set.conn, set.year, rows); },
                                [&] { sums = c.reference(set.conn, set.year); });
        if (bench::spoilRequested() && !sums.isEmpty())
            sums.begin()->debit += Decimal::parse(QStringLiteral("0.01")).value();
        // Every entry of the reference as ours has it; without subsetOnly
        // ours holds nothing more (with it, ours also holds the roll-up's
        // ancestors).
        bool agree = !sums.isEmpty();
        QString why = QStringLiteral("the reference has no figures");
        for (auto it = sums.cbegin(); it != sums.cend() && agree; ++it)
            if (!(got.value(it.key()) == *it)) {
                agree = false;
                why = QStringLiteral("%1 period %2: %3/%4, the reference %5/%6")
                          .arg(it.key().first)
                          .arg(it.key().second)
                          .arg(got.value(it.key()).debit.toString(), got.value(it.key()).credit.toString(),
                               it->debit.toString(), it->credit.toString());
            }
        if (agree && !c.subsetOnly && got.size() != sums.size()) {
            agree = false;
            why = QStringLiteral("%1 figures, the reference %2").arg(got.size()).arg(sums.size());
        }
        if (!bench::checkAgree(state, agree, why))
            return;
        bench::putRuns(state, "ours", p.ours);
        bench::putRuns(state, "ref", p.ref);
        bench::putRatios(state, "x_ref", p.ours, p.ref);
        bench::putCounter(state, "rows", rows);
        if (kind == Kind::Embedded && !name.endsWith(QLatin1String("-posted")))
            bench::putGoal(state, "x_ref_cold", bench::Bound::Max, 2);
        if (!bench::putChildMemory(state, bench::childMemory(QStringLiteral("case"), {name},
                                                             set.childEnvironment())))
            return;
        bench::putGoal(state, "case_mib", bench::Bound::Max, 32);
        bench::putLoad(state);
    } catch (const Failure& e) {
        bench::fail(state, e.text);
    } catch (const db::DbError& e) {
        bench::fail(state, e.text());
    }
}

#define QZ_ITEM_CASE(label, name)                                                                             \
    BENCHMARK_CAPTURE(BM_Case, label/embedded/Unposted, Kind::Embedded, name "-unposted")                  \
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();                                        \
    BENCHMARK_CAPTURE(BM_Case, label/embedded/Posted, Kind::Embedded, name "-posted")                      \
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();                                        \
    BENCHMARK_CAPTURE(BM_Case, label/postgresql/Unposted, Kind::PostgreSql, name "-unposted")              \
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();                                        \
    BENCHMARK_CAPTURE(BM_Case, label/postgresql/Posted, Kind::PostgreSql, name "-posted")                  \
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

QZ_ITEM_CASE(CWReport06, "cw06")
QZ_ITEM_CASE(hsxmBal, "hsxmbal")
QZ_ITEM_CASE(hsxmDetail, "hsxmdetail")

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Qz"));
    qz::database::ensureProcedures();
    if (const std::optional<int> child = qz::bench::runChildIfAsked(argc, argv))
        return *child;
    return qz::bench::runBenchmarks(&argc, argv);
}

// The quantity-amount ledgers' procedures on the demo-data generator's item
// set: `qz-demo-data vouchers N --items` (four-line vouchers, the first
// credit of each on one of twenty quantity accounts with a warehouse, in
// pieces or boxes) and `qz-demo-data post`; "Unposted" is the set before
// posting, "Posted" after. Both backends. Each case runs a procedure as the
// report's window calls it and, in turn with it and as often (measure.h),
// the plain SQL of the same figures, and checks amounts and quantities
// against each other (agree; a case that disagrees fails):
//
// - BM_QtyAmountSum1: sp_WQ_QtyAmountSum1 for the twelve periods of the
//   year, with the unposted vouchers, item records and multi-level sums;
//   beside it one grouped SELECT per period (per account, unit and
//   combination) of the quantity accounts' unposted lines or of the
//   quantity balance rows with their amounts. Checked: each account's debit
//   and credit and its debit and credit quantities per period.
// - BM_QtyAmountDetail: sp_WQ_QtyAmountDetail for the busiest quantity
//   account over the year; beside it the plain ordered SELECT of the same
//   lines. Checked: the lines' count, debit, credit and quantity.
// Quantities are in the account's unit: a line's quantity times the
// account unit's factor over the line unit's, rounded to six places (none
// where a unit or a factor is missing), as the reports show them.
//
// The references' plans (checked on the 250,000-voucher set): the period's
// vouchers by the period index, their lines by the line index, the accounts
// and units by their ids (the per-period aggregate on both stores; the
// balance rows by their key index); the account's lines by the account
// index, each voucher by its id (the detail's select; PostgreSQL a bitmap
// scan of the account index and the vouchers by id). The detail's select
// takes the lines first (a cross join, which the embedded store keeps in
// the order written: left to its own choice it reads the year's vouchers by
// the period bounds and looks up the account's line of each). Voucher
// states are tested as "= 0 OR IS NULL", which the planner estimates from
// the columns' statistics.
//
// Counters (measure.h): ours_cold_ms / ours_best_ms, ref_cold_ms /
// ref_best_ms, x_ref_cold / x_ref_best (ours ÷ the reference), rows, lines,
// agree, met with each goal_* (before posting on the embedded store at most
// 2× the reference on the cold run, the first a user meets after opening a
// set; memory: case_mib, the growth of a child that opened the set and ran
// the procedure once over one that only opened it, at most 32 MiB),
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

namespace {

using namespace qz;
using bench::Failure;
using Kind = fixture::BackendKind;

const int kVouchers = qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS") > 0
                          ? qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS")
                          : 20000;
// The item general ledger's bench makes the same set: one cache for both.
const QString kName = QStringLiteral("itemledger");

// The figures checked: debit and credit, their quantities, and a count.
struct Totals {
    Decimal debit, credit, debitQty, creditQty;
    qint64 count = 0;
    bool operator==(const Totals& o) const
    {
        return debit == o.debit && credit == o.credit && debitQty == o.debitQty && creditQty == o.creditQty
            && count == o.count;
    }
    QString text() const
    {
        return QStringLiteral("%1/%2 qty %3/%4 count %5")
            .arg(debit.toString(), credit.toString(), debitQty.toString(), creditQty.toString())
            .arg(count);
    }
};
using TotalsMap = QHash<QPair<qint64, int>, Totals>; // (account, period)

// The item set before or after posting (made once: demoset.h).
QString itemSetFile(bool posted)
{
    bench::ensureDemoSets(kName, kVouchers, {QStringLiteral("--items")});
    return bench::cacheFile(kName, kVouchers, posted ? "posted" : "unposted");
}

const QString kUnpostedVoucher = QStringLiteral("(v.fPosted = 0 OR v.fPosted IS NULL) AND "
                                                "(v.fCancellation = 0 OR v.fCancellation IS NULL)");

// A line's quantity in its account's unit (line e, account unit au, line
// unit lu).
const QString kQuantity = QStringLiteral(
    "CASE WHEN au.fXS IS NULL OR lu.fXS IS NULL OR ROUND(au.fXS, 6) = 0 OR ROUND(lu.fXS, 6) = 0 THEN NULL "
    "ELSE ROUND(e.fQty * 1.0 * au.fXS / lu.fXS, 6) END");

Decimal amount(const QVariant& v)
{
    return v.isNull() ? Decimal() : Decimal::fromVariant(v);
}

TotalsMap sumAggregate(db::Connection& conn, int year, bool posted)
{
    const QString sql = posted
        ? QStringLiteral("SELECT q.fAccountId, c.fMeasureUnitId, q.fDetailId, SUM(b.fInAmount), SUM(b.fOutAmount), "
                         "SUM(q.fInQty), SUM(q.fOutQty) FROM tblQtyBalance q JOIN tblAccount c ON c.fItemId = q.fAccountId "
                         "LEFT JOIN tblAccountBal b ON b.fYear = q.fYear AND b.fPeriod = q.fPeriod "
                         "AND b.fAccountId = q.fAccountId AND b.fCurrencyId = q.fCurrencyId AND b.fDetailId = q.fDetailId "
                         "WHERE q.fYear = ? AND q.fPeriod = ? AND COALESCE(c.fMeasureUnitId, 0) <> 0 "
                         "GROUP BY q.fAccountId, c.fMeasureUnitId, q.fDetailId")
        : QStringLiteral("SELECT e.fAccountId, c.fMeasureUnitId, e.fDetailId, SUM(e.fJF), SUM(e.fDF), "
                         "SUM(CASE WHEN ROUND(COALESCE(e.fJF, 0), 6) <> 0 THEN %1 ELSE 0 END), "
                         "SUM(CASE WHEN ROUND(COALESCE(e.fDF, 0), 6) <> 0 THEN %1 ELSE 0 END) "
                         "FROM tblVoucherEntry e JOIN tblVoucher v ON v.fInterId = e.fInterId "
                         "JOIN tblAccount c ON c.fItemId = e.fAccountId "
                         "LEFT JOIN tblMeasureUnit au ON au.fItemId = c.fMeasureUnitId "
                         "LEFT JOIN tblMeasureUnit lu ON lu.fItemId = e.fUnitId "
                         "WHERE v.fYear = ? AND v.fPeriod = ? AND %2 AND c.f2 = 1 "
                         "GROUP BY e.fAccountId, c.fMeasureUnitId, e.fDetailId")
              .arg(kQuantity, kUnpostedVoucher);
    TotalsMap out;
    for (int p = 1; p <= 12; ++p) {
        db::RowReader r = conn.read(sql, {year, p});
        while (r.next()) {
            Totals& t = out[{r.value(0).toLongLong(), p}];
            t.debit += amount(r.value(3));
            t.credit += amount(r.value(4));
            t.debitQty += amount(r.value(5));
            t.creditQty += amount(r.value(6));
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
            out.insert({rs.toInt64(i, "fAccountId"), p},
                       {rs.toDecimal(i, "fB2"), rs.toDecimal(i, "fB3"), rs.toDecimal(i, "fQty2"),
                        rs.toDecimal(i, "fQty3"), 0});
        }
    }
    return out;
}

// Gathers the lines as a caller would page through them, keeping nothing.
class LineSink : public db::RecordSink {
public:
    Totals sums;
    qint64 rows = 0;
    void columns(const QStringList& names, const QVector<db::ColumnKind>&) override
    {
        type_ = int(names.indexOf(QStringLiteral("fType")));
        jf_ = int(names.indexOf(QStringLiteral("fJF")));
        df_ = int(names.indexOf(QStringLiteral("fDF")));
        qty_ = int(names.indexOf(QStringLiteral("fqty")));
    }
    void row(QVector<QVariant>&& v) override
    {
        ++rows;
        if (v.at(type_).toInt() != 1)
            return;
        ++sums.count;
        const Decimal debit = amount(v.at(jf_)), credit = amount(v.at(df_));
        sums.debit += debit;
        sums.credit += credit;
        (debit.isZero() ? sums.creditQty : sums.debitQty) += amount(v.at(qty_));
    }

private:
    int type_ = 0, jf_ = 0, df_ = 0, qty_ = 0;
};

// The busiest quantity account and its year's keys.
struct DetailSubject {
    qint64 account = 0;
    int f1 = 0, f2 = 0;
    QString fragment;
};

DetailSubject detailSubject(db::Connection& conn, int year)
{
    const db::Recordset busiest = conn.query(QStringLiteral(
        "SELECT e.fAccountId AS account, COUNT(*) AS n FROM tblVoucherEntry e JOIN tblAccount c "
        "ON c.fItemId = e.fAccountId WHERE c.f2 = 1 GROUP BY e.fAccountId ORDER BY n DESC, account LIMIT 1"));
    if (busiest.isEmpty())
        throw Failure{QStringLiteral("the set has no quantity lines")};
    DetailSubject s;
    s.account = busiest.toInt64(0, QStringLiteral("account"));
    s.f1 = year * 100 + 1;
    s.f2 = year * 100 + 12;
    s.fragment = QStringLiteral(" and a.fYear*100+a.fPeriod>=%1 and a.fYear*100+a.fPeriod<=%2").arg(s.f1).arg(s.f2);
    return s;
}

Totals detailOurs(db::Connection& conn, const DetailSubject& s, qint64& rows)
{
    LineSink sink;
    db::ProcedureRegistry::global().streamFunction(QStringLiteral("sp_WQ_QtyAmountDetail"))(
        conn, {s.fragment, 0, 0, s.account, s.f1, s.f2, 1}, sink);
    rows = sink.rows;
    return sink.sums;
}

Totals detailReference(db::Connection& conn, const DetailSubject& s, int year)
{
    Totals plain;
    db::RowReader r = conn.read(
        QStringLiteral("SELECT v.fInterId, v.fDate, v.fNum, e.fExp, %1, e.fJF, e.fDF, e.fYBAmount "
                       "FROM tblVoucherEntry e CROSS JOIN tblVoucher v "
                       "JOIN tblAccount c ON c.fItemId = e.fAccountId "
                       "LEFT JOIN tblMeasureUnit au ON au.fItemId = c.fMeasureUnitId "
                       "LEFT JOIN tblMeasureUnit lu ON lu.fItemId = e.fUnitId "
                       "WHERE v.fInterId = e.fInterId AND e.fAccountId = ? AND (v.fCancellation = 0 OR v.fCancellation IS NULL) AND v.fYear = ? AND v.fPeriod BETWEEN 1 AND 12 "
                       "ORDER BY v.fYear, v.fPeriod, v.fNum, v.fInterId, e.fEntryId")
            .arg(kQuantity),
        {s.account, year});
    while (r.next()) {
        ++plain.count;
        const Decimal debit = amount(r.value(5)), credit = amount(r.value(6));
        plain.debit += debit;
        plain.credit += credit;
        (debit.isZero() ? plain.creditQty : plain.debitQty) += amount(r.value(4));
    }
    return plain;
}

// The memory child: the parent's set opened (and the detail's account
// picked), then (not for the base) the procedure run once.
const bool childRegistered = bench::registerChild(QStringLiteral("case"), [](const bench::ChildRun& run) {
    bench::RestoredSet set;
    if (run.args.value(0) == QLatin1String("detail")) {
        const DetailSubject s = detailSubject(set.conn, set.year);
        qint64 rows = 0;
        if (!run.base)
            detailOurs(set.conn, s, rows);
    } else if (!run.base) {
        int rows = 0;
        sumOurs(set.conn, set.year, rows);
    }
    return 0;
});

bool skipWithoutServer(benchmark::State& state, Kind kind)
{
    if (kind == Kind::PostgreSql && !fixture::postgresConfigured()) {
        bench::skip(state, QStringLiteral("no PostgreSQL server for the benchmarks (QZ_PG_SERVER)"));
        return true;
    }
    return false;
}

// The shared counters, goals and memory of a case.
void finish(benchmark::State& state, Kind kind, bool posted, const bench::RunPair& p, const bench::RestoredSet& set,
            const QString& child)
{
    bench::putRuns(state, "ours", p.ours);
    bench::putRuns(state, "ref", p.ref);
    bench::putRatios(state, "x_ref", p.ours, p.ref);
    if (kind == Kind::Embedded && !posted)
        bench::putGoal(state, "x_ref_cold", bench::Bound::Max, 2);
    if (!bench::putChildMemory(state, bench::childMemory(QStringLiteral("case"), {child},
                                                         set.childEnvironment())))
        return;
    bench::putGoal(state, "case_mib", bench::Bound::Max, 32);
    bench::putLoad(state);
}

void BM_QtyAmountSum1(benchmark::State& state, Kind kind, bool posted)
{
    if (skipWithoutServer(state, kind))
        return;
    try {
        bench::RestoredSet set(kind, itemSetFile(posted), QStringLiteral("bench_qty"));
        int rows = 0;
        TotalsMap got, sums;
        bench::RunPair p;
        for (auto _ : state)
            p = bench::timePair(bench::runCount(3), [&] { got = sumOurs(set.conn, set.year, rows); },
                                [&] { sums = sumAggregate(set.conn, set.year, posted); });
        if (bench::spoilRequested() && !sums.isEmpty())
            sums.begin()->debitQty += Decimal::parse(QStringLiteral("1")).value();
        QString why;
        bool agree = got.size() == sums.size();
        if (!agree)
            why = QStringLiteral("%1 account periods, the reference %2").arg(got.size()).arg(sums.size());
        for (auto it = sums.cbegin(); it != sums.cend() && agree; ++it)
            if (!(got.value(it.key()) == *it)) {
                agree = false;
                why = QStringLiteral("account %1 period %2: %3, the reference %4")
                          .arg(it.key().first)
                          .arg(it.key().second)
                          .arg(got.value(it.key()).text(), it->text());
            }
        if (!bench::checkAgree(state, agree, why))
            return;
        bench::putCounter(state, "rows", rows);
        finish(state, kind, posted, p, set, QStringLiteral("sum"));
    } catch (const Failure& e) {
        bench::fail(state, e.text);
    } catch (const db::DbError& e) {
        bench::fail(state, e.text());
    }
}

void BM_QtyAmountDetail(benchmark::State& state, Kind kind, bool posted)
{
    if (skipWithoutServer(state, kind))
        return;
    try {
        bench::RestoredSet set(kind, itemSetFile(posted), QStringLiteral("bench_qty"));
        const DetailSubject s = detailSubject(set.conn, set.year);
        Totals got, plain;
        qint64 rows = 0;
        bench::RunPair p;
        for (auto _ : state)
            p = bench::timePair(bench::runCount(3), [&] { got = detailOurs(set.conn, s, rows); },
                                [&] { plain = detailReference(set.conn, s, set.year); });
        if (bench::spoilRequested())
            plain.creditQty += Decimal::parse(QStringLiteral("1")).value();
        if (!bench::checkAgree(state, got == plain,
                               QStringLiteral("the procedure %1, the select %2").arg(got.text(), plain.text())))
            return;
        bench::putCounter(state, "rows", double(rows));
        bench::putCounter(state, "lines", double(plain.count));
        finish(state, kind, posted, p, set, QStringLiteral("detail"));
    } catch (const Failure& e) {
        bench::fail(state, e.text);
    } catch (const db::DbError& e) {
        bench::fail(state, e.text());
    }
}

#define QZ_QTY_BENCH(fn)                                                                                     \
    BENCHMARK_CAPTURE(fn, embedded/Unposted, Kind::Embedded, false)                                          \
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();                                      \
    BENCHMARK_CAPTURE(fn, embedded/Posted, Kind::Embedded, true)                                             \
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();                                      \
    BENCHMARK_CAPTURE(fn, postgresql/Unposted, Kind::PostgreSql, false)                                      \
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();                                      \
    BENCHMARK_CAPTURE(fn, postgresql/Posted, Kind::PostgreSql, true)                                         \
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
    if (const std::optional<int> child = qz::bench::runChildIfAsked(argc, argv))
        return *child;
    return qz::bench::runBenchmarks(&argc, argv);
}

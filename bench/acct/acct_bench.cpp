// Acct on a sheet: 1,000 cells of Acct formulas (account codes, patterns,
// ranges and an account narrowed by a range of customers; keys C, Y and JF)
// recalculated on one open connection, over the balances of demo vouchers
// saved and posted as qz-demo-data makes them (vouchers N, then post); and
// the same cells as a stored self-defined report (load from
// tblCWSelfReport, registration of the report functions and a full
// recalculation, as a report run does). Their reference: the same 1,000
// figures as prepared plain SQL aggregates on the same set (plain).
// QZ_BENCH_RUNS runs (default 5) of each, in turn, the first the cold one
// (measure.h). Counters: sheet_*_ms, report_*_ms, plain_*_ms (cold and
// best), x_plain_* and report_x_plain_* (ours ÷ the plain SQL's), and
// agree: every cell of the sheet and of the report equals its plain figure
// to the cent.
//
// The plain queries' plans (EXPLAIN QUERY PLAN on the embedded store): the
// accounts by the index of their codes (lower(fNumber)) for a code and for a
// range of codes, the chart read for a pattern (a LIKE no index serves);
// then their balance rows by the balance key (fYear, fPeriod, fAccountId)
// for the current period, by ix_tblAccountBal_account for the year so far;
// the customers' test by ix_tblItemDetailV. On the server (EXPLAIN) the
// same lookups, or hash joins where the tables are small.
//
//   qz-bench-acct         the embedded store; PostgreSQL too when
//                         QZ_PG_SERVER, QZ_PG_USER and QZ_PG_PASSWORD name a
//                         server (as for the tests)
//   QZ_BENCH_VOUCHERS=250000   the demo set's vouchers (default 20,000)
#include "bench/measure.h"
#include "common/acct/acctfunction.h"
#include "components/self-reports/reportstore.h"
#include "components/self-reports/selffunctions.h"
#include "database/schema.h"
#include "database/systeminfo.h"
#include "database/testing/fixture.h"
#include "tools/demo-data/demopost.h"
#include "tools/demo-data/demovouchers.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

using namespace qz;

const int kVouchers = qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS") > 0
                          ? qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS")
                          : 20000;
constexpr int kCells = 1000;
constexpr int kCustomers = 50;

// One cell's figure as plain SQL: a prepared aggregate and its values.
struct PlainQuery {
    QString sql;
    QVariantList params;
};

struct DemoSet {
    std::unique_ptr<fixture::TempServer> server;
    common::DbSession session;
    std::unique_ptr<sheet::Workbook> book;
    QVector<PlainQuery> plain;
    QString error;
};

// The balance rows of the accounts the condition names. On the embedded
// store the chart comes first (CROSS JOIN keeps that order): the accounts by
// the index of their codes, then their rows by the balance key (the current
// period) or, for a stretch of periods, by ix_tblAccountBal_account. Left to
// itself its planner reads every row of the periods by the key's first two
// columns and tests the account of each, ten times slower. The server's
// planner finds these plans by itself.
QString balanceRowsOf(bool server, bool stretch)
{
    if (server)
        return QStringLiteral("FROM tblAccountBal a JOIN tblAccount b ON a.fAccountId = b.fItemId WHERE ");
    return stretch ? QStringLiteral("FROM tblAccount b CROSS JOIN tblAccountBal a INDEXED BY ix_tblAccountBal_account "
                                    "ON a.fAccountId = b.fItemId WHERE ")
                   : QStringLiteral("FROM tblAccount b CROSS JOIN tblAccountBal a ON a.fAccountId = b.fItemId WHERE ");
}

// The cells: Acct formulas and the same figures in plain SQL.
void buildCells(DemoSet& set, const demodata::DemoChart& chart, int year, int period, bool server)
{

    set.book = std::make_unique<sheet::Workbook>();
    set.book->setAutoCalc(false);
    common::addSelfFunction(*set.book, set.session);
    const QStringList& codes = chart.accountCodes;
    for (int i = 0; i < kCells; ++i) {
        const QString code = codes[i % codes.size()];
        QString selector;
        QString where;
        QVariantList params;
        switch (i % 10) {
        case 0: case 1: case 2: case 3: case 4: // a code
            selector = code;
            where = QStringLiteral("lower(b.fNumber) = lower(?)");
            params << code;
            break;
        case 5: case 6: { // a pattern: the code's last character any
            selector = code.left(code.size() - 1) + QLatin1Char('*');
            where = QStringLiteral("lower(b.fNumber) LIKE lower(?) ESCAPE '!'");
            params << code.left(code.size() - 1) + QLatin1Char('_');
            break;
        }
        case 7: case 8: { // a range of ten codes
            const QString high = codes[qMin(int(codes.size()) - 1, int(i % codes.size()) + 9)];
            selector = code + QLatin1Char(':') + high;
            where = QStringLiteral("lower(b.fNumber) >= lower(?) AND lower(b.fNumber) <= lower(?)");
            params << code << high;
            break;
        }
        default: { // the first account narrowed by ten customers
            const int from = 1 + (i / 10) % (kCustomers - 9);
            const QString low = QStringLiteral("C%1").arg(from, 3, 10, QLatin1Char('0'));
            const QString high = QStringLiteral("C%1").arg(from + 9, 3, 10, QLatin1Char('0'));
            selector = codes[0] + QStringLiteral("|客户|") + low + QLatin1Char(':') + high;
            where = QStringLiteral("lower(b.fNumber) = lower(?) AND a.fDetailId <> 0 AND EXISTS (SELECT 1 FROM "
                                   "tblItemDetailV v JOIN tblCustomer t ON t.fItemId = v.fItemId WHERE v.fDetailId = "
                                   "a.fDetailId AND lower(t.fNumber) >= lower(?) AND lower(t.fNumber) <= lower(?))");
            params << codes[0] << low << high;
        }
        }
        const int k = i % 3;
        const QString key = k == 0 ? QStringLiteral("C") : k == 1 ? QStringLiteral("Y") : QStringLiteral("JF");
        const QString figure = k == 0 ? QStringLiteral("CASE WHEN b.fDC = -1 THEN -a.fBegBal ELSE a.fBegBal END")
                               : k == 1 ? QStringLiteral("CASE WHEN b.fDC = -1 THEN -1 ELSE 1 END * "
                                                        "(a.fBegBal + a.fInAmount - a.fOutAmount)")
                                        : QStringLiteral("a.fInAmount");
        // JF over the year so far, the balances over the current period.
        const QString first = k == 2 ? QStringLiteral("1") : QStringLiteral("0");
        const QString formula = QStringLiteral("=Acct(\"%1\",\"%2\",\"\",0,%3,0)").arg(selector, key, first);
        const QString err = set.book->setFormula(sheet::CellAddress{0, 1 + i, 1}, formula);
        if (!err.isEmpty()) {
            set.error = err;
            return;
        }
        // The current period alone for C and Y, the year so far for JF.
        if (k == 2) {
            params << year << 1 << period;
            set.plain.append({QStringLiteral("SELECT SUM(%1) AS f ").arg(figure) + balanceRowsOf(server, true) + where +
                                  QStringLiteral(" AND a.fYear = ? AND a.fPeriod >= ? AND a.fPeriod <= ?"),
                              params});
        } else {
            params << year << period;
            set.plain.append({QStringLiteral("SELECT SUM(%1) AS f ").arg(figure) + balanceRowsOf(server, false) + where +
                                  QStringLiteral(" AND a.fYear = ? AND a.fPeriod = ?"),
                              params});
        }
    }
}

// Customers C001.. (in tblItem and the class table, as the item card saves
// them) with balances of the first account under a combination each.
void addCustomers(db::Connection& conn, const demodata::DemoChart& chart, int year, int period)
{
    db::Transaction t(conn);
    for (int n = 1; n <= kCustomers; ++n) {
        const QString code = QStringLiteral("C%1").arg(n, 3, 10, QLatin1Char('0'));
        const qint64 item = 800000 + n;
        const qint64 detail = 900000 + n;
        conn.execute(QStringLiteral("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, "
                                    "fParentId, fIsDetail, fDepth, fIsLock) VALUES (?, ?, ?, ?, ?, 1, 0, 1, 1, 0)"),
                     {item, code, code, code, code});
        conn.execute(QStringLiteral("INSERT INTO tblCustomer (fitemid, fnumber, fname) VALUES (?, ?, ?)"),
                     {item, code, code});
        conn.execute(QStringLiteral("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (?, 1, ?)"),
                     {detail, item});
        for (int p = 1; p <= period; ++p)
            conn.execute(QStringLiteral("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, "
                                        "fBegBal, fInAmount, fOutAmount, fYearInAmount, fYearOutAmount, fEndBal, "
                                        "fBegBalYB, fInAmountYB, fOutAmountYB, fYearInAmountYB, fYearOutAmountYB, "
                                        "fEndBalYB) VALUES (?, ?, ?, 1, ?, ?, ?, 0, 0, 0, 0, ?, ?, 0, 0, 0, 0)"),
                         {year, p, chart.accountIds[0], detail, n * 100, n, n * 100, n});
    }
    t.commit();
}

// The demo sets, made once per backend and run; dropped before the program ends.
std::map<fixture::BackendKind, DemoSet>& demoSets()
{
    static std::map<fixture::BackendKind, DemoSet> sets;
    return sets;
}

DemoSet& demoSet(fixture::BackendKind kind)
{
    std::map<fixture::BackendKind, DemoSet>& sets = demoSets();
    auto found = sets.find(kind);
    if (found != sets.end())
        return found->second;
    DemoSet& set = sets[kind];
    try {
        set.server = std::make_unique<fixture::TempServer>(kind);
        set.session.connectionString = fixture::createAccountSet(*set.server);
        set.session.title = QStringLiteral("Qz财务管理系统");
        db::Connection conn;
        conn.open(set.session.connectionString);
        database::writeSetting(conn, database::sysinfo::kInitFinished, QStringLiteral("结束初始化"), QStringLiteral("1"));
        const demodata::FillResult filled = demodata::fillVouchers(conn, kVouchers);
        if (!filled.error.isEmpty()) {
            set.error = filled.error;
            return set;
        }
        const demodata::PostResult posted = demodata::postVouchers(conn);
        if (!posted.error.isEmpty()) {
            set.error = posted.error;
            return set;
        }
        const demodata::DemoChart chart = demodata::prepareDemoChart(conn, 200);
        const QMap<int, QString> now =
            database::readSettings(conn, {database::sysinfo::kCurrentYear, database::sysinfo::kCurrentPeriod});
        const int year = database::settingNumber(now.value(database::sysinfo::kCurrentYear));
        const int period = database::settingNumber(now.value(database::sysinfo::kCurrentPeriod));
        addCustomers(conn, chart, year, period);
        // The statistics a server keeps of its tables, as after its own
        // routine analysis; both runs plan with them.
        if (kind == fixture::BackendKind::PostgreSql)
            conn.execute(QStringLiteral("ANALYZE"));
        buildCells(set, chart, year, period, kind == fixture::BackendKind::PostgreSql);
    } catch (const db::DbError& e) {
        set.error = e.text();
    }
    return set;
}

bool ready(benchmark::State& state, fixture::BackendKind kind, DemoSet** out)
{
    if (kind == fixture::BackendKind::PostgreSql && !fixture::postgresConfigured()) {
        bench::skip(state, QStringLiteral("no PostgreSQL server for the benchmarks (QZ_PG_SERVER)"));
        return false;
    }
    DemoSet& set = demoSet(kind);
    if (!set.error.isEmpty()) {
        bench::fail(state, set.error);
        return false;
    }
    *out = &set;
    return true;
}

QVector<Decimal> plainFigures(db::Connection& conn, const DemoSet& set)
{
    QVector<Decimal> out;
    out.reserve(set.plain.size());
    for (const PlainQuery& q : set.plain) {
        const db::Recordset rs = conn.query(q.sql, q.params);
        out.append(rs.isNull(0, QStringLiteral("f")) ? Decimal() : rs.toDecimal(0, QStringLiteral("f")));
    }
    return out;
}

// The book's cell figures against the plain ones, to the cent; empty when
// they agree.
QString differences(const sheet::Workbook& book, const QVector<Decimal>& plain)
{
    for (int i = 0; i < plain.size(); ++i) {
        const sheet::CellValue v = book.value(sheet::CellAddress{0, 1 + i, 1});
        if (!v.isNumber() || !v.number().equalCents(plain[i]))
            return QStringLiteral("cell %1: %2, plain SQL %3").arg(i + 1).arg(v.displayText(), plain[i].toString());
    }
    return {};
}

void BM_Acct(benchmark::State& state, fixture::BackendKind kind)
{
    DemoSet* set = nullptr;
    if (!ready(state, kind, &set))
        return;
    common::ScopedSession open(set->session);
    if (!open) {
        bench::fail(state, QStringLiteral("cannot open the demo set"));
        return;
    }
    selfreports::ReportState rs;
    rs.session.connectionString = set->session.connectionString;
    rs.session.title = set->session.title;
    rs.loginUserId = QStringLiteral("1");
    if (!selfreports::insertReport(rs, QStringLiteral("账户取数"), *set->book)) {
        bench::fail(state, QStringLiteral("cannot store the report"));
        return;
    }
    rs.reportStored = true;
    rs.runMode = true;
    db::Connection plainConn;
    plainConn.open(set->session.connectionString);

    const int runs = bench::runCount(5);
    bench::Runs sheetRuns, reportRuns, plainRuns;
    std::unique_ptr<sheet::Workbook> report;
    QVector<Decimal> plain;
    QString failure;
    for (auto _ : state) {
        for (int run = 0; run < runs && failure.isEmpty(); ++run) {
            sheetRuns.add(bench::timeOnce([&] { set->book->recalculate(); }));
            reportRuns.add(bench::timeOnce([&] {
                report = std::make_unique<sheet::Workbook>();
                QString name;
                if (selfreports::loadReport(rs, *report, name) != selfreports::LoadOutcome::Loaded) {
                    failure = QStringLiteral("cannot load the report");
                    return;
                }
                selfreports::addSelfFunction(rs, *report);
                selfreports::recalculateReport(rs, *report);
            }));
            plainRuns.add(bench::timeOnce([&] { plain = plainFigures(plainConn, *set); }));
        }
    }
    if (!failure.isEmpty()) {
        bench::fail(state, failure);
        return;
    }
    if (bench::spoilRequested() && !plain.isEmpty())
        plain[0] += Decimal::fromUnits(10000); // a cent more in the reference
    QString differs = differences(*set->book, plain);
    if (differs.isEmpty())
        differs = differences(*report, plain);
    if (!bench::checkAgree(state, differs.isEmpty(), differs))
        return;
    bench::putRuns(state, "sheet", sheetRuns);
    bench::putRuns(state, "report", reportRuns);
    bench::putRuns(state, "plain", plainRuns);
    bench::putRatios(state, "x_plain", sheetRuns, plainRuns);
    bench::putRatios(state, "report_x_plain", reportRuns, plainRuns);
    bench::putCounter(state, "cells", kCells);
    bench::putLoad(state);
}

BENCHMARK_CAPTURE(BM_Acct, embedded, fixture::BackendKind::Embedded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Acct, postgresql, fixture::BackendKind::PostgreSql)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qz::database::ensureProcedures();
    const int status = qz::bench::runBenchmarks(&argc, argv);
    demoSets().clear();
    return status;
}

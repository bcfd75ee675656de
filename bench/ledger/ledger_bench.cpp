// The general ledger on the demo-data generator's set: `qz-demo-data
// vouchers N` (four-line vouchers over 200 accounts, spread over the twelve
// periods of the year) and `qz-demo-data post`. Each case runs the general
// ledger of every account over the year (all levels, 综合本位币) from the
// filter window's values to the filled grid, and in the same run:
//   - the plain SQL aggregate of the same lines (the year's lines summed per
//     account and period, read to the end), checked to agree with the
//     ledger's period totals for every detail account;
//   - `ledger bal` on a journal of the same vouchers, when the ledger
//     program is installed (otherwise the case says it skipped it).
// Cases: "Posted" (every voucher posted: the ledger reads the balance
// tables) and "Unposted" (the same vouchers before posting, with
// 包括未过账凭证 ticked), on the embedded store and on PostgreSQL.
//
// The detail ledger ("Detail" cases, posted set) runs over the year for the
// detail account with the most lines ("Account") and for the parent with the
// most lines beneath it ("Parent"), from the filter window's OK to the filled
// grid, and in the same run times the plain select of the same lines (voucher
// joined to line, by date, read to the end) and `ledger reg` of the same
// account(s). Its counters add lines (the lines shown), kept_mb (the memory
// the filled grid keeps after the run) beside growth_mb (the run's peak
// growth) and x_kept (growth_mb ÷ kept_mb).
//
// MultiCols: a multi-column ledger of 20 detail accounts of the posted set,
// every period of the year, unposted vouchers included, all currencies;
// against the plain aggregate of the same lines (count, debit, credit per
// period and account): ratio_calls (the procedure calls of all periods ÷
// the aggregate), ratio_run (layout, calls, rows into an offscreen grid,
// totals and blanking ÷ the aggregate), peak_mib (peak resident memory of
// the run above what stays after it) and retained_mib (what stays: the
// filled grid).
// AccountBal: the account balance sheet of periods 1 to 12 (all accounts
// and levels, 综合本位币) from the filter window's OK to the filled grid, on
// the posted set ("Posted": it reads the balance tables) and on the set
// before posting with 包括未过账凭证 ticked ("Unposted"), against the same
// plain aggregate (checked to agree with every detail account's period
// turnover) and `ledger bal`.
// SXBalance: the trial balance of each period 1 to 12 (all levels, 综合本位币),
// the twelve runs timed together, checked against the aggregate's period
// turnover of every detail account; DailyAccount: the daily report of the
// year's last day, checked against the plain sum of that day's lines.
// Both "Posted" and "Unposted" as above.
// VoucherSum: the voucher summary of the posted set over the whole year,
// every voucher word, 所有凭证, 综合本位币, levels 1 to the deepest; against
// the plain aggregate of the same lines (debit and credit per account of the
// uncancelled vouchers in the dates): ratio_proc (sp_WQ_voucherSum ÷ the
// aggregate), ratio_find (the filter window's find: counts, procedure, rows
// and total ÷ the aggregate) and peak_mib (peak resident memory of the find
// above what it started with).
// Counters: ours_ms (best run), sql_ms, ledger_ms, x_ledger (ledger's time ÷
// ours), x_sql (ours ÷ the aggregate's), rows, agree (1 when every detail
// account's period totals match), peak_mb (peak resident memory of the run)
// and growth_mb (its growth over the memory before the run).
//
//   QZ_BENCH_VOUCHERS   the number of vouchers (default 20,000; the goal
//                       figures are for 250,000)
//   QZ_BENCH_CACHE      where the made sets are kept as backups and reused
//                       (default ~/.cache/qz-bench); a set is made on the
//                       embedded store and restored onto PostgreSQL
//   QZ_PG_SERVER, QZ_PG_USER, QZ_PG_PASSWORD   the PostgreSQL server (as for
//                       the tests); without them the PostgreSQL cases skip
#include "bench/demoset.h"
#include "bench/memory.h"
#include "common/inusemark.h"
#include "components/ledger-reports/balance/frmfind10.h"
#include "components/ledger-reports/balance/frmfind8.h"
#include "components/ledger-reports/balance/frmresult10.h"
#include "components/ledger-reports/balance/frmresult8.h"
#include "components/ledger-reports/balance/frmsxbalancefind.h"
#include "components/ledger-reports/balance/frmsxbalanceresult.h"
#include "components/ledger-reports/detail/frmfind2.h"
#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/general/frmfind1.h"
#include "components/ledger-reports/general/frmresult1.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/multi-cols/multicols.h"
#include "components/ledger-reports/multi-cols/multicolsrun.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/voucher-sum/frmvouchersumfind.h"
#include "components/ledger-reports/voucher-sum/frmvouchersumresult.h"
#include "database/schema.h"
#include "database/systeminfo.h"
#include "database/testing/fixture.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

using namespace qz;

const int kVouchers = qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS") > 0
                          ? qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS")
                          : 20000;

using bench::Failure;

QString cacheFile(const QString& kind, const QString& suffix = QStringLiteral("qz"))
{
    return bench::cacheFile(QStringLiteral("ledger"), kVouchers, kind, suffix);
}

void ensureSets()
{
    bench::ensureDemoSets(QStringLiteral("ledger"), kVouchers);
}

// A journal of the set's vouchers for the ledger program, written once.
QString ensureJournal(db::Connection& conn)
{
    const QString path = cacheFile("journal", "ledger");
    if (QFile::exists(path))
        return path;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw Failure{QStringLiteral("cannot write %1").arg(path)};
    QTextStream out(&f);
    db::RowReader r = conn.read(QStringLiteral(
        "SELECT v.fInterId, v.fDate, a.fNumber, e.fJF, e.fDF FROM tblVoucher v JOIN tblVoucherEntry e "
        "ON e.fInterId = v.fInterId JOIN tblAccount a ON a.fItemId = e.fAccountId "
        "WHERE COALESCE(v.fCancellation, 0) = 0 ORDER BY v.fInterId, e.fEntryId"));
    qint64 last = -1;
    while (r.next()) {
        const qint64 id = r.value(0).toLongLong();
        if (id != last) {
            out << '\n' << db::Recordset::toDateTime(r.value(1)).date().toString(QStringLiteral("yyyy/MM/dd"))
                << " * voucher " << id << '\n';
            last = id;
        }
        const Decimal amount = Decimal::fromVariant(r.value(3)) - Decimal::fromVariant(r.value(4));
        out << "    A:" << r.value(2).toString() << "  " << amount.toString(2) << '\n';
    }
    out.flush();
    if (!f.commit())
        throw Failure{QStringLiteral("cannot write %1").arg(path)};
    return path;
}

std::optional<double> ledgerBalSeconds(const QString& journal)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, {QStringLiteral("-f"), journal, QStringLiteral("bal")});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw Failure{QStringLiteral("ledger bal failed: %1").arg(QString::fromUtf8(p.readAllStandardError()))};
    p.readAllStandardOutput();
    return t.nsecsElapsed() / 1e9;
}

std::optional<double> ledgerRegSeconds(const QString& journal, const QStringList& accountPatterns)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, QStringList{QStringLiteral("-f"), journal, QStringLiteral("reg")} + accountPatterns);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw Failure{QStringLiteral("ledger reg failed: %1").arg(QString::fromUtf8(p.readAllStandardError()))};
    p.readAllStandardOutput();
    return t.nsecsElapsed() / 1e9;
}

// The plain aggregate: the year's lines per account and period, read to the end.
struct Totals {
    Decimal debit, credit;
};
using TotalsMap = QHash<QPair<qint64, int>, Totals>;

TotalsMap plainAggregate(db::Connection& conn, int year, double& seconds)
{
    TotalsMap out;
    QElapsedTimer t;
    t.start();
    db::RowReader r = conn.read(QStringLiteral(
                                    "SELECT e.fAccountId, v.fPeriod, SUM(e.fJF), SUM(e.fDF) FROM tblVoucher v "
                                    "JOIN tblVoucherEntry e ON e.fInterId = v.fInterId "
                                    "WHERE v.fYear = ? AND COALESCE(v.fCancellation, 0) = 0 GROUP BY e.fAccountId, v.fPeriod"),
                                {year});
    while (r.next())
        out.insert({r.value(0).toLongLong(), r.value(1).toInt()},
                   {Decimal::fromVariant(r.value(2)), Decimal::fromVariant(r.value(3))});
    seconds = t.nsecsElapsed() / 1e9;
    return out;
}

using qz::bench::resetPeak;
using qz::bench::statusKb;

// The ledger's period totals of the detail accounts agree with the aggregate.
bool agrees(const ui::ListGrid& g, const TotalsMap& sums, const QSet<qint64>& leaves, QString& why)
{
    TotalsMap seen;
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        if (g.text(r, 9) != QStringLiteral("本期合计"))
            continue;
        const qint64 account = g.text(r, 2).toLongLong();
        if (!leaves.contains(account))
            continue;
        auto amount = [&](int col) { return Decimal::parse(g.text(r, col)).value_or(Decimal()); };
        seen.insert({account, g.text(r, 1).toInt()}, {amount(11), amount(13)});
    }
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const Totals got = seen.value(it.key());
        if (got.debit != it->debit || got.credit != it->credit) {
            why = QStringLiteral("account %1 period %2: ledger %3/%4, lines %5/%6")
                      .arg(it.key().first)
                      .arg(it.key().second)
                      .arg(got.debit.toString(), got.credit.toString(), it->debit.toString(), it->credit.toString());
            return false;
        }
    }
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (!sums.contains(it.key()) && (!it->debit.isZero() || !it->credit.isZero())) {
            why = QStringLiteral("account %1 period %2 has movement without lines").arg(it.key().first).arg(it.key().second);
            return false;
        }
    return true;
}

// A cached set restored onto a new server of the backend, with a
// connection of its own and the ledger library logged in.
struct BenchSet {
    BenchSet(fixture::BackendKind kind, bool posted)
        : server(kind)
    {
        database::restoreAccountSet(server.masterInfo(), cacheFile(posted ? "posted" : "unposted"),
                                    QStringLiteral("bench_ledger"));
        cs = server.connectionString(QStringLiteral("bench_ledger"));
        conn.open(cs);
        // The planner's statistics, as a set in use has them (a restore
        // leaves none until the server gathers them itself).
        conn.execute(QStringLiteral("ANALYZE"));
        year = conn.query(QStringLiteral("SELECT MIN(fYear) AS y FROM tblVoucher")).toInt(0, QStringLiteral("y"));
        ledger::state().init(cs, QStringLiteral("Qz财务管理系统"), QStringLiteral("1"), QDir::tempPath());
        // Logged into the set, as the finance program is while its reports run.
        common::holdSetInUse(cs);
    }
    ~BenchSet() { common::releaseSetInUse(); }
    BenchSet(const BenchSet&) = delete;
    BenchSet& operator=(const BenchSet&) = delete;
    fixture::TempServer server;
    QString cs;
    db::Connection conn;
    int year = 0;
};

bool skipWithoutServer(benchmark::State& state, fixture::BackendKind kind)
{
    if (kind == fixture::BackendKind::PostgreSql && !fixture::postgresConfigured()) {
        state.SkipWithError("no PostgreSQL server for the benchmarks (QZ_PG_SERVER)");
        return true;
    }
    return false;
}

void BM_GeneralLedger(benchmark::State& state, fixture::BackendKind kind, bool posted)
{
    if (skipWithoutServer(state, kind))
        return;
    try {
        ensureSets();
        BenchSet set(kind, posted);
        db::Connection& conn = set.conn;
        const int year = set.year;
        QSet<qint64> leaves;
        {
            const db::Recordset rs = conn.query(QStringLiteral("SELECT fItemId FROM tblAccount WHERE fDetail = 1"));
            for (int i = 0; i < rs.count(); ++i)
                leaves.insert(rs.toInt64(i, QStringLiteral("fItemId")));
        }
        const QString journal = ensureJournal(conn);

        ledger::FrmFind1* f = ledger::frmFind1();
        if (!f->setupLoaded())
            throw Failure{QStringLiteral("the filter window could not read the set")};
        f->txtQJ[0]->setValue(year);
        f->txtQJ[1]->setValue(1);
        f->txtQJ[2]->setValue(year);
        f->txtQJ[3]->setValue(12);
        f->KMJB[0]->setValue(1);
        f->KMJB[1]->setValue(f->KMJB[1]->maximum());
        f->PC1->setCurrentIndex(f->PC1->count() - 1); // 综合本位币
        f->Check4->setChecked(!posted);

        // A message of the run (an error) fails the case instead of waiting for an answer.
        ui::MessageHook messages;
        double best = 1e9;
        qint64 peakKb = 0, growthKb = 0;
        for (auto _ : state) {
            const qint64 before = statusKb("VmRSS:");
            resetPeak();
            QElapsedTimer t;
            t.start();
            f->ok();
            const double s = t.nsecsElapsed() / 1e9;
            state.SetIterationTime(s);
            best = std::min(best, s);
            peakKb = std::max(peakKb, statusKb("VmHWM:"));
            growthKb = std::max(growthKb, statusKb("VmHWM:") - before);
            ledger::frmResult1()->hide();
            if (!messages.messages().isEmpty())
                throw Failure{QStringLiteral("the run said: ") + messages.lastText()};
        }
        const ui::ListGrid& grid = *ledger::frmResult1()->vsf1;
        double sqlSeconds = 0;
        const TotalsMap sums = plainAggregate(conn, year, sqlSeconds);
        QString why;
        const bool agree = agrees(grid, sums, leaves, why);
        state.counters["ours_ms"] = best * 1000;
        state.counters["sql_ms"] = sqlSeconds * 1000;
        state.counters["x_sql"] = best / sqlSeconds;
        state.counters["rows"] = grid.rows() - grid.fixedRows();
        state.counters["agree"] = agree ? 1 : 0;
        state.counters["peak_mb"] = peakKb / 1024.0;
        state.counters["growth_mb"] = growthKb / 1024.0;
        if (const std::optional<double> ledgerSeconds = ledgerBalSeconds(journal)) {
            state.counters["ledger_ms"] = *ledgerSeconds * 1000;
            state.counters["x_ledger"] = *ledgerSeconds / best;
        } else {
            state.SetLabel("ledger not installed: no ledger bal comparison");
        }
        ledger::frmResult1()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ledger::state().closeDB();
        if (!agree) {
            const db::Recordset a = conn.query(QStringLiteral("SELECT fNumber, fLevel, fIsLock, fDetail FROM tblAccount WHERE fItemId = ?"), {why.section(' ', 1, 1).toLongLong()});
            why += QStringLiteral(" [%1 level %2 lock %3 detail %4]").arg(a.text(0, "fNumber"), a.text(0, "fLevel"), a.text(0, "fIsLock"), a.text(0, "fDetail"));
        }
        conn.close();
        if (!agree)
            state.SkipWithError(("the ledger disagrees with the lines: " + why).toStdString().c_str());
    } catch (const Failure& e) {
        state.SkipWithError(e.text.toStdString().c_str());
    } catch (const db::DbError& e) {
        state.SkipWithError(e.text().toStdString().c_str());
    }
}

void BM_MultiCols(benchmark::State& state, fixture::BackendKind kind)
{
    if (kind == fixture::BackendKind::PostgreSql && !fixture::postgresConfigured()) {
        state.SkipWithError("no PostgreSQL server for the benchmarks (QZ_PG_SERVER)");
        return;
    }
    try {
        ensureSets();
        fixture::TempServer server(kind);
        database::restoreAccountSet(server.masterInfo(), cacheFile("posted"), QStringLiteral("bench_multicols"));
        const QString cs = server.connectionString(QStringLiteral("bench_multicols"));
        db::Connection conn;
        conn.open(cs);
        conn.execute(QStringLiteral("ANALYZE"));
        const int year = conn.query(QStringLiteral("SELECT MIN(fYear) AS y FROM tblVoucher")).toInt(0, QStringLiteral("y"));
        // 20 detail accounts, each a debit and nothing else.
        ledger::MultiColsDefinition d{QStringLiteral("基准"), 0, 0, {}};
        const db::Recordset leaves =
            conn.query(QStringLiteral("SELECT fItemId FROM tblAccount WHERE fDetail = 1 ORDER BY fNumber LIMIT 20"));
        QVariantList ids;
        QStringList marks;
        for (int i = 0; i < leaves.count(); ++i) {
            d.columns << ledger::MultiColsColumn{leaves.toInt64(i, QStringLiteral("fItemId")), ledger::kDebitSide, {}, {}};
            ids << leaves.toInt64(i, QStringLiteral("fItemId"));
            marks << QStringLiteral("?");
        }
        const qint32 id = ledger::insertMultiColsDefinition(conn, d).value_or(0);

        // The reference: the same lines counted and summed per period and account.
        QVariantList refParams{year};
        refParams += ids;
        const QString reference = QStringLiteral(
                                      "SELECT v.fPeriod, e.fAccountId, COUNT(*), SUM(e.fJF), SUM(e.fDF) FROM tblVoucher v "
                                      "JOIN tblVoucherEntry e ON e.fInterId = v.fInterId WHERE v.fYear = ? "
                                      "AND COALESCE(v.fCancellation, 0) = 0 AND e.fAccountId IN (%1) "
                                      "GROUP BY v.fPeriod, e.fAccountId")
                                      .arg(marks.join(QLatin1Char(',')));

        ledger::state().init(cs, QStringLiteral("Qz财务管理系统"), QStringLiteral("1"), QDir::tempPath());
        ui::MessageHook messages;
        double refBest = 1e9, callsBest = 1e9, runBest = 1e9;
        qint64 lines = 0, peakKb = 0, retainedKb = 0;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            qint64 count = 0;
            db::RowReader r = conn.read(reference, refParams);
            while (r.next())
                count += r.value(2).toLongLong();
            refBest = std::min(refBest, t.nsecsElapsed() / 1e9);
            lines = count;

            t.restart();
            for (int p = 1; p <= 12; ++p)
                conn.call(QStringLiteral("sp_WQ_MultiCols1"), {year, p, id, 0, 0, 1});
            callsBest = std::min(callsBest, t.nsecsElapsed() / 1e9);

            {
                ui::ListGrid grid;
                const qint64 before = statusKb("VmRSS:");
                resetPeak();
                t.restart();
                const auto layout = ledger::setMultiColsGridHeader(nullptr, grid, id, 0);
                const bool done = layout
                    && ledger::runMultiCols(nullptr, grid, *layout,
                                            {id, 0, 0, 0, year * 100 + 1, year * 100 + 12, true});
                const double s = t.nsecsElapsed() / 1e9;
                runBest = std::min(runBest, s);
                state.SetIterationTime(s);
                const qint64 after = statusKb("VmRSS:");
                peakKb = std::max(peakKb, statusKb("VmHWM:") - after);
                retainedKb = std::max(retainedKb, after - before);
                if (!done || !messages.messages().isEmpty())
                    throw Failure{QStringLiteral("the run said: ") + messages.lastText()};
            }
        }
        state.counters["lines"] = double(lines);
        state.counters["ref_ms"] = refBest * 1000;
        state.counters["ratio_calls"] = callsBest / refBest;
        state.counters["ratio_run"] = runBest / refBest;
        state.counters["peak_mib"] = peakKb / 1024.0;
        state.counters["retained_mib"] = retainedKb / 1024.0;
        ledger::state().closeDB();
        conn.close();
    } catch (const Failure& e) {
        state.SkipWithError(e.text.toStdString().c_str());
    } catch (const db::DbError& e) {
        state.SkipWithError(e.text().toStdString().c_str());
    }
}

void BM_VoucherSum(benchmark::State& state, fixture::BackendKind kind)
{
    if (kind == fixture::BackendKind::PostgreSql && !fixture::postgresConfigured()) {
        state.SkipWithError("no PostgreSQL server for the benchmarks (QZ_PG_SERVER)");
        return;
    }
    try {
        ensureSets();
        fixture::TempServer server(kind);
        database::restoreAccountSet(server.masterInfo(), cacheFile("posted"), QStringLiteral("bench_vouchersum"));
        const QString cs = server.connectionString(QStringLiteral("bench_vouchersum"));
        db::Connection conn;
        conn.open(cs);
        conn.execute(QStringLiteral("ANALYZE"));
        const int year = conn.query(QStringLiteral("SELECT MIN(fYear) AS y FROM tblVoucher")).toInt(0, QStringLiteral("y"));
        const QDate from(year, 1, 1), to(year, 12, 31);
        const QString reference = QStringLiteral(
            "SELECT e.fAccountId, SUM(e.fJF), SUM(e.fDF) FROM tblVoucher v JOIN tblVoucherEntry e "
            "ON e.fInterId = v.fInterId WHERE COALESCE(v.fCancellation, 0) = 0 AND v.fDate >= ? AND v.fDate < ? "
            "GROUP BY e.fAccountId");
        const QVariantList refParams{from.toString(QStringLiteral("yyyy-MM-dd")),
                                     to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))};

        ledger::state().init(cs, QStringLiteral("Qz财务管理系统"), QStringLiteral("1"), QDir::tempPath());
        ui::MessageHook messages;
        ledger::FrmVoucherSumFind* f = ledger::frmVoucherSumFind();
        f->dtp[0]->setDate(from);
        f->dtp[1]->setDate(to);
        f->PC1->setCurrentIndex(f->PC1->count() - 1); // 综合本位币
        f->KMJB[0]->setValue(1);
        f->KMJB[1]->setValue(f->KMJB[1]->maximum());
        const int deepest = f->KMJB[1]->value();
        double refBest = 1e9, procBest = 1e9, findBest = 1e9;
        qint64 peakKb = 0;
        int rows = 0;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            int accounts = 0;
            db::RowReader r = conn.read(reference, refParams);
            while (r.next())
                ++accounts;
            refBest = std::min(refBest, t.nsecsElapsed() / 1e9);

            const QString strSql = f->addMainSql();
            t.restart();
            conn.call(QStringLiteral("sp_WQ_voucherSum"), {strSql, 0, 1, deepest});
            procBest = std::min(procBest, t.nsecsElapsed() / 1e9);

            f->addMainSql(); // the grid laid out anew
            const qint64 before = statusKb("VmRSS:");
            resetPeak();
            t.restart();
            const bool done = f->find(strSql);
            const double s = t.nsecsElapsed() / 1e9;
            findBest = std::min(findBest, s);
            state.SetIterationTime(s);
            peakKb = std::max(peakKb, statusKb("VmHWM:") - before);
            rows = ledger::frmVoucherSumResult()->vsf1->rows();
            if (!done || !messages.messages().isEmpty() || accounts == 0)
                throw Failure{QStringLiteral("the run said: ") + messages.lastText()};
        }
        state.counters["rows"] = rows;
        state.counters["ref_ms"] = refBest * 1000;
        state.counters["ratio_proc"] = procBest / refBest;
        state.counters["ratio_find"] = findBest / refBest;
        state.counters["peak_mib"] = peakKb / 1024.0;
        ledger::frmVoucherSumResult()->close();
        ledger::unloadFrmVoucherSumFind();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ledger::state().closeDB();
        conn.close();
    } catch (const Failure& e) {
        state.SkipWithError(e.text.toStdString().c_str());
    } catch (const db::DbError& e) {
        state.SkipWithError(e.text().toStdString().c_str());
    }
}

// The account a detail case runs: its id, code and level, and the ids of
// the detail accounts whose lines it shows.
struct DetailTarget {
    QString code;
    int level = 1;
    QList<qint64> accounts;
    qint64 lines = 0;
};

// The detail account with the most lines in the year, or the parent account
// with the most lines beneath it.
DetailTarget busiestAccount(db::Connection& conn, int year, bool parent)
{
    QHash<qint64, qint64> lines;
    {
        db::RowReader r = conn.read(QStringLiteral("SELECT e.fAccountId, COUNT(*) FROM tblVoucher v JOIN tblVoucherEntry e "
                                                   "ON e.fInterId = v.fInterId WHERE v.fYear = ? AND "
                                                   "COALESCE(v.fCancellation, 0) = 0 GROUP BY e.fAccountId"),
                                    {year});
        while (r.next())
            lines.insert(r.value(0).toLongLong(), r.value(1).toLongLong());
    }
    struct Account {
        qint64 id;
        QString code;
        int level;
        bool detail;
    };
    QList<Account> accounts;
    {
        db::RowReader r = conn.read(QStringLiteral("SELECT fItemId, fNumber, fLevel, fDetail FROM tblAccount"));
        while (r.next())
            accounts.append({r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toInt(), r.value(3).toInt() == 1});
    }
    DetailTarget best;
    for (const Account& a : accounts) {
        if (a.detail == parent)
            continue;
        DetailTarget t{a.code, a.level, {}, 0};
        for (const Account& d : accounts)
            if (d.detail && (d.id == a.id || d.code.startsWith(a.code + QLatin1Char('.')))) {
                t.accounts.append(d.id);
                t.lines += lines.value(d.id);
            }
        if (t.lines > best.lines)
            best = t;
    }
    if (best.code.isEmpty())
        throw Failure{QStringLiteral("the set has no %1 account with lines").arg(parent ? "parent" : "detail")};
    return best;
}

// The plain select of the same lines, by date, read to the end: the number
// of lines and their debit and credit sums.
struct PlainLines {
    qint64 count = 0;
    Totals sums;
};

PlainLines plainLines(db::Connection& conn, int year, const QList<qint64>& accounts, double& seconds)
{
    QStringList ids;
    for (qint64 id : accounts)
        ids << QString::number(id);
    PlainLines out;
    QElapsedTimer t;
    t.start();
    db::RowReader r = conn.read(QStringLiteral("SELECT v.fDate, v.fInterId, e.fEntryId, e.fExp, e.fJF, e.fDF "
                                               "FROM tblVoucher v JOIN tblVoucherEntry e ON e.fInterId = v.fInterId "
                                               "WHERE v.fYear = ? AND COALESCE(v.fCancellation, 0) = 0 AND e.fAccountId IN (%1) "
                                               "ORDER BY v.fDate, v.fInterId, e.fEntryId")
                                    .arg(ids.join(QLatin1Char(','))),
                                {year});
    while (r.next()) {
        ++out.count;
        out.sums.debit += Decimal::fromVariant(r.value(4));
        out.sums.credit += Decimal::fromVariant(r.value(5));
    }
    seconds = t.nsecsElapsed() / 1e9;
    return out;
}

void BM_DetailLedger(benchmark::State& state, fixture::BackendKind kind, bool parent)
{
    if (skipWithoutServer(state, kind))
        return;
    try {
        ensureSets();
        BenchSet set(kind, true);
        const DetailTarget target = busiestAccount(set.conn, set.year, parent);
        const QString journal = ensureJournal(set.conn);

        ledger::FrmFind2* f = ledger::frmFind2();
        if (!f->setupLoaded())
            throw Failure{QStringLiteral("the filter window could not read the set")};
        f->setDateMode(false);
        f->txtQJ[0]->setValue(set.year);
        f->txtQJ[1]->setValue(1);
        f->txtQJ[2]->setValue(set.year);
        f->txtQJ[3]->setValue(12);
        f->txt[0]->setText(target.code);
        f->txt[1]->setText(target.code);
        f->KMJB[0]->setValue(target.level);
        f->KMJB[1]->setValue(target.level);
        f->PC1->setCurrentIndex(f->PC1->count() - 1); // 综合本位币
        f->Check4->setChecked(false);
        f->Check2->setChecked(false);

        ui::MessageHook messages;
        double best = 1e9;
        qint64 peakKb = 0, growthKb = 0, keptKb = 0;
        for (auto _ : state) {
            // The grid of the run before is emptied first, so the growth
            // and what the grid keeps are this run's alone.
            if (ledger::frmResult2Loaded())
                ledger::frmResult2()->vsf1->setRows(ledger::frmResult2()->vsf1->fixedRows());
            const qint64 before = statusKb("VmRSS:");
            resetPeak();
            QElapsedTimer t;
            t.start();
            f->ok();
            const double s = t.nsecsElapsed() / 1e9;
            state.SetIterationTime(s);
            best = std::min(best, s);
            peakKb = std::max(peakKb, statusKb("VmHWM:"));
            growthKb = std::max(growthKb, statusKb("VmHWM:") - before);
            keptKb = std::max(keptKb, statusKb("VmRSS:") - before);
            ledger::frmResult2()->hide();
            if (!messages.messages().isEmpty())
                throw Failure{QStringLiteral("the run said: ") + messages.lastText()};
        }
        const ui::ListGrid& grid = *ledger::frmResult2()->vsf1;
        PlainLines shown;
        for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
            const QString id = grid.text(r, 0);
            if (id.isEmpty() || id == QStringLiteral("0"))
                continue;
            ++shown.count;
            shown.sums.debit += Decimal::parse(grid.text(r, 11)).value_or(Decimal());
            shown.sums.credit += Decimal::parse(grid.text(r, 13)).value_or(Decimal());
        }
        double sqlSeconds = 0;
        const PlainLines plain = plainLines(set.conn, set.year, target.accounts, sqlSeconds);
        const bool agree = shown.count == plain.count && shown.sums.debit == plain.sums.debit
                           && shown.sums.credit == plain.sums.credit;
        state.counters["ours_ms"] = best * 1000;
        state.counters["sql_ms"] = sqlSeconds * 1000;
        state.counters["x_sql"] = best / sqlSeconds;
        state.counters["lines"] = shown.count;
        state.counters["agree"] = agree ? 1 : 0;
        state.counters["peak_mb"] = peakKb / 1024.0;
        state.counters["growth_mb"] = growthKb / 1024.0;
        state.counters["kept_mb"] = keptKb / 1024.0;
        state.counters["x_kept"] = keptKb > 0 ? double(growthKb) / keptKb : 0;
        // ledger's accounts split at ':', ours at '.': the two patterns take
        // the account and every account below it.
        const QString code = QRegularExpression::escape(target.code);
        const QStringList pattern{QStringLiteral("^A:%1$").arg(code), QStringLiteral("^A:%1\\.").arg(code)};
        QString label = QStringLiteral("account %1").arg(target.code);
        if (const std::optional<double> ledgerSeconds = ledgerRegSeconds(journal, pattern)) {
            state.counters["ledger_ms"] = *ledgerSeconds * 1000;
            state.counters["x_ledger"] = *ledgerSeconds / best;
        } else {
            label += QStringLiteral("; ledger not installed: no ledger reg comparison");
        }
        state.SetLabel(label.toStdString());
        ledger::frmResult2()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ledger::state().closeDB();
        if (!agree)
            state.SkipWithError(QStringLiteral("the detail ledger shows %1 lines (%2/%3), the select %4 (%5/%6)")
                                    .arg(shown.count)
                                    .arg(shown.sums.debit.toString(), shown.sums.credit.toString())
                                    .arg(plain.count)
                                    .arg(plain.sums.debit.toString(), plain.sums.credit.toString())
                                    .toStdString()
                                    .c_str());
    } catch (const Failure& e) {
        state.SkipWithError(e.text.toStdString().c_str());
    } catch (const db::DbError& e) {
        state.SkipWithError(e.text().toStdString().c_str());
    }
}

// The balance sheet's period turnover of the detail accounts agrees with the
// aggregate.
bool balanceAgrees(const ui::ListGrid& g, const TotalsMap& sums, const QSet<qint64>& leaves, QString& why)
{
    TotalsMap seen;
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        const qint64 account = g.text(r, 2).toLongLong();
        if (!leaves.contains(account) || g.text(r, 4) != QStringLiteral("0"))
            continue;
        auto amount = [&](int col) { return Decimal::parse(g.text(r, col)).value_or(Decimal()); };
        seen.insert({account, g.text(r, 6).section(QLatin1Char(','), 1).toInt()}, {amount(14), amount(16)});
    }
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const Totals got = seen.value(it.key());
        if (got.debit != it->debit || got.credit != it->credit) {
            why = QStringLiteral("account %1 period %2: balance sheet %3/%4, lines %5/%6")
                      .arg(it.key().first)
                      .arg(it.key().second)
                      .arg(got.debit.toString(), got.credit.toString(), it->debit.toString(), it->credit.toString());
            return false;
        }
    }
    return true;
}

void BM_AccountBal(benchmark::State& state, fixture::BackendKind kind, bool posted)
{
    if (skipWithoutServer(state, kind))
        return;
    try {
        ensureSets();
        BenchSet set(kind, posted);
        db::Connection& conn = set.conn;
        QSet<qint64> leaves;
        {
            const db::Recordset rs = conn.query(QStringLiteral("SELECT fItemId FROM tblAccount WHERE fDetail = 1"));
            for (int i = 0; i < rs.count(); ++i)
                leaves.insert(rs.toInt64(i, QStringLiteral("fItemId")));
        }
        const QString journal = ensureJournal(conn);

        ledger::FrmFind8* f = ledger::frmFind8();
        if (!f->setupLoaded())
            throw Failure{QStringLiteral("the filter window could not read the set")};
        f->txtQJ[0]->setValue(set.year);
        f->txtQJ[1]->setValue(1);
        f->txtQJ[2]->setValue(set.year);
        f->txtQJ[3]->setValue(12);
        f->KMJB[0]->setValue(1);
        f->KMJB[1]->setValue(f->KMJB[1]->maximum());
        f->PC1->setCurrentIndex(f->PC1->findData(0)); // 综合本位币
        f->Check4->setChecked(!posted);

        ui::MessageHook messages;
        double best = 1e9;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            f->ok();
            const double s = t.nsecsElapsed() / 1e9;
            state.SetIterationTime(s);
            best = std::min(best, s);
            ledger::frmResult8()->hide();
            if (!messages.messages().isEmpty())
                throw Failure{QStringLiteral("the run said: ") + messages.lastText()};
        }
        const ui::ListGrid& grid = *ledger::frmResult8()->vsf1;
        double sqlSeconds = 0;
        const TotalsMap sums = plainAggregate(conn, set.year, sqlSeconds);
        QString why;
        const bool agree = balanceAgrees(grid, sums, leaves, why);
        state.counters["ours_ms"] = best * 1000;
        state.counters["sql_ms"] = sqlSeconds * 1000;
        state.counters["x_sql"] = best / sqlSeconds;
        state.counters["rows"] = grid.rows() - grid.fixedRows();
        state.counters["agree"] = agree ? 1 : 0;
        if (const std::optional<double> ledgerSeconds = ledgerBalSeconds(journal)) {
            state.counters["ledger_ms"] = *ledgerSeconds * 1000;
            state.counters["x_ledger"] = *ledgerSeconds / best;
        } else {
            state.SetLabel("ledger not installed: no ledger bal comparison");
        }
        ledger::frmResult8()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ledger::state().closeDB();
        conn.close();
        if (!agree)
            state.SkipWithError(("the balance sheet disagrees with the lines: " + why).toStdString().c_str());
    } catch (const Failure& e) {
        state.SkipWithError(e.text.toStdString().c_str());
    } catch (const db::DbError& e) {
        state.SkipWithError(e.text().toStdString().c_str());
    }
}

// The trial balance of every period, or the daily report of the year's
// last day, from the filter window's OK to the filled grid.
void BM_DayAndTrial(benchmark::State& state, fixture::BackendKind kind, bool posted, bool trial)
{
    if (skipWithoutServer(state, kind))
        return;
    try {
        ensureSets();
        BenchSet set(kind, posted);
        db::Connection& conn = set.conn;
        QSet<qint64> leaves;
        {
            const db::Recordset rs = conn.query(QStringLiteral("SELECT fItemId FROM tblAccount WHERE fDetail = 1"));
            for (int i = 0; i < rs.count(); ++i)
                leaves.insert(rs.toInt64(i, QStringLiteral("fItemId")));
        }
        const QString journal = ensureJournal(conn);
        const QDate lastDay = db::Recordset::toDateTime(
                                  conn.query(QStringLiteral("SELECT MAX(fDate) AS d FROM tblVoucher")).value(0, 0))
                                  .date();

        ledger::LedgerFilterWindow* window = nullptr;
        if (trial) {
            ledger::FrmSXBalanceFind* f = ledger::frmSXBalanceFind();
            f->txtQJ[0]->setValue(set.year);
            f->KMJB[1]->setValue(f->KMJB[1]->maximum());
            f->PC1->setCurrentIndex(f->PC1->findData(0)); // 综合本位币
            f->Check4->setChecked(!posted);
            window = f;
        } else {
            ledger::FrmFind10* f = ledger::frmFind10();
            f->dtp0->setDate(lastDay);
            f->KMJB[1]->setValue(f->KMJB[1]->maximum());
            f->PC1->setCurrentIndex(f->PC1->findData(0));
            f->Check4->setChecked(!posted);
            window = f;
        }
        if (!window->setupLoaded())
            throw Failure{QStringLiteral("the filter window could not read the set")};
        ui::ListGrid& grid = trial ? *ledger::frmSXBalanceResult()->vsf1 : *ledger::frmResult10()->vsf1;

        ui::MessageHook messages;
        double best = 1e9;
        TotalsMap seen;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            seen.clear();
            for (int p = 1; p <= (trial ? 12 : 1); ++p) {
                if (trial)
                    window->txtQJ[1]->setValue(p);
                window->ok();
                if (!trial)
                    continue;
                // The period's turnover of each detail account, read off the grid.
                for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
                    const qint64 account = grid.text(r, 2).toLongLong();
                    if (leaves.contains(account) && grid.text(r, 3) == QStringLiteral("0"))
                        seen.insert({account, p}, {Decimal::parse(grid.text(r, 10)).value_or(Decimal()),
                                                   Decimal::parse(grid.text(r, 11)).value_or(Decimal())});
                }
            }
            const double s = t.nsecsElapsed() / 1e9;
            state.SetIterationTime(s);
            best = std::min(best, s);
            if (!messages.messages().isEmpty())
                throw Failure{QStringLiteral("the run said: ") + messages.lastText()};
        }
        double sqlSeconds = 0;
        const TotalsMap sums = plainAggregate(conn, set.year, sqlSeconds);
        QString why;
        bool agree = true;
        if (trial) {
            for (auto it = sums.cbegin(); it != sums.cend() && agree; ++it) {
                const Totals got = seen.value(it.key());
                agree = got.debit == it->debit && got.credit == it->credit;
                if (!agree)
                    why = QStringLiteral("account %1 period %2").arg(it.key().first).arg(it.key().second);
            }
        } else {
            const db::Recordset day = conn.query(
                QStringLiteral("SELECT SUM(e.fJF) AS d FROM tblVoucher v JOIN tblVoucherEntry e ON e.fInterId = v.fInterId "
                               "WHERE v.fDate >= ? AND v.fDate < ? AND COALESCE(v.fCancellation, 0) = 0"),
                {lastDay.toString(QStringLiteral("yyyy-MM-dd")), lastDay.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))});
            Decimal shown;
            for (int r = grid.fixedRows(); r < grid.rows(); ++r)
                if (leaves.contains(grid.text(r, 0).toLongLong()) && !grid.text(r, 3).isEmpty())
                    shown += Decimal::parse(grid.text(r, 9)).value_or(Decimal());
            agree = shown == Decimal::fromVariant(day.value(0, 0));
            if (!agree)
                why = QStringLiteral("the day's debit %1, the lines %2").arg(shown.toString(), day.text(0, "d"));
        }
        state.counters["ours_ms"] = best * 1000;
        state.counters["sql_ms"] = sqlSeconds * 1000;
        state.counters["x_sql"] = best / sqlSeconds;
        state.counters["rows"] = grid.rows() - grid.fixedRows();
        state.counters["agree"] = agree ? 1 : 0;
        if (const std::optional<double> ledgerSeconds = ledgerBalSeconds(journal)) {
            state.counters["ledger_ms"] = *ledgerSeconds * 1000;
            state.counters["x_ledger"] = *ledgerSeconds / best;
        } else {
            state.SetLabel("ledger not installed: no ledger bal comparison");
        }
        if (trial)
            ledger::frmSXBalanceResult()->close();
        else
            ledger::frmResult10()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ledger::state().closeDB();
        conn.close();
        if (!agree)
            state.SkipWithError(("the report disagrees with the lines: " + why).toStdString().c_str());
    } catch (const Failure& e) {
        state.SkipWithError(e.text.toStdString().c_str());
    } catch (const db::DbError& e) {
        state.SkipWithError(e.text().toStdString().c_str());
    }
}

BENCHMARK_CAPTURE(BM_MultiCols, embedded, fixture::BackendKind::Embedded)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_MultiCols, postgresql, fixture::BackendKind::PostgreSql)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

BENCHMARK_CAPTURE(BM_VoucherSum, embedded, fixture::BackendKind::Embedded)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_VoucherSum, postgresql, fixture::BackendKind::PostgreSql)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

BENCHMARK_CAPTURE(BM_GeneralLedger, embedded/Posted, fixture::BackendKind::Embedded, true)
    ->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_GeneralLedger, embedded/Unposted, fixture::BackendKind::Embedded, false)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_GeneralLedger, postgresql/Posted, fixture::BackendKind::PostgreSql, true)
    ->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_GeneralLedger, postgresql/Unposted, fixture::BackendKind::PostgreSql, false)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_DetailLedger, embedded/Account, fixture::BackendKind::Embedded, false)
    ->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_DetailLedger, embedded/Parent, fixture::BackendKind::Embedded, true)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_DetailLedger, postgresql/Account, fixture::BackendKind::PostgreSql, false)
    ->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_DetailLedger, postgresql/Parent, fixture::BackendKind::PostgreSql, true)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_AccountBal, embedded/Posted, fixture::BackendKind::Embedded, true)
    ->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_AccountBal, embedded/Unposted, fixture::BackendKind::Embedded, false)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_AccountBal, postgresql/Posted, fixture::BackendKind::PostgreSql, true)
    ->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_AccountBal, postgresql/Unposted, fixture::BackendKind::PostgreSql, false)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_DayAndTrial, SXBalance/embedded/Posted, fixture::BackendKind::Embedded, true, true)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_DayAndTrial, SXBalance/embedded/Unposted, fixture::BackendKind::Embedded, false, true)
    ->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK_CAPTURE(BM_DayAndTrial, SXBalance/postgresql/Posted, fixture::BackendKind::PostgreSql, true, true)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_DayAndTrial, SXBalance/postgresql/Unposted, fixture::BackendKind::PostgreSql, false, true)
    ->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK_CAPTURE(BM_DayAndTrial, DailyAccount/embedded/Posted, fixture::BackendKind::Embedded, true, false)
    ->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_DayAndTrial, DailyAccount/embedded/Unposted, fixture::BackendKind::Embedded, false, false)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_DayAndTrial, DailyAccount/postgresql/Posted, fixture::BackendKind::PostgreSql, true, false)
    ->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_DayAndTrial, DailyAccount/postgresql/Unposted, fixture::BackendKind::PostgreSql, false, false)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Qz"));
    qz::database::ensureProcedures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

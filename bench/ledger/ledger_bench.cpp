// The ledger reports on the demo-data generator's set: `qz-demo-data
// vouchers N` (four-line vouchers over 200 accounts, spread over the twelve
// periods of the year) and `qz-demo-data post`; "Posted" cases read the set
// after posting, "Unposted" ones the same vouchers before it (every voucher
// unposted, 包括未过账凭证 ticked). Each case, on the embedded store and on
// PostgreSQL, runs a report as the user meets it (from the filter window's
// values to the filled grid, offscreen) and, in turn with it and as often
// (measure.h), the plain SQL of the same figures, written as one would
// write it by hand, and checks the report against it (agree; a case whose
// report disagrees fails). The references and the plans they get (both
// stores, checked with the 250,000-voucher set):
//
// - The year's aggregate (GeneralLedger, AccountBal, SXBalance): the
//   uncancelled lines of the year joined to their vouchers, summed per
//   account and period. Embedded: the year's vouchers by the period index,
//   each voucher's lines by the line index, grouped in a temporary b-tree.
//   PostgreSQL: a parallel hash join of the two tables scanned whole, a
//   partial hash aggregate per worker. (Cancellation is tested as "= 0 OR
//   IS NULL": written with COALESCE the planner reckons 0.5% of the vouchers
//   pass and joins by a look-up per voucher, 2.5 times as slow.)
// - The day's aggregate (DailyAccount): the lines of the day's period up to
//   and including the day, per account, the day's apart. Embedded: the
//   period's vouchers by the period index, their lines by the line index.
//   PostgreSQL: the vouchers of the period and days, hash-joined to a scan
//   of the lines.
// - The plain select (DetailLedger): the account's lines (every account
//   below a parent: their ids bound) joined to their vouchers, the columns
//   the detail ledger shows, by date, read to the end. Embedded: the lines
//   by the account index, each voucher by its id. PostgreSQL: a bitmap scan
//   of the account index, the vouchers by id or hash-joined.
// - MultiCols: the lines of the definition's 20 accounts counted and summed
//   per period and account (the accounts' ids bound). Embedded: the account
//   index, each voucher by its id; PostgreSQL: a bitmap scan of the account
//   index hash-joined to the vouchers.
// - VoucherSum: the uncancelled lines in the dates summed per account.
//   Embedded: the vouchers by the date index, their lines by the line index.
//   PostgreSQL: a parallel hash join.
// - `ledger bal` (the general ledger, the balance reports) and `ledger reg`
//   of the account(s) (the detail ledger) on a journal of the same vouchers,
//   when the ledger program is installed (otherwise the case says so); run
//   as often as the case, once per program for all cases alike.
//
// Cases:
// - GeneralLedger: every account over the year (all levels, 综合本位币).
//   "Redated" (PostgreSQL beside the embedded store): the unposted set run,
//   then the 11 last-entered vouchers dated into periods 1 to 11 (a January
//   voucher entered in December) and run again: x_seq (redated ÷ in order).
// - DetailLedger: over the year, posted, for the detail account with the
//   most lines ("Account") and for the parent with the most lines beneath it
//   ("Parent").
// - MultiCols: a definition of 20 detail accounts of the posted set, every
//   period, unposted included, all currencies: ratio_calls (the procedure
//   calls of all periods ÷ the reference), ratio_run (layout, calls, rows,
//   totals and blanking ÷ the reference).
// - VoucherSum: the posted set over the year, every word, 所有凭证,
//   综合本位币, levels 1 to the deepest: ratio_proc (sp_WQ_voucherSum ÷ the
//   reference), ratio_find (counts, procedure, rows and total ÷ it).
// - AccountBal: the balance sheet of periods 1 to 12 (all levels, 综合本位币).
// - SXBalance: the trial balance of each period 1 to 12, the twelve runs
//   timed together; DailyAccount: the daily report of the year's last day.
//
// Counters (measure.h): ours_cold_ms / ours_best_ms, ref_cold_ms /
// ref_best_ms (the first runs of both with their logins: ref_connect_ms
// the reference's), x_ref_cold / x_ref_best (ours ÷ the reference), ledger_* and
// x_ledger_* (ledger's time ÷ ours), agree, met with each goal_* (goals on
// the cold run for what a user meets first after opening a set: a report
// window's run; on the best run for the procedure calls and for the
// redated ÷ in-order ratio), load_avg; memory of a child process that opened
// the set and set the report up (base_mib) and also ran it once (peak_mib;
// case_mib the difference), and for the detail ledger and the multi-column
// ledger the child's own growth_mib (its peak over its memory before the
// run) and kept_mib (what the filled grid keeps after it).
//
//   QZ_BENCH_VOUCHERS   the number of vouchers (default 20,000; the goal
//                       figures are for 250,000)
//   QZ_BENCH_RUNS       runs of each case and of its references
//   QZ_BENCH_CACHE      where the made sets are kept as backups and reused
//                       (default ~/.cache/qz-bench); a set is made on the
//                       embedded store and restored onto PostgreSQL
//   QZ_BENCH_SPOIL=1    each case spoils its reference's figures before the
//                       check (the test that a disagreement fails)
//   QZ_PG_SERVER, QZ_PG_USER, QZ_PG_PASSWORD   the PostgreSQL server (as for
//                       the tests); without them the PostgreSQL cases skip
#include "bench/demoset.h"
#include "bench/measure.h"
#include "bench/memory.h"
#include "bench/restoredset.h"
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
#include "platform/db/idlesessions.h"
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
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

namespace {

using namespace qz;
using bench::Failure;
using Kind = fixture::BackendKind;

const int kVouchers = qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS") > 0
                          ? qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS")
                          : 20000;

QString cacheFile(const QString& kind, const QString& suffix = QStringLiteral("qz"))
{
    return bench::cacheFile(QStringLiteral("ledger"), kVouchers, kind, suffix);
}

QString dayParam(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// ---- the ledger program ----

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

// The ledger program run n times with these arguments on the journal, each
// run timed; nothing without the program. The same command reads the same
// journal for every case, so it runs once per program run.
std::optional<bench::Runs> ledgerRuns(const QString& journal, const QStringList& args, int n)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    if (program.isEmpty())
        return std::nullopt;
    static QMap<QStringList, bench::Runs> done;
    const QStringList key = QStringList{QString::number(n)} + args;
    if (const auto found = done.constFind(key); found != done.constEnd())
        return *found;
    const bench::Runs runs = bench::timeRuns(n, [&] {
        QProcess p;
        p.start(program, QStringList{QStringLiteral("-f"), journal} + args);
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            throw Failure{QStringLiteral("ledger %1 failed: %2").arg(args.join(' '), QString::fromUtf8(p.readAllStandardError()))};
        p.readAllStandardOutput();
    });
    done.insert(key, runs);
    return runs;
}

// "ledger_cold_ms", "ledger_best_ms", "x_ledger_cold" and "x_ledger_best"
// (ledger's time ÷ ours); the label says when ledger is missing.
bool putLedger(benchmark::State& state, const QString& journal, const QStringList& args, const bench::Runs& ours)
{
    const std::optional<bench::Runs> ledger = ledgerRuns(journal, args, ours.count);
    if (!ledger) {
        state.SetLabel("ledger not installed: no ledger comparison");
        return false;
    }
    bench::putRuns(state, "ledger", *ledger);
    bench::putRatios(state, "x_ledger", *ledger, ours);
    return true;
}

// ---- figures ----

struct Totals {
    Decimal debit, credit;
    qint64 count = 0;
};
using TotalsMap = QHash<QPair<qint64, int>, Totals>; // (account, period or 0)

QString notCancelled(const QString& alias)
{
    return QStringLiteral("(%1.fCancellation = 0 OR %1.fCancellation IS NULL)").arg(alias);
}

// The year's lines per account and period, read to the end.
TotalsMap yearAggregate(db::Connection& conn, int year)
{
    TotalsMap out;
    db::RowReader r = conn.read(QStringLiteral("SELECT e.fAccountId, v.fPeriod, SUM(e.fJF), SUM(e.fDF) FROM tblVoucher v "
                                               "JOIN tblVoucherEntry e ON e.fInterId = v.fInterId WHERE v.fYear = ? AND ")
                                    + notCancelled(QStringLiteral("v")) + QStringLiteral(" GROUP BY e.fAccountId, v.fPeriod"),
                                {year});
    while (r.next())
        out.insert({r.value(0).toLongLong(), r.value(1).toInt()},
                   {Decimal::fromVariant(r.value(2)), Decimal::fromVariant(r.value(3))});
    return out;
}

// QZ_BENCH_SPOIL: one figure of the reference a cent off.
void spoil(TotalsMap& sums)
{
    if (bench::spoilRequested() && !sums.isEmpty())
        sums.begin()->debit += Decimal::parse(QStringLiteral("0.01")).value();
}

QString totalsText(const Totals& t)
{
    return t.debit.toString() + QLatin1Char('/') + t.credit.toString();
}

// Every entry of want is in got alike, and got holds nothing else but zeros.
bool sameTotals(const TotalsMap& got, const TotalsMap& want, const QString& what, QString& why)
{
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        const Totals g = got.value(it.key());
        if (g.debit != it->debit || g.credit != it->credit) {
            why = QStringLiteral("account %1 period %2: %3 %4, the reference %5")
                      .arg(it.key().first)
                      .arg(it.key().second)
                      .arg(what, totalsText(g), totalsText(*it));
            return false;
        }
    }
    for (auto it = got.cbegin(); it != got.cend(); ++it)
        if (!want.contains(it.key()) && (!it->debit.isZero() || !it->credit.isZero())) {
            why = QStringLiteral("account %1 period %2: %3 %4 without lines")
                      .arg(it.key().first)
                      .arg(it.key().second)
                      .arg(what, totalsText(*it));
            return false;
        }
    return true;
}

Decimal cellAmount(const ui::ListGrid& g, int row, int col)
{
    return Decimal::parse(g.text(row, col)).value_or(Decimal());
}

// ---- the set ----

// A cached set (restoredset.h) with the ledger library logged in, as the
// finance program is while its reports run.
class BenchSet : public bench::RestoredSet {
public:
    BenchSet(Kind kind, const QString& file) : RestoredSet(kind, file, QStringLiteral("bench_ledger")) { logIn(); }
    // A memory child's: the parent's set.
    BenchSet() { logIn(); }
    ~BenchSet()
    {
        common::releaseSetInUse();
        ledger::state().closeDB();
    }

    QSet<qint64> leaves; // the detail accounts

private:
    void logIn()
    {
        const db::Recordset rs = conn.query(QStringLiteral("SELECT fItemId FROM tblAccount WHERE fDetail = 1"));
        for (int i = 0; i < rs.count(); ++i)
            leaves.insert(rs.toInt64(i, QStringLiteral("fItemId")));
        ledger::state().init(cs, QStringLiteral("Qz财务管理系统"), QStringLiteral("1"), QDir::tempPath());
        common::holdSetInUse(cs);
    }
};

// ---- the cases ----

// One report: set up when made (the filter window's values), then run as
// the user runs it (ours) and as plain SQL (reference), each as often as
// the other; agree compares the last run of each.
class Case {
public:
    explicit Case(BenchSet& set) : set_(set) {}
    virtual ~Case() = default;
    // Before each run of ours, untimed: what the user has on screen before
    // the run starts (the filter window, shown as the user fills it in).
    virtual void prepare() {}
    virtual void ours() = 0;
    virtual void reference() = 0;
    virtual bool agree(QString& why) = 0;
    // Further timings, run in turn with the two (name, one run).
    virtual QVector<QPair<std::string, std::function<void()>>> extras() { return {}; }
    // The case's own counters and goals.
    virtual void report(benchmark::State&, const bench::Runs& ours, const bench::Runs& ref,
                        const QMap<std::string, bench::Runs>& extra) = 0;

protected:
    // A message of the run (an error) fails the case instead of waiting
    // for an answer.
    void checkMessages()
    {
        if (!messages_.messages().isEmpty())
            throw Failure{QStringLiteral("the run said: ") + messages_.lastText()};
    }
    BenchSet& set_;
    ui::MessageHook messages_;
};

// The filter window on screen, as the user has it when pressing OK.
void showFilter(QWidget* f)
{
    f->show();
    QCoreApplication::processEvents();
}

void setYear(ledger::LedgerFilterWindow* f, int year)
{
    f->txtQJ[0]->setValue(year);
    f->txtQJ[1]->setValue(1);
    f->txtQJ[2]->setValue(year);
    f->txtQJ[3]->setValue(12);
}

// A report run from its filter window to its result window as the user
// runs it: the filter window on screen, OK, the result window filled (then
// hidden, so that the next run shows it again).
class WindowCase : public Case {
public:
    WindowCase(BenchSet& set, ledger::LedgerFilterWindow* filter, std::function<QWidget*()> result)
        : Case(set), filter_(filter), result_(std::move(result))
    {
        if (!filter_->setupLoaded())
            throw Failure{QStringLiteral("the filter window could not read the set")};
    }
    void prepare() override { showFilter(filter_); }
    void ours() override
    {
        filter_->ok();
        result_()->hide();
        checkMessages();
    }

private:
    ledger::LedgerFilterWindow* filter_;
    std::function<QWidget*()> result_;
};

// The goals of the reports that read the balance tables (posted) or the
// year's lines (unposted), as the user meets them.
void balanceGoals(benchmark::State& state, bool posted, bool withLedger, double unpostedToAggregate)
{
    if (posted) {
        bench::putGoal(state, "ours_cold_ms", bench::Bound::Max, 80);
        if (withLedger)
            bench::putGoal(state, "x_ledger_cold", bench::Bound::Min, 100);
    } else {
        bench::putGoal(state, "x_ref_cold", bench::Bound::Max, unpostedToAggregate);
    }
}

// The rows shown, `ledger bal` beside ours and the goals of a balance sheet
// (the account balance sheet, the daily report, the trial balance).
void reportBalances(benchmark::State& state, db::Connection& conn, int rows, const bench::Runs& ours, bool posted)
{
    bench::putCounter(state, "rows", rows);
    const bool withLedger = putLedger(state, ensureJournal(conn), {QStringLiteral("bal")}, ours);
    balanceGoals(state, posted, withLedger, 3);
}

// The general ledger of the year, from the filter window's values.
class GeneralLedgerCase : public WindowCase {
public:
    GeneralLedgerCase(BenchSet& set, bool posted)
        : WindowCase(set, ledger::frmFind1(), [] { return ledger::frmResult1(); }), posted_(posted)
    {
        f_ = ledger::frmFind1();
        setYear(f_, set.year);
        f_->KMJB[0]->setValue(1);
        f_->KMJB[1]->setValue(f_->KMJB[1]->maximum());
        f_->PC1->setCurrentIndex(f_->PC1->count() - 1); // 综合本位币
        f_->Check4->setChecked(!posted);
    }
    ~GeneralLedgerCase() override
    {
        if (ledger::frmResult1Loaded())
            ledger::frmResult1()->close();
        ledger::unloadFrmFind1();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void reference() override { sums_ = yearAggregate(set_.conn, set_.year); }

    // The period totals of the detail accounts, as the grid shows them.
    bool agree(QString& why) override
    {
        const ui::ListGrid& g = *ledger::frmResult1()->vsf1;
        TotalsMap seen;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            if (g.text(r, 9) != QStringLiteral("本期合计"))
                continue;
            const qint64 account = g.text(r, 2).toLongLong();
            if (set_.leaves.contains(account))
                seen.insert({account, g.text(r, 1).toInt()}, {cellAmount(g, r, 11), cellAmount(g, r, 13)});
        }
        spoil(sums_);
        rows_ = g.rows() - g.fixedRows();
        return sameTotals(seen, sums_, QStringLiteral("the ledger"), why);
    }

    void report(benchmark::State& state, const bench::Runs& ours, const bench::Runs&,
                const QMap<std::string, bench::Runs>&) override
    {
        bench::putCounter(state, "rows", rows_);
        const bool withLedger = putLedger(state, ensureJournal(set_.conn), {QStringLiteral("bal")}, ours);
        if (posted_) {
            balanceGoals(state, true, withLedger, 0);
        } else {
            // At least 10× ledger bal, under 0.8 s, faster than the aggregate.
            bench::putGoal(state, "ours_cold_ms", bench::Bound::Max, 800);
            if (withLedger)
                bench::putGoal(state, "x_ledger_cold", bench::Bound::Min, 10);
            bench::putGoal(state, "x_ref_cold", bench::Bound::Max, 1);
        }
    }

private:
    bool posted_;
    ledger::FrmFind1* f_ = nullptr;
    TotalsMap sums_;
    int rows_ = 0;
};

// The account a detail case runs: its code and level, and the ids of the
// detail accounts whose lines it shows.
struct DetailTarget {
    QString code;
    int level = 1;
    QList<qint64> accounts;
    qint64 lines = 0;
};

// The detail account with the most lines in the year, or the parent
// account with the most lines beneath it.
DetailTarget busiestAccount(db::Connection& conn, int year, bool parent)
{
    QHash<qint64, qint64> lines;
    {
        db::RowReader r = conn.read(QStringLiteral("SELECT e.fAccountId, COUNT(*) FROM tblVoucher v JOIN tblVoucherEntry e "
                                                   "ON e.fInterId = v.fInterId WHERE v.fYear = ? AND ")
                                        + notCancelled(QStringLiteral("v")) + QStringLiteral(" GROUP BY e.fAccountId"),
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

// The detail ledger of the busiest account or parent over the year.
class DetailLedgerCase : public WindowCase {
public:
    DetailLedgerCase(BenchSet& set, bool parent)
        : WindowCase(set, ledger::frmFind2(), [] { return ledger::frmResult2(); }), parent_(parent)
    {
        target_ = busiestAccount(set.conn, set.year, parent);
        f_ = ledger::frmFind2();
        f_->setDateMode(false);
        setYear(f_, set.year);
        f_->txt[0]->setText(target_.code);
        f_->txt[1]->setText(target_.code);
        f_->KMJB[0]->setValue(target_.level);
        f_->KMJB[1]->setValue(target_.level);
        f_->PC1->setCurrentIndex(f_->PC1->count() - 1); // 综合本位币
        f_->Check4->setChecked(false);
        f_->Check2->setChecked(false);
        QStringList marks;
        for (qint64 id : target_.accounts) {
            marks << QStringLiteral("?");
            refParams_ << id;
        }
        refParams_.prepend(set.year);
        refSql_ = QStringLiteral("SELECT v.fDate, v.fDate1, v.fKey, v.fNum, v.fInterId, e.fEntryId, e.fExp, e.fJF, e.fDF "
                                 "FROM tblVoucherEntry e JOIN tblVoucher v ON v.fInterId = e.fInterId "
                                 "WHERE v.fYear = ? AND ")
                  + notCancelled(QStringLiteral("v"))
                  + QStringLiteral(" AND e.fAccountId IN (%1) ORDER BY v.fDate, v.fInterId, e.fEntryId")
                        .arg(marks.join(QLatin1Char(',')));
    }
    ~DetailLedgerCase() override
    {
        if (ledger::frmResult2Loaded())
            ledger::frmResult2()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void prepare() override
    {
        // The grid of the run before is emptied first: each run fills it
        // from nothing, as the first does.
        if (ledger::frmResult2Loaded())
            ledger::frmResult2()->vsf1->setRows(ledger::frmResult2()->vsf1->fixedRows());
        WindowCase::prepare();
    }

    void reference() override
    {
        plain_ = {};
        db::RowReader r = set_.conn.read(refSql_, refParams_);
        while (r.next()) {
            ++plain_.count;
            plain_.debit += Decimal::fromVariant(r.value(7));
            plain_.credit += Decimal::fromVariant(r.value(8));
        }
    }

    // The lines the grid shows, counted and summed.
    bool agree(QString& why) override
    {
        const ui::ListGrid& grid = *ledger::frmResult2()->vsf1;
        Totals shown;
        for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
            const QString id = grid.text(r, 0);
            if (id.isEmpty() || id == QStringLiteral("0"))
                continue;
            ++shown.count;
            shown.debit += cellAmount(grid, r, 11);
            shown.credit += cellAmount(grid, r, 13);
        }
        if (bench::spoilRequested())
            ++plain_.count;
        const bool same = shown.count == plain_.count && shown.debit == plain_.debit && shown.credit == plain_.credit;
        if (!same)
            why = QStringLiteral("the detail ledger shows %1 lines (%2), the select %3 (%4)")
                      .arg(shown.count)
                      .arg(totalsText(shown))
                      .arg(plain_.count)
                      .arg(totalsText(plain_));
        return same;
    }

    void report(benchmark::State& state, const bench::Runs& ours, const bench::Runs&,
                const QMap<std::string, bench::Runs>&) override
    {
        bench::putCounter(state, "lines", double(plain_.count));
        // ledger's accounts split at ':', ours at '.': the two patterns take
        // the account and every account below it.
        const QString code = QRegularExpression::escape(target_.code);
        const bool withLedger = putLedger(state, ensureJournal(set_.conn),
                                          {QStringLiteral("reg"), QStringLiteral("^A:%1$").arg(code),
                                           QStringLiteral("^A:%1\\.").arg(code)},
                                          ours);
        state.SetLabel(QStringLiteral("account %1%2")
                           .arg(target_.code, withLedger ? QString() : QStringLiteral("; ledger not installed"))
                           .toStdString());
        bench::putGoal(state, "x_ref_cold", bench::Bound::Max, 2);
        if (withLedger)
            bench::putGoal(state, "x_ledger_cold", bench::Bound::Min, parent_ ? 10 : 50);
    }

private:
    bool parent_;
    DetailTarget target_;
    ledger::FrmFind2* f_ = nullptr;
    QString refSql_;
    QVariantList refParams_;
    Totals plain_;
};

// A multi-column ledger of 20 detail accounts (debit columns) over the year.
class MultiColsCase : public Case {
public:
    explicit MultiColsCase(BenchSet& set) : Case(set)
    {
        ledger::MultiColsDefinition d{QStringLiteral("基准"), 0, 0, {}};
        const db::Recordset leaves = set.conn.query(
            QStringLiteral("SELECT fItemId FROM tblAccount WHERE fDetail = 1 ORDER BY fNumber LIMIT 20"));
        QStringList marks;
        refParams_ << set.year;
        for (int i = 0; i < leaves.count(); ++i) {
            const qint64 id = leaves.toInt64(i, QStringLiteral("fItemId"));
            d.columns << ledger::MultiColsColumn{id, ledger::kDebitSide, {}, {}};
            accounts_ << id;
            refParams_ << id;
            marks << QStringLiteral("?");
        }
        // A child opens the parent's set, which holds the definition already.
        const db::Recordset existing =
            set.conn.query(QStringLiteral("SELECT fInterId FROM tblMultiCols WHERE fName = ?"), {d.name});
        id_ = existing.isEmpty() ? ledger::insertMultiColsDefinition(set.conn, d).value_or(0)
                                 : qint32(existing.toInt64(0, QStringLiteral("fInterId")));
        refSql_ = QStringLiteral("SELECT v.fPeriod, e.fAccountId, COUNT(*), SUM(e.fJF), SUM(e.fDF) FROM tblVoucherEntry e "
                                 "JOIN tblVoucher v ON v.fInterId = e.fInterId WHERE v.fYear = ? AND ")
                  + notCancelled(QStringLiteral("v"))
                  + QStringLiteral(" AND e.fAccountId IN (%1) GROUP BY v.fPeriod, e.fAccountId").arg(marks.join(','));
    }

    void ours() override
    {
        grid_ = std::make_unique<ui::ListGrid>();
        const auto layout = ledger::setMultiColsGridHeader(nullptr, *grid_, id_, 0);
        layout_ = layout.value_or(ledger::MultiColsLayout{});
        const bool done = layout && ledger::runMultiCols(nullptr, *grid_, *layout,
                                                         {id_, 0, 0, 0, set_.year * 100 + 1, set_.year * 100 + 12, true});
        if (!done)
            throw Failure{QStringLiteral("the run did not complete: ") + messages_.lastText()};
        checkMessages();
    }

    void reference() override
    {
        sums_.clear();
        db::RowReader r = set_.conn.read(refSql_, refParams_);
        while (r.next())
            sums_.insert({r.value(1).toLongLong(), r.value(0).toInt()},
                         {Decimal::fromVariant(r.value(3)), Decimal::fromVariant(r.value(4)), r.value(2).toLongLong()});
    }

    QVector<QPair<std::string, std::function<void()>>> extras() override
    {
        return {{"calls", [this] {
                     for (int p = 1; p <= 12; ++p)
                         set_.conn.call(QStringLiteral("sp_WQ_MultiCols1"), {set_.year, p, id_, 0, 0, 1});
                 }}};
    }

    // Per period and account column: the debit lines' amounts the line
    // rows show; and as many line rows as lines.
    bool agree(QString& why) override
    {
        TotalsMap seen;
        qint64 lineRows = 0;
        for (int r = grid_->fixedRows(); r < grid_->rows(); ++r) {
            const QString voucher = grid_->text(r, 2);
            if (voucher.isEmpty() || voucher == QStringLiteral("0"))
                continue;
            ++lineRows;
            const int period = grid_->text(r, 1).toInt();
            for (int k = 0; k < layout_.columns.size(); ++k) {
                const QString cell = grid_->text(r, ledger::kMultiColsFixedCols + k);
                if (!cell.isEmpty())
                    seen[{accounts_.value(k), period}].debit += Decimal::parse(cell).value_or(Decimal());
            }
        }
        TotalsMap debits;
        qint64 lines = 0;
        for (auto it = sums_.cbegin(); it != sums_.cend(); ++it) {
            lines += it->count;
            if (!it->debit.isZero())
                debits.insert(it.key(), {it->debit, Decimal()});
        }
        lines_ = lines;
        spoil(debits);
        if (lineRows != lines) {
            why = QStringLiteral("%1 line rows, %2 lines").arg(lineRows).arg(lines);
            return false;
        }
        return sameTotals(seen, debits, QStringLiteral("the debit column"), why);
    }

    void report(benchmark::State& state, const bench::Runs& ours, const bench::Runs& ref,
                const QMap<std::string, bench::Runs>& extra) override
    {
        bench::putCounter(state, "lines", double(lines_));
        bench::putRuns(state, "calls", extra.value("calls"));
        bench::putRatios(state, "ratio_calls", extra.value("calls"), ref);
        bench::putRatios(state, "ratio_run", ours, ref);
        bench::putGoal(state, "ratio_calls_best", bench::Bound::Max, 4);
        bench::putGoal(state, "ratio_run_cold", bench::Bound::Max, 15);
    }

    ui::ListGrid* grid() const { return grid_.get(); }

private:
    qint32 id_ = 0;
    QList<qint64> accounts_;
    QString refSql_;
    QVariantList refParams_;
    std::unique_ptr<ui::ListGrid> grid_;
    ledger::MultiColsLayout layout_;
    TotalsMap sums_;
    qint64 lines_ = 0;
};

// The voucher summary of the posted set over the whole year.
class VoucherSumCase : public Case {
public:
    explicit VoucherSumCase(BenchSet& set) : Case(set)
    {
        from_ = QDate(set.year, 1, 1);
        to_ = QDate(set.year, 12, 31);
        f_ = ledger::frmVoucherSumFind();
        f_->dtp[0]->setDate(from_);
        f_->dtp[1]->setDate(to_);
        f_->PC1->setCurrentIndex(f_->PC1->count() - 1); // 综合本位币
        f_->KMJB[0]->setValue(1);
        f_->KMJB[1]->setValue(f_->KMJB[1]->maximum());
        deepest_ = f_->KMJB[1]->value();
    }
    ~VoucherSumCase() override
    {
        if (ledger::frmVoucherSumResultLoaded())
            ledger::frmVoucherSumResult()->close();
        ledger::unloadFrmVoucherSumFind();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void prepare() override { showFilter(f_); }
    void ours() override
    {
        const QString strSql = f_->addMainSql(); // the grid laid out anew
        if (!f_->find(strSql))
            throw Failure{QStringLiteral("the find did not complete: ") + messages_.lastText()};
        checkMessages();
    }

    void reference() override
    {
        sums_.clear();
        db::RowReader r = set_.conn.read(QStringLiteral("SELECT e.fAccountId, SUM(e.fJF), SUM(e.fDF) FROM tblVoucher v "
                                                        "JOIN tblVoucherEntry e ON e.fInterId = v.fInterId WHERE ")
                                             + notCancelled(QStringLiteral("v"))
                                             + QStringLiteral(" AND v.fDate >= ? AND v.fDate < ? GROUP BY e.fAccountId"),
                                         {dayParam(from_), dayParam(to_.addDays(1))});
        while (r.next())
            sums_.insert({r.value(0).toLongLong(), 0}, {Decimal::fromVariant(r.value(1)), Decimal::fromVariant(r.value(2))});
    }

    QVector<QPair<std::string, std::function<void()>>> extras() override
    {
        // The filter text as the window writes it (writing it lays the
        // grid out anew, so it is written once here, not between runs).
        if (strSql_.isEmpty())
            strSql_ = f_->addMainSql();
        return {{"proc", [this] { set_.conn.call(QStringLiteral("sp_WQ_voucherSum"), {strSql_, 0, 1, deepest_}); }}};
    }

    // The detail accounts' debit and credit rows.
    bool agree(QString& why) override
    {
        const ui::ListGrid& g = *ledger::frmVoucherSumResult()->vsf1;
        TotalsMap seen;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            const qint64 account = g.text(r, 0).toLongLong();
            if (set_.leaves.contains(account))
                seen.insert({account, 0}, {cellAmount(g, r, 7), cellAmount(g, r, 8)});
        }
        rows_ = g.rows() - g.fixedRows();
        spoil(sums_);
        return sameTotals(seen, sums_, QStringLiteral("the summary"), why);
    }

    void report(benchmark::State& state, const bench::Runs& ours, const bench::Runs& ref,
                const QMap<std::string, bench::Runs>& extra) override
    {
        bench::putCounter(state, "rows", rows_);
        bench::putRuns(state, "proc", extra.value("proc"));
        bench::putRatios(state, "ratio_proc", extra.value("proc"), ref);
        bench::putRatios(state, "ratio_find", ours, ref);
        bench::putGoal(state, "ratio_proc_best", bench::Bound::Max, 2);
        bench::putGoal(state, "ratio_find_cold", bench::Bound::Max, 3);
    }

private:
    ledger::FrmVoucherSumFind* f_ = nullptr;
    QString strSql_;
    QDate from_, to_;
    int deepest_ = 1;
    TotalsMap sums_;
    int rows_ = 0;
};

// The account balance sheet of periods 1 to 12.
class AccountBalCase : public WindowCase {
public:
    AccountBalCase(BenchSet& set, bool posted)
        : WindowCase(set, ledger::frmFind8(), [] { return ledger::frmResult8(); }), posted_(posted)
    {
        f_ = ledger::frmFind8();
        setYear(f_, set.year);
        f_->KMJB[0]->setValue(1);
        f_->KMJB[1]->setValue(f_->KMJB[1]->maximum());
        f_->PC1->setCurrentIndex(f_->PC1->findData(0)); // 综合本位币
        f_->Check4->setChecked(!posted);
    }
    ~AccountBalCase() override
    {
        if (ledger::frmResult8Loaded())
            ledger::frmResult8()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void reference() override { sums_ = yearAggregate(set_.conn, set_.year); }

    // Each detail account's period turnover (its rows per period).
    bool agree(QString& why) override
    {
        const ui::ListGrid& g = *ledger::frmResult8()->vsf1;
        TotalsMap seen;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            const qint64 account = g.text(r, 2).toLongLong();
            if (!set_.leaves.contains(account) || g.text(r, 4) != QStringLiteral("0"))
                continue;
            seen.insert({account, g.text(r, 6).section(QLatin1Char(','), 1).toInt()},
                        {cellAmount(g, r, 14), cellAmount(g, r, 16)});
        }
        rows_ = g.rows() - g.fixedRows();
        spoil(sums_);
        return sameTotals(seen, sums_, QStringLiteral("the balance sheet"), why);
    }

    void report(benchmark::State& state, const bench::Runs& ours, const bench::Runs&,
                const QMap<std::string, bench::Runs>&) override
    {
        reportBalances(state, set_.conn, rows_, ours, posted_);
    }

private:
    bool posted_;
    ledger::FrmFind8* f_ = nullptr;
    TotalsMap sums_;
    int rows_ = 0;
};

// The trial balance of each period 1 to 12 (twelve runs together), or the
// daily report of the year's last day.
class DayAndTrialCase : public Case {
public:
    DayAndTrialCase(BenchSet& set, bool posted, bool trial) : Case(set), posted_(posted), trial_(trial)
    {
        lastDay_ = db::Recordset::toDateTime(
                       set.conn.query(QStringLiteral("SELECT MAX(fDate) AS d FROM tblVoucher")).value(0, 0))
                       .date();
        if (trial) {
            ledger::FrmSXBalanceFind* f = ledger::frmSXBalanceFind();
            f->txtQJ[0]->setValue(set.year);
            f->KMJB[1]->setValue(f->KMJB[1]->maximum());
            f->PC1->setCurrentIndex(f->PC1->findData(0)); // 综合本位币
            f->Check4->setChecked(!posted);
            window_ = f;
        } else {
            ledger::FrmFind10* f = ledger::frmFind10();
            f->dtp0->setDate(lastDay_);
            f->KMJB[1]->setValue(f->KMJB[1]->maximum());
            f->PC1->setCurrentIndex(f->PC1->findData(0));
            f->Check4->setChecked(!posted);
            window_ = f;
        }
        if (!window_->setupLoaded())
            throw Failure{QStringLiteral("the filter window could not read the set")};
        const db::Recordset p = set.conn.query(QStringLiteral("SELECT fYear, fPeriod FROM tblVoucher WHERE fDate >= ? "
                                                              "AND fDate < ? LIMIT 1"),
                                               {dayParam(lastDay_), dayParam(lastDay_.addDays(1))});
        dayYear_ = p.toInt(0, QStringLiteral("fYear"));
        dayPeriod_ = p.toInt(0, QStringLiteral("fPeriod"));
    }
    ~DayAndTrialCase() override
    {
        if (trial_ && ledger::frmSXBalanceResultLoaded())
            ledger::frmSXBalanceResult()->close();
        if (!trial_ && ledger::frmResult10Loaded())
            ledger::frmResult10()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ui::ListGrid& grid() { return trial_ ? *ledger::frmSXBalanceResult()->vsf1 : *ledger::frmResult10()->vsf1; }

    void prepare() override { showFilter(window_); }

    void ours() override
    {
        seen_.clear();
        for (int p = 1; p <= (trial_ ? 12 : 1); ++p) {
            if (trial_)
                window_->txtQJ[1]->setValue(p);
            window_->ok();
            checkMessages();
            if (!trial_)
                continue;
            // The period's turnover of each detail account, read off the grid.
            const ui::ListGrid& g = grid();
            for (int r = g.fixedRows(); r < g.rows(); ++r) {
                const qint64 account = g.text(r, 2).toLongLong();
                if (set_.leaves.contains(account) && g.text(r, 3) == QStringLiteral("0"))
                    seen_.insert({account, p}, {cellAmount(g, r, 10), cellAmount(g, r, 11)});
            }
        }
    }

    void reference() override
    {
        if (trial_) {
            sums_ = yearAggregate(set_.conn, set_.year);
            return;
        }
        // The day's period's lines up to the day, per account: the day's
        // apart from the earlier days'.
        sums_.clear();
        db::RowReader r = set_.conn.read(
            QStringLiteral("SELECT e.fAccountId, SUM(CASE WHEN v.fDate >= ? THEN e.fJF ELSE 0 END), "
                           "SUM(CASE WHEN v.fDate >= ? THEN e.fDF ELSE 0 END), "
                           "SUM(CASE WHEN v.fDate < ? THEN e.fJF ELSE 0 END), "
                           "SUM(CASE WHEN v.fDate < ? THEN e.fDF ELSE 0 END) FROM tblVoucher v "
                           "JOIN tblVoucherEntry e ON e.fInterId = v.fInterId WHERE v.fYear = ? AND v.fPeriod = ? "
                           "AND v.fDate < ? AND ")
                + notCancelled(QStringLiteral("v")) + QStringLiteral(" GROUP BY e.fAccountId"),
            {dayParam(lastDay_), dayParam(lastDay_), dayParam(lastDay_), dayParam(lastDay_), dayYear_, dayPeriod_,
             dayParam(lastDay_.addDays(1))});
        while (r.next()) {
            const Decimal debit = Decimal::fromVariant(r.value(1)), credit = Decimal::fromVariant(r.value(2));
            if (!debit.isZero() || !credit.isZero())
                sums_.insert({r.value(0).toLongLong(), 0}, {debit, credit});
        }
    }

    bool agree(QString& why) override
    {
        rows_ = grid().rows() - grid().fixedRows();
        spoil(sums_);
        if (trial_)
            return sameTotals(seen_, sums_, QStringLiteral("the trial balance"), why);
        // The day's debit and credit of each detail account.
        const ui::ListGrid& g = grid();
        TotalsMap seen;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            const qint64 account = g.text(r, 0).toLongLong();
            if (set_.leaves.contains(account) && !g.text(r, 3).isEmpty())
                seen.insert({account, 0}, {cellAmount(g, r, 9), cellAmount(g, r, 11)});
        }
        return sameTotals(seen, sums_, QStringLiteral("the daily report"), why);
    }

    void report(benchmark::State& state, const bench::Runs& ours, const bench::Runs&,
                const QMap<std::string, bench::Runs>&) override
    {
        reportBalances(state, set_.conn, rows_, ours, posted_);
    }

private:
    bool posted_, trial_;
    ledger::LedgerFilterWindow* window_ = nullptr;
    QDate lastDay_;
    int dayYear_ = 0, dayPeriod_ = 0;
    TotalsMap seen_, sums_;
    int rows_ = 0;
};

// ---- running a case ----

std::unique_ptr<Case> makeCase(const QString& name, BenchSet& set)
{
    if (name == QLatin1String("gl-posted") || name == QLatin1String("gl-unposted"))
        return std::make_unique<GeneralLedgerCase>(set, name.endsWith(QLatin1String("-posted")));
    if (name == QLatin1String("detail-account") || name == QLatin1String("detail-parent"))
        return std::make_unique<DetailLedgerCase>(set, name.endsWith(QLatin1String("parent")));
    if (name == QLatin1String("multicols"))
        return std::make_unique<MultiColsCase>(set);
    if (name == QLatin1String("vouchersum"))
        return std::make_unique<VoucherSumCase>(set);
    if (name == QLatin1String("bal-posted") || name == QLatin1String("bal-unposted"))
        return std::make_unique<AccountBalCase>(set, name.endsWith(QLatin1String("-posted")));
    const bool trial = name.startsWith(QLatin1String("sx-"));
    if (trial || name.startsWith(QLatin1String("daily-")))
        return std::make_unique<DayAndTrialCase>(set, name.endsWith(QLatin1String("-posted")), trial);
    throw Failure{QStringLiteral("no case %1").arg(name)};
}

// The child's own memory around one run: its growth (the peak over the
// memory before the run) and what stays (the memory after it over that
// before), written to the file the parent named.
void writeOwnMemory(const QString& path, qint64 growthKb, qint64 keptKb)
{
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QByteArray::number(growthKb) + ' ' + QByteArray::number(keptKb));
        f.commit();
    }
}

// The memory child: the parent's set opened, the case set up (its filter
// window on screen), and (not for the base) run once. args: the case, and the file for its own figures.
const bool childRegistered = bench::registerChild(QStringLiteral("case"), [](const bench::ChildRun& run) {
    BenchSet set;
    std::unique_ptr<Case> c = makeCase(run.args.value(0), set);
    c->prepare();
    if (run.base)
        return 0;
    const qint64 before = bench::statusKb("VmRSS:");
    bench::resetPeak();
    c->ours();
    if (run.args.size() > 1)
        writeOwnMemory(run.args.at(1), bench::statusKb("VmHWM:") - before, bench::statusKb("VmRSS:") - before);
    return 0;
});

// The memory counters of the case, from a child of its own on this set.
bool putCaseMemory(benchmark::State& state, const BenchSet& set, const QString& name, bool ownFigures)
{
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("own"));
    const bench::ChildMemory m =
        bench::childMemory(QStringLiteral("case"), ownFigures ? QStringList{name, own} : QStringList{name},
                           set.childEnvironment());
    if (!bench::putChildMemory(state, m))
        return false;
    if (!ownFigures)
        return true;
    QFile f(own);
    if (!f.open(QIODevice::ReadOnly)) {
        bench::fail(state, QStringLiteral("the memory child wrote no figures"));
        return false;
    }
    const QList<QByteArray> kb = f.readAll().split(' ');
    const double growth = kb.value(0).toDouble() / 1024, kept = kb.value(1).toDouble() / 1024;
    bench::putCounter(state, "growth_mib", growth);
    bench::putCounter(state, "kept_mib", kept);
    return true;
}

bool skipWithoutServer(benchmark::State& state, Kind kind)
{
    if (kind == Kind::PostgreSql && !fixture::postgresConfigured()) {
        bench::skip(state, QStringLiteral("no PostgreSQL server for the benchmarks (QZ_PG_SERVER)"));
        return true;
    }
    return false;
}

// Ours, the reference and the case's further timings, n runs each, in turn
// (ours first). Before the first runs the reference reads the set once,
// untimed, on its connection, which is then opened again on a new session
// (no session of an earlier open is kept for either side): the pages the
// two read are then in the server's buffers and the system's file cache for
// both, and neither starts on a warm connection. (Run first on a set just
// restored, ours read them from the files and set the server's row-state
// bits for the reference that followed it: its first run was the warm one.)
// The cold run is then the first of the program's own path: the result
// window's first show and fill, its connection's login and first
// statements. The reference's first run is charged its login too (the
// open of its new session, timed; on PostgreSQL a server process and the
// password exchange, some 15 ms): both cold runs start from no session.
struct Timings {
    bench::RunPair pair;
    QMap<std::string, bench::Runs> extra;
    double refConnect = 0; // seconds of the reference's login, in its first run
};

Timings timeCase(Case& c, BenchSet& set, int n)
{
    Timings t;
    const auto extras = c.extras();
    c.reference();
    set.conn.close();
    // Closed, the connection's session would be kept and handed back by the
    // open below; the filter window's, kept since it read the set, would
    // serve ours. A user who takes longer than that to fill the window in
    // meets a new one.
    db::closeIdleConnections();
    t.refConnect = bench::timeOnce([&] { set.conn.open(set.cs); });
    for (int i = 0; i < n; ++i) {
        c.prepare();
        t.pair.ours.add(bench::timeOnce([&] { c.ours(); }));
        t.pair.ref.add(bench::timeOnce([&] { c.reference(); }) + (i == 0 ? t.refConnect : 0));
        for (const auto& [name, run] : extras)
            t.extra[name].add(bench::timeOnce(run));
    }
    return t;
}

void putShared(benchmark::State& state, const Timings& t)
{
    bench::putRuns(state, "ours", t.pair.ours);
    bench::putRuns(state, "ref", t.pair.ref);
    bench::putCounter(state, "ref_connect_ms", t.refConnect * 1000);
    bench::putRatios(state, "x_ref", t.pair.ours, t.pair.ref);
}

void BM_Case(benchmark::State& state, Kind kind, const char* caseName, int runs)
{
    if (skipWithoutServer(state, kind))
        return;
    const QString name = QString::fromLatin1(caseName);
    try {
        bench::ensureDemoSets(QStringLiteral("ledger"), kVouchers);
        const bool unposted = name.endsWith(QLatin1String("-unposted"));
        BenchSet set(kind, cacheFile(unposted ? "unposted" : "posted"));
        Timings t;
        {
            std::unique_ptr<Case> c = makeCase(name, set);
            for (auto _ : state)
                t = timeCase(*c, set, bench::runCount(runs));
            QString why;
            if (!bench::checkAgree(state, c->agree(why), why))
                return;
            putShared(state, t);
            c->report(state, t.pair.ours, t.pair.ref, t.extra);
        }
        const bool own = name.startsWith(QLatin1String("detail-")) || name == QLatin1String("multicols");
        if (!putCaseMemory(state, set, name, own))
            return;
        if (name == QLatin1String("detail-parent")) {
            // The lines stream into grid rows: the run grows little more
            // than the filled grid keeps.
            const double kept = state.counters["kept_mib"], growth = state.counters["growth_mib"];
            bench::putCounter(state, "x_kept", kept > 0 ? growth / kept : 0);
            bench::putGoal(state, "x_kept", bench::Bound::Max, 1.5);
        } else if (name == QLatin1String("multicols")) {
            // One period's records at a time: the peak at most 32 MB above
            // what stays (the filled grid).
            bench::putCounter(state, "peak_over_kept_mib", state.counters["growth_mib"] - state.counters["kept_mib"]);
            bench::putGoal(state, "peak_over_kept_mib", bench::Bound::Max, 32);
        } else if (name == QLatin1String("vouchersum")) {
            bench::putGoal(state, "case_mib", bench::Bound::Max, 32);
        }
        bench::putLoad(state);
    } catch (const Failure& e) {
        bench::fail(state, e.text);
    } catch (const db::DbError& e) {
        bench::fail(state, e.text());
    }
}

// The 11 last-entered vouchers dated into periods 1 to 11 of the year, each
// on the 15th (and numbered after the period's last), as a firm enters a
// January voucher in December.
void redateLastVouchers(db::Connection& conn, int year)
{
    const db::Recordset last =
        conn.query(QStringLiteral("SELECT fInterId, fKey FROM tblVoucher ORDER BY fInterId DESC LIMIT 11"));
    db::Transaction t(conn);
    for (int i = 0; i < last.count(); ++i) {
        const int period = last.count() - i; // the last entered into period 11
        const QDate day(year, period, 15);
        const qint64 id = last.toInt64(i, QStringLiteral("fInterId"));
        const qint64 number =
            conn.query(QStringLiteral("SELECT COALESCE(MAX(fNum), 0) + 1 AS n FROM tblVoucher WHERE fYear = ? AND fPeriod = ? "
                                      "AND fKey = ?"),
                       {year, period, last.toInt64(i, QStringLiteral("fKey"))})
                .toInt64(0, QStringLiteral("n"));
        conn.execute(QStringLiteral("UPDATE tblVoucher SET fYear = ?, fPeriod = ?, fDate = ?, fDate1 = ?, fNum = ? "
                                    "WHERE fInterId = ?"),
                     {year, period, QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(0, 0)), number, id});
    }
    t.commit();
    conn.execute(QStringLiteral("ANALYZE"));
}

// The general ledger with unposted vouchers in entry order, then with the
// last-entered vouchers dated into earlier periods: the read of a period's
// unposted lines does not depend on its vouchers' ids following one another.
void BM_Redated(benchmark::State& state, Kind kind, int runs)
{
    if (skipWithoutServer(state, kind))
        return;
    try {
        bench::ensureDemoSets(QStringLiteral("ledger"), kVouchers);
        BenchSet set(kind, cacheFile("unposted"));
        Timings inOrder, redated;
        QString why;
        {
            auto c = std::make_unique<GeneralLedgerCase>(set, false);
            for (auto _ : state) {
                inOrder = timeCase(*c, set, bench::runCount(runs));
                if (!c->agree(why))
                    throw Failure{QStringLiteral("in entry order: ") + why};
                redateLastVouchers(set.conn, set.year);
                redated = timeCase(*c, set, bench::runCount(runs));
            }
            if (!bench::checkAgree(state, c->agree(why), why))
                return;
            putShared(state, redated);
            bench::putRuns(state, "seq", inOrder.pair.ours);
            bench::putRatios(state, "x_seq", redated.pair.ours, inOrder.pair.ours);
            c->report(state, redated.pair.ours, redated.pair.ref, {});
        }
        // Redated within 1.2× of in entry order, PostgreSQL's goal (the
        // embedded store reads a period's lines from its vouchers).
        if (kind == Kind::PostgreSql)
            bench::putGoal(state, "x_seq_best", bench::Bound::Max, 1.2);
        if (!putCaseMemory(state, set, QStringLiteral("gl-unposted"), false))
            return;
        bench::putLoad(state);
    } catch (const Failure& e) {
        bench::fail(state, e.text);
    } catch (const db::DbError& e) {
        bench::fail(state, e.text());
    }
}

#define QZ_LEDGER_CASE(label, caseName, runs)                                                                 \
    BENCHMARK_CAPTURE(BM_Case, label/embedded, Kind::Embedded, caseName, runs)                               \
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();                                        \
    BENCHMARK_CAPTURE(BM_Case, label/postgresql, Kind::PostgreSql, caseName, runs)                           \
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

QZ_LEDGER_CASE(GeneralLedger/Posted, "gl-posted", 5)
QZ_LEDGER_CASE(GeneralLedger/Unposted, "gl-unposted", 3)
BENCHMARK_CAPTURE(BM_Redated, GeneralLedger/Redated/embedded, Kind::Embedded, 3)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Redated, GeneralLedger/Redated/postgresql, Kind::PostgreSql, 3)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
QZ_LEDGER_CASE(DetailLedger/Account, "detail-account", 5)
QZ_LEDGER_CASE(DetailLedger/Parent, "detail-parent", 3)
QZ_LEDGER_CASE(MultiCols, "multicols", 3)
QZ_LEDGER_CASE(VoucherSum, "vouchersum", 3)
QZ_LEDGER_CASE(AccountBal/Posted, "bal-posted", 5)
QZ_LEDGER_CASE(AccountBal/Unposted, "bal-unposted", 3)
QZ_LEDGER_CASE(SXBalance/Posted, "sx-posted", 3)
QZ_LEDGER_CASE(SXBalance/Unposted, "sx-unposted", 2)
QZ_LEDGER_CASE(DailyAccount/Posted, "daily-posted", 5)
QZ_LEDGER_CASE(DailyAccount/Unposted, "daily-unposted", 3)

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
    if (const std::optional<int> child = qz::bench::runChildIfAsked(argc, argv))
        return *child;
    return qz::bench::runBenchmarks(&argc, argv);
}

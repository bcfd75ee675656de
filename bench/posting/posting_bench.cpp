// Posting four-line vouchers of the current period, made by the demo-data
// generator on 200 three-level accounts (each line moves its own row and the
// rows of two parent accounts). Every case is run QZ_BENCH_RUNS times
// (default 3), and so is each of its references, in turn with it
// (measure.h); the first run is the cold one.
//
// - BM_BatchPosting: 250,000 audited vouchers (1M lines;
//   QZ_BENCH_BATCH_VOUCHERS) posted by the batch routine of the runs that
//   post many vouchers, 2,000 to a transaction, then unposted the same way.
//   Its references, on the same set in the same runs:
//   * the hand-written set-based batch (ref_post, ref_unpost): the same
//     batches and transactions, the same state tests and flag write, the
//     lines summed once per key and added, through an account-to-ancestor
//     table made beforehand, to a copy of tblAccountBal; its rows must equal
//     the product's, row for row (agree);
//   * one plain grouped insert of all the lines' sums per account and period
//     into a scratch table (grouped); its sums must equal the product's
//     turnover of each account (agree);
//   * the flag write alone over the same batches (mark_floor): what posting
//     cannot do without.
//   Counters: post_*_ms, unpost_*_ms, ref_post_*_ms, ref_unpost_*_ms,
//   grouped_*_ms, mark_floor_*_ms (cold and best), post_*_per_s,
//   unpost_*_per_s, x_grouped_* and unpost_x_grouped_* (ours ÷ the grouped
//   insert), x_ref_* and unpost_x_ref_* (ours ÷ the hand-written batch),
//   make_s (making the vouchers through the voucher save, a thousand to a
//   transaction), and the memory of a process that did nothing but open the
//   set and post it (peak_mib, base_mib, case_mib). Goals on the best run:
//   post and unpost within 5x of the grouped insert; embedded at least
//   50,000 vouchers/s, PostgreSQL 20,000/s and within 1.2x of the
//   hand-written batch.
// - BM_Posting: 10,000 vouchers posted through sp_WQ_VoucherPost one call
//   per voucher, each call its own transaction, then unposted the same way;
//   checked against the set-based sums of the same lines (agree). Its
//   reference is the floor under one call: a transaction reading one value
//   in the same two round trips (floor). Counters: post_*_per_s,
//   unpost_*_per_s, floor_*_per_s; the goal on PostgreSQL: at least 1,000
//   posts/s on the best run.
//
//   qz-bench-posting      the embedded store; PostgreSQL too when QZ_PG_SERVER,
//                         QZ_PG_USER and QZ_PG_PASSWORD name a server
//                         (as for the tests)
//   QZ_BENCH_VOUCHERS, QZ_BENCH_BATCH_VOUCHERS set other counts;
//   QZ_BENCH_SPOIL=1 spoils the product's balances before each check.
#include "bench/measure.h"
#include "components/voucher/entry/vouchersave.h"
#include "database/procedures/posting/voucherpost.h"
#include "database/schema.h"
#include "database/systeminfo.h"
#include "database/testing/fixture.h"
#include "platform/db/multirow.h"
#include "tools/demo-data/demovouchers.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace qz;

// QZ_BENCH_VOUCHERS sets another count (a quick look under a profiler).
const int kVouchers = qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS") > 0
                          ? qEnvironmentVariableIntValue("QZ_BENCH_VOUCHERS")
                          : 10000;
const int kBatchVouchers = qEnvironmentVariableIntValue("QZ_BENCH_BATCH_VOUCHERS") > 0
                               ? qEnvironmentVariableIntValue("QZ_BENCH_BATCH_VOUCHERS")
                               : 250000;
constexpr int kBatchSize = 2000;

bool isPg(fixture::BackendKind kind)
{
    return kind == fixture::BackendKind::PostgreSql;
}

// 200 leaves under 10 roots and 40 middle accounts: "B01", "B01.01",
// "B01.01.01" and so on. Answers the leaves in code order.
void addThreeLevelChart(db::Connection& conn, demodata::DemoChart& chart)
{
    db::Transaction t(conn);
    qint64 id = 900000;
    auto add = [&](const QString& code, int level, int detail, qint64 parent, qint64 root) {
        ++id;
        conn.execute(QStringLiteral("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, "
                                    "fGroupId, fDC, fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, "
                                    "fMeasureUnitId, f1, f2, f3, f4, f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, 101, 1, 0, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', 1, 0)"),
                     {id, code, code, level, detail, parent ? parent : id, root ? root : id, code});
        return id;
    };
    chart.accountIds.clear();
    chart.accountCodes.clear();
    for (int a = 1; a <= 10; ++a) {
        const QString rootCode = QStringLiteral("B%1").arg(a, 2, 10, QLatin1Char('0'));
        const qint64 root = add(rootCode, 1, 0, 0, 0);
        for (int b = 1; b <= 4; ++b) {
            const QString midCode = rootCode + QStringLiteral(".%1").arg(b, 2, 10, QLatin1Char('0'));
            const qint64 mid = add(midCode, 2, 0, root, root);
            for (int c = 1; c <= 5; ++c) {
                const QString leafCode = midCode + QStringLiteral(".%1").arg(c, 2, 10, QLatin1Char('0'));
                chart.accountIds << add(leafCode, 3, 1, mid, root);
                chart.accountCodes << leafCode;
            }
        }
    }
    t.commit();
}

QVector<qint64> voucherIds(db::Connection& conn)
{
    QVector<qint64> ids;
    const db::Recordset rs = conn.query(QStringLiteral("SELECT fInterId FROM tblVoucher ORDER BY fInterId"));
    ids.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        ids << rs.toInt64(r, QStringLiteral("fInterId"));
    return ids;
}

// An enabled set with the three-level chart and `count` audited demo
// vouchers of its current period, saved a thousand to a transaction;
// answers their ids, or an empty list with the reason in *error. On a
// server the tables are then vacuumed and analysed, as the server's own
// maintenance does after such a fill: the runs meet the same tables
// whenever that maintenance would have come.
QVector<qint64> makeVouchers(db::Connection& conn, fixture::BackendKind kind, int count, QString* error)
{
    database::writeSetting(conn, database::sysinfo::kInitFinished, QStringLiteral("结束初始化"), QStringLiteral("1"));
    demodata::DemoChart chart = demodata::prepareDemoChart(conn, 4);
    addThreeLevelChart(conn, chart);
    chart.periodStarts.resize(1); // every voucher in the current period
    chart.periodEnds.resize(1);
    QVector<voucher::VoucherDraft> batch;
    for (int first = 0; first < count; first += 1000) {
        batch.clear();
        for (int i = first; i < qMin(count, first + 1000); ++i)
            batch.append(demodata::demoVoucher(chart, i, count));
        const voucher::SaveAnswer a = voucher::saveNewVouchers(conn, batch);
        if (!a.saved()) {
            *error = a.text;
            return {};
        }
    }
    conn.execute(QStringLiteral("UPDATE tblVoucher SET fStatus = 1, fChecker = 1"));
    if (isPg(kind))
        for (const char* table : {"tblVoucher", "tblVoucherEntry", "tblAccount", "tblAccountBal"})
            conn.execute(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(table)));
    return voucherIds(conn);
}

// A fresh set on the backend, open on conn and kept by *server while conn is
// used, with `count` audited demo vouchers made by makeVouchers (*makeSeconds:
// the time that took); answers their ids, or none with the benchmark skipped.
QVector<qint64> openSetWithVouchers(benchmark::State& state, fixture::BackendKind kind, db::Connection& conn,
                                    std::unique_ptr<fixture::TempServer>& server, QString* connectionString,
                                    int count, double* makeSeconds = nullptr)
{
    if (isPg(kind) && !fixture::postgresConfigured()) {
        bench::skip(state, QStringLiteral("no PostgreSQL server for the benchmarks (QZ_PG_SERVER)"));
        return {};
    }
    server = std::make_unique<fixture::TempServer>(kind);
    *connectionString = fixture::createAccountSet(*server);
    conn.open(*connectionString);
    QString error;
    QVector<qint64> ids;
    const double seconds = bench::timeOnce([&] { ids = makeVouchers(conn, kind, count, &error); });
    if (makeSeconds)
        *makeSeconds = seconds;
    if (ids.isEmpty())
        bench::fail(state, error);
    return ids;
}

// ---- the hand-written references ----

// Every account with itself (fOwn 1) and with each account whose code
// followed by "." begins its code: made once per set, before the runs.
void makeAncestorTable(db::Connection& conn)
{
    conn.execute(QStringLiteral("CREATE TABLE ref_anc (fAccountId INTEGER NOT NULL, fAncestorId INTEGER NOT NULL, "
                                "fOwn INTEGER NOT NULL)"));
    conn.execute(QStringLiteral("INSERT INTO ref_anc (fAccountId, fAncestorId, fOwn) SELECT fItemId, fItemId, 1 FROM tblAccount"));
    conn.execute(QStringLiteral("INSERT INTO ref_anc (fAccountId, fAncestorId, fOwn) SELECT a.fItemId, p.fItemId, 0 "
                                "FROM tblAccount a JOIN tblAccount p "
                                "ON substr(a.fNumber, 1, length(p.fNumber) + 1) = p.fNumber || '.'"));
    conn.execute(QStringLiteral("CREATE INDEX ix_ref_anc ON ref_anc (fAccountId)"));
    // A copy of tblAccountBal's columns and key, for the hand-written batch.
    conn.execute(QStringLiteral("CREATE TABLE ref_bal AS SELECT * FROM tblAccountBal WHERE 1 = 0"));
    conn.execute(QStringLiteral("CREATE UNIQUE INDEX ux_ref_bal ON ref_bal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId)"));
    if (conn.backend().writesInWith())
        conn.execute(QStringLiteral("ANALYZE ref_anc"));
}

// The movements of the lines of the vouchers `which` names (a condition on
// e.fInterId), each key's sums on its own row and on each ancestor's
// (item combination 0): fAccountId, fCurrencyId, fDetailId, fIn, fOut,
// fInYB, fOutYB, signed by %2 ("" or "-"). %1: the lines.
const QString kRefMoves = QStringLiteral(
    "SELECT x.fAncestorId AS fAccountId, g.fCurrencyId, CASE WHEN x.fOwn = 1 THEN g.fDetailId ELSE 0 END AS fDetailId, "
    "%2%3(g.fJF) AS fIn, %2%3(g.fDF) AS fOut, %2%3(g.fInYB) AS fInYB, %2%3(g.fOutYB) AS fOutYB "
    "FROM (SELECT e.fAccountId, e.fCurrencyId, e.fDetailId, %3(e.fJF) AS fJF, %3(e.fDF) AS fDF, "
    "%3(CASE WHEN e.fJF <> 0 THEN e.fYBAmount ELSE 0 END) AS fInYB, "
    "%3(CASE WHEN e.fDF <> 0 THEN e.fYBAmount ELSE 0 END) AS fOutYB "
    "FROM %1 GROUP BY e.fAccountId, e.fCurrencyId, e.fDetailId) g "
    "JOIN ref_anc x ON x.fAccountId = g.fAccountId "
    "GROUP BY x.fAncestorId, g.fCurrencyId, CASE WHEN x.fOwn = 1 THEN g.fDetailId ELSE 0 END");

// Sums: the server's SUM is exact on its numerics; the embedded store's
// exact summer is dec_sum (its SUM adds doubles).
QString refSum(const db::Connection& conn)
{
    return conn.backend().writesInWith() ? QStringLiteral("SUM") : QStringLiteral("dec_sum");
}

QString refMoves(const db::Connection& conn, const QString& lines, bool post)
{
    return kRefMoves.arg(lines, post ? QString() : QStringLiteral("-"), refSum(conn));
}

const QString kRefUpsert = QStringLiteral(
    "INSERT INTO ref_bal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, fOutAmount, "
    "fYearInAmount, fYearOutAmount, fEndBal, fBegBalYB, fInAmountYB, fOutAmountYB, fYearInAmountYB, fYearOutAmountYB, "
    "fEndBalYB) SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), fAccountId, fCurrencyId, fDetailId, 0, fIn, fOut, fIn, "
    "fOut, 0, 0, fInYB, fOutYB, fInYB, fOutYB, 0 FROM (%1) s WHERE 1 = 1 "
    "ON CONFLICT (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId) DO UPDATE SET "
    "fInAmount = %2(ref_bal.fInAmount, excluded.fInAmount), fOutAmount = %2(ref_bal.fOutAmount, excluded.fOutAmount), "
    "fYearInAmount = %2(ref_bal.fYearInAmount, excluded.fInAmount), "
    "fYearOutAmount = %2(ref_bal.fYearOutAmount, excluded.fOutAmount), "
    "fInAmountYB = %2(ref_bal.fInAmountYB, excluded.fInAmountYB), "
    "fOutAmountYB = %2(ref_bal.fOutAmountYB, excluded.fOutAmountYB), "
    "fYearInAmountYB = %2(ref_bal.fYearInAmountYB, excluded.fInAmountYB), "
    "fYearOutAmountYB = %2(ref_bal.fYearOutAmountYB, excluded.fOutAmountYB)");

// The current period of the set: year, period and its calendar dates.
struct Period {
    QVariant year, period, start, end;
};

Period currentPeriod(db::Connection& conn)
{
    const db::Recordset rs = conn.query(QStringLiteral(
        "SELECT p.fYear, p.fPeriod, p.fStartDate, p.fEndDate FROM tblPeriod p WHERE p.fTypeId = 1 "
        "AND p.fYear = (SELECT CAST(fValue AS INTEGER) FROM tblSystemInfo WHERE fTypeId = 53) "
        "AND p.fPeriod = (SELECT CAST(fValue AS INTEGER) FROM tblSystemInfo WHERE fTypeId = 54)"));
    return Period{rs.value(0, 0), rs.value(0, 1), rs.value(0, 2), rs.value(0, 3)};
}

// The hand-written batch: the vouchers of the list that pass the state
// tests are marked and their lines' movements added to ref_bal, in one
// transaction.
// - On the server, one statement: the UPDATE's RETURNING feeds the lines.
//   Plan (EXPLAIN ANALYZE, 2,000 vouchers): an index scan of ux_tblVoucher
//   on "= ANY" of the array for the UPDATE; a nested loop from the marked
//   ids into ux_tblVoucherEntry for the lines; hash joins of the few
//   hundred keys with ref_anc; the upsert through ux_ref_bal.
// - On the embedded store, which cannot write in WITH, the UPDATE with
//   RETURNING, then the upsert over the ids it answered. Plan (EXPLAIN
//   QUERY PLAN): the UPDATE searches tblVoucher by ux_tblVoucher for each
//   id of the list; the lines by ux_tblVoucherEntry (fInterId=?) for each
//   id; temporary B-trees for the two GROUP BYs; ref_anc by ix_ref_anc.
void refBatch(db::Connection& conn, const QVector<qint64>& ids, const Period& p, bool post)
{
    const QString marks = post ? QStringLiteral("fPosted = 1, fPoster = 1 WHERE fStatus = 1 AND fPosted = 0 "
                                                "AND fCancellation = 0")
                               : QStringLiteral("fPosted = 0, fPoster = 0 WHERE fPosted = 1");
    const QString guard = QStringLiteral(" AND fYear = CAST(? AS INTEGER) AND fPeriod = CAST(? AS INTEGER) "
                                         "AND fDate >= ? AND fDate < ?");
    const QString dec = QStringLiteral("dec_add"); // the set's exact adder (on the server a + b, inlined)
    db::Transaction t(conn);
    if (conn.backend().writesInWith()) {
        QString upsert = kRefUpsert.arg(refMoves(conn, QStringLiteral("marked m JOIN tblVoucherEntry e ON e.fInterId = m.fInterId"), post),
                                        dec);
        conn.query(QStringLiteral("WITH marked AS (UPDATE tblVoucher SET ") + marks
                       + QStringLiteral(" AND fInterId = ANY(CAST(? AS BIGINT[]))") + guard
                       + QStringLiteral(" RETURNING fInterId) ") + upsert,
                   {QStringLiteral("{%1}").arg(db::idListText(ids).mid(1).chopped(1)), p.year, p.period, p.start,
                    p.end, p.year, p.period});
    } else {
        const db::Recordset marked = conn.query(
            QStringLiteral("UPDATE tblVoucher SET ") + marks
                + QStringLiteral(" AND fInterId IN (SELECT value FROM json_each(?))") + guard
                + QStringLiteral(" RETURNING fInterId"),
            {db::idListText(ids), p.year, p.period, p.start, p.end});
        QVector<qint64> done;
        for (int r = 0; r < marked.count(); ++r)
            done << marked.toInt64(r, QStringLiteral("fInterId"));
        conn.execute(kRefUpsert.arg(refMoves(conn, QStringLiteral("tblVoucherEntry e WHERE e.fInterId IN "
                                                                  "(SELECT value FROM json_each(?))"),
                                             post),
                                    dec),
                     {p.year, p.period, db::idListText(done)});
    }
    t.commit();
}

// The plain grouped insert of all the lines' sums per account and period.
// On the server (EXPLAIN): the lines read whole, hash-joined to the
// vouchers read from the covering index ix_tblVoucher_period, hashed
// aggregation. On the embedded store the voucher table comes first (CROSS
// JOIN keeps that order); EXPLAIN QUERY PLAN: SCAN v USING COVERING INDEX
// ix_tblVoucher_period, SEARCH e USING INDEX ux_tblVoucherEntry
// (fInterId=?), USE TEMP B-TREE FOR GROUP BY. (Left to itself, the embedded
// planner scans the lines by ix_tblVoucherEntry_account and looks up each
// line's voucher by ux_tblVoucher: 2.05 s against 0.36 s at 100,000
// vouchers.)
void groupedInsert(db::Connection& conn)
{
    const QString join = conn.backend().writesInWith() ? QStringLiteral("JOIN") : QStringLiteral("CROSS JOIN");
    conn.execute(QStringLiteral("INSERT INTO scratch SELECT e.fAccountId, v.fPeriod, SUM(e.fJF), SUM(e.fDF) "
                                "FROM tblVoucher v %1 tblVoucherEntry e ON e.fInterId = v.fInterId "
                                "GROUP BY e.fAccountId, v.fPeriod")
                     .arg(join));
}

// ---- the results compared ----

// The rows of a balance table (key and the eight turnover figures), in key
// order, each one line of text.
QStringList balanceRows(db::Connection& conn, const QString& table)
{
    QStringList out;
    db::RowReader r = conn.read(QStringLiteral(
        "SELECT fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fInAmount, fOutAmount, fYearInAmount, "
        "fYearOutAmount, fInAmountYB, fOutAmountYB, fYearInAmountYB, fYearOutAmountYB, fBegBal, fBegBalYB, fEndBal "
        "FROM %1 ORDER BY fYear, fPeriod, fAccountId, fCurrencyId, fDetailId").arg(table));
    while (r.next()) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << QString::number(db::Recordset::toInt64(r.value(c)));
        for (int c = 5; c < 16; ++c)
            cells << Decimal::fromVariant(r.value(c)).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The same rows expected from the posted vouchers' lines, computed whole:
// rows of the current period made by posting, the year columns equal to the
// period's.
QStringList expectedRows(db::Connection& conn, const Period& p)
{
    QStringList out;
    db::RowReader r = conn.read(
        QStringLiteral("SELECT fAccountId, fCurrencyId, fDetailId, fIn, fOut, fInYB, fOutYB FROM (%1) s "
                       "ORDER BY fAccountId, fCurrencyId, fDetailId")
            .arg(refMoves(conn, QStringLiteral("tblVoucherEntry e WHERE e.fInterId IN (SELECT fInterId FROM tblVoucher "
                                               "WHERE fPosted = 1)"),
                          true)));
    while (r.next()) {
        QStringList cells{QString::number(p.year.toInt()), QString::number(p.period.toInt())};
        for (int c = 0; c < 3; ++c)
            cells << QString::number(db::Recordset::toInt64(r.value(c)));
        for (int c : {3, 4, 3, 4, 5, 6, 5, 6})
            cells << Decimal::fromVariant(r.value(c)).toString();
        cells << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0");
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// What differs between two row lists, or empty when they agree.
QString difference(const QStringList& ours, const QStringList& ref)
{
    if (ours == ref)
        return {};
    for (int i = 0; i < qMin(ours.size(), ref.size()); ++i)
        if (ours[i] != ref[i])
            return QStringLiteral("row %1: ours %2, the reference %3").arg(i + 1).arg(ours[i], ref[i]);
    return QStringLiteral("ours %1 rows, the reference %2").arg(ours.size()).arg(ref.size());
}

// Every figure of the table is 0 (what unposting everything leaves).
bool allZero(db::Connection& conn, const QString& table)
{
    for (const QString& line : balanceRows(conn, table)) {
        const QStringList c = line.split(QLatin1Char('|'));
        for (int i = 5; i < c.size(); ++i)
            if (c[i] != QLatin1String("0"))
                return false;
    }
    return true;
}

// The grouped insert's sums of each account and period against the
// product's turnover of the account (its own rows) in the period.
QString groupedDifference(db::Connection& conn)
{
    const db::Recordset rs = conn.query(QStringLiteral(
        "SELECT s.fAccountId, s.fPeriod, s.fDebit, s.fCredit, "
        "(SELECT SUM(b.fInAmount) FROM tblAccountBal b WHERE b.fAccountId = s.fAccountId AND b.fPeriod = s.fPeriod) AS fIn, "
        "(SELECT SUM(b.fOutAmount) FROM tblAccountBal b WHERE b.fAccountId = s.fAccountId AND b.fPeriod = s.fPeriod) AS fOut "
        "FROM scratch s ORDER BY s.fAccountId, s.fPeriod"));
    if (rs.count() == 0)
        return QStringLiteral("the grouped insert made no row");
    for (int r = 0; r < rs.count(); ++r)
        if (!rs.toDecimal(r, QStringLiteral("fDebit")).equalCents(rs.toDecimal(r, QStringLiteral("fIn")))
            || !rs.toDecimal(r, QStringLiteral("fCredit")).equalCents(rs.toDecimal(r, QStringLiteral("fOut"))))
            return QStringLiteral("account %1: the grouped insert %2/%3, ours %4/%5")
                .arg(rs.text(r, QStringLiteral("fAccountId")), rs.text(r, QStringLiteral("fDebit")),
                     rs.text(r, QStringLiteral("fCredit")), rs.text(r, QStringLiteral("fIn")), rs.text(r, QStringLiteral("fOut")));
    return {};
}

// QZ_BENCH_SPOIL: a cent more on one of the product's balance rows.
void spoilIfAsked(db::Connection& conn)
{
    if (bench::spoilRequested())
        conn.execute(QStringLiteral("UPDATE tblAccountBal SET fInAmount = fInAmount + 0.01 "
                                    "WHERE fAccountId = (SELECT MIN(fAccountId) FROM tblAccountBal)"));
}

// ---- the product's batch ----

void postInBatches(db::Connection& conn, const QVector<qint64>& ids, bool post)
{
    for (int from = 0; from < ids.size(); from += kBatchSize) {
        db::Transaction tx(conn);
        for (const database::PostingOutcome& o : database::postVoucherBatch(conn, ids.mid(from, kBatchSize), 1, post))
            if (!o.done)
                throw db::DbError(db::kCommandFailed, o.refusal);
        tx.commit();
    }
}

// The memory child: opens the set (QZ_BENCH_CHILD_CS), reads the vouchers'
// ids, and (not in the base run) posts them all as BM_BatchPosting does.
const bool childRegistered = bench::registerChild(QStringLiteral("batch-post"), [](const bench::ChildRun& run) {
    db::Connection conn;
    conn.open(qEnvironmentVariable("QZ_BENCH_CHILD_CS"));
    const QVector<qint64> ids = voucherIds(conn);
    if (ids.isEmpty())
        return 1;
    if (!run.base)
        postInBatches(conn, ids, true);
    return 0;
});

void BM_BatchPosting(benchmark::State& state, fixture::BackendKind kind)
{
    std::unique_ptr<fixture::TempServer> server; // goes after the connection
    db::Connection conn;
    QString cs;
    double makeSeconds = 0;
    const QVector<qint64> ids = openSetWithVouchers(state, kind, conn, server, &cs, kBatchVouchers, &makeSeconds);
    if (ids.isEmpty())
        return;
    const int runs = bench::runCount(3);
    bench::Runs post, unpost, refPost, refUnpost, grouped, mark;
    try {
        makeAncestorTable(conn);
        conn.execute(QStringLiteral("CREATE TABLE scratch (fAccountId INTEGER, fPeriod INTEGER, "
                                    "fDebit NUMERIC(18,6), fCredit NUMERIC(18,6))"));
        const Period p = currentPeriod(conn);
        for (auto _ : state) {
            for (int run = 0; run < runs; ++run) {
                post.add(bench::timeOnce([&] { postInBatches(conn, ids, true); }));
                spoilIfAsked(conn);
                const QStringList ours = balanceRows(conn, QStringLiteral("tblAccountBal"));
                unpost.add(bench::timeOnce([&] { postInBatches(conn, ids, false); }));
                if (!allZero(conn, QStringLiteral("tblAccountBal"))) {
                    bench::checkAgree(state, false, QStringLiteral("unposting every voucher left figures"));
                    return;
                }
                refPost.add(bench::timeOnce([&] {
                    for (int from = 0; from < ids.size(); from += kBatchSize)
                        refBatch(conn, ids.mid(from, kBatchSize), p, true);
                }));
                const QString refDiffers = difference(ours, balanceRows(conn, QStringLiteral("ref_bal")));
                refUnpost.add(bench::timeOnce([&] {
                    for (int from = 0; from < ids.size(); from += kBatchSize)
                        refBatch(conn, ids.mid(from, kBatchSize), p, false);
                }));
                conn.execute(QStringLiteral("DELETE FROM scratch"));
                grouped.add(bench::timeOnce([&] { groupedInsert(conn); }));
                // The grouped sums against ours, posted again (not timed).
                postInBatches(conn, ids, true);
                spoilIfAsked(conn);
                const QString groupedDiffers = groupedDifference(conn);
                postInBatches(conn, ids, false);
                if (!bench::checkAgree(state, refDiffers.isEmpty() && groupedDiffers.isEmpty(),
                                       refDiffers.isEmpty() ? QStringLiteral("the grouped insert: ") + groupedDiffers
                                                            : QStringLiteral("the hand-written batch: ") + refDiffers))
                    return;
            }
            const QString markSql = QStringLiteral("UPDATE tblVoucher SET fPosted = %1, fPoster = %1 WHERE ")
                                    + conn.backend().inIdList(QStringLiteral("fInterId"));
            for (int run = 0; run < runs; ++run) {
                auto flags = [&](int value) {
                    for (int from = 0; from < ids.size(); from += kBatchSize) {
                        db::Transaction tx(conn);
                        conn.execute(markSql.arg(value), {db::idListText(ids.mid(from, kBatchSize))});
                        tx.commit();
                    }
                };
                mark.add(bench::timeOnce([&] { flags(1); }));
                flags(0);
            }
        }
    } catch (const db::DbError& e) {
        bench::fail(state, e.text());
        return;
    }
    if (!bench::putChildMemory(state, bench::childMemory(QStringLiteral("batch-post"), {},
                                                         {{QStringLiteral("QZ_BENCH_CHILD_CS"), cs}})))
        return;
    const double n = ids.size();
    bench::putCounter(state, "vouchers", n);
    bench::putCounter(state, "make_s", makeSeconds);
    bench::putRuns(state, "post", post);
    bench::putRuns(state, "unpost", unpost);
    bench::putRuns(state, "ref_post", refPost);
    bench::putRuns(state, "ref_unpost", refUnpost);
    bench::putRuns(state, "grouped", grouped);
    bench::putRuns(state, "mark_floor", mark);
    bench::putRates(state, "post", n, post);
    bench::putRates(state, "unpost", n, unpost);
    bench::putRatios(state, "x_grouped", post, grouped);
    bench::putRatios(state, "unpost_x_grouped", unpost, grouped);
    bench::putRatios(state, "x_ref", post, refPost);
    bench::putRatios(state, "unpost_x_ref", unpost, refUnpost);
    bench::putRatios(state, "mark_floor_x_grouped", mark, grouped);
    const double rate = isPg(kind) ? 20000 : 50000;
    bench::putGoal(state, "post_best_per_s", bench::Bound::Min, rate);
    bench::putGoal(state, "unpost_best_per_s", bench::Bound::Min, rate);
    bench::putGoal(state, "x_grouped_best", bench::Bound::Max, 5);
    bench::putGoal(state, "unpost_x_grouped_best", bench::Bound::Max, 5);
    if (isPg(kind)) {
        bench::putGoal(state, "x_ref_best", bench::Bound::Max, 1.2);
        bench::putGoal(state, "unpost_x_ref_best", bench::Bound::Max, 1.2);
    }
    bench::putLoad(state);
}

// ---- one voucher a call ----

void BM_Posting(benchmark::State& state, fixture::BackendKind kind)
{
    std::unique_ptr<fixture::TempServer> server; // goes after the connection
    db::Connection conn;
    QString cs;
    const QVector<qint64> ids = openSetWithVouchers(state, kind, conn, server, &cs, kVouchers);
    if (ids.isEmpty())
        return;
    auto calls = [&](const QString& procedure) {
        for (qint64 id : ids) {
            const db::ProcResult r = conn.call(procedure, {id, 1});
            if (r.returnValue.value_or(-1) != 1)
                throw db::DbError(db::kCommandFailed, r.output(QStringLiteral("@strReturnValue")).toString());
        }
    };
    // The floor under one call on this machine: a transaction that reads
    // one value, in the same two round trips a one-voucher post takes
    // ([BEGIN, the statement] and [COMMIT]), on the same connection layer
    // and server.
    auto floor = [&] {
        for (int i = 0; i < ids.size(); ++i) {
            db::Transaction tx(conn);
            benchmark::DoNotOptimize(conn.query(QStringLiteral("SELECT 1 AS fOne")).count());
            tx.commit();
        }
    };
    const int runs = bench::runCount(3);
    bench::Runs post, unpost, floorRuns;
    try {
        makeAncestorTable(conn);
        const Period p = currentPeriod(conn);
        for (auto _ : state) {
            for (int run = 0; run < runs; ++run) {
                post.add(bench::timeOnce([&] { calls(QStringLiteral("sp_WQ_VoucherPost")); }));
                spoilIfAsked(conn);
                const QString differs = difference(balanceRows(conn, QStringLiteral("tblAccountBal")), expectedRows(conn, p));
                unpost.add(bench::timeOnce([&] { calls(QStringLiteral("sp_WQ_VoucherUnPost")); }));
                floorRuns.add(bench::timeOnce(floor));
                if (!bench::checkAgree(state, differs.isEmpty() && allZero(conn, QStringLiteral("tblAccountBal")),
                                       differs.isEmpty() ? QStringLiteral("unposting every voucher left figures") : differs))
                    return;
            }
        }
    } catch (const db::DbError& e) {
        bench::fail(state, e.text());
        return;
    }
    const double n = ids.size();
    bench::putCounter(state, "vouchers", n);
    bench::putRates(state, "post", n, post);
    bench::putRates(state, "unpost", n, unpost);
    bench::putRates(state, "floor", n, floorRuns);
    bench::putRatios(state, "x_floor", post, floorRuns);
    if (isPg(kind))
        bench::putGoal(state, "post_best_per_s", bench::Bound::Min, 1000);
    bench::putLoad(state);
}

BENCHMARK_CAPTURE(BM_BatchPosting, embedded, fixture::BackendKind::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_BatchPosting, postgresql, fixture::BackendKind::PostgreSql)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Posting, embedded, fixture::BackendKind::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Posting, postgresql, fixture::BackendKind::PostgreSql)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qz::database::ensureProcedures();
    if (const std::optional<int> child = qz::bench::runChildIfAsked(argc, argv))
        return *child;
    return qz::bench::runBenchmarks(&argc, argv);
}

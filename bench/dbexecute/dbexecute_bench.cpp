// Rows written per second by one INSERT executed again and again inside a
// transaction: through Connection::execute, and through each engine's own
// prepared statement (SQLite's C interface with the same WAL settings as the
// layer's; libpq's PQexecPrepared), run for run: QZ_BENCH_RUNS runs (default
// 5) of 20,000 rows each, in turn, the first the cold one (measure.h).
// Counters: rows_*_per_s and ref_rows_*_per_s (cold and best), x_ref_* (our
// time ÷ the engine's). The two tables are checked to hold the same rows
// (agree): their count, the sums of ids and amounts and the names.
//
// The PostgreSQL half needs a server for tests (QZ_PG_SERVER, QZ_PG_USER,
// QZ_PG_PASSWORD, as scripts/pg-test-server.sh prints them); without one it
// is skipped.
#include "bench/measure.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

using namespace qz::db;

namespace {

constexpr int kRows = 20000;
const char* const kTable = "CREATE TABLE tblBench (fId INTEGER, fName VARCHAR(40), fAmount NUMERIC(18,6))";
const QString kInsert = QStringLiteral("INSERT INTO tblBench (fId, fName, fAmount) VALUES (?, ?, ?)");
// Amounts summed in whole cents: a sum of the embedded store's doubles is
// not exact.
const char* const kSummary =
    "SELECT COUNT(*), SUM(fId), SUM(CAST(ROUND(fAmount * 100) AS BIGINT)), MIN(fName), MAX(fName) FROM tblBench";

bool havePg()
{
    return !qEnvironmentVariable("QZ_PG_SERVER").isEmpty();
}

ConnectionInfo serverInfo(bool pg)
{
    ConnectionInfo info;
    if (pg) {
        info.server = qEnvironmentVariable("QZ_PG_SERVER");
        info.user = qEnvironmentVariable("QZ_PG_USER");
        info.password = qEnvironmentVariable("QZ_PG_PASSWORD");
    } else {
        info.server = QStringLiteral("(local)");
        info.integratedSecurity = true;
    }
    return info;
}

// A fresh database with the bench table, opened.
std::unique_ptr<Connection> freshDatabase(bool pg, const QString& name)
{
    const ConnectionInfo master = serverInfo(pg);
    auto b = backendFor(master.server);
    if (b->databaseExists(master, name))
        b->dropDatabase(master, name);
    b->createDatabase(master, name);
    ConnectionInfo info = master;
    info.database = name;
    auto c = std::make_unique<Connection>();
    c->open(info);
    c->execute(QString::fromLatin1(kTable));
    return c;
}

// Our table's summary, one text.
QString summary(Connection& c)
{
    const Recordset rs = c.query(QString::fromLatin1(kSummary));
    QStringList out;
    for (int i = 0; i < rs.columnCount(); ++i)
        out << Recordset::toText(rs.value(0, i));
    return out.join(QLatin1Char(' '));
}

const QString kName = QStringLiteral("现金及银行存款");

// The engine's own client for the reference: prepared once, rows bound and
// stepped in one transaction per run.
class Reference {
public:
    virtual ~Reference() = default;
    virtual void insert(qint64 first, int rows) = 0;
    virtual QString summary() = 0;
};

class SqliteReference : public Reference {
public:
    explicit SqliteReference(const QString& file)
    {
        QFile::remove(file);
        sqlite3_open(QFile::encodeName(file).constData(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, kTable, nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, "INSERT INTO tblBench (fId, fName, fAmount) VALUES (?, ?, ?)", -1, &insert_, nullptr);
    }
    ~SqliteReference() override
    {
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    void insert(qint64 first, int rows) override
    {
        const QByteArray name = kName.toUtf8();
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (qint64 i = first; i < first + rows; ++i) {
            sqlite3_bind_int64(insert_, 1, i);
            sqlite3_bind_text(insert_, 2, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_double(insert_, 3, 1234.56);
            sqlite3_step(insert_);
            sqlite3_reset(insert_);
        }
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    QString summary() override
    {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, kSummary, -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        sqlite3_finalize(st);
        return out.join(QLatin1Char(' '));
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

class LibpqReference : public Reference {
public:
    LibpqReference()
    {
        freshDatabase(true, QStringLiteral("bench_libpq"));
        const QString server = qEnvironmentVariable("QZ_PG_SERVER");
        // The password comes from PGPASSWORD, never from a text of ours.
        const QByteArray ci = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                                  .arg(server.section(QLatin1Char(':'), 0, 0), server.section(QLatin1Char(':'), 1, 1),
                                       qEnvironmentVariable("QZ_PG_DB_PREFIX") + QStringLiteral("bench_libpq"),
                                       qEnvironmentVariable("QZ_PG_USER"))
                                  .toUtf8();
        conn_ = PQconnectdb(ci.constData());
        if (PQstatus(conn_) != CONNECTION_OK)
            throw DbError(kCommandFailed, QString::fromUtf8(PQerrorMessage(conn_)));
        PQclear(PQprepare(conn_, "ins", "INSERT INTO tblBench (fId, fName, fAmount) VALUES ($1, $2, $3)", 3, nullptr));
    }
    ~LibpqReference() override { PQfinish(conn_); }
    void insert(qint64 first, int rows) override
    {
        const QByteArray name = kName.toUtf8();
        PQclear(PQexec(conn_, "BEGIN"));
        for (qint64 i = first; i < first + rows; ++i) {
            const QByteArray id = QByteArray::number(i);
            const char* values[3] = {id.constData(), name.constData(), "1234.56"};
            PQclear(PQexecPrepared(conn_, "ins", 3, values, nullptr, nullptr, 0));
        }
        PQclear(PQexec(conn_, "COMMIT"));
    }
    QString summary() override
    {
        QStringList out;
        PGresult* r = PQexec(conn_, kSummary);
        for (int i = 0; i < PQnfields(r); ++i)
            out << QString::fromUtf8(PQgetvalue(r, 0, i));
        PQclear(r);
        return out.join(QLatin1Char(' '));
    }

private:
    PGconn* conn_ = nullptr;
};

void BM_Execute(benchmark::State& state, bool pg)
{
    namespace bench = qz::bench;
    if (pg && !havePg()) {
        bench::skip(state, QStringLiteral("no PostgreSQL server (QZ_PG_SERVER)"));
        return;
    }
    const QVariant name = kName;
    const QVariant amount = QVariant::fromValue(*qz::Decimal::parse("1234.56"));
    const int runs = bench::runCount(5);
    bench::Runs ours, ref;
    QString oursSummary, refSummary;
    try {
        auto c = freshDatabase(pg, QStringLiteral("bench_exec"));
        std::unique_ptr<Reference> engine;
        if (pg)
            engine = std::make_unique<LibpqReference>();
        else
            engine = std::make_unique<SqliteReference>(qEnvironmentVariable("QZ_DATA_DIR") + QStringLiteral("/capi.db"));
        for (auto _ : state) {
            for (int run = 0; run < runs; ++run) {
                const qint64 first = qint64(run) * kRows + 1;
                ours.add(bench::timeOnce([&] {
                    c->begin();
                    for (qint64 i = first; i < first + kRows; ++i)
                        c->execute(kInsert, {i, name, amount});
                    c->commit();
                }));
                ref.add(bench::timeOnce([&] { engine->insert(first, kRows); }));
            }
        }
        if (bench::spoilRequested()) // one row fewer
            c->execute(QStringLiteral("DELETE FROM tblBench WHERE fId = 1"));
        oursSummary = summary(*c);
        refSummary = engine->summary();
    } catch (const DbError& e) {
        bench::fail(state, e.text());
        return;
    }
    if (!bench::checkAgree(state, oursSummary == refSummary, QStringLiteral("ours %1, the engine's %2").arg(oursSummary, refSummary)))
        return;
    bench::putRates(state, "rows", kRows, ours);
    bench::putRates(state, "ref_rows", kRows, ref);
    bench::putRatios(state, "x_ref", ours, ref);
    bench::putLoad(state);
}

} // namespace

BENCHMARK_CAPTURE(BM_Execute, embedded, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Execute, postgresql, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("QZ_DATA_DIR", dir.path().toUtf8());
    if (qEnvironmentVariable("QZ_PG_DB_PREFIX").isEmpty())
        qputenv("QZ_PG_DB_PREFIX", "qzbench_");
    if (havePg() && qEnvironmentVariable("PGPASSWORD").isEmpty())
        qputenv("PGPASSWORD", qgetenv("QZ_PG_PASSWORD")); // for the engine's own client
    return qz::bench::runBenchmarks(&argc, argv);
}

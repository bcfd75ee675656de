// Rows written per second by one INSERT executed again and again inside a
// transaction: through Connection::execute, and through each engine's own
// prepared statement, side by side in one run.
//
// The PostgreSQL half needs a server for tests (QZ_PG_SERVER, QZ_PG_USER,
// QZ_PG_PASSWORD, as scripts/pg-test-server.sh prints them); without one it
// is skipped.
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

using namespace qz::db;

namespace {

const char* const kTable = "CREATE TABLE tblBench (fId INTEGER, fName VARCHAR(40), fAmount NUMERIC(18,6))";
const QString kInsert = QStringLiteral("INSERT INTO tblBench (fId, fName, fAmount) VALUES (?, ?, ?)");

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

void executeThroughLayer(benchmark::State& state, bool pg)
{
    if (pg && !havePg()) {
        state.SkipWithError("no PostgreSQL server (QZ_PG_SERVER)");
        return;
    }
    auto c = freshDatabase(pg, QStringLiteral("bench_exec"));
    const QVariant name = QStringLiteral("现金及银行存款");
    const QVariant amount = QVariant::fromValue(*qz::Decimal::parse("1234.56"));
    c->begin();
    qint64 i = 0;
    for (auto _ : state)
        c->execute(kInsert, {++i, name, amount});
    c->commit();
    state.SetItemsProcessed(state.iterations());
}

void BM_Execute_Embedded(benchmark::State& state) { executeThroughLayer(state, false); }
void BM_Execute_PostgreSql(benchmark::State& state) { executeThroughLayer(state, true); }

void BM_SqliteCApi(benchmark::State& state)
{
    const QString file = qEnvironmentVariable("QZ_DATA_DIR") + QStringLiteral("/capi.db");
    QFile::remove(file);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, kTable, nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tblBench (fId, fName, fAmount) VALUES (?, ?, ?)", -1, &st, nullptr);
    const QByteArray name = QStringLiteral("现金及银行存款").toUtf8();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    qint64 i = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, ++i);
        sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_STATIC);
        sqlite3_bind_double(st, 3, 1234.56);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}

void BM_LibpqPrepared(benchmark::State& state)
{
    if (!havePg()) {
        state.SkipWithError("no PostgreSQL server (QZ_PG_SERVER)");
        return;
    }
    freshDatabase(true, QStringLiteral("bench_libpq"));
    const QString server = qEnvironmentVariable("QZ_PG_SERVER");
    const QByteArray ci = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                              .arg(server.section(QLatin1Char(':'), 0, 0), server.section(QLatin1Char(':'), 1, 1),
                                   qEnvironmentVariable("QZ_PG_DB_PREFIX") + QStringLiteral("bench_libpq"),
                                   qEnvironmentVariable("QZ_PG_USER"), qEnvironmentVariable("QZ_PG_PASSWORD"))
                              .toUtf8();
    PGconn* conn = PQconnectdb(ci.constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(conn));
        PQfinish(conn);
        return;
    }
    PQclear(PQprepare(conn, "ins", "INSERT INTO tblBench (fId, fName, fAmount) VALUES ($1, $2, $3)", 3, nullptr));
    PQclear(PQexec(conn, "BEGIN"));
    const QByteArray name = QStringLiteral("现金及银行存款").toUtf8();
    qint64 i = 0;
    for (auto _ : state) {
        const QByteArray id = QByteArray::number(++i);
        const char* values[3] = {id.constData(), name.constData(), "1234.56"};
        PQclear(PQexecPrepared(conn, "ins", 3, values, nullptr, nullptr, 0));
    }
    PQclear(PQexec(conn, "COMMIT"));
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_Execute_Embedded)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SqliteCApi)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Execute_PostgreSql)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LibpqPrepared)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("QZ_DATA_DIR", dir.path().toUtf8());
    if (qEnvironmentVariable("QZ_PG_DB_PREFIX").isEmpty())
        qputenv("QZ_PG_DB_PREFIX", "qzbench_");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

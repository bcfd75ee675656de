// Backup and restore of an account set whose widest table (the chart of
// accounts, 25 columns) holds a million rows, beside the engines' own tools
// in the same run: on the embedded store VACUUM INTO (what `.backup` makes)
// and SQLite's online backup into a new file (what `.restore` does); on
// PostgreSQL pg_dump -Fc and createdb + pg_restore. Each case reports its
// peak resident memory (ours: the process's high-water mark, reset before
// the case; the tools': their own, from the kernel).
//
// The PostgreSQL half needs a server for tests (QZ_PG_SERVER, QZ_PG_USER,
// QZ_PG_PASSWORD, as scripts/pg-test-server.sh prints them) and pg_dump and
// pg_restore on the PATH or in /usr/lib/postgresql/*/bin; without them it is
// skipped. QZ_BENCH_ROWS changes the number of rows.
#include "bench/memory.h"
#include "database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/pgbackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

using namespace qz;

namespace {

QTemporaryDir* g_dir = nullptr;

int rowCount()
{
    const int n = qEnvironmentVariableIntValue("QZ_BENCH_ROWS");
    return n > 0 ? n : 1000000;
}

bool havePg()
{
    return !qEnvironmentVariable("QZ_PG_SERVER").isEmpty();
}

db::ConnectionInfo serverInfo(bool pg)
{
    db::ConnectionInfo info;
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

db::ConnectionInfo databaseInfo(bool pg, const QString& name)
{
    db::ConnectionInfo info = serverInfo(pg);
    info.database = name;
    return info;
}

void dropIfThere(bool pg, const QString& name)
{
    const auto master = serverInfo(pg);
    auto b = db::backendFor(master.server);
    if (b->databaseExists(master, name))
        b->dropDatabase(master, name);
}

// The set to back up, made once per backend: the blank template with a
// million accounts.
void ensureSource(bool pg)
{
    static bool made[2] = {false, false};
    if (made[pg])
        return;
    dropIfThere(pg, QStringLiteral("bench_src"));
    database::restoreAccountSet(serverInfo(pg), database::templatePath(), QStringLiteral("bench_src"));
    db::Connection c;
    c.open(databaseInfo(pg, QStringLiteral("bench_src")));
    db::Transaction t(c);
    c.execute(QStringLiteral("DELETE FROM tblAccount"));
    c.execute(QStringLiteral(
                  "INSERT INTO tblAccount (fItemId, fNumber, fName, fFullName, fLevel, fDetail, fParentId, fRootId, "
                  "fGroupId, fDC, fCurrencyId, fAdjustRate, fIsLock, fStatus, fCheckerId, fUnitGroupId, fMeasureUnitId, "
                  "fDetailId, f1, f2, f3, f4, f5, f6, fHelpNumber) "
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                  "SELECT i, '1001.' || i, '明细科目' || i, '资产/流动资产/明细科目' || i, 3, 1, i / 10, i / 100, 101, 1, "
                  "1, 0, 0, 0, 0, 0, 0, 0, i % 2, 0, i % 3, 0, 1, 0, 'MX' || i FROM n")
                  .arg(rowCount()));
    t.commit();
    made[pg] = true;
}

// ---- memory ----

using qz::bench::resetPeak;
using qz::bench::statusKb;

double peakMiB()
{
    return double(statusKb("VmHWM:")) / 1024.0;
}

// Runs a program; answers its peak resident memory in MiB, or -1 when it failed.
double runTool(const QString& program, const QStringList& args)
{
    QList<QByteArray> argv{QFile::encodeName(program)};
    for (const QString& a : args)
        argv << a.toUtf8();
    std::vector<char*> ptrs;
    for (QByteArray& a : argv)
        ptrs.push_back(a.data());
    ptrs.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, ptrs[0], nullptr, nullptr, ptrs.data(), environ) != 0)
        return -1;
    int status = 0;
    struct rusage ru {};
    if (wait4(pid, &status, 0, &ru) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(ru.ru_maxrss) / 1024.0;
}

QString pgTool(const QString& name)
{
    for (const QString& d : QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                                                   QDir::Name | QDir::Reversed))
        if (QFile::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(d, name)))
            return QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(d, name);
    return name;
}

QStringList pgConnectionArgs()
{
    const QString server = qEnvironmentVariable("QZ_PG_SERVER");
    return {QStringLiteral("-h"), server.section(QLatin1Char(':'), 0, 0), QStringLiteral("-p"),
            server.section(QLatin1Char(':'), 1, 1), QStringLiteral("-U"), qEnvironmentVariable("QZ_PG_USER")};
}

// The embedded store's file of a database.
QString fileOf(const QString& database)
{
    sqlite3* db = nullptr;
    QString file;
    const QByteArray master = QFile::encodeName(db::embeddedDataDir() + QStringLiteral("/master.db"));
    if (sqlite3_open_v2(master.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT fFile FROM qz_databases WHERE lower(fName) = lower(?)", -1, &st, nullptr);
        const QByteArray n = database.toUtf8();
        sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW)
            file = db::embeddedDataDir() + QLatin1Char('/') + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return file;
}

// ---- cases ----

void ourBackup(benchmark::State& state, bool pg)
{
    if (pg && !havePg()) {
        state.SkipWithError("no PostgreSQL server (QZ_PG_SERVER)");
        return;
    }
    ensureSource(pg);
    const QString path = g_dir->filePath(pg ? "pg.qz" : "lite.qz");
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        db::Connection c;
        c.open(databaseInfo(pg, QStringLiteral("bench_src")));
        resetPeak();
        state.ResumeTiming();
        database::backupAccountSet(c, path);
        peak = std::max(peak, peakMiB());
    }
    state.counters["peak_MiB"] = peak;
    state.counters["file_MiB"] = double(QFileInfo(path).size()) / 1048576.0;
}

void ourRestore(benchmark::State& state, bool pg)
{
    if (pg && !havePg()) {
        state.SkipWithError("no PostgreSQL server (QZ_PG_SERVER)");
        return;
    }
    const QString path = g_dir->filePath(pg ? "pg.qz" : "lite.qz");
    if (!QFile::exists(path)) {
        state.SkipWithError("run the backup case first");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropIfThere(pg, QStringLiteral("bench_restored"));
        resetPeak();
        state.ResumeTiming();
        database::restoreAccountSet(serverInfo(pg), path, QStringLiteral("bench_restored"));
        peak = std::max(peak, peakMiB());
    }
    state.counters["peak_MiB"] = peak;
}

void BM_Backup_Embedded(benchmark::State& state) { ourBackup(state, false); }
void BM_Restore_Embedded(benchmark::State& state) { ourRestore(state, false); }
void BM_Backup_PostgreSql(benchmark::State& state) { ourBackup(state, true); }
void BM_Restore_PostgreSql(benchmark::State& state) { ourRestore(state, true); }

void BM_SqliteVacuumInto(benchmark::State& state)
{
    ensureSource(false);
    const QString source = fileOf(QStringLiteral("bench_src"));
    const QString copy = g_dir->filePath("vacuum.db");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(source).constData(), &db);
        const QByteArray sql = "VACUUM INTO '" + QFile::encodeName(copy) + "'";
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
    }
    state.counters["file_MiB"] = double(QFileInfo(copy).size()) / 1048576.0;
}

void BM_SqliteRestore(benchmark::State& state)
{
    const QString copy = g_dir->filePath("vacuum.db");
    const QString target = g_dir->filePath("restored.db");
    if (!QFile::exists(copy)) {
        state.SkipWithError("run the VACUUM INTO case first");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        // What the shell's .restore does: the online backup from the file.
        sqlite3 *from = nullptr, *to = nullptr;
        sqlite3_open(QFile::encodeName(copy).constData(), &from);
        sqlite3_open(QFile::encodeName(target).constData(), &to);
        sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
        sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        sqlite3_close(from);
        sqlite3_close(to);
    }
}

void BM_PgDump(benchmark::State& state)
{
    if (!havePg()) {
        state.SkipWithError("no PostgreSQL server (QZ_PG_SERVER)");
        return;
    }
    ensureSource(true);
    const QString path = g_dir->filePath("dump.fc");
    double peak = 0;
    for (auto _ : state) {
        const double p = runTool(pgTool(QStringLiteral("pg_dump")),
                                 pgConnectionArgs() + QStringList{QStringLiteral("-Fc"), QStringLiteral("-f"), path,
                                                                  db::PgBackend::physicalName(QStringLiteral("bench_src"))});
        if (p < 0)
            state.SkipWithError("pg_dump failed");
        peak = std::max(peak, p);
    }
    state.counters["peak_MiB"] = peak;
    state.counters["file_MiB"] = double(QFileInfo(path).size()) / 1048576.0;
}

void BM_PgRestore(benchmark::State& state)
{
    if (!havePg()) {
        state.SkipWithError("no PostgreSQL server (QZ_PG_SERVER)");
        return;
    }
    const QString path = g_dir->filePath("dump.fc");
    const QString target = db::PgBackend::physicalName(QStringLiteral("bench_pgrestored"));
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        runTool(pgTool(QStringLiteral("dropdb")), pgConnectionArgs() + QStringList{QStringLiteral("--if-exists"), target});
        state.ResumeTiming();
        runTool(pgTool(QStringLiteral("createdb")), pgConnectionArgs() + QStringList{QStringLiteral("-T"),
                                                                                   QStringLiteral("template0"), target});
        const double p = runTool(pgTool(QStringLiteral("pg_restore")),
                                 pgConnectionArgs() + QStringList{QStringLiteral("-d"), target, path});
        if (p < 0)
            state.SkipWithError("pg_restore failed");
        peak = std::max(peak, p);
    }
    state.counters["peak_MiB"] = peak;
}

} // namespace

BENCHMARK(BM_Backup_Embedded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SqliteVacuumInto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Restore_Embedded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SqliteRestore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Backup_PostgreSql)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PgDump)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Restore_PostgreSql)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PgRestore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    qputenv("QZ_DATA_DIR", QFile::encodeName(dir.filePath("server")));
    if (qEnvironmentVariable("QZ_PG_DB_PREFIX").isEmpty())
        qputenv("QZ_PG_DB_PREFIX", "qzbench_");
    if (havePg() && qEnvironmentVariable("PGPASSWORD").isEmpty())
        qputenv("PGPASSWORD", qgetenv("QZ_PG_PASSWORD")); // for pg_dump and pg_restore
    database::ensureProcedures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (havePg())
        for (const char* n : {"bench_src", "bench_restored"})
            try { dropIfThere(true, QString::fromLatin1(n)); } catch (...) {}
    if (havePg())
        runTool(pgTool(QStringLiteral("dropdb")),
                pgConnectionArgs() + QStringList{QStringLiteral("--if-exists"),
                                                 db::PgBackend::physicalName(QStringLiteral("bench_pgrestored"))});
    return 0;
}

// Backup and restore of an account set whose widest table (the chart of
// accounts, 25 columns) holds a million rows, beside the engines' own tools
// in the same runs: on the embedded store VACUUM INTO (what `.backup` makes)
// and SQLite's online backup into a new file (what `.restore` does); on
// PostgreSQL pg_dump -Fc and createdb + pg_restore.
//
// Each case runs QZ_BENCH_RUNS times (default 3), in turn with its
// reference (measure.h): backup_cold_ms / backup_best_ms and ref_backup_*,
// restore_* and ref_restore_*, x_backup_* and x_restore_* (ours ÷ the
// tool's). The restored set is checked against the source and against the
// tool's restored copy (agree): the tables' row counts and a fingerprint of
// the chart (its count, sums of ids, parents and name lengths, first and last
// code). Memory, each in a process of its own: ours in a child that did
// nothing but the backup (or the restore), beside the same child without it
// (backup_peak_mib, backup_base_mib, backup_case_mib; restore_*); the tools'
// as their own peak (ref_backup_peak_mib, ref_restore_peak_mib): pg_dump and
// pg_restore as the programs they are, VACUUM INTO and the online backup in
// a child that did nothing else.
//
// The PostgreSQL half needs a server for tests (QZ_PG_SERVER, QZ_PG_USER,
// QZ_PG_PASSWORD, as scripts/pg-test-server.sh prints them) and pg_dump and
// pg_restore on the PATH or in /usr/lib/postgresql/*/bin; without them it is
// skipped. QZ_BENCH_ROWS changes the number of rows.
#include "bench/measure.h"
#include "database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/pgbackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace qz;

namespace {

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

// ---- the copies compared ----

const char* const kChartPrint =
    "SELECT COUNT(*), SUM(fItemId), SUM(fParentId), SUM(LENGTH(fName)), SUM(LENGTH(fFullName)), MIN(fNumber), "
    "MAX(fNumber) FROM tblAccount";

// The tables (name: rows) and the chart's fingerprint, one text.
QString fingerprint(db::Connection& c)
{
    QStringList out;
    QStringList tables;
    for (const QString& t : c.tables())
        if (!t.startsWith(QLatin1String("sqlite_")))
            tables << t.toLower();
    tables.sort();
    for (const QString& t : tables)
        out << t + QLatin1Char(':') + c.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(t)).text(0, QStringLiteral("n"));
    const db::Recordset rs = c.query(QString::fromLatin1(kChartPrint));
    for (int i = 0; i < rs.columnCount(); ++i)
        out << db::Recordset::toText(rs.value(0, i));
    return out.join(QLatin1Char(' '));
}

// The same of an SQLite file outside the store (the tools' copies).
QString fileFingerprint(const QString& file)
{
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("cannot open %1").arg(file);
    }
    auto rows = [&](const QByteArray& sql) {
        QList<QStringList> result;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const int type = sqlite3_column_type(st, i);
                row << (type == SQLITE_NULL ? QStringLiteral("NULL")
                        : type == SQLITE_TEXT
                            ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)))
                            : QString::number(sqlite3_column_int64(st, i)));
            }
            result << row;
        }
        sqlite3_finalize(st);
        return result;
    };
    QStringList tables;
    for (const QStringList& r : rows("SELECT name FROM sqlite_master WHERE type = 'table'"))
        if (!r.value(0).startsWith(QLatin1String("sqlite_")))
            tables << r.value(0).toLower();
    tables.sort();
    for (const QString& t : tables)
        out << t + QLatin1Char(':') + rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t).toUtf8()).value(0).value(0);
    out += rows(kChartPrint).value(0);
    sqlite3_close(db);
    return out.join(QLatin1Char(' '));
}

// ---- the tools ----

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

// Runs an engine's program; answers its own peak, or throws.
bench::Peak runTool(const QString& name, const QStringList& args)
{
    const bench::Peak p = bench::peakOf(pgTool(name), pgConnectionArgs() + args);
    if (!p.ok())
        throw db::DbError(db::kCommandFailed, QStringLiteral("%1 failed (exit %2)").arg(name).arg(p.exitCode));
    return p;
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

// VACUUM INTO: the embedded engine's own copy of a database file.
void vacuumInto(const QString& source, const QString& copy)
{
    QFile::remove(copy);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(source).constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "VACUUM INTO ?", -1, &st, nullptr);
    const QByteArray target = QFile::encodeName(copy);
    sqlite3_bind_text(st, 1, target.constData(), int(target.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    const QString error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    if (rc != SQLITE_DONE)
        throw db::DbError(db::kCommandFailed, QStringLiteral("VACUUM INTO: ") + error);
}

// What the shell's .restore does: the online backup from the file into a
// new one.
void onlineRestore(const QString& copy, const QString& target)
{
    QFile::remove(target);
    sqlite3 *from = nullptr, *to = nullptr;
    sqlite3_open(QFile::encodeName(copy).constData(), &from);
    sqlite3_open(QFile::encodeName(target).constData(), &to);
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    const int rc = b ? sqlite3_backup_step(b, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(b);
    sqlite3_close(from);
    sqlite3_close(to);
    if (rc != SQLITE_DONE)
        throw db::DbError(db::kCommandFailed, QStringLiteral("the online backup failed"));
}

// ---- memory children: argument 1 "pg" or "lite", then files ----

const bool childrenRegistered = [] {
    bench::registerChild(QStringLiteral("backup"), [](const bench::ChildRun& run) {
        const bool pg = run.args.value(0) == QLatin1String("pg");
        db::Connection c;
        c.open(databaseInfo(pg, QStringLiteral("bench_src")));
        if (!run.base)
            database::backupAccountSet(c, run.args.value(1));
        return 0;
    });
    bench::registerChild(QStringLiteral("restore"), [](const bench::ChildRun& run) {
        const bool pg = run.args.value(0) == QLatin1String("pg");
        if (!run.base)
            database::restoreAccountSet(serverInfo(pg), run.args.value(1), QStringLiteral("bench_child"));
        return 0;
    });
    bench::registerChild(QStringLiteral("vacuum-into"), [](const bench::ChildRun& run) {
        if (!run.base)
            vacuumInto(run.args.value(0), run.args.value(1));
        return 0;
    });
    bench::registerChild(QStringLiteral("online-restore"), [](const bench::ChildRun& run) {
        if (!run.base)
            onlineRestore(run.args.value(0), run.args.value(1));
        return 0;
    });
    return true;
}();

QTemporaryDir* g_dir = nullptr;

void BM_BackupRestore(benchmark::State& state, bool pg)
{
    if (pg && !havePg()) {
        bench::skip(state, QStringLiteral("no PostgreSQL server (QZ_PG_SERVER)"));
        return;
    }
    const QString kind = pg ? QStringLiteral("pg") : QStringLiteral("lite");
    const QString ours = g_dir->filePath(kind + QStringLiteral(".qz"));
    const QString dump = g_dir->filePath(kind + QStringLiteral(".dump"));
    const QString toolRestored = g_dir->filePath(QStringLiteral("restored.db"));
    const QString toolDatabase = db::PgBackend::physicalName(QStringLiteral("bench_pgrestored"));
    const int runs = bench::runCount(3);
    bench::Runs backup, refBackup, restore, refRestore;
    double refBackupPeak = 0, refRestorePeak = 0;
    QString source, restored, toolCopy;
    try {
        ensureSource(pg);
        const QString sourceFile = pg ? QString() : fileOf(QStringLiteral("bench_src"));
        {
            db::Connection c;
            c.open(databaseInfo(pg, QStringLiteral("bench_src")));
            source = fingerprint(c);
        }
        for (auto _ : state) {
            for (int run = 0; run < runs; ++run) {
                QFile::remove(ours);
                backup.add(bench::timeOnce([&] {
                    db::Connection c;
                    c.open(databaseInfo(pg, QStringLiteral("bench_src")));
                    database::backupAccountSet(c, ours);
                }));
                QFile::remove(dump);
                refBackup.add(bench::timeOnce([&] {
                    if (pg)
                        refBackupPeak = std::max(refBackupPeak, runTool(QStringLiteral("pg_dump"),
                                                                        {QStringLiteral("-Fc"), QStringLiteral("-f"), dump,
                                                                         db::PgBackend::physicalName(QStringLiteral("bench_src"))})
                                                                    .mib());
                    else
                        vacuumInto(sourceFile, dump);
                }));
                dropIfThere(pg, QStringLiteral("bench_restored"));
                restore.add(bench::timeOnce([&] {
                    database::restoreAccountSet(serverInfo(pg), ours, QStringLiteral("bench_restored"));
                }));
                if (pg)
                    runTool(QStringLiteral("dropdb"), {QStringLiteral("--if-exists"), toolDatabase});
                refRestore.add(bench::timeOnce([&] {
                    if (pg) {
                        runTool(QStringLiteral("createdb"), {QStringLiteral("-T"), QStringLiteral("template0"), toolDatabase});
                        refRestorePeak = std::max(refRestorePeak,
                                                  runTool(QStringLiteral("pg_restore"), {QStringLiteral("-d"), toolDatabase, dump}).mib());
                    } else {
                        onlineRestore(dump, toolRestored);
                    }
                }));
            }
        }
        db::Connection c;
        c.open(databaseInfo(pg, QStringLiteral("bench_restored")));
        if (bench::spoilRequested()) // one name a character longer
            c.execute(QStringLiteral("UPDATE tblAccount SET fName = fName || 'x' WHERE fItemId = 1"));
        restored = fingerprint(c);
        c.close();
        if (pg) {
            db::Connection t;
            t.open(databaseInfo(true, QStringLiteral("bench_pgrestored")));
            toolCopy = fingerprint(t);
        } else {
            toolCopy = fileFingerprint(toolRestored);
        }
    } catch (const db::DbError& e) {
        bench::fail(state, e.text());
        return;
    }
    if (!bench::checkAgree(state, restored == source && toolCopy == source,
                           QStringLiteral("source %1; ours %2; the tool's %3").arg(source, restored, toolCopy)))
        return;

    // Memory, each in a process of its own.
    const QString childCopy = g_dir->filePath(QStringLiteral("child.qz"));
    if (!bench::putChildMemory(state, bench::childMemory(QStringLiteral("backup"), {kind, childCopy}), "backup_"))
        return;
    try {
        dropIfThere(pg, QStringLiteral("bench_child"));
    } catch (const db::DbError&) {
    }
    if (!bench::putChildMemory(state, bench::childMemory(QStringLiteral("restore"), {kind, ours}), "restore_"))
        return;
    try {
        dropIfThere(pg, QStringLiteral("bench_child"));
    } catch (const db::DbError&) {
    }
    if (!pg) {
        const bench::Peak vacuum = bench::childPeak(QStringLiteral("vacuum-into"), {fileOf(QStringLiteral("bench_src")),
                                                                                    g_dir->filePath(QStringLiteral("child.db"))});
        const bench::Peak online = bench::childPeak(QStringLiteral("online-restore"),
                                                    {dump, g_dir->filePath(QStringLiteral("child-restored.db"))});
        if (!vacuum.ok() || !online.ok()) {
            bench::fail(state, QStringLiteral("a memory child of the engine's copies failed"));
            return;
        }
        refBackupPeak = vacuum.mib();
        refRestorePeak = online.mib();
    }
    bench::putCounter(state, "ref_backup_peak_mib", refBackupPeak);
    bench::putCounter(state, "ref_restore_peak_mib", refRestorePeak);
    bench::putRuns(state, "backup", backup);
    bench::putRuns(state, "ref_backup", refBackup);
    bench::putRuns(state, "restore", restore);
    bench::putRuns(state, "ref_restore", refRestore);
    bench::putRatios(state, "x_backup", backup, refBackup);
    bench::putRatios(state, "x_restore", restore, refRestore);
    bench::putCounter(state, "file_mib", double(QFileInfo(ours).size()) / 1048576.0);
    bench::putCounter(state, "ref_file_mib", double(QFileInfo(dump).size()) / 1048576.0);
    bench::putCounter(state, "rows", rowCount());
    bench::putLoad(state);
}

} // namespace

BENCHMARK_CAPTURE(BM_BackupRestore, embedded, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_BackupRestore, postgresql, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A child inherits the data folder and the database prefix of its parent.
    const bool child = argc > 1 && QByteArray(argv[1]).startsWith("--qz-bench-child=");
    QTemporaryDir dir;
    g_dir = &dir;
    if (!child) {
        qputenv("QZ_DATA_DIR", QFile::encodeName(dir.filePath("server")));
        if (qEnvironmentVariable("QZ_PG_DB_PREFIX").isEmpty())
            qputenv("QZ_PG_DB_PREFIX", "qzbench_");
        if (havePg() && qEnvironmentVariable("PGPASSWORD").isEmpty())
            qputenv("PGPASSWORD", qgetenv("QZ_PG_PASSWORD")); // for pg_dump and pg_restore
    }
    database::ensureProcedures();
    if (const std::optional<int> code = bench::runChildIfAsked(argc, argv))
        return *code;
    const int status = bench::runBenchmarks(&argc, argv);
    if (havePg()) {
        for (const char* n : {"bench_src", "bench_restored", "bench_child"})
            try {
                dropIfThere(true, QString::fromLatin1(n));
            } catch (...) {
            }
        bench::peakOf(pgTool(QStringLiteral("dropdb")),
                      pgConnectionArgs() + QStringList{QStringLiteral("--if-exists"),
                                                       db::PgBackend::physicalName(QStringLiteral("bench_pgrestored"))});
    }
    return status;
}

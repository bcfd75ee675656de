#pragma once
// The demo-data generator's sets for the benchmarks, made once and kept as
// backups: `qz-demo-data account-set`, `vouchers N` (with the generator's
// extra options) and `post` on a fresh embedded server, the set backed up
// before and after posting into the cache folder.
//
//   QZ_BENCH_CACHE   the cache folder (default ~/.cache/qz-bench)
#include "database/schema.h"
#include "database/systeminfo.h"
#include "database/testing/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <cstdio>

namespace qz::bench {

struct Failure {
    QString text;
};

inline QString cacheDir()
{
    QString d = qEnvironmentVariable("QZ_BENCH_CACHE");
    if (d.isEmpty())
        d = QDir::homePath() + QStringLiteral("/.cache/qz-bench");
    QDir().mkpath(d);
    return d;
}

// name: the benchmark's own part of the file names ("ledger").
inline QString cacheFile(const QString& name, int vouchers, const QString& kind,
                         const QString& suffix = QStringLiteral("qz"))
{
    return QStringLiteral("%1/%2-%3-v%4-%5.%6")
        .arg(cacheDir(), name)
        .arg(vouchers)
        .arg(database::schemaVersion())
        .arg(kind, suffix);
}

inline void runDemoData(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qz-demo-data"), args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw Failure{QStringLiteral("qz-demo-data %1 failed: %2").arg(args.join(' '), QString::fromUtf8(p.readAllStandardOutput()))};
}

// Makes the two backups, cacheFile(name, vouchers, "unposted") and
// "posted", unless they are cached.
inline void ensureDemoSets(const QString& name, int vouchers, const QStringList& voucherOptions = {})
{
    if (QFile::exists(cacheFile(name, vouchers, "posted")) && QFile::exists(cacheFile(name, vouchers, "unposted")))
        return;
    fprintf(stderr, "making the demo set of %d vouchers (cached in %s)\n", vouchers, qPrintable(cacheDir()));
    fixture::TempServer server(fixture::BackendKind::Embedded);
    runDemoData({QStringLiteral("account-set")});
    QString dbName;
    {
        db::Connection master;
        master.open(server.masterConnectionString());
        dbName = master.query(QStringLiteral("SELECT fDBName FROM tblTarnokInfo")).text(0, QStringLiteral("fDBName"));
    }
    runDemoData(QStringList{QStringLiteral("vouchers"), QString::number(vouchers)} + voucherOptions);
    db::Connection conn;
    conn.open(server.connectionString(dbName));
    database::writeSetting(conn, database::sysinfo::kInitFinished, QStringLiteral("结束初始化"), QStringLiteral("1"));
    database::backupAccountSet(conn, cacheFile(name, vouchers, "unposted"));
    conn.close();
    runDemoData({QStringLiteral("post")});
    conn.open(server.connectionString(dbName));
    database::backupAccountSet(conn, cacheFile(name, vouchers, "posted"));
}

} // namespace qz::bench

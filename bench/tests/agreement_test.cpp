// A benchmark checks its result against its reference's: the posting
// benchmarks, run on a tiny set of this run's backend, pass with agree=1,
// and fail (exit code 1, the difference named) when the product's balances
// are spoiled by a cent before the check. The batch case also measures its
// memory in a child process of its own.
#include "database/testing/fixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Both posting benchmarks, one run each, on sets of 12 vouchers.
Outcome runBench(bool spoil)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QZ_BENCH_RUNS"), QStringLiteral("1"));
    env.insert(QStringLiteral("QZ_BENCH_VOUCHERS"), QStringLiteral("12"));
    env.insert(QStringLiteral("QZ_BENCH_BATCH_VOUCHERS"), QStringLiteral("12"));
    if (spoil)
        env.insert(QStringLiteral("QZ_BENCH_SPOIL"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    const QString backend = qz::fixture::defaultBackend() == qz::fixture::BackendKind::PostgreSql
                                ? QStringLiteral("postgresql")
                                : QStringLiteral("embedded");
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + QStringLiteral("/qz-bench-posting"),
            {QStringLiteral("--benchmark_filter=^BM_(BatchPosting|Posting)/%1").arg(backend)});
    Outcome o;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return o;
    o.exitCode = p.exitCode();
    o.out = QString::fromUtf8(p.readAllStandardOutput());
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

TEST(BenchAgreement, APostingBenchmarkPassesWhenItAgreesAndFailsWhenItsBalancesDisagree)
{
    if (!qz::fixture::backendAvailable(qz::fixture::defaultBackend()))
        return;
    const Outcome good = runBench(false);
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_EQ(good.out.count(QStringLiteral("agree=1")), 2) << good.out.toStdString();
    EXPECT_TRUE(good.out.contains(QStringLiteral("case_mib="))) << good.out.toStdString();

    const Outcome spoiled = runBench(true);
    EXPECT_EQ(spoiled.exitCode, 1) << spoiled.out.toStdString();
    EXPECT_EQ(spoiled.err.count(QStringLiteral("disagrees with its reference")), 2) << spoiled.err.toStdString();
    EXPECT_TRUE(spoiled.err.contains(QStringLiteral("2 benchmark case(s) failed"))) << spoiled.err.toStdString();
}

} // namespace

// The ledger, item-ledger and quantity-amount benchmarks on a tiny set of
// their own, on the backend of the test run: a case whose report agrees
// with its reference runs through, and the same case with its reference
// spoilt (QZ_BENCH_SPOIL=1) fails, and fails the program.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct BenchRun {
    int exitCode = -1;
    QString output;
};

BenchRun runBench(const QString& program, const QString& filter, const QString& cache, bool spoil)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QZ_BENCH_VOUCHERS"), QStringLiteral("200"));
    env.insert(QStringLiteral("QZ_BENCH_RUNS"), QStringLiteral("1"));
    env.insert(QStringLiteral("QZ_BENCH_CACHE"), cache);
    if (spoil)
        env.insert(QStringLiteral("QZ_BENCH_SPOIL"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("QZ_BENCH_SPOIL"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + QLatin1Char('/') + program,
            {QStringLiteral("--benchmark_filter=") + filter});
    BenchRun r;
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

TEST(LedgerBenchChecks, ACaseAgreeingWithItsReferencePassesAndASpoiltOneFailsTheProgram)
{
    const bool postgres = qEnvironmentVariable("QZ_TEST_BACKEND") == QLatin1String("postgresql");
    if (postgres && qEnvironmentVariableIsEmpty("QZ_PG_SERVER"))
        GTEST_SKIP() << "no PostgreSQL server named (QZ_PG_SERVER)";
    const QString backend = postgres ? QStringLiteral("postgresql") : QStringLiteral("embedded");
    struct Case {
        const char* program;
        const char* filter; // %1: the backend
        int cases;
    };
    const Case cases[] = {
        {"qz-bench-ledger", "(GeneralLedger/Posted|DetailLedger/Account|VoucherSum)/%1", 3},
        {"qz-bench-itemledger", "hsxmBal/%1/Unposted", 1},
        {"qz-bench-qtyamount", "QtyAmount(Sum1|Detail)/%1/Unposted", 2},
    };
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    for (const Case& c : cases) {
        // The checks are the same code on either backend: on PostgreSQL (a
        // database made and dropped per case) one program shows them.
        if (postgres && QLatin1String(c.program) != QLatin1String("qz-bench-itemledger"))
            continue;
        const QString program = QString::fromLatin1(c.program);
        const QString filter = QString::fromLatin1(c.filter).arg(backend);
        const BenchRun fine = runBench(program, filter, cache.path(), false);
        EXPECT_EQ(fine.exitCode, 0) << c.program << "\n" << fine.output.toStdString();
        EXPECT_EQ(fine.output.count(QStringLiteral("agree=1")), c.cases) << c.program << "\n" << fine.output.toStdString();
        const BenchRun spoilt = runBench(program, filter, cache.path(), true);
        EXPECT_EQ(spoilt.exitCode, 1) << c.program << "\n" << spoilt.output.toStdString();
        EXPECT_EQ(spoilt.output.count(QStringLiteral("the result disagrees with its reference")), 2 * c.cases)
            << c.program << "\n" << spoilt.output.toStdString(); // the error line and the case's row
    }
}

} // namespace

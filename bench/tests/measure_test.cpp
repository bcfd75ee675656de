// The benchmarks' measuring (measure.h): the peak memory of a program they
// start is that program's own, whatever the benchmark itself holds.
#include "bench/measure.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {

TEST(BenchPeak, AProgramsPeakIsItsOwnNotTheBenchmarksAndItsExitCodeComesBack)
{
    // The benchmark holds 256 MiB when it starts the programs.
    std::vector<char> held(256u << 20);
    std::memset(held.data(), 1, held.size());

    const qz::bench::Peak small = qz::bench::peakOf(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")});
    ASSERT_TRUE(small.ok());
    EXPECT_LT(small.mib(), 32.0);

    // A program that itself holds 64 MB: its peak shows it.
    const qz::bench::Peak big = qz::bench::peakOf(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("x=$(head -c 64000000 /dev/zero | tr '\\000' a); exit 0")});
    ASSERT_TRUE(big.ok());
    EXPECT_GT(big.mib(), 60.0);
    EXPECT_LT(big.mib(), 200.0);

    const qz::bench::Peak failed = qz::bench::peakOf(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_FALSE(failed.ok());
    EXPECT_GE(held[12345], 1);
}

} // namespace

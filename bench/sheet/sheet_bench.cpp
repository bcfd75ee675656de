// Recalculation of 10,000 formula cells B_i = SUM(A_i:A_{i+9})*2 + B_{i-1}
// after a change of A1, which every formula depends on: our engine in exact
// decimals, and (when built with it) libixion in doubles as the reference,
// run for run. QZ_BENCH_RUNS runs (default 5) of 20 changes each, the first
// the cold one (measure.h): recalc_*_ms (one change and its recalculation),
// ref_recalc_*_ms and x_ref_* with the reference. The last cell is checked
// (agree) against its value worked out in whole numbers, and against the
// reference's when there is one.
#include "bench/measure.h"
#include "platform/sheet/workbook.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#ifdef QZ_BENCH_IXION
#include <ixion/address.hpp>
#include <ixion/document.hpp>
#endif

#include <string>

namespace {

constexpr int kCells = 10000;
constexpr int kChanges = 20;

std::string formulaOf(int i)
{
    std::string f = "SUM(A" + std::to_string(i) + ":A" + std::to_string(i + 9) + ")*2";
    if (i > 1)
        f += "+B" + std::to_string(i - 1);
    return f;
}

// A_i of the sheet, A1 being `first`.
qint64 valueOfA(int i, qint64 first)
{
    return i == 1 ? first : i % 7;
}

// B_kCells worked out in whole numbers.
qint64 expectedLast(qint64 first)
{
    qint64 b = 0;
    for (int i = 1; i <= kCells; ++i) {
        qint64 sum = 0;
        for (int j = i; j <= i + 9; ++j)
            sum += valueOfA(j, first);
        b = sum * 2 + b;
    }
    return b;
}

struct Engine {
    qz::sheet::Workbook w;
    Engine()
    {
        using namespace qz::sheet;
        w.setAutoCalc(false);
        for (int i = 1; i <= kCells + 9; ++i)
            w.setValue(CellAddress{0, i, 1}, CellValue::number(qz::Decimal(valueOfA(i, 1))));
        for (int i = 1; i <= kCells; ++i)
            w.setFormula(CellAddress{0, i, 2}, QString::fromStdString("=" + formulaOf(i)));
        w.recalculate();
        w.setAutoCalc(true);
    }
    void change(qint64 first) { w.setValue(qz::sheet::CellAddress{0, 1, 1}, qz::sheet::CellValue::number(qz::Decimal(first))); }
    qz::sheet::CellValue last() const { return w.value(qz::sheet::CellAddress{0, kCells, 2}); }
};

#ifdef QZ_BENCH_IXION
struct Ixion {
    ixion::document doc;
    Ixion()
    {
        doc.append_sheet("Sheet1");
        for (int i = 1; i <= kCells + 9; ++i)
            doc.set_numeric_cell(ixion::abs_address_t(0, i - 1, 0), double(valueOfA(i, 1)));
        for (int i = 1; i <= kCells; ++i)
            doc.set_formula_cell(ixion::abs_address_t(0, i - 1, 1), formulaOf(i));
        doc.calculate(0);
    }
    void change(qint64 first)
    {
        doc.set_numeric_cell(ixion::abs_address_t(0, 0, 0), double(first));
        doc.calculate(0);
    }
    double last() { return doc.get_numeric_value(ixion::abs_address_t(0, kCells - 1, 1)); }
};
#endif

void BM_Recalc(benchmark::State& state)
{
    namespace bench = qz::bench;
    Engine ours;
#ifdef QZ_BENCH_IXION
    Ixion ref;
#endif
    bench::Runs runs, refRuns;
    qint64 first = 1;
    for (auto _ : state) {
        for (int run = 0, n = bench::runCount(5); run < n; ++run) {
            const qint64 from = first;
            runs.add(bench::timeOnce([&] {
                for (int c = 0; c < kChanges; ++c)
                    ours.change(from + c % 5 + 1);
            }) / kChanges);
#ifdef QZ_BENCH_IXION
            refRuns.add(bench::timeOnce([&] {
                for (int c = 0; c < kChanges; ++c)
                    ref.change(from + c % 5 + 1);
            }) / kChanges);
#endif
            first = from + (kChanges - 1) % 5 + 1;
        }
    }
    const qint64 expected = expectedLast(first);
    const qz::sheet::CellValue v = ours.last();
    QString why;
    if (!v.isNumber() || v.number() != qz::Decimal(expected))
        why = QStringLiteral("B%1 is %2, %3 expected").arg(kCells).arg(v.displayText()).arg(expected);
#ifdef QZ_BENCH_IXION
    if (why.isEmpty() && ref.last() != double(expected))
        why = QStringLiteral("the reference gives %1, %2 expected").arg(ref.last(), 0, 'f', 0).arg(expected);
#endif
    if (!bench::checkAgree(state, why.isEmpty(), why))
        return;
    bench::putRuns(state, "recalc", runs);
#ifdef QZ_BENCH_IXION
    bench::putRuns(state, "ref_recalc", refRuns);
    bench::putRatios(state, "x_ref", runs, refRuns);
#endif
    bench::putCounter(state, "cells", kCells);
    bench::putLoad(state);
}
BENCHMARK(BM_Recalc)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return qz::bench::runBenchmarks(&argc, argv);
}

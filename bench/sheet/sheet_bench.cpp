// Recalculation of 10,000 formula cells B_i = SUM(A_i:A_{i+9})*2 + B_{i-1}
// after a change of A1, which every formula depends on: our engine in exact
// decimals, and (when built with it) libixion in doubles as the reference.
#include "platform/sheet/workbook.h"

#include <benchmark/benchmark.h>

#ifdef QZ_BENCH_IXION
#include <ixion/document.hpp>
#include <ixion/address.hpp>
#endif

#include <string>

namespace {

constexpr int kCells = 10000;

std::string formulaOf(int i)
{
    std::string f = "SUM(A" + std::to_string(i) + ":A" + std::to_string(i + 9) + ")*2";
    if (i > 1)
        f += "+B" + std::to_string(i - 1);
    return f;
}

void BM_RecalcEngine(benchmark::State& state)
{
    using namespace qz::sheet;
    Workbook w;
    w.setAutoCalc(false);
    for (int i = 1; i <= kCells + 9; ++i)
        w.setValue(CellAddress{0, i, 1}, CellValue::number(qz::Decimal(i % 7)));
    for (int i = 1; i <= kCells; ++i)
        w.setFormula(CellAddress{0, i, 2}, QString::fromStdString("=" + formulaOf(i)));
    w.recalculate();
    w.setAutoCalc(true);
    int v = 0;
    for (auto _ : state) {
        w.setValue(CellAddress{0, 1, 1}, CellValue::number(qz::Decimal(++v % 5)));
        benchmark::DoNotOptimize(w.value(CellAddress{0, kCells, 2}));
    }
    state.counters["cells"] = kCells;
}
BENCHMARK(BM_RecalcEngine)->Unit(benchmark::kMillisecond);

#ifdef QZ_BENCH_IXION
void BM_RecalcIxion(benchmark::State& state)
{
    ixion::document doc;
    doc.append_sheet("Sheet1");
    for (int i = 1; i <= kCells + 9; ++i)
        doc.set_numeric_cell(ixion::abs_address_t(0, i - 1, 0), double(i % 7));
    for (int i = 1; i <= kCells; ++i)
        doc.set_formula_cell(ixion::abs_address_t(0, i - 1, 1), formulaOf(i));
    doc.calculate(0);
    int v = 0;
    for (auto _ : state) {
        doc.set_numeric_cell(ixion::abs_address_t(0, 0, 0), double(++v % 5));
        doc.calculate(0);
        benchmark::DoNotOptimize(doc.get_numeric_value(ixion::abs_address_t(0, kCells - 1, 1)));
    }
    state.counters["cells"] = kCells;
}
BENCHMARK(BM_RecalcIxion)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();

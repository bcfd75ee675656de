// Fill time of the list grid: 20,000 ledger rows of 30 columns appended from
// tab-separated lines and shown (laid out and painted once).
//
//   qz-bench-listgrid              the Google Benchmark runs
//   qz-bench-listgrid --memory     resident memory before and after one fill
#include "bench/memory.h"
#include "tools/listgrid-demo/ledgerdemo.h"

#include <QApplication>
#include <QFile>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

constexpr int kRows = 20000;
constexpr int kCols = 30;

QStringList lines()
{
    QStringList out;
    out.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        out << qz::demo::ledgerLine(i, kCols);
    return out;
}

std::unique_ptr<qz::ui::ListGrid> fillAndShow(const QStringList& rows)
{
    auto grid = std::make_unique<qz::ui::ListGrid>();
    grid->resize(1200, 800);
    qz::demo::setupLedgerHeader(*grid, kCols - qz::demo::kLeadingCols);
    for (const QString& line : rows)
        grid->addItem(line);
    grid->show();
    grid->setRow(grid->fixedRows());
    grid->view()->viewport()->grab(); // lay out and paint what is in view
    QCoreApplication::processEvents();
    return grid;
}

void BM_FillAndShow(benchmark::State& state)
{
    const QStringList rows = lines();
    for (auto _ : state) {
        auto grid = fillAndShow(rows);
        benchmark::DoNotOptimize(grid->rows());
        state.PauseTiming();
        grid.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FillAndShow)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Fill and show with the lines made in the same loop, as a query feeds them.
void BM_GenerateFillAndShow(benchmark::State& state)
{
    for (auto _ : state) {
        auto grid = fillAndShow(lines());
        benchmark::DoNotOptimize(grid->rows());
        state.PauseTiming();
        grid.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateFillAndShow)->Unit(benchmark::kMillisecond)->MinTime(3.0);

using qz::bench::statusKb;

int memoryReport()
{
    // warm up Qt (fonts, styles) with an empty grid so the figure is the grid's own
    {
        qz::ui::ListGrid warm;
        warm.show();
        warm.grab();
        QCoreApplication::processEvents();
    }
    const long before = statusKb("VmRSS:");
    auto grid = fillAndShow(lines());
    const long after = statusKb("VmRSS:");
    const long peak = statusKb("VmHWM:");
    std::printf("rows %d, columns %d\n", grid->rows() - grid->fixedRows(), grid->cols());
    std::printf("resident before fill %ld KiB, after fill and show %ld KiB, grid %ld KiB, process peak %ld KiB\n",
                before, after, after - before, peak);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--memory") == 0)
            return memoryReport();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

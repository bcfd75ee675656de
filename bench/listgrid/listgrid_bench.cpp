// Fill time of the list grid: 20,000 ledger rows of 30 columns appended from
// tab-separated lines and shown (laid out and painted once).
// - BM_FillAndShow: the lines made beforehand; BM_GenerateFillAndShow: made
//   in the same loop, as a query feeds them.
// Each is run QZ_BENCH_RUNS times (default 5), a fresh grid each time:
// fill_cold_ms (the first run, fonts and styles still cold), fill_best_ms.
// The filled grid is checked against the lines, cell for cell (agree).
// Memory in a process of its own (measure.h): peak_mib (a child that warmed
// up Qt with an empty grid, made the lines, then filled and showed the
// grid), base_mib (the same child without the fill) and case_mib.
//
//   qz-bench-listgrid              the Google Benchmark runs
//   qz-bench-listgrid --memory     the memory figures alone
#include "bench/measure.h"
#include "tools/listgrid-demo/ledgerdemo.h"

#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

using namespace qz;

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

// Every data row of the grid holds its line's fields, in order.
bool sameAsLines(const qz::ui::ListGrid& grid, const QStringList& rows, QString* why)
{
    if (grid.rows() - grid.fixedRows() != rows.size()) {
        *why = QStringLiteral("%1 rows shown, %2 lines").arg(grid.rows() - grid.fixedRows()).arg(rows.size());
        return false;
    }
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList fields = rows[r].split(QLatin1Char('\t'));
        for (int c = 0; c < grid.cols(); ++c)
            if (grid.text(grid.fixedRows() + r, c) != fields.value(c)) {
                *why = QStringLiteral("row %1, column %2: \"%3\", the line has \"%4\"")
                           .arg(r + 1)
                           .arg(c)
                           .arg(grid.text(grid.fixedRows() + r, c), fields.value(c));
                return false;
            }
    }
    return true;
}

// An empty grid shown once, so that fonts and styles are loaded.
void warmUp()
{
    qz::ui::ListGrid warm;
    warm.show();
    warm.grab();
    QCoreApplication::processEvents();
}

// The memory child: the lines made and Qt warmed up, then (not in the base
// run) the grid filled and shown.
const bool childRegistered = bench::registerChild(QStringLiteral("fill"), [](const bench::ChildRun& run) {
    warmUp();
    const QStringList rows = lines();
    if (run.base)
        return rows.size() == kRows ? 0 : 1;
    auto grid = fillAndShow(rows);
    return grid->rows() - grid->fixedRows() == kRows ? 0 : 1;
});

void runFill(benchmark::State& state, bool generate)
{
    const QStringList made = lines();
    std::unique_ptr<qz::ui::ListGrid> last;
    bench::Runs runs;
    for (auto _ : state) {
        for (int i = 0, n = bench::runCount(5); i < n; ++i) {
            last.reset();
            QCoreApplication::processEvents();
            runs.add(bench::timeOnce([&] { last = generate ? fillAndShow(lines()) : fillAndShow(made); }));
        }
    }
    QString why;
    const bool same = sameAsLines(*last, made, &why);
    last.reset();
    if (!bench::checkAgree(state, same, why))
        return;
    if (!bench::putChildMemory(state, bench::childMemory(QStringLiteral("fill"), {})))
        return;
    bench::putRuns(state, "fill", runs);
    bench::putCounter(state, "rows", kRows);
    bench::putLoad(state);
}

void BM_FillAndShow(benchmark::State& state) { runFill(state, false); }
void BM_GenerateFillAndShow(benchmark::State& state) { runFill(state, true); }
BENCHMARK(BM_FillAndShow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_GenerateFillAndShow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int memoryReport()
{
    const bench::ChildMemory m = bench::childMemory(QStringLiteral("fill"), {});
    if (!m.ok())
        return 1;
    std::printf("rows %d, columns %d\n", kRows, kCols);
    std::printf("peak of a process that filled and showed the grid %.1f MiB, without the fill %.1f MiB, grid %.1f MiB\n",
                m.peak.mib(), m.base.mib(), m.peak.mib() - m.base.mib());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const std::optional<int> child = bench::runChildIfAsked(argc, argv))
        return *child;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--memory") == 0)
            return memoryReport();
    return bench::runBenchmarks(&argc, argv);
}

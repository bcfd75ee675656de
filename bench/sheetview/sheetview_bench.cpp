// Scrolling a sheet of 500 rows and 26 columns from top to bottom, one row a
// step, repainting each step: the report sheet view with fonts and borders
// on every cell against the list grid on the same texts, run for run:
// QZ_BENCH_RUNS passes (default 5) of each, the first the cold one (the
// fonts not yet loaded; measure.h). Counters: scroll_*_ms, ref_scroll_*_ms
// (the list grid's), x_ref_*. Both are checked (agree) to have shown the
// last row at the bottom of their passes.
//
//   qz-bench-sheetview     the Google Benchmark run (BM_Scroll)
#include "bench/measure.h"
#include "platform/sheet/view/sheetview.h"
#include "platform/ui/listgrid.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int kRows = 500;
constexpr int kColumns = 26;
constexpr int kWidth = 1200;
constexpr int kHeight = 800;

QString cellText(int row, int column)
{
    if (column == 1)
        return QStringLiteral("项目%1").arg(row);
    return QString::number(row * 37 + column * 1.25, 'f', 2);
}

std::unique_ptr<qz::sheet::SheetView> makeSheet()
{
    using namespace qz::sheet;
    auto view = std::make_unique<SheetView>();
    Workbook& book = view->workbook();
    book.setRowCount(0, kRows);
    book.setColumnCount(0, kColumns);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c) {
            const CellAddress at{0, r, c};
            if (c == 1)
                book.setValue(at, CellValue::text(cellText(r, c)));
            else
                book.setValue(at, CellValue::number(*qz::Decimal::parse(cellText(r, c))));
            CellFormat f;
            f.type = c == 1 ? celltype::Text : celltype::Number;
            f.fontName = (r + c) % 2 ? QStringLiteral("Noto Sans CJK SC") : QStringLiteral("DejaVu Sans");
            f.fontSize = 9 + (r + c) % 4;
            f.bold = r % 3 == 0;
            f.italic = c % 5 == 0;
            for (Side s : {Side::Left, Side::Right, Side::Top, Side::Bottom})
                f.border(s) = BorderLine{1 + (r + c) % 3, 0x800000};
            book.setFormat(at, f);
        }
    view->resize(kWidth, kHeight);
    view->refresh();
    view->show();
    QCoreApplication::processEvents();
    return view;
}

std::unique_ptr<qz::ui::ListGrid> makeListGrid()
{
    auto grid = std::make_unique<qz::ui::ListGrid>();
    grid->setCols(kColumns + 1);
    grid->setRows(1 + kRows);
    for (int c = 1; c <= kColumns; ++c)
        grid->setText(0, c, QString::number(c));
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c)
            grid->setText(r, c, cellText(r, c));
    grid->resize(kWidth, kHeight);
    grid->show();
    QCoreApplication::processEvents();
    return grid;
}

// One pass: every row once at the top, repainted each step; `atBottom` is
// asked at the last step whether the last row shows.
bool scrollPass(QWidget* viewport, QScrollBar* bar, const std::function<bool()>& atBottom)
{
    bool shown = false;
    for (int v = 0; v <= bar->maximum(); ++v) {
        bar->setValue(v);
        viewport->repaint();
        if (v == bar->maximum())
            shown = atBottom();
    }
    bar->setValue(0);
    return shown;
}

void BM_Scroll(benchmark::State& state)
{
    namespace bench = qz::bench;
    auto view = makeSheet();
    auto grid = makeListGrid();
    QTableView* table = grid->view();
    auto sheetAtBottom = [&] {
        const QRect r = view->cellRect(1, kRows);
        return r.isValid() && r.top() >= 0 && r.bottom() <= view->viewport()->height();
    };
    auto gridAtBottom = [&] {
        const QModelIndex last = table->model()->index(table->model()->rowCount() - 1, 1);
        const QRect r = table->visualRect(last);
        return r.isValid() && r.top() >= 0 && r.bottom() <= table->viewport()->height();
    };
    bool sheetShown = true, gridShown = true;
    bench::Runs runs, refRuns;
    for (auto _ : state) {
        for (int run = 0, n = bench::runCount(5); run < n; ++run) {
            runs.add(bench::timeOnce([&] {
                sheetShown = scrollPass(view->viewport(), view->verticalScrollBar(), sheetAtBottom) && sheetShown;
            }));
            refRuns.add(bench::timeOnce([&] {
                gridShown = scrollPass(table->viewport(), table->verticalScrollBar(), gridAtBottom) && gridShown;
            }));
        }
    }
    const QString why = !sheetShown ? QStringLiteral("the sheet never showed its last row")
                        : !gridShown ? QStringLiteral("the list grid never showed its last row")
                                     : QString();
    if (!bench::checkAgree(state, why.isEmpty(), why))
        return;
    bench::putRuns(state, "scroll", runs);
    bench::putRuns(state, "ref_scroll", refRuns);
    bench::putRatios(state, "x_ref", runs, refRuns);
    bench::putCounter(state, "steps", view->verticalScrollBar()->maximum() + 1);
    bench::putCounter(state, "ref_steps", table->verticalScrollBar()->maximum() + 1);
    bench::putLoad(state);
}
BENCHMARK(BM_Scroll)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return qz::bench::runBenchmarks(&argc, argv);
}

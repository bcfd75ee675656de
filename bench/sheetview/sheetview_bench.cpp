// Scrolling a sheet of 500 rows and 26 columns from top to bottom, one row a
// step, repainting each step: the report sheet view with fonts and borders
// on every cell against the list grid on the same texts, in the same run.
//
//   qz-bench-sheetview     the Google Benchmark runs (BM_ScrollSheet, BM_ScrollListGrid)
#include "platform/sheet/view/sheetview.h"
#include "platform/ui/listgrid.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>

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

// One pass: every row once at the top, repainted each step.
void scrollPass(QWidget* viewport, QScrollBar* bar)
{
    for (int v = 0; v <= bar->maximum(); ++v) {
        bar->setValue(v);
        viewport->repaint();
    }
    bar->setValue(0);
}

void BM_ScrollSheet(benchmark::State& state)
{
    auto view = makeSheet();
    scrollPass(view->viewport(), view->verticalScrollBar()); // warm up fonts
    for (auto _ : state)
        scrollPass(view->viewport(), view->verticalScrollBar());
    state.SetItemsProcessed(state.iterations() * (view->verticalScrollBar()->maximum() + 1));
}
BENCHMARK(BM_ScrollSheet)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ScrollListGrid(benchmark::State& state)
{
    auto grid = makeListGrid();
    QTableView* table = grid->view();
    scrollPass(table->viewport(), table->verticalScrollBar());
    for (auto _ : state)
        scrollPass(table->viewport(), table->verticalScrollBar());
    state.SetItemsProcessed(state.iterations() * (table->verticalScrollBar()->maximum() + 1));
}
BENCHMARK(BM_ScrollListGrid)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

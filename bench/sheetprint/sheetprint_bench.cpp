// A sheet of 1,000 rows and 26 columns with borders on every cell written to
// a PDF file, against the list grid's printout of the same texts, in the
// same run.
//
//   qz-bench-sheetprint     the Google Benchmark runs (BM_PdfSheet, BM_PdfGrid)
#include "platform/report/gridprint.h"
#include "platform/sheet/view/sheetprint.h"
#include "platform/ui/listgrid.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1000;
constexpr int kColumns = 26;

QString cellText(int row, int column)
{
    if (column == 1)
        return QStringLiteral("项目%1").arg(row);
    return QString::number(row * 37 + column * 1.25, 'f', 2);
}

void BM_PdfSheet(benchmark::State& state)
{
    using namespace qz::sheet;
    Workbook book;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c) {
            const CellAddress at{0, r, c};
            if (c == 1)
                book.setValue(at, CellValue::text(cellText(r, c)));
            else
                book.setValue(at, CellValue::number(*qz::Decimal::parse(cellText(r, c))));
            CellFormat f;
            f.type = c == 1 ? celltype::Text : celltype::Number;
            for (Side s : {Side::Left, Side::Right, Side::Top, Side::Bottom})
                f.border(s) = BorderLine{1, 0};
            book.setFormat(at, f);
        }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const SheetPrintout doc(book);
        pages = doc.pageCount();
        qz::report::writePdf(doc, path);
    }
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PdfSheet)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PdfGrid(benchmark::State& state)
{
    qz::ui::ListGrid grid;
    grid.setCols(kColumns + 1);
    grid.setRows(1 + kRows);
    for (int c = 1; c <= kColumns; ++c)
        grid.setText(0, c, QString::number(c));
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c)
            grid.setText(r, c, cellText(r, c));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const qz::report::GridPrintDocument doc(grid.data(), qz::report::GridPrintOptions{});
        pages = doc.pageCount();
        qz::report::writePdf(doc, path);
    }
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PdfGrid)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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

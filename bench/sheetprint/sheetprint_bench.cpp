// A sheet of 1,000 rows and 26 columns with borders on every cell written to
// a PDF file, against the list grid's printout of the same texts, run for
// run: QZ_BENCH_RUNS runs (default 5) of each, the first the cold one
// (measure.h). Counters: pdf_*_ms, ref_pdf_*_ms (the grid's), x_ref_*,
// pages and ref_pages. Both printouts are checked (agree) to print every row
// and every column, each cell once, into a PDF that is not empty.
//
//   qz-bench-sheetprint     the Google Benchmark run (BM_Pdf)
#include "bench/measure.h"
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

void fillSheet(qz::sheet::Workbook& book)
{
    using namespace qz::sheet;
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
}

// The pages print each cell of rows 1..kRows and columns 1..kColumns once;
// empty when they do.
QString sheetCoverage(const qz::sheet::SheetPrintout& doc)
{
    QVector<int> times(kRows * kColumns, 0);
    for (int p = 0; p < doc.pageCount(); ++p) {
        const qz::sheet::PrintedCells c = doc.cells(p);
        for (int r = c.firstRow; r <= c.lastRow; ++r)
            for (int k = c.firstColumn; k <= c.lastColumn; ++k)
                if (r >= 1 && r <= kRows && k >= 1 && k <= kColumns)
                    ++times[(r - 1) * kColumns + k - 1];
    }
    for (int i = 0; i < times.size(); ++i)
        if (times[i] != 1)
            return QStringLiteral("the sheet prints row %1, column %2 %3 times").arg(i / kColumns + 1).arg(i % kColumns + 1).arg(times[i]);
    return {};
}

// The grid's pages print its data rows 1..kRows, each once, in order.
QString gridCoverage(const qz::report::GridPrintDocument& doc)
{
    int next = 1;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const qz::report::PageContent c = doc.content(p);
        if (c.lastRow < c.firstRow || c.firstRow < 0)
            continue;
        if (c.firstRow != next)
            return QStringLiteral("the grid's page %1 begins with row %2, %3 expected").arg(p + 1).arg(c.firstRow).arg(next);
        next = c.lastRow + 1;
    }
    return next == kRows + 1 ? QString() : QStringLiteral("the grid prints %1 rows of %2").arg(next - 1).arg(kRows);
}

void BM_Pdf(benchmark::State& state)
{
    namespace bench = qz::bench;
    qz::sheet::Workbook book;
    fillSheet(book);
    qz::ui::ListGrid grid;
    grid.setCols(kColumns + 1);
    grid.setRows(1 + kRows);
    for (int c = 1; c <= kColumns; ++c)
        grid.setText(0, c, QString::number(c));
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c)
            grid.setText(r, c, cellText(r, c));
    QTemporaryDir dir;
    const QString sheetPath = dir.filePath(QStringLiteral("sheet.pdf"));
    const QString gridPath = dir.filePath(QStringLiteral("grid.pdf"));
    int pages = 0, refPages = 0;
    QString why;
    bench::Runs runs, refRuns;
    for (auto _ : state) {
        for (int run = 0, n = bench::runCount(5); run < n; ++run) {
            runs.add(bench::timeOnce([&] {
                const qz::sheet::SheetPrintout doc(book);
                pages = doc.pageCount();
                qz::report::writePdf(doc, sheetPath);
                if (run == 0)
                    why = sheetCoverage(doc);
            }));
            refRuns.add(bench::timeOnce([&] {
                const qz::report::GridPrintDocument doc(grid.data(), qz::report::GridPrintOptions{});
                refPages = doc.pageCount();
                qz::report::writePdf(doc, gridPath);
                if (run == 0 && why.isEmpty())
                    why = gridCoverage(doc);
            }));
        }
    }
    if (why.isEmpty() && (QFileInfo(sheetPath).size() == 0 || QFileInfo(gridPath).size() == 0))
        why = QStringLiteral("an empty PDF");
    if (!bench::checkAgree(state, why.isEmpty(), why))
        return;
    bench::putRuns(state, "pdf", runs);
    bench::putRuns(state, "ref_pdf", refRuns);
    bench::putRatios(state, "x_ref", runs, refRuns);
    bench::putCounter(state, "pages", pages);
    bench::putCounter(state, "ref_pages", refPages);
    bench::putLoad(state);
}
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return qz::bench::runBenchmarks(&argc, argv);
}

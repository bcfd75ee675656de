// A ledger report of 20,000 rows: feeding the records through the typed
// setters and laying out the pages; laying out the records already fed;
// painting one page; reading the template. Each case is run QZ_BENCH_RUNS
// times (default 5; the template read 1,000 reads a run), the first the
// cold one (measure.h): feed_*_ms, layout_*_ms, paint_*_ms, read_*_us. The
// cases have no reference; their result is checked instead (agree): every
// record printed once, in order, over the pages; the page painted; the
// template read back whole.
#include "bench/measure.h"
#include "platform/report/grffile.h"
#include "platform/report/reportdocument.h"
#include "tools/report-demo/demoreport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

using namespace qz;

constexpr int kRows = 20000;

report::Report ledger()
{
    report::Report r;
    r.setTemplate(report::gridTemplate(demo::ledgerTemplateSpec()));
    r.onFetchRecord = [](report::Report& rep) { demo::feedLedgerRows(rep.records(), kRows); };
    return r;
}

// The rows bands of the pages print records 0 .. kRows - 1, each once, in
// order; empty when they do.
QString recordsPrinted(const report::ReportDocument& doc)
{
    int next = 0;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const report::PageBand& b : doc.bands(p)) {
            if (b.kind != report::PageBand::Rows || b.last < b.first)
                continue;
            if (b.first != next)
                return QStringLiteral("page %1 begins with record %2, %3 expected").arg(p + 1).arg(b.first).arg(next);
            next = b.last + 1;
        }
    return next == kRows ? QString() : QStringLiteral("%1 records printed of %2").arg(next).arg(kRows);
}

void layOut(benchmark::State& state, bool feed)
{
    report::Report r = ledger();
    std::shared_ptr<report::ReportDocument> doc;
    if (!feed) {
        doc = r.generate();
        r.onFetchRecord = nullptr; // the records fed once stay
    }
    bench::Runs runs;
    for (auto _ : state)
        runs = bench::timeRuns(bench::runCount(5), [&] { doc = r.generate(); });
    const QString why = recordsPrinted(*doc);
    if (!bench::checkAgree(state, why.isEmpty(), why))
        return;
    bench::putRuns(state, feed ? "feed" : "layout", runs);
    bench::putCounter(state, "pages", doc->pageCount());
    bench::putLoad(state);
}

void BM_FeedAndLayOut(benchmark::State& state) { layOut(state, true); }
void BM_LayOut(benchmark::State& state) { layOut(state, false); }
BENCHMARK(BM_FeedAndLayOut)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LayOut)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PaintPage(benchmark::State& state)
{
    report::Report r = ledger();
    auto doc = r.generate();
    QImage img(1191, 1684, QImage::Format_RGB32);
    bench::Runs runs;
    for (auto _ : state)
        runs = bench::timeRuns(bench::runCount(5), [&] {
            img.fill(Qt::white);
            QPainter p(&img);
            p.scale(0.1, 0.1);
            doc->paintPage(p, 7);
        });
    // Something was painted: not every pixel is still white.
    bool painted = false;
    for (int y = 0; y < img.height() && !painted; ++y)
        for (int x = 0; x < img.width() && !painted; ++x)
            painted = img.pixel(x, y) != qRgb(255, 255, 255);
    const QString why = painted ? QString() : QStringLiteral("the page is blank");
    if (!bench::checkAgree(state, why.isEmpty(), why))
        return;
    bench::putRuns(state, "paint", runs);
    bench::putLoad(state);
}
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ReadTemplate(benchmark::State& state)
{
    const QByteArray bytes = report::gridTemplateBytes(demo::ledgerTemplateSpec());
    constexpr int kReads = 1000;
    bool ok = true;
    bench::Runs runs;
    for (auto _ : state)
        runs = bench::timeRuns(bench::runCount(5), [&] {
            for (int i = 0; i < kReads; ++i)
                ok = report::readTemplate(bytes).ok() && ok;
        });
    const QString why = ok ? QString() : QStringLiteral("the template did not read back");
    if (!bench::checkAgree(state, why.isEmpty(), why))
        return;
    // One read, in microseconds.
    bench::putCounter(state, "read_cold_us", runs.cold * 1e6 / kReads);
    bench::putCounter(state, "read_best_us", runs.best * 1e6 / kReads);
    bench::putLoad(state);
}
BENCHMARK(BM_ReadTemplate)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runBenchmarks(&argc, argv);
}

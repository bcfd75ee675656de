// A ledger report of 20,000 rows: feeding the records through the typed
// setters and laying out the pages; painting one page; reading the template.
#include "platform/report/grffile.h"
#include "tools/report-demo/demoreport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 20000;

qz::report::Report ledger()
{
    qz::report::Report r;
    r.setTemplate(qz::report::gridTemplate(qz::demo::ledgerTemplateSpec()));
    r.onFetchRecord = [](qz::report::Report& rep) { qz::demo::feedLedgerRows(rep.records(), kRows); };
    return r;
}

void BM_FeedAndLayOut(benchmark::State& state)
{
    qz::report::Report r = ledger();
    for (auto _ : state) {
        auto doc = r.generate();
        benchmark::DoNotOptimize(doc->pageCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FeedAndLayOut)->Unit(benchmark::kMillisecond);

void BM_LayOut(benchmark::State& state)
{
    qz::report::Report r = ledger();
    r.generate();
    r.onFetchRecord = nullptr; // the records fed once stay
    for (auto _ : state) {
        auto doc = r.generate();
        benchmark::DoNotOptimize(doc->pageCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LayOut)->Unit(benchmark::kMillisecond);

void BM_PaintPage(benchmark::State& state)
{
    qz::report::Report r = ledger();
    auto doc = r.generate();
    QImage img(1191, 1684, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        p.scale(0.1, 0.1);
        doc->paintPage(p, 7);
    }
}
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMillisecond);

void BM_ReadTemplate(benchmark::State& state)
{
    const QByteArray bytes = qz::report::gridTemplateBytes(qz::demo::ledgerTemplateSpec());
    for (auto _ : state)
        benchmark::DoNotOptimize(qz::report::readTemplate(bytes).ok());
}
BENCHMARK(BM_ReadTemplate)->Unit(benchmark::kMicrosecond);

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

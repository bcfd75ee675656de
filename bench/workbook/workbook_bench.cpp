// Reading workbooks made to reach the reader's limits, each in a child
// process of its own so that its peak memory is its own: the child is this
// program with --read, and tells its peak resident memory (VmHWM) and its
// time. The reader's budget is 256 MB of peak memory for any file within
// its limits; a run over it fails.
//
//   qz-bench-workbook                   the Google Benchmark runs
//   qz-bench-workbook --read FILE ROWS  one read (the child)
#include "bench/memory.h"
#include "platform/office/tests/testbooks.h"
#include "platform/office/workbookreader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>

using namespace qz::office;
using namespace qz::office::testing;

namespace {

constexpr double kBudgetMiB = 256;

const QByteArray kSheetHead = worksheetHead();
const QByteArray kSheetTail = worksheetTail();
const Part kOdsType = odsType();
const QByteArray kOdsHead = odsContentHead();
const QByteArray kOdsTail = odsContentTail();

// A text of 15 characters, its own for each n.
QByteArray uniqueText(qint64 n)
{
    return QByteArray::number(n).rightJustified(15, 'T');
}

struct Case {
    const char* name;
    int rows;                                // ReadLimits::maxRows of the read
    std::function<bool(const QString&)> make; // writes the file
};

const Case kCases[] = {
    // a small file whose sheet unpacks to 250 MB: rows of 15 numbers, far
    // more than the sheet keeps
    {"xlsx_250MB_part", 65536,
     [](const QString& f) {
         QByteArray row = "<row>";
         for (int c = 0; c < 15; ++c)
             row += "<c><v>" + QByteArray::number(c * 1.25) + "</v></c>";
         row += "</row>";
         return writeZip(f, xlsxFrame(false),
                         {{"xl/worksheets/sheet1.xml", kSheetHead, row, 250LL * 1024 * 1024 / row.size(), kSheetTail}});
     }},
    // 5.1 million numbers of their own, as a large export holds them
    {"xlsx_5M_numbers", 65536,
     [](const QString& f) {
         QByteArray body;
         QRandomGenerator rng(7);
         for (int r = 0; r < 102'000; ++r) {
             body += "<row>";
             for (int c = 0; c < 50; ++c)
                 body += "<c><v>" + QByteArray::number(rng.bounded(100'000'000) / 100.0, 'f', 2) + "</v></c>";
             body += "</row>";
         }
         return writeZip(f, xlsxFrame(false), {{"xl/worksheets/sheet1.xml", kSheetHead, body, 1, kSheetTail}});
     }},
    // the most cells the limits let through, each its own shared text
    {"xlsx_500K_shared_texts", 65536,
     [](const QString& f) {
         QByteArray sst = xmlPart("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
         QByteArray sheet;
         qint64 n = 0;
         for (int r = 0; r < 65536 && n < 500'000; ++r) {
             sheet += "<row>";
             for (int c = 0; c < 16 && n < 500'000; ++c, ++n) {
                 sst += "<si><t>" + uniqueText(n) + "</t></si>";
                 sheet += "<c t=\"s\"><v>" + QByteArray::number(n) + "</v></c>";
             }
             sheet += "</row>";
         }
         return writeZip(f, xlsxFrame(true),
                         {{"xl/sharedStrings.xml", sst, "", 0, "</sst>"},
                          {"xl/worksheets/sheet1.xml", kSheetHead, sheet, 1, kSheetTail}});
     }},
    // a million rows of one inline text each, as the basic-data import reads
    // them (its row limit is a million); the sheet keeps as many cells as
    // its limit allows
    {"xlsx_1M_rows", 1'048'576,
     [](const QString& f) {
         QByteArray sheet;
         for (qint64 n = 0; n < 1'000'000; ++n)
             sheet += "<row><c t=\"inlineStr\"><is><t>" + uniqueText(n) + "</t></is></c></row>";
         return writeZip(f, xlsxFrame(false), {{"xl/worksheets/sheet1.xml", kSheetHead, sheet, 1, kSheetTail}});
     }},
    // the same with a formula in every cell, and its value
    {"xlsx_1M_rows_formulas", 1'048'576,
     [](const QString& f) {
         QByteArray sheet;
         for (qint64 n = 0; n < 1'000'000; ++n)
             sheet += "<row><c><f>B" + QByteArray::number(n + 1) + "*2</f><v>" + QByteArray::number(n * 2) + "</v></c></row>";
         return writeZip(f, xlsxFrame(false), {{"xl/worksheets/sheet1.xml", kSheetHead, sheet, 1, kSheetTail}});
     }},
    // 34 KB whose one cell would hold 1.5 million spaces
    {"ods_spaces", 65536,
     [](const QString& f) {
         return writeZip(f, {kOdsType},
                         {{"content.xml",
                           kOdsHead + "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>",
                           "<text:s text:c=\"1000\"/>", 1500,
                           "</text:p></table:table-cell></table:table-row>" + kOdsTail}});
     }},
    // a million cells of .ods, each its own text (as many kept as the limit
    // allows)
    {"ods_1M_texts", 65536,
     [](const QString& f) {
         QByteArray body;
         qint64 n = 0;
         for (int r = 0; r < 62500; ++r) {
             body += "<table:table-row>";
             for (int c = 0; c < 16; ++c, ++n)
                 body += "<table:table-cell office:value-type=\"string\"><text:p>" + uniqueText(n)
                         + "</text:p></table:table-cell>";
             body += "</table:table-row>";
         }
         return writeZip(f, {kOdsType}, {{"content.xml", kOdsHead, body, 1, kOdsTail}});
     }},
    // a legacy workbook of 65536 rows by 7 columns, every cell its own
    // shared text
    {"xls_458K_shared_texts", 65536,
     [](const QString& f) {
         XlsSheet s{QStringLiteral("S"), {}};
         s.cells.reserve(65536 * 7);
         qint64 n = 0;
         for (int r = 0; r < 65536; ++r)
             for (int c = 0; c < 7; ++c)
                 s.cells.append({r, c, QString::fromLatin1(uniqueText(n++))});
         return writeXls(f, {s});
     }},
};

struct ChildRun {
    double peakMiB = -1;
    double ms = 0;
    QString outcome;
};

ChildRun runChild(const QString& file, int rows)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), file, QString::number(rows)});
    ChildRun r;
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("PEAK_KB:"))
            r.peakMiB = line.mid(8).toDouble() / 1024.0;
        else if (line.startsWith("MS:"))
            r.ms = line.mid(3).toDouble();
        else if (line.startsWith("OUTCOME:"))
            r.outcome = QString::fromUtf8(line.mid(8));
    }
    return r;
}

void BM_Read(benchmark::State& state, const Case* c, const QString* folder)
{
    const QString file = *folder + QLatin1Char('/') + QString::fromLatin1(c->name);
    if (!QFile::exists(file) && !c->make(file)) {
        state.SkipWithError("the workbook could not be written");
        return;
    }
    ChildRun run;
    for (auto _ : state) {
        run = runChild(file, c->rows);
        state.SetIterationTime(run.ms / 1000.0);
    }
    if (run.peakMiB < 0) {
        state.SkipWithError("the child failed");
        return;
    }
    state.counters["peak_MiB"] = run.peakMiB;
    state.counters["file_KiB"] = double(QFile(file).size()) / 1024.0;
    state.SetLabel(run.outcome.toStdString());
    if (run.peakMiB > kBudgetMiB)
        state.SkipWithError("over the budget of 256 MB");
}

// The child: one read, then its figures.
int readOnce(const QString& file, int rows)
{
    ReadLimits limits;
    limits.maxRows = rows;
    QElapsedTimer t;
    t.start();
    QString refusal;
    const auto sheet = readSheet(file, 0, limits, &refusal);
    const qint64 ms = t.elapsed();
    QString outcome;
    if (sheet)
        outcome = QStringLiteral("%1 x %2%3").arg(sheet->rows()).arg(sheet->cols()).arg(sheet->truncated ? " truncated" : "");
    else
        outcome = refusal.isEmpty() ? QStringLiteral("unreadable") : QStringLiteral("refused");
    std::printf("PEAK_KB:%lld\nMS:%lld\nOUTCOME:%s\n", qz::bench::statusKb("VmHWM:"), ms, outcome.toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0)
        return readOnce(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]).toInt());
    QTemporaryDir dir;
    const QString folder = dir.path();
    for (const Case& c : kCases)
        benchmark::RegisterBenchmark(c.name, BM_Read, &c, &folder)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

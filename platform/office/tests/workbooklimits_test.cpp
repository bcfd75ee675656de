// Workbooks made to hurt the reader: texts, parts and structures past the
// limits are refused with a message naming the limit, damaged ones give
// nothing, and large parts are read as they unpack, within a small peak of
// memory (measured in a child process).
#include "platform/office/workbookreader.h"
#include "testbooks.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QProcess>

#include <cstdio>
#include <unistd.h>

using namespace qz::office;
using namespace qz::office::testing;

namespace {

const QByteArray kSheetHead = worksheetHead();
const QByteArray kSheetTail = worksheetTail();
const Part kOdsType = odsType();
const QByteArray kOdsHead = odsContentHead();
const QByteArray kOdsTail = odsContentTail();

// Peak resident memory, in MiB, of a child that reads sheet 0 of the file
// (the test executable itself, running WorkbookChild.Read); -1 when the
// child fails. The child tells its own peak (VmHWM of its address space):
// the figure the kernel gives a parent for a spawned child also counts the
// memory of the process that spawned it.
double childPeakMiB(const QString& file)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.insert(QStringLiteral("QZ_CHILD_WORKBOOK"), file);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WorkbookChild.Read")});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("PEAK_KB:"))
            return line.mid(8).toDouble() / 1024.0;
    return -1;
}

// The peak resident memory of this process, in kB.
qint64 peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

class WorkbookLimits : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

} // namespace

// The child of childPeakMiB: reads sheet 0 of the file, exits 0 when it
// holds something.
TEST(WorkbookChild, Read)
{
    const QString path = qEnvironmentVariable("QZ_CHILD_WORKBOOK");
    if (path.isEmpty())
        GTEST_SKIP() << "run by the limit tests in a child process";
    const auto sheet = readSheet(path, 0);
    std::printf("PEAK_KB:%lld\n", peakKb());
    std::fflush(stdout);
    ::_exit(sheet && sheet->rows() > 0 ? 0 : 3);
}

TEST_F(WorkbookLimits, FilesPastALimitAreRefusedWithAMessageNamingIt)
{
    const QByteArray cell = R"X(<table:table-row><table:table-cell office:value-type="string"><text:p>)X";
    const QByteArray cellEnd = "</text:p></table:table-cell></table:table-row>";
    ReadLimits small;
    small.maxUnpackedBytes = 1024 * 1024;
    ReadLimits fewCells;
    fewCells.maxCells = 1000;
    ReadLimits tinyFile;
    tinyFile.maxFileBytes = 1000;
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        ReadLimits limits;
        const char* refusal; // a piece of the message
    };
    const Case cases[] = {
        // a 34 KB .ods whose one cell would hold 1.5 million spaces
        {"spaces.ods",
         [&](const QString& f) {
             return writeZip(f, {kOdsType}, {{"content.xml", kOdsHead + cell, "<text:s text:c=\"1000\"/>", 1500,
                                               cellEnd + kOdsTail}});
         },
         {}, "32767个字符"},
        // cells just within a cell's limit, each its own text, until the
        // texts of the read are too many
        {"many.ods",
         [&](const QString& f) {
             return writeZip(f, {kOdsType},
                             {{"content.xml", kOdsHead,
                               cell + QByteArray("<text:s text:c=\"1000\"/>").repeated(32) + cellEnd, 600, kOdsTail}});
         },
         {}, "16777216个字符"},
        {"inline.xlsx",
         [&](const QString& f) {
             return writeZip(f, xlsxFrame(),
                             {{"xl/worksheets/sheet1.xml", kSheetHead + "<row><c t=\"inlineStr\"><is><t>", "甲", 40000,
                               "</t></is></c></row>" + kSheetTail}});
         },
         {}, "32767个字符"},
        {"shared.xlsx",
         [&](const QString& f) {
             QList<Part> parts = xlsxFrame(true);
             parts << Part{"xl/worksheets/sheet1.xml", kSheetHead + "<row><c t=\"s\"><v>0</v></c></row>" + kSheetTail};
             return writeZip(f, parts,
                             {{"xl/sharedStrings.xml", xmlPart("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"),
                               "<si><t>x</t></si>", 1001, "</sst>"}});
         },
         fewCells, "共享文字超过1000个"},
        // a part that unpacks to more than the limit, as its directory says
        {"bomb.xlsx",
         [&](const QString& f) {
             return writeZip(f, xlsxFrame(),
                             {{"xl/worksheets/sheet1.xml", kSheetHead, "<row><c><v>1</v></c></row>", 50'000, kSheetTail}});
         },
         small, "1 MB"},
        // parts each within the limit, together past it
        {"parts.xlsx",
         [&](const QString& f) {
             return writeZip(f, xlsxFrame(true),
                             {{"xl/sharedStrings.xml", xmlPart("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"),
                               "<!-- padding -->", 40'000, "</sst>"},
                              {"xl/worksheets/sheet1.xml", kSheetHead, "<row><c><v>1</v></c></row>", 20'000, kSheetTail}});
         },
         small, "1 MB"},
        {"token.xlsx",
         [&](const QString& f) {
             return writeZip(f, xlsxFrame(),
                             {{"xl/worksheets/sheet1.xml", kSheetHead + "<row><c><v>", "1", 2'000'000,
                               "</v></c></row>" + kSheetTail}});
         },
         {}, "1024 KB"},
        {"comment.xlsx",
         [&](const QString& f) {
             return writeZip(f, xlsxFrame(),
                             {{"xl/worksheets/sheet1.xml", kSheetHead + "<!--", "<<<<", 500'000, "-->" + kSheetTail}});
         },
         {}, "1024 KB"},
        {"deep.xlsx",
         [&](const QString& f) {
             return writeZip(f, xlsxFrame(),
                             {{"xl/worksheets/sheet1.xml", kSheetHead, "<x>", 300'000, kSheetTail}});
         },
         {}, "256层"},
        {"large.xlsx",
         [&](const QString& f) {
             return writeZip(f, xlsxFrame(), {{"xl/worksheets/sheet1.xml", kSheetHead, "<row/>", 1000, kSheetTail}});
         },
         tinyFile, "MB"},
        // damaged, not past a limit: nothing, and no message
        {"entity.xlsx",
         [&](const QString& f) {
             QList<Part> parts = xlsxFrame();
             parts << Part{"xl/worksheets/sheet1.xml",
                           xmlPart("<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\">]><worksheet "
                               "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                               "<row><c t=\"inlineStr\"><is><t>&a;&a;</t></is></c></row></sheetData></worksheet>")};
             return writeZip(f, parts);
         },
         {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(c.name);
        ASSERT_TRUE(c.make(path));
        QString refusal = QStringLiteral("stale");
        EXPECT_FALSE(readSheet(path, 0, c.limits, &refusal));
        if (*c.refusal) {
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
            EXPECT_TRUE(refusal.endsWith(QStringLiteral("没有读入。"))) << refusal.toStdString();
        } else {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        }
    }
    // The names alone read no cells; a file too large is refused for them too.
    QString refusal;
    EXPECT_EQ(sheetNames(file("spaces.ods"), {}, &refusal), QStringList{"S"});
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_TRUE(sheetNames(file("large.xlsx"), tinyFile, &refusal).isEmpty());
    EXPECT_TRUE(refusal.contains(QStringLiteral("MB"))) << refusal.toStdString();
}

// Texts a repeated cell shows in many places are held, and counted, once.
TEST_F(WorkbookLimits, RepeatedCellsCountOnce)
{
    const QString path = file("repeated.ods");
    const QByteArray row = R"X(<table:table-row table:number-rows-repeated="30000"><table:table-cell table:number-columns-repeated="16" office:value-type="string"><text:p>)X"
                           + QByteArray("<text:s text:c=\"1000\"/>").repeated(30)
                           + "</text:p></table:table-cell></table:table-row>";
    ASSERT_TRUE(writeZip(path, {kOdsType, {"content.xml", kOdsHead + row + kOdsTail}}));
    QString refusal;
    const auto s = readSheet(path, 0, {}, &refusal);
    ASSERT_TRUE(s) << refusal.toStdString();
    EXPECT_EQ(s->rows(), 30000);
    EXPECT_EQ(s->cols(), 16);
    EXPECT_EQ(s->text(29999, 15).size(), 30000);
    EXPECT_FALSE(s->truncated);
}

// A part is parsed as it unpacks: reading a sheet whose part unpacks to
// 64 MB (a few MB of cells among notes) takes a child far less memory than
// the part's size.
TEST_F(WorkbookLimits, LargePartsAreReadAsTheyUnpack)
{
    const QString path = file("wide.xlsx");
    const QByteArray row = "<row><c><v>7</v></c><!-- " + QByteArray(1000, 'x') + " --></row>";
    ASSERT_TRUE(writeZip(path, xlsxFrame(), {{"xl/worksheets/sheet1.xml", kSheetHead, row, 64 * 1024 * 1024 / row.size(),
                                              kSheetTail}}));
    EXPECT_LT(QFile(path).size(), 1024 * 1024);
    const double peak = childPeakMiB(path);
    ASSERT_GT(peak, 0) << "the child could not read the file";
    EXPECT_LT(peak, 48) << "peak MiB";
}

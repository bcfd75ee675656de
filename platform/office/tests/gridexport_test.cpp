/*
 * Writes a small grid to an xlsx file in a temporary directory and reads the first sheet back, so
 * the writer is judged by what a reader gets from the file. The first two tests call writeGridXlsx
 * directly, with default options and then with a choice of columns. The last one drives exportGrid
 * through a dialog hook and checks the outcome, the message shown and the file left behind. They
 * share itemGrid, whose hidden columns, quotes, angle brackets, leading zeros and empty cells are
 * the awkward cases.
 */
#include "platform/office/gridexport.h"
#include "xlsxread.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::office;
using qz::office::testing::Cell;
using qz::office::testing::readFirstSheet;

namespace {

QMap<QString, Cell> readSheet(const QString& file)
{
    // ADD_FAILURE records the error without returning, so it works in a function with a result,
    // where ASSERT_TRUE would not compile. The caller goes on with an empty map.
    try {
        return readFirstSheet(file);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not a readable workbook: " << e.what();
        return {};
    }
}

ui::GridData itemGrid()
{
    ui::GridData d;
    d.setCols(4);
    // Row 0 is the header; the items added below become rows 1 to 3, split at the tabs.
    d.setText(0, 1, "代码");
    d.setText(0, 2, "名称");
    d.setText(0, 3, "金额");
    d.setColHidden(0, true);
    d.setColHidden(2, true);
    d.setColFormat(3, "#,###.##");
    d.addItem("17\t007\t现金\t1234.5");
    d.addItem("18\t01.02\t银行 \"工行\" <A&B>\t0");
    d.addItem("19\t\t\t");
    return d;
}

} // namespace

TEST(GridExport, WritesEveryCellAsTextReadBackTheSame)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("list.xlsx");
    const ui::GridData d = itemGrid();
    QString error;
    ASSERT_TRUE(writeGridXlsx(d, file, {}, &error)) << error.toStdString();
    const auto cells = readSheet(file);
    // grid column c in worksheet column c + 1, the header in row 1, hidden columns too
    for (int r = 0; r < d.rows(); ++r)
        for (int c = 0; c < d.cols(); ++c) {
            const QString ref = QString(QChar('A' + c)) + QString::number(r + 1);
            EXPECT_EQ(cells.value(ref).text, d.text(r, c)) << ref.toStdString();
            EXPECT_FALSE(cells.value(ref).number) << ref.toStdString();
        }
    EXPECT_EQ(cells.value("B2").text, "007"); // leading zeros kept
    // QDir::Hidden is needed to see a leftover whose name starts with a dot.
    EXPECT_FALSE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).join(',').contains(".part"));
}

TEST(GridExport, FirstColumnHiddenColumnsAndNumbers)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("ledger.xlsx");
    GridExportOptions o;
    o.firstCol = 1;        // the id column stays out, column 1 lands in A
    // Counted in grid columns: column 3 lands in C because firstCol shifts it by one.
    o.numberCols = {3};
    ASSERT_TRUE(writeGridXlsx(itemGrid(), file, o));
    auto cells = readSheet(file);
    EXPECT_EQ(cells.value("A1").text, "代码");
    EXPECT_EQ(cells.value("A2").text, "007");
    EXPECT_EQ(cells.value("B3").text, "银行 \"工行\" <A&B>");
    EXPECT_EQ(cells.value("C1").text, "金额"); // header rows stay text
    EXPECT_FALSE(cells.value("C1").number);
    EXPECT_TRUE(cells.value("C2").number);
    EXPECT_DOUBLE_EQ(cells.value("C2").text.toDouble(), 1234.5);
    EXPECT_TRUE(cells.value("C3").number);
    EXPECT_FALSE(cells.contains("D1"));

    o.skipHidden = true; // replaces the existing file
    ASSERT_TRUE(writeGridXlsx(itemGrid(), file, o));
    cells = readSheet(file);
    EXPECT_EQ(cells.value("A1").text, "代码");
    // Grid column 2 is hidden, so column 3 moves up from C to B.
    EXPECT_EQ(cells.value("B1").text, "金额");
}

TEST(GridExport, CommandReportsSuccessFailureAndCancel)
{
    QTemporaryDir dir;
    const ui::GridData d = itemGrid();
    ui::MessageHook messages;
    QString answer;
    // The lambda captures answer by reference, so each assignment below sets the path for the next
    // export.
    SaveDialogHook dialog([&] { return answer; });

    answer = QString();
    EXPECT_EQ(exportGrid(nullptr, d, "总分类账"), ExportOutcome::Cancelled);
    EXPECT_TRUE(messages.messages().isEmpty());

    answer = dir.filePath("ok.xlsx");
    EXPECT_EQ(exportGrid(nullptr, d, "总分类账"), ExportOutcome::Written);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.lastText(), "导出成功!");
    EXPECT_EQ(messages.last()->icon, ui::Icon::Information);
    EXPECT_EQ(messages.last()->title, "总分类账");
    EXPECT_EQ(readSheet(answer).value("B2").text, "007");

    // a folder that does not exist: the failure is told, success is not
    messages.clear();
    answer = dir.filePath("missing/sub/x.xlsx");
    EXPECT_EQ(exportGrid(nullptr, d, "总分类账"), ExportOutcome::Failed);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_NE(messages.lastText(), "导出成功!");
    EXPECT_TRUE(messages.lastText().startsWith("导出失败"));
    EXPECT_EQ(messages.last()->icon, ui::Icon::Critical);
    EXPECT_FALSE(QFile::exists(answer));

    // a cell beyond what a worksheet cell holds fails the whole export and
    // leaves an earlier file of that name as it was
    messages.clear();
    // Excel allows 32767 characters in a cell.
    ui::GridData big = d;
    big.setText(2, 1, QString(40000, QLatin1Char('x')));
    answer = dir.filePath("ok.xlsx");
    // Read inside a lambda so that the file is closed again before the export tries to replace it.
    const QByteArray before = [&] { QFile f(answer); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_EQ(exportGrid(nullptr, big, "总分类账"), ExportOutcome::Failed);
    EXPECT_TRUE(messages.lastText().contains("过长"));
    QFile f(answer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

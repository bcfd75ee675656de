// The report sheet as an Excel workbook: what the export writes (values,
// number formats, fonts, colours, lines, spans, widths; formulas as their
// values), what the import maps back from .xlsx and legacy .xls files, and
// the editor's two commands.
#include "components/self-reports/excelfile.h"
#include "components/self-reports/frmeditor.h"
#include "components/self-reports/tests/selfreportfixture.h"
#include "platform/office/tests/testbooks.h"
#include "platform/office/workbookreader.h"
#include "platform/ui/opendialog.h"
#include "platform/ui/savedialog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>
#include <xlsxwriter.h>

#include <vector>

using namespace qz;
using namespace qz::selfreports;
using namespace qz::selfreports::testing;
using sheet::CellValue;

namespace {

// One part of a written workbook's package, as text.
QString part(const QString& file, const char* name)
{
    // The encoded name sits in a variable of its own so that the pointer handed to the stream
    // stays valid for the whole read.
    const QByteArray path = QFile::encodeName(file);
    orcus::zip_archive_stream_fd stream(path.constData());
    orcus::zip_archive zip(&stream);
    // The archive's directory has to be loaded before an entry can be looked up by name.
    zip.load();
    std::vector<unsigned char> buf;
    // A part that is not in the package gives an empty text, so a search in it fails as an
    // ordinary test expectation.
    if (!zip.read_file_entry(name, buf))
        return {};
    // The buffer is not zero-terminated, hence the explicit length.
    return QString::fromUtf8(reinterpret_cast<const char*>(buf.data()), qsizetype(buf.size()));
}

// A sheet of two pages with values of every kind, a formula, formats, a
// span and a width.
void fillSample(sheet::Workbook& book)
{
    // Only the first page gets a name below; the second one shows what the export calls an unnamed
    // page.
    book.setPageCount(2);
    book.setPageName(0, QStringLiteral("利润表"));
    book.setValue({0, 1, 1}, CellValue::text(QStringLiteral("项目")));
    // Digits held as text: turned into a number on the way, the leading zeros would be lost.
    book.setValue({0, 2, 1}, CellValue::text(QStringLiteral("007")));
    book.setValue({0, 2, 2}, CellValue::number(*Decimal::parse("1234.5")));
    book.setValue({0, 3, 2}, CellValue::number(*Decimal::parse("-0.25")));
    // Row 4 of column B computes 1234.5 × 2 = 2469, the figure the export has to write in place of
    // the formula.
    book.setFormula({0, 4, 2}, QStringLiteral("=B2*2"));
    // The angle brackets, ampersand and quotes have a meaning in XML and must come through the
    // package unharmed.
    book.setValue({0, 5, 3}, CellValue::text(QStringLiteral("<a&b> \"引号\"")));
    sheet::CellFormat money;
    money.type = sheet::celltype::Currency;
    money.decimals = 2;
    money.fontName = QStringLiteral("楷体");
    money.fontSize = 14;
    money.bold = true;
    // Colours hold red in the lowest byte and blue in the highest, the reverse of the order in the
    // Excel file: 0x0000FF is looked for there as FFFF0000, with the alpha byte in front.
    money.foreColor = 0x0000FF;  // red
    money.backColor = 0xFF0000;  // blue
    money.hAlign = 2;
    // Two line styles share one colour, so the styles part must name both; 0x800000 becomes
    // FF000080 in the file.
    money.border(sheet::Side::Bottom) = {7, 0x800000};
    money.border(sheet::Side::Top) = {2, 0x800000};
    book.setFormat({0, 2, 2}, money);
    sheet::CellFormat percent;
    percent.type = sheet::celltype::Percent;
    percent.decimals = 1;
    book.setFormat({0, 3, 2}, percent);
    // A span is first row, first column, number of rows, number of columns: here A1 to C1, which
    // the reader reports as the merge 0, 0, 0, 2.
    book.addSpan(0, sheet::Span{1, 1, 1, 3});
    book.setColumnWidth(0, 1, 1500);
    book.setValue({1, 1, 1}, CellValue::text(QStringLiteral("第二页")));
}

// Each test gets a new fixture object and with it an empty folder of its own, removed with its
// files when the test ends. Tests can therefore check the folder's whole content.
class ExcelFileTest : public SelfReportTest {
protected:
    QTemporaryDir dir;
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

} // namespace

// Reads the written file back with the office reader for values and merges, and searches the raw
// styles part for the looks. The reader counts rows and columns from 0, the sheet from 1: cell {0,
// 2, 2} of the sheet is text(1, 1) here.
TEST_F(ExcelFileTest, ExportWritesValuesFormatsSpansAndWidths)
{
    sheet::Workbook book;
    fillSample(book);
    const QString path = file("报表.xlsx");
    ASSERT_TRUE(exportExcelFile(book, path));
    EXPECT_EQ(office::sheetNames(path), QStringList({"利润表", "表页2"}));

    const std::optional<office::SheetData> first = office::readSheet(path, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(0, 0), "项目");
    EXPECT_EQ(first->text(1, 0), "007");
    EXPECT_EQ(first->text(1, 1), "1234.5");
    EXPECT_EQ(first->text(2, 1), "-0.25");
    EXPECT_EQ(first->text(3, 1), "2469");           // the formula's value
    EXPECT_TRUE(first->formula(3, 1).isEmpty());   // and not the formula
    EXPECT_EQ(first->text(4, 2), "<a&b> \"引号\"");
    EXPECT_EQ(first->merges, QVector<office::CellRange>({{0, 0, 0, 2}}));
    // Stops the test before the two indexed reads below could run past the end.
    ASSERT_GE(first->columnWidths.size(), 2);
    // The file gives widths in characters, taken here as 7 pixels each. 100 / 7 is no whole
    // number, so the product is rounded before the comparison.
    EXPECT_EQ(std::lround(first->columnWidths[0] * 7), 100); // 1500 twips are 100 pixels
    EXPECT_EQ(std::lround(first->columnWidths[1] * 7), 80);  // the sheet's own default width
    EXPECT_EQ(office::readSheet(path, 1)->text(0, 0), "第二页");

    // The search covers the whole part: it proves that a look was written, not which cell carries
    // it.
    const QString styles = part(path, "xl/styles.xml");
    for (const char* expected : {"#,##0.00", "0.0%", "楷体", "<sz val=\"14\"/>", "<b/>", "FFFF0000" /* red text */,
                                 "FF0000FF" /* blue fill */, "solid", "thin", "mediumDashed", "FF000080" /* line */,
                                 "horizontal=\"center\""})
        EXPECT_TRUE(styles.contains(QString::fromUtf8(expected))) << expected;
}

// Runs a failing export over an existing file, then a good one over the same file, to show that
// the old content goes only once a complete new file is there.
TEST_F(ExcelFileTest, ExportReplacesAFileOnlyWhenComplete)
{
    const QString path = file("old.xlsx");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // A text longer than a worksheet cell holds: nothing is written.
    sheet::Workbook book;
    // An Excel cell takes at most 32,767 characters, so 40,000 make the export fail after a valid
    // path was given.
    book.setValue({0, 1, 1}, CellValue::text(QString(40000, QLatin1Char('x'))));
    EXPECT_FALSE(exportExcelFile(book, path));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    old.close();
    // Hidden files are listed too, so a temporary file left behind by the failed export would show
    // up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"old.xlsx"}));
    EXPECT_FALSE(exportExcelFile(book, dir.filePath("no/such/folder/a.xlsx")));

    // The same workbook becomes exportable once the long text is replaced, which pins the earlier
    // failure on that text.
    book.setValue({0, 1, 1}, CellValue::number(Decimal(7)));
    ASSERT_TRUE(exportExcelFile(book, path));
    EXPECT_EQ(office::readSheet(path, 0)->text(0, 0), "7");
}

// Sends the sample through a file into a workbook that already has content, to separate what an
// import replaces (cells, pages, spans, widths) from what it leaves (the page setup).
TEST_F(ExcelFileTest, ExportThenImportKeepsValuesSpansWidthsAndPages)
{
    sheet::Workbook a;
    fillSample(a);
    const QString path = file("a.xlsx");
    ASSERT_TRUE(exportExcelFile(a, path));

    sheet::Workbook b;
    b.printSettings().header = QStringLiteral("/c页眉");
    // This cell lies outside the sample's range, so it disappears only if the import clears the
    // old sheet and does not merely write over it.
    b.setValue({0, 9, 9}, CellValue::text(QStringLiteral("旧")));
    ASSERT_TRUE(importExcelFile(b, path));
    EXPECT_EQ(b.pageCount(), 2);
    EXPECT_EQ(b.pageName(0), "利润表");
    EXPECT_EQ(b.pageName(1), "表页2");
    EXPECT_TRUE(b.value({0, 9, 9}).isEmpty()); // the whole sheet replaced
    // The formula cell takes part as well: its value 2469 must match although the file holds no
    // formula for it.
    for (const sheet::CellAddress& cell : a.usedCells(0))
        EXPECT_EQ(b.value(cell), a.value(cell)) << cell.row << "," << cell.column;
    EXPECT_TRUE(b.value({0, 2, 1}).isText()); // "007" stays text
    EXPECT_TRUE(b.value({0, 2, 2}).isNumber());
    EXPECT_EQ(b.spans(0), a.spans(0));
    EXPECT_EQ(b.columnWidth(0, 1), 1500);
    // Column B was given no width in the sample: 1200 twips, at 15 to the pixel, are the 80 pixels
    // of the default.
    EXPECT_EQ(b.columnWidth(0, 2), 1200);
    EXPECT_EQ(b.text({1, 1, 1}), "第二页");
    EXPECT_EQ(b.printSettings().header, "/c页眉"); // the report's page setup stays
}

// Checks the import in two stages: first the values and formulas as taken from the file, with
// nothing calculated, then the results after a recalculation. Formulas the sheet cannot calculate
// must survive both as plain values.
TEST_F(ExcelFileTest, ImportKeepsTheFormulasTheSheetCanCalculate)
{
    const QString path = file("formulas.xlsx");
    {
        lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "数据");
        workbook_add_worksheet(wb, "Other");
        worksheet_write_number(ws, 0, 0, 5, nullptr);
        // Values kept with the formulas deliberately differ from what they
        // compute, to tell the kept value from a calculation.
        worksheet_write_formula_num(ws, 1, 0, "=A1*2", nullptr, 11);
        // With the kept 11 in A2 the sum would be 16 and after a full calculation 15, so 99 can
        // only be the value stored in the file.
        worksheet_write_formula_num(ws, 2, 0, "=SUM(A1:A2)", nullptr, 99);
        worksheet_write_formula_str(ws, 3, 0, "=VLOOKUP(A1,B1:C2,2,FALSE)", nullptr, "查到");
        worksheet_write_formula_num(ws, 4, 0, "=Other!A1+1", nullptr, 3);
        worksheet_write_formula_num(ws, 5, 0, "=A1%", nullptr, 0.05);
        worksheet_write_formula_num(ws, 6, 0, ("=" + kAcct1001).toUtf8().constData(), nullptr, 1);
        worksheet_write_string(ws, 0, 1, "TRUE", nullptr);
        worksheet_write_string(ws, 1, 1, "1.50", nullptr);
        // Comes back rounded to six decimals, as 0.333333.
        worksheet_write_number(ws, 2, 1, 1.0 / 3, nullptr);
        worksheet_write_number(ws, 3, 1, 1e30, nullptr);
        // Rows 8 to 9 and columns 0 to 1 counted from 0, which is the span starting at row 9,
        // column 1 with two rows and two columns.
        worksheet_merge_range(ws, 8, 0, 9, 1, "合并", nullptr);
        worksheet_set_column_pixels(ws, 2, 2, 150, nullptr);
        // Closing writes the file and frees the workbook, so the import can run only after this
        // block.
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    sheet::Workbook book;
    // Registered before the import, since a formula is kept only if the sheet knows its functions;
    // the fixed result "acct" shows later that this function was really called.
    book.addCustomFunction(QStringLiteral("Acct"), 6, [](sheet::FunctionCall& call) { call.setText("acct"); });
    ASSERT_TRUE(importExcelFile(book, path));
    EXPECT_EQ(book.pageName(0), "数据");
    EXPECT_EQ(book.pageName(1), "Other");

    struct Case {
        int row;
        const char* formula; // as kept; "" for a value alone
        const char* shown;   // the file's value, nothing calculated
    };
    const Case cases[] = {
        {1, "", "5"},
        {2, "=A1*2", "11"},
        {3, "=SUM(A1:A2)", "99"},
        {4, "", "查到"},  // a function the sheet lacks
        {5, "", "3"},     // another worksheet's cell
        {6, "", "0.05"},  // an operator the engine lacks
        {7, "=Acct(\"1001\",\"C\",\"\",\"0\",\"0\",\"0\")", "1"}, // a function registered on the sheet
    };
    // Runs before any recalculation, so each shown text must be the value stored in the file.
    for (const Case& c : cases) {
        const sheet::CellAddress at{0, c.row, 1};
        EXPECT_EQ(book.formula(at), QString::fromUtf8(c.formula)) << c.row;
        EXPECT_EQ(book.text(at), QString::fromUtf8(c.shown)) << c.row;
    }
    EXPECT_TRUE(book.value({0, 1, 2}).isText());     // "TRUE" as text
    EXPECT_EQ(book.value({0, 2, 2}), CellValue::text("1.50"));
    EXPECT_EQ(book.value({0, 3, 2}), CellValue::number(*Decimal::parse("0.333333")));
    EXPECT_TRUE(book.value({0, 4, 2}).isText());     // beyond the sheet's numbers
    EXPECT_EQ(book.spans(0), QVector<sheet::Span>({sheet::Span{9, 1, 2, 2}}));
    EXPECT_EQ(book.text({0, 9, 1}), "合并");
    // 150 pixels at 15 twips each give 2250.
    EXPECT_EQ(book.columnWidth(0, 3), 150 * 15);

    // Now the kept formulas replace the file's values: A2 is 5 × 2 = 10 and A3 is 5 + 10 = 15. The
    // VLOOKUP cell came in without a formula and so keeps its text.
    book.recalculate();
    EXPECT_EQ(book.text({0, 2, 1}), "10");
    EXPECT_EQ(book.text({0, 3, 1}), "15");
    EXPECT_EQ(book.text({0, 7, 1}), "acct");
    EXPECT_EQ(book.text({0, 4, 1}), "查到");
}

// Covers the older binary format, then four paths that cannot be read, each of which must return
// false without touching the sheet just loaded.
TEST_F(ExcelFileTest, ImportReadsLegacyWorkbooksAndRefusesWhatItCannotRead)
{
    const QString xls = file("旧格式.xls");
    // Cells are given as row, column and value, counted from 0: the "x" at 2, 2 on the second
    // worksheet is cell {1, 3, 3} of the sheet.
    ASSERT_TRUE(office::testing::writeXls(xls, {{QStringLiteral("凭证"), {{0, 0, QStringLiteral("摘要")},
                                                                        {0, 1, 12.5},
                                                                        {1, 1, 3}}},
                                                {QStringLiteral("二"), {{2, 2, QStringLiteral("x")}}}}));
    sheet::Workbook book;
    ASSERT_TRUE(importExcelFile(book, xls));
    EXPECT_EQ(book.pageCount(), 2);
    EXPECT_EQ(book.pageName(0), "凭证");
    EXPECT_EQ(book.text({0, 1, 1}), "摘要");
    EXPECT_EQ(book.value({0, 1, 2}), CellValue::number(*Decimal::parse("12.5")));
    EXPECT_EQ(book.value({0, 2, 2}), CellValue::number(Decimal(3)));
    EXPECT_EQ(book.text({1, 3, 3}), "x");

    // Anything unreadable leaves the sheet as it was.
    const QByteArray before = book.save();
    QFile bad(file("bad.xlsx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Begins with the signature of a zip archive, so a look at the first bytes alone would take it
    // for an .xlsx file.
    bad.write("PK\x03\x04 not really a workbook");
    bad.close();
    QFile empty(file("empty.xls"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Damaged, empty, absent, and a folder in place of a file.
    for (const QString& path : {bad.fileName(), empty.fileName(), file("missing.xlsx"), dir.path()})
        EXPECT_FALSE(importExcelFile(book, path)) << path.toStdString();
    // Comparing the saved bytes covers everything the sheet file stores, not just the cells looked
    // at above.
    EXPECT_EQ(book.save(), before);
}

// Drives the menu commands with the file dialogs answered by hooks; an empty path stands for
// Cancel. Export must leave the sheet alone, and import must replace it with formulas that the
// editor's own Acct can calculate.
TEST_F(ExcelFileTest, EditorCommandsExportAndImport)
{
    // The state is shared with the editor and has to be set before the editor is built.
    reportState().reportStored = false;
    reportState().runMode = false;
    reportState().formulasShown = false;
    frmEditor w;
    EXPECT_TRUE(w.action("MenuImportExcelFile")->isEnabled());
    EXPECT_TRUE(w.action("MenuExportExcel")->isEnabled());
    sheet::Workbook& book = w.fps1->workbook();
    // With automatic calculation off, A1 keeps its old text beside the Acct formula, so the export
    // can be seen to write the value held and not a fresh result.
    book.setAutoCalc(false);
    book.setValue(at(1, 1), CellValue::text(QStringLiteral("旧值")));
    book.setFormula(at(1, 1), kAcct1001);
    book.setValue(at(2, 1), CellValue::number(Decimal(2)));

    // Cancel writes nothing.
    {
        ui::SaveDialogHook cancel([] { return QString(); });
        w.MenuExportExcel_Click();
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    const QString path = file("导出");  // no extension is added
    {
        ui::SaveDialogHook save([&] { return path; });
        w.MenuExportExcel_Click();
    }
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(office::readSheet(path, 0)->text(0, 0), "旧值");
    EXPECT_EQ(book.formula(at(1, 1)), kAcct1001); // the sheet unchanged

    // A workbook whose cells use Acct computes after the import.
    const QString withAcct = file("acct.xlsx");
    {
        lxw_workbook* wb = workbook_new(QFile::encodeName(withAcct).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        worksheet_write_formula_num(ws, 2, 1, ("=" + kAcct1001).toUtf8().constData(), nullptr, 0);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    // The active cell is given as column, then row, so this is D3; at() takes the row first, so
    // the formula checked below is in B3.
    w.fps1->setActiveCell(4, 3);
    {
        ui::OpenDialogHook cancel([] { return QString(); });
        w.MenuImportExcelFile_Click();
    }
    // The cancelled import has left the old figure in place; the same cell is empty after the real
    // one.
    EXPECT_EQ(book.text(at(2, 1)), "2");
    {
        ui::OpenDialogHook open([&] { return withAcct; });
        w.MenuImportExcelFile_Click();
    }
    EXPECT_TRUE(book.value(at(2, 1)).isEmpty());
    // The equals sign from the file stays part of the formula text.
    EXPECT_EQ(book.formula(at(3, 2)), "=" + kAcct1001);
    w.MenuRecalculate_Click();
    // The file stored 0 for this cell, so 100 can only come from the editor's Acct.
    EXPECT_EQ(book.value(at(3, 2)), CellValue::number(Decimal(100)));
    // An unreadable file leaves the sheet.
    const QByteArray before = book.save();
    {
        ui::OpenDialogHook open([&] { return file("missing.xls"); });
        w.MenuImportExcelFile_Click();
    }
    EXPECT_EQ(book.save(), before);
}

// The looks the export writes come back with the import: number formats by
// the cell types and their decimals, fonts, colours, alignments and every
// kind of line, on cells with values and on empty ones; a covered cell of a
// span keeps its lines.
TEST_F(ExcelFileTest, ExportThenImportKeepsTheLooks)
{
    using sheet::CellFormat;
    using sheet::Side;
    // The inner function captures style and colour by value, because it runs from the table long
    // after this call has returned.
    const auto lines = [](int style, quint32 color) {
        return [=](CellFormat& f) {
            for (Side s : {Side::Left, Side::Right, Side::Top, Side::Bottom})
                f.border(s) = {style, color};
        };
    };
    const auto type = [](int t, int decimals) {
        return [=](CellFormat& f) {
            f.type = t;
            f.decimals = decimals;
        };
    };
    // std::function gives the lambdas, each of its own type, one common type for the table. Most
    // entries change a single property, so a failing row points to that property; a new look needs
    // only an entry here, but the check on "007" at the end counts on the last two staying last.
    const std::function<void(CellFormat&)> looks[] = {
        [](CellFormat& f) { f.bold = true; },
        [](CellFormat& f) { f.italic = f.underline = f.strike = true; },
        [](CellFormat& f) {
            f.fontName = QStringLiteral("楷体");
            f.fontSize = 14;
        },
        [](CellFormat& f) { f.fontSize = 10.5; },
        [](CellFormat& f) {
            f.foreColor = 0x0000FF;
            f.backColor = 0xFF8000;
        },
        [](CellFormat& f) { f.hAlign = 0; },
        [](CellFormat& f) { f.hAlign = 1; },
        [](CellFormat& f) { f.hAlign = 2; },
        [](CellFormat& f) { f.vAlign = 0; },
        [](CellFormat& f) { f.vAlign = 1; },
        [](CellFormat& f) { f.vAlign = 2; },
        lines(1, 0x000080), lines(2, 0x008000), lines(3, 0x800000), lines(4, 0), lines(5, 0x123456),
        lines(7, 0), lines(8, 0x00FF00), lines(9, 0), lines(10, 0xFF0000), lines(11, 0x654321),
        [](CellFormat& f) { f.border(Side::Bottom) = {7, 0}; }, // one side alone
        type(sheet::celltype::Number, 0), type(sheet::celltype::Number, 3), type(sheet::celltype::Currency, 2),
        type(sheet::celltype::Currency, 0), type(sheet::celltype::Percent, 1), type(sheet::celltype::Scientific, 2),
        type(sheet::celltype::Text, 2),
        [](CellFormat& f) {
            // Several properties at once, to catch one that is lost only in combination with
            // others.
            f.bold = true;
            f.hAlign = 2;
            f.type = sheet::celltype::Currency;
            f.border(Side::Top) = {1, 0};
        },
    };
    sheet::Workbook a;
    int row = 0;
    for (const auto& look : looks) {
        // Each look gets the row of its position in the table, starting at 1, so the row in a
        // failure message identifies the look.
        ++row;
        CellFormat f;
        look(f);
        // column A holds a value, column B is empty with the same look
        a.setValue({0, row, 1}, f.type == sheet::celltype::Text ? CellValue::text(QStringLiteral("007"))
                                                                : CellValue::number(*Decimal::parse("1234.5")));
        a.setFormat({0, row, 1}, f);
        // A cell without a value must still be written for its format to survive.
        a.setFormat({0, row, 2}, f);
    }
    // A span whose anchor is bold and framed, and whose covered cells each
    // keep their own lines.
    ++row;
    a.setValue({0, row, 1}, CellValue::text(QStringLiteral("合并")));
    CellFormat anchor;
    anchor.bold = true;
    lines(7, 0)(anchor);
    a.setFormat({0, row, 1}, anchor);
    CellFormat covered;
    // Differs from the anchor's lines in style and colour, so lines copied from the anchor to the
    // covered cells would be noticed.
    covered.border(Side::Bottom) = {2, 0x0000FF};
    a.setFormat({0, row, 2}, covered);
    a.setFormat({0, row, 3}, covered);
    a.addSpan(0, sheet::Span{row, 1, 1, 3});

    const QString path = file("looks.xlsx");
    ASSERT_TRUE(exportExcelFile(a, path));
    sheet::Workbook b;
    ASSERT_TRUE(importExcelFile(b, path));
    for (int r = 1; r <= row; ++r)
        for (int c = 1; c <= 3; ++c) {
            // Column 3 carries no format in the rows of the table, so the loop also checks that a
            // look does not spread to its neighbours.
            CellFormat want = a.format({0, r, c});
            // Bottom is the workbook's default, written as no alignment: it
            // comes back as the sheet's default, which is bottom as well.
            if (want.vAlign == 1)
                want.vAlign = sheet::kAlignDefault;
            const CellFormat got = b.format({0, r, c});
            // The whole formats are compared; the message spells out only some of the fields.
            EXPECT_TRUE(got == want) << "row " << r << " column " << c << ": type " << got.type << "/" << want.type
                                     << " decimals " << got.decimals << "/" << want.decimals << " bold " << got.bold
                                     << " align " << got.hAlign << "," << got.vAlign << "/" << want.hAlign << ","
                                     << want.vAlign << " font '" << got.fontName.toStdString() << "' "
                                     << got.fontSize << " colours " << got.foreColor << "," << got.backColor
                                     << " lines " << got.border(Side::Left).style << "," << got.border(Side::Left).color
                                     << "/" << want.border(Side::Left).style << ","
                                     << want.border(Side::Left).color;
        }
    EXPECT_EQ(b.spans(0), a.spans(0));
    EXPECT_EQ(b.text({0, 1, 1}), a.text({0, 1, 1}));
    // The last row is the span, the one before it the combined look, and the one before that the
    // text look with its "007".
    EXPECT_EQ(b.text({0, row - 2, 1}), "007");
}

/*
 * Tests the workbook reader through sheetNames and readSheet on files that each test writes to its
 * own temporary directory. The files come from four sources: the program's own grid export,
 * libxlsxwriter, zip parts typed out by hand, and legacy records put together byte by byte. The
 * expected texts are those of the reader's plain form, with numbers shortened, dates as yyyy-mm-dd
 * and truth values as TRUE, so a change to that form shows up in several tests at once. A file has
 * to be complete on disk before it is read, which is why the writers' results are asserted first.
 * The byte helpers in the second unnamed namespace serve the legacy records test alone.
 */
#include "platform/office/gridexport.h"
#include "platform/office/workbookreader.h"
#include "testbooks.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cmath>
#include <cstring>

using namespace qz;
using namespace qz::office;
using qz::office::testing::Part;
using qz::office::testing::writeXls;
using qz::office::testing::writeZip;

namespace {

// Flattens a sheet for comparison in one string: cells joined by | and rows by a newline. An empty
// cell still leaves its separator, so "a||b" has a gap in the middle. A line break inside a cell
// looks the same as the end of a row, so tests with such texts must allow for it.
QString cellsOf(const SheetData& s)
{
    QStringList rows;
    for (const auto& r : s.cells)
        rows << QStringList(r.begin(), r.end()).join(QLatin1Char('|'));
    return rows.join(QLatin1Char('\n'));
}

// Puts the XML declaration directly before the body. Nothing may come ahead of a declaration, so
// the raw strings passed in are joined without a leading space or newline.
QByteArray xml(const char* body)
{
    return QByteArray(R"X(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)X") + body;
}

} // namespace

// The table pins down 15 significant digits without an exponent. 0.1 + 0.2 is really
// 0.30000000000000004 and must give 0.3, while 123456789012345678 keeps its first 15 digits,
// rounded, and is filled up with zeros to 123456789012346000. Negative zero loses its sign.
TEST(WorkbookReader, PlainNumberForms)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1, "1"}, {0, "0"}, {-0.0, "0"}, {2.5, "2.5"}, {-1234.56, "-1234.56"}, {0.1 + 0.2, "0.3"},
        {1e-3, "0.001"}, {1e20, "100000000000000000000"}, {123456789012345678.0, "123456789012346000"},
        {4.0999999999999996, "4.1"}, {1001, "1001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainNumber(c.value), QString::fromLatin1(c.text)) << c.text;
    // NaN has no plain form and gives an empty text, not a word such as "nan".
    EXPECT_TRUE(plainNumber(std::nan("")).isEmpty());
}

// Our own list export writes inline strings (constant-memory mode).
TEST(WorkbookReader, ReadsOurOwnExportBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("list.xlsx");
    ui::GridData d;
    d.setCols(3);
    // Row 0 takes the headings through setText; the items added below follow from row 1, with tabs
    // parting their cells.
    d.setText(0, 0, "代码");
    d.setText(0, 1, "名称");
    d.setText(0, 2, "金额");
    // The leading zeros must survive as text, and the quotes, angle brackets and ampersand must
    // come back unescaped from the XML.
    d.addItem("007\t银行 \"工行\" <A&B>\t1234.5");
    d.addItem("01.02\t\t0");
    d.addItem("\t换行\n第二行\t");
    GridExportOptions o;
    // Column indexes count from 0, so this is the amount column. The last item leaves its amount
    // empty, and it has to come back empty, not as 0.
    o.numberCols = {2};
    ASSERT_TRUE(writeGridXlsx(d, file, o));
    EXPECT_EQ(sheetNames(file), QStringList{"Sheet1"});
    const auto s = readSheet(file, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, "Sheet1");
    EXPECT_EQ(cellsOf(*s), "代码|名称|金额\n007|银行 \"工行\" <A&B>|1234.5\n01.02||0\n|换行\n第二行|");
    EXPECT_FALSE(s->truncated);
    // The formulas have as many rows as the cells even when the file holds none, so both can be
    // walked with the same row index.
    EXPECT_EQ(s->formulas.size(), s->cells.size());
    EXPECT_TRUE(s->formula(1, 2).isEmpty());
    EXPECT_FALSE(readSheet(file, 1)); // no second sheet
    EXPECT_FALSE(readSheet(file, -1));
}

// A workbook as a spreadsheet program keeps it: shared strings, numbers,
// dates, formulas, merges, widths and several sheets.
TEST(WorkbookReader, ReadsSharedStringsNumbersDatesAndSheetParts)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("book.xlsx");
    lxw_workbook* wb = workbook_new(file.toUtf8().constData());
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* cnDate = workbook_add_format(wb);
    // Quoted characters in a number format are literal text; the bare y, m and d are what make
    // this one a date.
    format_set_num_format(cnDate, "yyyy\"年\"m\"月\"d\"日\"");
    lxw_format* money = workbook_add_format(wb);
    // The d in [Red] is part of a colour name, not a day. Taken for a date format, this would turn
    // 2.5 into a day in 1900.
    format_set_num_format(money, "#,##0.00;[Red]-#,##0.00");
    lxw_format* sci = workbook_add_format(wb);
    // The E here marks an exponent. The cell must read as 12345, its stored value, not as it would
    // be displayed.
    format_set_num_format(sci, "0.00E+00");
    const char* names[] = {"仓库", "Sheet2", "第三页", "D", "末页"};
    lxw_worksheet* ws[5];
    for (int i = 0; i < 5; ++i)
        ws[i] = workbook_add_worksheet(wb, names[i]);
    worksheet_write_string(ws[0], 0, 0, "代码", nullptr);
    // B1 blank: a gap in the header row
    worksheet_write_string(ws[0], 0, 2, " 名称 ", nullptr);
    worksheet_write_string(ws[0], 1, 0, "001", nullptr);
    worksheet_write_number(ws[0], 1, 1, 1, nullptr);
    worksheet_write_number(ws[0], 1, 2, 2.5, money);
    worksheet_write_number(ws[0], 1, 3, 12345, sci);
    lxw_datetime when = {2024, 1, 5, 0, 0, 0};
    worksheet_write_datetime(ws[0], 2, 0, &when, date);
    lxw_datetime later = {2023, 12, 31, 13, 30, 0};
    // The time of day is there to be dropped: 13:30 on 2023-12-31 under a date format reads as the
    // date alone.
    worksheet_write_datetime(ws[0], 2, 1, &later, cnDate);
    // libxlsxwriter does not calculate, so the result is passed along: 1 in B2 plus 2.5 in C2
    // gives 3.5. The reader returns this stored result as the text and the formula separately,
    // without its equals sign.
    worksheet_write_formula_num(ws[0], 2, 2, "=B2+C2", nullptr, 3.5);
    worksheet_write_boolean(ws[0], 2, 3, 1, nullptr);
    // Merges rows 4 to 5 and columns 0 to 2, with the text in the top left cell only. The sheet
    // still counts 6 rows, since the merge reaches row index 5.
    worksheet_merge_range(ws[0], 4, 0, 5, 2, "合并", nullptr);
    worksheet_set_column(ws[0], 0, 0, 12.5, nullptr);
    // Sets widths for columns 5 and 6, beyond the last cell. They lengthen columnWidths to 7
    // entries but must not widen the sheet, whose cols() stays 4.
    worksheet_set_column(ws[0], 5, 6, 20, nullptr);
    worksheet_write_string(ws[2], 0, 0, "第三页", nullptr);
    // Closing is what writes the file, and it also frees the workbook with its sheets and formats.
    // None of the lxw pointers may be used after this.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    EXPECT_EQ(sheetNames(file), (QStringList{"仓库", "Sheet2", "第三页", "D", "末页"}));
    const auto s = readSheet(file, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text(0, 0), "代码");
    EXPECT_EQ(s->text(0, 1), "");
    EXPECT_EQ(s->text(0, 2), " 名称 "); // as stored, untrimmed
    EXPECT_EQ(s->text(1, 0), "001");
    EXPECT_EQ(s->text(1, 1), "1");
    EXPECT_EQ(s->text(1, 2), "2.5");
    EXPECT_EQ(s->text(1, 3), "12345");
    EXPECT_EQ(s->text(2, 0), "2024-01-05");
    EXPECT_EQ(s->text(2, 1), "2023-12-31");
    EXPECT_EQ(s->text(2, 2), "3.5");
    EXPECT_EQ(s->formula(2, 2), "B2+C2");
    EXPECT_EQ(s->text(2, 3), "TRUE");
    EXPECT_EQ(s->text(4, 0), "合并");
    EXPECT_EQ(s->rows(), 6);
    EXPECT_EQ(s->cols(), 4);
    ASSERT_EQ(s->merges.size(), 1);
    EXPECT_EQ(s->merges[0], (CellRange{4, 0, 5, 2}));
    ASSERT_EQ(s->columnWidths.size(), 7);
    EXPECT_NEAR(s->columnWidths[0], 13.21, 0.5); // stored with the writer's padding
    // A width of 0 stands for a column whose width the file does not set; columns 1 to 4 are such
    // a gap.
    EXPECT_EQ(s->columnWidths[1], 0);
    EXPECT_GT(s->columnWidths[6], 20);

    const auto third = readSheet(file, 2);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->name, "第三页");
    EXPECT_EQ(cellsOf(*third), "第三页");
    // A sheet that exists but is empty gives a result with no rows, unlike a sheet index out of
    // range, which gives nothing. Asking for a cell outside the grid gives an empty text.
    const auto empty = readSheet(file, 3);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->rows(), 0);
    EXPECT_EQ(empty->text(0, 0), "");
}

// Parts written by hand: cells without references, rich and phonetic text,
// escaped characters, shared formulas, a 1904 calendar.
TEST(WorkbookReader, ReadsHandWrittenXlsxParts)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("hand.xlsx");
    const QList<Part> parts = {
        {"[Content_Types].xml", xml(R"X(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)X")},
        {"_rels/.rels", xml(R"X(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
            <Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/book/wb.xml"/></Relationships>)X")},
        {"book/wb.xml", xml(R"X(<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
            <x:workbookPr date1904="1"/><x:sheets><x:sheet name="甲" sheetId="1" r:id="rA"/></x:sheets></x:workbook>)X")},
        {"book/_rels/wb.xml.rels", xml(R"X(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
            <Relationship Id="rA" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheets/a.xml"/>
            <Relationship Id="rS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
            <Relationship Id="rT" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="../book/st.xml"/></Relationships>)X")},
        {"book/strings.xml", xml(R"X(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
            <si><t xml:space="preserve"> 是</t></si>
            <si><r><t>东</t></r><r><rPr><b/></rPr><t>库</t></r><rPh sb="0" eb="1"><t>とう</t></rPh></si>
            <si><t>A_x000D_B_x005F_x0041_</t></si></sst>)X")},
        {"book/st.xml", xml(R"X(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
            <numFmts count="1"><numFmt numFmtId="170" formatCode="[$-804]yyyy/m/d;@"/></numFmts>
            <cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
            <cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="170"/><xf numFmtId="49"/></cellXfs></styleSheet>)X")},
        {"book/sheets/a.xml", xml(R"X(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
            <sheetData>
              <row><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="s"><v>2</v></c></row>
              <row r="3"><c r="B3" s="1"><v>0</v></c><c s="2" t="str"><f>"x"&amp;A1</f><v>x 是</v></c><c t="e"><v>#DIV/0!</v></c></row>
              <row r="4"><c r="A4"><f t="shared" ref="A4:B5" si="0">$A1+B$1+C1*SUM(A1:B2)&amp;"A1"</f><v>1.0</v></c>
                <c r="B4"><f t="shared" si="0"/><v>1E-3</v></c></row>
              <row r="5"><c r="A5"><f t="shared" si="0"/><v>-0</v></c><c r="B5" t="s"><v>99</v></c></row>
            </sheetData></worksheet>)X")},
    };
    ASSERT_TRUE(writeZip(file, parts));
    EXPECT_EQ(sheetNames(file), QStringList{"甲"});
    const auto s = readSheet(file, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text(0, 0), " 是");
    EXPECT_EQ(s->text(0, 1), "东库");
    EXPECT_EQ(s->text(0, 2), "A\rB_x0041_");
    EXPECT_EQ(s->text(2, 1), "1904-01-01"); // day 0 of the 1904 calendar
    EXPECT_EQ(s->text(2, 2), "x 是");
    EXPECT_EQ(s->formula(2, 2), "\"x\"&A1");
    EXPECT_EQ(s->text(2, 3), "#DIV/0!");
    // Stored numbers are brought to the plain form and not copied: 1.0 becomes 1, 1E-3 becomes
    // 0.001 and -0 becomes 0.
    EXPECT_EQ(s->text(3, 0), "1");
    EXPECT_EQ(s->text(3, 1), "0.001");
    EXPECT_EQ(s->text(4, 0), "0");
    EXPECT_EQ(s->text(4, 1), ""); // a shared-string index past the list
    EXPECT_EQ(s->formula(3, 0), "$A1+B$1+C1*SUM(A1:B2)&\"A1\"");
    // B4 lies one column right of A4, so relative columns move by one: B$1 becomes C$1, C1 becomes
    // D1 and A1:B2 becomes B1:C2. $A1 keeps its column, and the A1 inside quotes is text and
    // stays.
    EXPECT_EQ(s->formula(3, 1), "$A1+C$1+D1*SUM(B1:C2)&\"A1\"");
    // A5 lies one row below A4, so relative rows move instead: $A1 becomes $A2, while B$1 keeps
    // its row.
    EXPECT_EQ(s->formula(4, 0), "$A2+B$1+C2*SUM(A2:B3)&\"A1\"");
}

TEST(WorkbookReader, ReadsOpenDocumentSheets)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("book.ods");
    // The displayed texts differ from the values on purpose: 1 is shown as 1.00 and the date as
    // 05/01/24, and the value attributes must win. The huge repeat counts on the last row and
    // column group imitate the filler that spreadsheet programs write to the edge of the sheet; it
    // must be neither expanded nor counted.
    const QByteArray content = xml(R"X(<office:document-content
        xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
        xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
        xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
        xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
        xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2">
      <office:automatic-styles>
        <style:style style:name="co1" style:family="table-column"><style:table-column-properties style:column-width="0.889in"/></style:style>
        <style:style style:name="co2" style:family="table-column"><style:table-column-properties style:column-width="2.54cm"/></style:style>
      </office:automatic-styles>
      <office:body><office:spreadsheet>
        <table:table table:name="基础资料">
          <table:table-column table:style-name="co1"/>
          <table:table-column table:style-name="co2" table:number-columns-repeated="2"/>
          <table:table-column table:style-name="co1" table:number-columns-repeated="1021"/>
          <table:table-row>
            <table:table-cell office:value-type="string"><text:p>代码</text:p></table:table-cell>
            <table:table-cell/>
            <table:table-cell office:value-type="string"><text:p>名<text:s text:c="2"/>称<text:span>甲</text:span></text:p><text:p>二</text:p></table:table-cell>
          </table:table-row>
          <table:table-row>
            <table:table-cell office:value-type="string"><text:p>001</text:p></table:table-cell>
            <table:table-cell office:value-type="float" office:value="1"><text:p>1.00</text:p></table:table-cell>
            <table:table-cell office:value-type="date" office:date-value="2024-01-05T10:00:00"><text:p>05/01/24</text:p></table:table-cell>
            <table:table-cell table:formula="of:=SUM([.B2:.B3];[$Sheet2.A1])" office:value-type="float" office:value="3.25"><text:p>3.25</text:p></table:table-cell>
          </table:table-row>
          <table:table-row table:number-rows-repeated="2">
            <table:table-cell table:number-columns-repeated="2" office:value-type="float" office:value="0.1"/>
            <table:table-cell table:number-columns-spanned="2" office:value-type="string"><text:p>合并</text:p></table:table-cell>
            <table:covered-table-cell/>
          </table:table-row>
          <table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
        </table:table>
        <table:table table:name="Sheet2"><table:table-row><table:table-cell office:value-type="boolean" office:boolean-value="true"/></table:table-row></table:table>
      </office:spreadsheet></office:body></office:document-content>)X");
    // The mimetype part goes first, as the OpenDocument package format asks, and writeZip keeps
    // the order of the list.
    ASSERT_TRUE(writeZip(file, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}}));
    EXPECT_EQ(sheetNames(file), (QStringList{"基础资料", "Sheet2"}));
    const auto s = readSheet(file, 0);
    ASSERT_TRUE(s);
    // Two paragraphs in a cell are joined by a newline, and text:c="2" adds two spaces to the one
    // implied by no other text. The repeated row appears twice, and the covered cell beside the
    // merged text stays empty.
    EXPECT_EQ(cellsOf(*s), "代码||名  称甲\n二|\n001|1|2024-01-05|3.25\n0.1|0.1|合并|\n0.1|0.1|合并|");
    // The OpenDocument formula is turned into the notation used for .xlsx: the of:= prefix goes,
    // [.B2:.B3] becomes B2:B3, the semicolon becomes a comma and [$Sheet2.A1] becomes Sheet2!A1.
    EXPECT_EQ(s->formula(1, 3), "SUM(B2:B3,Sheet2!A1)");
    // The span stands once in the file, but its row is repeated, so each of the two rows gets a
    // merge of its own over columns 2 and 3.
    EXPECT_EQ(s->merges, (QVector<CellRange>{{2, 2, 2, 3}, {3, 2, 3, 3}}));
    // Only the first three widths are fixed here; how far the list runs into the repeated filler
    // columns is left open.
    ASSERT_GE(s->columnWidths.size(), 3);
    // Lengths in different units end up on one scale of 13.71 to the inch: 0.889 in gives 12.19,
    // and 2.54 cm, exactly one inch, gives 13.71.
    EXPECT_NEAR(s->columnWidths[0], 12.19, 0.01);
    EXPECT_NEAR(s->columnWidths[1], 13.71, 0.01);
    // Over a million repeated empty rows were left out, but no content was lost, so the sheet does
    // not count as truncated.
    EXPECT_FALSE(s->truncated);
    const auto two = readSheet(file, 1);
    ASSERT_TRUE(two);
    EXPECT_EQ(cellsOf(*two), "TRUE");
}

TEST(WorkbookReader, ReadsLegacyXls)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("book.xls");
    using qz::office::testing::XlsCell;
    // Positions without a cell, such as row 0 column 1, have to come back as empty texts. The
    // serial 45296 is marked as a date and counts days in the 1900 calendar, which makes it
    // 2024-01-05.
    ASSERT_TRUE(writeXls(file, {{"仓库",
                                 {{0, 0, QString("代码")},
                                  {0, 2, QString("名称")},
                                  {1, 0, QString("001")},
                                  {1, 1, 1.0},
                                  {1, 2, 2.5},
                                  {2, 0, 45296.0, true},
                                  {2, 1, 0.30000000000000004}}},
                                {"Sheet2", {{0, 0, QString("乙")}}}}));
    EXPECT_EQ(sheetNames(file), (QStringList{"仓库", "Sheet2"}));
    const auto s = readSheet(file, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, "仓库");
    EXPECT_EQ(cellsOf(*s), "代码||名称\n001|1|2.5\n2024-01-05|0.3|");
    const auto two = readSheet(file, 1);
    ASSERT_TRUE(two);
    EXPECT_EQ(cellsOf(*two), "乙");
}

// Files that are not workbooks, or damaged ones, give no sheets and no message.
TEST(WorkbookReader, UnreadableFilesGiveNothing)
{
    QTemporaryDir dir;
    // The QFile is local to the lambda, so its destructor flushes and closes the file before the
    // path is handed to the reader.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    const QString good = dir.filePath("good.xlsx");
    ui::GridData d;
    d.setCols(2);
    for (int r = 0; r < 200; ++r)
        d.addItem(QStringLiteral("%1\t名称%1").arg(r));
    ASSERT_TRUE(writeGridXlsx(d, good));
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray bytes = g.readAll();

    QByteArray flipped = bytes;
    // Damages one byte in every 97. The first and last 200 bytes are spared, so the file still
    // begins and ends like a zip package and the damage is met further in.
    for (qsizetype i = 200; i < flipped.size() - 200; i += 97)
        flipped[i] = char(flipped[i] ^ 0x5a);
    // a directory declaring a worksheet far larger than any limit
    QByteArray bomb = bytes;
    // PK\x01\x02 opens each entry of the zip directory, and the four bytes at offset 24 are the
    // unpacked size. They become 0x7fffffff, low byte first, or 2147483647 bytes. Searching on
    // from at + 4 steps past the signature just found; from at itself the loop would not end.
    for (qsizetype at = bomb.indexOf("PK\x01\x02"); at >= 0; at = bomb.indexOf("PK\x01\x02", at + 4))
        memcpy(bomb.data() + at + 24, "\xff\xff\xff\x7f", 4);

    // The last two files start with the signatures of a compound file and a zip package and hold
    // nothing usable after them, so recognising the first bytes is not enough to pass.
    const QStringList files = {
        dir.filePath("missing.xlsx"),
        dir.path(),
        write("empty.xlsx", {}),
        write("text.xlsx", "代码,名称\n01,现金\n"),
        write("half.xlsx", bytes.left(bytes.size() / 2)),
        write("flipped.xlsx", flipped),
        write("bomb.xlsx", bomb),
        write("ole.xls", QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\x01')),
        write("zip.ods", "PK\x03\x04 not really"),
    };
    for (const QString& f : files) {
        // Both calls are made for the flipped file too, so it must at least be read without a
        // crash; only the checks on the result are skipped, as that depends on which bytes were
        // hit.
        const QStringList names = sheetNames(f);
        const auto s = readSheet(f, 0);
        // a damaged file may still list its sheets; a sheet it gives is never garbage
        if (f.endsWith("flipped.xlsx"))
            continue;
        EXPECT_TRUE(names.isEmpty()) << f.toStdString();
        EXPECT_FALSE(s) << f.toStdString();
    }
    // too large for the limits
    ReadLimits small;
    // The same file was readable in size under the default limits, so here the limit alone makes
    // the list empty.
    small.maxFileBytes = 1000;
    EXPECT_TRUE(sheetNames(good, small).isEmpty());
}

TEST(WorkbookReader, KeepsWithinRowAndColumnLimits)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("big.xlsx");
    ui::GridData d;
    d.setCols(5);
    for (int r = 0; r < 50; ++r)
        d.addItem(QStringLiteral("%1\tb\tc\td\te").arg(r));
    ASSERT_TRUE(writeGridXlsx(d, file));
    ReadLimits limits;
    limits.maxRows = 10;
    limits.maxCols = 3;
    const auto s = readSheet(file, 0, limits);
    ASSERT_TRUE(s);
    // Rows, columns and cells past these limits cut the sheet short and set truncated; the part
    // that fits is still returned.
    EXPECT_TRUE(s->truncated);
    EXPECT_EQ(s->rows(), 10);
    EXPECT_EQ(s->cols(), 3);
    // Clears the row and column limits first, otherwise they would cut the sheet before the cell
    // limit is reached.
    limits = {};
    limits.maxCells = 100;
    const auto t = readSheet(file, 0, limits);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->truncated);
    // 100 cells at 5 to a row make 20 rows. Row 0 is the grid's heading row, so row 19 holds the
    // item numbered 18.
    EXPECT_EQ(t->rows(), 20);
    EXPECT_EQ(t->text(19, 0), "18");
}

namespace {

// Appends the low byte first, the byte order of .xls records: 0x0204 goes out as 04 02. The shifts
// make this independent of the host.
void put16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

// The low half goes first as well, so all four bytes run from lowest to highest.
void put32(QByteArray& b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

// Copies the eight bytes as they lie in memory, which on a little-endian host is the order the
// file format uses.
void putDouble(QByteArray& b, double v)
{
    char raw[8];
    std::memcpy(raw, &v, 8);
    b.append(raw, 8);
}

// The six bytes that open a cell record: row, column and the index of its cell format, all counted
// from 0. The value follows directly after them.
QByteArray cellHead(int row, int col, int xf)
{
    QByteArray b;
    put16(b, quint16(row));
    put16(b, quint16(col));
    put16(b, quint16(xf));
    return b;
}

// A formula cell's record: its last result (8 bytes) and a formula that
// stands for any (the reader takes the result only).
qz::office::testing::XlsRecord formula(int row, int col, int xf, const QByteArray& result)
{
    // After the result come two bytes of flags, four reserved bytes and the length of the formula,
    // which must equal the three bytes appended last. Their count is passed explicitly because the
    // literal contains a zero byte.
    QByteArray b = cellHead(row, col, xf) + result;
    put16(b, 0);
    put32(b, 0);
    put16(b, 3);
    b.append("\x1e\x01\x00", 3); // the constant 1
    return {0x0006, b};
}

// Builds a formula result that is not a number. 0xFFFF in the last two bytes marks it as such,
// byte 0 tells the kind (0 text, 1 truth value, 2 error) and byte 2 holds the value: special(2,
// 0x07) is #DIV/0!. For a text the value stays 0, as the text comes in a record of its own.
QByteArray special(quint8 kind, quint8 value)
{
    QByteArray r(8, '\0');
    r[0] = char(kind);
    r[2] = char(value);
    r[6] = r[7] = char(0xFF);
    return r;
}

QByteArray number(double v)
{
    QByteArray r;
    putDouble(r, v);
    return r;
}

// A cell format record, of which the number format in bytes 2 and 3 matters here, low byte first.
// Cells refer to such records by their position in the file, so the order in which they are added
// gives them their indexes.
qz::office::testing::XlsRecord xf(int format)
{
    QByteArray x(20, '\0');
    x[2] = char(format & 0xFF);
    x[3] = char(format >> 8);
    x[4] = 1;
    return {0x00E0, x};
}

// A number format of the workbook's own: its id, the length, a flag byte of 1 for 16-bit
// characters, then the characters. The length counts UTF-16 units, just what QString::size()
// returns.
qz::office::testing::XlsRecord formatRecord(int id, const QString& code)
{
    QByteArray f;
    put16(f, quint16(id));
    put16(f, quint16(code.size()));
    f.append('\x01');
    for (QChar ch : code)
        put16(f, ch.unicode());
    return {0x041E, f};
}

} // namespace

// What a legacy workbook keeps besides plain numbers and shared texts:
// formula results, truth values and errors, compact numbers, texts of the
// cell itself, time and date formats; then the layouts of its compound file
// (a small stream in the mini stream, a large one whose table of sectors
// goes on past the header, a shared text cut by a CONTINUE record) and the
// format of the years before, in its code page.
TEST(WorkbookReader, ReadsLegacyRecordsFormatsAndLayouts)
{
    using qz::office::testing::XlsOptions;
    using qz::office::testing::XlsRecord;
    using qz::office::testing::XlsSheet;
    QTemporaryDir dir;
    // cell formats 17.. after the writer's own 17: time, date and time, a
    // date of the workbook's own format, an elapsed time
    XlsOptions options;
    // The four cell formats get indexes 17 to 20 in this order, and the cells in row 4 use those
    // numbers, so a new one belongs at the end. 164 and 165 must match the ids of the two format
    // records.
    options.globals = {formatRecord(164, QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")),
                       formatRecord(165, QStringLiteral("[h]:mm:ss")), xf(20), xf(22), xf(164), xf(165)};
    // The text of a formula result must follow directly on its formula, as special(0, 0) does not
    // hold it. In 0x0205 the second byte tells an error from a truth value: 01 00 is TRUE, 2a 01
    // is #N/A. Compact numbers keep two flags in their lowest bits, 2 for an integer and 1 for a
    // division by 100: (7 << 2) | 2 is 7, and (123 << 2) | 3 is 1.23.
    QList<XlsRecord> records = {
        formula(0, 0, 15, number(42.5)),
        formula(0, 1, 15, special(0, 0)),
        {0x0207, [] { QByteArray s; put16(s, 3); s.append('\0'); s.append("abc"); return s; }()},
        formula(0, 2, 15, special(1, 1)),
        formula(0, 3, 15, special(2, 0x07)),
        {0x0205, cellHead(1, 0, 15) + QByteArray("\x01\x00", 2)},
        {0x0205, cellHead(1, 1, 15) + QByteArray("\x2a\x01", 2)},
        {0x027E, [] { QByteArray b = cellHead(2, 0, 15); put32(b, (7u << 2) | 2u); return b; }()},
        {0x027E, [] { QByteArray b = cellHead(2, 1, 15); put32(b, (123u << 2) | 3u); return b; }()},
        {0x00BD, [] { QByteArray b; put16(b, 2); put16(b, 2); put16(b, 15); put32(b, (1u << 2) | 2u);
                      // One record covers several cells of a row: the row, the first column, a
                      // pair of cell format and compact number for each cell, and the last column
                      // at the end. Here columns 2 and 3 get 1 and 2.
                      put16(b, 15); put32(b, (2u << 2) | 2u); put16(b, 3); return b; }()},
        {0x0204, [] { QByteArray b = cellHead(3, 0, 15); put16(b, 2); b.append('\x01'); put16(b, 0x4E2D);
                      put16(b, 0x6587); return b; }()},
        {0x0203, cellHead(4, 0, 17) + number(0.75)},
        {0x0203, cellHead(4, 1, 18) + number(45296.5)},
        {0x0203, cellHead(4, 2, 19) + number(45296)},
        {0x0203, cellHead(4, 3, 20) + number(45296.25)},
    };
    const QString file = dir.filePath("records.xls");
    // The writer puts the sheet's cells before its extra records, so row 6 comes ahead of rows 0
    // to 4 in the stream and the reader has to place cells by their own row numbers.
    ASSERT_TRUE(writeXls(file, {{QStringLiteral("甲"), {{6, 0, 1.0}}, records}}, options));
    const auto s = readSheet(file, 0);
    ASSERT_TRUE(s);
    // Time formats show the fraction of the day: 0.75 is 18:00:00. A format with both date and
    // time gives the date only, and the elapsed time of 45296.25 drops its whole days and leaves
    // 06:00:00.
    const struct {
        int row, col;
        const char* text;
    } expected[] = {
        {0, 0, "42.5"}, {0, 1, "abc"}, {0, 2, "TRUE"}, {0, 3, "#DIV/0!"},   // formula results
        {1, 0, "TRUE"}, {1, 1, "#N/A"},                                       // a truth value, an error
        {2, 0, "7"}, {2, 1, "1.23"}, {2, 2, "1"}, {2, 3, "2"},                // compact numbers
        {3, 0, "中文"},                                                       // the cell's own text
        {4, 0, "18:00:00"}, {4, 1, "2024-01-05"}, {4, 2, "2024-01-05"}, {4, 3, "06:00:00"},
        {6, 0, "1"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(s->text(e.row, e.col), QString::fromUtf8(e.text)) << e.row << "," << e.col;
    EXPECT_TRUE(s->formula(0, 0).isEmpty()); // legacy files give no formulas

    // The 1904 calendar; a small workbook kept in the mini stream.
    XlsOptions small;
    small.miniStream = true;
    // Record 0x0022 with the value 1 selects the 1904 calendar, in which day 0 is 1904-01-01.
    small.globals = {{0x0022, QByteArray("\x01\x00", 2)}};
    const QString mini = dir.filePath("mini.xls");
    ASSERT_TRUE(writeXls(mini, {{QStringLiteral("小"), {{0, 0, 0.0, true}, {0, 1, QStringLiteral("文字")}}}}, small));
    // A stream outside the mini stream is padded to at least 4096 bytes, so a whole file smaller
    // than that proves the mini stream is in use.
    ASSERT_LT(QFile(mini).size(), 4096);
    EXPECT_EQ(sheetNames(mini), QStringList{"小"});
    EXPECT_EQ(cellsOf(*readSheet(mini, 0)), "1904-01-01|文字");

    // A stream of 9 MB: the table of its sectors goes on past the header's
    // list; a shared text longer than a record goes on in the next one.
    const QString longText = QString(6000, QChar(0x8D26)) + QStringLiteral("尾");
    // 1100 bodies of 8200 bytes make 9020000 bytes. The header lists 109 table sectors, each
    // covering 128 sectors of 512 bytes, or 7143424 bytes in all, so this stream needs the
    // continued list. Each body stays under the record limit of 8224.
    QList<XlsRecord> filler(1100, XlsRecord{0x0000, QByteArray(8200, 'f')});
    const QString large = dir.filePath("large.xls");
    ASSERT_TRUE(writeXls(large, {{QStringLiteral("一"), {{0, 0, QStringLiteral("前")}}},
                                 {QStringLiteral("二"), {{0, 0, longText}, {1, 0, QStringLiteral("后")}}, filler}}));
    ASSERT_GT(QFile(large).size(), 9'000'000);
    EXPECT_EQ(sheetNames(large), (QStringList{"一", "二"}));
    const auto two = readSheet(large, 1);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->text(0, 0), longText);
    EXPECT_EQ(two->text(1, 0), "后");
    EXPECT_EQ(readSheet(large, 0)->text(0, 0), "前");

    // The years before: names and texts in the workbook's code page.
    XlsOptions old;
    old.biff5 = true;
    old.globals = {{0x0042, QByteArray("\xa8\x03", 2)}}; // 936, GBK
    // Before BIFF8 the length counts bytes in the code page, 4 for two characters, and no flag
    // byte comes before the text. The label goes in as a raw record because the writer has no
    // shared texts in this format.
    QByteArray label = cellHead(0, 0, 15);
    put16(label, 4);
    label += QByteArray("\xd6\xd0\xce\xc4"); // 中文
    const QString biff5 = dir.filePath("biff5.xls");
    ASSERT_TRUE(writeXls(biff5, {{QStringLiteral("Sheet1"), {{0, 1, 2.5}}, {{0x0204, label}}}}, old));
    EXPECT_EQ(sheetNames(biff5), QStringList{"Sheet1"});
    EXPECT_EQ(cellsOf(*readSheet(biff5, 0)), "中文|2.5");
}

// Cell looks, read only when asked: fonts as they differ from the default
// font, colours as 0xRRGGBB, lines and alignments as the file names them,
// number formats by code (built-in ones by their number too); cells with a
// look and nothing else widen the sheet only then.
TEST(WorkbookReader, ReadsCellLooksWhenAsked)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("looks.xlsx");
    lxw_workbook* wb = workbook_new(file.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    format_set_num_format(bold, "0.00"); // a built-in format, written by its number
    lxw_format* rich = workbook_add_format(wb);
    format_set_font_name(rich, "楷体");
    format_set_font_size(rich, 14);
    format_set_italic(rich);
    format_set_font_color(rich, 0xFF0000);
    // With a solid pattern the cell shows one colour, set here as the background; the reader has
    // to return it as fillColor.
    format_set_pattern(rich, LXW_PATTERN_SOLID);
    format_set_bg_color(rich, 0x0000FF);
    format_set_align(rich, LXW_ALIGN_CENTER);
    // Horizontal and vertical alignment are separate settings, so the second call does not undo
    // the first.
    format_set_align(rich, LXW_ALIGN_VERTICAL_TOP);
    format_set_num_format(rich, "#,##0.000");
    lxw_format* framed = workbook_add_format(wb);
    format_set_left(framed, LXW_BORDER_MEDIUM_DASHED);
    format_set_left_color(framed, 0x008000);
    format_set_bottom(framed, LXW_BORDER_HAIR);
    worksheet_write_number(ws, 0, 0, 1.5, bold);
    worksheet_write_string(ws, 0, 1, "甲", rich);
    worksheet_write_blank(ws, 2, 3, framed); // a look and nothing else
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    const auto plain = readSheet(file, 0);
    ASSERT_TRUE(plain);
    // Without styles the blank cell at row 2, column 3 does not count, so the sheet ends with the
    // two filled cells.
    EXPECT_EQ(plain->rows(), 1);
    EXPECT_EQ(plain->cols(), 2);
    EXPECT_TRUE(plain->styleIds.isEmpty());
    EXPECT_EQ(plain->style(0, 0), nullptr);

    ReadLimits limits;
    limits.withStyles = true;
    const auto s = readSheet(file, 0, limits);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->rows(), 3);
    EXPECT_EQ(s->cols(), 4);
    EXPECT_EQ(s->text(0, 0), "1.5");
    // A cell inside the grid but without a look gives a null pointer, so callers must test before
    // using it.
    EXPECT_EQ(s->style(1, 0), nullptr);
    ASSERT_TRUE(s->style(0, 0) && s->style(0, 1) && s->style(2, 3));
    CellStyle b;
    b.bold = true;
    b.numberFormat = QStringLiteral("0.00");
    // Compares the whole look, so a field the reader fills in without need fails as well, such as
    // the name or size of the default font.
    EXPECT_EQ(*s->style(0, 0), b);
    CellStyle r;
    r.fontName = QStringLiteral("楷体");
    r.fontSize = 14;
    r.italic = true;
    r.fontColor = 0xFF0000;
    r.fillColor = 0x0000FF;
    r.horizontal = QStringLiteral("center");
    r.vertical = QStringLiteral("top");
    r.numberFormat = QStringLiteral("#,##0.000");
    EXPECT_EQ(*s->style(0, 1), r);
    // The reference points into the sheet held by s and is valid only as long as s is.
    const CellStyle& f = *s->style(2, 3);
    EXPECT_EQ(f.left.style, "mediumDashed");
    EXPECT_EQ(f.left.color, 0x008000u);
    EXPECT_EQ(f.bottom.style, "hair");
    // A side without a line has an empty style name.
    EXPECT_TRUE(f.right.style.isEmpty());
    EXPECT_TRUE(f.top.style.isEmpty());
    EXPECT_FALSE(f.bold);
}

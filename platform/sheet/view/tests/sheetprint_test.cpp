// The printout of a sheet: pages of rows and columns by heights, widths,
// margins and orientation; the printed extent (data only, the whole page,
// a block); the header taking room; the page ranges; a PDF of every page.
#include "platform/sheet/view/sheetprint.h"

#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::sheet;

namespace {

// A sheet of rows x columns numbers; the headers off unless asked.
void fillSheet(Workbook& b, int rows, int columns, int height = -1)
{
    // Each cell holds its row times 100 plus its column, so a printed text tells where it came
    // from: row 60, column 1 gives 6001. Zero rows or columns write nothing and leave the sheet
    // empty.
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c)
            b.setValue(CellAddress{0, r, c}, CellValue::number(Decimal(r * 100 + c)));
        // With the default of -1 the rows keep the height the workbook gives them.
        if (height > 0)
            b.setRowHeight(0, r, height);
    }
    // The settings are changed in the workbook itself, so a test that wants headers must turn them
    // on after this call.
    PrintSettings& p = b.printSettings();
    p.columnHeaders = false;
    p.rowHeaders = false;
}

// A paint device that keeps the texts painted on it, in order.
class TextRecorder : public QPaintDevice {
public:
    QStringList texts() const { return engine_.texts; }
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        // At 1440 dots an inch one device unit is one twip, and the sizes agree with the
        // millimetres: 11906 / 1440 * 25.4 is about 210.
        switch (m) {
        case PdmWidth: return 11906;
        case PdmHeight: return 16838;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 1440;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        QStringList texts;
        // QPainter becomes active only when this returns true; otherwise nothing would reach
        // drawTextItem.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        // The base engine turns lines and rectangles into polygons, so the empty body drops them
        // and leaves only the texts.
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        Type type() const override { return User; }
    };
    // Mutable because paintEngine() is const but must hand out a pointer the painter can write
    // through.
    mutable Engine engine_;
};

// The page is an index from 0 into the printed pages, not the number printed on it. A new recorder
// for each call keeps the texts of different pages apart.
QStringList printedTexts(const SheetPrintout& doc, int page)
{
    TextRecorder device;
    QPainter p(&device);
    doc.paintPage(p, page);
    p.end();
    return device.texts();
}

} // namespace

TEST(SheetPrintTest, HeaderAndFooterPrintThePageNumberWhereItStands)
{
    Workbook b;
    // 60 rows of 300 twips split into 50 and 10, so row 60 falls on the second page.
    fillSheet(b, 60, 1, 300);
    PrintSettings& p = b.printSettings();
    p.header = QStringLiteral("/c第/p页/n");
    // The page code is a single letter after the slash: "/pd:" prints the number and then "d:" as
    // plain text, which gives "2d:" on page 2.
    p.footer = QStringLiteral("/lop:&operator/pd:&PrintDate/r共2页/n");
    p.placeholders.operatorName = QStringLiteral("张三");
    p.placeholders.printDate = QStringLiteral("2026-12-18");
    const SheetPrintout doc(b);
    ASSERT_EQ(doc.pageCount(), 2);
    // The painted runs of page 2 in order (a run breaks where the script does).
    const std::string second = printedTexts(doc, 1).join(QString()).toStdString();
    // The match runs from the header straight into the footer, so it also fails if cells are
    // painted between the two.
    EXPECT_NE(second.find("第2页op:张三2d:2026-12-18共2页"), std::string::npos) << second;
    EXPECT_NE(second.find("6001"), std::string::npos) << second; // the cells of the page
}

TEST(SheetPrintTest, PagesFollowHeightsWidthsMarginsAndOrientation)
{
    // A4: 11906 x 16838 twips; 0.6 inch margins leave 10178 x 15110.
    struct Case {
        const char* name;
        int rows, columns, height;
        int top, bottom; // margins; 0: the default
        bool portrait;
        // Turns on both kinds of header. 50 rows by 8 columns would just fill one page, so the
        // room they take pushes rows and columns over: 2 by 2 pages.
        bool headers;
        // Pages down times pages across, each rounded up. 15110 / 300 gives 50 rows and 10178 /
        // 1200 gives 8 columns, so 100 rows by 20 columns need 2 * 3 = 6.
        int pages;
    } cases[] = {
        {"50 rows of 300 fill one page", 50, 1, 300, 0, 0, true, false, 1},
        {"the 51st row goes over", 51, 1, 300, 0, 0, true, false, 2},
        {"rows of 600: 25 a page", 100, 1, 600, 0, 0, true, false, 4},
        {"1 inch margins: 46 rows a page", 100, 1, 300, 1440, 1440, true, false, 3},
        {"landscape: 33 rows a page", 100, 1, 300, 0, 0, false, false, 4},
        {"20 columns of 1200: 8 a page", 10, 20, 300, 0, 0, true, false, 3},
        {"down then across", 100, 20, 300, 0, 0, true, false, 6},
        {"headers take a row and a column", 50, 8, 300, 0, 0, true, true, 4},
        {"an empty sheet prints one page", 0, 0, 300, 0, 0, true, false, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Workbook b;
        fillSheet(b, k.rows, k.columns, k.height);
        PrintSettings& p = b.printSettings();
        if (k.top)
            p.marginTop = k.top;
        if (k.bottom)
            p.marginBottom = k.bottom;
        p.portrait = k.portrait;
        p.columnHeaders = p.rowHeaders = k.headers;
        const SheetPrintout doc(b);
        EXPECT_EQ(doc.pageCount(), k.pages);
        EXPECT_EQ(doc.totalPages(), k.pages);
        EXPECT_EQ(doc.pageSetup().orientation, k.portrait ? 0 : 1);
    }

    // Pages run down the rows first.
    Workbook b;
    fillSheet(b, 100, 20, 300);
    const SheetPrintout doc(b);
    // The fields are the page number from 1, first and last row, then first and last column, while
    // cells() itself counts from 0.
    EXPECT_EQ(doc.cells(0), (PrintedCells{1, 1, 50, 1, 8}));
    EXPECT_EQ(doc.cells(1), (PrintedCells{2, 51, 100, 1, 8}));
    EXPECT_EQ(doc.cells(2), (PrintedCells{3, 1, 50, 9, 16}));
    EXPECT_EQ(doc.cells(5), (PrintedCells{6, 51, 100, 17, 20}));
}

TEST(SheetPrintTest, ExtentDataOnlyWholePageOrBlock)
{
    Workbook b;
    fillSheet(b, 10, 2, 300);
    b.setRowCount(0, 120);
    b.setColumnCount(0, 10);
    PrintSettings& p = b.printSettings();
    // Data only is the setting a new workbook starts with, so the empty rows and columns added
    // above cost no paper.
    EXPECT_EQ(SheetPrintout(b).pageCount(), 1);
    // The whole page: 120 rows (50, 50, 20) by 10 columns (8, 2).
    p.dataOnly = false;
    EXPECT_EQ(SheetPrintout(b).pageCount(), 6);
    // A block.
    p.rangeType = PrintRangeType::Block;
    // The corners are given as row and column, here with the lower row first; the printout puts
    // them in order. Rows 5 to 60 are 56 rows, split into 50 and 6.
    p.block = CellBlock{60, 3, 5, 4};
    const SheetPrintout block(b);
    ASSERT_EQ(block.pageCount(), 2);
    EXPECT_EQ(block.cells(0), (PrintedCells{1, 5, 54, 3, 4}));
    EXPECT_EQ(block.cells(1), (PrintedCells{2, 55, 60, 3, 4}));
    // A span reaching beyond the data is printed whole.
    p.rangeType = PrintRangeType::All;
    p.dataOnly = true;
    // 45 rows from row 10 reach row 54, past the 50 that fit, though the data ends at row 10.
    ASSERT_TRUE(b.addSpan(0, Span{10, 1, 45, 1}));
    EXPECT_EQ(SheetPrintout(b).pageCount(), 2);
}

TEST(SheetPrintTest, HeaderTakesRoomAndRangesChooseThePages)
{
    Workbook b;
    fillSheet(b, 200, 1, 300);
    PrintSettings& p = b.printSettings();
    EXPECT_EQ(SheetPrintout(b).pageCount(), 4);
    p.header = QStringLiteral("/l&Comp/c月报/r第/p页/n/n/n/n/n/n/n/n/n/n");
    p.footer = QStringLiteral("/c/p/n");
    p.placeholders.company = QStringLiteral("华东/华南贸易");
    const SheetPrintout withHeader(b);
    EXPECT_GT(withHeader.headerHeight(), 0);
    EXPECT_GT(withHeader.footerHeight(), 0);
    // Five pages for 200 rows means 40 to 49 rows on each instead of 50.
    EXPECT_EQ(withHeader.pageCount(), 5);

    p.rangeType = PrintRangeType::Pages;
    p.firstPage = 2;
    p.lastPage = 3;
    const SheetPrintout two(b);
    ASSERT_EQ(two.pageCount(), 2);
    // Pages keep the number they have in the full printout, even when the printing starts later.
    EXPECT_EQ(two.cells(0).number, 2);
    EXPECT_EQ(two.cells(1).number, 3);
    p.firstPage = 4;
    // A last page beyond the end is cut to the last one there is, leaving pages 4 and 5.
    p.lastPage = 99;
    EXPECT_EQ(SheetPrintout(b).pageCount(), 2);
    p.firstPage = 3;
    p.lastPage = 2;
    // A reversed page range prints nothing; unlike the corners of a block, its ends are not
    // swapped.
    EXPECT_EQ(SheetPrintout(b).pageCount(), 0);
    p.rangeType = PrintRangeType::CurrentPage;
    // The last argument is the current page, counted from 1. The reversed range still in the
    // settings has no effect for this range type.
    const SheetPrintout current(b, QPageSize(QPageSize::A4), 4);
    ASSERT_EQ(current.pageCount(), 1);
    EXPECT_EQ(current.cells(0).number, 4);
    // A larger paper holds more.
    p.rangeType = PrintRangeType::All;
    EXPECT_LT(SheetPrintout(b, QPageSize(QPageSize::A3)).pageCount(), 5);
    EXPECT_EQ(SheetPrintout(b, QPageSize(QPageSize::A3)).pageSetup().paperSize, 8);
}

TEST(SheetPrintTest, AFivePageSheetGivesAFivePagePdf)
{
    Workbook b;
    fillSheet(b, 200, 3, 300);
    PrintSettings& p = b.printSettings();
    p.header = QStringLiteral("/l报表/r/p/n");
    p.footer = QStringLiteral("/c第/p页/n");
    for (int r = 1; r <= 200; ++r) {
        CellFormat f;
        f.border(Side::Bottom).style = 1;
        b.setFormat(CellAddress{0, r, 1}, f);
    }
    const SheetPrintout doc(b);
    ASSERT_EQ(doc.pageCount(), 5);
    // The directory is deleted with this object; the file declared after it is destroyed, and so
    // closed, first.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(doc, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Latin-1 maps every byte to one character, so binary parts of the PDF cannot upset the
    // search.
    const QString pdf = QString::fromLatin1(f.readAll());
    // The character after "Page" must not be an "s", which keeps the "/Pages" tree node out of the
    // count.
    EXPECT_EQ(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 5);
    // Holds only where the printed text ends up in a Noto font, so the result depends on the fonts
    // available to the test.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/BaseFont\\s*/\\w*Noto")).match(pdf).hasMatch());
}

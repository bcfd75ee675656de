/*
 * Checks how a grid is cut into pages and painted: page counts, the rows and texts of a page,
 * where the footers stand, and the pixels or text runs that come out. The layout tests hand a
 * ledger and a set of titles to a GridPrintDocument and read its pages back through content(),
 * without painting. Painting is checked on an image, a PDF, the preview and a device that records
 * text. The document counts pages from 0, while page numbers in texts and in the preview count
 * from 1. Expected row counts and positions are worked out in twips from the default margins.
 */
#include "platform/report/gridprint.h"
#include "platform/report/celltext.h"
#include "platform/report/printpreview.h"
#include "platform/testkit/textcapture.h"
#include "tools/listgrid-demo/ledgerdemo.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::report;

namespace {

// A4 portrait with the default margins: 14898 twips of body, 47 rows of
// 300 twips under two header rows.
ui::GridData ledger(int rows, int fixedRows = 2)
{
    ui::GridData d;
    d.setCols(4);
    d.setFixedRows(fixedRows);
    for (int c = 0; c < 4; ++c) {
        // Four columns of 2000 take 8000 of the 10906 twips between the side margins, so the scale
        // stays 1 and row heights can be checked unscaled.
        d.setColWidth(c, 2000);
        for (int r = 0; r < fixedRows; ++r)
            d.setText(r, c, QStringLiteral("列%1").arg(c));
    }
    // One tab-separated item becomes one row below the fixed ones, so with two header rows the
    // first item is row 2.
    for (int i = 0; i < rows; ++i)
        d.addItem(QStringLiteral("%1\t摘要\t100.5\t0").arg(i));
    return d;
}

// Texts with both page codes: %d becomes the number of the page, @Pages the total. Of the three
// footers in content() only the middle one, index 1, has a text here.
GridPrintOptions printGridTexts()
{
    GridPrintOptions o;
    o.title = QStringLiteral("总分类账");
    o.headerLeft = QStringLiteral("共@Pages页");
    o.headerRight = QStringLiteral("第%d页");
    o.footerMiddle = QStringLiteral("第%d页/共@Pages页");
    return o;
}

// Counts the page objects in the raw bytes of a PDF. The (?!s) keeps out the /Pages nodes of the
// page tree, which would add to the count. Objects inside a compressed stream would not be found.
int pdfPages(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const QByteArray pdf = f.readAll();
    // Latin-1 maps every byte to one character, so the binary parts of the PDF cannot upset the
    // search.
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

} // namespace

TEST(PageSetup, DefaultsPapersAndOrientation)
{
    PageSetup s;
    EXPECT_EQ(s.left, 500);
    EXPECT_EQ(s.right, 500);
    EXPECT_EQ(s.top, 1240);
    EXPECT_EQ(s.bottom, 700);
    EXPECT_EQ(s.paperSize, 9);
    // A4 is 210 x 297 mm, and 210 / 25.4 * 1440 gives 11905.5 twips, hence a tolerance instead of
    // an exact size.
    EXPECT_NEAR(s.paperTwips().width(), 11906, 5);
    EXPECT_NEAR(s.paperTwips().height(), 16838, 5);
    s.orientation = 1;
    EXPECT_NEAR(s.paperTwips().width(), 16838, 5);
    s.paperSize = 8;
    EXPECT_EQ(s.pageSize().id(), QPageSize::A3);
    s.paperSize = 4711; // unknown codes print on A4
    EXPECT_EQ(s.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(paperCode(QPageSize(QPageSize::A5)), 11);
}

TEST(PrintCodes, FilledInOrderCaseSensitive)
{
    PrintCodeValues v;
    v.operatorName = QStringLiteral("张三");
    v.now = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
    v.titleTip = QStringLiteral("2024年第3期");
    // The expected date goes through the system's locale too, as the short form differs between
    // machines.
    const QString date = QLocale::system().toString(v.now.date(), QLocale::ShortFormat);
    // The operator, date and time codes put a space before their value, while @TitleTip and &comp
    // do not.
    EXPECT_EQ(fillPrintCodes("制表:@fOperatorName", v), "制表: 张三");
    EXPECT_EQ(fillPrintCodes("@fDate@fDate", v), " " + date + " " + date);
    EXPECT_EQ(fillPrintCodes("@fdate @TitleTip", v), "@fdate 2024年第3期");
    EXPECT_EQ(fillPrintCodes("&comp", v), "&comp"); // no company: left as typed
    v.company = QStringLiteral("演示公司");
    EXPECT_EQ(fillPrintCodes("&comp", v), "演示公司");
    EXPECT_TRUE(fillPrintCodes("@fNow", v).startsWith(" "));
    // Every %d is replaced, not just the first: on page 2 of 3 the last one turns into 2 as well.
    EXPECT_EQ(fillPageCodes("第%d页 共@Pages页 %d", 2, 3), "第2页 共3页 2");
}

TEST(GridPrint, PagesCountedFirstHeadersRepeatFootersPlaced)
{
    // The body of 14898 twips less 600 for the header rows leaves 14298, room for 47 whole rows of
    // 300. So 100 rows split into 47 + 47 + 6.
    const GridPrintDocument doc(ledger(100), printGridTexts());
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_DOUBLE_EQ(doc.scale(), 1.0);
    const int rowsOnPage[] = {47, 47, 6};
    // Row numbers include the two header rows, so the data begins at 2. lastRow is inclusive;
    // carrying next over shows that no row is lost or repeated between pages.
    int next = 2;
    for (int p = 0; p < 3; ++p) {
        const PageContent c = doc.content(p);
        EXPECT_EQ(c.firstRow, next);
        EXPECT_EQ(c.lastRow - c.firstRow + 1, rowsOnPage[p]);
        next = c.lastRow + 1;
        EXPECT_EQ(c.headerLeft, "共3页");
        EXPECT_EQ(c.headerRight, QStringLiteral("第%1页").arg(p + 1));
        EXPECT_EQ(c.title, "总分类账");
        ASSERT_EQ(c.footers.size(), 3);
        EXPECT_EQ(c.footers[1], QStringLiteral("第%1页/共3页").arg(p + 1));
    }
    // footers at the bottom margin, on the last page 100 twips under the grid
    const double paperHeight = PageSetup{}.paperTwips().height();
    EXPECT_EQ(doc.content(0).footerY, qRound(paperHeight - 700));
    // The grid ends at 1240 + 600 + 1800 = 3640, so the footers stand at 3740.
    EXPECT_EQ(doc.content(2).footerY, 1240 + 600 + 6 * 300 + 100);

    // the header rows are on every page: page 2 shows them above its rows
    QImage img(600, 850, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // paintPage draws in twips, so the painter maps 11906 of them onto the image's 600 pixels.
        // The block ends the painter before the pixels are read.
        QPainter p(&img);
        p.scale(img.width() / 11906.0, img.width() / 11906.0);
        doc.paintPage(p, 1);
    }
    const double s = img.width() / 11906.0;
    // Both points lie 150 twips into the first column. The first is 450 below the top margin, in
    // the grey second header row; the other is 1000 below the headers, in the fourth data row,
    // which is white.
    EXPECT_EQ(QColor(img.pixel(int((500 + 150) * s), int((1240 + 450) * s))), QColor(228, 228, 228));
    EXPECT_EQ(QColor(img.pixel(int((500 + 150) * s), int((1240 + 600 + 1000) * s))), QColor(Qt::white));
}

TEST(GridPrint, EmptyGridFullPageAndWideGrid)
{
    // header row only: one page with the footers for page 1 of 1 under it
    GridPrintOptions o = printGridTexts();
    const GridPrintDocument empty(ledger(0, 1), o);
    ASSERT_EQ(empty.pageCount(), 1);
    // A page without data rows answers -1 here, yet it still carries header rows, titles and
    // footers.
    EXPECT_EQ(empty.content(0).firstRow, -1);
    EXPECT_EQ(empty.content(0).footers[1], "第1页/共1页");
    EXPECT_EQ(empty.content(0).footerY, 1240 + 300 + 100);

    // rows that fill the page leave no room for the footers below them
    const GridPrintDocument full(ledger(47), o);
    // The rows end at 1240 + 600 + 14100 = 15940, just 198 twips above the bottom margin at 16138.
    // The footers therefore get a second page without rows.
    ASSERT_EQ(full.pageCount(), 2);
    EXPECT_EQ(full.content(1).firstRow, -1);
    EXPECT_EQ(full.content(1).footers[1], "第2页/共2页");

    // footers at the bottom of every page with a stamp such as a page line
    o.footerPlacement = FooterPlacement::Bottom;
    o.stamps = {PageStamp{QStringLiteral("第 %d 页  共 @Pages 页"), 5953, 600, true, Qt::AlignHCenter}};
    const GridPrintDocument stamped(ledger(47), o);
    // The same 47 rows now need one page, as footers fixed at the bottom margin take nothing from
    // the grid's space.
    ASSERT_EQ(stamped.pageCount(), 1);
    EXPECT_EQ(stamped.content(0).footerY, qRound(PageSetup{}.paperTwips().height() - 700));
    EXPECT_EQ(stamped.content(0).stamps, QStringList{"第 1 页  共 1 页"});

    // a grid wider than the page is shrunk to the margins
    ui::GridData wide = ledger(10);
    for (int c = 0; c < 4; ++c)
        wide.setColWidth(c, 5000);
    const GridPrintDocument shrunk(wide, {});
    // The columns total 20000 twips against 11906 - 1000 = 10906 between the margins, a scale of
    // about 0.545.
    EXPECT_NEAR(shrunk.scale(), (PageSetup{}.paperTwips().width() - 1000) / 20000, 1e-9);
    // hidden columns take no room
    wide.setColHidden(0, true);
    wide.setColHidden(1, true);
    // The two visible columns come to 10000 twips, and a grid that fits is not enlarged to fill
    // the width.
    EXPECT_DOUBLE_EQ(GridPrintDocument(wide, {}).scale(), 1.0);
}

TEST(GridPrint, LedgerDemoToPdfAndPreview)
{
    ui::ListGrid grid;
    demo::setupLedgerHeader(grid);
    demo::fillLedger(grid, 2000);
    GridPrintOptions o = printGridTexts();
    o.page.orientation = 1;
    auto doc = std::make_shared<GridPrintDocument>(grid.data(), o);
    // the snapshot keeps what the grid held when it was taken
    grid.setRows(2);
    // In landscape the portrait width is the height, hence width() here. Header and data rows
    // shrink with the scale, the margins do not. At a scale of 0.5, for example, (9966 - 300) /
    // 150 would give 64 rows a page.
    const int perPage = int((PageSetup{}.paperTwips().width() - 1240 - 700 - 600 * doc->scale()) / (300 * doc->scale()));
    // Rounds the division up and adds a page for the footers when the last page is exactly full.
    // At 64 rows a page that would be 2063 / 64 = 32 pages and no extra one, as 16 rows are left
    // for the last.
    EXPECT_EQ(doc->pageCount(), (2000 + perPage - 1) / perPage + (2000 % perPage == 0 ? 1 : 0));
    EXPECT_LT(doc->scale(), 1.0);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("ledger.pdf");
    QString error;
    ASSERT_TRUE(writePdf(*doc, pdf, &error)) << error.toStdString();
    EXPECT_EQ(pdfPages(pdf), doc->pageCount());
    EXPECT_FALSE(writePdf(*doc, dir.filePath("missing/x.pdf"), &error));

    PrintPreview preview;
    preview.setDocument(doc);
    EXPECT_EQ(preview.currentPage(), 1);
    preview.setCurrentPage(3);
    EXPECT_EQ(preview.currentPage(), 3);
    preview.setCurrentPage(10000);
    EXPECT_EQ(preview.currentPage(), doc->pageCount());
    preview.setZoom(75);
    EXPECT_EQ(preview.zoom(), 75);
    preview.resize(800, 600);
    preview.show();
    preview.grab(); // paints the page
}

TEST(GridPrint, SectionsBeginOnNewPagesWithTheirOwnHeader)
{
    GridPrintOptions o = printGridTexts();
    // A section brings its own grid and its own left, middle and right header. The title and the
    // footers come from the options and are shared by all sections.
    const GridSection first{ledger(3), QStringLiteral("左"), QStringLiteral("共@Pages页"), QStringLiteral("甲 第%d页")};
    const GridSection second{ledger(50), QStringLiteral("左"), QString(), QStringLiteral("乙")};
    const GridSection third{ledger(47), QString(), QString(), QStringLiteral("丙")}; // fills its page
    const GridPrintDocument doc(QVector<GridSection>{first, second, third}, o);
    ASSERT_EQ(doc.sectionCount(), 3);
    // 1: first; 2, 3: second; 4: third's rows, 5: third's footers
    ASSERT_EQ(doc.pageCount(), 5);
    // Each entry is the number of a section's last page, counted from 1 over the whole document.
    EXPECT_EQ(doc.sectionEnds(), (QVector<int>{1, 3, 5}));
    const int section[] = {0, 1, 1, 2, 2};
    const QString right[] = {"甲 第1页", "乙", "乙", "丙", "丙"};
    for (int p = 0; p < 5; ++p) {
        const PageContent c = doc.content(p);
        EXPECT_EQ(c.section, section[p]);
        EXPECT_EQ(c.headerRight, right[p]);
        EXPECT_EQ(c.title, "总分类账");
        // Page number and total run through all sections instead of starting again with each.
        EXPECT_EQ(c.footers.value(1), QStringLiteral("第%1页/共5页").arg(p + 1));
    }
    EXPECT_EQ(doc.content(0).headerMiddle, "共5页");
    EXPECT_EQ(doc.content(0).footerY, 1240 + 600 + 3 * 300 + 100);
    EXPECT_EQ(doc.content(1).footerY, qRound(PageSetup{}.paperTwips().height() - 700));
    EXPECT_EQ(doc.content(1).firstRow, 2);
    // Rows are numbered within the section's own grid: 2 header rows plus the 47 rows of its first
    // page.
    EXPECT_EQ(doc.content(2).firstRow, 2 + 47);
    EXPECT_EQ(doc.content(2).footerY, 1240 + 600 + 3 * 300 + 100);
    EXPECT_EQ(doc.content(4).firstRow, -1);

    // no sections: no pages
    EXPECT_EQ(GridPrintDocument(QVector<GridSection>{}, o).pageCount(), 0);
    // every page paints
    QImage img(100, 140, QImage::Format_RGB32);
    QPainter p(&img);
    p.scale(100 / 11906.0, 100 / 11906.0);
    for (int i = 0; i < doc.pageCount(); ++i)
        doc.paintPage(p, i);
}

TEST(PageSetupDialog, TheTestHookAnswersInsteadOfTheDialog)
{
    PageSetup s;
    {
        PageSetupHook hook([](PageSetup& chosen) {
            chosen.left = 900;
            return true;
        });
        EXPECT_TRUE(editPageSetup(nullptr, s));
        EXPECT_EQ(s.left, 900);
        PageSetupHook cancel([](PageSetup& chosen) {
            chosen.left = 1;
            return false;
        });
        EXPECT_FALSE(editPageSetup(nullptr, s));
        EXPECT_EQ(s.left, 900); // Cancel keeps what was there
        // Still 1 after the second call: the hook made last answers alone.
        EXPECT_EQ(hook.calls(), 1);
        EXPECT_EQ(cancel.calls(), 1);
    }
}

TEST(GridPrint, CellTextsPrintWholeSmallerOrAsHashesNeverCut)
{
    // One column per case, the widths as a report designs them (twips).
    enum Expect { Whole, Smaller, Hashes, Ellipsis };
    // printed stays empty for the ellipsis case, because where the text is cut depends on the
    // font.
    struct Case {
        int width;
        const char* format;
        const char* cell;
        const char* printed;
        Expect expect;
    };
    // The Whole case must stay first: it sets fullSize, which the Smaller cases are measured
    // against. The widths add up to 7100 twips, less than the 10906 available, so the page scale
    // shrinks nothing here.
    const Case cases[] = {
        {1500, "#,###.##", "1234.56", "1,234.56", Whole},
        {1000, "#,###.##", "1225078.86", "1,225,078.86", Smaller},          // a digit or two too many
        {1000, "#,###.##", "12345678901234.56", "12,345,678,901,234.56", Hashes}, // ten too many
        {850, "#,###.##", "-19723.83", "-19,723.83", Smaller},              // the minus sign stays
        {850, "", "284270.38", "284270.38", Smaller},
        {900, "", "2026-12-31", "2026-12-31", Smaller},
        {1000, "", "这是一段写得很长很长的凭证摘要", "", Ellipsis},           // words end in "…"
    };
    const int n = int(std::size(cases));
    ui::GridData d;
    d.setCols(n);
    QStringList line;
    for (int c = 0; c < n; ++c) {
        d.setText(0, c, QStringLiteral("列%1").arg(c));
        d.setColWidth(c, cases[c].width);
        d.setColFormat(c, cases[c].format);
        d.setColAlignment(c, ui::Align::RightCenter);
        line << cases[c].cell;
    }
    d.addItem(line.join('\t'));
    const GridPrintDocument doc(d, {});
    ASSERT_DOUBLE_EQ(doc.scale(), 1.0);

    // At 288 dots an inch, a point of the font is 4 dots.
    constexpr double kDpi = 288, k = kDpi / 1440;
    const QSizeF paper = PageSetup{}.paperTwips();
    // k turns twips into dots: 288 / 1440 = 0.2, so the first column starts at dot 100 and is 300
    // dots wide.
    testkit::TextCapture page(QSize(int(paper.width() * k), int(paper.height() * k)), int(kDpi));
    {
        QPainter p(&page);
        p.scale(k, k);
        doc.paintPage(p, 0);
    }
    // The data row follows a single header row of 300 twips, as this grid never calls
    // setFixedRows.
    const double rowTop = (1240 + 300) * k, rowBottom = (1240 + 600) * k;
    double left = 500 * k, fullSize = 0;
    for (int c = 0; c < n; ++c) {
        const double right = left + cases[c].width * k;
        // the runs of the cell as one text (words and "…" may come from two fonts)
        const QVector<testkit::PaintedText> runs = page.textsIn(QRectF(left, rowTop, right - left, rowBottom - rowTop));
        ASSERT_FALSE(runs.isEmpty()) << c;
        testkit::PaintedText t = runs[0];
        for (int i = 1; i < runs.size(); ++i) {
            t.text += runs[i].text;
            // The edge checks below need the union of the boxes, or an overhang in a later run
            // would go unseen.
            t.box |= runs[i].box;
        }
        EXPECT_GE(t.box.left(), left) << c; // inside its cell, from end to end
        EXPECT_LE(t.box.right(), right) << c;
        switch (cases[c].expect) {
        case Whole:
            EXPECT_EQ(t.text, cases[c].printed);
            fullSize = t.fontSize;
            break;
        case Smaller:
            EXPECT_EQ(t.text, cases[c].printed);
            EXPECT_LT(t.fontSize, fullSize) << c;
            // The font may shrink down to the share kSmallestFont of the full size; the - 1 lets
            // it end one unit lower.
            EXPECT_GE(t.fontSize, fullSize * kSmallestFont - 1) << c;
            break;
        case Hashes:
            // No digit may be left among the hashes, or the cell could be read as a smaller
            // number.
            EXPECT_TRUE(QRegularExpression("^#{3,}$").match(t.text).hasMatch()) << t.text.toStdString();
            break;
        case Ellipsis:
            EXPECT_TRUE(t.text.endsWith(QStringLiteral("…"))) << t.text.toStdString();
            // Takes off the ellipsis and checks that the rest is the beginning of the cell,
            // wherever the cut fell.
            EXPECT_TRUE(QString::fromUtf8(cases[c].cell).startsWith(t.text.chopped(1))) << t.text.toStdString();
            break;
        }
        left = right;
    }
}

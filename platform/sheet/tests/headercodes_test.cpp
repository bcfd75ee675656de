// Header and footer code texts: reading them as the header editor does
// (bounded, with its three errors) and as the printout does, the parts'
// fonts, sizes brought to whole points, and placeholders filled inside the
// literal texts only.
#include "platform/sheet/headercodes.h"
#include "platform/sheet/printsettings.h"

#include <gtest/gtest.h>

using namespace qz::sheet;

namespace {

HeaderPart part(const QString& text, HeaderFont font = {}, bool page = false)
{
    HeaderPart p;
    p.text = text;
    p.font = font;
    p.pageNumber = page;
    return p;
}

} // namespace

TEST(HeaderCodesTest, ReadsPartsLinesAndFonts)
{
    HeaderFont arial{QStringLiteral("Arial"), 10, true, false, false, false};
    const QString codes = headerPartCode(part("报表", arial), HeaderAlign::Left) + "/n"
        + headerPartCode(part("", arial, true), HeaderAlign::Right) + "/n";
    EXPECT_EQ(codes, "/fn\"Arial\"/fz\"10\"/fb1/fi0/fu0/fk0/l报表/n/fn\"Arial\"/fz\"10\"/fb1/fi0/fu0/fk0/r/p/n");
    const HeaderCodes h = readHeaderCodes(codes, true);
    EXPECT_EQ(h.error, HeaderError::None);
    ASSERT_EQ(h.lines.size(), 2);
    EXPECT_EQ(h.lines[0].part(HeaderAlign::Left), part("报表", arial));
    EXPECT_TRUE(h.lines[0].part(HeaderAlign::Right).isEmpty());
    EXPECT_EQ(h.lines[1].part(HeaderAlign::Right), part("", arial, true));

    struct Case {
        const char* codes;
        double size;
    } sizes[] = {{"/fz\"10.5\"/lA", 10}, {"/fz\"11.5\"/lA", 12}, {"/fz\"9\"/lA", 9}, {"/fz\"x\"/lA", 0}};
    for (const Case& c : sizes)
        EXPECT_EQ(readHeaderCodes(QString::fromUtf8(c.codes), true).lines.value(0).parts[0].font.size, c.size) << c.codes;
    EXPECT_EQ(headerSizeText(10.5), "10.5");
    EXPECT_EQ(headerSizeText(12), "12");

    // The font read carries over; "0" switches off, anything else on;
    // unknown codes are passed over (the text after one fills the current part).
    const HeaderCodes carry = readHeaderCodes("/fi1/fu0/fkx/lA/qB/cC/fb0/fi0/rD/n", true);
    ASSERT_EQ(carry.lines.size(), 1);
    EXPECT_TRUE(carry.lines[0].parts[1].font.italic);
    EXPECT_TRUE(carry.lines[0].parts[1].font.strike);
    EXPECT_EQ(carry.lines[0].parts[0].text, "B");
    EXPECT_EQ(carry.lines[0].parts[1].text, "C");
    EXPECT_FALSE(carry.lines[0].parts[2].font.italic);
}

TEST(HeaderCodesTest, BoundedReadingStopsAtTheThreeErrors)
{
    const QString longText(100, QLatin1Char('x'));
    struct Case {
        QString codes;
        HeaderError error;
        int lines; // touched before the fault
    } cases[] = {
        {"/lA/n/l" + longText + "/n", HeaderError::Text, 2},
        {"/lA/n/lno slash", HeaderError::Text, 2},
        {"/fn\"" + longText + "\"/lA", HeaderError::FontName, 0},
        {"/fz\"10", HeaderError::FontSize, 0},
        {"/l" + QString(99, QLatin1Char('y')) + "/n", HeaderError::None, 1},
    };
    for (const Case& c : cases) {
        const HeaderCodes h = readHeaderCodes(c.codes, true);
        EXPECT_EQ(h.error, c.error) << c.codes.toStdString();
        EXPECT_EQ(h.lines.size(), c.lines) << c.codes.toStdString();
    }
    EXPECT_EQ(headerErrorText(HeaderError::Text), "Error parsing TEXT");
    EXPECT_EQ(headerErrorText(HeaderError::FontName), "Error parsing FONT NAME");
    EXPECT_EQ(headerErrorText(HeaderError::FontSize), "Error parsing FONT SIZE");
    // Unbounded, a literal runs to the end.
    EXPECT_EQ(readHeaderCodes("/l" + longText, false).lines.value(0).parts[0].text, longText);
}

TEST(HeaderCodesTest, PlaceholdersAreFilledInsideTheLiteralTexts)
{
    PlaceholderValues v;
    v.company = QStringLiteral("华东/华南贸易");
    v.endDate = QStringLiteral("2009-01-31");
    const QVector<HeaderLine> lines =
        printedHeaderLines(QStringLiteral("/n/n/l&comp 截至&EndDate/r/p/n"), v);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2].parts[0].text, "华东/华南贸易 截至2009-01-31");
    EXPECT_TRUE(lines[2].parts[2].pageNumber);
    // Values without "/" print as a replacement of the code text would.
    v.company = QStringLiteral("某公司");
    const QString codes = QStringLiteral("/c&Comp/n");
    EXPECT_EQ(printedHeaderLines(codes, v)[0].parts[1].text,
              readHeaderCodes(replacePlaceholders(codes, v), false).lines[0].parts[1].text);
    EXPECT_TRUE(printedHeaderLines(QStringLiteral("/n/n"), v).isEmpty());
}

// The printout keeps every literal and page number of a part where it was
// written; the header editor's reading keeps one text or the page number
// per cell.
TEST(HeaderCodesTest, PageNumbersPrintWhereTheyStandInTheText)
{
    PlaceholderValues v;
    v.operatorName = QStringLiteral("张三");
    v.printDate = QStringLiteral("2026-12-18");
    const struct {
        const char* codes;
        const char* page7;
    } cases[] = {
        {"/c第/p页", "第7页"},
        {"/lop:&operator/pd:&PrintDate/n", "op:张三7d:2026-12-18"},
        {"/r/p", "7"},
        {"/l/p/p", "77"},
        {"/l共/p页/fb1/fi1尾", "共7页尾"}, // a code inside the text hides none of it
        {"/l报表", "报表"},
    };
    for (const auto& c : cases) {
        const QVector<HeaderLine> lines = printedHeaderLines(QString::fromUtf8(c.codes), v);
        ASSERT_EQ(lines.size(), 1) << c.codes;
        QString printed;
        for (const HeaderPart& p : lines[0].parts)
            printed += p.printedText(7);
        EXPECT_EQ(printed, QString::fromUtf8(c.page7)) << c.codes;
    }
    // Read back into the editor's grid, "/p" makes the cell the page number.
    const HeaderCodes grid = readHeaderCodes(QStringLiteral("/c第/p/n"), true);
    EXPECT_TRUE(grid.lines[0].parts[1].pageNumber);
    EXPECT_EQ(grid.lines[0].parts[1].text, "");
}

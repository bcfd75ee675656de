// The workbook's pages, formats, spans, row and column insertion, print
// settings and its ".ss7" file: round trips and refused files.
#include "platform/sheet/workbook.h"

#include <gtest/gtest.h>

using namespace qz::sheet;
using qz::Decimal;

namespace {

// Turns a name such as "C7" into a CellAddress: the leading letters give the column (3), the rest
// the row (7). Pages count from 0, rows and columns from 1. A malformed name isn't reported; its
// unreadable part becomes 0, which is no valid row or column.
CellAddress at(int page, const char* name)
{
    const QString s = QString::fromLatin1(name);
    int i = 0;
    while (i < s.size() && s[i].isLetter())
        ++i;
    return CellAddress{page, s.mid(i).toInt(), columnNumber(QStringView(s).left(i)).value_or(0)};
}

// Goes through Decimal text rather than a double, so values such as -0.000001 arrive exactly as
// written. The text must parse, as there is no fallback.
CellValue num(const char* text)
{
    return CellValue::number(Decimal::parse(QString::fromLatin1(text)).value());
}

// A workbook with something of everything.
void fill(Workbook& w)
{
    // The page count comes first, because a setter refuses a page that doesn't exist yet. Page 1
    // is left unnamed, so its default name takes part in the round trip too.
    w.setPageCount(3);
    w.setPageName(0, QStringLiteral("资产负债表"));
    w.setPageName(2, QStringLiteral("附表"));
    w.setActivePage(1);
    w.setRowCount(1, 40);
    w.setColumnCount(1, 12);
    w.setRowHeight(0, 3, 400);
    w.setColumnWidth(0, 2, 2400);
    // A Span is row, column, row count, column count, so this one covers A1:D1.
    EXPECT_TRUE(w.addSpan(0, Span{1, 1, 1, 4}));
    // The quotes inside the text check that the file keeps them as content.
    w.setValue(at(0, "A2"), CellValue::text(QStringLiteral("货币资金\"引号\"")));
    w.setValue(at(0, "B2"), num("1234.5"));
    w.setValue(at(0, "B3"), num("-0.000001"));
    w.setValue(at(0, "C3"), CellValue::boolean(true));
    w.setFormula(at(0, "C2"), QStringLiteral("=sum(B2:B3)*2"));
    // Unlike its neighbours this has no leading "=", and nothing here registers Acct, so the
    // formula has to survive as text whatever it evaluates to.
    w.setFormula(at(0, "D2"), QStringLiteral("Acct(\"1001\",\"C\",\"\",\"0\",\"0\",\"0\")"));
    // A formula whose result is an error, so that error results pass through the file as well.
    w.setFormula(at(0, "D3"), QStringLiteral("=1/0"));
    w.setValue(at(2, "C7"), num("7"));
    CellFormat f;
    f.type = celltype::Number;
    f.numberDisplay = 2;
    f.decimals = 3;
    f.fontName = QStringLiteral("宋体");
    f.fontSize = 10.5;
    f.bold = f.underline = f.locked = true;
    f.hAlign = 2;
    f.vAlign = 1;
    f.foreColor = 0x0000FF;
    f.backColor = 0xFFFFFF;
    f.tag = QStringLiteral("标记");
    // Assigning through border() changes the format itself. dump prints the left and bottom lines
    // only, so a line set on another side would need adding there.
    f.border(Side::Bottom) = BorderLine{11, 0x800000};
    f.border(Side::Left) = BorderLine{6, 0};
    w.setFormat(at(0, "B2"), f);
    PrintSettings& p = w.printSettings();
    p.marginTop = 1440;
    p.marginLeft = 0;
    p.portrait = false;
    // "&C" isn't a placeholder, although "&Comp" begins the same way; "&enddate" is in lower case
    // because matching ignores case.
    p.header = QStringLiteral("&C&Comp 截至 &enddate");
    p.footer = QStringLiteral("制表：&Operator");
    p.placeholders = {QStringLiteral("2008-03-31"), QStringLiteral("某公司"), QStringLiteral("张三"),
                      QStringLiteral("2008-04-02")};
    p.dataOnly = false;
    p.rangeType = PrintRangeType::Pages;
    p.firstPage = 2;
    p.lastPage = 5;
}

// Everything a workbook shows, as one text.
QString dump(const Workbook& w)
{
    QString out;
    out += QStringLiteral("pages %1 active %2\n").arg(w.pageCount()).arg(w.activePage());
    for (int page = 0; page < w.pageCount(); ++page) {
        out += QStringLiteral("page %1 %2 %3x%4 last %5,%6\n")
                   .arg(page)
                   .arg(w.pageName(page))
                   .arg(w.rowCount(page))
                   .arg(w.columnCount(page))
                   .arg(w.lastRow(page))
                   .arg(w.lastColumn(page));
        for (const Span& s : w.spans(page))
            out += QStringLiteral(" span %1,%2 %3x%4\n").arg(s.row).arg(s.column).arg(s.rowCount).arg(s.columnCount);
        // Only rows and columns 1 to 10 are listed. Content further out shows just through lastRow
        // and lastColumn, so what fill writes should stay within J10.
        for (int r = 1; r <= 10; ++r) {
            // A negative height means that the row has none of its own; column widths work the
            // same way.
            if (w.rowHeight(page, r) >= 0)
                out += QStringLiteral(" h%1=%2\n").arg(r).arg(w.rowHeight(page, r));
            for (int c = 1; c <= 10; ++c) {
                const CellAddress a{page, r, c};
                const CellFormat f = w.format(a);
                // Widths belong to the column, so they are printed once, during the pass over row
                // 1.
                if (r == 1 && w.columnWidth(page, c) >= 0)
                    out += QStringLiteral(" w%1=%2\n").arg(c).arg(w.columnWidth(page, c));
                if (w.value(a).isEmpty() && w.formula(a).isEmpty() && f.isDefault())
                    continue;
                // The three cell texts go in through one arg call, which fills them in a single
                // pass. The calls after it scan the result again, so texts used in fill must not
                // hold a percent sign followed by a digit, or it would be taken for a place
                // marker.
                out += QStringLiteral(" %1 [%2] {%3} type %4/%5/%6 font %7 %8 %9%10%11%12%13 align %14/%15 "
                                      "colours %16/%17 tag %18 borders %19/%20 %21/%22\n")
                           .arg(cellName(r, c), w.displayText(a), w.formula(a))
                           .arg(f.type)
                           .arg(f.numberDisplay)
                           .arg(f.decimals)
                           .arg(f.fontName)
                           .arg(f.fontSize)
                           .arg(f.bold)
                           .arg(f.italic)
                           .arg(f.underline)
                           .arg(f.strike)
                           .arg(f.locked)
                           .arg(f.hAlign)
                           .arg(f.vAlign)
                           .arg(f.foreColor)
                           .arg(f.backColor)
                           .arg(f.tag)
                           .arg(f.border(Side::Left).style)
                           .arg(f.border(Side::Left).color)
                           .arg(f.border(Side::Bottom).style)
                           .arg(f.border(Side::Bottom).color);
            }
        }
    }
    const PrintSettings& p = w.printSettings();
    // Header and footer appear both as stored and as printed, so a load that saved the filled text
    // in place of the placeholders would show.
    out += QStringLiteral("print %1 %2 %3 %4 %5 [%6] [%7] [%8] [%9] %10%11%12%13%14%15%16 range %17 %18-%19\n")
               .arg(p.marginTop)
               .arg(p.marginBottom)
               .arg(p.marginLeft)
               .arg(p.marginRight)
               .arg(p.portrait)
               .arg(p.header, p.footer, p.printedHeader(), p.printedFooter())
               .arg(p.columnHeaders)
               .arg(p.rowHeaders)
               .arg(p.gridLines)
               .arg(p.border)
               .arg(p.dataOnly)
               .arg(p.color)
               .arg(p.shadow)
               .arg(int(p.rangeType))
               .arg(p.firstPage)
               .arg(p.lastPage);
    return out;
}

} // namespace

TEST(SheetLayout, EngineAverageAndNesting)
{
    Workbook w;
    w.setValue(at(0, "A1"), num("1"));
    w.setValue(at(0, "A2"), num("2"));
    w.setValue(at(0, "A3"), CellValue::text(QStringLiteral("x")));
    // In the nested case SUM gives 3, which is over 2, so the result is AVERAGE 1.5 times MAX(1,
    // 2, 4), which is 6. Cells of a range count singly: average(A1:A2,6) is 9 / 3. Empty cells
    // don't count at all, so B1:B9 divides by zero. A doubled quote inside a string stands for one
    // quote.
    const struct {
        const char* formula;
        const char* shown;
    } cases[] = {
        {"=AVERAGE(A1:A3)", "#VALUE!"}, // a text that is no number is refused
        {"=AVERAGE(A1:A2)", "1.5"},
        {"=average(A1:A2,6)", "3"},
        {"=AVERAGE(1,2,2)", "1.666667"},
        {"=AVERAGE(B1:B9)", "#DIV/0!"},
        {"=IF(SUM(A1:A2)>2,ROUND(AVERAGE(A1,A2)*MAX(A1:A2,ABS(-4)),1),MIN(1,2))", "6"},
        {"=((((1+2))*3)-(4/(2)))", "7"},
        {"=\"a\"\"b\"&A1", "a\"b1"},
    };
    for (const auto& c : cases) {
        // setFormula returns an error message, empty on acceptance. A formula that parses but
        // fails to calculate is accepted, and its error appears as the cell's text.
        EXPECT_EQ(w.setFormula(at(0, "Z1"), QString::fromUtf8(c.formula)), QString()) << c.formula;
        EXPECT_EQ(w.text(at(0, "Z1")).toStdString(), c.shown) << c.formula;
    }
    // These fail while being read, so the message is not empty: no arguments, an open bracket, a
    // missing operand, row 0 and an unclosed string.
    for (const char* bad : {"=AVERAGE()", "=SUM(A1", "=1+", "=A0", "=\"open"})
        EXPECT_FALSE(w.setFormula(at(0, "Z2"), QString::fromUtf8(bad)).isEmpty()) << bad;
    // A custom function can't take a built-in name, whatever its case.
    EXPECT_FALSE(w.addCustomFunction(QStringLiteral("average"), 1, [](FunctionCall&) {}));
}

TEST(SheetLayout, DisplayTextFollowsTheType)
{
    // Halves round away from zero, so 2.5 gives 3, and a value rounded to zero loses its minus
    // sign. Percent multiplies by 100 before rounding: 0.1234 becomes 12.34, then 12.3%. In
    // scientific form 9.96 rounds to 10.0, which must carry into the exponent as 1.0E+01. General
    // and Text ignore the decimals.
    const struct {
        int type;
        int decimals;
        const char* value;
        const char* shown;
    } cases[] = {
        {celltype::General, 2, "1234.5", "1234.5"},
        {celltype::Number, 2, "1234.5", "1234.50"},
        {celltype::Number, 0, "2.5", "3"},
        {celltype::Number, 0, "-0.4", "0"},
        {celltype::Number, 8, "0.1", "0.10000000"},
        {celltype::Currency, 2, "-1234567.891", "-1,234,567.89"},
        {celltype::Currency, 0, "999", "999"},
        {celltype::Percent, 1, "0.1234", "12.3%"},
        {celltype::Scientific, 2, "1234.5", "1.23E+03"},
        {celltype::Scientific, 2, "0.00999", "9.99E-03"},
        {celltype::Scientific, 1, "9.96", "1.0E+01"},
        {celltype::Text, 2, "1234.5", "1234.5"},
    };
    for (const auto& c : cases) {
        CellFormat f;
        f.type = c.type;
        f.decimals = c.decimals;
        EXPECT_EQ(formatValue(num(c.value), f).toStdString(), c.shown) << c.type << " " << c.value;
    }
    CellFormat f;
    f.type = celltype::Number;
    // Text in a cell of a number type is shown unchanged.
    EXPECT_EQ(formatValue(CellValue::text(QStringLiteral("abc")), f), QStringLiteral("abc"));
}

TEST(SheetLayout, PagesBoundsAndSpans)
{
    Workbook w;
    EXPECT_EQ(w.pageCount(), 1);
    EXPECT_FALSE(w.setValue(at(1, "A1"), num("1")));
    EXPECT_FALSE(w.setPageCount(0));
    EXPECT_FALSE(w.setPageCount(kMaxPages + 1));
    ASSERT_TRUE(w.setPageCount(2));
    EXPECT_TRUE(w.setValue(at(1, "C5"), num("1")));
    // lastRow and lastColumn give the furthest used position, here C5; since counting starts at 1,
    // 0 means an empty page.
    EXPECT_EQ(w.lastRow(1), 5);
    EXPECT_EQ(w.lastColumn(1), 3);
    EXPECT_EQ(w.lastRow(0), 0);
    EXPECT_FALSE(w.setActivePage(2));
    EXPECT_TRUE(w.setActivePage(1));

    // A smaller page loses what lies beyond it, and refuses cells there.
    ASSERT_TRUE(w.setRowCount(1, 4));
    EXPECT_TRUE(w.value(at(1, "C5")).isEmpty());
    EXPECT_FALSE(w.setValue(at(1, "A5"), num("1")));
    // setFormula refuses with a message where setValue returns false, so the two checks look
    // opposite.
    EXPECT_FALSE(w.setFormula(at(1, "A5"), QStringLiteral("=1")).isEmpty());

    // Covers B2:D3. The next span, D3:E4, shares D3 with it and is refused.
    EXPECT_TRUE(w.addSpan(0, Span{2, 2, 2, 3}));
    EXPECT_FALSE(w.addSpan(0, Span{3, 4, 2, 2})) << "overlaps";
    EXPECT_FALSE(w.addSpan(0, Span{1, 1, 1, 1})) << "one cell";
    // Page 1 was cut to four rows above, and this span would reach row 5.
    EXPECT_FALSE(w.addSpan(1, Span{4, 1, 2, 1})) << "beyond the page";
    // B4:C4 touches the first span from below without sharing a cell, which is allowed.
    EXPECT_TRUE(w.addSpan(0, Span{4, 2, 1, 2}));
    // D3 is inside the span but not its first cell; spanAt still returns the whole span, which
    // starts in column 2.
    EXPECT_EQ(w.spanAt(at(0, "D3"))->column, 2);
    EXPECT_FALSE(w.spanAt(at(0, "E3")).has_value());
    EXPECT_TRUE(w.removeSpan(0, 2, 2));
    EXPECT_EQ(w.spans(0).size(), 1);

    // Dropping a page drops its cells; the active page stays valid.
    ASSERT_TRUE(w.setPageCount(1));
    // Page 1 was active and is now gone, so the active page falls back to 0.
    EXPECT_EQ(w.activePage(), 0);
    ASSERT_TRUE(w.setPageCount(2));
    EXPECT_EQ(w.lastRow(1), 0);
}

TEST(SheetLayout, InsertedRowsAndColumnsCarryContentAndReferences)
{
    Workbook w;
    // The limit of 20 rows matters for the last insertion, which pushes rows off the page.
    w.setRowCount(0, 20);
    for (int r = 1; r <= 5; ++r)
        w.setValue(CellAddress{0, r, 1}, CellValue::number(Decimal(r)));
    w.setFormula(at(0, "B1"), QStringLiteral("=SUM(A1:A5)"));
    w.setFormula(at(0, "B2"), QStringLiteral("= $A$4 + a2 * A$5"));
    w.setFormula(at(0, "B6"), QStringLiteral("=B1"));
    w.setFormula(at(0, "C1"), QStringLiteral("=SUM(A4:A5)"));
    CellFormat bold;
    bold.bold = true;
    w.setFormat(at(0, "A4"), bold);
    w.setRowHeight(0, 4, 500);
    w.addSpan(0, Span{2, 4, 3, 1}); // D2:D4 spans the insertion point
    w.addSpan(0, Span{5, 5, 1, 2});

    // Inserts two rows before row 3, so old row 3 and everything below it move down by two.
    // References to rows 1 and 2 stay as they are.
    ASSERT_TRUE(w.insertRows(0, 3, 2));
    // Only the end of the range lies below the insertion point, so the range grows from five rows
    // to seven and takes in the new ones.
    EXPECT_EQ(w.formula(at(0, "B1")), QStringLiteral("=SUM(A1:A7)"));
    EXPECT_EQ(w.formula(at(0, "B2")), QStringLiteral("= $A$6 + a2 * A$7")); // spelling kept, rows moved
    EXPECT_EQ(w.formula(at(0, "B8")), QStringLiteral("=B1"));
    EXPECT_EQ(w.formula(at(0, "C1")), QStringLiteral("=SUM(A6:A7)"));
    EXPECT_TRUE(w.value(at(0, "A3")).isEmpty());
    EXPECT_EQ(w.text(at(0, "A6")), QStringLiteral("4"));
    EXPECT_TRUE(w.format(at(0, "A6")).bold);
    // A4 is now one of the new rows, which start without the format of the row that stood there.
    EXPECT_FALSE(w.format(at(0, "A4")).bold);
    EXPECT_EQ(w.rowHeight(0, 6), 500);
    // D2:D4 contains the insertion point and grows from three rows to five; E5:F5 lies below it
    // and moves to row 7 with its size unchanged.
    EXPECT_EQ(w.spans(0), (QVector<Span>{Span{2, 4, 5, 1}, Span{7, 5, 1, 2}}));
    // The formulas still calculate over the moved cells.
    w.setValue(at(0, "A3"), num("100"));
    // 1 + 2 + 3 + 4 + 5 plus the 100 put into a new row. B8 refers to B1, so the change has to
    // travel through both formulas.
    EXPECT_EQ(w.text(at(0, "B1")), QStringLiteral("115"));
    EXPECT_EQ(w.text(at(0, "B8")), QStringLiteral("115"));

    ASSERT_TRUE(w.insertColumns(0, 1, 1));
    EXPECT_EQ(w.formula(at(0, "C1")), QStringLiteral("=SUM(B1:B7)"));
    // A reference that moves is written anew, so "a2" becomes "B2" in capitals, while the spaces
    // and dollar signs stay.
    EXPECT_EQ(w.formula(at(0, "C2")), QStringLiteral("= $B$6 + B2 * B$7"));
    EXPECT_EQ(w.text(at(0, "C1")), QStringLiteral("115"));
    // A full recalculation must agree with the results kept up to date by the single edits.
    w.recalculate();
    EXPECT_EQ(w.text(at(0, "C8")), QStringLiteral("115"));

    // Rows pushed beyond the page are lost; references clamp to the page.
    ASSERT_TRUE(w.insertRows(0, 1, 15));
    // Old row 5 still holds a value and lands on row 20, the last one; old rows 6 to 8 fall off
    // the page.
    EXPECT_EQ(w.lastRow(0), 20);
    EXPECT_FALSE(w.insertRows(0, 21, 1));
    EXPECT_FALSE(w.insertRows(0, 1, 0));
}

TEST(SheetLayout, PlaceholdersIgnoreCaseAndKeepTheStoredText)
{
    // The values are given in the order end date, company, operator, print date.
    PlaceholderValues v{QStringLiteral("2008-03-31"), QStringLiteral("甲公司"), QStringLiteral("李四"),
                        QStringLiteral("2008-04-01")};
    EXPECT_EQ(replacePlaceholders(QStringLiteral("&COMP/&Operator/&enddate/&printDATE/&L"), v),
              QStringLiteral("甲公司/李四/2008-03-31/2008-04-01/&L"));
    // An empty value still replaces its placeholder, leaving nothing, whereas the unknown "&L"
    // above stays in the text.
    EXPECT_EQ(replacePlaceholders(QStringLiteral("&EndDate"), {}), QString());
    EXPECT_EQ(replacePlaceholders(QStringLiteral("无占位"), v), QStringLiteral("无占位"));
}

TEST(SheetFile, EverythingSurvivesARoundTrip)
{
    Workbook w;
    fill(w);
    const QByteArray bytes = w.save();
    Workbook back;
    QString error;
    ASSERT_TRUE(back.load(bytes, &error)) << error.toStdString();
    EXPECT_EQ(dump(back), dump(w));
    // Saving the loaded workbook must give identical bytes, so the order in which save writes
    // things has to be stable.
    EXPECT_EQ(back.save(), bytes);
    // The dump shows placeholder values only where header or footer use them, and neither uses the
    // print date, so the settings are compared directly as well.
    EXPECT_EQ(back.printSettings(), w.printSettings());
    // Values come back as stored; formulas as written, and they calculate.
    EXPECT_EQ(back.text(at(0, "C2")), QStringLiteral("2468.999998"));
    EXPECT_EQ(back.text(at(0, "D3")), QStringLiteral("#DIV/0!"));
    back.setValue(at(0, "B2"), num("1"));
    EXPECT_EQ(back.text(at(0, "C2")), QStringLiteral("1.999998"));

    // An empty workbook too.
    Workbook empty;
    Workbook e2;
    fill(e2);
    // Loads the empty file over a filled workbook: load must replace everything, leaving no page,
    // format or print setting behind.
    ASSERT_TRUE(e2.load(empty.save()));
    EXPECT_EQ(dump(e2), dump(empty));
}

TEST(SheetFile, DamagedForeignAndNewerFilesLeaveTheWorkbook)
{
    Workbook w;
    fill(w);
    const QByteArray good = w.save();
    Workbook target;
    // The target holds content of its own, so a refused load that had already cleared or changed
    // something would show in the dump.
    target.setValue(at(0, "A1"), CellValue::text(QStringLiteral("原有")));
    const QString before = dump(target);

    QByteArray newer = good;
    newer[8] = 2; // version 2
    QByteArray flipped = good;
    // Flips a single bit in the middle, leaving the length and the start of the file intact.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x40);
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("PK\x03\x04 not ours"),
        good.left(good.size() - 1),
        good.left(20),
        good + QByteArray("x"),
        newer,
        flipped,
    };
    for (const QByteArray& bad : cases) {
        QString error;
        EXPECT_FALSE(target.load(bad, &error)) << bad.size();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(dump(target), before);
    }
    QString error;
    // Only the version byte was changed, yet the message must say the file is newer, so the
    // version has to be judged before any check that would merely call the file damaged.
    target.load(newer, &error);
    EXPECT_TRUE(error.contains(QStringLiteral("较新"))) << error.toStdString();

    // Every truncation and every single-byte change is refused or read
    // whole; none crashes or changes the workbook half-way.
    for (qsizetype n = 0; n < good.size(); n += 7) {
        Workbook t;
        EXPECT_FALSE(t.load(good.left(n)));
        QByteArray m = good;
        m[n] = char(m[n] + 1);
        EXPECT_FALSE(t.load(m)) << n;
        // The saved workbook has three pages and a fresh one has one, so a count of 1 shows that
        // the refused data set no pages.
        EXPECT_EQ(t.pageCount(), 1);
    }
}

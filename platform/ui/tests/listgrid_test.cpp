#include "platform/ui/listgrid.h"
#include "platform/testkit/textcapture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace qz::ui;

namespace {

// The two-row header of a ledger in a foreign currency: captions of the
// columns 0..5 repeat in both rows, the amount groups span two columns.
void twoRowHeader(GridData& d)
{
    d.setCols(9);
    d.setFixedRows(2);
    const QStringList top{"科目代码", "科目名称", "摘要", "借方", "借方", "贷方", "贷方", "借方", "余额"};
    const QStringList bottom{"科目代码", "科目名称", "摘要", "原币", "本位币", "原币", "本位币", "", "余额"};
    for (int c = 0; c < 9; ++c) {
        d.setText(0, c, top[c]);
        d.setText(1, c, bottom[c]);
    }
    d.setMergeRow(0, true);
    for (int c = 0; c < 3; ++c)
        d.setMergeCol(c, true);
    d.setMergeCol(8, true);
}

} // namespace

TEST(GridData, AddItemSplitsTabsAndKeepsCellsIndependent)
{
    GridData d;
    d.setCols(4);
    d.addItem("a\tb\tc\td\textra");
    d.addItem("x\t\t");
    d.addItem("");
    ASSERT_EQ(d.rows(), 4);
    EXPECT_EQ(d.text(1, 0), "a");
    EXPECT_EQ(d.text(1, 3), "d"); // fields beyond the columns are dropped
    EXPECT_EQ(d.text(2, 0), "x");
    EXPECT_EQ(d.text(2, 1), "");
    EXPECT_EQ(d.text(2, 3), "");
    EXPECT_EQ(d.text(3, 2), "");

    d.setText(1, 1, "longer text");
    d.setText(2, 3, "last");
    d.setText(3, 2, "with\ttab");
    EXPECT_EQ(d.text(1, 0), "a");
    EXPECT_EQ(d.text(1, 1), "longer text");
    EXPECT_EQ(d.text(1, 2), "c");
    EXPECT_EQ(d.text(1, 3), "d");
    EXPECT_EQ(d.text(2, 3), "last");
    EXPECT_EQ(d.text(2, 2), "");
    EXPECT_EQ(d.text(3, 2), "with\ttab");
    EXPECT_EQ(d.text(3, 3), "");
    // out of range: empty, ignored
    d.setText(99, 0, "x");
    EXPECT_EQ(d.text(99, 0), "");
    EXPECT_EQ(d.text(1, 4), "");

    // a snapshot does not follow later changes
    const GridData copy = d;
    d.setText(1, 0, "changed");
    EXPECT_EQ(copy.text(1, 0), "a");
    d.setRows(1);
    EXPECT_EQ(d.dataRows(), 0);
    EXPECT_EQ(copy.dataRows(), 3);
}

TEST(GridData, FormatsAndBlankZeros)
{
    struct Case { const char* text; const char* format; bool zeroBlank; const char* shown; };
    const Case cases[] = {
        {"1234.5", "#,###.##", false, "1,234.50"},
        {"-1234567.891", "#,###.##", false, "-1,234,567.89"},
        {"0.005", "#,###.##", false, "0.01"},
        {"0", "#,###.##", false, "0.00"},
        {"0", "#,###.##", true, ""},
        {"0.00", "#,###.##", true, "0.00"}, // only an exact "0" is blank
        {"", "#,###.##", true, ""},
        {"借", "#,###.##", false, "借"},
        {"1234.5", "0.000", false, "1234.500"},
        {"1234.5", "", false, "1234.5"},
        {"0", "", true, ""},
        {"007", "", false, "007"},
    };
    for (const Case& c : cases) {
        GridData d;
        d.setCols(1);
        d.setColFormat(0, QString::fromUtf8(c.format));
        d.setColZeroBlank(0, c.zeroBlank);
        d.setText(0, 0, "0"); // header cells are never formatted
        d.addItem(QString::fromUtf8(c.text));
        EXPECT_EQ(d.displayText(1, 0), QString::fromUtf8(c.shown)) << c.text << " " << c.format;
        EXPECT_EQ(d.displayText(0, 0), "0");
        EXPECT_EQ(d.text(1, 0), QString::fromUtf8(c.text)); // the text itself is kept
    }
    EXPECT_EQ(qtAlignment(Align::General, "12.5"), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(qtAlignment(Align::General, "A01"), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(alignFromCode(4), Align::CenterCenter);
    EXPECT_EQ(alignFromCode(42), Align::General);
}

TEST(GridData, HeaderMergesAcrossAndDown)
{
    GridData d;
    twoRowHeader(d);
    d.addItem("1001\t现金\t期初\t1\t1\t1\t1\t1\t1");
    d.addItem("1001\t现金\t期初\t1\t1\t1\t1\t1\t1");

    // columns flagged to merge down with equal text in both rows
    EXPECT_EQ(d.mergedRange(0, 0), (CellRange{0, 0, 1, 0}));
    EXPECT_EQ(d.mergedRange(1, 2), (CellRange{0, 2, 1, 2}));
    // "借方" over the two debit columns, "贷方" over the two credit ones
    EXPECT_EQ(d.mergedRange(0, 3), (CellRange{0, 3, 0, 4}));
    EXPECT_EQ(d.mergedRange(0, 4), (CellRange{0, 3, 0, 4}));
    EXPECT_EQ(d.mergedRange(0, 5), (CellRange{0, 5, 0, 6}));
    // row 1 is not flagged: equal neighbours stay apart, empty never merges
    EXPECT_EQ(d.mergedRange(1, 3), (CellRange{1, 3, 1, 3}));
    EXPECT_EQ(d.mergedRange(1, 7), (CellRange{1, 7, 1, 7}));
    // a single "借方" after "贷方" is its own cell
    EXPECT_EQ(d.mergedRange(0, 7), (CellRange{0, 7, 0, 7}));
    EXPECT_EQ(d.mergedRange(0, 8), (CellRange{0, 8, 1, 8}));
    // data rows never merge, even with equal texts
    EXPECT_EQ(d.mergedRange(2, 0), (CellRange{2, 0, 2, 0}));
    EXPECT_EQ(d.mergedRange(3, 1), (CellRange{3, 1, 3, 1}));

    // a caption change takes effect at once
    d.setText(1, 0, "代码");
    EXPECT_EQ(d.mergedRange(0, 0), (CellRange{0, 0, 0, 0}));
    // a column without the down flag stays in its row
    d.setMergeCol(8, false);
    EXPECT_EQ(d.mergedRange(0, 8), (CellRange{0, 8, 0, 8}));
}

TEST(GridData, ColoursAndBordersOverRanges)
{
    GridData d;
    d.setCols(4);
    for (int i = 0; i < 3; ++i)
        d.addItem("a\tb\tc\td");
    const QColor grey(162, 162, 162);
    // a group of rows: left, right, between columns, no top, bottom on the last row
    d.setCellBorder({1, 0, 3, 3}, grey, BorderLeft | BorderRight | BorderInnerVertical | BorderBottom);
    EXPECT_EQ(d.borders(1, 0).edges, unsigned(BorderLeft | BorderRight));
    EXPECT_EQ(d.borders(1, 3).edges, unsigned(BorderLeft | BorderRight));
    EXPECT_EQ(d.borders(2, 1).edges, unsigned(BorderLeft | BorderRight));
    EXPECT_EQ(d.borders(3, 1).edges, unsigned(BorderLeft | BorderRight | BorderBottom));
    EXPECT_EQ(d.borders(3, 1).color, grey);
    // outer edges only
    d.setCellBorder({1, 1, 2, 2}, Qt::red, BorderLeft | BorderTop | BorderRight | BorderBottom);
    EXPECT_EQ(d.borders(1, 1).edges, unsigned(BorderLeft | BorderTop));
    EXPECT_EQ(d.borders(2, 2).edges, unsigned(BorderRight | BorderBottom));
    EXPECT_EQ(d.borders(1, 3).color, grey); // outside the second range

    d.setRowForeColor(2, QColor(175, 0, 0));
    d.setCellBackColor({1, 0, 1, 2}, QColor(255, 255, 240));
    d.setCellBackColor({1, 0, 1, 2}, QColor(240, 255, 255)); // replaces, does not pile up
    EXPECT_EQ(d.foreColor(2, 3), QColor(175, 0, 0));
    EXPECT_FALSE(d.foreColor(1, 0).isValid());
    EXPECT_EQ(d.backColor(1, 2), QColor(240, 255, 255));
    EXPECT_FALSE(d.backColor(1, 3).isValid());
    d.setCellBackColor({1, 0, 1, 2}, QColor());
    EXPECT_FALSE(d.backColor(1, 0).isValid());
}

TEST(ListGrid, HiddenFrozenColumnsAndWidthsInTwips)
{
    ListGrid g;
    g.resize(800, 400);
    g.setCols(10);
    for (int c = 0; c < 10; ++c)
        g.setColWidth(c, 1500 + c);
    g.setColHidden(0, true);
    g.setColHidden(2, true);
    g.show();
    QTableView* v = g.view();
    // a width reads back exactly as set, whatever the pixel rounding
    EXPECT_EQ(g.colWidth(3), 1503);
    EXPECT_TRUE(v->isColumnHidden(0));
    EXPECT_TRUE(v->isColumnHidden(2));
    EXPECT_FALSE(v->isColumnHidden(1));
    EXPECT_EQ(v->columnWidth(3), twipsToPixels(1503, g.dpi()));
    // the hidden column keeps its width for the memory of widths
    EXPECT_EQ(g.colWidth(0), 1500);

    // a width the user drags is read back in twips
    v->horizontalHeader()->resizeSection(4, 150);
    EXPECT_EQ(g.colWidth(4), pixelsToTwips(150, g.dpi()));

    g.setFrozenCols(4);
    EXPECT_EQ(g.frozenCols(), 4);
    const auto frozen = g.findChildren<QTableView*>();
    QTableView* overlay = nullptr;
    for (QTableView* t : frozen)
        if (t != v)
            overlay = t;
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    // the overlay shows exactly the visible frozen columns 1 and 3
    EXPECT_EQ(overlay->width(), v->columnWidth(1) + v->columnWidth(3));
    EXPECT_TRUE(overlay->isColumnHidden(4));
    EXPECT_TRUE(overlay->isColumnHidden(2));
    g.setFrozenCols(0);
    EXPECT_FALSE(overlay->isVisible());
}

TEST(ListGrid, SelectionSignalsAndCurrentRow)
{
    ListGrid g;
    g.resize(600, 500);
    g.setCols(3);
    g.setText(0, 0, "代码");
    for (int i = 0; i < 100; ++i)
        g.addItem(QStringLiteral("%1\tname\t%2").arg(i, 3, 10, QLatin1Char('0')).arg(i));
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    EXPECT_EQ(g.rows(), 101);

    QTableView* v = g.view();
    auto center = [&](int gridRow) { return v->visualRect(v->model()->index(gridRow - 1, 1)).center(); };
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, center(2));
    EXPECT_EQ(g.row(), 2);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ShiftModifier, center(5));
    EXPECT_EQ(g.selectedRows(), (QVector<int>{2, 3, 4, 5}));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, center(8));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, center(3));
    EXPECT_EQ(g.selectedRows(), (QVector<int>{2, 4, 5, 8}));
    EXPECT_TRUE(g.isSelected(8));
    EXPECT_FALSE(g.isSelected(3));
    // a plain click marks only the clicked row
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, center(7));
    EXPECT_EQ(g.selectedRows(), (QVector<int>{7}));

    QSignalSpy dbl(&g, &ListGrid::doubleClicked);
    QSignalSpy enter(&g, &ListGrid::enterPressed);
    QSignalSpy menu(&g, &ListGrid::contextMenuRequested);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, center(4));
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl.at(0).at(0).toInt(), 4);
    QTest::keyClick(v, Qt::Key_Return);
    ASSERT_EQ(enter.count(), 1);
    EXPECT_EQ(enter.at(0).at(0).toInt(), 4);
    QContextMenuEvent ev(QContextMenuEvent::Mouse, center(6), v->viewport()->mapToGlobal(center(6)));
    QApplication::sendEvent(v->viewport(), &ev);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(1).toInt(), 6);

    g.setRow(20);
    EXPECT_EQ(g.row(), 20);
    EXPECT_EQ(g.selectedRows(), (QVector<int>{20}));
    g.setTopRow(10);
    EXPECT_EQ(g.topRow(), 10);

    // back to the header only: nothing current, nothing selected
    g.setRows(1);
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.row(), -1);
    EXPECT_TRUE(g.selectedRows().isEmpty());
}

TEST(ListGrid, FillsShowInOneGoAndClearExactEmptiesZeros)
{
    ListGrid g;
    g.setCols(3);
    g.setFixedRows(2);
    for (int i = 0; i < 1000; ++i)
        g.addItem(QStringLiteral("%1\t0\t%2").arg(i).arg(i % 2 ? "0" : "5"));
    EXPECT_EQ(g.rows(), 1002);
    EXPECT_EQ(g.view()->model()->rowCount(), 1000);
    g.clearExact(2, "0");
    EXPECT_EQ(g.text(3, 2), "");
    EXPECT_EQ(g.text(2, 2), "5");
    EXPECT_EQ(g.text(3, 1), "0"); // other columns untouched
    g.setColZeroBlank(1, true);
    EXPECT_EQ(g.view()->model()->index(0, 1).data().toString(), "");
    EXPECT_EQ(g.view()->model()->index(0, 0).data().toString(), "0");
    EXPECT_EQ(g.colIndex("x"), -1);
    g.setColKey(1, "fNumber");
    EXPECT_EQ(g.colIndex("FNUMBER"), 1);
}

TEST(ListGrid, RemovingARowMovesTheRowsBelowUpWithTheirColours)
{
    ListGrid g;
    g.setCols(2);
    g.setText(0, 1, "名称");
    for (int i = 1; i <= 4; ++i)
        g.addItem(QStringLiteral("%1\t类%1").arg(i));
    g.setRowForeColor(3, QColor(255, 0, 0));
    g.setRow(2);
    g.removeRow(2);
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.view()->model()->rowCount(), 3);
    EXPECT_EQ(g.text(2, 1), "类3");
    EXPECT_EQ(g.data().foreColor(2, 1), QColor(255, 0, 0));
    EXPECT_FALSE(g.data().foreColor(3, 1).isValid());
    EXPECT_EQ(g.row(), 2); // the row that moved into its place
    // The last row removed while current: the new last row is current.
    g.setRow(3);
    g.removeRow(3);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.row(), 2);
    // The header and rows beyond the end are left alone.
    g.removeRow(0);
    g.removeRow(7);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.text(0, 1), "名称");
}

namespace {

// Where a column lies across the grid widget, in its pixels.
std::pair<int, int> columnSpan(ListGrid& g, int col)
{
    QHeaderView* h = g.view()->horizontalHeader();
    const int x = h->viewport()->mapTo(&g, QPoint(h->sectionViewportPosition(col), 0)).x();
    return {x, x + h->sectionSize(col)};
}

// The texts the grid paints, as it is on screen now.
const qz::testkit::TextCapture& painted(ListGrid& g)
{
    static std::unique_ptr<qz::testkit::TextCapture> last;
    last = qz::testkit::TextCapture::of(g);
    return *last;
}

} // namespace

TEST(ListGrid, FiguresArePaintedWholeAfterAFillOrAsHashes)
{
    struct Case {
        const char* format;
        int designed; // twips
        const char* cell;
        const char* shown;
    };
    const Case cases[] = {
        {"#,###.##", 900, "11300", "11,300.00"},                         // one digit more than the width holds
        {"#,###.##", 900, "1225078.86", "1,225,078.86"},
        {"#,###.##", 900, "12345678901234.56", "12,345,678,901,234.56"}, // ten digits more
        {"#,###.##", 900, "-19723.83", "-19,723.83"},
        {"#,###.##", 900, "99999.995", "100,000.00"},                    // rounds up into a new digit
        {"", 600, "2026-12-31", "2026-12-31"},
        {"", 600, "284270.38", "284270.38"},
        {"#,###.##", 2400, "5", "5.00"},                                 // the designed width stays
    };
    const int n = int(std::size(cases));
    ListGrid g;
    g.resize(1700, 300);
    g.setCols(n);
    QStringList line;
    for (int c = 0; c < n; ++c) {
        g.setText(0, c, QStringLiteral("列%1").arg(c));
        g.setColFormat(c, cases[c].format);
        g.setColAlignment(c, Align::RightCenter);
        g.setColWidth(c, cases[c].designed);
        line << cases[c].cell;
    }
    g.addItem(line.join('\t'));
    g.addItem(QString(n - 1, '\t')); // an empty row measures nothing
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));

    const qz::testkit::TextCapture& shown = painted(g);
    for (int c = 0; c < n; ++c) {
        const QVector<qz::testkit::PaintedText> runs = shown.find(cases[c].shown);
        ASSERT_EQ(runs.size(), 1) << cases[c].shown;
        EXPECT_TRUE(runs[0].whole()) << cases[c].shown;
        const auto [left, right] = columnSpan(g, c);
        EXPECT_GE(runs[0].box.left(), left) << cases[c].shown;
        EXPECT_LE(runs[0].box.right(), right) << cases[c].shown;
        EXPECT_GE(g.colWidth(c), cases[c].designed);
    }
    EXPECT_EQ(g.colWidth(n - 1), 2400);

    // The program cannot narrow a column below its figures (stored widths).
    const int fitted = g.colWidth(0);
    g.setColWidth(0, 300);
    EXPECT_EQ(g.colWidth(0), fitted);

    // Narrowed by hand: the figure shows as "###", never in part; a width
    // the user leaves that holds the figures stays over a later fill; a
    // narrow one is widened by it.
    QHeaderView* h = g.view()->horizontalHeader();
    h->resizeSection(0, 30);
    {
        const qz::testkit::TextCapture& cut = painted(g);
        EXPECT_TRUE(cut.find("11,300.00").isEmpty());
        const auto [left, right] = columnSpan(g, 0);
        const QVector<qz::testkit::PaintedText> inCell = cut.textsIn(QRectF(left, 0, right - left, g.height()));
        QStringList texts;
        for (const auto& t : inCell)
            texts << t.text;
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(QRegularExpression("^#+$").match(texts.last()).hasMatch()) << texts.join('|').toStdString();
    }
    auto refill = [&] {
        g.setRows(1);
        g.addItem(line.join('\t'));
    };
    h->resizeSection(0, 200);
    refill();
    EXPECT_EQ(h->sectionSize(0), 200);
    h->resizeSection(0, 30);
    refill();
    EXPECT_EQ(g.colWidth(0), fitted);

    // A column shown again and a cell written later get their width too.
    g.setColHidden(1, true);
    g.setText(1, 1, "987654321.5");
    g.setColHidden(1, false);
    ASSERT_EQ(painted(g).find("987,654,321.50").size(), 1);
    EXPECT_TRUE(painted(g).find("987,654,321.50")[0].whole());
}

TEST(ListGrid, HeaderCaptionsSpanTheShownColumnsOfTheirRange)
{
    // 期初余额 over the columns 1..4 (原币 and 本位币 of each side), 本期发生
    // over 5..8, as the balance reports lay them out.
    struct Case {
        QVector<int> hidden;
        bool drawn; // 期初余额
    };
    const Case cases[] = {
        {{1, 3}, true},       // the first column of the range hidden: the base-currency layout
        {{2, 4}, true},       // its last
        {{1, 2, 3}, true},    // one column left
        {{}, true},
        {{1, 2, 3, 4}, false}, // nothing of the range shown
    };
    for (const Case& k : cases) {
        ListGrid g;
        g.resize(1200, 200);
        g.setCols(9);
        g.setFixedRows(2);
        const QStringList top{"科目", "期初余额", "期初余额", "期初余额", "期初余额",
                              "本期发生", "本期发生", "本期发生", "本期发生"};
        const QStringList bottom{"科目", "借方原币", "借方", "贷方原币", "贷方", "借方原币", "借方", "贷方原币", "贷方"};
        for (int c = 0; c < 9; ++c) {
            g.setText(0, c, top[c]);
            g.setText(1, c, bottom[c]);
            g.setColWidth(c, 1200);
        }
        g.setMergeRow(0, true);
        g.setMergeCol(0, true);
        for (int c : k.hidden) {
            g.setColHidden(c, true);
            g.setColHidden(c + 4, true); // 本期发生 the same
        }
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        const qz::testkit::TextCapture& shown = painted(g);
        for (const QString caption : {"期初余额", "本期发生"}) {
            const int from = caption == "期初余额" ? 1 : 5;
            const QVector<qz::testkit::PaintedText> runs = shown.find(caption);
            if (!k.drawn) {
                EXPECT_TRUE(runs.isEmpty());
                continue;
            }
            ASSERT_EQ(runs.size(), 1) << caption.toStdString();
            int left = INT_MAX, right = INT_MIN;
            for (int c = from; c < from + 4; ++c)
                if (!g.colHidden(c)) {
                    left = std::min(left, columnSpan(g, c).first);
                    right = std::max(right, columnSpan(g, c).second);
                }
            // centred over the shown columns of its range
            EXPECT_NEAR(runs[0].box.center().x(), (left + right) / 2.0, 2) << caption.toStdString();
        }
        EXPECT_EQ(shown.find("科目").size(), 1); // merged down over both rows
    }
}

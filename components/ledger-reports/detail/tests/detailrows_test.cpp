// The detail ledger's grid: the designed columns, the layouts by currency and
// the row builder with its running balance, as tables of records and rows.
#include "components/ledger-reports/shared/detailfill.h"
#include "components/ledger-reports/shared/detailrows.h"
#include "platform/ui/listgrid.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;

namespace {

Decimal d(const char* text)
{
    return Decimal::parse(QString::fromLatin1(text)).value();
}

// Without the YB arguments the transaction amounts equal the base amounts, which suits the
// single-currency cases. opening("10", "70", "1", "11") nets to 60 credit in base currency and 10
// in transaction currency.
DetailRecord opening(const char* debit, const char* credit, const char* debitYB = nullptr, const char* creditYB = nullptr)
{
    DetailRecord r;
    r.type = kOpeningRow;
    r.exp = QStringLiteral("期初余额");
    r.debit = d(debit);
    r.credit = d(credit);
    r.debitYB = d(debitYB ? debitYB : debit);
    r.creditYB = d(creditYB ? creditYB : credit);
    // Each kind of row carries its date in another field: date3 for the opening, date and date1
    // for a line, date4 for a total. Column 3 of the grid shows date3, date or date4 accordingly;
    // date1 goes to column 4.
    r.date3 = QDate(2009, 1, 1);
    return r;
}

DetailRecord line(qint64 id, const char* debit, const char* credit, const char* debitYB = nullptr,
                  const char* creditYB = nullptr)
{
    DetailRecord r;
    r.type = kLineRow;
    r.interId = id;
    r.exp = QStringLiteral("收款");
    r.keyName = QStringLiteral("记-%1").arg(id);
    r.debit = d(debit);
    r.credit = d(credit);
    r.debitYB = d(debitYB ? debitYB : debit);
    r.creditYB = d(creditYB ? creditYB : credit);
    r.rate = d("6.8");
    r.date = QDate(2009, 1, 5);
    r.date1 = QDate(2009, 1, 4);
    return r;
}

DetailRecord total(int type, const char* debit, const char* credit)
{
    DetailRecord r;
    r.type = type;
    // Any type other than kPeriodTotalRow gets the yearly text, so pass one of the two total
    // types.
    r.exp = type == kPeriodTotalRow ? QStringLiteral("本期合计") : QStringLiteral("本年累计");
    r.debit = d(debit);
    r.credit = d(credit);
    r.debitYB = d(debit);
    r.creditYB = d(credit);
    r.date4 = QDate(2009, 1, 31);
    return r;
}

// Columns 0, 3, 4, 5, 6, 8 and 10 to 16 of a row, as the grid holds them.
QString shown(const ui::ListGrid& g, int row)
{
    // An empty cell leaves two bars side by side, so a blank amount and a "0" can be told apart in
    // the expected strings.
    QStringList cells;
    for (int c : {0, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15, 16})
        cells << g.text(row, c);
    return cells.join('|');
}

// Feeds each record list through DetailRows and compares the finished grid. In the first case the
// balance runs 100, then 100 + 30 = 130, then 130 - 50 = 80; the totals repeat 80 and do not move
// it. In the second, a credit balance of 60 meets a debit of 60 and turns to 平 with blank balance
// cells.
TEST(DetailRows, RowsCarryTheRunningBalanceAndBlankTheirZeroAmounts)
{
    struct Case {
        const char* name;
        QVector<DetailRecord> records;
        QStringList rows;
    };
    // The last case passes two period ends: 100 + 5 = 105, then 105 - 200 gives 95 on the credit
    // side, and the second opening drops that and starts again from 7.
    const Case cases[] = {
        {"a debit opening, lines, totals",
         {opening("100", "0"), line(7, "30", "0"), line(8, "0", "50"), total(kPeriodTotalRow, "30", "50"),
          total(kYearTotalRow, "30", "50")},
         {"0|2009-01-01|||期初余额||100|100|||借|100|100",
          "7|2009-01-05|2009-01-04|记-7|收款|6.8|30|30|||借|130|130",
          "8|2009-01-05|2009-01-04|记-8|收款|6.8|||50|50|借|80|80",
          "|2009-01-31|||本期合计||30|30|50|50|借|80|80", "|2009-01-31|||本年累计||30|30|50|50|借|80|80"}},
        {"a credit opening shows positive credits and 贷",
         {opening("10", "70", "1", "11"), line(1, "60", "0", "10", "0")},
         {"0|2009-01-01|||期初余额||||10|60|贷|10|60", "1|2009-01-05|2009-01-04|记-1|收款|6.8|10|60|||平||"}},
        {"an opening netting to zero: blank amounts, 平 and empty balances",
         {opening("25", "25"), total(kPeriodTotalRow, "0", "0")},
         {"0|2009-01-01|||期初余额||||||平||", "|2009-01-31|||本期合计||||||平||"}},
        {"lines before any opening start from zero; a zero transaction balance beside a balance shows 0",
         {line(3, "40", "0", "0", "0"), line(4, "0", "15", "0", "0")},
         {"3|2009-01-05|2009-01-04|记-3|收款|6.8||40|||借|0|40", "4|2009-01-05|2009-01-04|记-4|收款|6.8||||15|借|0|25"}},
        {"a period without opening continues the previous balance; the next opening restarts it",
         {opening("100", "0"), line(1, "5", "0"), total(kPeriodTotalRow, "5", "0"), line(2, "0", "200"),
          total(kPeriodTotalRow, "0", "200"), opening("7", "0"), line(3, "1", "0")},
         {"0|2009-01-01|||期初余额||100|100|||借|100|100", "1|2009-01-05|2009-01-04|记-1|收款|6.8|5|5|||借|105|105",
          "|2009-01-31|||本期合计||5|5|||借|105|105", "2|2009-01-05|2009-01-04|记-2|收款|6.8|||200|200|贷|95|95",
          "|2009-01-31|||本期合计||||200|200|贷|95|95", "0|2009-01-01|||期初余额||7|7|||借|7|7",
          "3|2009-01-05|2009-01-04|记-3|收款|6.8|1|1|||借|8|8"}},
    };
    for (const Case& c : cases) {
        ui::ListGrid g;
        designDetailGrid(g);
        layoutDetailGrid(g, 2);
        // 3005 is the account id that must come back in column 2 of each row.
        DetailRows rows(3005);
        for (const DetailRecord& r : c.records)
            appendDetailRow(g, rows.line(r), r.type);
        finishDetailRows(g);
        QStringList got;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            got << shown(g, r);
            EXPECT_EQ(g.text(r, 2), "3005") << c.name;
            EXPECT_EQ(g.text(r, 1), "") << c.name;
            EXPECT_EQ(g.text(r, 7), "") << c.name;
        }
        EXPECT_EQ(got, c.rows) << c.name;
        EXPECT_EQ(g.row(), g.rows() - 1) << c.name;
    }
}

// Layout 0 has one header row, so row 1 is the opening, 2 the voucher line and 3 the yearly total.
// The opening and the total are filled; the line has no colour of its own, which an invalid QColor
// reports.
TEST(DetailRows, RowsAreOutlinedAndFigureRowsFilled)
{
    ui::ListGrid g;
    designDetailGrid(g);
    layoutDetailGrid(g, 0);
    DetailRows rows(1);
    for (const DetailRecord& r : {opening("1", "0"), line(1, "1", "0"), total(kYearTotalRow, "1", "0")})
        appendDetailRow(g, rows.line(r), r.type);
    const QColor fill(255, 255, 218);
    EXPECT_EQ(g.data().backColor(1, 5), fill);
    EXPECT_FALSE(g.data().backColor(2, 5).isValid());
    EXPECT_EQ(g.data().backColor(3, 16), fill);
    const ui::CellBorders b = g.data().borders(2, 4);
    EXPECT_EQ(b.color, QColor(162, 162, 162));
    EXPECT_TRUE(b.edges & ui::BorderBottom);
    EXPECT_TRUE(b.edges & ui::BorderLeft);
}

TEST(DetailRows, LayoutsByCurrency)
{
    ui::ListGrid g;
    designDetailGrid(g);
    EXPECT_EQ(g.cols(), 17);
    EXPECT_EQ(g.text(0, 10), "借方原币");
    EXPECT_EQ(g.data().colFormat(16), "#,###.##");
    // One character per column, h for hidden, so a layout can be compared as a string of 17.
    auto hidden = [&] {
        QString s;
        for (int c = 0; c < g.cols(); ++c)
            s += g.colHidden(c) ? 'h' : '.';
        return s;
    };
    EXPECT_EQ(hidden(), "hhh..............");
    // A foreign currency: two header rows, 币别 hidden, 汇率 and the transaction columns shown.
    EXPECT_EQ(layoutDetailGrid(g, 2), 6);
    EXPECT_EQ(g.fixedRows(), 2);
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(hidden(), "hhh....h.h.......");
    // The caption 借方 spans columns 10 and 11, and both cells return it; the second header row
    // names what stands below.
    EXPECT_EQ(g.text(0, 10) + g.text(0, 11) + g.text(0, 16) + "/" + g.text(1, 10) + g.text(1, 14) + g.text(1, 16),
              "借方借方余额/原币方向本位币");
    EXPECT_EQ(g.text(1, 6), "摘要");
    // A caption over two columns merges sideways; a title without parts merges down through both
    // header rows.
    EXPECT_EQ(g.data().mergedRange(0, 10), (ui::CellRange{0, 10, 0, 11}));
    EXPECT_EQ(g.data().mergedRange(0, 5), (ui::CellRange{0, 5, 1, 5}));
    // The base currency and all currencies: one header row, the rest hidden;
    // the data rows of the run before go.
    for (qint64 currency : {0, 1}) {
        // This row gives the next layout something to remove; without it rows() == 1 would prove
        // nothing.
        g.addItem("1\t\t1");
        EXPECT_EQ(layoutDetailGrid(g, currency), 5);
        EXPECT_EQ(g.fixedRows(), 1);
        EXPECT_EQ(g.rows(), 1);
        EXPECT_EQ(hidden(), "hhh....hhhh.h..h.");
        EXPECT_EQ(g.text(0, 11) + g.text(0, 13) + g.text(0, 14) + g.text(0, 16), "借方贷方方向余额");
        EXPECT_EQ(g.text(0, 3), "日期");
    }
}

TEST(DetailRows, SubtitleNamesTheItemOnlyWhenThereIsOne)
{
    DetailRequest r;
    r.accountLabel = QStringLiteral("1122--应收账款");
    r.currencyName = QStringLiteral("人民币(RMB)");
    // An entry without item is titled "()" and must not add an item part; nor must the lone "甲",
    // which has no code in brackets.
    for (const auto& [item, title] :
         {std::pair<QString, QString>{"()", "科目：1122--应收账款 币别：人民币(RMB)"},
          {"甲", "科目：1122--应收账款 币别：人民币(RMB)"},
          {"甲公司(C01)", "科目：1122--应收账款 币别：人民币(RMB) 核算项目：甲公司(C01)"}}) {
        r.itemLabel = item;
        EXPECT_EQ(detailSubtitle(r), title);
    }
    EXPECT_EQ(dayText(QDate(2009, 2, 3)), "2009-02-03");
    EXPECT_EQ(dayText(QDate()), "");
}

} // namespace

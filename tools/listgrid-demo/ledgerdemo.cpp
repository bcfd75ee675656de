/*
 * Builds a ledger whose content depends only on the row number, so repeated runs show and measure
 * the same data. The header has to be laid out first: filling reads the column count from the grid
 * and makes each line that wide. Lines are tab-separated text in the column order of the header,
 * so a column added in one place must be added in the other.
 */
#include "tools/listgrid-demo/ledgerdemo.h"

namespace qz::demo {

void setupLedgerHeader(ui::ListGrid& g, int entryCols)
{
    const int cols = kLeadingCols + entryCols;
    g.setCols(cols);
    g.setFixedRows(2);
    g.setRows(2);
    const QStringList lead{"年份", "期间", "科目内部ID", "科目", "核算项目ID", "", "日期", "凭证字号",
                           "摘要", "币别", "汇率", "借方金额", "贷方金额", "方向", "余额"};
    const int widths[] = {900, 900, 900, 900, 900, 735, 1100, 1000, 2200, 700, 700, 1300, 1300, 500, 1400};
    // The same caption goes into both header rows, and column merging then joins the two cells
    // into one tall one.
    for (int c = 0; c < kLeadingCols; ++c) {
        g.setText(0, c, lead[c]);
        g.setText(1, c, lead[c]);
        g.setColWidth(c, widths[c]);
        g.setMergeCol(c, true);
    }
    for (int c = 0; c <= 5; ++c)
        g.setColHidden(c, true);
    g.setColHidden(9, true);
    g.setColAlignment(6, ui::Align::CenterCenter);
    g.setColAlignment(7, ui::Align::LeftCenter);
    g.setColAlignment(8, ui::Align::LeftCenter);
    g.setColAlignment(13, ui::Align::CenterCenter);
    for (int c : {11, 12, 14}) {
        g.setColAlignment(c, ui::Align::RightCenter);
        g.setColFormat(c, "#,###.##");
    }
    // Zero debits and credits are left blank, but the balance in column 14 is not in this list, so
    // a zero balance stays visible.
    g.setColZeroBlank(11, true);
    g.setColZeroBlank(12, true);
    static const char* names[] = {"现金", "银行存款", "应收账款", "其他应收款", "原材料", "库存商品", "固定资产",
                                  "应付账款", "应交税费", "管理费用", "销售费用", "财务费用"};
    for (int k = 0; k < entryCols; ++k) {
        const int c = kLeadingCols + k;
        // An odd column goes to the debit half: of 15 columns, the first 8 are debit and the last
        // 7 credit. Merging row 0 joins each half under one caption.
        g.setText(0, c, k < (entryCols + 1) / 2 ? "借方" : "贷方");
        // The twelve names repeat, so from the thirteenth column on the index is appended to keep
        // captions distinct, as in "现金12".
        g.setText(1, c, QString::fromUtf8(names[k % 12]) + (k >= 12 ? QString::number(k) : QString()));
        g.setColFormat(c, "#,###.##");
        g.setColAlignment(c, ui::Align::RightCenter);
        g.setColZeroBlank(c, true);
        g.setColWidth(c, 1200);
    }
    g.setMergeRow(0, true);
    g.setCellBorder({1, 0, 1, cols - 1}, QColor(162, 162, 162),
                    ui::BorderLeft | ui::BorderTop | ui::BorderRight | ui::BorderInnerVertical);
    // Freezes columns 0 to 8; six of them are hidden, so date, voucher and summary stay in view
    // while scrolling.
    g.setFrozenCols(9);
}

QString ledgerLine(int i, int cols)
{
    static const char* summaries[] = {"提取备用金", "支付货款", "收到货款", "报销差旅费", "计提折旧", "结转成本"};
    // The month advances every 1700 rows, so row 20000 falls in month 12. Days stop at 28, which
    // exists in every month.
    const int month = 1 + (i / 1700) % 12, day = 1 + i % 28;
    // Widened before multiplying, because from about row 271,000 on the product no longer fits 32
    // bits.
    const qint64 cents = (qint64(i) * 7919) % 10000000;
    const bool debit = i % 3 != 0;
    QString s;
    s.reserve(cols * 10);
    s += QStringLiteral("2024\t%1\t%2\t1002--银行存款\t0\t\t").arg(month).arg(1000 + i % 50);
    s += QStringLiteral("2024-%1-%2\t记-%3\t").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0')).arg(1 + i / 3);
    s += QString::fromUtf8(summaries[i % 6]);
    s += QStringLiteral("\tRMB\t1\t");
    // Whole cents avoid rounding, and the padding keeps two decimals: row 1 gives 7919 cents,
    // "79.19".
    const QString amount = QString::number(cents / 100) + QLatin1Char('.') + QString::number(cents % 100).rightJustified(2, QLatin1Char('0'));
    s += debit ? amount : QStringLiteral("0");
    s += QLatin1Char('\t');
    s += debit ? QStringLiteral("0") : amount;
    s += debit ? QStringLiteral("\t借\t") : QStringLiteral("\t贷\t");
    // A made-up figure, not a running total of the amounts.
    s += QString::number(qint64(i) * 1311 % 99999999) + QStringLiteral(".5");
    for (int c = kLeadingCols; c < cols; ++c) {
        s += QLatin1Char('\t');
        // Exactly one entry column gets the amount: with 15 of them, row 17 fills the one at
        // offset 2. Without entry columns the loop does not run, so the modulo never divides by
        // zero.
        s += (c - kLeadingCols) == i % (cols - kLeadingCols) ? amount : QStringLiteral("0");
    }
    return s;
}

void fillLedger(ui::ListGrid& g, int rows)
{
    const int cols = g.cols();
    for (int i = 0; i < rows; ++i)
        g.addItem(ledgerLine(i, cols));
}

} // namespace qz::demo

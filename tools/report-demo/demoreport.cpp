/*
 * Builds a ledger print template and fills a record set with generated rows for it. The two
 * functions are tied by column position: the rows are written by 1-based field number in the order
 * in which the template lists its columns. The rows depend only on the count asked for, so every
 * preview with the same count shows the same ledger.
 */
#include "tools/report-demo/demoreport.h"

#include "platform/decimal/decimal.h"

namespace qz::demo {

using report::Align;
using report::FieldType;
using report::GridTemplateColumn;

report::GridTemplateSpec ledgerTemplateSpec()
{
    auto column = [](const char* title, double width, FieldType type, Align align = Align::Left) {
        GridTemplateColumn c;
        c.title = QString::fromUtf8(title);
        c.width = width;
        c.type = type;
        c.align = align;
        c.blankWhenZero = type == FieldType::Money;
        return c;
    };
    report::GridTemplateSpec s;
    s.title = QStringLiteral("明细分类账");
    s.headerTexts = {QStringLiteral("单位名称:"), QStringLiteral("科目：1001 库存现金"), QStringLiteral("2024年第1期至第12期")};
    s.footerTexts = {QStringLiteral("制表人:"), QStringLiteral("审核:")};
    // Moving a column here means changing the field numbers in feedLedgerRows(), where 4 is debit,
    // 5 credit and 7 the balance.
    s.columns = {column("日期", 1300, FieldType::DateTime),
                 column("凭证字号", 1100, FieldType::Text),
                 column("摘要", 2600, FieldType::Text),
                 column("借方", 1700, FieldType::Money, Align::Right),
                 column("贷方", 1700, FieldType::Money, Align::Right),
                 column("方向", 600, FieldType::Text, Align::Center),
                 column("余额", 1800, FieldType::Money, Align::Right)};
    return s;
}

void feedLedgerRows(report::ReportRecordset& records, int rows)
{
    static const char* kSummaries[] = {"提取现金", "报销差旅费", "收到货款", "支付办公用品费", "发放工资", "零星销售收入"};
    Decimal balance(5000);
    for (int i = 0; i < rows; ++i) {
        // Every third row, starting with the second, is a credit.
        const bool debit = i % 3 != 1;
        const Decimal amount = Decimal::fromUnits(std::int64_t(37 + (i * 7919) % 4000) * 1250000);
        balance += debit ? amount : -amount;
        records.append();
        // Spreads the rows over the year: of 200 rows, i = 16 gives month 1, i = 17 month 2 and i
        // = 199 month 12. Days stop at 28, so the date is valid in February too.
        records.setDateTime(1, QDateTime(QDate(2024, 1 + (i * 12) / std::max(rows, 1), 1 + i % 28), QTime(0, 0), Qt::UTC));
        records.setText(2, QStringLiteral("记-%1").arg(i + 1));
        records.setText(3, QString::fromUtf8(kSummaries[i % 6]));
        records.setValue(debit ? 4 : 5, QVariant::fromValue(amount));
        // The sign goes into the direction column and the balance is written without it: -300
        // shows as 贷 and 300.
        records.setText(6, balance.isZero() ? QStringLiteral("平") : balance.isNegative() ? QStringLiteral("贷") : QStringLiteral("借"));
        records.setValue(7, QVariant::fromValue(balance.isNegative() ? -balance : balance));
        records.post();
    }
}

} // namespace qz::demo

// Builds the print templates of the general and detail ledgers, the voucher
// summary and the exchange-adjustment history that a new account set keeps in tblReportPrint: one ".grf" file per layout, written
// into the output folder under the names the schema's starting rows bind.
// Each is a plain grid template (gridtemplate.h):
// - header 1: the title, "单位：" (the printout appends the company name)
//   and the subtitle box (the printout writes the report's subtitle);
// - the detail grid: the fields f1, f2, ... in the order of the result
//   grid's shown columns, money columns blank when zero;
// - footer 1: the print date, "制表人：" (the printout appends the
//   operator) and the page number.
//
//   qz-make-ledger-templates <output folder>
#include "platform/report/grffile.h"
#include "platform/report/gridtemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <cmath>
#include <cstdio>

using namespace qz::report;

namespace {

// Rate: blank when zero; RateShown: a rate printed whatever it is.
enum Kind { Text, Money, Rate, RateShown };

struct Column {
    const char* title;
    double width; // as on screen; the template spreads them over the page
    Kind kind;
};

struct Layout {
    const char* file;
    const char* title;
    bool landscape;
    QVector<Column> columns;
};

const QVector<Layout> kLayouts{
    {"ledger-general.grf", "总分类账", false,
     {{"科目代码", 1275, Text}, {"科目名称", 1290, Text}, {"期间", 1005, Text}, {"摘要", 1185, Text},
      {"借方", 1125, Money}, {"贷方", 1170, Money}, {"方向", 600, Text}, {"余额", 1170, Money}}},
    {"ledger-general-foreign.grf", "总分类账", true,
     {{"科目代码", 1275, Text}, {"科目名称", 1290, Text}, {"期间", 1005, Text}, {"摘要", 1185, Text},
      {"借方原币", 1125, Money}, {"借方本位币", 1125, Money}, {"贷方原币", 1125, Money}, {"贷方本位币", 1125, Money},
      {"方向", 600, Text}, {"余额原币", 1125, Money}, {"余额本位币", 1125, Money}}},
    {"ledger-detail.grf", "明细分类账", false,
     {{"日期", 1275, Text}, {"业务日期", 1275, Text}, {"凭证字号", 1290, Text}, {"摘要", 1800, Text},
      {"借方", 1125, Money}, {"贷方", 1125, Money}, {"方向", 600, Text}, {"余额", 1245, Money}}},
    {"ledger-detail-foreign.grf", "明细分类账", true,
     {{"日期", 1275, Text}, {"业务日期", 1275, Text}, {"凭证字号", 1290, Text}, {"摘要", 1800, Text},
      {"汇率", 1050, Rate}, {"借方原币", 1125, Money}, {"借方本位币", 1125, Money}, {"贷方原币", 1125, Money},
      {"贷方本位币", 1125, Money}, {"方向", 600, Text}, {"余额原币", 1185, Money}, {"余额本位币", 1245, Money}}},
    {"voucher-sum.grf", "凭证汇总表", false,
     {{"科目代码", 1275, Text}, {"科目名称", 1275, Text}, {"借方", 1185, Money}, {"贷方", 1050, Money}}},
    {"voucher-sum-foreign.grf", "凭证汇总表", false,
     {{"科目代码", 1275, Text}, {"科目名称", 1275, Text}, {"原币借方", 1290, Money}, {"原币贷方", 1410, Money},
      {"本位币借方", 1185, Money}, {"本位币贷方", 1050, Money}}},
    {"adjust-rate-history.grf", "调汇历史记录表", true,
     {{"期间", 900, Text}, {"凭证字号", 1275, Text}, {"科目代码", 1290, Text}, {"科目名称", 900, Text},
      {"原币金额", 1000, Money}, {"调整前汇率", 1170, RateShown}, {"调整前本位币金额", 1200, Money},
      {"调整汇率", 900, RateShown}, {"调整后本位币金额", 1200, Money}, {"调整前后本位币差额", 1200, Money}}},
    {"adjust-rate-history-all.grf", "调汇历史记录表", true,
     {{"期间", 900, Text}, {"凭证字号", 1275, Text}, {"科目代码", 1290, Text}, {"科目名称", 900, Text},
      {"币别", 800, Text}, {"原币金额", 1000, Money}, {"调整前汇率", 1170, RateShown}, {"调整前本位币金额", 1200, Money},
      {"调整汇率", 900, RateShown}, {"调整后本位币金额", 1200, Money}, {"调整前后本位币差额", 1200, Money}}},
};

Template ledgerTemplate(const Layout& layout)
{
    GridTemplateSpec spec;
    spec.title = QString::fromUtf8(layout.title);
    spec.page.orientation = layout.landscape ? 1 : 0;
    spec.headerTexts = {QStringLiteral("单位："), QString()};
    spec.footerTexts = {QStringLiteral("打印日期："), QStringLiteral("制表人：")};
    const double printable = spec.page.paperTwips().width() - spec.page.left - spec.page.right;
    double sum = 0;
    for (const Column& c : layout.columns)
        sum += c.width;
    for (const Column& c : layout.columns) {
        GridTemplateColumn col;
        col.title = QString::fromUtf8(c.title);
        col.width = std::floor(c.width * printable / sum);
        switch (c.kind) {
        case Text:
            col.type = FieldType::Text;
            col.align = Align::Left;
            break;
        case Money:
            col.type = FieldType::Money;
            col.format = QStringLiteral("#,##0.00");
            col.blankWhenZero = true;
            col.align = Align::Right;
            break;
        case Rate:
        case RateShown:
            col.type = FieldType::Float;
            col.blankWhenZero = c.kind == Rate;
            col.align = Align::Right;
            break;
        }
        spec.columns.append(col);
    }
    Template t = gridTemplate(spec);
    // The first footer text shows the date of the printout.
    Control& date = t.footers[0].controls[0];
    date.kind = ControlKind::SystemBox;
    date.system = SystemValue::PrintDate;
    date.text = QStringLiteral("打印日期：%1");
    date.format = QStringLiteral("yyyy-MM-dd");
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qz-make-ledger-templates <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const Layout& layout : kLayouts) {
        QString error;
        if (!writeTemplateFile(ledgerTemplate(layout), out.filePath(QString::fromLatin1(layout.file)), &error)) {
            std::fprintf(stderr, "qz-make-ledger-templates: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}

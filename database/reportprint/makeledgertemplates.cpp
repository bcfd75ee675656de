// Builds the print templates of the ledger reports that a new account set
// keeps in tblReportPrint (general and detail ledgers, account balance
// sheet, trial balance, daily report, voucher summary, exchange-adjustment
// history, the quantity-amount general and detail ledgers, the item general
// ledger, the item balance sheet and the item detail report): one ".grf"
// file per layout, written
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
    QByteArray title;
    double width; // as on screen; the template spreads them over the page
    Kind kind;
};

struct Layout {
    const char* file;
    const char* title;
    bool landscape;
    QVector<Column> columns;
};

// The quantity-amount general ledger: per figure group its quantity, the
// transaction currency (a foreign currency only) and the amount under
// `base`; the opening and the closing with unit price and direction.
Layout quantityGeneral(const char* file, const char* base, bool foreign)
{
    Layout l{file, "数量金额总账", true, {{"科目代码", 900, Text}, {"科目名称", 1200, Text}, {"期间", 700, Text},
                                          {"计量单位", 600, Text}}};
    const QByteArray amount = QByteArray(base);
    static QList<QByteArray> keep; // the titles live as long as the program
    auto add = [&](const QByteArray& title, double width, Kind kind) {
        keep << title;
        l.columns.append({keep.last().constData(), width, kind});
    };
    for (const char* group : {"期初", "本期借方", "本期贷方", "本年借方", "本年贷方", "期末"}) {
        const QByteArray g(group);
        const bool balance = g == "期初" || g == "期末";
        add(g + "数量", 800, Rate);
        if (balance)
            add(g + "单价", 800, Rate);
        if (balance)
            add(g + "方向", 500, Text);
        if (foreign)
            add(g + "原币", 900, Money);
        add(g + amount, 900, Money);
    }
    return l;
}

// The quantity-amount detail ledger: date, voucher, explanation (rate for a
// foreign currency); debit and credit with unit, quantity, price,
// transaction currency (foreign only) and amount; the balance with
// direction, quantity, price, transaction currency (foreign only), amount.
Layout quantityDetail(const char* file, const char* base, bool foreign)
{
    Layout l{file, "数量金额明细账", true, {{"日期", 1000, Text}, {"凭证字号", 1000, Text}, {"摘要", 1500, Text}}};
    static QList<QByteArray> keep;
    auto add = [&](const QByteArray& title, double width, Kind kind) {
        keep << title;
        l.columns.append({keep.last().constData(), width, kind});
    };
    if (foreign)
        add("汇率", 700, Rate);
    for (const char* side : {"借方", "贷方"}) {
        const QByteArray g(side);
        add(g + "单位", 500, Text);
        add(g + "数量", 800, Rate);
        add(g + "单价", 800, Rate);
        if (foreign)
            add(g + "原币", 900, Money);
        add(g + base, 900, Money);
    }
    add("方向", 500, Text);
    add("余额数量", 800, Rate);
    add("余额单价", 800, Rate);
    if (foreign)
        add("余额原币", 900, Money);
    add(QByteArray("余额") + base, 900, Money);
    return l;
}

// The account balance sheet: period, code, name, then opening, the
// period's and the year's turnover and closing, each debit and credit; in
// foreign currency each amount as transaction and base currency.
QVector<Column> balanceColumns(bool foreign)
{
    QVector<Column> out{{"期间", 900, Text}, {"科目代码", 1200, Text}, {"科目名称", 2000, Text}};
    const char* const groups[] = {"期初", "本期", "本年", "期末"};
    for (const char* g : groups)
        for (const char* side : {"借方", "贷方"}) {
            const QByteArray base = QByteArray(g) + side;
            if (foreign) {
                out.append({base + "原币", 1300, Money});
                out.append({base + "本位币", 1300, Money});
            } else {
                out.append({base, 1300, Money});
            }
        }
    return out;
}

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
    quantityGeneral("qty-general.grf", "金额", false),
    quantityGeneral("qty-general-foreign.grf", "本位币", true),
    quantityGeneral("qty-general-all.grf", "本位币", false),
    quantityDetail("qty-detail.grf", "金额", false),
    quantityDetail("qty-detail-foreign.grf", "本位币", true),
    quantityDetail("qty-detail-all.grf", "本位币", false),
    {"item-ledger.grf", "核算项目总账", false,
     {{"科目代码", 1275, Text}, {"科目名称", 1500, Text}, {"摘要", 1185, Text}, {"借方", 1245, Money},
      {"贷方", 1245, Money}, {"余额方向", 900, Text}, {"余额", 1245, Money}}},
    {"item-ledger-foreign.grf", "核算项目总账", true,
     {{"科目代码", 1275, Text}, {"科目名称", 1500, Text}, {"摘要", 1185, Text}, {"借方原币", 1125, Money},
      {"借方本位币", 1245, Money}, {"贷方原币", 1125, Money}, {"贷方本位币", 1245, Money}, {"方向", 900, Text},
      {"余额原币", 1185, Money}, {"余额本位币", 1245, Money}}},
    {"ledger-balance.grf", "科目余额表", true, balanceColumns(false)},
    {"ledger-trial.grf", "试算平衡表", false,
     {{"科目代码", 1275, Text}, {"科目名称", 1290, Text}, {"期初借方", 1005, Money}, {"期初贷方", 1185, Money},
      {"本期借方", 900, Money}, {"本期贷方", 1125, Money}, {"期末借方", 900, Money}, {"期末贷方", 1170, Money}}},
    {"ledger-daily.grf", "科目日报表", true,
     {{"科目代码", 1275, Text}, {"科目名称", 1290, Text}, {"昨天方向", 1005, Text}, {"昨天余额", 1185, Money},
      {"今天借方", 1425, Money}, {"今天贷方", 1125, Money}, {"今天方向", 900, Text}, {"今天余额", 1170, Money},
      {"借方笔数", 900, Money}, {"贷方笔数", 900, Money}}},
    {"ledger-daily-foreign.grf", "科目日报表", true,
     {{"科目代码", 1275, Text}, {"科目名称", 1290, Text}, {"昨天方向", 1005, Text}, {"昨天原币", 900, Money},
      {"昨天本位币", 1185, Money}, {"借方原币", 900, Money}, {"借方本位币", 1425, Money}, {"贷方原币", 900, Money},
      {"贷方本位币", 1125, Money}, {"今天方向", 900, Text}, {"今天原币", 900, Money}, {"今天本位币", 1170, Money},
      {"借方笔数", 900, Money}, {"贷方笔数", 900, Money}}},
    {"ledger-balance-foreign.grf", "科目余额表", true, balanceColumns(true)},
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

// The item balance sheet and the item detail report share one grid: period,
// a code and a name, then opening balance, the period's and the year's
// debit and credit and the closing balance, each as debit and credit, in
// the base currency or, for a foreign currency, in both.
Layout itemFiguresLayout(const char* file, const char* title, bool foreign, const char* code, const char* name)
{
    Layout l{file, title, true, {{"期间", 900, Text}, {code, 1275, Text}, {name, 1290, Text}}};
    const char* groups[] = {"期初", "本期", "本年", "期末"};
    const char* sides[] = {"借方", "贷方"};
    for (const char* g : groups)
        for (const char* side : sides) {
            const QByteArray head = QByteArray(g) + side;
            if (foreign)
                for (const char* cur : {"原币", "本位币"})
                    l.columns.append({head + cur, 900, Money});
            else
                l.columns.append({head, 1000, Money});
        }
    return l;
}

QVector<Layout> allLayouts()
{
    QVector<Layout> all = kLayouts;
    all << itemFiguresLayout("item-balance.grf", "核算项目余额表", false, "项目代码", "项目名称")
        << itemFiguresLayout("item-balance-foreign.grf", "核算项目余额表", true, "项目代码", "项目名称")
        << itemFiguresLayout("item-detail.grf", "核算项目明细表", false, "科目代码", "科目名称")
        << itemFiguresLayout("item-detail-foreign.grf", "核算项目明细表", true, "科目代码", "科目名称");
    return all;
}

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
        col.title = c.title;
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
    for (const Layout& layout : allLayouts()) {
        QString error;
        if (!writeTemplateFile(ledgerTemplate(layout), out.filePath(QString::fromLatin1(layout.file)), &error)) {
            std::fprintf(stderr, "qz-make-ledger-templates: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}

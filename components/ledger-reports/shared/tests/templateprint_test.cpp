// Template printing of the result windows and the template designer: the
// row feed and column scaling on their own, then the general and detail
// ledger windows printing through the templates a new account set starts
// with, and the designer keeping templates in tblReportPrint.
#include "common/callerkeys.h"
#include "components/ledger-reports/balance/trialbalance.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/general/frmfind1.h"
#include "components/ledger-reports/general/frmresult1.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/detailfill.h"
#include "components/ledger-reports/shared/reporttemplates.h"
#include "components/ledger-reports/shared/templateprint.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/decimal/decimal.h"
#include "platform/report/designerwindow.h"
#include "platform/report/grffile.h"
#include "platform/report/gridtemplate.h"
#include "platform/report/reportpaint.h"
#include "platform/testkit/textcapture.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/savedialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <unistd.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

const QString kKey = QString::fromUtf8(callerkeys::kLedger);

report::Template columnsTemplate(const QVector<double>& widths, const QVector<report::FieldType>& types)
{
    report::GridTemplateSpec spec;
    spec.title = "t";
    spec.headerTexts = {"单位：", ""};
    spec.footerTexts = {"", "制表人："};
    for (int i = 0; i < widths.size(); ++i) {
        report::GridTemplateColumn c;
        c.width = widths[i];
        c.type = types.value(i, report::FieldType::Text);
        spec.columns << c;
    }
    return report::gridTemplate(spec);
}

// A grid of widths, one header row and the given data rows; hidden columns by index.
ui::GridData gridOf(const QVector<int>& widths, const QSet<int>& hidden, const QStringList& lines)
{
    ui::GridData g;
    g.setCols(int(widths.size()));
    g.setFixedRows(1);
    g.setRows(1);
    for (int c = 0; c < widths.size(); ++c) {
        g.setColWidth(c, widths[c]);
        g.setColHidden(c, hidden.contains(c));
    }
    for (const QString& l : lines)
        g.addItem(l);
    return g;
}

QVector<double> columnWidths(const report::Report& r)
{
    QVector<double> out;
    for (int i = 1; i <= r.columnCount(); ++i)
        out << r.columnWidth(i).value_or(-1);
    return out;
}

QStringList recordTexts(const report::Report& r, int record)
{
    QStringList out;
    for (int f = 0; f < r.records().fieldCount(); ++f)
        out << r.records().value(record, f).toString();
    return out;
}

TEST(TemplateFeed, ColumnsTakeTheGridsShownProportionsAndKeepTheTemplatesWidth)
{
    struct Case {
        QVector<double> tpl;
        QVector<int> grid;
        QSet<int> hidden;
        QVector<double> expected;
    };
    const Case cases[] = {
        {{200, 200, 400}, {100, 300, 400}, {}, {100, 300, 400}},           // ratio 1
        {{100, 200, 300}, {200, 200, 400}, {}, {150, 150, 300}},           // ratio 0.75
        {{100, 200, 300}, {999, 200, 200, 999, 400}, {0, 3}, {150, 150, 300}}, // hidden columns take no part
        {{300, 300}, {0, 0}, {}, {0, 0}},                                  // no width: no ratio
        {{100, 200, 300}, {100, 100}, {}, {300, 300, 300}},                // fewer shown columns: the rest keep theirs
    };
    for (const Case& k : cases) {
        report::Report r;
        r.setTemplate(columnsTemplate(k.tpl, {}));
        feedGridRows(r, gridOf(k.grid, k.hidden, {}), 1);
        EXPECT_EQ(columnWidths(r), k.expected);
    }
}

TEST(TemplateFeed, ShownColumnsFillTheFieldsInOrderFromTheFirstPrintedRow)
{
    report::Report r;
    r.setTemplate(columnsTemplate({1, 1, 1}, {report::FieldType::Text, report::FieldType::Money, report::FieldType::Text}));
    // column 0 hidden: f1 takes column 1
    const ui::GridData g = gridOf({10, 10, 10, 10}, {0}, {"x\t甲\t12.5\t借", "y\t乙\t\t", "z\t丙\t3\t贷"});
    feedGridRows(r, g, 1);
    ASSERT_EQ(r.records().recordCount(), 3);
    EXPECT_EQ(r.records().value(0, 0).toString(), "甲");
    EXPECT_EQ(r.records().value(0, 1).value<Decimal>(), Decimal::parse("12.5").value());
    EXPECT_EQ(r.records().value(0, 2).toString(), "借");
    // an empty cell: 0 in the money field, an empty text in the text field
    EXPECT_EQ(r.records().value(1, 1).value<Decimal>(), Decimal());
    EXPECT_FALSE(r.records().value(1, 1).isNull());
    EXPECT_EQ(r.records().value(1, 2).toString(), "");
    report::Report from2;
    from2.setTemplate(r.tpl());
    feedGridRows(from2, g, 2);
    ASSERT_EQ(from2.records().recordCount(), 2);
    EXPECT_EQ(recordTexts(from2, 0).first(), "乙");
}

TEST(TemplateFeed, TextsGoIntoTheLoadedTemplate)
{
    report::Report r;
    r.setTemplate(columnsTemplate({1}, {}));
    EXPECT_TRUE(fillTemplateTexts(r, {"总分类账", "2009年第1期", "甲公司", "张三"}));
    EXPECT_EQ(r.title(), "总分类账");
    EXPECT_EQ(r.headerControl(1, 2)->text, "单位： 甲公司");
    EXPECT_EQ(r.headerControl(1, 3)->text, "2009年第1期");
    EXPECT_EQ(r.footerControl(1, 2)->text, "制表人： 张三");
    // a template without them: what there is gets its text
    report::Template bare;
    bare.headers.resize(1);
    bare.headers[0].controls.resize(2);
    r.setTemplate(bare);
    EXPECT_FALSE(fillTemplateTexts(r, {"总分类账", "s", "c", "o"}));
    EXPECT_EQ(r.headerControl(1, 2)->text, " c");
    EXPECT_EQ(r.title(), "总分类账");
}

class TemplatePrintTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;

    void SetUp() override
    {
        LedgerSetTest::SetUp();
        balance({.account = kCash, .beg = "100", .out = "300"});
        balance({.account = kBankAbc, .beg = "20", .in = "5"});
        balance({.account = kBankAbc, .beg = "136", .in = "68", .currency = 2, .begYB = "20", .inYB = "10"});
    }

    // The general ledger through its filter window: the currency at index
    // `currency` of the list (last: 综合本位币).
    FrmResult1* runGeneralLedger(int currency = -1)
    {
        QTimer::singleShot(0, [currency] {
            auto* f = qobject_cast<FrmFind1*>(QApplication::activeModalWidget());
            if (!f)
                return;
            f->PC1->setCurrentIndex(currency < 0 ? f->PC1->count() - 1 : currency);
            f->cmdXPOK->click();
        });
        clsQZERPZB entry;
        entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
        entry.report1(kKey);
        state().gStockName = "华东商贸有限公司";
        state().gLoginUserName = "王会计";
        return frmResult1Visible() ? frmResult1() : nullptr;
    }

    // The detail ledger of the bank account in a currency, as a drill-down fills it.
    FrmResult2* runDetail(qint64 currency, const QString& currencyName)
    {
        DetailRequest r;
        r.accountId = kBankAbc;
        r.currencyId = currency;
        r.currencyName = currencyName;
        r.accountLabel = "1002.02--农行";
        r.firstKey = 200901;
        r.lastKey = 200901;
        FrmResult2* w = frmResult2();
        EXPECT_TRUE(w->fill(r, FrmResult2::Navigation{}));
        return w;
    }

    QString names(int id)
    {
        const db::Recordset rs = c.query("SELECT fFileName, fReportName FROM tblReportPrint WHERE fInterId = ?", {id});
        return rs.isEmpty() ? "none" : rs.text(0, "fFileName") + "|" + rs.text(0, "fReportName");
    }
};

// The templates a new set starts with: their names, the fields of
// their layouts and the header and footer texts the printout completes.
TEST_F(TemplatePrintTest, ANewSetHoldsTheLedgerTemplates)
{
    struct Row {
        int id;
        const char* names;
        int fields;
        const char* firstTitle;
    };
    const Row rows[] = {{1, "总分类账.grf|总分类账", 8, "科目代码"},
                        {2, "总分类账(外币).grf|总分类账(外币)", 11, "科目代码"},
                        {5, "明细分类账.grf|明细分类账", 8, "日期"},
                        {6, "明细分类账(外币).grf|明细分类账(外币)", 12, "日期"},
                        {50, "数量金额总账.grf|数量金额总账", 20, "科目代码"},
                        {51, "数量金额总账(外币).grf|数量金额总账(外币)", 26, "科目代码"},
                        {52, "数量金额总账(综合本位币).grf|数量金额总账(综合本位币)", 20, "科目代码"},
                        {60, "数量金额明细账.grf|数量金额明细账", 15, "日期"},
                        {61, "数量金额明细账(外币).grf|数量金额明细账(外币)", 19, "日期"},
                        {62, "数量金额明细账(综合本位币).grf|数量金额明细账(综合本位币)", 15, "日期"},
                        {55, "核算项目总账.grf|核算项目总账", 7, "科目代码"},
                        {56, "核算项目总账(外币).grf|核算项目总账(外币)", 10, "科目代码"},
                        {30, "核算项目余额表.grf|核算项目余额表", 11, "期间"},
                        {31, "核算项目余额表(外币).grf|核算项目余额表(外币)", 19, "期间"},
                        {35, "核算项目明细表.grf|核算项目明细表", 11, "期间"},
                        {36, "核算项目明细表(外币).grf|核算项目明细表(外币)", 19, "期间"},
                        {26, "科目余额表.grf|科目余额表", 11, "期间"},
                        {27, "科目余额表(外币).grf|科目余额表(外币)", 19, "期间"},
                        {21, "试算平衡表.grf|试算平衡表", 8, "科目代码"},
                        {15, "科目日报表.grf|科目日报表", 10, "科目代码"},
                        {16, "科目日报表(外币).grf|科目日报表(外币)", 14, "科目代码"},
                        {10, "凭证汇总表.grf|凭证汇总表", 4, "科目代码"},
                        {11, "凭证汇总表(外币).grf|凭证汇总表(外币)", 6, "科目代码"},
                        {45, "调汇历史记录表.grf|调汇历史记录表", 10, "期间"},
                        {46, "调汇历史记录表(所有币别).grf|调汇历史记录表(所有币别)", 11, "期间"}};
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblReportPrint"), QString::number(std::size(rows)));
    for (const Row& r : rows) {
        EXPECT_EQ(names(r.id), QString::fromUtf8(r.names));
        const std::optional<QByteArray> bytes = fetchReportTemplate(c, r.id);
        ASSERT_TRUE(bytes);
        const report::TemplateRead t = report::readTemplate(*bytes);
        ASSERT_TRUE(t.ok()) << t.error.toStdString();
        ASSERT_EQ(t.tpl.fields.size(), r.fields) << r.id;
        EXPECT_EQ(t.tpl.fields.first().name, "f1");
        EXPECT_EQ(t.tpl.fields.last().name, QStringLiteral("f%1").arg(r.fields));
        EXPECT_EQ(t.tpl.grid.columns.first().title, QString::fromUtf8(r.firstTitle));
        report::Template tpl = t.tpl;
        EXPECT_EQ(tpl.header(1)->control(2)->text, "单位：");
        EXPECT_EQ(tpl.footer(1)->control(2)->text, "制表人：");
    }
    EXPECT_FALSE(fetchReportTemplate(c, 3));
}

// The base layout feeds columns 6, 7, 8, 9, 11, 13, 14, 16 from row 1; the
// header and footer texts are those of one load, preview after preview.
TEST_F(TemplatePrintTest, TheGeneralLedgerPrintsItsShownColumnsWithItsOwnTexts)
{
    FrmResult1* gl = runGeneralLedger();
    ASSERT_TRUE(gl);
    ASSERT_EQ(gl->templateId(), 1);
    EXPECT_TRUE(gl->menuItem("MenuPreview")->isEnabled());
    EXPECT_TRUE(gl->button("Print")->isEnabled());
    TemplatePrint* p = gl->templatePrint();
    ASSERT_TRUE(p);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(p->prepare());
        const auto doc = p->report()->generate();
        report::Report& r = *p->report();
        EXPECT_EQ(r.title(), "总分类账");
        EXPECT_EQ(r.headerControl(1, 2)->text, "单位： 华东商贸有限公司");
        EXPECT_EQ(r.headerControl(1, 3)->text, "2009年第1期，币别：综合本位币");
        EXPECT_EQ(r.footerControl(1, 2)->text, "制表人： 王会计");
        ASSERT_EQ(r.records().recordCount(), gl->vsf1->rows() - 1);
        const int cols[] = {6, 7, 8, 9, 11, 13, 14, 16};
        for (int rec = 0; rec < r.records().recordCount(); ++rec)
            for (int f = 0; f < 8; ++f) {
                const QString cell = gl->vsf1->text(rec + 1, cols[f]);
                const QVariant v = r.records().value(rec, f);
                if (r.records().fields()[f].type == report::FieldType::Money)
                    EXPECT_EQ(v.value<Decimal>(), Decimal::parse(cell.isEmpty() ? "0" : cell).value()) << rec << "/" << f;
                else
                    EXPECT_EQ(v.toString(), cell) << rec << "/" << f;
            }
        EXPECT_TRUE(doc->pageTexts(0).contains("2009年第1期，币别：综合本位币"));
    }
    // The detail columns keep the template's width and take the grid's proportions.
    double total = 0, grid = 0;
    for (int i = 1; i <= p->report()->columnCount(); ++i)
        total += *p->report()->columnWidth(i);
    for (int c : {6, 7, 8, 9, 11, 13, 14, 16})
        grid += gl->vsf1->colWidth(c);
    EXPECT_NEAR(*p->report()->columnWidth(1) / total, gl->vsf1->colWidth(6) / grid, 1e-6);
}

// The totals of a balanced trial balance print whole on paper at the
// widths the report is designed with, the same on both sides.
TEST_F(TemplatePrintTest, TheTrialBalanceTotalsPrintWholeAtTheDesignedWidths)
{
    report::Report r;
    const std::optional<QByteArray> bytes = fetchReportTemplate(c, 21);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(r.loadFromBytes(*bytes));
    ui::GridData grid;
    {
        ui::ListGrid designed;
        designTrialBalanceGrid(designed);
        grid = designed.data(); // a copy keeps the designed widths whatever it holds
    }
    const QStringList totals{"7337792.99", "7337792.99", "1225078.86", "1225078.86", "7994691.3", "7994691.3"};
    grid.addItem("2026\t12\t1\t0\t1\t1\t99088\t演示科目88\t37039.99\t\t\t11511.91\t25528.08\t");
    grid.addItem("\t\t\t\t\t\t合计\t\t" + totals.join('\t'));
    feedGridRows(r, grid, 2);
    const auto doc = r.generate();
    ASSERT_EQ(doc->pageCount(), 1);

    constexpr double kDpi = 288, k = kDpi / 1440;
    const report::PageSetup& ps = r.tpl().page;
    const QSizeF paper = ps.paperTwips();
    testkit::TextCapture page(QSize(int(paper.width() * k), int(paper.height() * k)), int(kDpi));
    {
        QPainter p(&page);
        p.scale(k, k);
        doc->paintPage(p, 0);
    }
    const QVector<double> edges = report::columnEdges(r.tpl().grid, ps.left);
    ASSERT_LE(edges.last(), paper.width() - ps.right); // the grid is not shrunk to the page
    const QStringList printed{"7,337,792.99", "7,337,792.99", "1,225,078.86", "1,225,078.86", "7,994,691.30",
                              "7,994,691.30"};
    const QVector<testkit::PaintedText> label = page.find("合计");
    ASSERT_EQ(label.size(), 1);
    for (int i = 0; i < printed.size(); ++i) {
        const double left = edges[2 + i] * k, right = edges[3 + i] * k;
        const QVector<testkit::PaintedText> runs =
            page.textsIn(QRectF(left, label[0].box.top(), right - left, label[0].box.height()));
        ASSERT_EQ(runs.size(), 1) << i;
        const testkit::PaintedText& t = runs[0];
        // the figure, or "###" where it cannot be read; never a part of it
        EXPECT_TRUE(t.text == printed[i] || QRegularExpression("^#{3,}$").match(t.text).hasMatch())
            << t.text.toStdString();
        EXPECT_GE(t.box.left(), left) << t.text.toStdString();
        EXPECT_LE(t.box.right(), right) << t.text.toStdString();
    }
    // debit and credit print alike
    EXPECT_EQ(page.find(printed[2]).size(), 2);
}

// In a foreign currency the layout has two header rows and eleven shown columns.
TEST_F(TemplatePrintTest, TheForeignGeneralLedgerFeedsElevenColumnsFromRow2)
{
    FrmResult1* gl = runGeneralLedger(1); // 美元(USD)
    ASSERT_TRUE(gl);
    ASSERT_EQ(gl->templateId(), 2);
    ASSERT_GT(gl->vsf1->rows(), 2);
    TemplatePrint* p = gl->templatePrint();
    ASSERT_TRUE(p->prepare());
    p->report()->generate();
    report::Report& r = *p->report();
    ASSERT_EQ(r.records().fieldCount(), 11);
    ASSERT_EQ(r.records().recordCount(), gl->vsf1->rows() - 2);
    for (int f = 0; f < 11; ++f) {
        const QString cell = gl->vsf1->text(2, 6 + f);
        const QVariant v = r.records().value(0, f);
        if (r.records().fields()[f].type == report::FieldType::Money)
            EXPECT_EQ(v.value<Decimal>(), Decimal::parse(cell.isEmpty() ? "0" : cell).value()) << f;
        else
            EXPECT_EQ(v.toString(), cell) << f;
    }
}

// Each window prints its own run: after a detail ledger the general ledger
// still prints template 1 with its subtitle; the detail window prints 5 or
// 6 by its layout; a deleted row gives the warning and nothing to print.
TEST_F(TemplatePrintTest, EachWindowPrintsTheTemplateOfItsOwnRun)
{
    FrmResult1* gl = runGeneralLedger();
    ASSERT_TRUE(gl);
    FrmResult2* detail = runDetail(2, "美元(USD)");
    ASSERT_EQ(detail->templateId(), 6);
    state().gReportType = 6; // what a detail-ledger run hands over
    state().gPrintSubTitle = detail->subtitle();

    ASSERT_TRUE(gl->templatePrint()->prepare());
    gl->templatePrint()->report()->generate();
    EXPECT_EQ(gl->templatePrint()->report()->records().fieldCount(), 8);
    EXPECT_EQ(gl->templatePrint()->report()->headerControl(1, 3)->text, "2009年第1期，币别：综合本位币");
    EXPECT_EQ(gl->templatePrint()->report()->title(), "总分类账");

    ASSERT_TRUE(detail->templatePrint()->prepare());
    detail->templatePrint()->report()->generate();
    report::Report& d6 = *detail->templatePrint()->report();
    EXPECT_EQ(d6.records().fieldCount(), 12);
    EXPECT_EQ(d6.records().recordCount(), detail->vsf1->rows() - 2);
    EXPECT_EQ(d6.title(), "明细分类账");
    EXPECT_EQ(d6.headerControl(1, 3)->text, "科目：1002.02--农行 币别：美元(USD)");
    // f1 the date, f5 the rate
    EXPECT_EQ(d6.records().value(0, 0).toString(), detail->vsf1->text(2, 3));

    runDetail(0, "综合本位币");
    ASSERT_EQ(detail->templateId(), 5);
    ASSERT_TRUE(detail->templatePrint()->prepare());
    detail->templatePrint()->report()->generate();
    report::Report& d5 = *detail->templatePrint()->report();
    EXPECT_EQ(d5.records().fieldCount(), 8);
    ASSERT_EQ(d5.records().recordCount(), detail->vsf1->rows() - 1);
    const int cols[] = {3, 4, 5, 6, 11, 13, 14, 16};
    for (int f = 0; f < 8; ++f) {
        if (d5.records().fields()[f].type == report::FieldType::Text) {
            EXPECT_EQ(d5.records().value(0, f).toString(), detail->vsf1->text(1, cols[f])) << f;
        }
    }

    c.execute("DELETE FROM tblReportPrint WHERE fInterId = 5");
    hook.clear();
    EXPECT_FALSE(detail->templatePrint()->prepare());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->text, "没有找到该报表的打印模板!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(hook.last()->title, kTitle);
    // the toolbar's 打印 opens no dialog either
    detail->button("Print")->trigger();
    EXPECT_EQ(hook.messages().size(), 2);
    EXPECT_FALSE(state().holdsConnection());
}

// The PDF of a general-ledger printout carries the subtitle, the company and
// the operator.
TEST_F(TemplatePrintTest, AGeneralLedgerPdfCarriesTheSubtitleCompanyAndOperator)
{
    FrmResult1* gl = runGeneralLedger();
    ASSERT_TRUE(gl);
    ASSERT_TRUE(gl->templatePrint()->prepare());
    QTemporaryDir dir;
    const QString path = dir.filePath("gl.pdf");
    QString error;
    ASSERT_TRUE(gl->templatePrint()->report()->exportPdf(path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // every character of the three texts among the glyphs drawn (the font's map back to Unicode)
    for (QChar ch : QStringLiteral("2009年第1期，币别：综合本位币华东商贸有限公司王会计")) {
        const QByteArray hex = QByteArray::number(ch.unicode(), 16).toUpper().rightJustified(4, '0');
        EXPECT_TRUE(pdf.contains("<" + hex + ">")) << QString(ch).toStdString();
    }
    const auto doc = gl->templatePrint()->report()->generate();
    const QStringList texts = doc->pageTexts(0);
    EXPECT_TRUE(texts.contains("2009年第1期，币别：综合本位币"));
    EXPECT_TRUE(texts.contains("单位： 华东商贸有限公司"));
    EXPECT_TRUE(texts.contains("制表人： 王会计"));
}

// The preview is modal over the window and shows the report's title.
TEST_F(TemplatePrintTest, ThePreviewCommandOpensTheModalPreview)
{
    FrmResult1* gl = runGeneralLedger();
    ASSERT_TRUE(gl);
    QString title;
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            title = w->windowTitle();
            w->close();
        }
    });
    gl->menuItem("MenuPreview")->trigger();
    EXPECT_EQ(title, "总分类账");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
}

// The designer keeps the template under the window's own id: twice saved,
// one row with its names; a new id gets empty names.
TEST_F(TemplatePrintTest, TheDesignerSavesIntoTheWindowsOwnTemplateRow)
{
    FrmResult1* gl = runGeneralLedger();
    ASSERT_TRUE(gl);
    state().gReportType = 5; // a detail ledger ran last elsewhere
    auto w = gl->templatePrint()->designWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "单据打印模板设计器");
    EXPECT_EQ(w->report().tpl().fields.size(), 8);
    w->grds1->state()->edit().title = "改过的总账";
    w->grds1->state()->touch();
    ASSERT_TRUE(w->save());
    EXPECT_EQ(hook.lastText(), "保存成功!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    w->menuItem("MenuSaleToModule")->trigger();
    EXPECT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblReportPrint WHERE fInterId = 1"), "1");
    EXPECT_EQ(names(1), "总分类账.grf|总分类账");
    EXPECT_EQ(report::readTemplate(*fetchReportTemplate(c, 1)).tpl.title, "改过的总账");
    // template 5 untouched
    EXPECT_EQ(report::readTemplate(*fetchReportTemplate(c, 5)).tpl.title, "明细分类账");
    EXPECT_FALSE(state().holdsConnection());

    // No row: the designer opens empty; its save makes the row, names empty.
    runDetail(0, "综合本位币");
    c.execute("DELETE FROM tblReportPrint WHERE fInterId = 5");
    hook.clear();
    auto d = frmResult2()->templatePrint()->designWindow();
    ASSERT_TRUE(d);
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_TRUE(d->report().tpl().isEmpty());
    ASSERT_TRUE(d->save());
    EXPECT_EQ(names(5), "|");
    ASSERT_TRUE(fetchReportTemplate(c, 5));
    EXPECT_TRUE(report::readTemplate(*fetchReportTemplate(c, 5)).ok());
}

// 另存为文件: a complete file and "文件导出成功!"; a folder that cannot be
// written gives the reason and no success; a cancelled dialog writes and
// shows nothing, also after an earlier save.
TEST_F(TemplatePrintTest, SaveAsWritesTheFileOrSaysWhyNot)
{
    FrmResult1* gl = runGeneralLedger();
    ASSERT_TRUE(gl);
    auto w = gl->templatePrint()->designWindow();
    ASSERT_TRUE(w);
    QTemporaryDir dir;
    QString answer = dir.filePath("总账.grf");
    ui::SaveDialogHook dialog([&] { return answer; });
    ASSERT_TRUE(w->saveAs());
    EXPECT_EQ(hook.lastText(), "文件导出成功!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    const report::TemplateRead written = report::readTemplateFile(answer);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.tpl, w->report().tpl());

    QDir(dir.path()).mkdir("ro");
    QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner);
    // the superuser writes into any folder: a file system that takes no files stands in
    answer = ::geteuid() == 0 ? QStringLiteral("/proc/x.grf") : dir.filePath("ro/x.grf");
    hook.clear();
    EXPECT_FALSE(w->saveAs());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_NE(hook.lastText(), "文件导出成功!");
    EXPECT_TRUE(hook.lastText().contains("x.grf")) << hook.lastText().toStdString();
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_FALSE(QFile::exists(answer));

    answer.clear();
    hook.clear();
    EXPECT_FALSE(w->saveAs());
    EXPECT_TRUE(hook.messages().isEmpty());
    QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QDir(dir.filePath("ro")).entryList(QDir::Files), QStringList());
}

// The design command from the menu: the designer opens modally; "退出" in
// its menu does nothing, the toolbar's "关闭" closes it; the table is as it was.
TEST_F(TemplatePrintTest, TheToolbarsCloseEndsTheDesignerAndExitDoesNothing)
{
    FrmResult1* gl = runGeneralLedger();
    ASSERT_TRUE(gl);
    const QByteArray before = *fetchReportTemplate(c, 1);
    bool exitLeftItOpen = false;
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<report::TemplateDesignWindow*>(QApplication::activeModalWidget());
        if (!w)
            return;
        caption = w->windowTitle();
        w->menuItem("MenuFileExit")->trigger();
        exitLeftItOpen = w->isVisible();
        w->grds1->state()->edit().title = "不保存";
        w->grds1->state()->touch();
        w->button("Exit")->trigger();
    });
    gl->menuItem("MenuPrintModle")->trigger();
    EXPECT_EQ(caption, "单据打印模板设计器");
    EXPECT_TRUE(exitLeftItOpen);
    EXPECT_EQ(*fetchReportTemplate(c, 1), before);
    EXPECT_TRUE(hook.messages().isEmpty());
}

// Without a connection the design command says so after the connection's own message.
TEST_F(TemplatePrintTest, TheDesignCommandWithoutAConnectionOpensNothing)
{
    FrmResult1* gl = runGeneralLedger();
    ASSERT_TRUE(gl);
    const QString good = state().gConnectionString;
    state().gConnectionString = server.connectionString("qzcw_gone");
    state().closeDB();
    hook.clear();
    EXPECT_FALSE(gl->templatePrint()->designWindow());
    ASSERT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(hook.messages()[1].text, "数据库连接失败!");
    EXPECT_EQ(hook.messages()[1].icon, ui::Icon::Warning);
    state().gConnectionString = good;
}

} // namespace

#include "platform/report/gridtemplate.h"
#include "platform/report/report.h"

#include "platform/decimal/decimal.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::report;

namespace {

// A ledger template as a new data set gets it: title, company and subtitle
// in the header, the operator in the footer, four columns.
GridTemplateSpec ledgerSpec()
{
    GridTemplateSpec s;
    s.title = QStringLiteral("总分类账");
    s.headerTexts = {QStringLiteral("单位名称:"), QString()};
    s.footerTexts = {QStringLiteral("制表人:")};
    auto column = [](const QString& title, double width, FieldType type) {
        GridTemplateColumn c;
        c.title = title;
        c.width = width;
        c.type = type;
        c.blankWhenZero = type == FieldType::Money;
        c.align = type == FieldType::Money ? Align::Right : Align::Left;
        return c;
    };
    s.columns = {column(QStringLiteral("科目代码"), 1500, FieldType::Text), column(QStringLiteral("摘要"), 3000, FieldType::Text),
                 column(QStringLiteral("借方"), 2000, FieldType::Money), column(QStringLiteral("贷方"), 2000, FieldType::Money)};
    return s;
}

Report ledgerReport()
{
    Report r;
    r.setTemplate(gridTemplate(ledgerSpec()));
    return r;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

int pdfPages(const QByteArray& pdf)
{
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

} // namespace

TEST(Report, ColumnsTakeTheScreenProportions)
{
    struct Case {
        QVector<double> templateWidths, gridWidths, expected;
    };
    const Case cases[] = {
        {{200, 200, 400}, {100, 300, 400}, {100, 300, 400}}, // 800 over 100/300/400: ratio 1
        {{100, 100, 400}, {200, 200, 400}, {150, 150, 300}}, // 600 over 200/200/400: ratio 0.75
        {{100, 100, 400}, {0, 0, 0}, {0, 0, 0}},             // total 0: no ratio, widths 0
        {{300, 300, 300}, {100, 200}, {300, 600, 300}},      // fewer screen columns: the rest keep theirs
        {{300, 300}, {100, 100, 100}, {200, 200}},           // more screen columns: the rest are skipped
    };
    for (const Case& c : cases) {
        Template t;
        for (double w : c.templateWidths) {
            DetailColumn col;
            col.width = w;
            t.grid.columns.append(col);
        }
        Report r;
        r.setTemplate(t);
        fitColumnWidths(r, c.gridWidths);
        for (int i = 0; i < c.expected.size(); ++i)
            EXPECT_DOUBLE_EQ(*r.columnWidth(i + 1), c.expected[i]) << "column " << i + 1;
    }
}

TEST(Report, HeaderAndFooterTextsByIndex)
{
    Report r = ledgerReport();
    // header 1 control 3 takes the subtitle, control 2 and footer 1 control 2 get names appended
    ASSERT_NE(r.headerControl(1, 3), nullptr);
    r.headerControl(1, 3)->text = QStringLiteral("2024年第1期至第3期 人民币");
    Control* company = r.headerControl(1, 2);
    ASSERT_NE(company, nullptr);
    company->text += QStringLiteral(" 演示公司");
    Control* op = r.footerControl(1, 1);
    op->text += QStringLiteral(" 张三");
    const auto doc = r.generate();
    const QStringList texts = doc->pageTexts(0);
    EXPECT_TRUE(texts.contains("单位名称: 演示公司"));
    EXPECT_TRUE(texts.contains("2024年第1期至第3期 人民币"));
    EXPECT_TRUE(texts.contains("制表人: 张三"));

    // missing indexes answer not-found
    EXPECT_EQ(r.headerControl(1, 0), nullptr);
    EXPECT_EQ(r.headerControl(1, 4), nullptr);
    EXPECT_EQ(r.headerControl(2, 1), nullptr);
    EXPECT_EQ(r.footerControl(0, 1), nullptr);
    EXPECT_EQ(r.header(-1), nullptr);
    EXPECT_FALSE(r.columnWidth(5).has_value());
    EXPECT_FALSE(r.setColumnWidth(0, 100));
    EXPECT_TRUE(r.setColumnWidth(1, -5));
    EXPECT_EQ(*r.columnWidth(1), 0);
}

TEST(Report, EventsRunOnEveryGenerationAndLoadsStartAfresh)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("PrintTempBill.grf");
    ASSERT_TRUE(ledgerReport().saveToFile(path));
    Report r;
    QStringList calls;
    r.onInitialize = [&](Report& rep) {
        calls << "init";
        ASSERT_TRUE(rep.loadFromFile(path));
        rep.headerControl(1, 2)->text += QStringLiteral(" 演示公司");
        rep.setTitle(QStringLiteral("明细分类账"));
    };
    r.onFetchRecord = [&](Report& rep) {
        calls << "fetch";
        for (int i = 0; i < 3; ++i)
            appendTextRow(rep.records(), {QString::number(i), QStringLiteral("摘要"), "", "5"});
    };
    for (int run = 0; run < 2; ++run) {
        const auto doc = r.generate();
        EXPECT_EQ(r.records().recordCount(), 3);
        EXPECT_EQ(doc->documentName(), "明细分类账");
        // the appended name does not pile up from one run to the next
        EXPECT_EQ(doc->pageTexts(0).filter(QStringLiteral("演示公司")), QStringList{"单位名称: 演示公司"});
        EXPECT_EQ(doc->cellText(0, 2), "");     // blank when zero
        EXPECT_EQ(doc->cellText(0, 3), "5.00"); // money in its plain format
    }
    EXPECT_EQ(calls, (QStringList{"init", "fetch", "init", "fetch"}));

    QString error;
    EXPECT_FALSE(r.loadFromFile(dir.filePath("none.grf"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(r.tpl().isEmpty());
    EXPECT_EQ(r.generate()->pageCount(), 1); // an empty template still gives a blank page
}

TEST(Report, HundredRowsToPdfInChinese)
{
    Report r = ledgerReport();
    r.onFetchRecord = [](Report& rep) {
        for (int i = 0; i < 100; ++i)
            appendTextRow(rep.records(), {QStringLiteral("1001.%1").arg(i), QStringLiteral("现金收入"), "1,000.50", ""});
    };
    // A4 portrait: header 1040 and titles 400 under the top margin 1240, footer 420 above the
    // bottom margin at 16138, rows of 320: 40 rows a page
    const auto doc = r.generate();
    ASSERT_EQ(doc->pageCount(), 3);
    const int perPage[] = {40, 40, 20};
    for (int p = 0; p < 3; ++p) {
        int rows = 0;
        for (const PageBand& b : doc->bands(p))
            if (b.kind == PageBand::Rows)
                rows += b.last - b.first + 1;
        EXPECT_EQ(rows, perPage[p]) << "page " << p + 1;
        EXPECT_EQ(doc->pageTexts(p).first(), "总分类账");
        EXPECT_TRUE(doc->pageTexts(p).contains(QStringLiteral("第%1页").arg(p + 1)));
        EXPECT_TRUE(doc->pageTexts(p).contains("/共3页"));
    }
    EXPECT_EQ(doc->cellText(99, 2), "1,000.50");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("总分类账.pdf"));
    QString error;
    ASSERT_TRUE(r.exportPdf(path, &error)) << error.toStdString();
    const QByteArray pdf = readAll(path);
    EXPECT_EQ(pdfPages(pdf), 3);
    // the document's title, UTF-16 with its byte-order mark
    QByteArray title("\xfe\xff");
    for (QChar c : QStringLiteral("总分类账"))
        title += char(c.unicode() >> 8), title += char(c.unicode() & 0xff);
    EXPECT_TRUE(pdf.contains("/Title (" + title + ")"));
    // the text is drawn in Noto CJK, and the title's characters are among its glyphs
    // (总 603B, 分 5206, 类 7C7B, 账 8D26 in the font's map back to Unicode)
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/BaseFont\\s*/NotoS\\w*CJK")).match(QString::fromLatin1(pdf)).hasMatch());
    EXPECT_TRUE(pdf.contains("<603B> <5206> <7C7B> <8D26>"));
}

TEST(Report, OverprintLeavesOutTheForm)
{
    Template t = gridTemplate(ledgerSpec());
    t.headers[0].controls[0].formOnly = true; // the title is printed on the form
    t.grid.formOnly = true;
    Report r;
    r.setTemplate(t);
    appendTextRow(r.records(), {"1001", QStringLiteral("现金"), "10", ""});
    r.records().append();
    const auto normal = r.generate();
    const auto over = r.generate(Output::Overprint);
    EXPECT_TRUE(normal->pageTexts(0).contains("总分类账"));
    EXPECT_TRUE(normal->pageTexts(0).contains("科目代码"));
    EXPECT_FALSE(over->pageTexts(0).contains("总分类账"));
    EXPECT_FALSE(over->pageTexts(0).contains("科目代码"));
    EXPECT_TRUE(over->pageTexts(0).contains("10.00"));
    EXPECT_TRUE(over->pageTexts(0).contains("单位名称:"));
    // every position stays as on the form
    ASSERT_EQ(normal->bands(0).size(), over->bands(0).size());
    for (int i = 0; i < normal->bands(0).size(); ++i)
        EXPECT_EQ(normal->bands(0)[i].y, over->bands(0)[i].y);
    // the record appended without a post was posted by the generation
    EXPECT_EQ(r.records().recordCount(), 2);
}

TEST(Report, PagesOfHeadersFootersAndFieldBoxes)
{
    Template t;
    t.fields = {{"fNo", FieldType::Text}};
    DetailColumn col;
    col.field = "fNo";
    t.grid.columns = {col};
    t.grid.titleHeight = 400;
    t.grid.rowHeight = 1000;
    Section once;  // first page only
    once.height = 2000;
    Control box;
    box.kind = ControlKind::FieldBox;
    box.field = "FNO";
    box.text = QStringLiteral("凭证号：");
    once.controls = {box};
    Section every; // every page
    every.height = 500;
    every.repeatOnPage = true;
    Control pageNo;
    pageNo.kind = ControlKind::SystemBox;
    pageNo.system = SystemValue::PageNumber;
    pageNo.text = QStringLiteral("第%1页");
    every.controls = {pageNo};
    Section closing;
    closing.height = 13500;
    Control last = box;
    last.text = QStringLiteral("末号%1止");
    closing.controls = {last};
    t.headers = {once, every};
    t.footers = {every, closing};

    Report r;
    r.setTemplate(t);
    for (int i = 1; i <= 12; ++i) {
        r.records().append();
        r.records().setText(1, QStringLiteral("%1").arg(i));
        r.records().post();
    }
    // body 1240..16138: page 1 has 2000 + 500 + 400 of heads, 500 of footer: 11 rows;
    // page 2: 500 + 400 of heads: the last row, its footer 500; the closing footer
    // (13500) does not fit under it and takes page 3 with the repeated ones
    const auto doc = r.generate();
    ASSERT_EQ(doc->pageCount(), 3);
    EXPECT_EQ(doc->pageTexts(0), (QStringList{"凭证号：1", "第1页", QString(), "1", "2", "3", "4", "5", "6", "7", "8",
                                             "9", "10", "11", "第1页"}));
    EXPECT_EQ(doc->pageTexts(1), (QStringList{"第2页", QString(), "12", "第2页"}));
    EXPECT_EQ(doc->pageTexts(2), (QStringList{"第3页", "第3页", "末号12止"}));

    // without records: headers, column titles and footers on one page
    t.footers[1].height = 1000;
    r.setTemplate(t);
    r.records().clearRecords();
    const auto empty = r.generate();
    ASSERT_EQ(empty->pageCount(), 1);
    EXPECT_EQ(empty->pageTexts(0), (QStringList{"凭证号：", "第1页", QString(), "第1页", "末号止"}));
}

TEST(Report, PreviewIsModalAndShowsTheRows)
{
    Report r = ledgerReport();
    r.onFetchRecord = [](Report& rep) { appendTextRow(rep.records(), {"1001", QStringLiteral("现金"), "1", ""}); };
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        seen = w->windowTitle() == QStringLiteral("总分类账");
        w->close();
    });
    r.printPreview(nullptr);
    EXPECT_TRUE(seen);
}

// A form of fixed lines a page, one voucher a page: a voucher longer than
// the lines goes on over pages of its own, a short one leaves its lines empty
// and its footer where the form has it.
TEST(Report, FixedLinesAPageAndAPageGroupPerValue)
{
    Template t;
    t.fields = {{"fNo", FieldType::Integer}, {"fExp", FieldType::Text}};
    DetailColumn col;
    col.title = QStringLiteral("摘要");
    col.field = "fExp";
    t.grid.columns = {col};
    t.grid.rowHeight = 400;
    t.grid.rowsPerPage = 3;
    t.grid.pageGroupField = "FNO";
    Section head;
    head.repeatOnPage = true;
    Control no;
    no.kind = ControlKind::FieldBox;
    no.field = "fNo";
    no.text = QStringLiteral("凭证%1");
    head.controls = {no};
    Section foot = head;
    foot.controls[0].text = QStringLiteral("末%1");
    t.headers = {head};
    t.footers = {foot};

    Report r;
    r.setTemplate(t);
    const struct {
        int no;
        const char* exp;
    } rows[] = {{7, "a"}, {7, "b"}, {7, "c"}, {7, "d"}, {9, "e"}, {12, "f"}};
    for (const auto& row : rows) {
        r.records().append();
        r.records().setInt("fNo", row.no);
        r.records().setText("fExp", row.exp);
        r.records().post();
    }
    const auto doc = r.generate();
    ASSERT_EQ(doc->pageCount(), 4);
    EXPECT_EQ(doc->pageTexts(0), (QStringList{"凭证7", "摘要", "a", "b", "c", "末7"}));
    EXPECT_EQ(doc->pageTexts(1), (QStringList{"凭证7", "摘要", "d", "末7"}));
    EXPECT_EQ(doc->pageTexts(2), (QStringList{"凭证9", "摘要", "e", "末9"}));
    EXPECT_EQ(doc->pageTexts(3), (QStringList{"凭证12", "摘要", "f", "末12"}));
    // every page's rows take three lines: the footer stands at one place
    for (int page = 0; page < 4; ++page) {
        const PageBand& rowsBand = doc->bands(page)[2];
        ASSERT_EQ(rowsBand.kind, PageBand::Rows);
        EXPECT_EQ(rowsBand.lines, 3);
        EXPECT_EQ(rowsBand.height, 1200);
        EXPECT_EQ(doc->bands(page)[3].y, doc->bands(0)[3].y);
    }

    // without them the rows run on as they fit
    t.grid.rowsPerPage = 0;
    t.grid.pageGroupField.clear();
    r.setTemplate(t);
    const auto plain = r.generate();
    ASSERT_EQ(plain->pageCount(), 1);
    EXPECT_EQ(plain->pageTexts(0), (QStringList{"凭证7", "摘要", "a", "b", "c", "d", "e", "f", "末12"}));
}

// Builds the voucher form "记账凭证" that a new account set keeps as its
// default voucher print template (tblBillPrint, type 18): a ".grf" template
// over the voucher line view, one voucher a page with five lines. The form's
// captions, title and ruling are marked form-only, so an overprint onto
// pre-printed voucher paper prints the data alone.
//
//   qz-make-voucher-form <voucher line view .sql> <output .grf>
//
// Every field of the form must be a column of the view: the view's file is
// read for its column names, and a field it lacks stops the build.
#include "platform/report/grffile.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>

using namespace qz::report;

namespace {

// A5 lying: 210 × 148 mm.
constexpr int kLeft = 720, kRight = 720, kTop = 560, kBottom = 560;
constexpr double kWidth = 11906 - kLeft - kRight;

Control text(const QString& caption, double x, double y, double w, double h, Align align = Align::Left)
{
    Control c;
    c.kind = ControlKind::StaticText;
    c.text = caption;
    c.rect = QRectF(x, y, w, h);
    c.align = align;
    c.formOnly = true;
    return c;
}

Control field(const QString& name, double x, double y, double w, double h, Align align = Align::Left,
              const QString& format = {})
{
    Control c;
    c.kind = ControlKind::FieldBox;
    c.name = name;
    c.field = name;
    c.rect = QRectF(x, y, w, h);
    c.align = align;
    c.format = format;
    return c;
}

Control line(double x, double y, double w, double width)
{
    Control c;
    c.kind = ControlKind::Line;
    c.rect = QRectF(x, y, w, 0);
    c.lineWidth = width;
    c.formOnly = true;
    return c;
}

DetailColumn column(const QString& title, const QString& name, double width, Align align = Align::Left,
                    bool money = false)
{
    DetailColumn c;
    c.title = title;
    c.field = name;
    c.width = width;
    c.align = align;
    if (money) {
        c.format = QStringLiteral("#,##0.00");
        c.blankWhenZero = true;
    }
    return c;
}

Template voucherForm()
{
    Template t;
    t.title = QStringLiteral("记账凭证");
    t.page.paperSize = 11; // A5
    t.page.orientation = 1;
    t.page.left = kLeft;
    t.page.right = kRight;
    t.page.top = kTop;
    t.page.bottom = kBottom;
    t.fields = {{"finterid", FieldType::Integer},       {"fentryid", FieldType::Integer},
                {"forderid", FieldType::Integer},       {"fdate", FieldType::DateTime},
                {"fKeyNum", FieldType::Text},           {"fFJNum", FieldType::Integer},
                {"fExp", FieldType::Text},              {"fAccountIdAllName", FieldType::Text},
                {"fJF", FieldType::Money},              {"fDF", FieldType::Money},
                {"fOperatorName", FieldType::Text},     {"fCheckerName", FieldType::Text},
                {"fPosterName", FieldType::Text}};

    // The head on every page: the title with its double rule, then the
    // voucher's word and number, its date and its attachments.
    Section head;
    head.height = 1300;
    head.repeatOnPage = true;
    Control title = text(QStringLiteral("记账凭证"), 0, 0, kWidth, 600, Align::Center);
    title.font.size = 18;
    title.font.bold = true;
    const double rule = 3000, ruleX = (kWidth - rule) / 2;
    head.controls = {title,
                     line(ruleX, 620, rule, 15),
                     line(ruleX, 680, rule, 15),
                     text(QStringLiteral("凭证字号："), 0, 850, 1300, 400),
                     field(QStringLiteral("fKeyNum"), 1300, 850, 2400, 400),
                     text(QStringLiteral("日期："), 3900, 850, 800, 400, Align::Right),
                     field(QStringLiteral("fdate"), 4700, 850, 2000, 400, Align::Left, QStringLiteral("yyyy-MM-dd")),
                     text(QStringLiteral("附件数："), 8000, 850, 1100, 400, Align::Right),
                     field(QStringLiteral("fFJNum"), 9100, 850, 800, 400, Align::Center),
                     text(QStringLiteral("张"), 9900, 850, kWidth - 9900, 400)};
    t.headers = {head};

    // Five lines a page, one voucher a page; the amounts blank when zero.
    t.grid.titleHeight = 450;
    t.grid.rowHeight = 450;
    t.grid.titleFont.bold = true;
    t.grid.formOnly = true;
    t.grid.rowsPerPage = 5;
    t.grid.pageGroupField = QStringLiteral("finterid");
    t.grid.columns = {column(QStringLiteral("摘要"), QStringLiteral("fExp"), 3000),
                      column(QStringLiteral("科目"), QStringLiteral("fAccountIdAllName"), kWidth - 3000 - 2 * 1800),
                      column(QStringLiteral("借方"), QStringLiteral("fJF"), 1800, Align::Right, true),
                      column(QStringLiteral("贷方"), QStringLiteral("fDF"), 1800, Align::Right, true)};

    // The signatures under the lines of every page.
    Section foot;
    foot.height = 550;
    foot.repeatOnPage = true;
    foot.controls = {text(QStringLiteral("制单："), 0, 100, 800, 400),
                     field(QStringLiteral("fOperatorName"), 800, 100, 2200, 400),
                     text(QStringLiteral("审核："), 3700, 100, 800, 400),
                     field(QStringLiteral("fCheckerName"), 4500, 100, 2200, 400),
                     text(QStringLiteral("过账："), 7400, 100, 800, 400),
                     field(QStringLiteral("fPosterName"), 8200, 100, 2200, 400)};
    t.footers = {foot};
    return t;
}

// The column names of the view: the names after AS in its file.
QSet<QString> viewColumns(const QString& path)
{
    QFile f(path);
    QSet<QString> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    static const QRegularExpression as(QStringLiteral("\\bAS\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    for (auto it = as.globalMatch(QString::fromUtf8(f.read(1 << 20))); it.hasNext();)
        out.insert(it.next().captured(1).toLower());
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: qz-make-voucher-form <view.sql> <output.grf>\n");
        return 2;
    }
    const QSet<QString> columns = viewColumns(QString::fromLocal8Bit(argv[1]));
    const Template form = voucherForm();
    for (const Field& f : form.fields)
        if (!columns.contains(f.name.toLower())) {
            std::fprintf(stderr, "qz-make-voucher-form: the view has no column %s\n", f.name.toUtf8().constData());
            return 1;
        }
    QString error;
    if (!writeTemplateFile(form, QString::fromLocal8Bit(argv[2]), &error)) {
        std::fprintf(stderr, "qz-make-voucher-form: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

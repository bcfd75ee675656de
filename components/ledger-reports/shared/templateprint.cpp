/*
 * Prints and designs a result window's report from a stored template. Previewing and printing both
 * go through prepare, which fetches the bytes, tries them on a throwaway report, then builds the
 * kept report with two callbacks: one reloads and fills the template, the other turns grid rows
 * into records. Those callbacks run after prepare has returned, so they carry copies of the bytes
 * and texts but read the grid live. Designing shares only the fetch and saves through its own
 * session.
 */
#include "components/ledger-reports/shared/templateprint.h"

#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/reporttemplates.h"
#include "components/ledger-reports/shared/resultwindow.h"
#include "platform/report/grffile.h"
#include "platform/report/gridtemplate.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

namespace qz::ledger {

bool fillTemplateTexts(report::Report& report, const TemplateTexts& texts)
{
    bool whole = true;
    if (report::Control* c = report.headerControl(1, 3))
        c->text = texts.subtitle;
    else
        whole = false;
    // This appends to the designed text, so a second fill without reloading the template would
    // print the company twice; the footer below behaves the same way.
    if (report::Control* c = report.headerControl(1, 2))
        c->text += QLatin1Char(' ') + texts.company;
    else
        whole = false;
    if (report::Control* c = report.footerControl(1, 2))
        c->text += QLatin1Char(' ') + texts.operatorName;
    else
        whole = false;
    report.setTitle(texts.title);
    return whole;
}

void feedGridRows(report::Report& report, const ui::GridData& grid, int firstRow)
{
    // Holds grid column numbers in display order, so widths and cell texts skip the same columns:
    // with column 1 of 0 to 3 hidden it is 0, 2, 3, and grid column 2 supplies the second text.
    QVector<int> shown;
    QVector<double> widths;
    for (int c = 0; c < grid.cols(); ++c)
        if (!grid.colHidden(c)) {
            shown << c;
            widths << grid.colWidth(c);
        }
    report::fitColumnWidths(report, widths);
    QStringList texts;
    // A negative first row starts at 0; one at or past the row count adds no records, though the
    // widths are already set.
    for (int r = std::max(firstRow, 0); r < grid.rows(); ++r) {
        texts.clear();
        for (int c : shown)
            texts << grid.text(r, c);
        report::appendTextRow(report.records(), texts);
    }
}

TemplatePrint::TemplatePrint(LedgerResultWindow& window, TemplatePrintRules rules)
    : window_(window), rules_(std::move(rules))
{
}

TemplatePrint::~TemplatePrint() = default;

// Callers must test the optional before found: no value means failure, while a missing row gives
// an empty array with found false. A stored but empty template still counts as found.
std::optional<QByteArray> TemplatePrint::fetch(bool& found, bool designing)
{
    found = false;
    ModuleState& st = state();
    auto session = st.scope(&window_);
    if (!session) {
        if (designing)
            ui::warn(&window_, st.gTitle, QStringLiteral("数据库连接失败!"));
        return std::nullopt;
    }
    std::optional<QByteArray> bytes;
    const bool done = session.run([&](db::Connection& c) { bytes = fetchReportTemplate(c, window_.templateId()); },
                                  designing ? ui::Icon::Warning : ui::Icon::Critical);
    if (!done)
        return std::nullopt;
    found = bytes.has_value();
    if (!found)
        return QByteArray();
    return bytes;
}

bool TemplatePrint::prepare()
{
    ModuleState& st = state();
    bool found = false;
    const std::optional<QByteArray> bytes = fetch(found, false);
    if (!bytes)
        return false;
    if (!found) {
        ui::warn(&window_, st.gTitle, QStringLiteral("没有找到该报表的打印模板!"));
        return false;
    }
    // Loading into a probe first reports a bad template before report_ is replaced, so a failed
    // prepare leaves the earlier report object in place.
    report::Report probe;
    QString error;
    if (!probe.loadFromBytes(*bytes, &error)) {
        ui::critical(&window_, st.gTitle, error);
        return false;
    }
    TemplateTexts texts;
    texts.title = rules_.title;
    texts.subtitle = rules_.titleBox ? rules_.titleBox() : window_.subtitle();
    texts.company = st.gStockName;
    texts.operatorName = st.gLoginUserName;
    if (!fillTemplateTexts(probe, texts))
        ui::critical(&window_, st.gTitle,
                     QStringLiteral("打印模板缺少报表头的第2、3个文本框或报表尾的第2个文本框，单位、标题或制表人将不打印。"));

    // newReportObject: the events of the new object reach this window.
    report_ = std::make_unique<report::Report>();
    const QByteArray content = *bytes;
    report_->onInitialize = [content, texts](report::Report& r) {
        r.loadFromBytes(content);
        fillTemplateTexts(r, texts);
    };
    // The first row is fixed here, using the template id of this moment, whereas the grid's data
    // is read at each fetch.
    const int firstRow = rules_.firstDataRow ? rules_.firstDataRow(window_.templateId()) : 1;
    report_->onFetchRecord = [this, firstRow](report::Report& r) { feedGridRows(r, window_.vsf1->data(), firstRow); };
    return true;
}

void TemplatePrint::preview()
{
    if (prepare())
        report_->printPreview(&window_, state().gTitle);
}

bool TemplatePrint::print()
{
    // Short-circuiting keeps report_ from being used when prepare fails, as it may still be null.
    return prepare() && report::tellPrintResult(&window_, state().gTitle, report_->print(&window_, true));
}

std::unique_ptr<report::TemplateDesignWindow> TemplatePrint::designWindow()
{
    bool found = false;
    const std::optional<QByteArray> bytes = fetch(found, true);
    if (!bytes)
        return nullptr;
    // Copied so that saving still targets this id if the window's own id changes while the
    // designer is open.
    const int templateId = window_.templateId();
    report::TemplateDesignWindow::Host host;
    host.title = state().gTitle;
    host.fileFilter = QStringLiteral("打印模板文件(*.grf)|*.grf");
    host.store = [templateId](const QByteArray& content) {
        auto session = state().scope(nullptr);
        if (!session)
            return false;
        return session.run([&](db::Connection& c) { storeReportTemplate(c, templateId, content); }, ui::Icon::Warning);
    };
    auto w = std::make_unique<report::TemplateDesignWindow>(std::move(host), &window_);
    if (found)
        w->load(*bytes); // a template that cannot be read opens empty
    return w;
}

void TemplatePrint::design()
{
    if (auto w = designWindow())
        w->exec();
}

} // namespace qz::ledger

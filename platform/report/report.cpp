/*
 * Keeps a template and its records together and turns them into a document to preview, print or
 * export. These outputs go through generate, which runs the handlers and builds a ReportDocument
 * from the current state, so later edits show in the next document and not in one already built.
 * Loading goes through setTemplate, which keeps the record fields in step with the template.
 */
#include "platform/report/report.h"

#include "platform/report/grffile.h"
#include "platform/report/printpreview.h"

#include <QPrinter>

#include <cfenv>
#include <cmath>

namespace qz::report {

void Report::setTemplate(const Template& tpl)
{
    tpl_ = tpl;
    // Equal fields leave the records usable, so a change of layout alone keeps them.
    if (records_.fields() != tpl_.fields)
        records_.setFields(tpl_.fields);
}

bool Report::loadFromFile(const QString& path, QString* error)
{
    const TemplateRead read = readTemplateFile(path);
    // Runs on failure too, so the former template is gone whatever the result.
    setTemplate(read.tpl);
    if (error)
        *error = read.error;
    return read.ok();
}

bool Report::loadFromBytes(const QByteArray& bytes, QString* error)
{
    const TemplateRead read = readTemplate(bytes);
    setTemplate(read.tpl);
    if (error)
        *error = read.error;
    return read.ok();
}

bool Report::saveToFile(const QString& path, QString* error) const
{
    return writeTemplateFile(tpl_, path, error);
}

QByteArray Report::saveToBytes() const
{
    return writeTemplate(tpl_);
}

Control* Report::headerControl(int header, int control)
{
    Section* s = tpl_.header(header);
    return s ? s->control(control) : nullptr;
}

Control* Report::footerControl(int footer, int control)
{
    Section* s = tpl_.footer(footer);
    return s ? s->control(control) : nullptr;
}

std::optional<double> Report::columnWidth(int index) const
{
    if (index < 1 || index > tpl_.grid.columns.size())
        return std::nullopt;
    return tpl_.grid.columns[index - 1].width;
}

bool Report::setColumnWidth(int index, double width)
{
    DetailColumn* c = tpl_.column(index);
    if (!c)
        return false;
    // The finite check comes first because std::clamp passes NaN through and would turn infinity
    // into the largest width instead of 0.
    c->width = std::isfinite(width) ? std::clamp(width, 0.0, TemplateLimits::kLength) : 0.0;
    return true;
}

std::shared_ptr<ReportDocument> Report::generate(Output output)
{
    // Must run before the records are fetched: a handler that loads a template with other fields
    // drops the records.
    if (onInitialize)
        onInitialize(*this);
    if (onFetchRecord) {
        records_.clearRecords();
        onFetchRecord(*this);
    }
    // Saves the last record of a handler that appended without a final post.
    if (records_.editing())
        records_.post();
    return std::make_shared<ReportDocument>(tpl_, records_, output);
}

void Report::printPreview(QWidget* parent, const QString& messageTitle)
{
    // Generated before the title is read, since the Initialize handler may set it.
    const std::shared_ptr<ReportDocument> doc = generate();
    PrintPreviewDialog dlg(parent);
    dlg.setWindowTitle(tpl_.title.isEmpty() ? QStringLiteral("打印预览") : tpl_.title);
    dlg.setMessageTitle(messageTitle);
    dlg.preview()->setDocument(doc);
    dlg.exec();
}

PrintResult Report::print(QWidget* parent, bool showDialog, Output output)
{
    const std::shared_ptr<ReportDocument> doc = generate(output);
    if (showDialog)
        return printWithDialog(parent, *doc);
    return printOnProgramPrinter(*doc);
}

bool Report::exportPdf(const QString& path, QString* error, Output output)
{
    return writePdf(*generate(output), path, error);
}

bool Report::pageSetupDialog(QWidget* parent, const QString& messageTitle)
{
    return editPageSetup(parent, tpl_.page, messageTitle);
}

void fitColumnWidths(Report& report, const QVector<double>& widths)
{
    double total = 0;
    // Summed before the loop at the end changes the columns. With columns of 1000, 1000 and 1000
    // and widths 100, 200 and 300, the ratio is 3000 / 600 = 5 and the columns become 500, 1000
    // and 1500.
    for (int i = 1; i <= report.columnCount(); ++i)
        total += report.columnWidth(i).value_or(0);
    double sum = 0;
    for (double w : widths)
        sum += std::isfinite(w) ? w : 0;
    double ratio = 0;
    if (sum != 0) {
        // round to 8 places, ties to the even digit
        const int mode = std::fegetround();
        std::fesetround(FE_TONEAREST);
        // nearbyint follows the thread's rounding mode, hence the switch to nearest and the
        // restore after it.
        ratio = std::nearbyint(total / sum * 1e8) / 1e8;
        std::fesetround(mode);
    }
    // Columns without a matching width keep theirs. A non-finite width, counted as 0 in the sum,
    // ends as 0 in setColumnWidth.
    for (int i = 0; i < widths.size() && i < report.columnCount(); ++i)
        report.setColumnWidth(i + 1, ratio * widths[i]);
}

} // namespace qz::report

/*
 * Carries a PrintDocument to a printer or a PDF file, and runs the page-setup and printer dialogs.
 * Printer and PDF output share one path: preparePrinter sets up the QPrinter, then printPages
 * paints page by page and reports the outcome as a PrintResult. The test hooks and the chosen
 * printer are globals of this process without locking. A living hook is consulted before a dialog
 * or printer is touched.
 */
#include "platform/report/printdocument.h"

#include "platform/ui/messagebox.h"

#include <QFile>
#include <QPainter>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace qz::report {

QString nothingToPrintText()
{
    return QStringLiteral("没有可打印的内容。");
}

QString noPrinterText()
{
    return QStringLiteral("没有可用的打印机，不能打印。请先安装打印机。");
}

QString printerFailedText(const QString& name)
{
    return QStringLiteral("打印机“%1”无法打印，打印没有完成。").arg(name);
}

bool tellPrintResult(QWidget* parent, const QString& title, const PrintResult& result)
{
    if (result.failed())
        ui::warn(parent, title, result.reason);
    // A cancelled print answers false too, though no message was shown.
    return result.printed();
}

void preparePrinter(QPrinter& printer, const PrintDocument& doc)
{
    const PageSetup s = doc.pageSetup();
    // Full page with zero margins puts the painter's origin at the paper's corner, where paintPage
    // expects it; the document has to apply its own margins while painting.
    printer.setFullPage(true);
    printer.setPageSize(s.pageSize());
    printer.setPageOrientation(s.qtOrientation());
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!doc.documentName().isEmpty())
        printer.setDocName(doc.documentName());
}

namespace {

// The name a failure gives the printer: its own, or the file it writes.
QString printerLabel(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return printer.outputFileName();
    return printer.printerName();
}

} // namespace

PrintResult printPages(QPrinter& printer, const PrintDocument& doc, int from, int to)
{
    const int n = doc.pageCount();
    if (n == 0)
        return PrintResult::failure(nothingToPrintText());
    int first = from > 0 ? from - 1 : 0;
    // Turns the 1-based range into indexes from 0 and cuts it to the document: 3 to 9 of 4 pages
    // gives 2 to 3. A range starting past the end, such as 5 of 4, leaves first above last and
    // fails below.
    int last = to > 0 ? std::min(to, n) - 1 : n - 1;
    if (first > last)
        return PrintResult::failure(nothingToPrintText());
    QPainter p;
    if (!printer.isValid() || !p.begin(&printer))
        return PrintResult::failure(printerFailedText(printerLabel(printer)));
    // Device dots per twip: at 600 dpi, 1440 twips (one inch) cover 600 dots.
    const double scale = printer.resolution() / 1440.0;
    for (int i = first; i <= last; ++i) {
        // begin() has already opened the first sheet, so a new one is asked for only from the
        // second page on.
        if (i > first && !printer.newPage()) {
            p.end();
            return PrintResult::failure(printerFailedText(printerLabel(printer)));
        }
        // Without save and restore the scale would multiply from page to page, and pens or clips
        // set by one page would reach the next.
        p.save();
        p.scale(scale, scale);
        doc.paintPage(p, i);
        p.restore();
    }
    // end() has to run before the state is read, since finishing the job can itself fail.
    if (!p.end() || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return PrintResult::failure(printerFailedText(printerLabel(printer)));
    return {};
}

bool writePdf(const PrintDocument& doc, const QString& path, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    preparePrinter(printer, doc);
    // Success needs both a completed print and a file at the path. The error text is written only
    // on failure, and the pointer may be null.
    if (!printPages(printer, doc).printed() || !QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("文件无法写入：%1").arg(path);
        return false;
    }
    return true;
}

namespace {
PageSetupHook* currentHook = nullptr;
}

PageSetupHook::PageSetupHook(std::function<bool(PageSetup&)> answer) : answer_(std::move(answer)), previous_(currentHook)
{
    // Hooks nest: each remembers the one before it and its destructor puts that back, so they must
    // be destroyed in the reverse order of their creation.
    currentHook = this;
}

PageSetupHook::~PageSetupHook()
{
    currentHook = previous_;
}

bool editPageSetup(QWidget* parent, PageSetup& setup, const QString& messageTitle)
{
    // All changes go to a copy, so a cancel or a refusal leaves the caller's setup untouched.
    PageSetup chosen = setup;
    if (currentHook) {
        // The call is counted before the answer is known; a hook without an answer function acts
        // as a cancel.
        ++currentHook->calls_;
        if (!currentHook->answer_ || !currentHook->answer_(chosen))
            return false;
    } else {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(setup.pageSize());
        printer.setPageOrientation(setup.qtOrientation());
        // Millimetres per twip: a margin of 500 twips is shown as about 8.82 mm, and the division
        // with qRound below leads back to 500.
        const double mm = 25.4 / 1440.0;
        printer.setPageMargins(QMarginsF(setup.left * mm, setup.top * mm, setup.right * mm, setup.bottom * mm),
                               QPageLayout::Millimeter);
        QPageSetupDialog dlg(&printer, parent);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        // The dialog stores its choices in the printer, so they are read back from there.
        const QPageLayout layout = printer.pageLayout();
        const QMarginsF m = layout.margins(QPageLayout::Millimeter);
        chosen.left = qRound(m.left() / mm);
        chosen.top = qRound(m.top() / mm);
        chosen.right = qRound(m.right() / mm);
        chosen.bottom = qRound(m.bottom() / mm);
        chosen.orientation = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
        chosen.paperSize = paperCode(layout.pageSize());
    }
    // Checked for the hook's answer as well as the dialog's, after orientation and paper are
    // known, since both decide how much room there is.
    if (!chosen.leavesRoom()) {
        const QString title =
            !messageTitle.isEmpty() || !parent ? messageTitle : parent->window()->windowTitle();
        ui::warn(parent, title, marginsTooLargeText());
        return false;
    }
    setup = chosen;
    return true;
}

namespace {
PrintHook* currentPrintHook = nullptr;
// Empty stands for the system's default printer.
QString chosenPrinter;
} // namespace

PrintHook::PrintHook(QString chosen) : chosen_(std::move(chosen)), previous_(currentPrintHook)
{
    currentPrintHook = this;
}

PrintHook::~PrintHook()
{
    currentPrintHook = previous_;
}

PrintResult PrintHook::take(const PrintDocument& doc)
{
    // Noted before the empty check, so an empty document appears in the list as 0.
    printed_.append(doc.pageCount());
    if (doc.pageCount() == 0)
        return PrintResult::failure(nothingToPrintText());
    return answer_;
}

PrintResult printWithDialog(QWidget* parent, const PrintDocument& doc)
{
    if (currentPrintHook)
        return currentPrintHook->take(doc);
    if (doc.pageCount() == 0)
        return PrintResult::failure(nothingToPrintText());
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, doc);
    QPrintDialog dlg(&printer, parent);
    dlg.setMinMax(1, doc.pageCount());
    if (dlg.exec() != QDialog::Accepted)
        return PrintResult::cancelled();
    // Zeros mean all pages to printPages; they stay unless the user picked a page range in the
    // dialog.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    return printPages(printer, doc, from, to);
}

QString programPrinter()
{
    // The default is looked up on each call, so a changed system default takes effect while
    // nothing is chosen.
    return chosenPrinter.isEmpty() ? QPrinterInfo::defaultPrinterName() : chosenPrinter;
}

void setProgramPrinter(const QString& name)
{
    chosenPrinter = name;
}

bool choosePrinter(QWidget* parent)
{
    if (currentPrintHook) {
        if (currentPrintHook->chosen_.isEmpty())
            return false;
        // The name goes into the same global a real choice sets, and stays there after the hook is
        // gone.
        chosenPrinter = currentPrintHook->chosen_;
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Starts the dialog on the printer in use now.
    if (!programPrinter().isEmpty())
        printer.setPrinterName(programPrinter());
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Just the name is kept; other settings made in the dialog end with this local printer.
    chosenPrinter = printer.printerName();
    return true;
}

PrintResult printOnProgramPrinter(const PrintDocument& doc)
{
    if (currentPrintHook)
        return currentPrintHook->take(doc);
    if (doc.pageCount() == 0)
        return PrintResult::failure(nothingToPrintText());
    const QString name = programPrinter();
    if (name.isEmpty())
        return PrintResult::failure(noPrinterText());
    // A printer that is gone would silently become a PDF without a file.
    if (!QPrinterInfo::availablePrinterNames().contains(name))
        return PrintResult::failure(printerFailedText(name));
    QPrinter printer(QPrinter::HighResolution);
    // The printer is named first so that the paper and orientation are set on the one that will
    // print.
    printer.setPrinterName(name);
    preparePrinter(printer, doc);
    return printPages(printer, doc);
}

} // namespace qz::report

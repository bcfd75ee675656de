#include "platform/report/printdocument.h"

#include <QFile>
#include <QPainter>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace qz::report {

void preparePrinter(QPrinter& printer, const PrintDocument& doc)
{
    const PageSetup s = doc.pageSetup();
    printer.setFullPage(true);
    printer.setPageSize(s.pageSize());
    printer.setPageOrientation(s.qtOrientation());
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!doc.documentName().isEmpty())
        printer.setDocName(doc.documentName());
}

bool printPages(QPrinter& printer, const PrintDocument& doc, int from, int to)
{
    const int n = doc.pageCount();
    if (n == 0)
        return false;
    int first = from > 0 ? from - 1 : 0;
    int last = to > 0 ? std::min(to, n) - 1 : n - 1;
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const double scale = printer.resolution() / 1440.0;
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        p.save();
        p.scale(scale, scale);
        doc.paintPage(p, i);
        p.restore();
    }
    return p.end();
}

bool writePdf(const PrintDocument& doc, const QString& path, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    preparePrinter(printer, doc);
    if (!printPages(printer, doc) || !QFile::exists(path)) {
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
    currentHook = this;
}

PageSetupHook::~PageSetupHook()
{
    currentHook = previous_;
}

bool editPageSetup(QWidget* parent, PageSetup& setup)
{
    if (currentHook) {
        ++currentHook->calls_;
        PageSetup chosen = setup;
        if (!currentHook->answer_ || !currentHook->answer_(chosen))
            return false;
        setup = chosen;
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(setup.pageSize());
    printer.setPageOrientation(setup.qtOrientation());
    const double mm = 25.4 / 1440.0;
    printer.setPageMargins(QMarginsF(setup.left * mm, setup.top * mm, setup.right * mm, setup.bottom * mm),
                           QPageLayout::Millimeter);
    QPageSetupDialog dlg(&printer, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    setup.left = qRound(m.left() / mm);
    setup.top = qRound(m.top() / mm);
    setup.right = qRound(m.right() / mm);
    setup.bottom = qRound(m.bottom() / mm);
    setup.orientation = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
    setup.paperSize = paperCode(layout.pageSize());
    return true;
}

bool printWithDialog(QWidget* parent, const PrintDocument& doc)
{
    if (doc.pageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, doc);
    QPrintDialog dlg(&printer, parent);
    dlg.setMinMax(1, doc.pageCount());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    return printPages(printer, doc, from, to);
}

namespace {
PrintHook* currentPrintHook = nullptr;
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

QString programPrinter()
{
    return chosenPrinter.isEmpty() ? QPrinterInfo::defaultPrinterName() : chosenPrinter;
}

bool choosePrinter(QWidget* parent)
{
    if (currentPrintHook) {
        if (currentPrintHook->chosen_.isEmpty())
            return false;
        chosenPrinter = currentPrintHook->chosen_;
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!programPrinter().isEmpty())
        printer.setPrinterName(programPrinter());
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosenPrinter = printer.printerName();
    return true;
}

bool printOnProgramPrinter(const PrintDocument& doc)
{
    if (currentPrintHook) {
        currentPrintHook->printed_.append(doc.pageCount());
        return doc.pageCount() > 0;
    }
    if (doc.pageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    const QString name = programPrinter();
    if (name.isEmpty())
        return false;
    printer.setPrinterName(name);
    preparePrinter(printer, doc);
    return printPages(printer, doc);
}

} // namespace qz::report

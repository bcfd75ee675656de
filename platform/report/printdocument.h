#pragma once
// A finished printout: a number of pages, each painted in twips with the
// origin at the paper's top-left corner. The preview, the printer and PDF
// output all draw through paintPage.
#include "platform/report/pagesetup.h"

#include <QString>
#include <QVector>
#include <functional>

class QPainter;
class QPrinter;
class QWidget;

namespace qz::report {

class PrintDocument {
public:
    virtual ~PrintDocument() = default;
    virtual int pageCount() const = 0;
    virtual PageSetup pageSetup() const = 0;
    virtual void paintPage(QPainter& painter, int page) const = 0; // page from 0
    // The name of the print job and of a PDF's title; empty: none.
    virtual QString documentName() const { return {}; }
};

// How a print ended: printed, cancelled by the user in the printer dialog
// (nothing to tell), or failed, with the reason the user is told.
struct [[nodiscard]] PrintResult {
    enum class Status { Printed, Cancelled, Failed };
    Status status = Status::Printed;
    QString reason;

    bool printed() const { return status == Status::Printed; }
    bool failed() const { return status == Status::Failed; }
    static PrintResult cancelled() { return {Status::Cancelled, {}}; }
    static PrintResult failure(const QString& reason) { return {Status::Failed, reason}; }
};

// The reasons of the failures the printing routines answer.
// "没有可打印的内容。"
QString nothingToPrintText();
// "没有可用的打印机，不能打印。请先安装打印机。"
QString noPrinterText();
// "打印机“name”无法打印，打印没有完成。"
QString printerFailedText(const QString& name);

// Tells the user why a print failed (warning icon, the title given);
// nothing for a print that went through or was cancelled. Answers whether
// the print went through.
bool tellPrintResult(QWidget* parent, const QString& title, const PrintResult& result);

// Sets the printer's paper and orientation from the document, full page.
void preparePrinter(QPrinter& printer, const PrintDocument& doc);
// Prints pages from..to (1-based, 0 for all) on a prepared printer.
PrintResult printPages(QPrinter& printer, const PrintDocument& doc, int from = 0, int to = 0);
// Writes the document as a PDF file; false with the reason when it cannot.
bool writePdf(const PrintDocument& doc, const QString& path, QString* error = nullptr);
// The page-setup dialog over a page setup (margins in twips, orientation,
// paper); the values chosen are written back. False when cancelled, and
// when the margins chosen leave no room on the paper: that is refused with
// marginsTooLargeText() (warning icon, the title given; the parent window's
// title when none) and the setup stays as it was.
bool editPageSetup(QWidget* parent, PageSetup& setup, const QString& messageTitle = {});
// Test hook: while one is alive, editPageSetup shows no dialog; the answer
// function gets the page setup, may change it, and answers true for OK.
class PageSetupHook {
public:
    explicit PageSetupHook(std::function<bool(PageSetup&)> answer);
    ~PageSetupHook();
    PageSetupHook(const PageSetupHook&) = delete;
    PageSetupHook& operator=(const PageSetupHook&) = delete;
    int calls() const { return calls_; }

private:
    friend bool editPageSetup(QWidget*, PageSetup&, const QString&);
    std::function<bool(PageSetup&)> answer_;
    PageSetupHook* previous_;
    int calls_ = 0;
};
// Offers the print dialog and prints.
PrintResult printWithDialog(QWidget* parent, const PrintDocument& doc);

// The printer this program prints on without a dialog: the one chosen last
// through choosePrinter, else the system's default printer.
QString programPrinter();
// The system's printer dialog: the printer chosen there becomes this
// program's printer; the system's default stays as it is. False when
// cancelled.
bool choosePrinter(QWidget* parent);
// Makes a printer this program's printer; empty: the system's default again.
void setProgramPrinter(const QString& name);
// Prints every page on the program's printer: a failure when the document
// is empty, when there is no printer or the program's printer is not among
// the system's, or when the printer does not print.
PrintResult printOnProgramPrinter(const PrintDocument& doc);

// Test hook: while one is alive, nothing reaches a printer and no printer
// dialog shows: printOnProgramPrinter and printWithDialog note each
// document's page count and answer as the printer would (an empty document
// fails as without the hook; any other prints, unless answerWith said
// otherwise); choosePrinter answers whether `chosen` is not empty, taking
// it as the printer.
class PrintHook {
public:
    explicit PrintHook(QString chosen = {});
    ~PrintHook();
    PrintHook(const PrintHook&) = delete;
    PrintHook& operator=(const PrintHook&) = delete;
    // The page counts of the documents handed to a printer, in order.
    const QVector<int>& printed() const { return printed_; }
    // What the prints answer from now on (a cancelled dialog, a failure).
    void answerWith(const PrintResult& answer) { answer_ = answer; }

private:
    friend bool choosePrinter(QWidget*);
    friend PrintResult printOnProgramPrinter(const PrintDocument&);
    friend PrintResult printWithDialog(QWidget*, const PrintDocument&);
    PrintResult take(const PrintDocument& doc);
    QString chosen_;
    QVector<int> printed_;
    PrintResult answer_;
    PrintHook* previous_;
};

} // namespace qz::report

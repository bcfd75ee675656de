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

// Sets the printer's paper and orientation from the document, full page.
void preparePrinter(QPrinter& printer, const PrintDocument& doc);
// Prints pages from..to (1-based, 0 for all) on a prepared printer.
bool printPages(QPrinter& printer, const PrintDocument& doc, int from = 0, int to = 0);
// Writes the document as a PDF file; false with the reason when it cannot.
bool writePdf(const PrintDocument& doc, const QString& path, QString* error = nullptr);
// The page-setup dialog over a page setup (margins in twips, orientation,
// paper); the values chosen are written back. False when cancelled.
bool editPageSetup(QWidget* parent, PageSetup& setup);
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
    friend bool editPageSetup(QWidget*, PageSetup&);
    std::function<bool(PageSetup&)> answer_;
    PageSetupHook* previous_;
    int calls_ = 0;
};
// Offers the print dialog and prints; false when cancelled or empty.
bool printWithDialog(QWidget* parent, const PrintDocument& doc);

// The printer this program prints on without a dialog: the one chosen last
// through choosePrinter, else the system's default printer.
QString programPrinter();
// The system's printer dialog: the printer chosen there becomes this
// program's printer; the system's default stays as it is. False when
// cancelled.
bool choosePrinter(QWidget* parent);
// Prints every page on the program's printer; false when the document is
// empty or the printer cannot print.
bool printOnProgramPrinter(const PrintDocument& doc);

// Test hook: while one is alive, printOnProgramPrinter prints nothing and
// notes each document's page count; choosePrinter shows no dialog and
// answers whether `chosen` is not empty, taking it as the printer.
class PrintHook {
public:
    explicit PrintHook(QString chosen = {});
    ~PrintHook();
    PrintHook(const PrintHook&) = delete;
    PrintHook& operator=(const PrintHook&) = delete;
    // The page counts of the documents printed, in order.
    const QVector<int>& printed() const { return printed_; }

private:
    friend bool choosePrinter(QWidget*);
    friend bool printOnProgramPrinter(const PrintDocument&);
    QString chosen_;
    QVector<int> printed_;
    PrintHook* previous_;
};

} // namespace qz::report

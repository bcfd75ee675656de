#pragma once
// A finished printout: a number of pages, each painted in twips with the
// origin at the paper's top-left corner. The preview, the printer and PDF
// output all draw through paintPage.
#include "platform/report/pagesetup.h"

#include <QString>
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

} // namespace qz::report

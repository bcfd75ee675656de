#pragma once
// The report object: a template, its detail record set and the two events
// through which a program fills it. Every preview, print or PDF first raises
// Initialize (load the template, fill header and footer texts, set the
// title), then, when a FetchRecord handler is set, drops the records and
// raises FetchRecord (append, set and post the records); then it lays out
// the pages. Without a FetchRecord handler the records fed before stay.
//
// Headers, footers, controls and detail columns are counted from 1; an index
// that does not exist answers nullptr (or nothing), never a crash.
#include "platform/report/recordset.h"
#include "platform/report/reportdocument.h"
#include "platform/report/template.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace qz::report {

class Report {
public:
    std::function<void(Report&)> onInitialize;
    std::function<void(Report&)> onFetchRecord;

    const Template& tpl() const { return tpl_; }
    // Replaces the template; the record set takes its fields (records are
    // dropped when the fields differ).
    void setTemplate(const Template& tpl);

    // Loading a file or bytes that cannot be read leaves an empty template
    // and answers false with the reason.
    bool loadFromFile(const QString& path, QString* error = nullptr);
    bool loadFromBytes(const QByteArray& bytes, QString* error = nullptr);
    bool saveToFile(const QString& path, QString* error = nullptr) const;
    QByteArray saveToBytes() const;

    QString title() const { return tpl_.title; }
    void setTitle(const QString& title) { tpl_.title = title; }

    int headerCount() const { return int(tpl_.headers.size()); }
    int footerCount() const { return int(tpl_.footers.size()); }
    Section* header(int index) { return tpl_.header(index); }
    Section* footer(int index) { return tpl_.footer(index); }
    Control* headerControl(int header, int control);
    Control* footerControl(int footer, int control);

    int columnCount() const { return int(tpl_.grid.columns.size()); }
    std::optional<double> columnWidth(int index) const;
    // False when there is no such column; negative or non-finite widths count as 0.
    bool setColumnWidth(int index, double width);

    ReportRecordset& records() { return records_; }
    const ReportRecordset& records() const { return records_; }

    // Raises the events and lays out the pages.
    std::shared_ptr<ReportDocument> generate(Output output = Output::Normal);
    // The modal print preview; its "打印" prints through the print dialog and
    // tells a failure under messageTitle (the preview's title when empty).
    void printPreview(QWidget* parent, const QString& messageTitle = {});
    // Prints, through the print dialog when asked, else on the program's
    // printer (printdocument.h).
    PrintResult print(QWidget* parent, bool showDialog = true, Output output = Output::Normal);
    bool exportPdf(const QString& path, QString* error = nullptr, Output output = Output::Normal);
    // The page-setup dialog; the paper, orientation and margins chosen go
    // into the template (margins that leave no room are refused, editPageSetup).
    bool pageSetupDialog(QWidget* parent, const QString& messageTitle = {});

private:
    Template tpl_;
    ReportRecordset records_;
};

// Makes a report's detail columns take the proportions of the given widths
// (a screen grid's visible columns, in order) while keeping the template's
// total width: ratio = template total / sum of the widths, rounded to 8
// places (ties to even); column n gets ratio × width n. A sum of 0 computes
// no ratio and gives the columns the width 0. Widths beyond the template's
// columns are skipped.
void fitColumnWidths(Report& report, const QVector<double>& widths);

} // namespace qz::report

#pragma once
// A template filled with its records, laid out over pages:
// - the report headers at the top of the first page, those marked
//   "repeat on every page" at the top of every page;
// - the detail grid's column titles on every page that carries rows, then
//   as many rows as fit above the repeated footers (at most the grid's rows
//   per page, which then always take their lines, the empty ones ruled; and
//   no further than the last record of the page group's value);
// - the repeated footers under the rows of every page; after the last row
//   every footer in order, on a page of its own when they do not fit.
// A report without records still prints its headers, column titles and
// footers on one page. Field boxes of headers show the page's first record,
// those of footers its last. An overprint leaves out the form-only controls
// and, for a form-only grid, the column titles and ruling, keeping every
// position as it is.
#include "platform/report/printdocument.h"
#include "platform/report/recordset.h"
#include "platform/report/template.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

namespace qz::report {

// What one page holds (for checks and tests).
struct PageBand {
    enum Kind { Header, Titles, Rows, Footer } kind;
    int index = 0;             // header or footer, 1-based
    int first = 0, last = -1;  // rows: the records, 0-based
    double y = 0;              // twips from the top of the paper
    double height = 0;
    int lines = 0;             // rows: the lines the band takes, with records or empty
};

class ReportDocument : public PrintDocument {
public:
    // Takes a snapshot of the template and the records.
    ReportDocument(const Template& tpl, const ReportRecordset& records, Output output = Output::Normal,
                   const QDateTime& printTime = QDateTime::currentDateTime());

    int pageCount() const override { return int(pages_.size()); }
    PageSetup pageSetup() const override { return tpl_.page; }
    void paintPage(QPainter& painter, int page) const override;
    QString documentName() const override { return tpl_.title; }

    const QVector<PageBand>& bands(int page) const { return pages_[page].bands; }
    // The texts a page prints, in the order it prints them (for checks and tests).
    QStringList pageTexts(int page) const;
    // The text a grid cell prints.
    QString cellText(int record, int column) const { return cells_.value(record).value(column); }

private:
    struct Page {
        QVector<PageBand> bands;
        int firstRecord = -1, lastRecord = -1;
    };
    void layout();
    bool prints(const Control& c) const;
    QString shownText(const Control& c, int page, bool header) const;
    int recordFor(int page, bool header) const;

    Template tpl_;
    ReportRecordset records_;
    Output output_;
    QDateTime printTime_;
    QVector<QStringList> cells_;
    QVector<int> groupEnd_; // per record: the first record after its page group
    int rows_ = 0;        // records the grid prints
    double gridScale_ = 1;
    QVector<Page> pages_;
};

} // namespace qz::report

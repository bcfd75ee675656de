#pragma once
// Plain grid templates: a title, a line of header texts, a detail grid whose
// columns print the fields "f1", "f2", ... in order, and a line of footer
// texts with the page number. Programs build the templates a new data set
// starts with from these, and print a screen grid's rows into them.
//
// Layout of a generated template (both sections repeat on every page):
// - header 1: control 1 the title (large, bold, centred), then one static
//   text per header text as controls 2, 3, ..., spread over one line;
// - footer 1: one static text per footer text as controls 1, 2, ..., spread
//   over one line, then, when asked, the page-number box "第%1页" and the
//   page-count box "/共%1页".
#include "platform/report/report.h"
#include "platform/report/template.h"

#include <QStringList>

namespace qz::report {

struct GridTemplateColumn {
    QString title;
    double width = 1500; // twips
    FieldType type = FieldType::Text;
    QString format;      // empty: the type's plain format (valueformat.h)
    bool blankWhenZero = false;
    Align align = Align::Left;
};

struct GridTemplateSpec {
    QString title;
    QStringList headerTexts;
    QStringList footerTexts;
    QVector<GridTemplateColumn> columns;
    PageSetup page;
    bool pageNumbers = true;
};

Template gridTemplate(const GridTemplateSpec& spec);
// The template as ".grf" bytes, as a data set stores it.
QByteArray gridTemplateBytes(const GridTemplateSpec& spec);

// Appends one record from the texts of a row: text n goes into the field
// "f" followed by n. Text fields take the text, date fields the text read as
// a date (an empty text leaves the date empty), number fields the text or 0
// when it is empty; other fields and fields that do not exist are left out.
// The record is posted.
void appendTextRow(ReportRecordset& records, const QStringList& texts);

} // namespace qz::report

#pragma once
// A print template: page setup, report title, report headers and footers
// holding controls, one detail grid of columns, and the fields of the
// detail record set the grid prints. Sizes and positions are in twips.
// The template knows nothing of where its records come from; the report
// object (report.h) feeds them and the document (reportdocument.h) lays
// them out. Files of this model are ".grf" files (grffile.h).
#include "platform/report/pagesetup.h"

#include <QRectF>
#include <QString>
#include <QVector>

namespace qz::report {

// Field type codes as templates and callers number them.
enum class FieldType {
    Text = 1,
    Integer = 3,
    Float = 5,
    Money = 6,
    Boolean = 7,
    DateTime = 8,
};
bool isFieldTypeCode(int code);
// The type's name in the designer ("文本", "整数", ...).
QString fieldTypeName(FieldType type);
inline constexpr FieldType kFieldTypes[] = {FieldType::Text,  FieldType::Integer, FieldType::Float,
                                            FieldType::Money, FieldType::Boolean, FieldType::DateTime};

struct Field {
    QString name;
    FieldType type = FieldType::Text;
    bool operator==(const Field&) const = default;
};

enum class Align { Left, Center, Right };

struct Font {
    QString family = QStringLiteral("宋体");
    double size = 10.5; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};

// Edges of a control's border.
enum BorderEdge { BorderNone = 0, BorderLeft = 1, BorderTop = 2, BorderRight = 4, BorderBottom = 8, BorderAll = 15 };

enum class ControlKind {
    StaticText, // prints its text
    FieldBox,   // prints a field's value
    SystemBox,  // prints a value of the printout: page number, page count, print date
    Line,       // a line from the top-left to the bottom-right corner of its rectangle
    Box,        // a rectangle
};

enum class SystemValue { PageNumber, PageCount, PrintDate };

struct Control {
    ControlKind kind = ControlKind::StaticText;
    QString name;
    QRectF rect;       // twips, from the top-left corner of its section
    QString text;      // static text: what it prints; field and system boxes: a pattern
                       // in which "%1" stands for the value (no "%1": the value follows it)
    QString field;     // field box: the field whose value it prints
    SystemValue system = SystemValue::PageNumber;
    QString format;    // number or date format of the value (valueformat.h)
    Font font;
    Align align = Align::Left;
    int border = BorderNone; // BorderEdge flags
    double lineWidth = 15;   // twips, for borders, lines and boxes
    bool formOnly = false;   // part of the printed form: left out of an overprint
    bool operator==(const Control&) const = default;
};

// A report header or footer.
struct Section {
    double height = 600;
    bool repeatOnPage = false; // headers: at the top of every page; footers: under the rows of every page
    QVector<Control> controls;

    // Controls by 1-based index; nullptr when there is none.
    Control* control(int index);
    const Control* control(int index) const;
    bool operator==(const Section&) const = default;
};

struct DetailColumn {
    QString title;
    double width = 1500;
    QString field;
    QString format;
    bool blankWhenZero = false;
    Align align = Align::Left;
    bool operator==(const DetailColumn&) const = default;
};

struct DetailGrid {
    double titleHeight = 400;
    double rowHeight = 320;
    Font titleFont;
    Font contentFont;
    bool formOnly = false; // column titles and ruling belong to the printed form
    // Rows of one page at most; 0: as many as fit. With a number the rows
    // take that many lines on every page, the ones without a record ruled
    // and empty, so what follows them stands where the form has it.
    int rowsPerPage = 0;
    // Records with one value of this field print on pages of their own (a
    // voucher per page); empty: none.
    QString pageGroupField;
    QVector<DetailColumn> columns;
    bool operator==(const DetailGrid&) const = default;
};

struct Template {
    PageSetup page;
    QString title;
    QVector<Section> headers;
    QVector<Section> footers;
    DetailGrid grid;
    QVector<Field> fields;

    // By 1-based index; nullptr when there is none.
    Section* header(int index);
    Section* footer(int index);
    DetailColumn* column(int index);
    // Field by name, without regard to letter case; -1 when there is none.
    int fieldIndex(const QString& name) const;
    bool isEmpty() const { return *this == Template(); }
    bool operator==(const Template&) const = default;
};

// Limits every template keeps; a file outside them is refused.
struct TemplateLimits {
    static constexpr int kSections = 64;
    static constexpr int kControls = 2000;  // per section
    static constexpr int kColumns = 500;
    static constexpr int kFields = 2000;
    static constexpr int kText = 10000;      // characters of one text
    static constexpr double kLength = 200000; // twips, any size or position
    static constexpr double kFontSize = 400;  // points
    static constexpr int kRowsPerPage = 10000;
};

// Which controls print: all, or those of an overprint onto the printed form.
enum class Output { Normal, Overprint };

} // namespace qz::report

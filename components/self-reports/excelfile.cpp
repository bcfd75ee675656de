#include "components/self-reports/excelfile.h"

#include "components/self-reports/sheetcommands.h"
#include "platform/office/workbookreader.h"
#include "platform/office/xlsxfile.h"
#include "platform/sheet/view/sheetview.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <xlsxwriter.h>

namespace qz::selfreports {

namespace {

// Excel's limits on a worksheet name.
constexpr int kMaxSheetName = 31;

// 0x00BBGGRR as Excel's 0xRRGGBB.
lxw_color_t rgbOf(quint32 bgr)
{
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// The sheet's line styles: 1..5 drawn two pixels wide (solid, dash, dot,
// dash dot, dash dot dot), 7..11 the same fine; 0 and 6 draw nothing.
uint8_t borderStyleOf(int style)
{
    switch (style) {
    case 1: return LXW_BORDER_MEDIUM;
    case 2: return LXW_BORDER_MEDIUM_DASHED;
    case 3: return LXW_BORDER_DOTTED;
    case 4: return LXW_BORDER_MEDIUM_DASH_DOT;
    case 5: return LXW_BORDER_MEDIUM_DASH_DOT_DOT;
    case 7: return LXW_BORDER_THIN;
    case 8: return LXW_BORDER_DASHED;
    case 9: return LXW_BORDER_HAIR;
    case 10: return LXW_BORDER_DASH_DOT;
    case 11: return LXW_BORDER_DASH_DOT_DOT;
    default: return LXW_BORDER_NONE;
    }
}

// The number format of the number types, with the cell's decimals.
QByteArray numberFormatOf(const sheet::CellFormat& f)
{
    const int places = qBound(0, f.decimals, sheet::kMaxDecimals);
    const QByteArray tail = places > 0 ? "." + QByteArray(places, '0') : QByteArray();
    switch (f.type) {
    case sheet::celltype::Number: return "0" + tail;
    case sheet::celltype::Currency: return "#,##0" + tail;
    case sheet::celltype::Percent: return "0" + tail + "%";
    case sheet::celltype::Scientific: return "0" + tail + "E+00";
    case sheet::celltype::Text: return "@";
    default: return {};
    }
}

// The formats of one workbook, one per distinct cell format.
class Formats {
public:
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}

    lxw_format* of(const sheet::CellFormat& cell, bool withBorders = true)
    {
        sheet::CellFormat key = cell;
        key.tag.clear();
        key.locked = false;
        if (!withBorders)
            key.borders = {};
        if (key.isDefault())
            return nullptr;
        for (const auto& [known, format] : std::as_const(made_))
            if (known == key)
                return format;
        lxw_format* f = workbook_add_format(wb_);
        const QByteArray numbers = numberFormatOf(key);
        if (!numbers.isEmpty())
            format_set_num_format(f, numbers.constData());
        if (!key.fontName.isEmpty())
            format_set_font_name(f, key.fontName.toUtf8().constData());
        if (key.fontSize > 0)
            format_set_font_size(f, qMin(key.fontSize, sheet::kMaxFontSize));
        if (key.bold)
            format_set_bold(f);
        if (key.italic)
            format_set_italic(f);
        if (key.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (key.strike)
            format_set_font_strikeout(f);
        if (key.foreColor != sheet::kColorDefault)
            format_set_font_color(f, rgbOf(quint32(key.foreColor)));
        if (key.backColor != sheet::kColorDefault) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, rgbOf(quint32(key.backColor)));
        }
        switch (key.hAlign) {
        case 0: format_set_align(f, LXW_ALIGN_LEFT); break;
        case 1: format_set_align(f, LXW_ALIGN_RIGHT); break;
        case 2: format_set_align(f, LXW_ALIGN_CENTER); break;
        default: break;
        }
        switch (key.vAlign) {
        case 0: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
        case 1: format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM); break;
        case 2: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
        default: break;
        }
        using sheet::Side;
        const auto side = [&](Side s, void (*setStyle)(lxw_format*, uint8_t), void (*setColor)(lxw_format*, lxw_color_t)) {
            const sheet::BorderLine& line = key.border(s);
            const uint8_t style = borderStyleOf(line.style);
            if (style == LXW_BORDER_NONE)
                return;
            setStyle(f, style);
            setColor(f, rgbOf(line.color));
        };
        side(Side::Left, format_set_left, format_set_left_color);
        side(Side::Right, format_set_right, format_set_right_color);
        side(Side::Top, format_set_top, format_set_top_color);
        side(Side::Bottom, format_set_bottom, format_set_bottom_color);
        made_.append({key, f});
        return f;
    }

private:
    lxw_workbook* wb_;
    QVector<std::pair<sheet::CellFormat, lxw_format*>> made_;
};

// A worksheet name Excel takes: at most 31 characters, none of []:*?/\,
// no apostrophe at either end, unique without regard to case.
QString sheetName(const QString& title, int page, QSet<QString>& taken)
{
    QString name;
    for (QChar ch : title)
        name += QStringLiteral("[]:*?/\\").contains(ch) ? QLatin1Char('_') : ch;
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    name = name.left(kMaxSheetName);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("表页%1").arg(page + 1);
    QString unique = name;
    for (int n = 2; taken.contains(unique.toLower()); ++n) {
        const QString suffix = QStringLiteral("(%1)").arg(n);
        unique = name.left(kMaxSheetName - int(suffix.size())) + suffix;
    }
    taken.insert(unique.toLower());
    return unique;
}

lxw_error writeValue(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const sheet::CellValue& v, lxw_format* f)
{
    switch (v.type()) {
    case sheet::CellValue::Type::Number: return worksheet_write_number(ws, row, col, v.number().toDouble(), f);
    case sheet::CellValue::Type::Text:
        return v.text().isEmpty() ? worksheet_write_blank(ws, row, col, f)
                                  : worksheet_write_string(ws, row, col, v.text().toUtf8().constData(), f);
    case sheet::CellValue::Type::Bool: return worksheet_write_boolean(ws, row, col, v.boolean() ? 1 : 0, f);
    case sheet::CellValue::Type::Error:
        return worksheet_write_string(ws, row, col, v.displayText().toUtf8().constData(), f);
    case sheet::CellValue::Type::Empty: break;
    }
    return f ? worksheet_write_blank(ws, row, col, f) : LXW_NO_ERROR;
}

bool writePage(const sheet::Workbook& book, int page, lxw_worksheet* ws, Formats& formats)
{
    const QVector<sheet::CellAddress> used = book.usedCells(page);
    const QVector<sheet::Span> spans = book.spans(page);
    int lastColumn = 0;
    for (const sheet::CellAddress& a : used)
        lastColumn = qMax(lastColumn, a.column);
    for (const sheet::Span& s : spans)
        lastColumn = qMax(lastColumn, s.column + s.columnCount - 1);
    for (int c = 1; c <= lastColumn; ++c) {
        const int twips = book.columnWidth(page, c);
        const int pixels = (twips < 0 ? sheet::SheetView::kDefaultColumnWidth : twips) / 15;
        if (worksheet_set_column_pixels(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), pixels, nullptr) != LXW_NO_ERROR)
            return false;
    }
    for (int r = 1; r <= book.rowCount(page); ++r) {
        const int twips = book.rowHeight(page, r);
        if (twips >= 0 && worksheet_set_row(ws, lxw_row_t(r - 1), twips / 20.0, nullptr) != LXW_NO_ERROR)
            return false;
    }

    // A span is one merged range; the anchor's look without its lines
    // covers it, and each cell then takes its own lines (Excel draws a
    // merged range's edges from the cells along them, as the sheet does).
    for (const sheet::Span& s : spans) {
        const sheet::CellFormat anchor = book.format({page, s.row, s.column});
        if (worksheet_merge_range(ws, lxw_row_t(s.row - 1), lxw_col_t(s.column - 1),
                                  lxw_row_t(s.row + s.rowCount - 2), lxw_col_t(s.column + s.columnCount - 2), "",
                                  formats.of(anchor, false))
            != LXW_NO_ERROR)
            return false;
    }
    for (const sheet::CellAddress& a : used) {
        const sheet::CellFormat f = book.format(a);
        const std::optional<sheet::Span> span = book.spanAt(a);
        const lxw_row_t row = lxw_row_t(a.row - 1);
        const lxw_col_t col = lxw_col_t(a.column - 1);
        lxw_error err = LXW_NO_ERROR;
        if (span && !(span->row == a.row && span->column == a.column)) {
            // A covered cell shows nothing; only its lines count.
            sheet::CellFormat lines;
            lines.borders = f.borders;
            if (lxw_format* format = formats.of(lines))
                err = worksheet_write_blank(ws, row, col, format);
        } else {
            err = writeValue(ws, row, col, book.value(a), formats.of(f));
        }
        if (err != LXW_NO_ERROR)
            return false;
    }
    return true;
}

// A formula of the file the sheet can calculate: one its engine reads,
// calling only functions the sheet knows.
std::shared_ptr<const sheet::Formula> usableFormula(const sheet::Workbook& book, const QString& text)
{
    if (text.trimmed().isEmpty())
        return nullptr;
    std::shared_ptr<const sheet::Formula> f = sheet::Formula::parse(text);
    if (!f)
        return nullptr;
    for (const sheet::FormulaNode& n : f->nodes())
        if (n.kind == sheet::FormulaNode::Kind::Call && !book.knowsFunction(n.text))
            return nullptr;
    return f;
}

// A value text of the reader as a cell value: a number in plain decimal
// (as the reader writes numbers) is a number, to six places as the sheet
// keeps numbers; a number beyond the sheet's range stays text.
sheet::CellValue valueOf(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?$"));
    if (text.isEmpty())
        return {};
    if (plain.match(text).hasMatch())
        if (const std::optional<Decimal> d = Decimal::parse(text))
            return sheet::CellValue::number(*d);
    return sheet::CellValue::text(text);
}

// 0xRRGGBB as the sheet's 0x00BBGGRR (the same swap both ways).
qint32 bgrOf(quint32 rgb)
{
    return qint32(rgbOf(rgb));
}

// A line of the file as the sheet's style: the writer's own eleven kinds
// (borderStyleOf) back, the others as the nearest one.
int borderStyleOf(const QString& name)
{
    static const QHash<QString, int> styles = {
        {QStringLiteral("medium"), 1},        {QStringLiteral("thick"), 1},
        {QStringLiteral("double"), 1},        {QStringLiteral("mediumDashed"), 2},
        {QStringLiteral("dotted"), 3},        {QStringLiteral("mediumDashDot"), 4},
        {QStringLiteral("slantDashDot"), 4},  {QStringLiteral("mediumDashDotDot"), 5},
        {QStringLiteral("thin"), 7},          {QStringLiteral("dashed"), 8},
        {QStringLiteral("hair"), 9},          {QStringLiteral("dashDot"), 10},
        {QStringLiteral("dashDotDot"), 11},
    };
    return styles.value(name, 0);
}

// The number formats numberFormatOf writes, back as the cell's type and
// decimals; any other format leaves the type general.
void numberTypeOf(const QString& code, sheet::CellFormat& f)
{
    static const QRegularExpression number(QStringLiteral("^(#,##)?0(\\.(0+))?(%|E\\+00)?$"));
    const QString first = code.section(QLatin1Char(';'), 0, 0);
    if (first == u"@") {
        f.type = sheet::celltype::Text;
        return;
    }
    const QRegularExpressionMatch m = number.match(first);
    if (!m.hasMatch() || (m.hasCaptured(1) && m.hasCaptured(4)))
        return;
    f.decimals = qMin(int(m.capturedLength(3)), sheet::kMaxDecimals);
    if (m.captured(4) == u"%")
        f.type = sheet::celltype::Percent;
    else if (m.hasCaptured(4))
        f.type = sheet::celltype::Scientific;
    else if (m.hasCaptured(1))
        f.type = sheet::celltype::Currency;
    else
        f.type = sheet::celltype::Number;
}

// A cell's look in the file as the sheet's format: what the export writes
// (number format, font, colours, alignment, lines) comes back. A cell that a
// span covers takes its lines alone, as it was written.
sheet::CellFormat formatOf(const office::CellStyle& s, bool covered)
{
    sheet::CellFormat f;
    using sheet::Side;
    const std::pair<Side, const office::CellStyle::Line*> lines[] = {
        {Side::Left, &s.left}, {Side::Right, &s.right}, {Side::Top, &s.top}, {Side::Bottom, &s.bottom}};
    for (const auto& [side, line] : lines) {
        const int style = borderStyleOf(line->style);
        if (style != 0)
            f.border(side) = {style, line->color ? quint32(bgrOf(*line->color)) : 0u};
    }
    if (covered)
        return f;
    numberTypeOf(s.numberFormat, f);
    f.fontName = s.fontName;
    f.fontSize = qBound(0.0, s.fontSize, sheet::kMaxFontSize);
    f.bold = s.bold;
    f.italic = s.italic;
    f.underline = s.underline;
    f.strike = s.strike;
    if (s.fontColor)
        f.foreColor = bgrOf(*s.fontColor);
    if (s.fillColor)
        f.backColor = bgrOf(*s.fillColor);
    static const QHash<QString, int> horizontal = {
        {QStringLiteral("left"), 0}, {QStringLiteral("right"), 1}, {QStringLiteral("center"), 2},
        {QStringLiteral("centerContinuous"), 2}};
    static const QHash<QString, int> vertical = {
        {QStringLiteral("top"), 0}, {QStringLiteral("bottom"), 1}, {QStringLiteral("center"), 2}};
    f.hAlign = horizontal.value(s.horizontal, sheet::kAlignDefault);
    f.vAlign = vertical.value(s.vertical, sheet::kAlignDefault);
    return f;
}

// Excel keeps a width in characters of seven pixels (padding included);
// the sheet in twips, fifteen to a pixel.
int twipsOfWidth(double chars)
{
    return qBound(0, int(std::lround(chars * 7)) * 15, sheet::kMaxExtent);
}

} // namespace

bool importExcelFile(sheet::Workbook& book, const QString& path)
{
    office::ReadLimits limits;
    limits.maxFileBytes = kMaxSheetFile;
    limits.maxRows = sheet::kMaxRows;
    limits.maxCols = sheet::kMaxColumns;
    limits.withStyles = true;
    const QStringList names = office::sheetNames(path, limits);
    if (names.isEmpty() || names.size() > sheet::kMaxPages)
        return false;

    sheet::Workbook fresh;
    fresh.setAutoCalc(false);
    fresh.setPageCount(int(names.size()));
    for (int page = 0; page < fresh.pageCount(); ++page) {
        const std::optional<office::SheetData> data = office::readSheet(path, page, limits);
        if (!data || data->truncated)
            return false;
        fresh.setPageName(page, data->name);
        for (int r = 0; r < data->rows(); ++r) {
            for (int c = 0; c < data->cols(); ++c) {
                const sheet::CellAddress at{page, r + 1, c + 1};
                fresh.setValue(at, valueOf(data->text(r, c)));
                const QString formula = data->formula(r, c);
                if (usableFormula(book, formula))
                    fresh.setFormula(at, QLatin1Char('=') + formula);
            }
        }
        for (const office::CellRange& m : data->merges)
            fresh.addSpan(page, sheet::Span{m.firstRow + 1, m.firstCol + 1, m.lastRow - m.firstRow + 1,
                                            m.lastCol - m.firstCol + 1});
        for (int r = 0; r < data->rows(); ++r)
            for (int c = 0; c < data->cols(); ++c)
                if (const office::CellStyle* look = data->style(r, c)) {
                    const sheet::CellAddress at{page, r + 1, c + 1};
                    const std::optional<sheet::Span> span = fresh.spanAt(at);
                    fresh.setFormat(at, formatOf(*look, span && !(span->row == at.row && span->column == at.column)));
                }
        for (int c = 0; c < data->columnWidths.size() && c < sheet::kMaxColumns; ++c)
            if (data->columnWidths[c] > 0)
                fresh.setColumnWidth(page, c + 1, twipsOfWidth(data->columnWidths[c]));
    }
    // The report's page setup, header and footer are not the workbook's.
    fresh.printSettings() = book.printSettings();
    return book.load(fresh.save());
}

bool exportExcelFile(const sheet::Workbook& book, const QString& path)
{
    office::XlsxFile file(path);
    lxw_workbook* wb = file.workbook();
    if (!wb)
        return false;
    Formats formats(wb);
    QSet<QString> taken;
    for (int page = 0; page < book.pageCount(); ++page) {
        const QString name = sheetName(book.pageTitle(page), page, taken);
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.toUtf8().constData());
        if (!ws || !writePage(book, page, ws, formats))
            return false;
        if (page == book.activePage())
            worksheet_activate(ws);
    }
    return file.commit();
}

} // namespace qz::selfreports

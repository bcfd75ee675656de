/*
 * Turns typed text into cell values and cell values back into text to edit, following the cell's
 * data type. A finished text is first sorted by how the type is edited, then trimmed and read by
 * the rules of its type. Figures pass through the wider Number where a step might leave a
 * Decimal's range, and an overflow there becomes a refusal, not an exception for the caller.
 * Nothing is kept between calls.
 */
#include "platform/sheet/view/cellentry.h"

#include "platform/sheet/number.h"
#include "platform/ui/entrycells.h"

#include <QTime>

namespace qz::sheet {

namespace {

// Decimals a typed number keeps: the cell's, within what a cell holds.
int keptPlaces(const CellFormat& f)
{
    // A negative setting becomes 0, and one above the Decimal scale is cut to that scale.
    return qBound(0, f.decimals, Decimal::kScale);
}

ui::CellType numberType(const CellFormat& f)
{
    ui::CellType t = f.type == celltype::Currency ? ui::CellType::currency(keptPlaces(f))
                                                  : ui::CellType::number(keptPlaces(f), ui::CellType().minimum,
                                                                         ui::CellType().maximum);
    return t;
}

// Gives nothing both for a text that is no number and for a number that parses but does not fit a
// Decimal. Callers can't tell the two apart.
std::optional<Decimal> exactNumber(QStringView text, bool grouped = false)
{
    bool tooLarge = false;
    const std::optional<Number> n = grouped ? Number::parseGrouped(text, &tooLarge) : Number::parse(text, &tooLarge);
    if (!n)
        return std::nullopt;
    try {
        return n->toDecimal();
    } catch (const NumberOverflow&) {
        return std::nullopt;
    }
}

QString withoutGrouping(const QString& text)
{
    QString s = text.trimmed();
    // Removes the commas wherever they stand, so "1,234.5" becomes "1234.5".
    s.remove(QLatin1Char(','));
    return s;
}

} // namespace

EditKind editKind(int type)
{
    switch (type) {
    case celltype::StaticText: return EditKind::None;
    case celltype::ComboBox: return EditKind::Combo;
    case celltype::CheckBox: return EditKind::CheckBox;
    case celltype::Button: return EditKind::Button;
    // Types without a case of their own, unknown ones included, are edited as a line of text.
    default: return EditKind::Line;
    }
}

QString editText(const CellValue& value, const CellFormat& format)
{
    if (!value.isNumber())
        return value.displayText();
    // The hundredfold is worked out as a Number because it may exceed what a Decimal holds;
    // 0.000001 edits as "0.0001".
    if (format.type == celltype::Percent)
        return (Number::fromDecimal(value.number()) * Number::fromWhole(100)).toString();
    return value.displayText();
}

std::optional<CellValue> enteredValue(const QString& text, const CellFormat& format)
{
    // This comes before the trimming so that a text keeps its spaces. Spaces alone are thus a
    // value in a text cell, while they empty a number or date cell.
    if (format.type == celltype::Text || editKind(format.type) != EditKind::Line)
        return text.isEmpty() ? CellValue() : CellValue::text(text);
    const QString s = text.trimmed();
    if (s.isEmpty())
        return CellValue();
    switch (format.type) {
    case celltype::Number:
    case celltype::Currency: {
        const ui::CellText t = ui::normaliseCellText(numberType(format), withoutGrouping(s));
        if (!t.ok)
            return std::nullopt;
        const std::optional<Decimal> d = Decimal::parse(t.text);
        return d ? std::optional<CellValue>(CellValue::number(*d)) : std::nullopt;
    }
    case celltype::Percent: {
        QString digits = withoutGrouping(s);
        // One percent sign may follow the figure. The trim below then allows a space before it, as
        // in "12.5 %".
        if (digits.endsWith(QLatin1Char('%')))
            digits.chop(1);
        const std::optional<Number> n = Number::parse(digits.trimmed());
        if (!n)
            return std::nullopt;
        try {
            // The quotient is rounded to the Decimal's six places: "12.34567" is stored as
            // 0.123457.
            return CellValue::number((*n / Number::fromWhole(100)).toDecimal());
        } catch (const NumberOverflow&) {
            return std::nullopt;
        }
    }
    case celltype::Scientific: {
        // Unlike number cells, this doesn't round to the cell's decimals.
        const std::optional<Decimal> d = exactNumber(withoutGrouping(s));
        return d ? std::optional<CellValue>(CellValue::number(*d)) : std::nullopt;
    }
    case celltype::Date: {
        const QDate d = ui::parseCellDate(s);
        if (!d.isValid())
            return std::nullopt;
        return CellValue::text(d.toString(QStringLiteral("yyyy-MM-dd")));
    }
    case celltype::Time: {
        // The first form that fits wins, and missing seconds become zero: "9:05" is kept as
        // "09:05:00".
        for (const char* form : {"H:mm:ss", "H:mm", "H:m:s", "H:m"}) {
            const QTime t = QTime::fromString(s, QString::fromLatin1(form));
            if (t.isValid())
                return CellValue::text(t.toString(QStringLiteral("HH:mm:ss")));
        }
        return std::nullopt;
    }
    default: { // general: a number when the text is one, also grouped by thousands
        if (const std::optional<Decimal> d = exactNumber(s, true))
            return CellValue::number(*d);
        // A text that is no number is kept as typed, with the spaces the number test ignored.
        return CellValue::text(text);
    }
    }
}

std::unique_ptr<QValidator> entryValidator(const CellFormat& format)
{
    if (format.type == celltype::Number)
        return ui::cellValidator(numberType(format));
    return nullptr;
}

bool isTicked(const CellValue& value)
{
    switch (value.type()) {
    case CellValue::Type::Number: return !value.number().isZero();
    case CellValue::Type::Bool: return value.boolean();
    // Only "1" and "TRUE" tick as text, the latter in any case and both with spaces around them.
    // The text "2" does not, though the number 2 does.
    case CellValue::Type::Text: {
        const QString t = value.text().trimmed();
        return t == QLatin1String("1") || t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    }
    default: return false;
    }
}

} // namespace qz::sheet

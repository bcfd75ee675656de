/*
 * Judges and rewrites the text of a cell by its CellType, in two stages. While the user types, a
 * validator passes the unfinished text to checkTyped, which refuses what further typing cannot
 * mend. When a text is finished, normaliseCellText brings it into the held form and says whether
 * it is a value of the cell. Both stages take the number of decimals from cellPlaces, so they
 * agree on it. The functions keep no state between calls.
 */
#include "platform/ui/entrycells.h"

#include <QRegularExpression>
#include <algorithm>

namespace qz::ui {

// ---------------------------------------------------------------- kinds

CellType CellType::text(int maxLength)
{
    CellType t;
    t.maxLength = maxLength;
    return t;
}

CellType CellType::number(int decimals, qz::Decimal minimum, qz::Decimal maximum)
{
    CellType t;
    t.kind = CellKind::Number;
    t.decimals = decimals;
    t.minimum = minimum;
    t.maximum = maximum;
    return t;
}

// The limits stay at CellType's defaults; a caller that needs others sets minimum and maximum on
// the result.
CellType CellType::currency(int decimals)
{
    CellType t;
    t.kind = CellKind::Currency;
    t.decimals = decimals;
    return t;
}

CellType CellType::integer(qz::Decimal minimum, qz::Decimal maximum)
{
    CellType t;
    t.kind = CellKind::Integer;
    t.decimals = 0;
    t.minimum = minimum;
    t.maximum = maximum;
    return t;
}

CellType CellType::date()
{
    CellType t;
    t.kind = CellKind::Date;
    return t;
}

CellType CellType::checkBox()
{
    CellType t;
    t.kind = CellKind::CheckBox;
    return t;
}

CellType CellType::combo(const QStringList& items, const QStringList& codes, bool editable)
{
    CellType t;
    t.kind = CellKind::Combo;
    t.items = items;
    t.codes = codes;
    t.editable = editable;
    return t;
}

CellType CellType::dropDown(int maxLength)
{
    CellType t;
    t.kind = CellKind::DropDown;
    t.maxLength = maxLength;
    return t;
}

CellType CellType::button(const QString& caption)
{
    CellType t;
    t.kind = CellKind::Button;
    t.caption = caption;
    return t;
}

CellType CellType::staticText()
{
    CellType t;
    t.kind = CellKind::Static;
    return t;
}

bool CellType::isTyped() const
{
    switch (kind) {
    case CellKind::Text:
    case CellKind::Number:
    case CellKind::Currency:
    case CellKind::Integer:
    case CellKind::Date:
    case CellKind::DropDown:
        return true;
    case CellKind::Combo:
        return editable;
    default:
        return false;
    }
}

int cellPlaces(const CellType& t)
{
    // Decimals of 12 count as 8 and -1 as 0; an Integer cell ignores the field altogether.
    return t.kind == CellKind::Integer ? 0 : std::clamp(t.decimals, 0, 8);
}

// ---------------------------------------------------------------- typing

namespace {

// Digits, one point and as many decimals as the cell has; a minus sign only
// where negatives are allowed. A value already beyond the limits can only
// grow further and is refused at once.
QValidator::State checkNumber(const CellType& t, const QString& s)
{
    if (s.isEmpty())
        return QValidator::Intermediate;
    const int places = cellPlaces(t);
    static const QRegularExpression withPoint(QStringLiteral("^-?\\d*(\\.\\d*)?$"));
    static const QRegularExpression whole(QStringLiteral("^-?\\d*$"));
    if (!(places > 0 ? withPoint : whole).match(s).hasMatch())
        return QValidator::Invalid;
    if (s.startsWith(QLatin1Char('-')) && !t.minimum.isNegative())
        return QValidator::Invalid;
    const int point = int(s.indexOf(QLatin1Char('.')));
    // With two decimals, "12.345" has 6 - 2 - 1 = 3 characters after the point and is refused.
    if (point >= 0 && s.size() - point - 1 > places)
        return QValidator::Invalid;
    // Digits before the point, the sign not counted: "-123.4" has its point at 4, less 1 gives 3.
    // Leading zeros count towards the 15. The check comes before parsing, so longer runs never
    // reach Decimal.
    const int intDigits = int((point >= 0 ? point : s.size()) - (s.startsWith(QLatin1Char('-')) ? 1 : 0));
    if (intDigits > 15)
        return QValidator::Invalid;
    const auto d = qz::Decimal::parse(s);
    if (!d)
        return QValidator::Intermediate; // "-", "." or "-."
    // More digits move a number away from zero, so a positive one above the maximum cannot come
    // back, nor can a negative one below the minimum.
    if (*d > t.maximum && !d->isNegative())
        return QValidator::Invalid;
    if (*d < t.minimum && d->isNegative())
        return QValidator::Invalid;
    // Outside the limits but still on the way: with limits 10 to 50, "5" may become "50"; with
    // limits -100 to -10, "-5" may become "-50".
    if (*d > t.maximum || *d < t.minimum)
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

QValidator::State checkDate(const QString& s)
{
    // Ten characters are the length of "yyyy-MM-dd". Even a complete date stays Intermediate here.
    static const QRegularExpression re(QStringLiteral("^[0-9./-]{0,10}$"));
    return re.match(s).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

class CellValidator : public QValidator {
public:
    CellValidator(const CellType& t, bool takeWords) : t_(t), takeWords_(takeWords) {}
    State validate(QString& s, int&) const override
    {
        // Asked before checkTyped, which would refuse "DK0003" at its first letter. A comma, plus
        // sign or blank alone does not count as a word, so checkTyped still refuses "1,2".
        if (takeWords_ && t_.isNumeric() && holdsNonNumberText(s))
            return Intermediate;
        return checkTyped(t_, s);
    }

private:
    CellType t_;
    bool takeWords_;
};

} // namespace

QValidator::State checkTyped(const CellType& t, const QString& typed)
{
    if (t.isNumeric())
        return checkNumber(t, typed);
    if (t.kind == CellKind::Date)
        return checkDate(typed);
    return QValidator::Acceptable;
}

std::unique_ptr<QValidator> cellValidator(const CellType& t)
{
    if (t.isNumeric() || t.kind == CellKind::Date)
        return std::make_unique<CellValidator>(t, false);
    return nullptr;
}

bool holdsNonNumberText(const QString& typed)
{
    for (const QChar ch : typed) {
        const bool numberChar = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.')
            || ch == QLatin1Char('-') || ch == QLatin1Char('+') || ch == QLatin1Char(',') || ch.isSpace();
        if (!numberChar)
            return true;
    }
    return false;
}

std::unique_ptr<QValidator> gridEditorValidator(const CellType& t)
{
    // The flag matters to number kinds alone; a date cell is checked the same with or without it.
    if (t.isNumeric() || t.kind == CellKind::Date)
        return std::make_unique<CellValidator>(t, true);
    return nullptr;
}

// ---------------------------------------------------------------- held text

QDate parseCellDate(const QString& s)
{
    // The first format that gives a real date wins. "2024-02-30" has the right shape but is no day
    // of the calendar, so it ends as an invalid date. Blanks are not dropped here;
    // normaliseCellText trims before it calls.
    for (const char* f : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

CellText normaliseCellText(const CellType& t, const QString& text)
{
    if (t.isNumeric()) {
        const QString s = text.trimmed();
        if (s.isEmpty())
            return {};
        const auto d = qz::Decimal::parse(s);
        if (!d)
            return {text, false};
        const int places = cellPlaces(t);
        // Rounded first, then held against the limits: with two decimals and a maximum of 100,
        // "100.004" becomes 100.00 and passes, while "100.005" becomes 100.01 and does not.
        const qz::Decimal r = d->rounded(places);
        return {r.toString(places), !(r < t.minimum || r > t.maximum)};
    }
    if (t.kind == CellKind::Date) {
        const QString s = text.trimmed();
        if (s.isEmpty())
            return {};
        const QDate d = parseCellDate(s);
        if (!d.isValid())
            return {text, false};
        return {d.toString(QStringLiteral("yyyy-MM-dd")), true};
    }
    return {text, true};
}

QString cellDisplayText(const CellType& t, const QString& text)
{
    switch (t.kind) {
    case CellKind::CheckBox:
    case CellKind::Button:
        return {};
    case CellKind::Currency: {
        const auto d = qz::Decimal::parse(text);
        // A text that does not parse, such as a word written by code, is shown as it is held.
        return d ? d->toGroupedString(t.decimals) : text;
    }
    default:
        return text;
    }
}

Qt::Alignment cellAlignment(const CellType& t)
{
    if (t.isNumeric())
        return Qt::AlignRight | Qt::AlignVCenter;
    if (t.kind == CellKind::CheckBox)
        return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

bool isTickedText(const QString& text)
{
    return text.trimmed() == QLatin1String("1");
}

} // namespace qz::ui

#pragma once
// What a cell of the entry grid may hold: the cell kinds and their rules.
//
// A cell holds a text. Number cells hold their number as plain text with the
// cell's decimals ("1234.50"), date cells a date as "yyyy-MM-dd", check boxes
// "1" when ticked; an empty text is an empty cell. The rules here say what a
// typed text may become, how a finished text is written and how a text is
// shown. They need no widget: the entry grid (entrygrid.h) applies them while
// the user types, and the windows may ask them too.
#include "platform/decimal/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QValidator>
#include <memory>

namespace qz::ui {

enum class CellKind {
    Text,     // free text, optional maximum length
    Number,   // decimal number with decimals, minimum and maximum
    Currency, // as Number, shown with thousands separators
    Integer,  // whole number with minimum and maximum
    Date,     // a date, kept as "yyyy-MM-dd"
    CheckBox, // "1" ticked, "0" or empty not
    Combo,    // a choice from a list (with a hidden code per entry)
    DropDown, // typed text with a drop-down button and no list: the window answers the button
    Button,   // a push button showing its caption
    Static,   // read-only text, shown without the lock colour
};

struct CellType {
    CellKind kind = CellKind::Text;
    int maxLength = 0; // Text, DropDown, editable Combo; 0: no limit
    int decimals = 2;  // Number, Currency
    qz::Decimal minimum = qz::Decimal::fromUnits(-99999999999990000LL);
    qz::Decimal maximum = qz::Decimal::fromUnits(99999999999990000LL);
    QStringList items; // Combo: the entries shown
    QStringList codes; // Combo: hidden code of each entry (parallel to items)
    bool editable = false; // Combo: the text may also be typed
    QString caption;       // Button

    static CellType text(int maxLength = 0);
    static CellType number(int decimals, qz::Decimal minimum, qz::Decimal maximum);
    static CellType currency(int decimals = 2);
    static CellType integer(qz::Decimal minimum, qz::Decimal maximum);
    static CellType date();
    static CellType checkBox();
    static CellType combo(const QStringList& items, const QStringList& codes = {}, bool editable = false);
    static CellType dropDown(int maxLength = 0);
    static CellType button(const QString& caption);
    static CellType staticText();

    bool isNumeric() const { return kind == CellKind::Number || kind == CellKind::Currency || kind == CellKind::Integer; }
    // Whether the cell takes typed text.
    bool isTyped() const;
};

// Decimals a number cell keeps: 0 for whole numbers, else 0 to 8.
int cellPlaces(const CellType& t);

// Whether a text typed so far can become a value of the cell:
// Invalid - no further typing can make it one (a letter in a number, a
//           third decimal, a minus where negatives are not allowed, a value
//           already beyond a limit that typing can only move further out);
// Intermediate - not yet ("", "-", "." or below the minimum);
// Acceptable - a value of the cell.
// Dates are Intermediate while they hold digits and separators only; they
// are checked whole when the edit ends. Kinds without a rule: Acceptable.
QValidator::State checkTyped(const CellType& t, const QString& typed);
// The check above as a validator for an editor; nullptr for kinds without one.
std::unique_ptr<QValidator> cellValidator(const CellType& t);

// Whether a text holds a character that no number is written with: anything
// but the digits 0 to 9, a point, a sign, a grouping comma and blanks (a
// letter, another symbol, a full-width digit). Typed into a number cell of
// the entry grid, such a text stays in view as it was typed and is refused
// whole when the cell is left: its digits never become a number of their own
// ("DK0003" is not 3).
bool holdsNonNumberText(const QString& typed);
// The validator of the entry grid's editor: cellValidator, except that a
// number cell also takes a text that holdsNonNumberText, to be refused whole.
std::unique_ptr<QValidator> gridEditorValidator(const CellType& t);

// A date as typed: "2024-02-05", "2024-2-5", "2024/2/5", "2024.2.5" or
// "20240205"; an invalid date when it is none of them.
QDate parseCellDate(const QString& s);

// The text a cell holds after `text` was typed or written into it: numbers
// rounded half away from zero to the cell's decimals, dates written
// "yyyy-MM-dd", blanks around a number or date dropped, an empty text kept
// empty; other kinds hold the text unchanged. `ok` is false when the text is
// no value of the cell: not a number or date (the text comes back
// unchanged), or a number outside the cell's limits (it comes back rounded).
struct CellText {
    QString text;
    bool ok = true;
};
CellText normaliseCellText(const CellType& t, const QString& text);

// The text shown for a held text: currency grouped by thousands, nothing on
// a check box or button (they are drawn), everything else as held.
QString cellDisplayText(const CellType& t, const QString& text);
// Where a cell's text sits: numbers right, check boxes centred, the rest left.
Qt::Alignment cellAlignment(const CellType& t);
// Whether a check-box text is ticked ("1", blanks aside).
bool isTickedText(const QString& text);

} // namespace qz::ui

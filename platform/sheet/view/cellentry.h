#pragma once
// Typing into a cell of the sheet view, by the cell's data type: which cells
// take typed text, the text an edit starts from, and the value a finished
// text becomes. No widgets; the view applies these rules.
#include "platform/sheet/cellformat.h"
#include "platform/sheet/value.h"

#include <QString>
#include <QValidator>
#include <memory>
#include <optional>

namespace qz::sheet {

// How a cell of a type is changed by the user.
enum class EditKind {
    None,     // static text: never typed into
    Line,     // a line of text (general, text, the number types, date, time)
    Combo,    // a choice from the cell's list
    CheckBox, // ticked and unticked by a click or the space bar
    Button,   // pressed: the view raises a click, the value stays
};
EditKind editKind(int type);

// The text an edit of the cell starts from: numbers without grouping (a
// percentage as its hundredfold: 0.125 edits as "12.5"), everything else as
// it shows.
QString editText(const CellValue& value, const CellFormat& format);

// The value a finished text becomes in a cell of the format; nothing when
// the text is no value of the type (a letter in a number, no date). An
// empty text empties the cell. General cells take a number when the text
// is one (plain, or grouped by thousands: "1,234.50"), else the text (also a
// number beyond what a cell holds, which formulas then refuse); text cells take the text as typed; number cells
// round to their decimals (at most six places are kept); a percentage
// typed "12.5" or "12.5%" is 0.125; dates are kept as "yyyy-MM-dd", times
// as "HH:mm:ss".
std::optional<CellValue> enteredValue(const QString& text, const CellFormat& format);

// A validator that refuses keystrokes no number can follow (number and
// currency cells); nullptr for the other types.
std::unique_ptr<QValidator> entryValidator(const CellFormat& format);

// Whether a check-box cell's value is ticked (a non-zero number, "1", TRUE).
bool isTicked(const CellValue& value);

} // namespace qz::sheet

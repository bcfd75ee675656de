#pragma once
// The arithmetic between the amount cells of one line of an entry grid of
// voucher lines (the voucher form's, the template editor's): amount in the
// line's currency = quantity × unit price, debit or credit = that amount ×
// exchange rate. When one cell of a line changes, deriveAmounts says which
// other cells follow and what they become; the grid reads the line from its
// cells and writes the answer back (setLineAmounts, vouchergrid.h).
#include "platform/decimal/decimal.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::voucher {

// A number cell of the line.
struct AmountCell {
    QString text;
    bool filled = false;
    Decimal value;

    // The voucher form's cell: filled when its text is a number; an empty
    // text, or one still being typed that is no number yet ("-", "."),
    // counts as empty.
    static AmountCell of(const QString& text);
    // The template editor's cell: filled ("present") when its text has at
    // least one character, its value the number the text holds, 0 for one
    // that is no number yet ("-", "."). A word being typed into the cell, to
    // be refused (holdsNonNumberText), counts as empty.
    static AmountCell typed(const QString& text);
};

// Whose rules a line follows; they differ in three places:
//  - a base amount derived on a quantity line in the base currency goes, with
//    both amounts filled, to the debit when it is filled: the voucher form
//    asks it to be non-zero as well, the template editor does not;
//  - a debit or credit typed on such a line: the voucher form writes the
//    amount in the line's currency as the same text and the price = amount /
//    quantity; the template editor writes that amount as a number and the
//    quantity = amount / price;
//  - an amount in the line's currency typed on a foreign line without
//    quantity: the voucher form also derives the quantity when a price is
//    filled, the template editor does not.
enum class LineRules { Voucher, Template };

struct LineAmounts {
    QString unitGroup;  // column 11: a quantity line when neither empty nor "0"
    QString currencyId; // stored id of column 3: a foreign line when neither empty nor "1"
    QString side;       // column 22: "1" an account on the debit side
    AmountCell rate;      // column 4
    AmountCell amountFor; // column 5, in the line's currency
    AmountCell price;     // column 7
    AmountCell qty;       // column 8
    AmountCell debit;     // column 9, absolute value
    AmountCell credit;    // column 10, absolute value
};

// A text to write into a column of the same line.
struct AmountWrite {
    int col = 0;
    QString text;
    bool operator==(const AmountWrite&) const = default;
};

// What follows from a change of column `col` of the line, in the order of
// writing (columns 4, 5, 7, 8, 9 and 10 start anything). A division by zero,
// or a result too large to hold, writes nothing into its cell. Only the
// quantity derived from the amount in the line's currency is rounded (to a
// whole number, an exact half to the even one); the rest are written
// unrounded, as far as Decimal holds them.
//
// With both debit and credit empty, a base amount goes to the debit of an
// account on the debit side; otherwise to the credit, except that a changed
// rate writes nothing then. With one of them filled it goes to the debit when
// the debit is filled, else to the credit.
QVector<AmountWrite> deriveAmounts(int col, const LineAmounts& line, LineRules rules = LineRules::Voucher);

// a / b as a whole number, an exact half going to the even neighbour;
// nothing for b = 0 or a result too large to hold.
std::optional<Decimal> overToEven(const Decimal& a, const Decimal& b);

} // namespace qz::voucher

#pragma once
// The arithmetic between the amount cells of one voucher line: amount in the
// line's currency = quantity × unit price, debit or credit = that amount ×
// exchange rate. When one cell of a line changes, deriveAmounts says which
// other cells follow and what they become; the voucher grid reads the line
// from its cells and writes the answer back.
#include "platform/decimal/decimal.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::voucher {

// A number cell of the line. It is filled when its text is a number; an
// empty text, or one still being typed that is no number yet ("-", "."),
// counts as empty.
struct AmountCell {
    QString text;
    bool filled = false;
    Decimal value;

    static AmountCell of(const QString& text);
};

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
// writing. A division by zero, or a result too large to hold, writes nothing
// into its cell. Only the quantity derived from the amount in the line's
// currency is rounded (to a whole number, an exact half to the even one).
QVector<AmountWrite> deriveAmounts(int col, const LineAmounts& line);

// a / b as a whole number, an exact half going to the even neighbour;
// nothing for b = 0 or a result too large to hold.
std::optional<Decimal> overToEven(const Decimal& a, const Decimal& b);

} // namespace qz::voucher

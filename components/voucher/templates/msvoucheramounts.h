#pragma once
// The arithmetic between the amount cells of one template line: amount in the
// line's currency = quantity × unit price, debit or credit = that amount ×
// exchange rate. When one cell of a line changes, deriveTemplateAmounts says
// which other cells follow and what they become; the template grid reads the
// line from its cells and writes the answer back.
//
// Template lines keep the sign in the number (a negative debit is "-250"),
// and a derived amount goes to the debit or credit by one of two rules:
// with both empty, rule 1 writes the debit of a debit-side account and
// nothing otherwise, rule 2 the debit of a debit-side account and the credit
// otherwise; with either present, both write the debit when it is present
// and the credit otherwise. A division needs a present, non-zero divisor.
// Only the quantity derived from the amount in the line's currency is
// rounded (to a whole number, an exact half to the even neighbour); the rest
// are written unrounded, as far as Decimal holds them. A result too large to
// hold writes nothing into its cell.
#include "components/voucher/entry/voucheramounts.h"

namespace qz::voucher {

// A number cell of a template line: present when its text has at least one
// character; its value is the number the text holds, 0 for a text that is
// no number yet ("-", ".").
struct TemplateCell {
    bool present = false;
    Decimal value;

    static TemplateCell of(const QString& text);
};

struct TemplateLine {
    bool quantity = false; // column 11 neither empty nor "0"
    bool foreign = false;  // stored id of column 3 neither empty nor "1"
    bool debitSide = false; // column 22 is "1"
    TemplateCell rate;      // column 4
    TemplateCell amountFor; // column 5, in the line's currency
    TemplateCell price;     // column 7
    TemplateCell qty;       // column 8
    TemplateCell debit;     // column 9
    TemplateCell credit;    // column 10
};

// What follows from a change of column `col` of the line, in the order of
// writing (columns 4, 5, 7, 8, 9 and 10 start anything).
QVector<AmountWrite> deriveTemplateAmounts(int col, const TemplateLine& line);

} // namespace qz::voucher

/*
 * Works out, for one changed amount cell of a template line, the list of writes that bring its
 * other amounts back in step. deriveTemplateAmounts builds a short-lived Derivation over the
 * caller's line; run picks one of four routines by the line's quantity and foreign flags, and that
 * routine switches on the changed column. The line itself is not altered: results go through put
 * into out_, and a missing input or an overflow just leaves a write out.
 */
#include "components/voucher/templates/msvoucheramounts.h"

#include "components/voucher/entry/vouchercolumns.h"

#include <functional>
#include <optional>

namespace qz::voucher {

namespace {

using Result = std::optional<Decimal>;

// A product or quotient; nothing when it does not fit a Decimal.
Result exact(const std::function<Decimal()>& f)
{
    try {
        return f();
    } catch (const DecimalOverflow&) {
        return std::nullopt;
    }
}

Result times(const Decimal& a, const Decimal& b)
{
    return exact([&] { return a * b; });
}

// Only by a non-zero divisor.
Result over(const Decimal& a, const Result& b)
{
    // Taking the divisor as a Result lets an overflowed product be passed straight in; it gives
    // nothing, as a zero divisor does.
    if (!b || b->isZero())
        return std::nullopt;
    return exact([&] { return a / *b; });
}

bool nonZero(const TemplateCell& c)
{
    return c.present && !c.value.isZero();
}

// Holds the line by reference, so the line must outlive the object. One run per object: out_ is
// not emptied between calls.
class Derivation {
public:
    explicit Derivation(const TemplateLine& line) : l_(line) {}

    QVector<AmountWrite> run(int col)
    {
        if (l_.quantity && l_.foreign)
            foreignQuantity(col);
        else if (l_.quantity)
            baseQuantity(col);
        else if (l_.foreign)
            foreignOnly(col);
        else
            baseOnly(col);
        return out_;
    }

private:
    // The side of a derived base amount; 0 for none (rule 1 only).
    int side(bool rule2) const
    {
        // A debit holding "0" is present, so it keeps the result on the debit even for a
        // credit-side account.
        if (!l_.debit.present && !l_.credit.present)
            return l_.debitSide ? kColDebit : rule2 ? kColCredit : 0;
        return l_.debit.present ? kColDebit : kColCredit;
    }

    // Column 0 and an empty result are dropped here, so callers hand both on unchecked.
    void put(int col, const Result& v)
    {
        if (col != 0 && v)
            out_.push_back({col, v->toString()});
    }

    void rateChanged()
    {
        if (l_.amountFor.present && nonZero(l_.rate))
            put(side(false), times(l_.rate.value, l_.amountFor.value));
    }

    // The amount in the line's currency changed: the base amount follows.
    bool amountForChanged()
    {
        // The answer tells whether the inputs were usable, not whether a write was made: an
        // overflowing product still returns true.
        if (!(l_.amountFor.present && nonZero(l_.rate)))
            return false;
        put(side(true), times(l_.rate.value, l_.amountFor.value));
        return true;
    }

    // The amount in the line's currency from a base amount at the rate.
    bool baseChangedAtRate(const TemplateCell& base)
    {
        if (!(base.present && nonZero(l_.rate)))
            return false;
        put(kColAmountFor, over(base.value, l_.rate.value));
        return true;
    }

    void foreignQuantity(int col)
    {
        switch (col) {
        case kColRate: rateChanged(); break;
        case kColAmountFor:
            if (amountForChanged() && nonZero(l_.price))
                put(kColQty, overToEven(l_.amountFor.value, l_.price.value));
            break;
        case kColPrice:
        case kColQty:
            // Presence is enough here, so a quantity or rate of 0 writes zeros. Quantity 3, price
            // 10 and rate 7 write 30 to the amount and 210 to the base side.
            if (l_.price.present && l_.qty.present) {
                const Result amount = times(l_.qty.value, l_.price.value);
                put(kColAmountFor, amount);
                if (l_.rate.present && amount)
                    put(side(true), times(*amount, l_.rate.value));
            }
            break;
        case kColDebit:
        case kColCredit: {
            const TemplateCell& base = col == kColDebit ? l_.debit : l_.credit;
            // Divides the base by price times rate, not the amount just derived by the price: 210
            // / (10 × 7) gives quantity 3.
            if (baseChangedAtRate(base) && nonZero(l_.price))
                put(kColQty, over(base.value, times(l_.price.value, l_.rate.value)));
            break;
        }
        default: break;
        }
    }

    void baseQuantity(int col)
    {
        switch (col) {
        case kColPrice:
        case kColQty:
            if (l_.price.present && l_.qty.present) {
                const Result amount = times(l_.qty.value, l_.price.value);
                // Without a foreign currency one product serves both cells: 4 at 2.5 writes 10 to
                // each.
                put(side(true), amount);
                put(kColAmountFor, amount);
            }
            break;
        case kColDebit:
        case kColCredit: {
            const TemplateCell& base = col == kColDebit ? l_.debit : l_.credit;
            if (!base.present)
                break;
            // Copied even when the price is empty or zero; only the quantity needs a divisor. A
            // debit of 10 at price 4 gives quantity 2.5.
            put(kColAmountFor, base.value);
            if (nonZero(l_.price))
                put(kColQty, over(base.value, l_.price.value));
            break;
        }
        default: break;
        }
    }

    void foreignOnly(int col)
    {
        switch (col) {
        case kColRate: rateChanged(); break;
        case kColAmountFor: amountForChanged(); break;
        case kColDebit: baseChangedAtRate(l_.debit); break;
        case kColCredit: baseChangedAtRate(l_.credit); break;
        default: break;
        }
    }

    void baseOnly(int col)
    {
        const TemplateCell* base = col == kColDebit ? &l_.debit : col == kColCredit ? &l_.credit : nullptr;
        if (base && base->present)
            put(kColAmountFor, base->value);
    }

    const TemplateLine& l_;
    QVector<AmountWrite> out_;
};

} // namespace

TemplateCell TemplateCell::of(const QString& text)
{
    TemplateCell c;
    // Tested before trimming, so a cell holding only blanks counts as present.
    c.present = !text.isEmpty();
    if (const auto v = Decimal::parse(text.trimmed()))
        c.value = *v;
    return c;
}

QVector<AmountWrite> deriveTemplateAmounts(int col, const TemplateLine& line)
{
    return Derivation(line).run(col);
}

} // namespace qz::voucher

/*
 * Works out which cells of a voucher line must be rewritten after one cell changed, and with what
 * text. deriveAmounts sets up a Derivation for the line, and run chooses one of four rule sets by
 * whether the line carries a unit group and a foreign currency. The rule set appends its writes to
 * one list, which is the answer. Formulas read the line as it was passed in, so an earlier write
 * in the list does not affect a later one. A result that cannot be held is left out, and that cell
 * keeps its text.
 */
#include "components/voucher/entry/voucheramounts.h"

#include "components/voucher/entry/vouchercolumns.h"
#include "platform/ui/entrycells.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace qz::voucher {

namespace {

using i128 = __int128;
using Result = std::optional<Decimal>;

bool fits(i128 units)
{
    return units <= i128(std::numeric_limits<std::int64_t>::max())
        && units >= i128(std::numeric_limits<std::int64_t>::min());
}

// Products and quotients that do not fit a Decimal, and quotients by zero,
// answer nothing.
Result times(const Decimal& a, const Decimal& b)
{
    // Both factors carry the scale kUnit, so their product carries it twice and is divided by it
    // once. Multiplying in 128 bits keeps the product from overflowing before it is tested.
    if (!fits(i128(a.units()) * b.units() / Decimal::kUnit))
        return std::nullopt;
    return a * b;
}

// The divisor may itself be a failed product; it then passes through as no result, so callers can
// nest times inside over.
Result over(const Decimal& a, const Result& b)
{
    if (!b || b->isZero() || !fits(i128(a.units()) * Decimal::kUnit / b->units()))
        return std::nullopt;
    return a / *b;
}

} // namespace

// a / b as a whole number, an exact half going to the even neighbour.
std::optional<Decimal> overToEven(const Decimal& a, const Decimal& b)
{
    if (b.isZero())
        return std::nullopt;
    // The scales cancel, so q is already the whole quotient, cut towards zero. For 7 / 2 it is 3
    // with an exact half left; 3 is odd, so the answer is 4. For 5 / 2 it is 2, which is even and
    // stays.
    i128 q = i128(a.units()) / b.units();
    const i128 r = i128(a.units()) % b.units();
    const i128 twice = 2 * (r < 0 ? -r : r);
    // Widened before the sign is turned, since the lowest 64-bit value has no positive counterpart
    // in 64 bits.
    const i128 den = b.units() < 0 ? -i128(b.units()) : i128(b.units());
    // The sign comes from the operands because q may be 0: -3 / 4 gives q = 0 and must still round
    // to -1.
    const bool negative = (a.isNegative()) != (b.isNegative());
    if (twice > den || (twice == den && q % 2 != 0))
        q += negative ? -1 : 1;
    if (!fits(q * Decimal::kUnit))
        return std::nullopt;
    return Decimal::fromUnits(std::int64_t(q * Decimal::kUnit));
}

namespace {

// The second argument is the code that means nothing special: "0" for no unit group, "1" for the
// base currency. Blank text counts the same.
bool isSet(const QString& flag, const char* none)
{
    const QString t = flag.trimmed();
    return !t.isEmpty() && t != QLatin1String(none);
}

// Keeps a reference to the line, which must outlive it, and collects into out_, so an object
// serves for one run.
class Derivation {
public:
    Derivation(const LineAmounts& line, LineRules rules) : l_(line), template_(rules == LineRules::Template) {}

    QVector<AmountWrite> run(int col)
    {
        // Set before the branch, because amountForChanged reads it on both kinds of foreign line.
        quantityLine = isSet(l_.unitGroup, "0");
        const bool foreign = isSet(l_.currencyId, "1");
        if (quantityLine && foreign)
            foreignQuantity(col);
        else if (quantityLine)
            baseQuantity(col);
        else if (foreign)
            foreignOnly(col);
        else
            baseOnly(col);
        return out_;
    }

private:
    // The debit or credit column that a derived base amount goes to. With
    // both empty it follows the account's side; otherwise the filled one
    // (rule two: the debit only when it is also non-zero).
    int target(bool debitMustBeNonZero) const
    {
        if (!l_.debit.filled && !l_.credit.filled)
            return l_.side.trimmed() == QLatin1String("1") ? kColDebit : kColCredit;
        // With a debit of 0 and a credit of 50, rule two picks the credit; without it the debit is
        // chosen.
        const bool debit = l_.debit.filled && (!debitMustBeNonZero || !l_.debit.value.isZero());
        return debit ? kColDebit : kColCredit;
    }

    void put(int col, const Result& v)
    {
        if (v)
            out_.push_back({col, v->toString()});
    }

    // Rate changed: the base amount follows, on a line that already has an
    // amount or whose account is on the debit side.
    void rateChanged()
    {
        // The side test here keeps target from choosing the credit when both amounts are empty.
        const AmountCell &r = l_.rate, &a = l_.amountFor;
        if (a.filled && r.filled && !r.value.isZero()
            && (l_.debit.filled || l_.credit.filled || l_.side.trimmed() == QLatin1String("1")))
            put(target(false), times(r.value, a.value));
    }

    // Amount in the line's currency changed: the base amount follows, and the
    // quantity when there is a price.
    void amountForChanged()
    {
        const AmountCell &r = l_.rate, &a = l_.amountFor;
        if (!(r.filled && a.filled && !r.value.isZero()))
            return;
        put(target(false), times(a.value, r.value));
        // A price of 40 and an amount of 100 give 2.5, written as 2. A zero price writes no
        // quantity.
        if (l_.price.filled && (quantityLine || !template_))
            put(kColQty, overToEven(a.value, l_.price.value));
    }

    void foreignQuantity(int col)
    {
        const AmountCell &r = l_.rate, &p = l_.price;
        switch (col) {
        case kColRate: rateChanged(); break;
        case kColAmountFor: amountForChanged(); break;
        case kColPrice:
        case kColQty:
            if (p.filled && l_.qty.filled) {
                const Result amount = times(l_.qty.value, p.value);
                put(kColAmountFor, amount);
                // A zero rate is let through here and gives a base amount of 0, unlike in the
                // other cases of a foreign quantity line.
                if (r.filled)
                    put(target(false), amount ? times(r.value, *amount) : std::nullopt);
            }
            break;
        case kColDebit:
        case kColCredit: {
            const AmountCell& base = col == kColDebit ? l_.debit : l_.credit;
            if (r.filled && base.filled && !r.value.isZero()) {
                put(kColAmountFor, over(base.value, r.value));
                // A base amount of 700 at price 10 and rate 7 gives 700 / 70 = 10.
                if (p.filled)
                    put(kColQty, over(base.value, times(p.value, r.value)));
            }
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
            if (l_.price.filled && l_.qty.filled) {
                const Result amount = times(l_.qty.value, l_.price.value);
                put(target(!template_), amount);
                put(kColAmountFor, amount);
            }
            break;
        case kColDebit:
        case kColCredit: {
            const AmountCell& base = col == kColDebit ? l_.debit : l_.credit;
            if (template_) {
                if (base.filled) {
                    put(kColAmountFor, base.value);
                    if (l_.price.filled)
                        put(kColQty, over(base.value, l_.price.value));
                }
            } else if (base.filled && !base.value.isZero()) {
                // The typed text is passed on unchanged, so "12.50" keeps its last zero, which a
                // trip through Decimal need not preserve.
                out_.push_back({kColAmountFor, base.text});
                if (l_.qty.filled && l_.qty.text.trimmed() != QLatin1String("0"))
                    put(kColPrice, over(base.value, l_.qty.value));
            }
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
        case kColDebit:
        case kColCredit: {
            const AmountCell& base = col == kColDebit ? l_.debit : l_.credit;
            // A zero rate needs no test of its own, as over answers nothing for it.
            if (l_.rate.filled && base.filled)
                put(kColAmountFor, over(base.value, l_.rate.value));
            break;
        }
        default: break;
        }
    }

    void baseOnly(int col)
    {
        if (col != kColDebit && col != kColCredit)
            return;
        const AmountCell& base = col == kColDebit ? l_.debit : l_.credit;
        if (base.filled)
            put(kColAmountFor, base.value);
    }

    const LineAmounts& l_;
    const bool template_;
    bool quantityLine = false;
    QVector<AmountWrite> out_;
};

} // namespace

AmountCell AmountCell::of(const QString& text)
{
    AmountCell c;
    c.text = text;
    if (const auto v = Decimal::parse(text.trimmed())) {
        c.filled = true;
        c.value = *v;
    }
    return c;
}

AmountCell AmountCell::typed(const QString& text)
{
    AmountCell c;
    c.text = text;
    // A cell can be filled while its value stays 0, as with "-"; the next step takes a number only
    // for a filled cell.
    c.filled = !text.isEmpty() && !ui::holdsNonNumberText(text);
    if (const auto v = Decimal::parse(text.trimmed()); v && c.filled)
        c.value = *v;
    return c;
}

QVector<AmountWrite> deriveAmounts(int col, const LineAmounts& line, LineRules rules)
{
    return Derivation(line, rules).run(col);
}

} // namespace qz::voucher

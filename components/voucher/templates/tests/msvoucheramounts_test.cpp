// The template line's arithmetic as one table: quantity or not × foreign or
// base currency × the column changed; and where it parts from the voucher
// form's, which is the same routine.
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/voucheramounts.h"

#include <array>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::voucher;

namespace {

// The lines of the tables: quantity or not × foreign or base currency.
enum Row { QF, QB, NF, NB };

// A case: the line (its kind, the account's side, the texts of rate, amount,
// price, quantity, debit and credit), the column changed, the writes by the
// template editor's rules and, where given, by the voucher form's.
struct AmountCase {
    const char* what;
    Row row;
    bool debitSide;
    const char *rate, *amount, *price, *qty, *debit, *credit;
    int col;
    const char* expected;
    const char* voucher = nullptr;
};

// The line of a case as the template editor reads its cells (typed) or as
// the voucher form does: unit group 50 on a quantity line, currency 3 on a
// foreign one.
LineAmounts line(const AmountCase& c, bool typed)
{
    const auto cell = typed ? &AmountCell::typed : &AmountCell::of;
    LineAmounts l;
    l.unitGroup = c.row == QF || c.row == QB ? QStringLiteral("50") : QString();
    l.currencyId = c.row == QF || c.row == NF ? QStringLiteral("3") : QStringLiteral("1");
    l.side = c.debitSide ? QStringLiteral("1") : QStringLiteral("-1");
    const std::array<const char*, 6> texts = {c.rate, c.amount, c.price, c.qty, c.debit, c.credit};
    AmountCell* cells[] = {&l.rate, &l.amountFor, &l.price, &l.qty, &l.debit, &l.credit};
    for (int k = 0; k < 6; ++k)
        *cells[k] = cell(QString::fromUtf8(texts[k]));
    return l;
}

// "col=text col=text" of the writes.
QString writes(const QVector<AmountWrite>& w)
{
    QStringList out;
    for (const AmountWrite& a : w)
        out << QStringLiteral("%1=%2").arg(a.col).arg(a.text);
    return out.join(' ');
}

} // namespace

TEST(TemplateAmounts, FollowTheChangedCell)
{
    const AmountCase cases[] = {
        // quantity, foreign currency
        {"amount 5 at rate 3, price 2: quantity 2 (half to even)", QF, false, "3", "5", "2", "", "", "", kColAmountFor,
         "10=15 8=2"},
        {"amount 7: quantity 4 (half to even)", QF, true, "3", "7", "2", "", "", "", kColAmountFor, "9=21 8=4"},
        {"amount -5 at price 2: quantity -2", QF, true, "3", "-5", "2", "", "", "", kColAmountFor, "9=-15 8=-2"},
        {"amount without price: only the side", QF, false, "3", "5", "", "", "", "9", kColAmountFor, "10=15"},
        {"amount at price 0: no quantity", QF, false, "3", "5", "0", "", "1", "", kColAmountFor, "9=15"},
        {"amount at rate 0: nothing", QF, true, "0", "5", "2", "", "", "", kColAmountFor, ""},
        {"rate, both sides empty, credit account: nothing", QF, false, "3", "5", "2", "", "", "", kColRate, ""},
        {"rate, both sides empty, debit account", QF, true, "3", "5", "2", "", "", "", kColRate, "9=15"},
        {"rate, credit present", QF, false, "3", "5", "", "", "", "0", kColRate, "10=15"},
        {"price: amount and side", QF, false, "3", "", "2", "4", "", "", kColPrice, "5=8 10=24"},
        {"quantity without rate: amount only", QF, true, "", "", "2", "4", "", "", kColQty, "5=8"},
        {"quantity without price: nothing", QF, true, "3", "", "", "4", "", "", kColQty, ""},
        {"debit: amount and quantity", QF, true, "4", "", "5", "", "100", "", kColDebit, "5=25 8=5"},
        {"credit without price", QF, false, "4", "", "", "", "", "100", kColCredit, "5=25"},
        {"credit at rate 0: nothing", QF, false, "0", "", "5", "", "", "100", kColCredit, ""},
        // quantity, base currency
        {"debit 300 at price 30: amount 300, quantity 10", QB, true, "1", "", "30", "", "300", "", kColDebit,
         "5=300 8=10"},
        {"credit at price 0: amount only", QB, false, "1", "", "0", "", "", "300", kColCredit, "5=300"},
        {"price, credit present: credit and amount", QB, true, "1", "", "30", "10", "", "5", kColPrice,
         "10=300 5=300"},
        {"quantity, both empty, credit account", QB, false, "1", "", "30", "10", "", "", kColQty, "10=300 5=300"},
        {"rate starts nothing", QB, true, "2", "5", "30", "10", "", "", kColRate, ""},
        {"amount starts nothing", QB, true, "2", "5", "30", "10", "", "", kColAmountFor, ""},
        // no quantity, foreign currency
        {"amount, both empty, credit account: the credit", NF, false, "2", "10", "", "", "", "", kColAmountFor, "10=20"},
        {"rate, both empty, credit account: nothing", NF, false, "2", "10", "", "", "", "", kColRate, ""},
        {"debit at rate 0 leaves the amount", NF, true, "0", "7", "", "", "100", "", kColDebit, ""},
        {"debit at rate 3: unrounded", NF, true, "3", "", "", "", "100", "", kColDebit, "5=33.333333"},
        {"price starts nothing", NF, true, "3", "", "2", "4", "", "", kColPrice, ""},
        // no quantity, base currency
        {"debit", NB, true, "", "", "", "", "12.5", "", kColDebit, "5=12.5"},
        {"negative credit", NB, false, "", "", "", "", "", "-3", kColCredit, "5=-3"},
        {"emptied debit: nothing", NB, true, "", "", "", "", "", "", kColDebit, ""},
        {"quantity starts nothing", NB, true, "", "", "2", "4", "", "", kColQty, ""},
        // too large to hold: nothing
        {"product beyond Decimal", QF, true, "3", "", "99999999", "99999999", "", "", kColPrice, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writes(deriveAmounts(c.col, line(c, true), LineRules::Template)).toStdString(), c.expected) << c.what;
    }
}

// Where the voucher form's rules and the template editor's part: the same
// line and change, each window's answer.
TEST(TemplateAmounts, DifferFromTheVoucherFormsOnlyWhereTheirRulesDo)
{
    const AmountCase cases[] = {
        {"base quantity line, debit typed: the quantity, or the price", QB, true, "1", "", "30", "5", "300", "",
         kColDebit, "5=300 8=10", "5=300 7=60"},
        {"base quantity line, debit 0: the debit, or the credit", QB, true, "1", "", "30", "10", "0", "", kColPrice,
         "9=300 5=300", "10=300 5=300"},
        {"foreign line without quantity, amount with a price", NF, false, "2", "10", "4", "", "", "", kColAmountFor,
         "10=20", "10=20 8=2"},
        {"alike: foreign quantity line, amount", QF, false, "3", "5", "2", "", "", "", kColAmountFor, "10=15 8=2",
         "10=15 8=2"},
        {"alike: foreign line, debit at a rate", NF, true, "4", "", "", "", "100", "", kColDebit, "5=25", "5=25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writes(deriveAmounts(c.col, line(c, true), LineRules::Template)).toStdString(), c.expected) << c.what;
        EXPECT_EQ(writes(deriveAmounts(c.col, line(c, false), LineRules::Voucher)).toStdString(), c.voucher) << c.what;
    }
}

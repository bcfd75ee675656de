/*
 * Decides whether a period's profit-and-loss accounts let it close, and words the closing message.
 * Balance rows are read first, summed per account, and the keys a transfer would move are noted.
 * Quantity rows are then sorted into moved and left by those same keys, so the two reads cannot
 * change places. A refusal ends the work early with no remainders; otherwise the accounts still
 * holding currency or quantity are listed, and that list is what the success text is built from.
 */
#include "database/procedures/posting/profitandlossleft.h"

#include "platform/decimal/decimal.h"

#include <QMap>
#include <algorithm>
#include <set>
#include <tuple>

namespace qz::database {

namespace {

// A sum of stored figures kept in millionths without a bound, so that no
// sum of many rows can overflow before it is tested.
class Total {
public:
    void add(const Decimal& d) { units_ += d.units(); }
    bool isZero() const { return units_ == 0; }
    bool operator==(const Total& o) const { return units_ == o.units_; }

private:
    __int128 units_ = 0;
};

// Sums are per account over all its currencies and item combinations. The total minus its "left"
// twin is what a transfer would move, so equal twins mean the moving rows add up to nothing.
struct Account {
    QString number;
    QString name;
    bool leaf = false;
    Total base;   // base-currency end balance, every row
    Total fc;     // transaction-currency end balance, foreign-currency rows
    Total fcLeft; // ... of the rows no transfer line moves
    Total qty;    // end quantity, every row
    Total qtyLeft;
};

using Key = std::tuple<qint64, qint64, qint64>; // account, currency, item combination

// The end balance is worked out from opening, in and out figures because posting changes only
// those and the yearly turnover; it writes 0 to fEndBal in a new row and never updates it. The
// inner join drops rows whose account is not in the chart.
const QString kBalances = QStringLiteral(
    "SELECT b.fAccountId, b.fCurrencyId, b.fDetailId, a.fNumber, a.fName, a.fDetail, b.fBegBal, b.fInAmount, "
    "b.fOutAmount, b.fBegBalYB, b.fInAmountYB, b.fOutAmountYB "
    "FROM tblAccountBal b JOIN tblAccount a ON a.fItemId = b.fAccountId "
    "WHERE b.fYear = ? AND b.fPeriod = ? AND a.fGroupId >= 500 AND a.fGroupId <= 599");
const QString kQuantities = QStringLiteral(
    "SELECT q.fAccountId, q.fCurrencyId, q.fDetailId, a.fNumber, a.fName, a.fDetail, q.fBeginQty, q.fInQty, q.fOutQty "
    "FROM tblQtyBalance q JOIN tblAccount a ON a.fItemId = q.fAccountId "
    "WHERE q.fYear = ? AND q.fPeriod = ? AND a.fGroupId >= 500 AND a.fGroupId <= 599");

Account& accountOf(QMap<qint64, Account>& accounts, const db::Recordset& rs, int r)
{
    const qint64 id = rs.toInt64(r, QStringLiteral("fAccountId"));
    auto it = accounts.find(id);
    if (it == accounts.end()) {
        Account a;
        a.number = rs.text(r, QStringLiteral("fNumber"));
        a.name = rs.text(r, QStringLiteral("fName"));
        a.leaf = rs.toInt(r, QStringLiteral("fDetail")) == 1;
        it = accounts.insert(id, a);
    }
    return *it;
}

Key keyOf(const db::Recordset& rs, int r)
{
    return {rs.toInt64(r, QStringLiteral("fAccountId")), rs.toInt64(r, QStringLiteral("fCurrencyId")),
            rs.toInt64(r, QStringLiteral("fDetailId"))};
}

// The account's code begins with the parent's code followed by ".".
bool under(const QString& code, const QString& parent)
{
    // The length test comes first so that at() stays in range. "6603.01" lies under "6603" (7 > 5,
    // "." at index 4); "66030" does not.
    return code.size() > parent.size() + 1 && code.at(parent.size()) == QLatin1Char('.')
           && code.startsWith(parent, Qt::CaseInsensitive);
}

} // namespace

ProfitAndLossState profitAndLossState(db::Connection& conn, int year, int period)
{
    QMap<qint64, Account> accounts;
    // The keys a transfer line moves: rows of a leaf whose base end balance
    // is not 0.
    std::set<Key> moved;

    const db::Recordset bal = conn.query(kBalances, {year, period});
    for (int r = 0; r < bal.count(); ++r) {
        auto dec = [&](const char* f) { return bal.toDecimal(r, QLatin1String(f)); };
        Account& a = accountOf(accounts, bal, r);
        const Decimal end = dec("fBegBal") + dec("fInAmount") - dec("fOutAmount");
        // A parent's row never moves, so its currency and quantity always count as left and cannot
        // cause those two refusals.
        const bool moves = a.leaf && !end.isZero();
        if (moves)
            moved.insert(keyOf(bal, r));
        a.base.add(end);
        if (bal.toInt64(r, QStringLiteral("fCurrencyId")) != 1) {
            const Decimal fc = dec("fBegBalYB") + dec("fInAmountYB") - dec("fOutAmountYB");
            a.fc.add(fc);
            if (!moves)
                a.fcLeft.add(fc);
        }
    }
    const db::Recordset qty = conn.query(kQuantities, {year, period});
    for (int r = 0; r < qty.count(); ++r) {
        auto dec = [&](const char* f) { return qty.toDecimal(r, QLatin1String(f)); };
        Account& a = accountOf(accounts, qty, r);
        const Decimal end = dec("fBeginQty") + dec("fInQty") - dec("fOutQty");
        a.qty.add(end);
        // A quantity row without a balance row of the same key also counts as left.
        if (!moved.count(keyOf(qty, r)))
            a.qtyLeft.add(end);
    }

    ProfitAndLossState out;
    const QString balance = QStringLiteral("当前期间损益类科目期末余额不为零,请进行结转损益操作,结账不成功!");
    const QString quantity = QStringLiteral("当前期间损益类科目期末数量不为零,请进行结转损益操作,结账不成功!");
    // In the order of the close's tests: the base balance, the transaction
    // currency, the quantity; the last two only where a transfer moves them.
    auto any = [&](auto test) { return std::any_of(accounts.cbegin(), accounts.cend(), test); };
    // Two leaf rows of base 700 and -700 cancel, so the first test passes; with currency 100 and
    // -90, fc is 10 and fcLeft 0, so the second refuses.
    if (any([](const Account& a) { return !a.base.isZero(); })
        || any([](const Account& a) { return !a.fc.isZero() && !(a.fc == a.fcLeft); })) {
        out.refusal = balance;
        return out;
    }
    if (any([](const Account& a) { return !a.qty.isZero() && !(a.qty == a.qtyLeft); })) {
        out.refusal = quantity;
        return out;
    }

    // Pointers into accounts, which must not change from here on. Any currency or quantity found
    // now equals its "left" sum, so no transfer would reduce it.
    QVector<const Account*> left;
    for (const Account& a : accounts)
        if (!a.fc.isZero() || !a.qty.isZero())
            left.append(&a);
    std::sort(left.begin(), left.end(), [](const Account* x, const Account* y) { return x->number < y->number; });
    for (const Account* a : left) {
        const bool named = std::any_of(left.cbegin(), left.cend(), [&](const Account* b) {
            return b != a && under(b->number, a->number);
        });
        if (named)
            continue; // its sub-account carries the name
        QStringList what;
        if (!a->fc.isZero())
            what << QStringLiteral("外币余额");
        if (!a->qty.isZero())
            what << QStringLiteral("数量余额");
        out.remainders << a->number + QLatin1Char(' ') + a->name + QLatin1Char('(') + what.join(QStringLiteral("、"))
                              + QLatin1Char(')');
    }
    return out;
}

QString closedWithRemainders(const QStringList& remainders)
{
    const QString done = QStringLiteral("结账成功");
    if (remainders.isEmpty())
        return done;
    constexpr int kNamed = 10;
    QString names = remainders.mid(0, kNamed).join(QStringLiteral("、"));
    // The number is the whole count, not the rest: 12 accounts give ten names and then 等12个科目.
    if (remainders.size() > kNamed)
        names += QStringLiteral("等%1个科目").arg(remainders.size());
    return done + QStringLiteral("。以下损益类科目的本位币余额已为零,所余外币或数量余额不能由结转损益结转,已带入下期:")
           + names;
}

} // namespace qz::database

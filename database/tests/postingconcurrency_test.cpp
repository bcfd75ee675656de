// Several desktops posting, unposting, auditing and unauditing the same
// vouchers at the same moment, each on its own connection: afterwards the
// balances hold exactly the lines of the vouchers marked posted, each once.
#include "database/tests/postingfixture.h"
#include "platform/decimal/decimal.h"

#include <QHash>
#include <QMutex>
#include <thread>

using namespace qz;
using namespace qz::testing;

namespace {

using PostingConcurrencyTest = PostingSetTest;

// Identifies a balance row. Year and period are left out because all the vouchers are dated in
// January 2009; a voucher in another month would need them here.
struct Key {
    qint64 account, currency, detail;
    bool operator==(const Key& o) const { return account == o.account && currency == o.currency && detail == o.detail; }
};
size_t qHash(const Key& k, size_t seed = 0)
{
    // The leading :: reaches Qt's overload for integers, which this function's own name hides.
    // Account 2103, currency 1, detail 2 gives 2103007320 before the seed; equal sums are
    // harmless, as operator== decides.
    return ::qHash(k.account * 1000003 + k.currency * 1009 + k.detail, seed);
}

// Debit and credit totals in base currency, in transaction currency (YB) and in converted
// quantity.
struct Figures {
    Decimal in, out, inYB, outYB, qtyIn, qtyOut;
};

} // namespace

TEST_F(PostingConcurrencyTest, BalancesHoldThePostedLinesOnce)
{
    constexpr int kVouchers = 24;
    for (int i = 0; i < kVouchers; ++i) {
        const QString a = QString::number(10 + i) + ".25";
        Line bank{i % 2 ? kBankIcbc3 : kBankAbc, a};
        // Details 0, 1 and 2 spread the bank lines over several balance rows, while their parents
        // collect them all under detail 0.
        bank.detail = i % 3;
        Line stock{kStock, "1"};
        stock.qty = QString::number(1 + i % 4);
        stock.unit = i % 2 ? kPiece : kDozen;
        Line usd{kBankIcbc3, "0", "6.8"};
        usd.currency = 2;
        usd.fc = "1";
        Line income{kRevenueA, "0"};
        // Balances the voucher: for i = 0 the debits are 10.25 + 1 = 11.25, and the credits 6.8 +
        // 4.45. The smallest amount, 10.25, keeps this credit positive.
        income.credit = (Decimal::parse(a).value() + Decimal(1) - Decimal::parse("6.8").value()).toString();
        voucher({.number = i + 1, .date = QDate(2009, 1, 1 + i)}, {bank, stock, usd, income});
    }

    constexpr int kDesktops = 6;
    constexpr int kRounds = 40;
    QMutex mutex;
    QStringList errors;
    std::vector<std::thread> desktops;
    // d is captured by value, because the loop changes it while the threads are running.
    for (int d = 0; d < kDesktops; ++d)
        desktops.emplace_back([&, d] {
            try {
                db::Connection conn;
                conn.open(cs);
                // A fixed start value for each desktop: the calls are the same in every run, only
                // their interleaving differs. The unsigned arithmetic wraps around by definition.
                quint32 h = 2654435761u * quint32(d + 1);
                for (int r = 0; r < kRounds; ++r) {
                    h = h * 1664525u + 1013904223u;
                    // Gives 1 to 24, the ids voucher() handed out in this new set. The lowest bits
                    // are shifted away because they repeat after a short cycle in such a
                    // generator.
                    const qint64 id = 1 + qint64((h >> 8) % kVouchers);
                    // Four desktops post and unpost; two audit and unaudit.
                    const char* proc = d < 4 ? ((h >> 4) % 3 ? "sp_WQ_VoucherPost" : "sp_WQ_VoucherUnPost")
                                             : ((h >> 4) % 2 ? "sp_WQ_unCheckSingleVoucher" : "sp_WQ_checkSingleVoucher");
                    // The return value is ignored on purpose: posting a posted voucher or
                    // unposting an open one is an ordinary refusal here. Only an exception counts
                    // as an error.
                    conn.call(QString::fromLatin1(proc), {id, d + 1});
                }
            } catch (const std::exception& e) {
                // Several threads may fail at once, and QStringList does not allow concurrent
                // changes.
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
        });
    for (auto& t : desktops)
        t.join();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    // The expected figures from the lines of the posted vouchers, each line
    // on its account and the parents by code, quantities converted.
    const db::Recordset codes = c.query("SELECT fItemId, fNumber FROM tblAccount");
    QHash<qint64, QString> codeOf;
    for (int r = 0; r < codes.count(); ++r)
        codeOf.insert(codes.toInt64(r, "fItemId"), codes.text(r, "fNumber"));
    QHash<Key, Figures> expected;
    const db::Recordset lines =
        c.query("SELECT e.fAccountId, e.fCurrencyId, e.fDetailId, e.fJF, e.fDF, e.fYBAmount, e.fQty, e.fUnitId "
                "FROM tblVoucherEntry e JOIN tblVoucher v ON v.fInterId = e.fInterId WHERE v.fPosted = 1");
    // With no posted voucher left, the comparison below would prove next to nothing.
    ASSERT_GT(lines.count(), 0);
    for (int r = 0; r < lines.count(); ++r) {
        const qint64 account = lines.toInt64(r, "fAccountId");
        const qint64 currency = lines.toInt64(r, "fCurrencyId");
        const Decimal jf = lines.toDecimal(r, "fJF"), df = lines.toDecimal(r, "fDF"), yb = lines.toDecimal(r, "fYBAmount");
        // The line's own row comes first and keeps its detail; the rows of the parents use detail
        // 0. The quantity step relies on this order.
        QVector<Key> keys{{account, currency, lines.toInt64(r, "fDetailId")}};
        // The added dot keeps a code from matching itself or a sibling with a longer number.
        // 1002.01.03 finds 1002 and 1002.01.
        for (auto it = codeOf.cbegin(); it != codeOf.cend(); ++it)
            if (codeOf.value(account).startsWith(it.value() + "."))
                keys.append({it.key(), currency, 0});
        for (const Key& k : keys) {
            Figures& f = expected[k];
            f.in += jf;
            f.out += df;
            // The transaction amount goes to the side that has a base amount: the dollar line,
            // with credit 6.8 and amount 1, adds 0 here and 1 to outYB.
            f.inYB += jf.isZero() ? Decimal() : yb;
            f.outYB += df.isZero() ? Decimal() : yb;
        }
        const Decimal qty = lines.toDecimal(r, "fQty");
        if (!qty.isZero()) {
            // Three dozen count as 3 / 12 = 0.25 in the account's unit. Quantities stay on the
            // line's own row and are not passed to the parents.
            const Decimal converted = lines.toInt64(r, "fUnitId") == kDozen ? qty / Decimal(12) : qty;
            (jf.isZero() ? expected[keys[0]].qtyOut : expected[keys[0]].qtyIn) += converted;
        }
    }

    const db::Recordset bal = c.query("SELECT * FROM tblAccountBal");
    ASSERT_GT(bal.count(), 0);
    for (int r = 0; r < bal.count(); ++r) {
        const Key k{bal.toInt64(r, "fAccountId"), bal.toInt64(r, "fCurrencyId"), bal.toInt64(r, "fDetailId")};
        // value() answers zeros for an unknown key without inserting it, so a row left behind by
        // unposting must show zero figures.
        const Figures f = expected.value(k);
        const std::string where = QString("%1/%2/%3").arg(k.account).arg(k.currency).arg(k.detail).toStdString();
        EXPECT_EQ(bal.toDecimal(r, "fInAmount").toString(), f.in.toString()) << where;
        EXPECT_EQ(bal.toDecimal(r, "fOutAmount").toString(), f.out.toString()) << where;
        // The year's figure equals the period's because nothing is posted outside January.
        EXPECT_EQ(bal.toDecimal(r, "fYearInAmount").toString(), f.in.toString()) << where;
        EXPECT_EQ(bal.toDecimal(r, "fInAmountYB").toString(), f.inYB.toString()) << where;
        EXPECT_EQ(bal.toDecimal(r, "fOutAmountYB").toString(), f.outYB.toString()) << where;
        // Whatever remains in expected after the loop belongs to posted lines that have no balance
        // row.
        expected.remove(k);
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (!it.value().qtyIn.isZero() || !it.value().qtyOut.isZero() || !it.value().in.isZero() || !it.value().out.isZero())
            ADD_FAILURE() << "no balance row for account " << it.key().account;

    const db::Recordset qty = c.query("SELECT fDetailId, fInQty, fOutQty FROM tblQtyBalance WHERE fAccountId = ?", {kStock});
    Decimal qtyIn;
    for (int r = 0; r < qty.count(); ++r)
        qtyIn += qty.toDecimal(r, "fInQty");
    Decimal expectedQty;
    const db::Recordset stock = c.query("SELECT e.fQty, e.fUnitId FROM tblVoucherEntry e JOIN tblVoucher v "
                                        "ON v.fInterId = e.fInterId WHERE v.fPosted = 1 AND e.fAccountId = ?",
                                        {kStock});
    for (int r = 0; r < stock.count(); ++r)
        expectedQty += stock.toInt64(r, "fUnitId") == kDozen ? stock.toDecimal(r, "fQty") / Decimal(12)
                                                             : stock.toDecimal(r, "fQty");
    // All stock lines are debits, so comparing the incoming quantity is enough.
    EXPECT_EQ(qtyIn.toString(), expectedQty.toString());
    // No posted voucher lost its audit.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucher WHERE fPosted = 1 AND fStatus <> 1"), "0");
}

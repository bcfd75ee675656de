// The item ledgers' procedures. sp_WQ_CWReport06: balance rows and
// unposted lines of the accounts carrying the class, narrowed to the
// combinations holding the item, summed per account; quantities in the
// account's unit; currencies; the account-code filter read back into bound
// values. sp_WQ_hsxmBal: one account's figures per combination, joined to
// the items of a class and summed per item; the movement test and the
// item-code bounds. sp_WQ_hsxmDetail: one item's figures per account, with
// the roll-up to ancestor accounts by code. And the routines the item
// ledgers share.
#include "database/procedures/item-ledgers/itemledgers.h"
#include "database/tests/postingfixture.h"
#include "platform/decimal/decimal.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;
namespace il = qz::database::itemledgers;

namespace {

// The class tests sp_WQ_CWReport06 through this name. The two fixtures derived from it call their
// own procedures and borrow its items, combinations and balance helpers.
const QString kProc = QStringLiteral("sp_WQ_CWReport06");

// Items: class 1 (客户) 41 C01 and 42 C02; class 4 (仓库) 51 W01.
// Combinations: 7 = C01 + W01, 8 = C01, 9 = C02.
class ItemLedgerProcTest : public PostingSetTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the inserts below go into the set it prepares and name its
        // accounts.
        PostingSetTest::SetUp();
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                  "fIsDetail, fDepth, fIsLock) VALUES (41, 'C01', '甲公司', '甲公司', 'C01', 1, 0, 1, 1, 0), "
                  "(42, 'C02', '乙公司', '乙公司', 'C02', 1, 0, 1, 1, 0), (51, 'W01', '一号库', '一号库', 'W01', 4, 0, 1, 1, 0)");
        // A combination has one row per class it holds. 7 therefore takes two rows and is found
        // both through class 1 (C01) and through class 4 (W01), while 8 and 9 are found through
        // class 1 alone.
        c.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (7, 1, 41), (7, 4, 51), "
                  "(8, 1, 41), (9, 1, 42)");
        // These rows make an account carry a class; the account's id goes into fDetailId.
        // sp_WQ_CWReport06 reports an account only under a class it carries, so a test using
        // another account, as the one with kLoose does, must add its row first.
        for (qint64 a : {kStock, kCash, kBankAbc, kBankIcbc3})
            c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1)", {a});
        // Stock is the one account here that carries the warehouse class as well, which lets
        // combination 7 stand on it.
        c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 4)", {kStock});
    }

    // Binds a figure as a Decimal, not a double, so it reaches the store as written. The text must
    // parse: value() is taken without a check.
    static QVariant dec(const QString& s) { return QVariant::fromValue(Decimal::parse(s).value()); }
    void balance(qint64 account, qint64 detail, const QString& beg, const QString& in, const QString& out,
                 qint64 currency = 1, const QString& yb = {}, int period = 1)
    {
        // The base amount times this factor is the amount in the transaction currency: an opening
        // of 136 with "0.5" is stored as 136 and 68. Without a factor both are equal.
        const Decimal f = Decimal::parse(yb.isEmpty() ? QStringLiteral("1") : yb).value(); // transaction = base x f
        auto twin = [&](const QString& v) { return QVariant::fromValue(Decimal::parse(v).value() * f); };
        // The year's debit and credit are written equal to the period's, so in the expected rows
        // the year figures repeat the period's unless unposted lines add to both. The end balances
        // are stored as 0.
        c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
                  "fOutAmount, fYearInAmount, fYearOutAmount, fEndBal, fBegBalYB, fInAmountYB, fOutAmountYB, "
                  "fYearInAmountYB, fYearOutAmountYB, fEndBalYB) VALUES (2009, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, "
                  "?, ?, ?, ?, ?, 0)",
                  {period, account, currency, detail, dec(beg), dec(in), dec(out), dec(in), dec(out), twin(beg),
                   twin(in), twin(out), twin(in), twin(out)});
    }
    void quantity(qint64 account, qint64 detail, const QString& beg, const QString& in, const QString& out)
    {
        // Currency is fixed at 1, so this row pairs with a balance row of the same account and
        // combination in currency 1. As with the amounts, the year's quantities repeat the
        // period's.
        c.execute("INSERT INTO tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBeginQty, fInQty, "
                  "fOutQty, fYearInQty, fYearOutQty, fEndQty) VALUES (2009, 1, ?, 1, ?, ?, ?, ?, ?, ?, 0)",
                  {account, detail, dec(beg), dec(in), dec(out), dec(in), dec(out)});
    }

    db::Recordset run(qint64 item, int posted, qint64 currency = 0, const QString& filter = {}, qint64 itemClass = 1,
                      int period = 1)
    {
        // The procedure takes its arguments in another order than this helper: posted and currency
        // stand before the class, and the class before the item. posted = 0 reads the balance rows
        // alone, 1 adds the unposted lines.
        const db::ProcResult r = c.call(kProc, {2009, period, posted, currency, itemClass, item, filter});
        EXPECT_EQ(r.resultSets.size(), 1);
        return r.resultSets.value(0);
    }

    static QString num(const db::Recordset& rs, int r, const QString& f)
    {
        // An empty quantity shows as "-", which keeps it apart from a quantity of 0; the tests
        // below rely on that difference.
        return rs.isNull(r, f) ? QStringLiteral("-") : rs.toDecimal(r, f).toString();
    }
    // code:unit|A qty/amount/yb|B|C|D|E per row.
    QStringList rows(qint64 item, int posted, qint64 currency = 0, const QString& filter = {}, qint64 itemClass = 1)
    {
        const db::Recordset rs = run(item, posted, currency, filter, itemClass);
        QStringList out;
        for (int r = 0; r < rs.count(); ++r) {
            QString s = rs.text(r, "fAccountIdNumber") + ":" + rs.text(r, "fUnitIdName");
            // A is the opening, B and C the period's debit and credit, D and E the year's. A
            // balance of 100, 50, 20 with quantities 10, 5, 2 reads
            // 10/100/100|5/50/50|2/20/20|5/50/50|2/20/20.
            for (const char* g : {"A", "B", "C", "D", "E"})
                s += QStringLiteral("|%1/%2/%3")
                         .arg(num(rs, r, QStringLiteral("fQty") + g), num(rs, r, QStringLiteral("fAmount") + g),
                              num(rs, r, QStringLiteral("fYBAmount") + g));
            out << s;
        }
        return out;
    }
};

TEST_F(ItemLedgerProcTest, ColumnsAndConstantsOfTheResult)
{
    balance(kStock, 8, "100", "50", "20");
    quantity(kStock, 8, "10", "5", "2");
    const db::Recordset rs = run(41, 0);
    ASSERT_EQ(rs.count(), 1);
    QStringList names;
    // Lower-cased, so the check fixes the names and their order but not their case, which
    // PostgreSQL folds for unquoted names.
    for (const QString& n : rs.columns())
        names << n.toLower();
    EXPECT_EQ(names.join(','), "fyear,fperiod,faccountid,faccountidnumber,faccountidname,funitid,funitidname,"
                               "fqtya,famounta,fybamounta,fqtyb,famountb,fybamountb,fqtyc,famountc,fybamountc,"
                               "fqtyd,famountd,fybamountd,fqtye,famounte,fybamounte");
    EXPECT_EQ(rs.toInt(0, "fYear"), 2009);
    EXPECT_EQ(rs.toInt(0, "fPeriod"), 1);
    EXPECT_EQ(rs.toInt64(0, "fAccountId"), kStock);
    EXPECT_EQ(rs.text(0, "fAccountIdName"), "库存商品");
    EXPECT_EQ(rs.toInt64(0, "fUnitId"), kPiece);
    EXPECT_EQ(rows(41, 0), QStringList{"1405:个|10/100/100|5/50/50|2/20/20|5/50/50|2/20/20"});
    // An item in no combination of the figures, and a class without accounts.
    EXPECT_TRUE(rows(42, 0).isEmpty());
    // Class 2 has no row in tblAccountHSDetail, so no account qualifies, although the item has
    // figures.
    EXPECT_TRUE(rows(41, 0, 0, {}, 2).isEmpty());
}

TEST_F(ItemLedgerProcTest, UnpostedLinesOfThePeriod)
{
    balance(kStock, 8, "100", "50", "20");
    quantity(kStock, 8, "10", "5", "2");
    // On the stock account in dozens through combination 7 (which holds the
    // item beside a warehouse): into the account's row, converted.
    Line dozen{kStock, "30"};
    // One dozen comes into the account's unit as 0.083333: the row's debit quantity goes from 5 to
    // 5.083333 and its amount from 50 to 80, while the opening stays 10/100.
    dozen.qty = "1";
    dozen.unit = kDozen;
    dozen.detail = 7;
    // The cash side names no combination, so its 30 must not show: the expected row for 1001 has a
    // credit of 0.
    voucher({}, {dozen, Line{kCash, "0", "30"}});
    // On cash, which has no balance row: opening 0, year = the period's lines.
    Line cash{kCash, "40"};
    cash.detail = 8;
    voucher({}, {cash, Line{kBankAbc, "0", "40"}});
    // Both sides on one line.
    Line both{kBankAbc, "5", "5"};
    both.detail = 8;
    // One line with 5 on both sides must appear as debit 5 and credit 5 on 1002.02, not as a net
    // 0.
    voucher({}, {both});
    // Never: cancelled, posted (its figures are in the balances), another
    // period, another item, no combination.
    Header cancelled;
    cancelled.cancellation = 1;
    Header posted;
    posted.posted = 1;
    Header later;
    later.date = QDate(2009, 2, 3);
    // Not part of the loop below, because its line has to count.
    Header notAudited;
    notAudited.status = 0;
    // Each of these puts 1000 on cash under the item's own combination. If one were let in, the
    // debit of 1001 would read 1040 instead of 40.
    for (const Header& h : {cancelled, posted, later}) {
        Line l{kCash, "1000"};
        l.detail = 8;
        voucher(h, {l});
    }
    // Combination 9 holds C02, so this 7 is missing from item 41's cash row and is the whole of
    // item 42's.
    Line other{kCash, "7"};
    other.detail = 9;
    voucher({}, {other});
    voucher({}, {Line{kCash, "9"}});
    // Unposted vouchers count whether audited or not.
    Line unaudited{kBankIcbc3, "0", "3"};
    unaudited.detail = 8;
    voucher(notAudited, {unaudited});

    // Without unposted lines the result is the balance row as stored, whatever vouchers were
    // entered above.
    EXPECT_EQ(rows(41, 0), QStringList{"1405:个|10/100/100|5/50/50|2/20/20|5/50/50|2/20/20"});
    // A side that has an amount but no quantity shows "-", and a side without an amount shows 0.
    // That is why cash reads -/40/40 for the debit and 0/0/0 for the credit. Rows come in order of
    // account code.
    EXPECT_EQ(rows(41, 1), (QStringList{
                               "1001:|0/0/0|-/40/40|0/0/0|-/40/40|0/0/0",
                               "1002.01.03:|0/0/0|0/0/0|-/3/3|0/0/0|-/3/3",
                               "1002.02:|0/0/0|-/5/5|-/5/5|-/5/5|-/5/5",
                               "1405:个|10/100/100|5.083333/80/80|2/20/20|5.083333/80/80|2/20/20",
                           }));
    // The other item sees its own line only.
    EXPECT_EQ(rows(42, 1), QStringList{"1001:|0/0/0|-/7/7|0/0/0|-/7/7|0/0/0"});
}

TEST_F(ItemLedgerProcTest, CurrencyZeroTakesEveryCurrencyOneTheBaseOnly)
{
    // Three rows on one account: two currencies under combination 8, and the base currency again
    // under combination 7, which also holds C01.
    balance(kBankAbc, 8, "68", "0", "0", 1);
    balance(kBankAbc, 8, "136", "34", "0", 2, "0.5");
    balance(kBankAbc, 7, "10", "0", "0", 1);
    // The opening is 68 + 136 + 10 = 214 in base and 68 + 68 + 10 = 146 in transaction amounts.
    // Currency 1 keeps 68 + 10 = 78, and currency 2 keeps 136 and 68.
    EXPECT_EQ(rows(41, 0, 0), QStringList{"1002.02:|-/214/146|-/34/17|-/0/0|-/34/17|-/0/0"});
    EXPECT_EQ(rows(41, 0, 1), QStringList{"1002.02:|-/78/78|-/0/0|-/0/0|-/0/0|-/0/0"});
    EXPECT_EQ(rows(41, 0, 2), QStringList{"1002.02:|-/136/68|-/34/17|-/0/0|-/34/17|-/0/0"});
    // Unposted lines follow the same rule.
    Line usd{kBankAbc, "68"};
    usd.currency = 2;
    // The line's transaction amount is 10 against 68 in base, so the two columns grow by different
    // figures: 34 + 68 = 102 and 17 + 10 = 27.
    usd.fc = "10";
    usd.detail = 8;
    voucher({}, {usd});
    // The opening quantity turns from "-" into 0 here, since the unposted line brings a zero
    // opening with it. Under currency 1 the line is left out, and the row below keeps its "-".
    EXPECT_EQ(rows(41, 1, 2), QStringList{"1002.02:|0/136/68|-/102/27|0/0/0|-/102/27|0/0/0"});
    EXPECT_EQ(rows(41, 1, 1), QStringList{"1002.02:|-/78/78|-/0/0|-/0/0|-/0/0|-/0/0"});
}

TEST_F(ItemLedgerProcTest, AccountCodeBoundsCompareAsText)
{
    // Every account gets the same opening of 1, so the code bounds alone decide which rows come
    // back.
    for (qint64 a : {kCash, kBankAbc, kBankIcbc3, kStock})
        balance(a, 8, "1", "0", "0");
    auto codes = [&](const QString& from, const QString& to) {
        QStringList out;
        // Goes through the filter text as a caller would: the bounds are written into the text,
        // and the procedure reads them back out of it.
        for (const QString& r : rows(41, 0, 0, il::itemLedgerFilterText(from, to)))
            out << r.section(':', 0, 0);
        return out.join(',');
    };
    // Both bounds are inclusive and compare character by character. With "1002.01" as the upper
    // bound, 1002.01.03 is longer and sorts after it, so 1001 alone remains. Blanks around a bound
    // are dropped, an empty bound sets no limit, and a lower bound above the upper one gives no
    // rows.
    const struct {
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"", "", "1001,1002.01.03,1002.02,1405"},
        {"", "1002", "1001"}, // 1002.01 sorts after 1002
        {"", "1002.01", "1001"},
        {"1002", "1002.99", "1002.01.03,1002.02"},
        {" 1002.02 ", "", "1002.02,1405"},
        {"1405", "1001", ""},
        {"O'Brien", "", ""}, // a quote stays a character of the bound
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.from + std::string(" .. ") + k.to);
        EXPECT_EQ(codes(k.from, k.to), k.expected);
    }
    EXPECT_EQ(il::itemLedgerFilterText("1002", "1405"), " and fAccountIdNumber>='1002' and fAccountIdNumber<='1405'");
    // A long bound is kept whole.
    const QString longCode = QString(300, QLatin1Char('9'));
    // All four codes begin with 1 and so sort before a string of nines.
    EXPECT_EQ(codes("", longCode), "1001,1002.01.03,1002.02,1405");
}

TEST_F(ItemLedgerProcTest, AnythingButTheCodeBoundsIsRefused)
{
    balance(kCash, 8, "1", "0", "0");
    // Two of the texts open with a well-formed bound and go on with something else, so the whole
    // text has to match, not its beginning. The last one names a real result column, but not the
    // account code.
    for (const char* text : {" and 1=1", " and fAccountIdNumber>='1' or 1=1", "; DELETE FROM tblAccountBal",
                             " and fAccountIdNumber>='1'; DELETE FROM tblAccountBal", " and fAmountA>0"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(c.call(kProc, {2009, 1, 0, 0, 1, 41, QString::fromUtf8(text)}), db::DbError);
    }
    // The balance row is still there, so the DELETE texts were refused before anything ran.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountBal"), "1");
}

TEST_F(ItemLedgerProcTest, QuantitiesWithoutAUnitStayEmpty)
{
    // A balance row without quantity row, and unposted lines whose unit is
    // missing: no quantity. A sum of no quantity stays empty; beside the
    // unposted lines' zero openings it is 0.
    balance(kLoose, 8, "10", "0", "0");
    // The set-up gives this account no class; without the row the report would leave it out.
    c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1)", {kLoose});
    Line l{kLoose, "4"};
    l.qty = "3";
    l.unit = kDozen;
    l.detail = 8;
    // The credit that balances the 4 above. It has a quantity but names a unit that cannot be
    // looked up, so its amount counts and its quantity stays empty.
    Line s{kStock, "0", "4"};
    s.qty = "3";
    s.unit = 99; // a unit that no longer exists
    s.detail = 8;
    voucher({}, {l, s});
    // 1406 has no unit of its own, so its unit name is empty and the three dozen cannot be
    // converted. Its opening reads 0/10/10: the amount comes from the balance row, the 0 from the
    // unposted line.
    EXPECT_EQ(rows(41, 1), (QStringList{
                               "1405:个|0/0/0|0/0/0|-/4/4|0/0/0|-/4/4",
                               "1406:|0/10/10|-/4/4|0/0/0|-/4/4|0/0/0",
                           }));
}

TEST_F(ItemLedgerProcTest, AnUnpostedLineAddsWhatPostingAddsToTheQuantities)
{
    const struct {
        const char* qty;
        qint64 unit;
    } cases[] = {{"1", kDozen}, {"7", kDozen}, {"2.5", kPiece}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.qty);
        // Each round starts without balances, so the reported quantity comes from this round's
        // line alone. The vouchers of earlier rounds remain, but they are posted and no longer
        // count as unposted.
        c.execute("DELETE FROM tblQtyBalance");
        c.execute("DELETE FROM tblAccountBal");
        Line q{kStock, "12"};
        q.qty = k.qty;
        q.unit = k.unit;
        q.detail = 8;
        const qint64 id = voucher({}, {q, Line{kCash, "0", "12"}});
        // One row is expected, because the cash side has no combination.
        const db::Recordset before = run(41, 1);
        ASSERT_EQ(before.count(), 1);
        // Taken before posting and compared as text afterwards, so a conversion that rounds
        // differently in the report and in posting would fail here.
        const QString unposted = before.toDecimal(0, "fQtyB").toString();
        ASSERT_EQ(post(id).ret, 1);
        EXPECT_EQ(row("tblQtyBalance", kStock, 1, 8).value("finqty"), unposted);
        // Still asking for unposted lines: once posted, the line must come from the balance row
        // alone. Counted from both places, the quantity would double.
        const db::Recordset after = run(41, 1);
        ASSERT_EQ(after.count(), 1);
        EXPECT_EQ(after.toDecimal(0, "fQtyB").toString(), unposted);
    }
}

// ---- sp_WQ_hsxmBal ----

class ItemBalanceProcTest : public ItemLedgerProcTest {
protected:
    // code|J1|YJ1|J2|D2|YJ2|YD2|J3|D3|YJ3|YD3 per row.
    QStringList bal(qint64 account, int posted, qint64 currency = 0, qint64 itemClass = 1, const QString& filter = {},
                    int period = 1)
    {
        // Here the account comes before the currency, and posted stands after the class, unlike in
        // sp_WQ_CWReport06. The account is an argument and the items are the rows.
        const db::ProcResult r =
            c.call(QStringLiteral("sp_WQ_hsxmBal"), {2009, period, account, currency, itemClass, posted, filter});
        EXPECT_EQ(r.resultSets.size(), 1);
        const db::Recordset rs = r.resultSets.value(0);
        QStringList out;
        for (int i = 0; i < rs.count(); ++i) {
            QStringList cells{rs.text(i, "fItemNumber")};
            // J is debit and D is credit; 1 is the opening, 2 the period and 3 the year; the Y in
            // the name marks the amount in the transaction currency. The opening has one column,
            // as debits less credits.
            for (const char* f : {"fJ1", "fYJ1", "fJ2", "fD2", "fYJ2", "fYD2", "fJ3", "fD3", "fYJ3", "fYD3"})
                cells << num(rs, i, f);
            out << cells.join('|');
        }
        return out;
    }
};

TEST_F(ItemBalanceProcTest, ColumnsCombinationsAndClasses)
{
    EXPECT_TRUE(bal(kStock, 1).isEmpty()); // no figures
    balance(kStock, 8, "100", "50", "20");
    balance(kStock, 7, "10", "5", "0");
    // Neither this row nor the next may reach an item: the first has no combination and the second
    // belongs to another account. Their 1000 and 7 would show at once in the sums below.
    balance(kStock, 0, "1000", "0", "0"); // no combination
    balance(kCash, 8, "7", "0", "0");     // another account
    const db::ProcResult r = c.call(QStringLiteral("sp_WQ_hsxmBal"), {2009, 1, kStock, 0, 1, 0, QString()});
    const db::Recordset rs = r.resultSets.value(0);
    QStringList names;
    for (const QString& n : rs.columns())
        names << n.toLower();
    EXPECT_EQ(names.join(','), "fj1,fyj1,fj2,fd2,fyj2,fyd2,fitemnumber,fitemname,fitemid,fj3,fd3,fyj3,fyd3");
    EXPECT_EQ(rs.text(0, "fItemName"), "甲公司");
    EXPECT_EQ(rs.toInt64(0, "fitemid"), 41);
    // Combinations 7 and 8 both hold C01; 7 alone holds W01.
    EXPECT_EQ(bal(kStock, 0), QStringList{"C01|110|110|55|20|55|20|55|20|55|20"});
    EXPECT_EQ(bal(kStock, 0, 0, 4), QStringList{"W01|10|10|5|0|5|0|5|0|5|0"});
    EXPECT_TRUE(bal(kStock, 0, 0, 5).isEmpty());
}

TEST_F(ItemBalanceProcTest, CurrenciesUnpostedLinesAndTheAccountItself)
{
    balance(kBankAbc, 8, "68", "0", "0", 1);
    balance(kBankAbc, 8, "136", "34", "0", 2, "0.5");
    balance(kBank, 0, "500", "0", "0"); // a parent's combination-0 row
    // In base 68 + 136 = 204, in transaction amounts 68 + 68 = 136. Currency 1 keeps the first row
    // and has no movement.
    EXPECT_EQ(bal(kBankAbc, 0, 0), QStringList{"C01|204|136|34|0|17|0|34|0|17|0"});
    EXPECT_EQ(bal(kBankAbc, 0, 1), QStringList{"C01|68|68|0|0|0|0|0|0|0|0"});
    // The parent has a balance of 500, but under combination 0, which holds no item.
    EXPECT_TRUE(bal(kBank, 0).isEmpty());
    // Unposted: this period's, debit and credit side by side; never
    // cancelled ones or those of an earlier period, nor a descendant's lines
    // for its parent.
    Line usd{kBankAbc, "68"};
    usd.currency = 2;
    usd.fc = "10";
    usd.detail = 9;
    Line cr{kBankAbc, "0", "6"};
    cr.detail = 9;
    cr.fc = "6";
    voucher({}, {usd, cr});
    Header cancelled;
    cancelled.cancellation = 1;
    Line other{kBankAbc, "1000"};
    other.detail = 9;
    voucher(cancelled, {other});
    Header february;
    february.date = QDate(2009, 2, 3);
    Line feb{kBankAbc, "99"};
    feb.detail = 9;
    voucher(february, {feb});
    // C02 has no balance row and still gets a row from its unposted lines: debit 68 (10 in its
    // currency) and credit 6. With currency 2, the next check, the credit drops out because it is
    // in the base currency.
    EXPECT_EQ(bal(kBankAbc, 1, 0), (QStringList{"C01|204|136|34|0|17|0|34|0|17|0", "C02|0|0|68|6|10|6|68|6|10|6"}));
    EXPECT_EQ(bal(kBankAbc, 1, 2), (QStringList{"C01|136|68|34|0|17|0|34|0|17|0", "C02|0|0|68|0|10|0|68|0|10|0"}));
    EXPECT_EQ(bal(kBankAbc, 0, 0), QStringList{"C01|204|136|34|0|17|0|34|0|17|0"});
    // The lines above are on 1002.02; asking for its parent 1002 does not gather them.
    EXPECT_TRUE(bal(kBank, 1).isEmpty());
    // Period 2 sees its own line, not period 1's.
    EXPECT_EQ(bal(kBankAbc, 1, 0, 1, {}, 2), QStringList{"C02|0|0|99|0|99|0|99|0|99|0"});
}

// A period's unposted lines, whatever order its vouchers were entered in:
// a January voucher entered after February's, periods entered in turns.
TEST_F(ItemBalanceProcTest, UnpostedLinesWhateverOrderTheirVouchersWereEnteredIn)
{
    struct Case {
        const char* what;
        QVector<qint64> january, february; // voucher ids
    };
    // Interleaved ids: 1000, 2000, up to 20000 for January and 1500, 2500, up to 20500 for
    // February. No single range of ids holds one period without the other.
    QVector<qint64> turns1, turns2;
    for (qint64 k = 1; k <= 20; ++k) {
        turns1 << 1000 * k;
        turns2 << 1000 * k + 500;
    }
    const Case cases[] = {
        {"in order", {11, 12}, {13, 14}},
        {"a January voucher entered last", {11, 5000}, {20, 30, 40}},
        {"in turns, far apart", turns1, turns2},
    };
    for (const Case& k : cases) {
        // Each case needs an empty voucher table, or the lines of the case before would add to its
        // sums.
        c.execute("DELETE FROM tblVoucherEntry");
        c.execute("DELETE FROM tblVoucher");
        auto make = [&](const QVector<qint64>& ids, const QDate& date, const char* amount) {
            for (qint64 id : ids) {
                Header h;
                h.date = date;
                Line l{kBankAbc, QString::fromLatin1(amount)};
                l.detail = 9;
                const qint64 made = voucher(h, {l});
                // The order of entry is imitated by renumbering: case id 11 becomes 100011. The
                // lines and their header must get the same number, because fInterId joins them.
                c.execute("UPDATE tblVoucherEntry SET fInterId = ? WHERE fInterId = ?", {id + 100000, made});
                c.execute("UPDATE tblVoucher SET fInterId = ? WHERE fInterId = ?", {id + 100000, made});
            }
        };
        make(k.january, QDate(2009, 1, 10), "1");
        make(k.february, QDate(2009, 2, 10), "1000");
        for (int period : {1, 2}) {
            const qint64 n = period == 1 ? k.january.size() : k.february.size();
            const QString sum = QString::number(period == 1 ? n : n * 1000);
            EXPECT_EQ(bal(kBankAbc, 1, 0, 1, {}, period),
                      QStringList{QStringLiteral("C02|0|0|%1|0|%1|0|%1|0|%1|0").arg(sum)})
                << k.what << " period " << period;
        }
    }
}

TEST_F(ItemBalanceProcTest, MovementTestPerCombinationAndItemBounds)
{
    // C01: combination 7 still (opening only), 8 with movement.
    balance(kStock, 7, "100", "0", "0");
    balance(kStock, 8, "5", "3", "0");
    const QString moving = il::itemBalanceFilterText(true, {}, {});
    // The test is applied to each combination before they are summed, so the 100 of combination 7
    // drops out and C01 opens at 5. Applied to the item's sum, it would leave 105.
    EXPECT_EQ(bal(kStock, 0, 0, 1, moving), QStringList{"C01|5|5|3|0|3|0|3|0|3|0"});
    EXPECT_EQ(bal(kStock, 0, 0, 1), QStringList{"C01|105|105|3|0|3|0|3|0|3|0"});
    // A still item drops out altogether.
    EXPECT_TRUE(bal(kStock, 0, 0, 4, moving).isEmpty());

    // Codes holding "_": a prefix test, never a pattern; a vanished item
    // first, with an empty code.
    c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
              "fIsDetail, fDepth, fIsLock) VALUES (61, 'A_1', 'a1', 'a1', 'A_1', 1, 0, 1, 1, 0), "
              "(62, 'AB1', 'ab1', 'ab1', 'AB1', 1, 0, 1, 1, 0), (63, 'A_2', 'a2', 'a2', 'A_2', 1, 0, 1, 1, 0)");
    // Combinations 14 and 15 point to items 99 and 98, which have no row in tblItem; their figures
    // have to appear all the same.
    c.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (11, 1, 61), (12, 1, 62), "
              "(13, 1, 63), (14, 1, 99), (15, 1, 98)");
    for (qint64 d : {11, 12, 13, 14, 15})
        balance(kCash, d, "1", "0", "0");
    auto codes = [&](const QString& from, const QString& to) {
        QStringList out;
        for (const QString& r : bal(kCash, 0, 0, 1, il::itemBalanceFilterText(false, from, to)))
            out << "[" + r.section('|', 0, 0) + "]";
        return out.join(',');
    };
    // AB1 comes before A_1 because the order is by character code, where "B" is below "_".
    EXPECT_EQ(codes({}, {}), "[],[AB1],[A_1],[A_2]"); // 98 and 99 vanished: one row, first
    // The two vanished items are summed into one row, 1 + 1 = 2, under the empty code.
    EXPECT_EQ(bal(kCash, 0).value(0), "|2|2|0|0|0|0|0|0|0|0");
    // AB1 sorts before "A_" and does not begin with it. Read as a LIKE pattern, "A_" would let it
    // in. The row with the empty code also drops out once a bound is set.
    EXPECT_EQ(codes("A_", {}), "[A_1],[A_2]");
    // The upper bound also takes the codes that begin with it: A_1 and A_2 sort after "A_" but are
    // kept.
    EXPECT_EQ(codes({}, "A_"), "[AB1],[A_1],[A_2]");
    EXPECT_EQ(codes("A_1", "A_1"), "[A_1]");
    // "A%" is plain text too. The three codes sort after it and none begins with it, so nothing is
    // left.
    EXPECT_EQ(codes("A%", "A%"), "");
    EXPECT_EQ(codes(QString(120, QLatin1Char('A')), {}), "[AB1],[A_1],[A_2]"); // a long bound is kept whole
    // The quote is doubled inside the text. "begins" is no SQL operator: the procedure has to
    // recognise this wording, so the text and the procedure must change together.
    EXPECT_EQ(il::itemBalanceFilterText(true, "A'1", ""),
              " and (a.fJ2<>0 or a.fD2<>0)  and (c.fNumber>='A''1' or c.fNumber begins 'A''1') ");
    for (const char* text : {" and 1=1", " and (c.fNumber>='A' or 1=1) ", "; DELETE FROM tblAccountBal"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(c.call(QStringLiteral("sp_WQ_hsxmBal"), {2009, 1, kCash, 0, 1, 0, QString::fromUtf8(text)}),
                     db::DbError);
    }
}

// ---- sp_WQ_hsxmDetail ----

class ItemDetailProcTest : public ItemLedgerProcTest {
protected:
    // code|J1|YJ1|J2|D2|YJ2|YD2|J3|D3|YJ3|YD3 per row.
    QStringList detail(qint64 item, int posted, qint64 currency = 0, int isSum = 0, const QString& filter = {},
                       int period = 1)
    {
        // Another order again: currency, then posted, then the class, fixed at 1 here. isSum = 1
        // adds the roll-up to ancestor accounts.
        const db::ProcResult r = c.call(QStringLiteral("sp_WQ_hsxmDetail"),
                                        {2009, period, currency, posted, 1, item, isSum, filter});
        EXPECT_EQ(r.resultSets.size(), 1);
        const db::Recordset rs = r.resultSets.value(0);
        QStringList out;
        for (int i = 0; i < rs.count(); ++i) {
            QStringList cells{rs.text(i, "fAccountIdNumber")};
            // The same ten figures as for sp_WQ_hsxmBal, but the rows are accounts and the item is
            // the argument.
            for (const char* f : {"fJ1", "fYJ1", "fJ2", "fD2", "fYJ2", "fYD2", "fJ3", "fD3", "fYJ3", "fYD3"})
                cells << num(rs, i, f);
            out << cells.join('|');
        }
        return out;
    }
    qint64 account(const char* code)
    {
        // Takes the next free id. The account is written with level 1 and parent 0 whatever its
        // code, so a roll-up that finds its ancestor can only have used the code.
        const qint64 id = c.query("SELECT MAX(fItemId) + 1 AS n FROM tblAccount").toInt64(0, "n");
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, "
                  "fDC, fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, "
                  "f3, f4, f5, f6, fHelpNumber, fCurrencyId, fDetailId) VALUES (?, ?, 'x', 1, 1, 0, 0, 101, 1, 0, 0, "
                  "0, 0, 'x', 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0)",
                  {id, QString::fromLatin1(code)});
        return id;
    }
};

TEST_F(ItemDetailProcTest, ColumnsCurrenciesAndUnpostedLines)
{
    EXPECT_TRUE(detail(41, 1).isEmpty()); // no figures
    balance(kStock, 8, "100", "50", "20");
    balance(kStock, 7, "10", "5", "0");             // C01 beside a warehouse: counts for C01
    balance(kStock, 9, "1000", "0", "0");           // C02
    balance(kCash, 8, "7", "0", "0", 2, "0.5");     // USD
    const db::ProcResult r = c.call(QStringLiteral("sp_WQ_hsxmDetail"), {2009, 1, 0, 0, 1, 41, 0, QString()});
    const db::Recordset rs = r.resultSets.value(0);
    QStringList names;
    for (const QString& n : rs.columns())
        names << n.toLower();
    EXPECT_EQ(names.join(','), "fj1,fyj1,fj2,fd2,fyj2,fyd2,fj3,fd3,fyj3,fyd3,fitemid,faccountidnumber,faccountidname");
    // In this result fItemId is the account's id, not the item's. Row 1 is stock because rows come
    // in order of account code and cash, 1001, is first.
    EXPECT_EQ(rs.toInt64(1, "fItemId"), kStock);
    // Cash holds 7 in base and 7 x 0.5 = 3.5 in its currency; stock adds combinations 8 and 7 to
    // 110. The two currency checks below split these rows.
    EXPECT_EQ(detail(41, 0), (QStringList{"1001|7|3.5|0|0|0|0|0|0|0|0", "1405|110|110|55|20|55|20|55|20|55|20"}));
    EXPECT_EQ(detail(41, 0, 1), QStringList{"1405|110|110|55|20|55|20|55|20|55|20"});
    EXPECT_EQ(detail(41, 0, 2), QStringList{"1001|7|3.5|0|0|0|0|0|0|0|0"});

    // Unposted lines of the period: a debit line's transaction amount on the
    // debit side only, a credit line's on the credit side; never a
    // cancelled voucher's or another period's.
    Line usd{kCash, "68"};
    usd.currency = 2;
    usd.fc = "10";
    usd.detail = 9;
    Line cr{kBankAbc, "0", "6"};
    cr.detail = 7;
    cr.fc = "6";
    // One voucher, two items: the debit is under C02 and the credit under combination 7, which
    // holds C01. Each item must see its own side.
    voucher({}, {usd, cr});
    Header cancelled;
    cancelled.cancellation = 1;
    Line other{kBankAbc, "1000"};
    other.detail = 8;
    voucher(cancelled, {other});
    Header february;
    february.date = QDate(2009, 2, 3);
    Line feb{kBankAbc, "99"};
    feb.detail = 8;
    voucher(february, {feb});
    // C01 gains the credit of 6 on 1002.02, and its cash row stays as it was. C02 gains 68 and 10
    // on cash beside its stock opening of 1000.
    EXPECT_EQ(detail(41, 1), (QStringList{"1001|7|3.5|0|0|0|0|0|0|0|0", "1002.02|0|0|0|6|0|6|0|6|0|6",
                                          "1405|110|110|55|20|55|20|55|20|55|20"}));
    EXPECT_EQ(detail(42, 1), (QStringList{"1001|0|0|68|0|10|0|68|0|10|0", "1405|1000|1000|0|0|0|0|0|0|0|0"}));
    EXPECT_EQ(detail(42, 1, 1), QStringList{"1405|1000|1000|0|0|0|0|0|0|0|0"});
    EXPECT_EQ(detail(42, 0), QStringList{"1405|1000|1000|0|0|0|0|0|0|0|0"});
    // Period 2 has no balance rows, so the February line is all there is; January's openings are
    // not carried over.
    EXPECT_EQ(detail(41, 1, 0, 0, {}, 2), QStringList{"1002.02|0|0|99|0|99|0|99|0|99|0"});
}

TEST_F(ItemDetailProcTest, RollUpToAncestorsByCode)
{
    balance(kBankIcbc3, 8, "800", "0", "0");
    balance(kBankAbc, 8, "20", "0", "0");
    // Starts with the same characters as 1405 but has no dot after them, so it is not below 1405.
    const qint64 near = account("14051");
    // Read as a LIKE pattern this code would match 1405 and gather the figures of 1405.01. It
    // needs no balance: being in the chart is enough to be offered as an ancestor.
    const qint64 odd = account("1_05");
    const qint64 oddChild = account("1405.01");
    balance(near, 8, "1", "0", "0");
    balance(oddChild, 8, "2", "0", "0");
    balance(9999, 8, "5", "0", "0"); // an account gone from the chart
    Q_UNUSED(odd);
    // Without the roll-up, accounts with figures of their own are the rows. The account missing
    // from the chart keeps its 5 under an empty code.
    EXPECT_EQ(detail(41, 0), (QStringList{"|5|5|0|0|0|0|0|0|0|0", "1002.01.03|800|800|0|0|0|0|0|0|0|0",
                                          "1002.02|20|20|0|0|0|0|0|0|0|0", "1405.01|2|2|0|0|0|0|0|0|0|0",
                                          "14051|1|1|0|0|0|0|0|0|0|0"}));
    // The third-level account adds to its parent and grandparent; 1405 (no
    // figures of its own) gets 1405.01's, never 14051's; 1_05 nothing.
    EXPECT_EQ(detail(41, 0, 0, 1), (QStringList{
                                       "|5|5|0|0|0|0|0|0|0|0",
                                       "1002|820|820|0|0|0|0|0|0|0|0",
                                       "1002.01|800|800|0|0|0|0|0|0|0|0",
                                       "1002.01.03|800|800|0|0|0|0|0|0|0|0",
                                       "1002.02|20|20|0|0|0|0|0|0|0|0",
                                       "1405|2|2|0|0|0|0|0|0|0|0",
                                       "1405.01|2|2|0|0|0|0|0|0|0|0",
                                       "14051|1|1|0|0|0|0|0|0|0|0",
                                   }));
}

TEST_F(ItemDetailProcTest, AccountBoundsAreBoundValues)
{
    balance(kBankIcbc3, 8, "800", "0", "0");
    balance(kBankAbc, 8, "20", "0", "0");
    balance(kStock, 8, "3", "0", "0");
    auto codes = [&](const QString& from, const QString& to, int isSum = 0) {
        QStringList out;
        for (const QString& r : detail(41, 0, 0, isSum, il::itemDetailFilterText(from, to)))
            out << r.section('|', 0, 0);
        return out.join(',');
    };
    EXPECT_EQ(codes({}, {}), "1002.01.03,1002.02,1405");
    EXPECT_EQ(codes("1002.02", {}), "1002.02,1405");
    EXPECT_EQ(codes({}, "1002.02"), "1002.01.03,1002.02");
    // Neither 1002 nor 1002.01 has figures of its own; they exist through 1002.01.03, which lies
    // above the upper bound. The bounds are thus applied after the roll-up, to the finished rows.
    EXPECT_EQ(codes("1002", "1002.01", 1), "1002,1002.01");
    // A string of ones sorts after 1002.02 and before 1405.
    EXPECT_EQ(codes(QString(300, QLatin1Char('1')), {}), "1405"); // a long bound is kept whole
    // Blanks are trimmed, the quote is doubled and the empty upper bound adds no condition. The
    // column is b.fNumber here, where sp_WQ_CWReport06 uses fAccountIdNumber.
    EXPECT_EQ(il::itemDetailFilterText(" 1'1 ", ""), " and b.fNumber>='1''1'");
    for (const char* text : {" and 1=1", " and b.fNumber>='1' or 1=1", "; DELETE FROM tblAccountBal"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(c.call(QStringLiteral("sp_WQ_hsxmDetail"), {2009, 1, 0, 0, 1, 41, 0, QString::fromUtf8(text)}),
                     db::DbError);
    }
}

TEST(ItemLedgerRoutines, AncestorsByCodeNeverByPattern)
{
    // An ancestor's code, followed by a dot and at least one more character, begins the other
    // code. So a code is not its own ancestor, "1405." has nothing after its dot, and "1405." as
    // an ancestor would need a second dot.
    const struct {
        const char* ancestor;
        const char* code;
        bool expected;
    } cases[] = {
        {"1405", "1405.01", true},   {"1405", "1405.01.02", true}, {"1405.01", "1405.01.02", true},
        {"1405", "14051", false},    {"1405", "1405", false},      {"1_05", "1405.01", false},
        {"1%", "1405.01", false},    {"1405.", "1405.01", false},  {"1405", "1405.", false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(il::isAncestorCode(k.ancestor, k.code), k.expected) << k.ancestor << " / " << k.code;
}

TEST_F(ItemLedgerProcTest, AncestorConditionAgreesOnTheServer)
{
    // Codes that would pair with others if the condition used a pattern or a bare prefix: "1_05"
    // and "1%" as patterns, 14051 as a longer 1405.
    for (const char* code : {"1_05", "1%", "14051"})
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, "
                  "fDC, fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, "
                  "f3, f4, f5, f6, fHelpNumber, fCurrencyId, fDetailId) VALUES ((SELECT MAX(fItemId) + 1 FROM tblAccount), "
                  "?, 'x', 1, 1, 0, 0, 101, 1, 0, 0, 0, 0, 'x', 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0)",
                  {QString::fromLatin1(code)});
    // Tries the SQL form of the rule on every pair of accounts in the chart, with the ancestor's
    // column given first. It must give the same answers as isAncestorCode, or the roll-up would
    // depend on where it is worked out.
    const db::Recordset rs = c.query(QStringLiteral("SELECT p.fNumber AS p, d.fNumber AS d FROM tblAccount p, tblAccount d "
                                                    "WHERE ") + il::ancestorCondition("p.fNumber", "d.fNumber")
                                     + QStringLiteral(" ORDER BY p.fNumber, d.fNumber"));
    QStringList pairs;
    for (int r = 0; r < rs.count(); ++r)
        pairs << rs.text(r, "p") + ">" + rs.text(r, "d");
    // None of the three added codes is in a pair. 1002 is paired with its grandchild 1002.01.03 as
    // well as with its children, so the condition reaches across levels.
    EXPECT_EQ(pairs.join(','), "1002>1002.01,1002>1002.01.03,1002>1002.02,1002.01>1002.01.03,6001>6001.01");
}

} // namespace

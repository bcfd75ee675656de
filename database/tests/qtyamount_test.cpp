// The quantity-amount ledgers' procedures. sp_WQ_QtyAmountSum and
// sp_WQ_QtyAmountSum1: quantity balance rows with their amounts, unposted
// lines of quantity accounts, currencies, multi-level sums onto ancestors,
// the account filter read back into bound values, item records per item or
// per combination. sp_WQ_QtyAmountDetail: one account's lines and per-period
// opening, period and year rows from both balance tables, zero openings,
// unposted lines, item filter, the finance calendar, period and date modes.
#include "database/procedures/ledgers/ledgerfilter.h"
#include "database/tests/postingfixture.h"
#include "platform/decimal/decimal.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;
namespace lf = qz::database::ledgerfilter;

namespace {

const QString kSum = QStringLiteral("sp_WQ_QtyAmountSum");
const QString kSum1 = QStringLiteral("sp_WQ_QtyAmountSum1");
const QString kDetail = QStringLiteral("sp_WQ_QtyAmountDetail");

QVariant dec(const QString& s)
{
    return QVariant::fromValue(Decimal::parse(s).value());
}

QString num(const db::Recordset& rs, int r, const QString& f)
{
    return rs.isNull(r, f) ? QStringLiteral("-") : rs.toDecimal(r, f).toString();
}

// Items: class 1 (客户) 41 C01 and 42 C02; class 4 (仓库) 51 W01.
// Combinations: 7 = C01 + W01, 8 = C01, 9 = C02.
class QtyAmountTest : public PostingSetTest {
protected:
    void SetUp() override
    {
        PostingSetTest::SetUp();
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                  "fIsDetail, fDepth, fIsLock) VALUES (41, 'C01', '甲公司', '甲公司', 'C01', 1, 0, 1, 1, 0), "
                  "(42, 'C02', '乙公司', '乙公司', 'C02', 1, 0, 1, 1, 0), (51, 'W01', '一号库', '一号库', 'W01', 4, 0, 1, 1, 0)");
        c.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (7, 1, 41), (7, 4, 51), "
                  "(8, 1, 41), (9, 1, 42)");
    }

    // An amount row: opening, period debit and credit (the year's the same
    // unless given); transaction amounts = base x yb.
    void amounts(qint64 account, const QString& beg, const QString& in, const QString& out, qint64 currency = 1,
                 qint64 detail = 0, int period = 1, const QString& yb = "1", const QString& yearIn = {},
                 const QString& yearOut = {})
    {
        const Decimal f = Decimal::parse(yb).value();
        auto twin = [&](const QString& v) { return QVariant::fromValue(Decimal::parse(v).value() * f); };
        const QString yi = yearIn.isEmpty() ? in : yearIn, yo = yearOut.isEmpty() ? out : yearOut;
        c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
                  "fOutAmount, fYearInAmount, fYearOutAmount, fEndBal, fBegBalYB, fInAmountYB, fOutAmountYB, "
                  "fYearInAmountYB, fYearOutAmountYB, fEndBalYB) VALUES (2009, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, "
                  "?, ?, ?, ?, ?, 0)",
                  {period, account, currency, detail, dec(beg), dec(in), dec(out), dec(yi), dec(yo), twin(beg),
                   twin(in), twin(out), twin(yi), twin(yo)});
    }
    void quantities(qint64 account, const QString& beg, const QString& in, const QString& out, qint64 currency = 1,
                    qint64 detail = 0, int period = 1, const QString& yearIn = {}, const QString& yearOut = {})
    {
        c.execute("INSERT INTO tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBeginQty, fInQty, "
                  "fOutQty, fYearInQty, fYearOutQty, fEndQty) VALUES (2009, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
                  {period, account, currency, detail, dec(beg), dec(in), dec(out),
                   dec(yearIn.isEmpty() ? in : yearIn), dec(yearOut.isEmpty() ? out : yearOut)});
    }
    void both(qint64 account, const QString& qBeg, const QString& qIn, const QString& qOut, const QString& beg,
              const QString& in, const QString& out, qint64 currency = 1, qint64 detail = 0, int period = 1)
    {
        quantities(account, qBeg, qIn, qOut, currency, detail, period);
        amounts(account, beg, in, out, currency, detail, period);
    }

    db::Recordset sum(const QString& proc, int posted, int items, qint64 currency = 0, int multiLevel = 0,
                      const QString& filter = {}, int period = 1)
    {
        const db::ProcResult r = c.call(proc, {2009, period, posted, items, currency, multiLevel, filter});
        EXPECT_EQ(r.resultSets.size(), 1);
        return r.resultSets.value(0);
    }
    // code:unit[:item]|qty/A/B of 1..5, per record.
    QStringList sums(const QString& proc, int posted, int items, qint64 currency = 0, int multiLevel = 0,
                     const QString& filter = {})
    {
        const db::Recordset rs = sum(proc, posted, items, currency, multiLevel, filter);
        QStringList out;
        for (int r = 0; r < rs.count(); ++r) {
            QString s = rs.text(r, "fAccountIdNumber") + ":" + (rs.isNull(r, "fMeasureName") ? "-" : rs.text(r, "fMeasureName"));
            if (items == 1 && !rs.text(r, "fItemName").isEmpty())
                s += ":" + rs.text(r, "fItemName");
            for (int n = 1; n <= 5; ++n)
                s += QStringLiteral("|%1/%2/%3")
                         .arg(num(rs, r, QStringLiteral("fQty%1").arg(n)), num(rs, r, QStringLiteral("fA%1").arg(n)),
                              num(rs, r, QStringLiteral("fB%1").arg(n)));
            out << s;
        }
        return out;
    }
    // Only the period figures 2 and 3 (qty/B), per record.
    QStringList periodSums(const QString& proc, int posted, int items = 0, qint64 currency = 0, int multiLevel = 0,
                           const QString& filter = {})
    {
        const db::Recordset rs = sum(proc, posted, items, currency, multiLevel, filter);
        QStringList out;
        for (int r = 0; r < rs.count(); ++r) {
            QString s = rs.text(r, "fAccountIdNumber");
            if (items == 1 && !rs.text(r, "fItemName").isEmpty())
                s += ":" + rs.text(r, "fItemName");
            s += QStringLiteral("|%1/%2|%3/%4")
                     .arg(num(rs, r, "fQty2"), num(rs, r, "fB2"), num(rs, r, "fQty3"), num(rs, r, "fB3"));
            out << s;
        }
        return out;
    }

    db::Recordset detail(qint64 account, const QString& sql, int f1, int f2, int posted, qint64 currency = 0,
                         qint64 item = 0)
    {
        const db::ProcResult r = c.call(kDetail, {sql, currency, item, account, f1, f2, posted});
        EXPECT_EQ(r.resultSets.size(), 1);
        return r.resultSets.value(0);
    }
    // type@period|num|exp|unit|qty/qty1|ybjf/ybdf|jf/df|currency|date3..date4, per row.
    static QStringList rowsOf(const db::Recordset& rs)
    {
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            out << QStringList{rs.text(r, "fType") + "@" + rs.text(r, "fPeriod"),
                               rs.text(r, "fNum"),
                               rs.text(r, "fExp"),
                               rs.isNull(r, "fUnitname") ? "-" : rs.text(r, "fUnitname"),
                               num(rs, r, "fqty") + "/" + num(rs, r, "fqty1"),
                               num(rs, r, "fYBJF") + "/" + num(rs, r, "fYBDF"),
                               num(rs, r, "fJF") + "/" + num(rs, r, "fDF"),
                               rs.text(r, "fCurrencyidName"),
                               rs.toDate(r, "fDate3").toString("MMdd") + ".." + rs.toDate(r, "fDate4").toString("MMdd")}
                       .join('|');
        return out;
    }
    QStringList details(qint64 account, int f1, int f2, int posted, qint64 currency = 0, qint64 item = 0)
    {
        return rowsOf(detail(account, lf::voucherFilterText(f1, f2, posted == 1), f1, f2, posted,
                             currency, item));
    }
    // Just type@period:qty/qty1:jf/df per row.
    QStringList shortRows(qint64 account, int f1, int f2, int posted, qint64 currency = 0, qint64 item = 0)
    {
        QStringList out;
        for (const QString& r : details(account, f1, f2, posted, currency, item))
            out << r.section('|', 0, 0) + ":" + r.section('|', 4, 4) + ":" + r.section('|', 6, 6);
        return out;
    }
};

// ---- sp_WQ_QtyAmountSum / sp_WQ_QtyAmountSum1 ----

TEST_F(QtyAmountTest, ColumnsOfBothShapes)
{
    both(kStock, "10", "5", "2", "100", "50", "20", 1, 8);
    auto names = [](const db::Recordset& rs) {
        QStringList n;
        for (const QString& col : rs.columns())
            n << col.toLower();
        return n.join(',');
    };
    const QString figures = "fqty1,fa1,fb1,fqty2,fa2,fb2,fqty3,fa3,fb3,fqty4,fa4,fb4,fqty5,fa5,fb5";
    for (const QString& proc : {kSum, kSum1}) {
        const db::Recordset plain = sum(proc, 0, 0);
        EXPECT_EQ(names(plain), "faccountid,funitid," + figures + ",fdetailid,faccountidnumber,faccountidname,"
                                                                  "fmeasurename,fhsitemid");
        ASSERT_EQ(plain.count(), 1);
        EXPECT_EQ(plain.toInt64(0, "fAccountId"), kStock);
        EXPECT_EQ(plain.toInt64(0, "fUnitId"), kPiece);
        EXPECT_EQ(plain.text(0, "fAccountIdName"), "库存商品");
        EXPECT_EQ(plain.text(0, "fMeasureName"), "个");
        const db::Recordset items = sum(proc, 0, 1);
        EXPECT_EQ(names(items), "faccountid,funitid," + figures + ",fdetailid,fhsitemid,fitemclassid,"
                                                                  "faccountidnumber,faccountidname,fmeasurename,fitemname");
    }
    EXPECT_EQ(sums(kSum, 0, 0), QStringList{"1405:个|10/100/100|5/50/50|2/20/20|5/50/50|2/20/20"});
    // The item records: per item (detail 1, the item, its class) and per
    // combination (its id, class 1, the hsxmAll text).
    const db::Recordset perItem = sum(kSum, 0, 1);
    ASSERT_EQ(perItem.count(), 2);
    EXPECT_EQ(perItem.text(0, "fItemName"), "");
    EXPECT_EQ(perItem.toInt(0, "fDetailId") + perItem.toInt(0, "fHSItemId") + perItem.toInt(0, "fitemclassid"), 0);
    EXPECT_EQ(perItem.text(1, "fItemName"), "[C01]甲公司");
    EXPECT_EQ(perItem.toInt(1, "fDetailId"), 1);
    EXPECT_EQ(perItem.toInt(1, "fHSItemId"), 41);
    EXPECT_EQ(perItem.toInt(1, "fitemclassid"), 1);
    const db::Recordset perCombination = sum(kSum1, 0, 1);
    ASSERT_EQ(perCombination.count(), 2);
    EXPECT_EQ(perCombination.text(1, "fItemName"), "/[C01]甲公司");
    EXPECT_EQ(perCombination.toInt(1, "fDetailId"), 8);
    EXPECT_EQ(perCombination.toInt(1, "fHSItemId"), 0);
    EXPECT_EQ(perCombination.toInt(1, "fitemclassid"), 1);
    // A period without rows: no records.
    EXPECT_EQ(sum(kSum, 1, 1, 0, 1, {}, 2).count(), 0);
}

TEST_F(QtyAmountTest, SourcesCurrenciesAndUnpostedLines)
{
    // Base and US dollars on the stock account; cash (f2 = 0) has a
    // quantity row, which counts, and an unposted line, which does not.
    both(kStock, "10", "5", "2", "100", "50", "20", 1);
    quantities(kStock, "1", "0", "0", 2);
    amounts(kStock, "7", "0", "0", 2, 0, 1, "2");
    quantities(kCash, "3", "0", "0");
    amounts(kCash, "30", "0", "0");
    // An amount row without a quantity row is no source.
    amounts(kBankAbc, "99", "0", "0");
    // A quantity row without an amount row: NULL amounts.
    quantities(kExpense, "4", "0", "0");
    // Unposted lines: audited or not, in dozens, in dollars; never the
    // cancelled, the posted or another period's.
    Line dozen{kStock, "24"};
    dozen.qty = "24";
    dozen.unit = kDozen;
    voucher({}, {dozen, Line{kCash, "0", "24"}});
    Header notAudited;
    notAudited.status = 0;
    Line out{kStock, "0", "6"};
    out.qty = "1";
    out.unit = kPiece;
    voucher(notAudited, {out, Line{kCash, "6"}});
    Line usd{kStock, "14", "0", 2, "2"};
    usd.qty = "3";
    usd.unit = kPiece;
    voucher({}, {usd, Line{kCash, "0", "14"}});
    Header cancelled;
    cancelled.cancellation = 1;
    Header posted;
    posted.posted = 1;
    Header later;
    later.date = QDate(2009, 2, 3);
    for (const Header& h : {cancelled, posted, later}) {
        Line l{kStock, "1000"};
        l.qty = "100";
        l.unit = kPiece;
        voucher(h, {l, Line{kCash, "0", "1000"}});
    }

    struct Case {
        int posted;
        qint64 currency;
        QStringList want;
    } cases[] = {
        {0, 0,
         {"1001:-|3/30/30|0/0/0|0/0/0|0/0/0|0/0/0", "1405:个|11/114/107|5/50/50|2/20/20|5/50/50|2/20/20",
          "6602:-|4/-/-|0/-/-|0/-/-|0/-/-|0/-/-"}},
        {0, 1,
         {"1001:-|3/30/30|0/0/0|0/0/0|0/0/0|0/0/0", "1405:个|10/100/100|5/50/50|2/20/20|5/50/50|2/20/20",
          "6602:-|4/-/-|0/-/-|0/-/-|0/-/-|0/-/-"}},
        {0, 2, {"1405:个|1/14/7|0/0/0|0/0/0|0/0/0|0/0/0"}},
        // Unposted: 24 in dozens = 24 pieces, the dollar line's 2 as its
        // transaction amount; the credit of 1 piece.
        {1, 0,
         {"1001:-|3/30/30|0/0/0|0/0/0|0/0/0|0/0/0", "1405:个|11/114/107|10/76/88|3/26/26|10/76/88|3/26/26",
          "6602:-|4/-/-|0/-/-|0/-/-|0/-/-|0/-/-"}},
        {1, 2, {"1405:个|1/14/7|3/2/14|0/0/0|3/2/14|0/0/0"}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(sums(kSum, k.posted, 0, k.currency), k.want) << k.posted << "/" << k.currency;
}

TEST_F(QtyAmountTest, ALineWithoutUnitAddsNoQuantity)
{
    // 1406 has quantities but no unit: its lines' quantities are NULL, and
    // a sum of NULL alone stays NULL; on 1405 a line without unit adds
    // nothing to the other line's quantity.
    Line loose{kLoose, "8"};
    loose.qty = "2";
    loose.unit = kPiece;
    Line noUnit{kStock, "5"};
    noUnit.qty = "9";
    Line counted{kStock, "3"};
    counted.qty = "1";
    counted.unit = kPiece;
    voucher({}, {loose, noUnit, counted, Line{kCash, "0", "16"}});
    EXPECT_EQ(periodSums(kSum, 1), QStringList({"1405|1/8|0/0", "1406|-/8|0/0"}));
}

TEST_F(QtyAmountTest, MultiLevelSumsAndTheAccountFilter)
{
    // Quantities on the bank's leaves (their f2 is 0: balance rows count
    // whatever f2 says).
    both(kBankIcbc3, "0", "2", "0", "0", "20", "0");
    both(kBankAbc, "0", "3", "0", "0", "30", "0");
    both(kStock, "0", "4", "0", "0", "40", "0");
    const QString onlySubAccounts = lf::accountFilterText("1002.01", "1002.99", true, 1, 9);
    struct Case {
        const char* name;
        int multiLevel;
        QString filter;
        QStringList want;
    } cases[] = {
        {"all, no sums", 0, {}, {"1002.01.03|2/20|0/0", "1002.02|3/30|0/0", "1405|4/40|0/0"}},
        {"all, sums", 1, {}, {"1002|5/50|0/0", "1002.01|2/20|0/0", "1002.01.03|2/20|0/0", "1002.02|3/30|0/0", "1405|4/40|0/0"}},
        // A range of sub-accounts lists their ancestors with their totals.
        {"sub-accounts, sums", 1, onlySubAccounts,
         {"1002|5/50|0/0", "1002.01|2/20|0/0", "1002.01.03|2/20|0/0", "1002.02|3/30|0/0"}},
        {"sub-accounts, no sums", 0, onlySubAccounts, {"1002.01.03|2/20|0/0", "1002.02|3/30|0/0"}},
        // Levels: only level 3 passes; its ancestors still get its figures.
        {"level 3", 1, lf::accountFilterText("", "", true, 3, 3),
         {"1002|2/20|0/0", "1002.01|2/20|0/0", "1002.01.03|2/20|0/0"}},
        // The to-code is a bound compared as text: 1002.01.03 sorts after
        // 1002.01, 1002.02 after 1002.01.99.
        {"to 1002.01", 0, lf::accountFilterText("", "1002.01", true, 1, 9), {}},
        {"to 1002.01.99", 0, lf::accountFilterText("", "1002.01.99", true, 1, 9), {"1002.01.03|2/20|0/0"}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(periodSums(kSum, 0, 0, 0, k.multiLevel, k.filter), k.want) << k.name;

    // A locked account passes nothing to its ancestors.
    c.execute("UPDATE tblAccount SET fIsLock = 1 WHERE fItemId = ?", {kBankAbc});
    EXPECT_EQ(periodSums(kSum, 0, 0, 0, 1, lf::accountFilterText("", "", false, 1, 9)),
              QStringList({"1002|2/20|0/0", "1002.01|2/20|0/0", "1002.01.03|2/20|0/0", "1405|4/40|0/0"}));
    // Ancestor records: unit 0 and no unit name.
    const db::Recordset rs = sum(kSum, 0, 1, 0, 1);
    ASSERT_GT(rs.count(), 0);
    EXPECT_EQ(rs.text(0, "fAccountIdNumber"), "1002");
    EXPECT_EQ(rs.toInt(0, "fUnitId"), 0);
    EXPECT_TRUE(rs.isNull(0, "fMeasureName"));
}

TEST_F(QtyAmountTest, AFilterOfAnyLengthAndNothingElse)
{
    both(kStock, "0", "4", "0", "0", "40", "0");
    both(kExpense, "0", "1", "0", "0", "10", "0");
    // Far beyond 200 characters: both bounds hold.
    const QString longCode = "1405" + QString(300, QLatin1Char('z'));
    const QString longFilter = lf::accountFilterText("1405", longCode, true, 1, 9) + lf::accountFilterText("", "", false, 1, 9);
    ASSERT_GT(longFilter.size(), 300);
    EXPECT_EQ(periodSums(kSum, 0, 0, 0, 0, longFilter), QStringList({"1405|4/40|0/0"}));
    EXPECT_EQ(periodSums(kSum, 0, 0, 0, 0, lf::accountFilterText(longCode, "", true, 1, 9)),
              QStringList({"6602|1/10|0/0"}));
    // A quote in a code is a character of the code ("'" sorts before "0").
    EXPECT_EQ(periodSums(kSum, 0, 0, 0, 0, lf::accountFilterText("", "14'05", true, 1, 9)), QStringList());
    EXPECT_EQ(periodSums(kSum, 0, 0, 0, 0, lf::accountFilterText("14'05", "", true, 1, 9)),
              QStringList({"1405|4/40|0/0", "6602|1/10|0/0"}));
    for (const char* text : {" and 1=1", " or 1=1", " and c.fIsLock=0; DROP TABLE tblAccount", " and (c.fNumber>=1405)",
                             "' and (c.fNumber>='1')"}) {
        EXPECT_THROW(c.call(kSum, {2009, 1, 0, 0, 0, 0, QString::fromUtf8(text)}), db::DbError) << text;
        EXPECT_THROW(c.call(kSum1, {2009, 1, 0, 1, 0, 1, QString::fromUtf8(text)}), db::DbError) << text;
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccount"), "10");
}

TEST_F(QtyAmountTest, ItemRecordsPerItemAndPerCombination)
{
    // Combination 7 (C01 + W01), 8 (C01), 9 (C02), and a row without items.
    both(kStock, "1", "0", "0", "10", "0", "0", 1, 7);
    both(kStock, "2", "0", "0", "20", "0", "0", 1, 8);
    both(kStock, "4", "0", "0", "40", "0", "0", 1, 9);
    both(kStock, "8", "0", "0", "80", "0", "0", 1, 0);
    // An account whose rows have no combination: its record alone.
    both(kExpense, "5", "0", "0", "50", "0", "0");
    auto openings = [&](const QString& proc, int multiLevel) {
        const db::Recordset rs = sum(proc, 0, 1, 0, multiLevel);
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "fAccountIdNumber") + ":" + rs.text(r, "fItemName") + "=" + num(rs, r, "fQty1") + "/"
                       + num(rs, r, "fB1");
        return out;
    };
    // Per item: the two-item combination counts under both items, so the
    // items add up to more than the account; item records by item code.
    EXPECT_EQ(openings(kSum, 0), QStringList({"1405:=15/150", "1405:[C01]甲公司=3/30", "1405:[C02]乙公司=4/40",
                                              "1405:[W01]一号库=1/10", "6602:=5/50"}));
    EXPECT_EQ(openings(kSum1, 0), QStringList({"1405:=15/150", "1405:/[C01]甲公司/[W01]一号库=1/10",
                                               "1405:/[C01]甲公司=2/20", "1405:/[C02]乙公司=4/40", "6602:=5/50"}));
}

// ---- sp_WQ_QtyAmountDetail ----

TEST_F(QtyAmountTest, DetailColumnsAndALineConvertedIntoTheAccountsUnit)
{
    both(kStock, "10", "1", "0", "1000", "100", "0");
    Line dozen{kStock, "300"};
    dozen.qty = "36";
    dozen.unit = kDozen;
    Header h;
    h.posted = 1;
    h.number = 4;
    const qint64 id = voucher(h, {dozen, Line{kCash, "0", "300"}});
    const db::Recordset rs = detail(kStock, lf::voucherFilterText(200901, 200901, false), 200901, 200901, 0);
    QStringList names;
    for (const QString& col : rs.columns())
        names << col.toLower();
    EXPECT_EQ(names.join(','), "fdate,fkeyname,fnum,fexp,frate,funitname,fqty,fqty1,fybjf,fybdf,fjf,fdf,"
                               "fcurrencyidname,finterid,ftype,fyear,fperiod,fdate3,fdate4");
    ASSERT_EQ(rs.count(), 4);
    // The line: 36 entered in 打 (factor 12) are 36 x 1 / 12 = 3 in the
    // account's unit 个 (factor 1), named by the account's unit.
    EXPECT_EQ(rs.toDate(1, "fDate"), QDate(2009, 1, 10));
    EXPECT_EQ(rs.text(1, "fKeyname"), scalar("SELECT fName FROM tblVoucherKey WHERE fItemId = 1"));
    EXPECT_EQ(rs.toInt(1, "fNum"), 4);
    EXPECT_EQ(rs.text(1, "fExp"), "摘要");
    EXPECT_EQ(rs.toDecimal(1, "fRate").toString(), "1");
    EXPECT_EQ(rs.toInt64(1, "finterid"), id);
    EXPECT_EQ(rs.text(1, "fCurrencyidName"), "人民币");
    // The figure rows: fixed date, no word, number 0.
    EXPECT_EQ(rs.toDate(0, "fDate"), QDate(2000, 1, 1));
    EXPECT_EQ(rs.text(0, "fKeyname"), "");
    EXPECT_EQ(rs.toInt(0, "finterid"), 0);
    EXPECT_EQ(rowsOf(rs), QStringList({"0@1|0|期初余额|个|10/0|1000/0|1000/0||0101..0131",
                                        "1@1|4|摘要|个|3/0|300/0|300/0|人民币|0101..0131",
                                        "2@1|0|本期合计|个|1/0|100/0|100/0||0101..0131",
                                        "3@1|0|本年累计|个|1/0|100/0|100/0||0101..0131"}));
}

TEST_F(QtyAmountTest, DetailOpeningsZeroOpeningsAndTheCalendar)
{
    // Two combinations with openings of 300 and -100: one opening row.
    both(kStock, "3", "0", "0", "300", "0", "0", 1, 8);
    both(kStock, "-1", "0", "0", "-100", "0", "0", 1, 9);
    // Period 2 has only a cancelled line, period 3 an unposted one and no
    // balance rows; period 4 has balance rows, in yuan and in dollars (50
    // yuan for 25 dollars, 1 unit).
    Header feb;
    feb.date = QDate(2009, 2, 5);
    feb.cancellation = 1;
    pair(feb, kStock, kCash, "5");
    Header mar;
    mar.date = QDate(2009, 3, 5);
    pair(mar, kStock, kCash, "6");
    both(kStock, "2", "0", "0", "200", "0", "0", 1, 8, 4);
    quantities(kStock, "1", "0", "0", 2, 8, 4);
    amounts(kStock, "50", "0", "0", 2, 8, 4, "0.5");
    // A posted line of 4 个 on an account that keeps no unit.
    Header loose;
    loose.date = QDate(2009, 3, 6);
    loose.posted = 1;
    Line l{kLoose, "9"};
    l.qty = "4";
    l.unit = kPiece;
    voucher(loose, {l, Line{kCash, "0", "9"}});

    struct Case {
        const char* name;
        int f1, f2, posted;
        qint64 item;
        QStringList want;
        qint64 currency = 0;
        QDate from = QDate(), to = QDate(); // date mode
        qint64 account = kStock;
        bool yb = false; // the transaction-currency pair too
    } cases[] = {
        {"one period", 200901, 200901, 0, 0, {"0@1:3/-1:300/-100", "2@1:0/0:0/0", "3@1:0/0:0/0"}},
        // Zero openings strictly inside the range, for any line (the
        // cancelled one too); none for the last period of the range.
        {"1 to 4", 200901, 200904, 0, 0,
         {"0@1:3/-1:300/-100", "2@1:0/0:0/0", "3@1:0/0:0/0", "0@2:0/0:0/0", "0@3:0/0:0/0", "0@4:3/0:250/0",
          "2@4:0/0:0/0", "3@4:0/0:0/0"}},
        // Neither the first nor the last period gets a zero opening.
        {"2 to 3", 200902, 200903, 0, 0, {}},
        // The unposted line of period 3 in period 3's totals only.
        {"unposted", 200901, 200904, 1, 0,
         {"0@1:3/-1:300/-100", "2@1:0/0:0/0", "3@1:0/0:0/0", "0@2:0/0:0/0", "0@3:0/0:0/0", "1@3:0/0:6/0",
          "2@3:0/0:6/0", "3@3:0/0:6/0", "0@4:3/0:250/0", "2@4:0/0:0/0", "3@4:0/0:0/0"}},
        // With an item: no zero openings, no rows without combination.
        {"item C02", 200901, 200904, 1, 42, {"0@1:0/-1:0/-100", "2@1:0/0:0/0", "3@1:0/0:0/0"}},
        {"item C01", 200901, 200904, 1, 41,
         {"0@1:3/0:300/0", "2@1:0/0:0/0", "3@1:0/0:0/0", "0@4:3/0:250/0", "2@4:0/0:0/0", "3@4:0/0:0/0"}},
        // Currency 0 sums the rows of every currency, transaction amounts
        // as they are; a currency takes its own rows.
        {"every currency", 200904, 200904, 0, 0,
         {"0@4:3/0:250/0:225/0", "2@4:0/0:0/0:0/0", "3@4:0/0:0/0:0/0"}, 0, {}, {}, kStock, true},
        {"the base currency", 200904, 200904, 0, 0,
         {"0@4:2/0:200/0:200/0", "2@4:0/0:0/0:0/0", "3@4:0/0:0/0:0/0"}, 1, {}, {}, kStock, true},
        {"dollars", 200904, 200904, 0, 0,
         {"0@4:1/0:50/0:25/0", "2@4:0/0:0/0:0/0", "3@4:0/0:0/0:0/0"}, 2, {}, {}, kStock, true},
        // Date mode: the lines follow the days, the figures are whole
        // periods of the keys.
        {"days over four periods", 200901, 200904, 0, 0,
         {"0@1:3/-1:300/-100", "2@1:0/0:0/0", "3@1:0/0:0/0", "0@2:0/0:0/0", "0@3:0/0:0/0", "0@4:3/0:250/0",
          "2@4:0/0:0/0", "3@4:0/0:0/0"},
         0, QDate(2009, 1, 31), QDate(2009, 4, 1)},
        {"the unposted line's day", 200903, 200903, 1, 0, {"1@3:0/0:6/0", "2@3:0/0:6/0", "3@3:0/0:6/0"}, 0,
         QDate(2009, 3, 5), QDate(2009, 3, 5)},
        {"days without the line", 200903, 200904, 1, 0, {"0@4:3/0:250/0", "2@4:0/0:0/0", "3@4:0/0:0/0"}, 0,
         QDate(2009, 3, 6), QDate(2009, 4, 30)},
        // An account without unit: the line's quantity is 0.
        {"no account unit", 200903, 200903, 0, 0, {"1@3:0/0:9/0"}, 0, {}, {}, kLoose},
    };
    for (const Case& k : cases) {
        const QString sql = k.from.isValid() ? lf::voucherFilterText(k.from, k.to, k.posted == 1)
                                             : lf::voucherFilterText(k.f1, k.f2, k.posted == 1);
        QStringList got;
        for (const QString& r : rowsOf(detail(k.account, sql, k.f1, k.f2, k.posted, k.currency, k.item)))
            got << r.section('|', 0, 0) + ":" + r.section('|', 4, 4) + ":" + r.section('|', 6, 6)
                       + (k.yb ? ":" + r.section('|', 5, 5) : QString());
        EXPECT_EQ(got, k.want) << k.name;
    }

    // A period the finance calendar lacks gives no row at all.
    c.execute("DELETE FROM tblPeriod WHERE fTypeId = 1 AND fYear = 2009 AND fPeriod = 3");
    EXPECT_EQ(shortRows(kStock, 200902, 200904, 1),
              QStringList({"0@4:3/0:250/0", "2@4:0/0:0/0", "3@4:0/0:0/0"}));
}

TEST_F(QtyAmountTest, DetailLinesStatesCurrenciesAndUnits)
{
    both(kStock, "0", "0", "0", "0", "0", "0", 1, 0, 3);
    amounts(kStock, "0", "0", "0", 2, 0, 3);
    Header h;
    h.date = QDate(2009, 3, 5);
    h.posted = 1;
    auto line = [](qint64 account, const char* debit, const char* credit, const char* qty, qint64 unit,
                   qint64 currency = 1, const char* fc = "") {
        Line l{account, debit, credit, currency, fc};
        l.qty = qty;
        l.unit = unit;
        return l;
    };
    // Numbers out of order; a dollar line; a line without unit; a credit.
    h.number = 3;
    voucher(h, {line(kStock, "10", "0", "1", kPiece), line(kCash, "0", "10", "0", 0)});
    h.number = 1;
    voucher(h, {line(kStock, "0", "20", "2", kPiece), line(kCash, "20", "0", "0", 0)});
    h.number = 2;
    voucher(h, {line(kStock, "68", "0", "4", kPiece, 2, "10"), line(kCash, "0", "68", "0", 0)});
    h.number = 5;
    voucher(h, {line(kStock, "7", "0", "9", 0), line(kCash, "0", "7", "0", 0)});
    // Unposted (audited or not) and cancelled.
    Header unposted = h;
    unposted.posted = 0;
    unposted.status = 0;
    unposted.number = 6;
    voucher(unposted, {line(kStock, "0", "12", "12", kDozen), line(kCash, "12", "0", "0", 0)});
    Header cancelled = h;
    cancelled.cancellation = 1;
    cancelled.number = 0;
    voucher(cancelled, {line(kStock, "1000", "0", "1", kPiece), line(kCash, "0", "1000", "0", 0)});

    auto lines = [&](int posted, qint64 currency) {
        QStringList out;
        for (const QString& r : details(kStock, 200903, 200903, posted, currency))
            out << r.section('|', 0, 1) + ":" + r.section('|', 4, 7);
        return out;
    };
    EXPECT_EQ(lines(0, 0), QStringList({"0@3|0:0/0|0/0|0/0|", "1@3|1:2/0|0/20|0/20|人民币", "1@3|2:4/0|10/0|68/0|美元",
                                        "1@3|3:1/0|10/0|10/0|人民币", "1@3|5:0/0|7/0|7/0|人民币",
                                        "2@3|0:0/0|0/0|0/0|", "3@3|0:0/0|0/0|0/0|"}));
    EXPECT_EQ(lines(0, 2), QStringList({"0@3|0:0/0|0/0|0/0|", "1@3|2:4/0|10/0|68/0|美元", "2@3|0:0/0|0/0|0/0|",
                                        "3@3|0:0/0|0/0|0/0|"}));
    // Unposted lines listed and counted in the totals (12 in 打: 1 in 个,
    // on the credit side).
    EXPECT_EQ(lines(1, 1), QStringList({"0@3|0:0/0|0/0|0/0|", "1@3|1:2/0|0/20|0/20|人民币", "1@3|3:1/0|10/0|10/0|人民币",
                                        "1@3|5:0/0|7/0|7/0|人民币", "1@3|6:1/0|0/12|0/12|人民币",
                                        "2@3|0:0/1|0/12|0/12|", "3@3|0:0/1|0/12|0/12|"}));
    // A parent account: no lines of its descendants.
    both(kBank, "0", "0", "0", "5", "0", "0", 1, 0, 3);
    pair(h, kBankAbc, kCash, "3");
    EXPECT_EQ(shortRows(kBank, 200903, 200903, 1), QStringList({"0@3:0/0:5/0", "2@3:0/0:0/0", "3@3:0/0:0/0"}));
    // An account without rows: nothing.
    EXPECT_EQ(shortRows(kLoose, 200901, 200912, 1), QStringList());
}

TEST_F(QtyAmountTest, DetailDateModeAndTheFragment)
{
    both(kStock, "1", "0", "0", "10", "0", "0", 1, 0, 3);
    Header h;
    h.posted = 1;
    h.date = QDate(2009, 3, 20);
    h.number = 1;
    pair(h, kStock, kCash, "5");
    h.date = QDate(2009, 3, 10);
    h.number = 2;
    pair(h, kStock, kCash, "6");
    // A voucher date with a time of day, on the last day of the range.
    h.number = 3;
    const qint64 timed = pair(h, kStock, kCash, "7");
    c.execute("UPDATE tblVoucher SET fDate = ? WHERE fInterId = ?", {QDateTime(QDate(2009, 3, 25), QTime(15, 30)), timed});
    const QString sql = lf::voucherFilterText(QDate(2009, 3, 15), QDate(2009, 3, 25), false);
    QStringList got;
    for (const QString& r : rowsOf(detail(kStock, sql, 200903, 200903, 0)))
        got << r.section('|', 0, 1) + ":" + r.section('|', 6, 6);
    // The lines follow the dates; the figures cover the whole period.
    EXPECT_EQ(got, QStringList({"0@3|0:10/0", "1@3|1:5/0", "1@3|3:7/0", "2@3|0:0/0", "3@3|0:0/0"}));

    for (const char* text : {" and 1=1", " and a.fYear*100+a.fPeriod>=200901 or 1=1", " and a.fdate>='2009-13-01'",
                             "; DELETE FROM tblVoucher"})
        EXPECT_THROW(c.call(kDetail, {QString::fromUtf8(text), 0, 0, kStock, 200901, 200912, 1}), db::DbError) << text;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucher"), "3");
}

TEST_F(QtyAmountTest, QzSqlExecutesTheThreeProcedures)
{
    both(kStock, "10", "5", "2", "100", "50", "20", 1, 8);
    c.close();
    QProcess p;
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + "/qz-sql",
            {"-S", server.serverName(), "-d", "qztest", "-U", server.user(), "-P", server.password(), "-Q",
             "EXEC sp_WQ_QtyAmountSum 2009, 1, 1, 1, 0, 1, ' and c.fIsLock=0 '; "
             "EXEC sp_WQ_QtyAmountSum1 2009, 1, 0, 1, 1, 0, ''; "
             "EXEC sp_WQ_QtyAmountDetail ' and a.fYear*100+a.fPeriod>=200901 and a.fYear*100+a.fPeriod<=200901', "
             "0, 0, 2110, 200901, 200901, 1"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(out.count("库存商品"), 4) << out.toStdString();
    EXPECT_TRUE(out.contains("[C01]甲公司")) << out.toStdString();
    EXPECT_TRUE(out.contains("/[C01]甲公司")) << out.toStdString();
    EXPECT_TRUE(out.contains("期初余额")) << out.toStdString();
}

} // namespace

// Large figures stay exact to the cent through posting, unposting, the
// profit-and-loss transfer and the close: 2,000 postings of 99,999,999.99 to
// one account, and after each step the balance tables checked against the
// posted lines, summed here in exact decimals.
#include "database/systeminfo.h"
#include "database/tests/postingfixture.h"
#include "platform/decimal/decimal.h"

#include <QHash>

using namespace qz;
using namespace qz::testing;

namespace {

constexpr qint64 kProfit = 3100; // 4103 本年利润 (credit side)

class ExactBooksTest : public PostingSetTest {
protected:
    void SetUp() override
    {
        PostingSetTest::SetUp();
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, "
                  "f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                  "VALUES (?, '4103', '本年利润', 1, 1, ?, ?, 301, -1, 0, 0, 0, 0, '本年利润', 0, 0, 0, 0, 0, 0, 0, 0, "
                  "'', 0, 0)",
                  {kProfit, kProfit, kProfit});
        setSetting(database::sysinfo::kProfitAccount, QString::number(kProfit));
    }

    struct Figures {
        Decimal in, out;
    };

    // The debit and credit of the posted lines of (year, period) per key of
    // tblAccountBal: each line on its own key and on the key (item
    // combination 0) of every account whose code followed by "." begins its
    // account's code. Read line by line and added here, in Decimal.
    QHash<QString, Figures> postedLines(int year, int period)
    {
        QHash<qint64, QString> codes;
        const db::Recordset accounts = c.query("SELECT fItemId, fNumber FROM tblAccount");
        for (int r = 0; r < accounts.count(); ++r)
            codes.insert(accounts.toInt64(r, "fItemId"), accounts.text(r, "fNumber"));
        QHash<QString, Figures> out;
        const db::Recordset rs = c.query("SELECT e.fAccountId, e.fCurrencyId, e.fDetailId, e.fJF, e.fDF "
                                         "FROM tblVoucherEntry e JOIN tblVoucher v ON v.fInterId = e.fInterId "
                                         "WHERE v.fPosted = 1 AND v.fYear = ? AND v.fPeriod = ?",
                                         {year, period});
        for (int r = 0; r < rs.count(); ++r) {
            const qint64 account = rs.toInt64(r, "fAccountId");
            const qint64 currency = rs.toInt64(r, "fCurrencyId");
            auto add = [&](qint64 a, qint64 detail) {
                Figures& f = out[QStringLiteral("%1/%2/%3").arg(a).arg(currency).arg(detail)];
                f.in += rs.toDecimal(r, "fJF");
                f.out += rs.toDecimal(r, "fDF");
            };
            add(account, rs.toInt64(r, "fDetailId"));
            const QString code = codes.value(account);
            for (auto it = codes.cbegin(); it != codes.cend(); ++it)
                if (code.startsWith(it.value() + QLatin1Char('.')))
                    add(it.key(), 0);
        }
        return out;
    }

    // The balance rows of (year, period) balance to the cent over the
    // detail accounts, and each row's turnover is the sum of the posted
    // lines on its key. Answers the rows' end balances by key.
    QHash<QString, Decimal> checkBooks(int year, int period)
    {
        const QHash<QString, Figures> lines = postedLines(year, period);
        const db::Recordset rs = c.query("SELECT b.*, a.fDetail FROM tblAccountBal b JOIN tblAccount a "
                                         "ON a.fItemId = b.fAccountId WHERE b.fYear = ? AND b.fPeriod = ?",
                                         {year, period});
        QHash<QString, Decimal> ends;
        Decimal begin, in, out, end;
        for (int r = 0; r < rs.count(); ++r) {
            const QString key = QStringLiteral("%1/%2/%3")
                                    .arg(rs.toInt64(r, "fAccountId"))
                                    .arg(rs.toInt64(r, "fCurrencyId"))
                                    .arg(rs.toInt64(r, "fDetailId"));
            const Figures f = lines.value(key);
            EXPECT_EQ(rs.toDecimal(r, "fInAmount"), f.in) << key.toStdString();
            EXPECT_EQ(rs.toDecimal(r, "fOutAmount"), f.out) << key.toStdString();
            const Decimal e = rs.toDecimal(r, "fBegBal") + rs.toDecimal(r, "fInAmount") - rs.toDecimal(r, "fOutAmount");
            ends.insert(key, e);
            if (rs.toInt(r, "fDetail") == 1) {
                begin += rs.toDecimal(r, "fBegBal");
                in += rs.toDecimal(r, "fInAmount");
                out += rs.toDecimal(r, "fOutAmount");
                end += e;
            }
        }
        EXPECT_TRUE(begin.isZero()) << begin.toString().toStdString();
        EXPECT_EQ(in, out);
        EXPECT_TRUE(end.isZero()) << end.toString().toStdString();
        return ends;
    }

    QString key(qint64 account) { return QStringLiteral("%1/1/0").arg(account); }
};

} // namespace

TEST_F(ExactBooksTest, TwoThousandLargePostingsATransferAndACloseStayExactToTheCent)
{
    // 2,000 sales of 99,999,999.99 and one cost of 96,999,999,990.30.
    {
        for (int i = 1; i <= 2000; ++i) {
            Header h;
            h.number = i;
            pair(h, kBankAbc, kRevenueA, "99999999.99");
        }
        Header h;
        h.number = 2001;
        pair(h, kExpense, kBankAbc, "96999999990.30");
    }
    for (qint64 id = 1; id <= 2001; ++id)
        ASSERT_EQ(post(id), (Answer{1, ""})) << id;
    QHash<QString, Decimal> ends = checkBooks(2009, 1);
    EXPECT_EQ(row("tblAccountBal", kBankAbc)["finamount"], "199999999980");
    EXPECT_EQ(row("tblAccountBal", kRevenue)["foutamount"], "199999999980");
    EXPECT_EQ(ends.value(key(kBankAbc)).toString(), "102999999989.7");
    EXPECT_EQ(row("tblProfitAndLoss", kRevenueA)["fyearamount"], "199999999980");

    // Unposting and posting again some of them leaves the same figures.
    for (qint64 id = 1; id <= 50; ++id)
        ASSERT_EQ(unpost(id).ret, 1);
    EXPECT_EQ(row("tblAccountBal", kBankAbc)["finamount"], "194999999980.5");
    checkBooks(2009, 1);
    for (qint64 id = 1; id <= 50; ++id)
        ASSERT_EQ(post(id).ret, 1);
    EXPECT_EQ(checkBooks(2009, 1), ends);

    // The transfer moves the revenue and the cost to the profit account.
    c.execute("DELETE FROM tblMaxNum WHERE lower(fTableName) = 'tblvoucher'");
    c.execute("INSERT INTO tblMaxNum (fTableName, fMaxNum) VALUES ('tblVoucher', 2001)");
    ASSERT_EQ(call("sp_WQ_periodEndSY", {7, "结转本期损益", 1}).ret, 1);
    ASSERT_EQ(call("sp_WQ_checkSingleVoucher", {2002, 9}).ret, 1);
    ASSERT_EQ(post(2002), (Answer{1, ""}));
    ends = checkBooks(2009, 1);
    EXPECT_EQ(ends.value(key(kProfit)).toString(), "-102999999989.7");
    EXPECT_TRUE(ends.value(key(kRevenueA)).isZero());
    EXPECT_TRUE(ends.value(key(kExpense)).isZero());

    // The close carries every end balance, to the cent, into period 2.
    ASSERT_EQ(call("sp_WQ_CWCloseStock", {}), (Answer{1, "结账成功"}));
    const db::Recordset next = c.query("SELECT fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, fYearInAmount "
                                       "FROM tblAccountBal WHERE fYear = 2009 AND fPeriod = 2");
    ASSERT_EQ(next.count(), ends.size());
    for (int r = 0; r < next.count(); ++r) {
        const QString k = QStringLiteral("%1/%2/%3")
                              .arg(next.toInt64(r, "fAccountId"))
                              .arg(next.toInt64(r, "fCurrencyId"))
                              .arg(next.toInt64(r, "fDetailId"));
        EXPECT_EQ(next.toDecimal(r, "fBegBal"), ends.value(k)) << k.toStdString();
        EXPECT_TRUE(next.toDecimal(r, "fInAmount").isZero());
    }
    EXPECT_EQ(row("tblAccountBal", kProfit, 1, 0, 2009, 2)["fbegbal"], "-102999999989.7");
    EXPECT_EQ(row("tblAccountBal", kBankAbc, 1, 0, 2009, 2)["fyearinamount"], "199999999980");
    checkBooks(2009, 2);
}

TEST_F(ExactBooksTest, AFigureTheStoreCannotKeepExactlyIsRefusedNotRounded)
{
    // 10,000,000,000.000001 as the sum of two lines that each fit: no double
    // keeps it, so the embedded store refuses it; PostgreSQL keeps it.
    const qint64 id = voucher({}, {Line{kBankAbc, "9000000000"}, Line{kBankAbc, "1000000000.000001"},
                                   Line{kRevenueA, "0", "9000000000"}, Line{kRevenueA, "0", "1000000000.000001"}});
    if (server.isPostgres()) {
        EXPECT_EQ(post(id), (Answer{1, ""}));
        EXPECT_EQ(row("tblAccountBal", kBankAbc)["finamount"], "10000000000.000001");
        return;
    }
    try {
        post(id);
        ADD_FAILURE() << "posted";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains("超出嵌入式数据库能精确保存的位数")) << e.text().toStdString();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountBal"), "0");
    EXPECT_EQ(scalar("SELECT fPosted FROM tblVoucher WHERE fInterId = ?", {id}), "0");
}

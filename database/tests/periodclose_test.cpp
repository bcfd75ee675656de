// Closing and reopening the finance period (sp_WQ_CWCloseStock,
// sp_WQ_CWUnCloseStock): the rows carried into the next period mid-year and
// over a year end, each refusal, and the reopen back to the period before.
#include "database/systeminfo.h"
#include "database/tests/postingfixture.h"

using namespace qz;
using namespace qz::testing;

namespace {

constexpr const char* kClose = "sp_WQ_CWCloseStock";
constexpr const char* kReopen = "sp_WQ_CWUnCloseStock";

// Each test sets the period and its rows directly through these helpers, runs a close or reopen,
// then compares the answer, the current period and the rows the procedure left. The period moves
// only through the two settings, so setPeriod can jump anywhere without carrying or deleting
// balances.
class PeriodCloseTest : public PostingSetTest {
protected:
    // Writes only the two settings. Rows for the chosen period have to come from fillPeriod or
    // from posting, and a test may leave them out, since reopening from a period without rows
    // works as well.
    void setPeriod(int year, int period)
    {
        setSetting(database::sysinfo::kCurrentYear, QString::number(year));
        setSetting(database::sysinfo::kCurrentPeriod, QString::number(period));
    }
    // Reads the stored values straight from the table, so it shows what the procedure wrote. The
    // period is not padded: June 2009 gives "2009/6".
    QString current()
    {
        return scalar("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 53") + "/"
               + scalar("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 54");
    }
    // One row of each balance table in (year, period), with every figure set.
    void fillPeriod(int year, int period)
    {
        // The period and year-to-date figures differ on purpose, so a wrongly carried column shows
        // up. The end balance is begin plus in minus out: 100 + 30 - 10.5 = 119.5 in base currency
        // and 15 + 4 - 1.5 = 17.5 in transaction currency.
        c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
                  "fOutAmount, fYearInAmount, fYearOutAmount, fBegBalYB, fInAmountYB, fOutAmountYB, fYearInAmountYB, "
                  "fYearOutAmountYB) VALUES (?, ?, ?, 2, 4, 100, 30, 10.5, 300, 110.5, 15, 4, 1.5, 44, 11.5)",
                  {year, period, kBankIcbc3});
        // The end quantity is 10 + 3 - 1 = 12, which the next period must open with.
        c.execute("INSERT INTO tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBeginQty, fInQty, "
                  "fOutQty, fYearInQty, fYearOutQty) VALUES (?, ?, ?, 1, 0, 10, 3, 1, 33, 11)",
                  {year, period, kStock});
        // Turnover only, 7 in the period and 70 in the year. No balance row goes with it, so the
        // revenue account has nothing left to transfer and does not make the close refuse.
        c.execute("INSERT INTO tblProfitAndLoss (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fAmount, fYBAmount, "
                  "fYearAmount, fYearYBAmount) VALUES (?, ?, ?, 1, 0, 7, 7, 70, 70)",
                  {year, period, kRevenue});
    }
};

} // namespace

TEST_F(PeriodCloseTest, CloseCarriesTheRowsMidYearAndOverAYearEnd)
{
    const struct {
        int period;
        const char* next;
        bool newYear;
    } cases[] = {{5, "2009/6", false}, {12, "2010/1", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.period);
        // Both cases use 2009, so the rows of the case before have to go; otherwise the row count
        // at the end of the loop would include them.
        c.execute("DELETE FROM tblAccountBal");
        c.execute("DELETE FROM tblQtyBalance");
        c.execute("DELETE FROM tblProfitAndLoss");
        setPeriod(2009, k.period);
        fillPeriod(2009, k.period);
        EXPECT_EQ(call(kClose, {}), (Answer{1, "结账成功"}));
        EXPECT_EQ(current(), k.next);
        const int y = k.newYear ? 2010 : 2009;
        const int p = k.newYear ? 1 : k.period + 1;
        // Year-to-date figures carry on within a year and restart at 0 when the close opens period
        // 1 of the next.
        const QString yearIn = k.newYear ? "0" : "300", yearOut = k.newYear ? "0" : "110.5";
        const QString yearInYB = k.newYear ? "0" : "44", yearOutYB = k.newYear ? "0" : "11.5";
        // Only the end balance becomes the new opening balance; the period's own movements start
        // at 0 in both currencies.
        EXPECT_EQ(row("tblAccountBal", kBankIcbc3, 2, 4, y, p),
                  (QMap<QString, QString>{{"fbegbal", "119.5"}, {"finamount", "0"}, {"foutamount", "0"},
                                          {"fyearinamount", yearIn}, {"fyearoutamount", yearOut}, {"fendbal", "0"},
                                          {"fbegbalyb", "17.5"}, {"finamountyb", "0"}, {"foutamountyb", "0"},
                                          {"fyearinamountyb", yearInYB}, {"fyearoutamountyb", yearOutYB},
                                          {"fendbalyb", "0"}}));
        EXPECT_EQ(row("tblQtyBalance", kStock, 1, 0, y, p),
                  (QMap<QString, QString>{{"fbeginqty", "12"}, {"finqty", "0"}, {"foutqty", "0"},
                                          {"fyearinqty", k.newYear ? "0" : "33"}, {"fyearoutqty", k.newYear ? "0" : "11"},
                                          {"fendqty", "0"}}));
        EXPECT_EQ(row("tblProfitAndLoss", kRevenue, 1, 0, y, p),
                  (QMap<QString, QString>{{"famount", "0"}, {"fybamount", "0"}, {"fyearamount", k.newYear ? "0" : "70"},
                                          {"fyearybamount", k.newYear ? "0" : "70"}}));
        // The closed period's rows are as they were.
        EXPECT_EQ(row("tblAccountBal", kBankIcbc3, 2, 4, 2009, k.period)["finamount"], "30");
        // One closed row plus one carried row: the close adds a row for the next period and does
        // not move the old one.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountBal"), "2");
    }
}

TEST_F(PeriodCloseTest, CloseRefusals)
{
    setPeriod(2009, 2);
    fillPeriod(2009, 2);
    // Taken after fillPeriod and before the cases, as the state that must still be there once they
    // have all been refused and rolled back.
    const QStringList before = balances();
    const QString unposted = "当前期间存在未过账的凭证,结账不成功!";
    const QString balance = "当前期间损益类科目期末余额不为零,请进行结转损益操作,结账不成功!";
    const QString quantity = "当前期间损益类科目期末数量不为零,请进行结转损益操作,结账不成功!";
    // In the transaction-currency case the base amounts sum to 68 - 68 = 0, yet the currency 2 row
    // alone holds 68 with 10 in its own currency. In the quantity case 5 - 5 = 0 over two details,
    // but the row with detail 0 holds 5 and one piece. A sum per account is therefore not enough
    // to let the period close.
    const struct {
        const char* name;
        QStringList sql; // run before the close, rolled back after
        QString text;
    } cases[] = {
        {"an entered voucher", {"UPDATE tblVoucher SET fStatus = 0, fPosted = 0"}, unposted},
        {"an audited voucher", {"UPDATE tblVoucher SET fStatus = 1, fPosted = 0"}, unposted},
        {"a base-currency balance on a profit-and-loss account",
         {"INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal) "
          "VALUES (2009, 2, 2121, 1, 0, 0.01)"},
         balance},
        {"a balance on a parent profit-and-loss account",
         {"INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fInAmount) "
          "VALUES (2009, 2, 2120, 1, 0, 5)"},
         balance},
        // The account's amounts cancel over its rows, but the transfer still
        // moves the rows that carry the transaction currency or the quantity.
        {"a transaction-currency balance the transfer moves",
         {"INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fInAmount, fOutAmount, "
          "fInAmountYB) VALUES (2009, 2, 2130, 2, 0, 68, 0, 10), (2009, 2, 2130, 1, 0, 0, 68, 0)"},
         balance},
        {"a quantity the transfer moves",
         {"INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fInAmount, fOutAmount) "
          "VALUES (2009, 2, 2130, 1, 0, 5, 0), (2009, 2, 2130, 1, 5, 0, 5)",
          "INSERT INTO tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fInQty) "
          "VALUES (2009, 2, 2130, 1, 0, 1)"},
         quantity},
    };
    // A posted voucher and a cancelled one never refuse.
    pair({.number = 1, .date = QDate(2009, 2, 3), .posted = 1}, kCash, kBankAbc, "1");
    // Both vouchers must exist before the loop. The first two cases only update vouchers, turning
    // number 1 into an unposted one; in the others the two pass the voucher check, so the answer
    // comes from the balance checks.
    pair({.number = 2, .date = QDate(2009, 2, 3), .status = 0, .cancellation = 1}, kCash, kBankAbc, "1");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Never committed, so the end of each pass undoes the case's rows and the next case starts
        // from the same data. The period is read before that, while any change by the call would
        // still be visible.
        db::Transaction t(c);
        for (const QString& sql : k.sql)
            c.execute(sql);
        const db::ProcResult r = c.call(kClose);
        EXPECT_EQ(r.returnValue, -1);
        EXPECT_EQ(r.output("@strReturnValue").toString(), k.text);
        EXPECT_EQ(current(), "2009/2");
    }
    EXPECT_EQ(balances(), before);

    // Balances that cancel out over the account's rows do not refuse.
    c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fInAmount, fInAmountYB) "
              "VALUES (2009, 2, 2130, 1, 0, 68, 68), (2009, 2, 2130, 2, 0, -68, 0), (2009, 2, 2130, 2, 5, 0, 0)");
    // A missing setting and the value "0" both count as unfinished initialisation. The balance
    // rows just inserted stay in place for the successful close below.
    database::deleteSettings(c, {database::sysinfo::kInitFinished});
    EXPECT_EQ(call(kClose, {}), (Answer{-1, "财务系统未结束初始化,结账不成功!"}));
    setSetting(database::sysinfo::kInitFinished, "0");
    EXPECT_EQ(call(kClose, {}), (Answer{-1, "财务系统未结束初始化,结账不成功!"}));
    setSetting(database::sysinfo::kInitFinished, "1");
    // The base amounts sum to 68 - 68 + 0 = 0 and neither currency 2 row holds a
    // transaction-currency amount, so the transfer has nothing to move. The posted and the
    // cancelled voucher are still there too.
    EXPECT_EQ(call(kClose, {}), (Answer{1, "结账成功"}));
    EXPECT_EQ(current(), "2009/3");
}

TEST_F(PeriodCloseTest, ReopenGoesBackOnePeriod)
{
    // Period 1 of 2010 goes back to the last period of 2009 (code 55).
    setSetting(database::sysinfo::kPeriodsPerYear, "13");
    setPeriod(2010, 1);
    fillPeriod(2010, 1);
    // A row outside the period being left, to show that the reopen deletes by period. The target,
    // 2009/13, has no rows and needs none.
    fillPeriod(2009, 12);
    EXPECT_EQ(call(kReopen, {}), (Answer{1, "反结账成功"}));
    // The 13 comes from the periods-per-year setting; a fixed 12 would fail here.
    EXPECT_EQ(current(), "2009/13");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountBal WHERE fYear = 2010"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblQtyBalance WHERE fYear = 2010"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblProfitAndLoss WHERE fYear = 2010"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountBal WHERE fYear = 2009"), "1");

    setPeriod(2009, 7);
    EXPECT_EQ(call(kReopen, {}), (Answer{1, "反结账成功"}));
    EXPECT_EQ(current(), "2009/6");

    // Refusals change nothing.
    const qint64 posted = pair({.number = 1, .date = QDate(2009, 6, 3), .posted = 1}, kCash, kBankAbc, "1");
    pair({.number = 2, .date = QDate(2009, 6, 3), .posted = 1, .cancellation = 1}, kCash, kBankAbc, "1");
    EXPECT_EQ(call(kReopen, {}), (Answer{-1, "当前期间存在已经过账的凭证,不能反结账"}));
    // Only voucher 1 is set back. The last step returns to June, where it would otherwise be a
    // second reason to refuse.
    c.execute("UPDATE tblVoucher SET fPosted = 0 WHERE fInterId = ?", {posted});
    setPeriod(2009, 1);
    EXPECT_EQ(call(kReopen, {}), (Answer{-1, "当前期间是账套启用期间,不能反结账"}));
    setSetting(database::sysinfo::kInitFinished, "0");
    setPeriod(2009, 6);
    EXPECT_EQ(call(kReopen, {}), (Answer{-1, "当前系统未结束初始化,不能反结账"}));
    EXPECT_EQ(current(), "2009/6");
}

TEST_F(PeriodCloseTest, ReopenInAStartPeriodThatIsNotJanuary)
{
    // The lower limit is the start period setting, not period 1: period 4 cannot be reopened,
    // while period 5 may go back to 4.
    setSetting(database::sysinfo::kStartPeriod, "4");
    setPeriod(2009, 4);
    EXPECT_EQ(call(kReopen, {}), (Answer{-1, "当前期间是账套启用期间,不能反结账"}));
    setPeriod(2009, 5);
    EXPECT_EQ(call(kReopen, {}), (Answer{1, "反结账成功"}));
    EXPECT_EQ(current(), "2009/4");
}

TEST_F(PeriodCloseTest, CloseReopenCloseWritesTheSameRowsAndPostingFollowsThePeriod)
{
    const qint64 first = pair({.number = 1}, kBankIcbc3, kCash, "40");
    EXPECT_EQ(post(first).ret, 1);
    EXPECT_EQ(call(kClose, {}).ret, 1);
    // Holds January's rows and those carried into February. The reopen deletes the carried ones
    // and the second close must build them again with the same figures, without adding January
    // twice.
    const QStringList closed = balances();
    EXPECT_EQ(call(kReopen, {}).ret, 1);
    EXPECT_EQ(current(), "2009/1");
    EXPECT_EQ(call(kClose, {}).ret, 1);
    EXPECT_EQ(balances(), closed);

    // January is closed: its voucher stays posted; February's posts into
    // the carried rows.
    EXPECT_EQ(unpost(first), (Answer{-1, "不能反过账本期以外的凭证!"}));
    const qint64 second = pair({.number = 1, .date = QDate(2009, 2, 2)}, kBankIcbc3, kCash, "2.5");
    EXPECT_EQ(post(second).ret, 1);
    // The voucher was entered on a sub-account; this reads its parent, so the carried rows must
    // include parents and posting must add to them. Year-to-date debit is January's 40 plus 2.5,
    // giving 42.5.
    const QMap<QString, QString> bank = row("tblAccountBal", kBank, 1, 0, 2009, 2);
    EXPECT_EQ(bank["fbegbal"], "40");
    EXPECT_EQ(bank["finamount"], "2.5");
    EXPECT_EQ(bank["fyearinamount"], "42.5");

    // Reopening needs February's vouchers unposted; then January can be
    // unposted again.
    EXPECT_EQ(call(kReopen, {}).ret, -1);
    // The order matters: February's voucher is unposted first, which allows the reopen, and only
    // with January current again can the first voucher be unposted, bringing its debit back to 40
    // - 40 = 0.
    EXPECT_EQ(unpost(second).ret, 1);
    EXPECT_EQ(call(kReopen, {}).ret, 1);
    EXPECT_EQ(unpost(first).ret, 1);
    EXPECT_EQ(row("tblAccountBal", kBank)["finamount"], "0");
}

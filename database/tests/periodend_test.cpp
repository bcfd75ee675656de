// The period-end procedures that write their own voucher: the
// profit-and-loss transfer (sp_WQ_periodEndSY) and the exchange-rate
// adjustment (sp_WQ_adjustRate). Their vouchers line by line, the numbering
// they share with voucher entry, the tables they write and each refusal.
#include "database/systeminfo.h"
#include "database/tests/postingfixture.h"
#include "platform/decimal/decimal.h"

#include <QProcess>

using namespace qz;
using namespace qz::testing;

namespace {

constexpr const char* kTransfer = "sp_WQ_periodEndSY";
constexpr const char* kAdjust = "sp_WQ_adjustRate";
constexpr qint64 kUser = 7;
constexpr qint64 kTransferWord = 2; // 转

enum : qint64 {
    kProfit = 3100,   // 4103 本年利润 (credit side)
    kPayable = 3110,  // 2202 应付账款 (credit side)
    kFinance = 3120,  // 6603 财务费用 (debit side, type 502)
    kLossGroup = 3130 // 6711 营业外支出 (a parent, type 504)
};

class PeriodEndTest : public PostingSetTest {
protected:
    void SetUp() override
    {
        PostingSetTest::SetUp();
        account(kProfit, "4103", "本年利润", -1, 301);
        account(kPayable, "2202", "应付账款", -1, 201);
        account(kFinance, "6603", "财务费用", 1, 502);
        account(kLossGroup, "6711", "营业外支出", 1, 504, 0);
        setSetting(database::sysinfo::kProfitAccount, QString::number(kProfit));
    }

    void account(qint64 id, const char* number, const char* name, int dc, int group, int detail = 1)
    {
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, "
                  "f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                  "VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', -1, 0)",
                  {id, number, QString::fromUtf8(name), detail, id, id, group, dc, QString::fromUtf8(name)});
    }

    // One balance row of period 2009/1: begin, debit and credit in the base
    // currency and, for a foreign currency, in the transaction currency.
    void balance(qint64 account, qint64 currency, const QString& beg, const QString& in, const QString& out,
                 const QString& begFc = "0", const QString& inFc = "0", const QString& outFc = "0", qint64 detail = 0)
    {
        auto d = [](const QString& s) { return QVariant::fromValue(Decimal::parse(s).value()); };
        c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
                  "fOutAmount, fYearInAmount, fYearOutAmount, fBegBalYB, fInAmountYB, fOutAmountYB) "
                  "VALUES (2009, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {account, currency, detail, d(beg), d(in), d(out), d(in), d(out), d(begFc), d(inFc), d(outFc)});
    }

    // The vouchers written straight into the tables took their ids beside
    // the id counter: move it past them.
    void syncVoucherIds()
    {
        c.execute("DELETE FROM tblMaxNum WHERE lower(fTableName) = 'tblvoucher'");
        c.execute("INSERT INTO tblMaxNum (fTableName, fMaxNum) SELECT 'tblVoucher', COALESCE(MAX(fInterId), 0) "
                  "FROM tblVoucher");
    }
    Answer transfer(const QString& exp = "结转本期损益", qint64 word = kTransferWord)
    {
        syncVoucherIds();
        return call(kTransfer, {kUser, exp, word});
    }
    Answer adjust(qint64 gainLoss = kFinance, qint64 word = kTransferWord)
    {
        syncVoucherIds();
        return call(kAdjust, {gainLoss, "期末调汇", kUser, word});
    }
    void newRate(qint64 currency, const QString& rate)
    {
        c.execute("INSERT INTO tblAdjustRateCurrencyTemp (fCurrencyId, fRate) VALUES (?, ?)",
                  {currency, QVariant::fromValue(Decimal::parse(rate).value())});
    }
    void markForAdjustment(qint64 account) { c.execute("UPDATE tblAccount SET fAdjustRate = 1 WHERE fItemId = ?", {account}); }

    // The lines of the newest voucher, one text per line in line order:
    // entry account currency rate debit credit fc qty detail.
    QStringList lines()
    {
        const db::Recordset rs = c.query("SELECT * FROM tblVoucherEntry WHERE fInterId = (SELECT MAX(fInterId) FROM "
                                         "tblVoucher) ORDER BY fEntryId");
        QStringList out;
        for (int r = 0; r < rs.count(); ++r) {
            QStringList cells;
            cells << rs.text(r, "fEntryId") << rs.text(r, "fAccountId") << rs.text(r, "fCurrencyId");
            for (const char* f : {"fRate", "fJF", "fDF", "fYBAmount", "fQty"})
                cells << rs.toDecimal(r, f).toString();
            cells << rs.text(r, "fDetailId");
            out << cells.join(' ');
        }
        return out;
    }
    // The newest voucher's header: date year period word number sequence
    // operator status posted jztype.
    QString header()
    {
        const db::Recordset rs = c.query("SELECT * FROM tblVoucher ORDER BY fInterId DESC LIMIT 1");
        if (rs.isEmpty())
            return "none";
        QStringList cells{rs.toDate(0, "fDate").toString(Qt::ISODate), rs.toDate(0, "fDate1").toString(Qt::ISODate)};
        for (const char* f : {"fYear", "fPeriod", "fKey", "fNum", "fSequence", "fOperator", "fStatus", "fPosted", "fJZType"})
            cells << rs.text(0, f);
        return cells.join(' ');
    }
    QString counters()
    {
        QStringList out;
        const db::Recordset rs = c.query("SELECT * FROM tblVoucherNum ORDER BY fYear, fPeriod, fVoucherKey");
        for (int r = 0; r < rs.count(); ++r)
            out << QStringLiteral("%1/%2 %3: %4 %5")
                       .arg(rs.text(r, "fYear"), rs.text(r, "fPeriod"), rs.text(r, "fVoucherKey"), rs.text(r, "fNum1"),
                            rs.text(r, "fNum2"));
        return out.join("; ");
    }
    QString vouchers() { return scalar("SELECT COUNT(*) FROM tblVoucher WHERE fJZType <> 0"); }
    QString rate(qint64 currency)
    {
        const QString text = scalar("SELECT fExchangeRate FROM tblCurrency WHERE fItemId = ?", {currency});
        return Decimal::parse(text).value_or(Decimal(-1)).toString();
    }
};

QString line(qint64 entry, qint64 account, qint64 currency, const char* rate, const char* debit, const char* credit,
             const char* fc, const char* qty = "0", qint64 detail = 0)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
        .arg(entry)
        .arg(account)
        .arg(currency)
        .arg(rate, debit, credit, fc, qty)
        .arg(detail);
}

} // namespace

// ---- profit-and-loss transfer ----

TEST_F(PeriodEndTest, TransferOfPostedRevenueAndCostClosesThePeriodOnceItIsPosted)
{
    const qint64 sale = pair({}, kBankAbc, kRevenueA, "1000");
    Header h;
    h.number = 2;
    const qint64 cost = pair(h, kExpense, kBankAbc, "600");
    ASSERT_EQ(post(sale).ret, 1);
    ASSERT_EQ(post(cost).ret, 1);

    EXPECT_EQ(transfer(), (Answer{1, "1凭证"}));
    EXPECT_EQ(header(), "2009-01-31 2009-01-31 2009 1 2 1 1 7 0 0 4");
    EXPECT_EQ(lines(), (QStringList{line(1, kProfit, 1, "1", "0", "400", "0"),
                                    line(2, kRevenueA, 1, "1", "1000", "0", "1000"),
                                    line(3, kExpense, 1, "1", "0", "600", "600")}));
    EXPECT_EQ(scalar("SELECT MIN(fExp) || '|' || MAX(fExp) FROM tblVoucherEntry WHERE fInterId = 3"),
              "结转本期损益|结转本期损益");
    // First voucher of the word in the period: both counter rows at 1.
    EXPECT_EQ(counters(), "2009/1 0: 0 1; 2009/1 2: 1 0");
    // tblProfitAndLoss holds the turnover on each account's own side.
    EXPECT_EQ(row("tblProfitAndLoss", kRevenueA)["famount"], "1000");
    EXPECT_EQ(row("tblProfitAndLoss", kRevenue)["famount"], "1000");
    EXPECT_EQ(row("tblProfitAndLoss", kExpense)["famount"], "600");

    // Unposted, the transfer voucher blocks a second transfer and the close.
    EXPECT_EQ(transfer(), (Answer{-1, "当前期间有未过账的凭证,不能进行结转损益"}));
    EXPECT_EQ(call("sp_WQ_checkSingleVoucher", {3, 9}).ret, 1);
    EXPECT_EQ(post(3).ret, 1);
    EXPECT_EQ(transfer(), (Answer{-1, "本期无需进行结转损益操作"}));
    EXPECT_EQ(call("sp_WQ_CWCloseStock", {}), (Answer{1, "结账成功"}));
}

TEST_F(PeriodEndTest, TransferLinesFollowTheSidesOfTheAccounts)
{
    const struct {
        const char* name;
        const char* revenueCredit; // credit balance of 6001.01
        const char* expenseDebit;  // debit balance of 6602
        int profitSide;
        QStringList expected;
    } cases[] = {
        {"loss, profit account on the credit side", "500", "800", -1,
         {line(1, kProfit, 1, "1", "0", "-300", "0"), line(2, kRevenueA, 1, "1", "500", "0", "0"),
          line(3, kExpense, 1, "1", "0", "800", "0")}},
        {"profit account on the debit side", "1000", "600", 1,
         {line(1, kProfit, 1, "1", "-400", "0", "0"), line(2, kRevenueA, 1, "1", "1000", "0", "0"),
          line(3, kExpense, 1, "1", "0", "600", "0")}},
        {"balances on the other side give negative lines", "-20", "-20", -1,
         {line(2, kRevenueA, 1, "1", "-20", "0", "0"), line(3, kExpense, 1, "1", "0", "-20", "0")}},
        {"a row without balance gives no line", "300", "0", -1,
         {line(1, kProfit, 1, "1", "0", "300", "0"), line(2, kRevenueA, 1, "1", "300", "0", "0")}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.execute("DELETE FROM tblAccountBal");
        c.execute("DELETE FROM tblVoucherEntry");
        c.execute("DELETE FROM tblVoucher");
        c.execute("UPDATE tblAccount SET fDC = ? WHERE fItemId = ?", {k.profitSide, kProfit});
        balance(kRevenueA, 1, "0", "0", k.revenueCredit);
        balance(kExpense, 1, "0", k.expenseDebit, "0");
        ASSERT_EQ(transfer().ret, 1);
        EXPECT_EQ(lines(), k.expected);
    }
    // Revenue and cost that cancel: the contra line is 0 and left out, and
    // the lines keep their numbers around the row without balance.
    c.execute("DELETE FROM tblAccountBal");
    c.execute("DELETE FROM tblVoucherEntry");
    c.execute("DELETE FROM tblVoucher");
    balance(kRevenueA, 1, "0", "0", "250");
    balance(kExpense, 1, "0", "0", "0", "0", "0", "0", 0);
    balance(kFinance, 1, "0", "250", "0");
    ASSERT_EQ(transfer().ret, 1);
    EXPECT_EQ(lines(), (QStringList{line(2, kRevenueA, 1, "1", "250", "0", "0"),
                                    line(4, kFinance, 1, "1", "0", "250", "0")}));
}

TEST_F(PeriodEndTest, TransferClearsTransactionCurrencyAndQuantityOfEachKey)
{
    // A credit-side account in USD on item combination 5 whose end balance is
    // a credit of 340 (50 USD) and 10 pieces.
    balance(kRevenueA, 2, "0", "0", "340", "0", "0", "50", 5);
    c.execute("INSERT INTO tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBeginQty, fInQty, fOutQty) "
              "VALUES (2009, 1, ?, 2, 5, 0, 0, 10)",
              {kRevenueA});
    // The contra line is in the base currency at rate 1, whatever currency
    // the chart gives the profit account.
    c.execute("UPDATE tblAccount SET fCurrencyId = 2 WHERE fItemId = ?", {kProfit});
    ASSERT_EQ(transfer().ret, 1);
    EXPECT_EQ(lines(), (QStringList{line(1, kProfit, 1, "1", "0", "340", "0"),
                                    line(2, kRevenueA, 2, "1", "340", "0", "50", "10", 5)}));
}

TEST_F(PeriodEndTest, TransferRefusals)
{
    // Each refusal writes nothing: no voucher, no counter, no tblProfitAndLoss row.
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* text;
    } cases[] = {
        {"not initialised",
         [this]() { setSetting(database::sysinfo::kInitFinished, "0"); },
         "当前账套未结束初始化,不能进行结转损益"},
        {"an unaudited voucher of the period",
         [this]() {
             Header h;
             h.status = 0;
             pair(h, kBankAbc, kRevenueA, "1");
         },
         "当前期间有未过账的凭证,不能进行结转损益"},
        {"no profit account", [this]() { setSetting(database::sysinfo::kProfitAccount, ""); },
         "未设置本年利润科目,不能进行结转损益"},
        {"a profit account that no longer exists",
         [this]() { setSetting(database::sysinfo::kProfitAccount, "99999"); },
         "未设置本年利润科目,不能进行结转损益"},
        {"no balance", [this]() { c.execute("DELETE FROM tblAccountBal"); }, "本期无需进行结转损益操作"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.execute("DELETE FROM tblVoucher");
        c.execute("DELETE FROM tblAccountBal");
        setSetting(database::sysinfo::kInitFinished, "1");
        setSetting(database::sysinfo::kProfitAccount, QString::number(kProfit));
        balance(kRevenueA, 1, "0", "0", "100");
        k.arrange();
        EXPECT_EQ(transfer(), (Answer{-1, k.text}));
        EXPECT_EQ(vouchers(), "0");
        EXPECT_EQ(counters(), "");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblProfitAndLoss"), "0");
    }
    // A cancelled unposted voucher and an unposted voucher of an earlier
    // period do not block.
    Header cancelled;
    cancelled.status = 0;
    cancelled.cancellation = 1;
    pair(cancelled, kBankAbc, kRevenueA, "1");
    Header earlier;
    earlier.status = 0;
    earlier.date = QDate(2008, 12, 10);
    pair(earlier, kBankAbc, kRevenueA, "1");
    balance(kRevenueA, 1, "0", "0", "100");
    EXPECT_EQ(transfer().ret, 1);
}

TEST_F(PeriodEndTest, TransferOfTransactionCurrencyAloneWritesNoVoucherButKeepsTheRefresh)
{
    balance(kRevenueA, 2, "0", "0", "0", "0", "0", "15");
    c.execute("INSERT INTO tblProfitAndLoss (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fAmount) "
              "VALUES (2009, 1, ?, 1, 0, 99)",
              {kExpense});
    EXPECT_EQ(transfer(), (Answer{-1, "本期无需进行结转损益操作"}));
    EXPECT_EQ(vouchers(), "0");
    EXPECT_EQ(counters(), "");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucherEntry"), "0");
    // The period's rows were built again from the balances.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblProfitAndLoss"), "1");
    EXPECT_EQ(row("tblProfitAndLoss", kRevenueA, 2)["fybamount"], "15");
}

// What the transfer cannot move never keeps a period from closing: a
// transaction-currency or quantity remainder on a row whose base balance is 0
// gets no transfer line, so the close carries it on and names its account;
// what the transfer does move must be transferred first.
TEST_F(PeriodEndTest, CloseCarriesOnWhatNoTransferCanMoveAndNamesIt)
{
    const QString nothingToDo = "本期无需进行结转损益操作";
    const QString named = "结账成功。以下损益类科目的本位币余额已为零,所余外币或数量余额不能由结转损益结转,已带入下期:";
    auto audited = [&](Header h, const QVector<Line>& lines) {
        const qint64 id = voucher(h, lines);
        EXPECT_EQ(post(id).ret, 1);
        return id;
    };

    // January: 10 USD booked at 7.10 and 9 USD taken off at another rate, both
    // 71.00: the expense's base balance is 0, 1 USD remains.
    audited({.number = 1}, {{kExpense, "71", "0", 2, "10"}, {kBankAbc, "0", "71"}});
    audited({.number = 2}, {{kBankAbc, "71", "0"}, {kExpense, "0", "71", 2, "9"}});
    EXPECT_EQ(transfer(), (Answer{-1, nothingToDo}));
    EXPECT_EQ(call("sp_WQ_CWCloseStock", {}), (Answer{1, named + "6602 管理费用(外币余额)"}));
    EXPECT_EQ(row("tblAccountBal", kExpense, 2, 0, 2009, 2)["fbegbalyb"], "1");
    EXPECT_EQ(row("tblAccountBal", kExpense, 2, 0, 2009, 2)["fbegbal"], "0");

    // February: two pieces in and one out at the same amount leave a
    // quantity alone; the USD remainder came along.
    audited({.number = 1, .date = QDate(2009, 2, 5)},
            {{kExpense, "10", "0", 1, {}, 0, "2"}, {kExpense, "0", "10", 1, {}, 0, "1"}});
    EXPECT_EQ(transfer(), (Answer{-1, nothingToDo}));
    EXPECT_EQ(call("sp_WQ_CWCloseStock", {}), (Answer{1, named + "6602 管理费用(外币余额、数量余额)"}));
    EXPECT_EQ(row("tblQtyBalance", kExpense, 1, 0, 2009, 3)["fbeginqty"], "1");

    // March: a sale in USD on the revenue account is the transfer's to move;
    // until its voucher is posted the close refuses, then it closes and names
    // only the remainders no transfer could move.
    audited({.number = 1, .date = QDate(2009, 3, 5)},
            {{kBankAbc, "700", "0", 2, "100"}, {kRevenueA, "0", "700", 2, "100", 0, "4"}});
    EXPECT_EQ(call("sp_WQ_CWCloseStock", {}),
              (Answer{-1, "当前期间损益类科目期末余额不为零,请进行结转损益操作,结账不成功!"}));
    const Answer made = transfer();
    ASSERT_EQ(made.ret, 1);
    const qint64 id = scalar("SELECT MAX(fInterId) FROM tblVoucher").toLongLong();
    EXPECT_EQ(call("sp_WQ_CWCloseStock", {}), (Answer{-1, "当前期间存在未过账的凭证,结账不成功!"}));
    EXPECT_EQ(call("sp_WQ_checkSingleVoucher", {id, 9}).ret, 1);
    EXPECT_EQ(post(id).ret, 1);
    EXPECT_EQ(row("tblAccountBal", kRevenueA, 2, 0, 2009, 3)["finamountyb"], "100");
    EXPECT_EQ(row("tblQtyBalance", kRevenueA, 2, 0, 2009, 3)["finqty"], "4");
    EXPECT_EQ(transfer(), (Answer{-1, nothingToDo}));
    EXPECT_EQ(call("sp_WQ_CWCloseStock", {}), (Answer{1, named + "6602 管理费用(外币余额、数量余额)"}));
    EXPECT_EQ(scalar("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 54"), "4");
}

TEST_F(PeriodEndTest, FailedOrRefusedVoucherPartLeavesNoVoucherAndKeepsTheRefresh)
{
    balance(kRevenueA, 1, "0", "0", "100");
    EXPECT_EQ(transfer("x", 0), (Answer{-1, "请选择凭证字!"}));
    EXPECT_EQ(vouchers(), "0");
    EXPECT_EQ(counters(), "");
    EXPECT_EQ(row("tblProfitAndLoss", kRevenueA)["famount"], "100");

    // A line the new voucher's id already has makes a statement fail: the
    // header, the counters and the id go back.
    c.execute("DELETE FROM tblProfitAndLoss");
    c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId) VALUES (1, 1)");
    EXPECT_EQ(transfer(), (Answer{-1, "未生成凭证"}));
    EXPECT_EQ(vouchers(), "0");
    EXPECT_EQ(counters(), "");
    EXPECT_EQ(scalar("SELECT fMaxNum FROM tblMaxNum WHERE lower(fTableName) = 'tblvoucher'"), "0");
    EXPECT_EQ(row("tblProfitAndLoss", kRevenueA)["famount"], "100");
}

TEST_F(PeriodEndTest, GeneratedVouchersReuseFreedNumbersAndAdvanceTheSequence)
{
    setSetting(database::sysinfo::kRefillVoucherNumbers, "1");
    c.execute("INSERT INTO tblVoucherNum (fYear, fPeriod, fVoucherKey, fNum1, fNum2) VALUES (2009, 1, 2, 8, 8)");
    c.execute("INSERT INTO tblVoucherNum (fYear, fPeriod, fVoucherKey, fNum1, fNum2) VALUES (2009, 1, 0, 0, 11)");
    c.execute("INSERT INTO tblVoucherDelNum (fYear, fPeriod, fKey, fNum) VALUES (2009, 1, 2, 7)");
    c.execute("INSERT INTO tblVoucherDelNum (fYear, fPeriod, fKey, fNum) VALUES (2009, 1, 2, 3)");
    balance(kRevenueA, 1, "0", "0", "100");
    EXPECT_EQ(transfer(), (Answer{1, "3凭证"}));
    EXPECT_EQ(header(), "2009-01-31 2009-01-31 2009 1 2 3 12 7 0 0 4");
    EXPECT_EQ(counters(), "2009/1 0: 0 12; 2009/1 2: 8 8");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucherDelNum WHERE fNum = 3"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucherDelNum WHERE fNum = 7"), "1");

    // Without reuse the word's counter gives the next number; by year the
    // counter rows carry period 0.
    c.execute("DELETE FROM tblVoucher");
    c.execute("DELETE FROM tblVoucherEntry");
    setSetting(database::sysinfo::kRefillVoucherNumbers, "0");
    setSetting(database::sysinfo::kVoucherNumberPerYear, "1");
    EXPECT_EQ(transfer(), (Answer{1, "9凭证"}));
    EXPECT_EQ(counters(), "2009/0 0: 0 13; 2009/0 2: 9 0; 2009/1 0: 0 12; 2009/1 2: 8 8");
}

// ---- exchange-rate adjustment ----

class AdjustRateTest : public PeriodEndTest {
protected:
    void SetUp() override
    {
        PeriodEndTest::SetUp();
        markForAdjustment(kBankAbc);
        markForAdjustment(kPayable);
    }
    void workedExample()
    {
        balance(kBankAbc, 2, "6800", "0", "0", "1000");
        balance(kPayable, 2, "-1360", "0", "0", "-200");
        newRate(2, "6.85");
    }
    QStringList history()
    {
        QStringList out;
        const db::Recordset rs = c.query("SELECT * FROM tblAdjustRateHistory ORDER BY fEntryId");
        for (int r = 0; r < rs.count(); ++r) {
            QStringList cells;
            for (const char* f : {"fYear", "fPeriod", "fInterId", "fEntryId", "fAccountId", "fCurrencyId"})
                cells << rs.text(r, f);
            for (const char* f : {"fYBAmount", "fRate1", "fRate2", "fEnd1", "fEnd2"})
                cells << rs.toDecimal(r, f).toString();
            out << cells.join(' ');
        }
        return out;
    }
};

TEST_F(AdjustRateTest, WorkedExampleRevaluesBothSidesAgainstTheGainLossAccount)
{
    workedExample();
    // The contra line is in the base currency whatever the chart gives the
    // gain/loss account.
    c.execute("UPDATE tblAccount SET fCurrencyId = 2 WHERE fItemId = ?", {kFinance});
    EXPECT_EQ(adjust(), (Answer{1, "1凭证"}));
    EXPECT_EQ(header(), "2009-01-31 2009-01-31 2009 1 2 1 1 7 0 0 5");
    EXPECT_EQ(lines(), (QStringList{line(1, kFinance, 1, "1", "-40", "0", "-40"),
                                    line(2, kBankAbc, 2, "6.85", "50", "0", "0"),
                                    line(3, kPayable, 2, "6.85", "0", "10", "0")}));
    EXPECT_EQ(history(), (QStringList{"2009 1 1 2 2103 2 1000 6.8 6.85 6800 6850",
                                      "2009 1 1 3 3110 2 -200 6.8 6.85 -1360 -1370"}));
    EXPECT_EQ(rate(2), "6.85");
    EXPECT_EQ(counters(), "2009/1 0: 0 1; 2009/1 2: 1 0");

    // Posted, the bank's balance is 1000 USD worth 6850.
    EXPECT_EQ(adjust(), (Answer{-1, "当前存在未过账的凭证,不能进行期末调汇"}));
    ASSERT_EQ(call("sp_WQ_checkSingleVoucher", {1, 9}).ret, 1);
    ASSERT_EQ(post(1).ret, 1);
    const auto bank = row("tblAccountBal", kBankAbc, 2);
    EXPECT_EQ((Decimal::parse(bank["fbegbal"]).value() + Decimal::parse(bank["finamount"]).value()
               - Decimal::parse(bank["foutamount"]).value())
                  .toString(),
              "6850");
    EXPECT_EQ(adjust(), (Answer{-1, "无需进行期末调汇"}));
}

TEST_F(AdjustRateTest, RowsSkippedAndDroppedKeepTheirLineNumbersAndTheContraStays)
{
    // An exact row (numbered 2, then dropped), a base-currency row of a
    // marked account, a currency without a new rate and an unmarked account
    // take no part; two changes that cancel leave a contra line of 0.
    balance(kBankAbc, 2, "685", "0", "0", "100");
    balance(kBankAbc, 1, "500", "0", "0");
    balance(kBankAbc, 3, "10", "0", "0", "10");
    balance(kBankIcbc3, 2, "680", "0", "0", "100");
    balance(kPayable, 2, "0", "0", "0", "10", "0", "0", 4);
    balance(kPayable, 2, "-616.5", "0", "0", "-100", "0", "0", 6);
    newRate(2, "6.85");
    c.execute("UPDATE tblAccount SET fDC = -1 WHERE fItemId = ?", {kFinance});
    EXPECT_EQ(adjust(), (Answer{1, "1凭证"}));
    EXPECT_EQ(lines(), (QStringList{line(1, kFinance, 1, "1", "0", "0", "0"),
                                    line(3, kPayable, 2, "6.85", "0", "-68.5", "0", "0", 4),
                                    line(4, kPayable, 2, "6.85", "0", "68.5", "0", "0", 6)}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAdjustRateHistory"), "2");
}

TEST_F(AdjustRateTest, RefusalsLeaveRatesHistoryAndCountersAlone)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
        qint64 gainLoss;
        const char* text;
    } cases[] = {
        {"not initialised", [this]() { setSetting(database::sysinfo::kInitFinished, "0"); }, kFinance,
         "当前系统尚未结束初始化,不能进行期末调汇"},
        {"an unposted voucher",
         [this]() {
             Header h;
             pair(h, kBankAbc, kCash, "1");
         },
         kFinance, "当前存在未过账的凭证,不能进行期末调汇"},
        {"no marked account", [this]() { c.execute("UPDATE tblAccount SET fAdjustRate = 0"); }, kFinance,
         "无需进行期末调汇"},
        {"every balance already exact",
         [this]() { c.execute("UPDATE tblAdjustRateCurrencyTemp SET fRate = 6.8"); }, kFinance,
         "无需进行期末调汇"},
        {"no gain/loss account", []() {}, 0, "汇兑损益科目不存在,请重新选择!"},
        {"a parent as gain/loss account", []() {}, kLossGroup, "汇兑损益科目不存在,请重新选择!"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.execute("DELETE FROM tblVoucher");
        c.execute("DELETE FROM tblAccountBal");
        c.execute("DELETE FROM tblAdjustRateCurrencyTemp");
        c.execute("UPDATE tblAccount SET fAdjustRate = 1 WHERE fItemId IN (?, ?)", {kBankAbc, kPayable});
        setSetting(database::sysinfo::kInitFinished, "1");
        workedExample();
        k.arrange();
        EXPECT_EQ(adjust(k.gainLoss), (Answer{-1, k.text}));
        EXPECT_EQ(vouchers(), "0");
        EXPECT_EQ(counters(), "");
        EXPECT_EQ(history(), QStringList{});
        EXPECT_EQ(rate(2), "6.8");
    }
}

TEST_F(AdjustRateTest, QzSqlExecutesBothProcedures)
{
    balance(kRevenueA, 1, "0", "0", "100");
    workedExample();
    c.close();
    QProcess p;
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + "/qz-sql",
            {"-S", server.serverName(), "-d", "qztest", "-U", server.user(), "-P", server.password(), "-Q",
             "EXEC sp_WQ_periodEndSY 7, '结转本期损益', 2; EXEC sp_WQ_adjustRate 3120, '期末调汇', 7, 2; "
             "SELECT fNum, fJZType FROM tblVoucher"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList expected{
        "RETURN\t1\n@strReturnValue\t1凭证\n",
        "RETURN\t-1\n@strReturnValue\t当前存在未过账的凭证,不能进行期末调汇\n",
        "fNum\tfJZType\n1\t4\n",
    };
    qsizetype at = 0;
    for (const QString& piece : expected) {
        const qsizetype found = out.indexOf(piece, at);
        EXPECT_GE(found, 0) << piece.toStdString() << "\n" << out.toStdString();
        if (found >= 0)
            at = found + piece.size();
    }
}

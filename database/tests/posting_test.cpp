// Posting and unposting one voucher (sp_WQ_VoucherPost, sp_WQ_VoucherUnPost):
// the movements on the line's own key and on every parent account, the
// transaction-currency and quantity columns, the profit-and-loss rows, the
// refusals with and without a log row, and unposting restoring every figure.
#include "database/procedures/posting/voucherpost.h"
#include "database/systeminfo.h"
#include "database/tests/postingfixture.h"

using namespace qz;
using namespace qz::testing;

namespace {

using Row = QMap<QString, QString>;

Row amounts(const QString& in, const QString& out, const QString& inYB, const QString& outYB,
            const QString& yearIn = {}, const QString& yearOut = {})
{
    return {{"fbegbal", "0"},
            {"finamount", in},
            {"foutamount", out},
            {"fyearinamount", yearIn.isEmpty() ? in : yearIn},
            {"fyearoutamount", yearOut.isEmpty() ? out : yearOut},
            {"fendbal", "0"},
            {"fbegbalyb", "0"},
            {"finamountyb", inYB},
            {"foutamountyb", outYB},
            {"fyearinamountyb", inYB},
            {"fyearoutamountyb", outYB},
            {"fendbalyb", "0"}};
}

Row quantities(const QString& in, const QString& out)
{
    return {{"fbeginqty", "0"}, {"finqty", in}, {"foutqty", out}, {"fyearinqty", in}, {"fyearoutqty", out},
            {"fendqty", "0"}};
}

Row profit(const QString& amount, const QString& yb)
{
    return {{"famount", amount}, {"fybamount", yb}, {"fyearamount", amount}, {"fyearybamount", yb}};
}

using PostingTest = PostingSetTest;

} // namespace

TEST_F(PostingTest, LineMovesItsOwnKeyAndEveryParent)
{
    Line bank{kBankIcbc3, "100"};
    bank.detail = 5;
    const qint64 id = voucher({}, {bank, Line{kCash, "0", "100"}});
    EXPECT_EQ(post(id), (Answer{1, ""}));

    EXPECT_EQ(row("tblAccountBal", kBankIcbc3, 1, 5), amounts("100", "0", "100", "0"));
    EXPECT_EQ(row("tblAccountBal", kBankIcbc), amounts("100", "0", "100", "0"));
    EXPECT_EQ(row("tblAccountBal", kBank), amounts("100", "0", "100", "0"));
    EXPECT_EQ(row("tblAccountBal", kCash), amounts("0", "100", "0", "100"));
    EXPECT_TRUE(row("tblAccountBal", kBankIcbc3).isEmpty()); // combination 0 only on the parents
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountBal"), "4");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblQtyBalance"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblProfitAndLoss"), "0");
    EXPECT_EQ(scalar("SELECT fPosted FROM tblVoucher WHERE fInterId = ?", {id}), "1");
    EXPECT_EQ(scalar("SELECT fPoster FROM tblVoucher WHERE fInterId = ?", {id}), "7");
}

TEST_F(PostingTest, ParentsAreFoundByCodeNotByAnotherCodeThatStartsAlike)
{
    // 1002.0 and 100 begin 1002.01.03 as text but are no parents of it.
    c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
              "fFullName, fCurrencyId) VALUES (2900, '1002.0', 'x', 2, 1, 2100, 2100, 101, 1, 'x', 0), "
              "(2901, '100', 'y', 1, 1, 2901, 2901, 101, 1, 'y', 0), (2902, '1002_01', 'z', 1, 1, 2902, 2902, 101, 1, 'z', 0)");
    const qint64 id = pair({}, kBankIcbc3, kCash, "10");
    EXPECT_EQ(post(id).ret, 1);
    for (qint64 other : {2900, 2901, 2902})
        EXPECT_TRUE(row("tblAccountBal", other).isEmpty()) << other;
    EXPECT_EQ(row("tblAccountBal", kBank)["finamount"], "10");
}

TEST_F(PostingTest, TransferWithinOneParentInAForeignCurrency)
{
    // Two bank sub-accounts of 1002 in USD, 100 each way at 6.8.
    Line in{kBankIcbc3, "680"};
    in.currency = 2;
    in.fc = "100";
    Line out{kBankAbc, "0", "680"};
    out.currency = 2;
    out.fc = "100";
    EXPECT_EQ(post(voucher({}, {in, out})).ret, 1);
    EXPECT_EQ(row("tblAccountBal", kBank, 2), amounts("680", "680", "100", "100"));
    EXPECT_EQ(row("tblAccountBal", kBankIcbc, 2), amounts("680", "0", "100", "0"));
    EXPECT_EQ(row("tblAccountBal", kBankAbc, 2), amounts("0", "680", "0", "100"));
    EXPECT_TRUE(row("tblAccountBal", kBank, 1).isEmpty());
}

TEST_F(PostingTest, LinesOnOneKeyAreSummedAndAddedToAnExistingRow)
{
    // A row the initialisation made, with a begin balance and year figures.
    c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fYearInAmount, "
              "fBegBalYB, fYearInAmountYB) VALUES (2009, 1, ?, 1, 0, 50, 20, 50, 20)",
              {kStock});
    Line three{kStock, "30.10"};
    three.qty = "3";
    three.unit = kPiece;
    Line four{kStock, "40.20"};
    four.qty = "4";
    four.unit = kPiece;
    EXPECT_EQ(post(voucher({}, {three, four, Line{kCash, "0", "70.30"}})).ret, 1);
    Row expected = amounts("70.3", "0", "70.3", "0", "90.3");
    expected["fbegbal"] = "50";
    expected["fbegbalyb"] = "50";
    expected["fyearinamountyb"] = "90.3";
    EXPECT_EQ(row("tblAccountBal", kStock), expected);
    EXPECT_EQ(row("tblQtyBalance", kStock), quantities("7", "0"));
}

TEST_F(PostingTest, QuantitiesInTheAccountsUnit)
{
    const struct {
        const char* name;
        qint64 account;
        qint64 unit;
        const char* qty;
        const char* expectedIn;
    } cases[] = {
        {"a dozen-unit line on an account kept in pieces: qty x 1 / 12", kStock, kDozen, "2", "0.166667"},
        {"the account's own unit", kStock, kPiece, "2", "2"},
        {"a line without unit", kStock, 0, "2", "2"},
        {"a unit that no longer exists", kStock, 99, "2", "2"},
        {"an account without unit", kLoose, kDozen, "5", "5"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.execute("DELETE FROM tblQtyBalance");
        Line q{k.account, "12"};
        q.qty = k.qty;
        q.unit = k.unit;
        const qint64 id = voucher({}, {q, Line{kCash, "0", "12"}});
        EXPECT_EQ(post(id).ret, 1);
        EXPECT_EQ(row("tblQtyBalance", k.account), quantities(k.expectedIn, "0"));
    }
    // A credit line's quantity goes out; no quantity row for its parents or
    // for a line without quantity.
    Line out{kStock, "0", "5"};
    out.qty = "-1.5";
    out.unit = kPiece;
    c.execute("DELETE FROM tblQtyBalance");
    EXPECT_EQ(post(voucher({}, {Line{kCash, "5"}, out})).ret, 1);
    EXPECT_EQ(row("tblQtyBalance", kStock), quantities("0", "-1.5"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblQtyBalance"), "1");
}

TEST_F(PostingTest, ProfitAndLossTakesTheOwnSideOnly)
{
    // A debit line on the income account (credit side): the balance moves,
    // the profit-and-loss rows are made with zeros.
    EXPECT_EQ(post(pair({}, kRevenueA, kCash, "30")).ret, 1);
    EXPECT_EQ(row("tblAccountBal", kRevenueA), amounts("30", "0", "30", "0"));
    EXPECT_EQ(row("tblProfitAndLoss", kRevenueA), profit("0", "0"));
    EXPECT_EQ(row("tblProfitAndLoss", kRevenue), profit("0", "0"));

    // A credit line raises the amounts, on the account and on its parent.
    EXPECT_EQ(post(pair({.number = 2}, kCash, kRevenueA, "100")).ret, 1);
    EXPECT_EQ(row("tblProfitAndLoss", kRevenueA), profit("100", "100"));
    EXPECT_EQ(row("tblProfitAndLoss", kRevenue), profit("100", "100"));

    // An expense account (debit side) in USD: base amount and transaction
    // amount; its credit lines leave it alone.
    Line expense{kExpense, "68"};
    expense.currency = 2;
    expense.fc = "10";
    EXPECT_EQ(post(voucher({.number = 3}, {expense, Line{kCash, "0", "68"}})).ret, 1);
    EXPECT_EQ(row("tblProfitAndLoss", kExpense, 2), profit("68", "10"));
    EXPECT_TRUE(row("tblProfitAndLoss", kCash).isEmpty());
}

TEST_F(PostingTest, RefusalsAndTheirLogRows)
{
    const qint64 unaudited = pair({.number = 3, .status = 0}, kCash, kBankAbc, "1");
    const qint64 posted = pair({.number = 4, .posted = 1}, kCash, kBankAbc, "1");
    const qint64 cancelled = pair({.number = 5, .cancellation = 1}, kCash, kBankAbc, "1");
    const qint64 otherWord = pair({.number = 6, .status = 0, .word = 2}, kCash, kBankAbc, "1");
    const qint64 goneWord = pair({.number = 8, .status = 0, .word = 77}, kCash, kBankAbc, "1");
    const qint64 notPosted = pair({.number = 9}, kCash, kBankAbc, "1");
    // By year and period in January, but dated in February.
    const qint64 misdated = pair({.number = 10, .date = QDate(2009, 2, 3), .year = 2009, .period = 1}, kCash, kBankAbc, "1");
    const qint64 february = pair({.number = 11, .date = QDate(2009, 2, 3)}, kCash, kBankAbc, "1");
    // Dated in January, but kept under February.
    const qint64 misfiled = pair({.number = 12, .year = 2009, .period = 2}, kCash, kBankAbc, "1");

    const struct {
        const char* name;
        bool post;
        qint64 id;
        Answer answer;
        const char* log;
    } cases[] = {
        {"unaudited", true, unaudited, {-1, "记 - 3凭证未审核,不能过账!"}, "记 - 3未审核"},
        {"posted", true, posted, {-1, "记 - 4凭证已经过账,不能再过账!"}, "记 - 4已过账"},
        {"cancelled", true, cancelled, {-1, "记 - 5凭证已作废,不能过账!"}, "记 - 5已作废"},
        {"word 转", true, otherWord, {-1, "转 - 6凭证未审核,不能过账!"}, "转 - 6未审核"},
        {"a word that is gone", true, goneWord, {-1, " - 8凭证未审核,不能过账!"}, " - 8未审核"},
        {"unpost what is not posted", false, notPosted, {-1, "记 - 9凭证未过账,不能反过账!"}, "记 - 9未过账"},
        {"dated outside the period", true, misdated, {-1, "不能过账本期以外的凭证!"}, nullptr},
        {"a later period", true, february, {-1, "不能过账本期以外的凭证!"}, nullptr},
        {"kept under a later period", true, misfiled, {-1, "不能过账本期以外的凭证!"}, nullptr},
        {"unpost outside the period", false, february, {-1, "不能反过账本期以外的凭证!"}, nullptr},
        {"no such voucher", true, 999, {-1, "不能过账本期以外的凭证!"}, nullptr},
        {"unpost no such voucher", false, 999, {-1, "不能反过账本期以外的凭证!"}, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.execute("DELETE FROM tblOperateLog");
        EXPECT_EQ(k.post ? post(k.id) : unpost(k.id), k.answer);
        EXPECT_EQ(logRows(), k.log ? QStringList{QString::fromUtf8(k.log)} : QStringList());
    }
    EXPECT_TRUE(balances().isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucher WHERE fPosted = 1"), "1");
    EXPECT_EQ(call("sp_WQ_VoucherPost", {QVariant(), 1}), (Answer{-1, "不能过账本期以外的凭证!"}));

    // Posting twice: the second call is refused and logged.
    EXPECT_EQ(post(notPosted).ret, 1);
    c.execute("DELETE FROM tblOperateLog");
    EXPECT_EQ(post(notPosted), (Answer{-1, "记 - 9凭证已经过账,不能再过账!"}));
    EXPECT_EQ(logRows(), QStringList{"记 - 9已过账"});

    // Without the finance initialisation nothing moves and nothing is logged.
    for (const char* value : std::initializer_list<const char*>{"0", nullptr}) {
        if (value)
            setSetting(database::sysinfo::kInitFinished, value);
        else
            database::deleteSettings(c, {database::sysinfo::kInitFinished});
        c.execute("DELETE FROM tblOperateLog");
        EXPECT_EQ(post(unaudited), (Answer{-1, "当前账套尚未结束初始化,凭证不能过账!"}));
        EXPECT_EQ(unpost(notPosted), (Answer{-1, "当前账套尚未结束初始化,凭证不能反过账!"}));
        EXPECT_TRUE(logRows().isEmpty());
    }
}

// The current year and period are read as numbers; one that is none refuses
// the voucher without moving anything (also where the server cannot read it).
TEST_F(PostingTest, TheCurrentYearSettingIsReadAsItsNumber)
{
    const qint64 id = pair({.number = 3}, kCash, kBankAbc, "1");
    setSetting(database::sysinfo::kCurrentYear, "2009x");
    c.execute("DELETE FROM tblOperateLog");
    EXPECT_EQ(post(id), (Answer{-1, "不能过账本期以外的凭证!"}));
    EXPECT_TRUE(balances().isEmpty());
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucher WHERE fPosted = 1"), "0");
    setSetting(database::sysinfo::kCurrentYear, " 2009 ");
    EXPECT_EQ(post(id).ret, 1);
    EXPECT_FALSE(balances().isEmpty());
    EXPECT_EQ(unpost(id).ret, 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucher WHERE fPosted = 1"), "0");
}

TEST_F(PostingTest, UnpostingRestoresEveryFigure)
{
    c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
              "fYearInAmount) VALUES (2009, 1, ?, 1, 0, 1000, 10.5, 10.5)",
              {kBank});
    c.execute("INSERT INTO tblProfitAndLoss (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fAmount, fYearAmount) "
              "VALUES (2009, 1, ?, 1, 0, 3, 3)",
              {kRevenue});
    EXPECT_EQ(post(pair({.number = 1}, kBankIcbc3, kRevenueA, "200.01")).ret, 1);
    const QStringList before = balances();

    Line usd{kBankIcbc3, "68.68"};
    usd.currency = 2;
    usd.fc = "10.1";
    usd.detail = 4;
    Line stock{kStock, "0.01"};
    stock.qty = "3";
    stock.unit = kDozen;
    Line income{kRevenueA, "0", "68.69"};
    income.qty = "1";
    const qint64 id = voucher({.number = 2}, {usd, stock, income});
    EXPECT_EQ(post(id).ret, 1);
    EXPECT_NE(balances(), before);
    EXPECT_EQ(unpost(id), (Answer{1, ""}));
    EXPECT_EQ(scalar("SELECT fPosted FROM tblVoucher WHERE fInterId = ?", {id}), "0");
    EXPECT_EQ(scalar("SELECT fPoster FROM tblVoucher WHERE fInterId = ?", {id}), "0");

    // The rows the posting made stay, with zero figures.
    QStringList after = balances();
    QStringList made;
    for (const QString& r : after)
        if (!before.contains(r))
            made << r;
    for (const QString& r : made) {
        const QStringList cells = r.split(' ');
        for (int i = 6; i < cells.size(); ++i)
            EXPECT_EQ(cells[i], "0") << r.toStdString();
    }
    for (const QString& r : before)
        EXPECT_TRUE(after.contains(r)) << r.toStdString();
    EXPECT_EQ(after.size(), before.size() + made.size());

    // Unposting a voucher posted before the row had other figures: the row
    // keeps them, and posting it again restores the posted state.
    EXPECT_EQ(post(id).ret, 1);
    const QStringList posted = balances();
    EXPECT_EQ(unpost(id).ret, 1);
    EXPECT_EQ(post(id).ret, 1);
    EXPECT_EQ(balances(), posted);
}

TEST_F(PostingTest, UnpostingWhatIsCancelledAfterPosting)
{
    // Audit and cancellation flags play no part in unposting.
    const qint64 id = pair({}, kCash, kBankAbc, "5");
    EXPECT_EQ(post(id).ret, 1);
    c.execute("UPDATE tblVoucher SET fCancellation = 1, fStatus = 0 WHERE fInterId = ?", {id});
    EXPECT_EQ(unpost(id), (Answer{1, ""}));
    EXPECT_EQ(row("tblAccountBal", kCash), amounts("0", "0", "0", "0"));
}

// A post or unpost inside a caller's transaction leaves the server's choice
// of plans for the caller's later statements as it found it, whether the
// voucher posted, was refused, or went in a batch.
TEST_F(PostingTest, PostingInsideATransactionLeavesThePlanChoiceAsItFoundIt)
{
    if (c.backend().reusePlansStatement(true).isEmpty())
        GTEST_SKIP() << "the engine keeps no choice of plans";
    const QString choice = QStringLiteral("SELECT current_setting('plan_cache_mode') AS fMode");
    const QString before = scalar(choice);
    const qint64 id = pair({.number = 3}, kCash, kBankAbc, "1");
    const qint64 other = pair({.number = 4}, kCash, kBankAbc, "2");
    db::Transaction t(c);
    const QVector<std::function<bool()>> steps{
        [&] { return post(id).ret == 1; },
        [&] { return post(id).ret == -1; },
        [&] { return unpost(id).ret == 1; },
        [&] {
            const QVector<database::PostingOutcome> o = database::postVoucherBatch(c, {id, other, id}, 7, true);
            return o.size() == 3 && o[0].done && o[1].done && !o[2].done;
        },
    };
    for (int i = 0; i < steps.size(); ++i) {
        EXPECT_TRUE(steps[i]()) << "step " << i;
        EXPECT_EQ(scalar(choice), before) << "after step " << i;
    }
    t.commit();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucher WHERE fPosted = 1"), "2");
}

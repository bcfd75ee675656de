// The account balance sheet's procedures sp_WQ_AccountBal and
// sp_WQ_AccountBal1: posted balances and the period's unposted vouchers per
// account, item rows per item and per combination, the account filter read
// back into bound values, and qz-sql.
#include "database/procedures/ledgerfilter.h"
#include "database/tests/postingfixture.h"
#include "platform/decimal/decimal.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;
namespace lf = qz::database::ledgerfilter;

namespace {

// Tests write balances, accounts, items and vouchers through small helpers, call a procedure over
// the fixture's connection and compare its rows, as texts, with the full list expected. Balances
// go straight into tblAccountBal, so a test can set posted figures and unposted vouchers apart
// from each other. Row order is part of most expectations, account rows coming before their item
// rows. The last test runs the same procedures through the command-line program and gives up the
// connection first.
const QString kBal = QStringLiteral("sp_WQ_AccountBal");
// Takes the same six arguments as kBal and gives the same account rows where both are compared.
// The two differ in item rows: kBal makes one per item, kBal1 one per combination of items.
const QString kBal1 = QStringLiteral("sp_WQ_AccountBal1");

class AccountBalTest : public PostingSetTest {
protected:
    // One text per row: code|level|leaf|detail|hsitem|item code|item name|fJ1 fJ2 fD2 fJ3 fD3|fYJ1 fYJ2 fYD2 fYJ3 fYD3.
    QStringList rows(const QString& proc, int posted, int hsxm, int currency = 0, const QString& sql = QString(),
                     int year = 2009, int period = 1)
    {
        // Arguments go by position. posted = 1 adds the unposted vouchers to the balances, while 0
        // shows the posted balances alone; hsxm = 1 asks for item rows.
        const db::ProcResult r = c.call(proc, {year, period, posted, hsxm, currency, sql});
        // A missing record set gets a text of its own, so it cannot pass for a record set without
        // rows, which is what a case with an empty want expects.
        if (r.resultSets.isEmpty())
            return {QStringLiteral("<no record set>")};
        const db::Recordset& rs = r.resultSets.first();
        QStringList out;
        for (int i = 0; i < rs.count(); ++i) {
            QStringList base, yb;
            for (const char* f : {"fJ1", "fJ2", "fD2", "fJ3", "fD3"})
                base << rs.toDecimal(i, f).toString();
            for (const char* f : {"fYJ1", "fYJ2", "fYD2", "fYJ3", "fYD3"})
                yb << rs.toDecimal(i, f).toString();
            out << QStringList{rs.text(i, "fAccountIdNumber"), rs.text(i, "fLevel"), rs.text(i, "fMX"),
                               rs.text(i, "fdetailid"), rs.text(i, "fHSItemId"), rs.text(i, "fItemNumber"),
                               rs.text(i, "fItemName"), base.join(' '), yb.join(' ')}
                       .join('|');
        }
        return out;
    }
    // Calls with posted, hsxm and currency at 0, so vouchers and item rows stay out and the filter
    // alone decides which accounts with balances remain.
    QStringList codes(const QString& proc, const QString& sql)
    {
        QStringList out;
        for (const QString& r : rows(proc, 0, 0, 0, sql))
            out << r.section('|', 0, 0);
        return out;
    }

    // Writes the row of one account only. A parent needs a call of its own, because the procedures
    // do not add up the balance rows of its children. The amounts serve as period and as year
    // amounts alike, so this data cannot tell the two apart.
    void balance(qint64 account, const QString& beg, const QString& in, const QString& out, qint64 currency = 1,
                 qint64 detail = 0, int period = 1, const QString& ybFactor = QStringLiteral("1"))
    {
        // The own-currency figures are the base figures times ybFactor: 680 with a factor of 0.15
        // gives 102, and 68 gives 10.2.
        auto yb = [&](const QString& v) {
            return (Decimal::fromVariant(v) * Decimal::fromVariant(ybFactor)).toString();
        };
        c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
                  "fOutAmount, fYearInAmount, fYearOutAmount, fEndBal, fBegBalYB, fInAmountYB, fOutAmountYB, "
                  "fYearInAmountYB, fYearOutAmountYB, fEndBalYB) VALUES (2009, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0)",
                  {period, account, currency, detail, beg, in, out, in, out, yb(beg), yb(in), yb(out), yb(in), yb(out)});
    }

    // Makes a detail account that is its own parent and root, so its place in the chart shows only
    // in its code and level.
    void account(qint64 id, const QString& code, int level, int locked = 0)
    {
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, "
                  "f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                  "VALUES (?, ?, ?, ?, 1, ?, ?, 101, 1, 0, ?, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', 1, 0)",
                  {id, code, QStringLiteral("科目") + code, level, id, id, locked, code});
    }

    // Items 甲公司 (class 1, C01), 销售部 (class 5, D01), 乙公司 (class 1,
    // C02); combination 7 of 甲公司 and 销售部, 8 of 甲公司, 9 of 乙公司.
    void items()
    {
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                  "fIsDetail, fDepth, fIsLock) VALUES (31, 'C01', '甲公司', '甲公司', 'C01', 1, 0, 1, 1, 0), "
                  "(32, 'D01', '销售部', '销售部', 'D01', 5, 0, 1, 1, 0), (33, 'C02', '乙公司', '乙公司', 'C02', 1, 0, 1, 1, 0)");
        c.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (7, 1, 31), (7, 5, 32), "
                  "(8, 1, 31), (9, 1, 33)");
    }
};

// Balance rows are given for all three levels, but the voucher touches the leaf only: its 80 must
// climb to 1002.01 and 1002 by itself.
TEST_F(AccountBalTest, PostedBalancesAndThePeriodsUnpostedLinesOnTheLeafAndItsAncestors)
{
    balance(kBankIcbc3, "500", "0", "0");
    balance(kBankIcbc, "500", "0", "0");
    balance(kBank, "500", "0", "0");
    balance(kBankIcbc3, "500", "0", "0", 1, 0, 2);
    balance(kBankIcbc, "500", "0", "0", 1, 0, 2);
    balance(kBank, "500", "0", "0", 1, 0, 2);
    Header h{.number = 1, .status = 0};
    pair(h, kBankIcbc3, kCash, "80");
    // Neither this voucher's 1000 nor the posted one's 7 may show up in a figure; amounts this
    // distinct make it plain which rule failed.
    Header cancelled{.number = 2, .status = 0, .cancellation = 1};
    pair(cancelled, kBankIcbc3, kCash, "1000");
    Header posted{.number = 3, .posted = 1};
    pair(posted, kBankIcbc3, kCash, "7"); // already in the balances: never twice

    // Cash has no balance row, so 1001 appears only where the unposted voucher counts. Period 7
    // has neither balances nor vouchers and must give an empty record set, not an error.
    struct Case {
        const char* what;
        int posted;
        int period;
        QStringList want;
    } cases[] = {
        {"posted only", 0, 1,
         {"1002|1|0|0|0|||500 0 0 0 0|500 0 0 0 0", "1002.01|2|0|0|0|||500 0 0 0 0|500 0 0 0 0",
          "1002.01.03|3|1|0|0|||500 0 0 0 0|500 0 0 0 0"}},
        {"with unposted", 1, 1,
         {"1001|1|1|0|0|||0 0 80 0 80|0 0 80 0 80", "1002|1|0|0|0|||500 80 0 80 0|500 80 0 80 0",
          "1002.01|2|0|0|0|||500 80 0 80 0|500 80 0 80 0", "1002.01.03|3|1|0|0|||500 80 0 80 0|500 80 0 80 0"}},
        // The unposted voucher of period 1 is not in period 2's opening.
        {"next period", 1, 2,
         {"1002|1|0|0|0|||500 0 0 0 0|500 0 0 0 0", "1002.01|2|0|0|0|||500 0 0 0 0|500 0 0 0 0",
          "1002.01.03|3|1|0|0|||500 0 0 0 0|500 0 0 0 0"}},
        {"no period", 1, 7, {}},
    };
    // Without item rows both procedures have to agree, so each case runs through both.
    for (const Case& k : cases)
        for (const QString& proc : {kBal, kBal1})
            EXPECT_EQ(rows(proc, k.posted, 0, 0, QString(), 2009, k.period), k.want) << k.what << ' ' << proc.toStdString();
}

// For currency 0 the leaf opens with 100 + 680 = 780 and takes in 10 + 68 + 34 = 112. In own
// currency that is 100 + 102 = 202 and 10 + 10.2 + 5 = 25.2.
TEST_F(AccountBalTest, CurrencyZeroSumsEveryCurrencyOneAndAForeignTakeTheirOwnRows)
{
    balance(kBankAbc, "100", "10", "0", 1);
    balance(kBankAbc, "680", "68", "0", 2, 0, 1, "0.15");
    // The dollar line is 34 in base currency and 5 in dollars. Parent 1002 has no balance row, so
    // it shows this line alone, and it drops out for currency 1.
    Header h{.number = 1, .status = 0};
    voucher(h, {Line{kBankAbc, "34", "0", 2, "5"}, Line{kCash, "0", "34"}});

    struct Case {
        int currency;
        QStringList want;
    } cases[] = {
        {0,
         {"1001|1|1|0|0|||0 0 34 0 34|0 0 34 0 34", "1002|1|0|0|0|||0 34 0 34 0|0 5 0 5 0",
          "1002.02|2|1|0|0|||780 112 0 112 0|202 25.2 0 25.2 0"}},
        {1, {"1001|1|1|0|0|||0 0 34 0 34|0 0 34 0 34", "1002.02|2|1|0|0|||100 10 0 10 0|100 10 0 10 0"}},
        {2, {"1002|1|0|0|0|||0 34 0 34 0|0 5 0 5 0", "1002.02|2|1|0|0|||680 102 0 102 0|102 15.2 0 15.2 0"}},
        {-1, {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(rows(kBal1, 1, 0, k.currency), k.want) << k.currency;
}

// Item 31 collects combinations 7 and 8, 100 + 5 = 105, and item 32 gets the same 100 again. Item
// rows may therefore add up to more than their account row, whereas combination rows do not
// overlap.
TEST_F(AccountBalTest, ItemRowsPerItemAndPerCombination)
{
    items();
    balance(kBankAbc, "0", "100", "0", 1, 7);
    balance(kBankAbc, "0", "0", "40", 1, 9);
    Header h{.number = 1, .status = 0};
    voucher(h, {Line{.account = kBankAbc, .debit = "5", .detail = 8}, Line{.account = kCash, .credit = "5"}});

    // The two-item combination 7 counts under both of its items.
    EXPECT_EQ(rows(kBal, 1, 1),
              QStringList({"1001|1|1|0|0|||0 0 5 0 5|0 0 5 0 5", "1002|1|0|0|0|||0 5 0 5 0|0 5 0 5 0",
                           "1002.02|2|1|0|0|||0 105 40 105 40|0 105 40 105 40",
                           "1002.02|2|1|1|31|C01|甲公司|0 105 0 105 0|0 105 0 105 0",
                           "1002.02|2|1|1|33|C02|乙公司|0 0 40 0 40|0 0 40 0 40",
                           "1002.02|2|1|1|32|D01|销售部|0 100 0 100 0|0 100 0 100 0"}));
    // A combination row carries the combination's id in fdetailid and 0 as its item; its name
    // strings together every item as /[code]name. The parent 1002 gets no item rows.
    EXPECT_EQ(rows(kBal1, 1, 1),
              QStringList({"1001|1|1|0|0|||0 0 5 0 5|0 0 5 0 5", "1002|1|0|0|0|||0 5 0 5 0|0 5 0 5 0",
                           "1002.02|2|1|0|0|||0 105 40 105 40|0 105 40 105 40",
                           "1002.02|2|1|7|0||/[C01]甲公司/[D01]销售部|0 100 0 100 0|0 100 0 100 0",
                           "1002.02|2|1|8|0||/[C01]甲公司|0 5 0 5 0|0 5 0 5 0",
                           "1002.02|2|1|9|0||/[C02]乙公司|0 0 40 0 40|0 0 40 0 40"}));
    // The item class: 0 on an account row, the item's class or 1 on an item row;
    // no such column without item rows.
    const db::Recordset perItem = c.call(kBal, {2009, 1, 0, 1, 0, QString()}).resultSets.first();
    QStringList classes;
    for (int i = 0; i < perItem.count(); ++i)
        classes << perItem.text(i, "fitemclassid");
    EXPECT_EQ(classes, QStringList({"0", "1", "1", "5"})); // posted only: 1001 has no row
    const db::Recordset perCombination = c.call(kBal1, {2009, 1, 0, 1, 0, QString()}).resultSets.first();
    // Row 0 is the account row and row 1 is combination 7, which holds items of classes 1 and 5
    // and still reports 1.
    EXPECT_EQ(perCombination.text(1, "fitemclassid"), "1");
    EXPECT_EQ(c.call(kBal, {2009, 1, 0, 0, 0, QString()}).resultSets.first().indexOf("fitemclassid"), -1);
    // Without item rows: account rows only, whichever procedure.
    EXPECT_EQ(rows(kBal, 1, 0).size(), 3);
    EXPECT_EQ(rows(kBal1, 1, 0).size(), 3);
}

// Filter texts written by balanceFilterText must be read back to the same meaning, including a
// quote inside a code, and texts of another shape must raise DbError.
TEST_F(AccountBalTest, TheFilterBindsItsValues)
{
    account(9101, "1002.01.04'", 3, 1); // a quote in the code, disabled
    balance(9101, "1", "0", "0");
    balance(kBankIcbc3, "2", "0", "0");
    balance(kBankIcbc, "3", "0", "0");
    balance(kBank, "4", "0", "0");
    balance(kRevenueA, "-5", "0", "0");

    using lf::balanceFilterText;
    // The bounds compare as text: 1002.01.03 sorts after 1002.01, so an upper bound of 1002.01
    // drops it. The third argument set to true keeps disabled accounts, and blanks around a bound
    // are trimmed.
    struct Case {
        QString sql;
        const char* want;
    } cases[] = {
        {balanceFilterText("", "", true, 1, 9), "1002 1002.01 1002.01.03 1002.01.04' 6001.01"},
        {balanceFilterText("", "", false, 1, 9), "1002 1002.01 1002.01.03 6001.01"},
        {balanceFilterText("1002.01.04'", "1002.01.04'", true, 1, 9), "1002.01.04'"},
        // An upper bound leaves out the sub-accounts of the bound's account.
        {balanceFilterText(" 1002 ", "1002.01", true, 1, 9), "1002 1002.01"},
        {balanceFilterText("", "", true, 2, 2), "1002.01 6001.01"},
        {QString(), "1002 1002.01 1002.01.03 1002.01.04' 6001.01"},
        // Blanks and letter case are free; the disabled quoted code is left out.
        {" AND ( B.FNUMBER >= '1002.01.04''' )  and b.fislock=0", "6001.01"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(codes(kBal1, k.sql).join(' '), k.want) << k.sql.toStdString();
    // Pins the written form itself: the quote is doubled, an empty upper bound leaves no
    // condition, and the lock condition appears because disabled accounts are not wanted.
    EXPECT_EQ(balanceFilterText("a'b", "", false, 1, 2),
              " and ( b.fNumber >= 'a''b'  ) " " and b.fIsLock=0 " " and (b.fLevel>=1 and b.fLevel<=2)");

    // Anything else is refused before a statement runs.
    const QStringList refused{
        QStringLiteral("' and 1=1"),
        QStringLiteral(" and 1=1"),
        QStringLiteral(" and ( b.fNumber >= '1' ) ; delete from tblAccount --"),
        QStringLiteral(" and ( b.fNumber >= '1' or 1=1 ) "),
        QStringLiteral(" and (c.fNumber>='1')"), // the general ledger's alias
        QStringLiteral(" and b.fIsLock=1 "),
        QStringLiteral(" and (b.fLevel>=1 and b.fLevel<=x)"),
    };
    for (const QString& sql : refused)
        for (const QString& proc : {kBal, kBal1})
            EXPECT_THROW(c.call(proc, {2009, 1, 0, 0, 0, sql}), db::DbError) << sql.toStdString();
    // The account is still there, so the delete carried by one of the refused texts did not run.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccount WHERE fItemId = 9101"), "1");
}

// The first EXEC asks for unposted vouchers without item rows, the second for item rows on posted
// balances.
TEST_F(AccountBalTest, QzSqlExecutesBothProcedures)
{
    balance(kBank, "4", "1.5", "0");
    // The other process opens the same database, so this test lets go of its own connection first
    // and must not use c afterwards.
    c.close();
    QProcess p;
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + "/qz-sql",
            {"-S", server.serverName(), "-d", "qztest", "-U", server.user(), "-P", server.password(), "-Q",
             "EXEC sp_WQ_AccountBal 2009, 1, 1, 0, 0, ''; EXEC sp_WQ_AccountBal1 2009, 1, 0, 1, 1, ''"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Only 1002 has a balance, so its name comes once from each procedure.
    EXPECT_EQ(out.count("银行存款"), 2) << out.toStdString();
    // The first EXEC asks for no item rows and so has no such column; finding it shows that the
    // second one's header was printed.
    EXPECT_TRUE(out.contains("fitemclassid")) << out.toStdString();
    EXPECT_TRUE(out.contains("fAccountIdNumber\tfAccountIdname\tfItemNumber\tfItemName\tfLevel\tfMX")) << out.toStdString();
}

} // namespace

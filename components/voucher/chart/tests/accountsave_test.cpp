// The save rules of the chart of accounts: insertBill and updateBill on a
// connection, and the card's routines on the library's connection with their
// messages.
#include "components/voucher/chart/accountsave.h"
#include "components/voucher/mdlmain.h"
#include "database/testing/fixture.h"

#include <QMutex>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

using namespace qz;
using voucher::AccountBill;
using voucher::BillAnswer;
using voucher::BillField;

namespace {

AccountBill bill(const QString& code, const QString& name, qint32 group = 101, int dc = 1, qint32 currency = 1)
{
    AccountBill b;
    b.code = code;
    b.name = name;
    b.groupId = group;
    b.dc = dc;
    b.currencyId = currency;
    return b;
}

class AccountSaveTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    QString cs;
    db::Connection c;

    void SetUp() override
    {
        cs = fixture::createAccountSet(server);
        c.open(cs);
    }

    // Saves a new account and answers its id; the test fails when refused.
    qint32 add(const AccountBill& b)
    {
        const BillAnswer a = voucher::insertBill(c, b);
        EXPECT_TRUE(a.saved) << b.code.toStdString() << ": " << a.text.toStdString();
        return a.id;
    }
    qint32 add(const QString& code, const QString& name) { return add(bill(code, name)); }

    // An account as the standard-chart import leaves it: a top-level one
    // names parent 0.
    void imported(qint32 id, const QString& code, const QString& name, int level, qint32 parent, int detail)
    {
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, "
                  "fDC, fCurrencyId, fFullName) VALUES (?, ?, ?, ?, ?, ?, ?, 101, 1, 1, ?)",
                  {id, code, name, level, detail, parent, parent == 0 ? id : parent, name});
    }

    db::Recordset account(const QString& code)
    {
        return c.query("SELECT * FROM tblAccount WHERE fNumber = ?", {code});
    }
    int field(const QString& code, const QString& f)
    {
        const db::Recordset rs = account(code);
        EXPECT_FALSE(rs.isEmpty()) << code.toStdString();
        return rs.isEmpty() ? -99 : rs.toInt(0, f);
    }
    QString fullName(const QString& code) { return account(code).text(0, "fFullName"); }
    int count(const QString& sql, const QVariantList& params = {})
    {
        return c.query(sql, params).toInt(0, "n");
    }
    int accounts() { return count("SELECT COUNT(*) AS n FROM tblAccount"); }
    qint64 counter()
    {
        return c.query("SELECT fMaxNum FROM tblMaxNum WHERE fTableName = 'tblAccount'").toInt64(0, "fMaxNum");
    }
    void voucherLine(qint32 account, int entry = 1)
    {
        c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fAccountId, fCurrencyId, fJF, fDF) "
                  "VALUES (1, ?, ?, 1, 100, 0)",
                  {entry, account});
    }
    void balanceRow(qint32 account, const QString& yearIn, const QString& yearOut)
    {
        c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fYearInAmount, "
                  "fYearOutAmount) VALUES (2009, 1, ?, 1, 0, ?, ?)",
                  {account, yearIn, yearOut});
    }
};

struct Refusal {
    QString text;
    ui::Icon icon;
    BillField focus = BillField::None;
};

void expectRefused(const BillAnswer& a, const Refusal& r)
{
    EXPECT_FALSE(a.saved);
    EXPECT_EQ(a.text, r.text);
    EXPECT_EQ(a.icon, r.icon);
    EXPECT_EQ(a.focus, r.focus);
}

} // namespace

TEST_F(AccountSaveTest, TopLevelAndSubAccountsTakeParentAndRoot)
{
    AccountBill top = bill(" 1001 ", " 现金 ", 101, 1);
    top.helpCode = " xj ";
    top.flags = {false, false, true, false, true, false};
    const qint32 cash = add(top);
    EXPECT_EQ(cash, 2000); // the counter starts at 2000
    db::Recordset rs = account("1001");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.toInt(0, "fParentId"), cash);
    EXPECT_EQ(rs.toInt(0, "fRootId"), cash);
    EXPECT_EQ(rs.toInt(0, "fLevel"), 1);
    EXPECT_EQ(rs.toInt(0, "fDetail"), 1);
    EXPECT_EQ(rs.text(0, "fName"), "现金");
    EXPECT_EQ(rs.text(0, "fFullName"), "现金");
    EXPECT_EQ(rs.text(0, "fHelpNumber"), "xj");
    EXPECT_EQ(rs.toInt(0, "fGroupId"), 101);
    EXPECT_EQ(rs.toInt(0, "fCurrencyId"), 1);
    EXPECT_EQ(rs.toInt(0, "f3"), 1);
    EXPECT_EQ(rs.toInt(0, "f5"), 1);
    EXPECT_EQ(rs.toInt(0, "fDetailId"), 0);
    EXPECT_EQ(rs.toInt(0, "fIsLock"), 0);

    // A sub-account takes its parent's type whatever the card chose, and
    // writes its units and item classes.
    AccountBill sub = bill("1001.01", "人民币", 201, -1, 0);
    sub.flags[1] = true;
    sub.unitGroupId = 5;
    sub.measureUnitId = 6;
    sub.itemClassIds = {1, 5};
    const qint32 rmb = add(sub);
    rs = account("1001.01");
    EXPECT_EQ(rs.toInt(0, "fParentId"), cash);
    EXPECT_EQ(rs.toInt(0, "fRootId"), cash);
    EXPECT_EQ(rs.toInt(0, "fLevel"), 2);
    EXPECT_EQ(rs.toInt(0, "fGroupId"), 101);
    EXPECT_EQ(rs.toInt(0, "fDC"), -1);
    EXPECT_EQ(rs.toInt(0, "fCurrencyId"), 0);
    EXPECT_EQ(rs.text(0, "fFullName"), "现金_人民币");
    EXPECT_EQ(rs.toInt(0, "fUnitGroupId"), 5);
    EXPECT_EQ(rs.toInt(0, "fMeasureUnitId"), 6);
    EXPECT_EQ(rs.toInt(0, "fDetailId"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblAccountHSDetail WHERE fDetailId = ?", {rmb}), 2);
    EXPECT_EQ(field("1001", "fDetail"), 0);

    // Units are written only for a quantity account; the root is the
    // top-level account of the branch.
    AccountBill deep = bill("1001.01.01", "零钱");
    deep.unitGroupId = 5;
    deep.measureUnitId = 6;
    add(deep);
    EXPECT_EQ(field("1001.01.01", "fRootId"), cash);
    EXPECT_EQ(field("1001.01.01", "fLevel"), 3);
    EXPECT_EQ(field("1001.01.01", "fUnitGroupId"), 0);
    EXPECT_EQ(fullName("1001.01.01"), "现金_人民币_零钱");

    // Two accounts may both leave the help code empty.
    add("1002", "银行存款");
    add("1003", "其他");
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblAccount WHERE fHelpNumber = ''"), 4);
}

TEST_F(AccountSaveTest, FirstSubAccountTakesTheParentsVoucherLinesOnly)
{
    AccountBill leaf = bill("1002", "银行存款", 101, 1, 2);
    leaf.adjustRate = true;
    leaf.flags[1] = true;
    leaf.unitGroupId = 3;
    leaf.measureUnitId = 4;
    leaf.itemClassIds = {1};
    const qint32 bank = add(leaf);
    voucherLine(bank, 1);
    voucherLine(bank, 2);
    c.execute("INSERT INTO tblAccountInit (fAccountId, fDetailId, fCurrencyId, fAmount) VALUES (?, 0, 1, 500)", {bank});
    balanceRow(bank, "0", "0"); // a balance row without year totals: not posted

    const qint32 first = add("1002.01", "工行");
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblVoucherEntry WHERE fAccountId = ?", {first}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblVoucherEntry WHERE fAccountId = ?", {bank}), 0);
    const db::Recordset p = account("1002");
    EXPECT_EQ(p.toInt(0, "fDetail"), 0);
    EXPECT_EQ(p.toInt(0, "fCurrencyId"), 0);
    EXPECT_EQ(p.toInt(0, "fAdjustRate"), 0);
    EXPECT_EQ(p.toInt(0, "fUnitGroupId"), 0);
    EXPECT_EQ(p.toInt(0, "fMeasureUnitId"), 0);
    EXPECT_EQ(p.toInt(0, "fDetailId"), 0);
    // The opening balance, balance rows and item classes stay on the parent.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblAccountInit WHERE fAccountId = ?", {bank}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblAccountBal WHERE fAccountId = ?", {bank}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblAccountHSDetail WHERE fDetailId = ?", {bank}), 1);

    // A second sub-account takes nothing.
    voucherLine(first, 3);
    const qint32 second = add("1002.02", "建行");
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblVoucherEntry WHERE fAccountId = ?", {second}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblVoucherEntry WHERE fAccountId = ?", {first}), 3);
}

// The refusals of a new account: the message, its icon and field, whether
// the counter moved, and that nothing is written.
TEST_F(AccountSaveTest, NewAccountRefusals)
{
    AccountBill cash = bill("1001", "现金");
    cash.helpCode = "XJ";
    add(cash);
    const qint32 locked = add("1003", "禁用");
    c.execute("UPDATE tblAccount SET fIsLock = 1 WHERE fItemId = ?", {locked});
    const qint32 posted = add("1004", "已过账");
    balanceRow(posted, "0", "0.000001");
    add("ab", "字母");

    struct Case {
        const char* what;
        AccountBill b;
        Refusal r;
        bool takesId;
    };
    AccountBill helpDup = bill("1005", "重复助记码");
    helpDup.helpCode = " xj ";
    AccountBill noSide = bill("1006", "无方向");
    noSide.dc.reset();
    AccountBill noCurrency = bill("1006", "无币别");
    noCurrency.currencyId.reset();
    AccountBill noUnit = bill("1006", "数量");
    noUnit.flags[1] = true;
    noUnit.unitGroupId = 3;
    const Case cases[] = {
        {"code taken", bill(" 1001 ", "又一个"), {"科目代码重复！", ui::Icon::Warning, BillField::Code}, false},
        {"code taken in other letters", bill("AB", "字母"), {"科目代码重复！", ui::Icon::Warning, BillField::Code}, false},
        {"help code taken", helpDup, {"助记码重复！", ui::Icon::Warning, BillField::HelpCode}, false},
        {"no parent", bill("9999.01", "孤儿"), {"9999上级科目不存在或已经禁用!", ui::Icon::Warning}, true},
        {"locked parent", bill("1003.01", "下级"), {"1003上级科目不存在或已经禁用!", ui::Icon::Warning}, true},
        {"posted parent", bill("1004.01", "下级"),
         {"不能在已经过账的科目下再设置明细科目,请先进行反过账操作!", ui::Icon::Warning}, true},
        {"no code", bill("  ", "空"), {"科目代码不能为空!", ui::Icon::Warning, BillField::Code}, false},
        {"no name", bill("1006", " "), {"科目名称不能为空!", ui::Icon::Warning, BillField::Name}, false},
        {"no type", bill("1006", "无类别", 0), {"科目类别不能为空!", ui::Icon::Warning, BillField::Type}, false},
        {"no unit", noUnit, {"请选择计量单位!", ui::Icon::Warning}, false},
        {"no side", noSide, {"请选择余额方向!", ui::Icon::Warning, BillField::Side}, false},
        {"no currency", noCurrency, {"请选择外币核算!", ui::Icon::Warning, BillField::Currency}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int before = accounts();
        const qint64 last = counter();
        expectRefused(voucher::insertBill(c, k.b), k.r);
        EXPECT_EQ(accounts(), before);
        EXPECT_EQ(counter(), k.takesId ? last + 1 : last);
    }
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblAccount WHERE fDetail = 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblAccountHSDetail"), 0);

    // Corrected, the same card saves a new account under the next id: the
    // ids of the refusals stay unused.
    c.execute("DELETE FROM tblAccountBal");
    const qint64 last = counter();
    EXPECT_EQ(add("1004.01", "下级"), last + 1);
}

namespace {

class AccountUpdateTest : public AccountSaveTest {
protected:
    qint32 cash = 0, rmb = 0, coins = 0, bank = 0, icbc = 0;

    void SetUp() override
    {
        AccountSaveTest::SetUp();
        cash = add("1001", "现金");
        rmb = add("1001.01", "人民币");
        coins = add("1001.01.01", "零钱");
        bank = add("1002", "银行");
        icbc = add("1002.01", "工行");
    }

    // The account's stored values on the card, with changes.
    AccountBill edit(qint32 id, const QString& code, const QString& name)
    {
        AccountBill b = bill(code, name);
        b.id = id;
        return b;
    }

    // The chart, voucher lines and item classes as text, to see that a
    // refusal changed nothing.
    QString snapshot()
    {
        QStringList out;
        auto dump = [&](const QString& sql) {
            const db::Recordset rs = c.query(sql);
            for (int r = 0; r < rs.count(); ++r) {
                QStringList cells;
                for (int k = 0; k < rs.columnCount(); ++k)
                    cells << db::Recordset::toText(rs.value(r, k));
                out << cells.join('|');
            }
        };
        dump("SELECT fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fFullName, fIsLock, "
             "fCurrencyId, fDetailId FROM tblAccount ORDER BY fItemId");
        dump("SELECT fEntryId, fAccountId FROM tblVoucherEntry ORDER BY fEntryId");
        dump("SELECT fDetailId, fItemClassId FROM tblAccountHSDetail ORDER BY fDetailId, fItemClassId");
        return out.join('\n');
    }
};

} // namespace

TEST_F(AccountUpdateTest, RenameAndRenumberCarryTheSubtree)
{
    // Renaming keeps codes and levels and rewrites the descendants' full names.
    ASSERT_TRUE(voucher::updateBill(c, edit(cash, "1001", "库存现金")).saved);
    EXPECT_EQ(fullName("1001"), "库存现金");
    EXPECT_EQ(fullName("1001.01"), "库存现金_人民币");
    EXPECT_EQ(fullName("1001.01.01"), "库存现金_人民币_零钱");
    EXPECT_EQ(field("1001.01.01", "fLevel"), 3);
    EXPECT_EQ(field("1001", "fDetail"), 0); // still a group account
    EXPECT_EQ(field("1001", "fParentId"), cash);

    // A sub-account named like its parent keeps its own part of the full name.
    const qint32 a = add("2001", "A");
    add("2001.01", "A");
    ASSERT_TRUE(voucher::updateBill(c, edit(a, "2001", "B")).saved);
    EXPECT_EQ(fullName("2001.01"), "B_A");

    // A new code renumbers the subtree; levels, ids and parents stay.
    ASSERT_TRUE(voucher::updateBill(c, edit(cash, "1009", "库存现金")).saved);
    EXPECT_TRUE(account("1001").isEmpty());
    EXPECT_EQ(field("1009", "fItemId"), cash);
    EXPECT_EQ(field("1009.01", "fItemId"), rmb);
    EXPECT_EQ(field("1009.01.01", "fItemId"), coins);
    EXPECT_EQ(field("1009.01", "fLevel"), 2);
    EXPECT_EQ(field("1009.01.01", "fLevel"), 3);
    EXPECT_EQ(field("1009.01.01", "fParentId"), rmb);
    EXPECT_EQ(fullName("1009.01.01"), "库存现金_人民币_零钱");

    // Moving a branch below a leaf: both levels rise by one, the new parent
    // becomes a group account and the old one a leaf again.
    ASSERT_TRUE(voucher::updateBill(c, edit(rmb, "1002.01.05", "人民币")).saved);
    EXPECT_EQ(field("1002.01.05", "fItemId"), rmb);
    EXPECT_EQ(field("1002.01.05", "fLevel"), 3);
    EXPECT_EQ(field("1002.01.05", "fParentId"), icbc);
    EXPECT_EQ(field("1002.01.05", "fRootId"), bank);
    EXPECT_EQ(field("1002.01.05", "fDetail"), 0);
    EXPECT_EQ(field("1002.01.05.01", "fItemId"), coins);
    EXPECT_EQ(field("1002.01.05.01", "fLevel"), 4);
    EXPECT_EQ(fullName("1002.01.05.01"), "银行_工行_人民币_零钱");
    EXPECT_EQ(field("1002.01", "fDetail"), 0);
    EXPECT_EQ(field("1009", "fDetail"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblAccount WHERE fNumber LIKE '1009.%'"), 0);
}

// The refusals of a change: nothing is written by any of them.
TEST_F(AccountUpdateTest, ChangeRefusals)
{
    AccountBill helped = bill("1003", "助记");
    helped.helpCode = "ZJ";
    add(helped);
    const qint32 locked = add("1004", "禁用");
    c.execute("UPDATE tblAccount SET fIsLock = 1 WHERE fItemId = ?", {locked});
    const qint32 posted = add("1005", "已过账");
    balanceRow(posted, "-3", "0");
    const qint32 withLines = add("1006", "有凭证");
    voucherLine(withLines);
    // A code whose parent the import never made: renumbering 1001 to 1008
    // would give 1001.01 its code.
    imported(1500, "1008.01", "孤儿", 2, 0, 1);

    struct Case {
        const char* what;
        AccountBill b;
        Refusal r;
    };
    AccountBill helpDup = edit(bank, "1002", "银行");
    helpDup.helpCode = "zj";
    const Case cases[] = {
        {"code of another account", edit(bank, "1001", "银行"), {"科目代码重复！", ui::Icon::Warning, BillField::Code}},
        {"help code of another account", helpDup, {"助记码重复！", ui::Icon::Warning, BillField::HelpCode}},
        {"locked account", edit(locked, "1004", "改名"),
         {"当前科目已经禁用,不能修改！", ui::Icon::Warning, BillField::Code}},
        {"missing parent", edit(rmb, "1002.09.05", "人民币"), {"1002.09上级科目不存在!", ui::Icon::Critical}},
        {"own parent", edit(cash, "1001.05", "现金"), {"1001上级科目不存在!", ui::Icon::Critical}},
        {"below its own descendant", edit(cash, "1001.01.05", "现金"), {"1001.01上级科目不存在!", ui::Icon::Critical}},
        {"below a posted leaf", edit(bank, "1005.01", "银行"),
         {"不能在已经过账的科目下再设置明细科目,请先进行反过账操作!", ui::Icon::Warning}},
        {"group below a leaf with voucher lines", edit(rmb, "1006.01", "人民币"),
         {"上级科目已经在凭证中使用,不能把有下级科目的科目设置为它的明细科目!", ui::Icon::Warning}},
        {"descendant code taken", edit(cash, "1008", "现金"), {"科目代码重复！", ui::Icon::Warning, BillField::Code}},
    };
    const QString before = snapshot();
    const qint64 last = counter();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        expectRefused(voucher::updateBill(c, k.b), k.r);
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(counter(), last); // a change takes no id

    // An account with balance rows keeps its parent, but may be renamed.
    balanceRow(rmb, "0", "0");
    expectRefused(voucher::updateBill(c, edit(rmb, "1002.01.05", "人民币")),
                  {"科目的上级科目与原来的科目不一致,请重新设置", ui::Icon::Warning});
    EXPECT_TRUE(voucher::updateBill(c, edit(rmb, "1001.01", "本币")).saved);
    EXPECT_EQ(fullName("1001.01.01"), "现金_本币_零钱");
}

TEST_F(AccountUpdateTest, ImportedTopLevelAccountWithBalancesKeepsItsPlace)
{
    imported(1019, "1131", "应收账款", 1, 0, 1);
    balanceRow(1019, "0", "0");
    expectRefused(voucher::updateBill(c, edit(1019, "1002.02", "应收账款")),
                  {"科目的上级科目与原来的科目不一致,请重新设置", ui::Icon::Warning});
    EXPECT_EQ(field("1131", "fParentId"), 0);

    ASSERT_TRUE(voucher::updateBill(c, edit(1019, "1131", "应收款")).saved);
    EXPECT_EQ(field("1131", "fParentId"), 1019);
    EXPECT_EQ(field("1131", "fRootId"), 1019);
    EXPECT_EQ(fullName("1131"), "应收款");

    // Without balance rows an imported top-level account moves freely.
    imported(1020, "1133", "其他应收款", 1, 0, 1);
    ASSERT_TRUE(voucher::updateBill(c, edit(1020, "1002.02", "其他应收款")).saved);
    EXPECT_EQ(field("1002.02", "fParentId"), bank);
    EXPECT_EQ(field("1002.02", "fLevel"), 2);
}

TEST_F(AccountUpdateTest, LeafParentHandsOverLinesAndLock)
{
    // A leaf moved below a leaf with voucher lines takes those lines.
    const qint32 other = add("1003", "其他");
    const qint32 target = add("1006", "有凭证");
    voucherLine(target);
    ASSERT_TRUE(voucher::updateBill(c, edit(other, "1006.01", "其他")).saved);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblVoucherEntry WHERE fAccountId = ?", {other}), 1);
    EXPECT_EQ(field("1006", "fDetail"), 0);

    // Below a locked leaf: saved, and the parent, now a group, is unlocked.
    const qint32 locked = add("1007", "禁用");
    c.execute("UPDATE tblAccount SET fIsLock = 1, fCurrencyId = 2 WHERE fItemId = ?", {locked});
    ASSERT_TRUE(voucher::updateBill(c, edit(icbc, "1007.01", "工行")).saved);
    EXPECT_EQ(field("1007", "fIsLock"), 0);
    EXPECT_EQ(field("1007", "fDetail"), 0);
    EXPECT_EQ(field("1007", "fCurrencyId"), 0);
    EXPECT_EQ(field("1002", "fDetail"), 1); // its last sub-account moved away
}

TEST_F(AccountUpdateTest, ItemClassesAreRewrittenAndADeletedAccountComesBack)
{
    AccountBill b = edit(icbc, "1002.01", "工行");
    b.itemClassIds = {1, 5};
    ASSERT_TRUE(voucher::updateBill(c, b).saved);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblAccountHSDetail WHERE fDetailId = ?", {icbc}), 2);
    EXPECT_EQ(field("1002.01", "fDetailId"), 1);
    b.itemClassIds = {9};
    ASSERT_TRUE(voucher::updateBill(c, b).saved);
    EXPECT_EQ(c.query("SELECT fItemClassId FROM tblAccountHSDetail WHERE fDetailId = ?", {icbc}).toInt(0, "fItemClassId"),
              9);
    b.itemClassIds.clear();
    ASSERT_TRUE(voucher::updateBill(c, b).saved);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblAccountHSDetail WHERE fDetailId = ?", {icbc}), 0);
    EXPECT_EQ(field("1002.01", "fDetailId"), 0);

    // Another desktop deleted the account meanwhile: it is written again
    // under its id with the card's values.
    c.execute("DELETE FROM tblAccount WHERE fItemId = ?", {icbc});
    const qint64 last = counter();
    ASSERT_TRUE(voucher::updateBill(c, edit(icbc, "1002.01", "工商银行")).saved);
    EXPECT_EQ(field("1002.01", "fItemId"), icbc);
    EXPECT_EQ(fullName("1002.01"), "银行_工商银行");
    EXPECT_EQ(field("1002", "fDetail"), 0);
    EXPECT_EQ(counter(), last);
}

// Eight desktops save the same code (and then the same help code) at once:
// one account is written, every other desktop is told of the duplicate.
TEST_F(AccountSaveTest, DesktopsSavingOneCodeAtOnceGetTheDuplicateText)
{
    constexpr int kDesktops = 8;
    for (const bool sameHelpCode : {false, true}) {
        SCOPED_TRACE(sameHelpCode ? "help code" : "code");
        QMutex mutex;
        QStringList texts;
        int saved = 0;
        std::latch start(kDesktops);
        std::vector<std::thread> desktops;
        for (int t = 0; t < kDesktops; ++t) {
            desktops.emplace_back([&, t] {
                QString text;
                bool ok = false;
                try {
                    db::Connection own;
                    own.open(cs);
                    AccountBill b = sameHelpCode ? bill(QStringLiteral("60%1").arg(t), "收入") : bill("5001", "成本");
                    b.helpCode = sameHelpCode ? QStringLiteral("SR") : QStringLiteral("c%1").arg(t);
                    start.arrive_and_wait();
                    const BillAnswer a = voucher::insertBill(own, b);
                    ok = a.saved;
                    text = a.text;
                } catch (const std::exception& e) {
                    text = QString::fromUtf8(e.what());
                }
                QMutexLocker lock(&mutex);
                if (ok)
                    ++saved;
                else
                    texts << text;
            });
        }
        for (auto& d : desktops)
            d.join();
        EXPECT_EQ(saved, 1);
        const QString expected = sameHelpCode ? QStringLiteral("助记码重复！") : QStringLiteral("科目代码重复！");
        QStringList duplicates;
        for (int i = 1; i < kDesktops; ++i)
            duplicates << expected;
        EXPECT_EQ(texts, duplicates);
    }
}

// The card's routines open and close the library's connection and show the
// answer with its title once the connection is closed.
TEST_F(AccountSaveTest, LibraryRoutinesShowTheirMessagesAfterClosing)
{
    voucher::state() = voucher::ModuleState();
    voucher::state().init(cs, "科目", "1", "/opt/qz");
    ui::MessageHook hook;
    bool openWhileShown = true;
    hook.onMessage([&](const ui::RecordedMessage&) { openWhileShown = voucher::state().holdsConnection(); });

    EXPECT_EQ(voucher::insertBill(bill("1001", "现金")), -1);
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_FALSE(voucher::state().holdsConnection());

    BillAnswer a;
    EXPECT_EQ(voucher::insertBill(bill("1001.01", "人民币"), nullptr, &a), -1);
    EXPECT_EQ(voucher::insertBill(bill("1001", "现金"), nullptr, &a), 0);
    EXPECT_EQ(a.focus, BillField::Code);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->text, "科目代码重复！");
    EXPECT_EQ(hook.last()->title, "科目");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_FALSE(openWhileShown);

    AccountBill moved = bill("1001.05", "现金");
    moved.id = 2000;
    EXPECT_EQ(voucher::updateBill(moved), 0);
    EXPECT_EQ(hook.lastText(), "1001上级科目不存在!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);

    // A failed open: openDB's own message, nothing else.
    hook.clear();
    voucher::state().gConnectionString = server.connectionString("missing");
    EXPECT_EQ(voucher::insertBill(bill("1002", "银行")), 0);
    EXPECT_EQ(hook.texts(), QStringList({"数据库文件不存在或读取错误!"}));
    voucher::state() = voucher::ModuleState();
}

// Full names (the names of every level joined by "_") and codes longer than
// their columns are refused before anything is written, for a new account
// and for the sub-accounts a change carries its new name or code to; up to
// the width they are stored whole on either backend.
TEST_F(AccountSaveTest, FullNamesAndCodesBeyondTheirColumnsAreRefused)
{
    const QString name80(80, QChar(u'甲'));
    add("7001", name80);
    add("7001.01", name80);
    add("7001.01.01", name80); // 242 characters
    const Refusal tooLongName{"科目全名(各级科目名称相连)不能超过255个字符,请缩短科目名称!", ui::Icon::Warning, BillField::Name};
    const int before = accounts();
    const qint64 last = counter();
    expectRefused(voucher::insertBill(c, bill("7001.01.01.01", QString(13, QChar(u'乙')))), tooLongName);
    EXPECT_EQ(accounts(), before);
    EXPECT_EQ(counter(), last + 1); // the id was taken before the checks, as for every refusal of a new account
    add("7001.01.01.02", QString(12, QChar(u'乙')));
    EXPECT_EQ(fullName("7001.01.01.02").size(), 255);

    // A longer name or code of an account reaches its sub-accounts.
    const qint32 top = c.query("SELECT fItemId FROM tblAccount WHERE fNumber = '7001'").toInt(0, "fItemId");
    AccountBill longer = bill("7001", name80 + QChar(u'丙'));
    longer.id = top;
    expectRefused(voucher::updateBill(c, longer), tooLongName);
    AccountBill longCode = bill(QString(72, QLatin1Char('7')), name80);
    longCode.id = top;
    expectRefused(voucher::updateBill(c, longCode), {"科目代码不能超过80个字符!", ui::Icon::Warning, BillField::Code});
    EXPECT_EQ(fullName("7001.01.01.02").size(), 255);
    EXPECT_EQ(accounts(), before + 1);

    AccountBill shorter = bill(QString(67, QLatin1Char('7')), QString(79, QChar(u'甲')));
    shorter.id = top;
    ASSERT_TRUE(voucher::updateBill(c, shorter).saved);
    EXPECT_EQ(account(QString(67, QLatin1Char('7')) + ".01.01.02").text(0, "fFullName").size(), 254);
}

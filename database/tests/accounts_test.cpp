// The chart-of-accounts objects of an account set: the delete procedure, the
// two views, the account types a new set starts with, and the uniqueness of
// codes and help codes.
#include "database/testing/fixture.h"

#include <QMutex>
#include <QProcess>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

using namespace qz;

namespace {

// Values for one row that add() inserts. The tests fill it by position, so the member order is
// part of every call: {2010, "1101", name, 1, 0, 101, 1, 1, 1} sets detail 1, parent 0, group 101,
// dc 1, currency 1 and lock 1. A new member belongs at the end, with a default.
struct Account {
    qint64 id;
    QString number;
    QString name;
    int detail = 1;
    // Direct parent's id. A top-level account holds 0 or its own id, and the tests use both forms.
    qint64 parent = 0;
    int group = 101;
    // 1 is shown by vAccount as 借方, -1 as 贷方.
    int dc = 1;
    // A positive value is a tblCurrency id. AccountListTexts also uses 0, shown as 所有币别, and -1,
    // shown as 不核算.
    int currency = 1;
    int lock = 0;
    QVariant help = QString(""); // the empty help code; QVariant() for NULL
};

// Writes straight to the table, so nothing here ties the code to the parent: the caller must pass
// a matching number, parent and detail flag. The full name is simply the name, and the root id is
// the account's own id even for a sub-account.
void add(db::Connection& c, const Account& a)
{
    // The level comes from the dots in the code alone: "1001" gives 1 and "1001.01.01" gives 3.
    const int level = int(a.number.count(QLatin1Char('.'))) + 1;
    c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
              "fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, f5, "
              "f6, fHelpNumber, fCurrencyId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, ?, ?)",
              {a.id, a.number, a.name, level, a.detail, a.parent, a.id, a.group, a.dc, a.lock, a.name, a.help, a.currency});
}

// The rows of tblAccount as "id:detail" in id order, blank-separated.
std::string chart(db::Connection& c)
{
    QStringList out;
    // The fixed order lets the tests compare the whole chart with one literal, such as "2000:0
    // 2001:1".
    const db::Recordset rs = c.query("SELECT fItemId, fDetail FROM tblAccount ORDER BY fItemId");
    for (int r = 0; r < rs.count(); ++r)
        out << QString("%1:%2").arg(rs.toInt64(r, "fItemId")).arg(rs.toInt(r, "fDetail"));
    return out.join(' ').toStdString();
}

// What sp_WQ_delAccount hands back: the return value, the message and @intValue. Success is 0 in
// both numbers, a refusal is -1 in both.
struct DelResult {
    qint64 ret;
    QString text;
    qint64 status;
};

// Takes a QVariant so that a test can also pass NULL or text that is not a number.
DelResult del(db::Connection& c, const QVariant& id)
{
    const db::ProcResult r = c.call("sp_WQ_delAccount", {id});
    // 999 stands in for an absent return value. It matches neither 0 nor -1, so the comparison in
    // the test fails instead of passing by chance.
    return {r.returnValue.value_or(999), r.output("@strReturnValue").toString(), r.output("@intValue").toLongLong()};
}

// GoogleTest builds a new fixture object for each test, so each one gets its own server member and
// a newly created account set, and ids can be reused between tests.
class ChartTest : public ::testing::Test {
protected:
    // Declared before the connection because members are destroyed in reverse order: the
    // connection goes first, while the server object still exists.
    fixture::TempServer server;
    db::Connection c;
    void SetUp() override { c.open(fixture::createAccountSet(server)); }
};

} // namespace

TEST_F(ChartTest, DeleteRefusesInOrderAndChangesNothing)
{
    add(c, {2000, "1001", "现金", 0});
    add(c, {2001, "1001.01", "人民币", 1, 2000});
    add(c, {2002, "1002", "银行存款"});
    // Starts with 1002 but has no dot after it, so it is a sibling and must not block the deletion
    // of 1002.
    add(c, {2003, "10021", "相似代码"});
    add(c, {2004, "1_3", "下划线"});
    // Starts with 1_3 and has a dot further on, yet it is not below 1_3: the dot must follow the
    // parent's code directly.
    add(c, {2005, "1_3x.01", "近似下级", 1, 0});
    add(c, {2006, "AB", "字母"});
    add(c, {2007, "ab.01", "小写下级", 1, 2006});
    // Both locked and, through the first voucher line below, used. Only such a row can show which
    // of the two refusals wins.
    add(c, {2010, "1101", "禁用且已用", 1, 0, 101, 1, 1, 1});
    add(c, {2011, "1102", "凭证"});
    add(c, {2012, "1103", "余额"});
    add(c, {2013, "1104", "初始值"});
    add(c, {2014, "1105", "数量"});
    c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fAccountId) VALUES (1, 1, 2010)");
    c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fAccountId) VALUES (1, 2, 2011)");
    c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId) VALUES (2009, 1, 2012, 1, 0)");
    c.execute("INSERT INTO tblAccountInit (fAccountId, fDetailId, fCurrencyId, fAmount) VALUES (2013, 0, 1, 5)");
    c.execute("INSERT INTO tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId) VALUES (2009, 1, 2014, 1, 0)");
    // Holds ids and detail flags, so the later comparison catches a row that vanished and a parent
    // whose flag was changed by a refused delete.
    const std::string before = chart(c);

    const QString used = "该数据在凭证中已经使用,不能删除!";
    // The cases run one after another on the same rows, so each depends on the earlier refusals
    // having left the chart alone.
    const struct {
        QVariant id;
        QString text;
    } cases[] = {
        {9999, "数据读取错误,该数据可能已经删除!"},
        {QVariant(), "数据读取错误,该数据可能已经删除!"},
        {2010, "当前科目已经禁用,不能删除!"}, // locked comes before used
        {2011, used},
        {2012, used},
        {2013, "该数据在凭证初始值中已经使用,不能删除!"}, // no voucher line, still refused
        {2014, used},
        {2000, "该科目存在下级科目,不能删除!"},
        {2006, "该科目存在下级科目,不能删除!"}, // codes compare without regard to letter case
    };
    for (const auto& k : cases) {
        const DelResult r = del(c, k.id);
        EXPECT_EQ(r.text, k.text) << k.id.toString().toStdString();
        EXPECT_EQ(r.ret, -1);
        EXPECT_EQ(r.status, -1);
    }
    EXPECT_EQ(chart(c), before);

    // 1002 has no sub-account although 10021 exists; 1_3 none although 1_3x.01 exists.
    for (qint64 id : {2002, 2004}) {
        const DelResult r = del(c, id);
        EXPECT_EQ(r.text, "数据删除成功");
        EXPECT_EQ(r.ret, 0);
        EXPECT_EQ(r.status, 0);
    }
    // Thirteen accounts were added and two deleted, which leaves 11.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblAccount").toInt(0, "n"), 11);
    // An id that cannot be read as a number is an error of the call itself, not a refusal with a
    // message.
    EXPECT_THROW(del(c, "abc"), db::DbError);
}

// Removes a three-level branch from the bottom up and checks the whole chart after each step, so
// that a change to an unrelated row shows up as well.
TEST_F(ChartTest, DeletingTheLastSubAccountMakesTheParentALeafAgain)
{
    add(c, {2000, "1001", "现金", 0, 0});
    add(c, {2001, "1001.01", "甲", 0, 2000});
    add(c, {2002, "1001.01.01", "甲一", 1, 2001});
    add(c, {2003, "1001.01.02", "甲二", 1, 2001});
    // An account that names itself as parent must not count as its own sub-account, otherwise it
    // could never be deleted.
    add(c, {2004, "1002", "自身为上级", 1, 2004}); // top level as the account card writes it

    EXPECT_EQ(del(c, 2002).status, 0); // one of two: the parent stays a group
    EXPECT_EQ(chart(c), "2000:0 2001:0 2003:1 2004:1");
    EXPECT_EQ(del(c, 2003).status, 0); // the only one left: the parent is a leaf again
    EXPECT_EQ(chart(c), "2000:0 2001:1 2004:1");
    // 2001 became a leaf one step earlier. As the only child of 2000, its deletion now passes the
    // leaf state one level up.
    EXPECT_EQ(del(c, 2001).status, 0);
    EXPECT_EQ(chart(c), "2000:1 2004:1");
    // Top-level accounts, parent 0 or their own id, touch no other row.
    EXPECT_EQ(del(c, 2004).status, 0);
    EXPECT_EQ(chart(c), "2000:1");
    EXPECT_EQ(del(c, 2000).status, 0);
    EXPECT_EQ(chart(c), "");
}

// Eight desktops delete the eight sub-accounts of one parent at the same
// moment: whichever deletes the last one sees it as the only child, so the
// parent ends a leaf.
TEST_F(ChartTest, ConcurrentDeletesOfSiblingsLeaveTheParentALeaf)
{
    // Sets the number of accounts, threads and latch arrivals. The three must stay equal, since
    // the latch opens only after exactly this many arrivals.
    constexpr int kDesktops = 8;
    add(c, {2000, "1001", "现金", 0});
    // Creates ids 2001 to 2008 with codes 1001.01 to 1001.08; the number is padded with zeros to
    // two digits.
    for (int i = 0; i < kDesktops; ++i)
        add(c, {2001 + i, QString("1001.%1").arg(i + 1, 2, 10, QLatin1Char('0')), "子目", 1, 2000});
    const QString cs = server.connectionString("qztest");
    std::latch start(kDesktops);
    // Guards the failure list, which several threads may append to at once.
    QMutex mutex;
    QStringList failures;
    std::vector<std::thread> desktops;
    for (int i = 0; i < kDesktops; ++i)
        desktops.emplace_back([&, i] {
            // An exception that leaves a thread function ends the whole process, so errors are
            // turned into text and reported by the main thread.
            try {
                // Each thread has a connection of its own, so the deletes really run in separate
                // sessions.
                db::Connection d;
                d.open(cs);
                // Waits only after connecting. The time spent on opening would otherwise spread
                // the deletes out and they might never overlap.
                start.arrive_and_wait();
                const DelResult r = del(d, 2001 + i);
                if (r.status != 0) {
                    QMutexLocker lock(&mutex);
                    failures << r.text;
                }
            } catch (const std::exception& e) {
                QMutexLocker lock(&mutex);
                failures << QString::fromUtf8(e.what());
            }
        });
    // The threads use locals of this test by reference, so all must end before it returns. After
    // the joins the failure list can be read without the mutex.
    for (auto& t : desktops)
        t.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    // All eight are gone and the parent's flag is back to 1. A 0 here would mean that no delete
    // saw itself as the last one.
    EXPECT_EQ(chart(c), "2000:1");
}

// The answer is in @gIsHaveRight. The return value is 1 only for the administrator, so a user who
// holds a right still gets 0 there.
TEST_F(ChartTest, RightsOfAdministratorsGroupsAndUsers)
{
    c.execute("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (2, '张三', '', 0, 0)");
    c.execute("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (3, '李四', '', 0, 0)");
    c.execute("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (4, '王五', '', 0, 0)");
    c.execute("INSERT INTO tblUserGroup (fGroupId, fGroupName) VALUES (3, '会计')");
    c.execute("INSERT INTO tblUserGroupRelation (fUserId, fGroupId) VALUES (2, 3)");
    c.execute("INSERT INTO tblUserGroupRelation (fUserId, fGroupId) VALUES (4, 3)");
    // The table name is put into the text because a placeholder can only stand for a value. The
    // select turns the code into its id; an unknown code inserts no row and raises no error. For
    // the group table, fUserId receives the group's id.
    const auto grant = [&](const char* table, int who, const char* code) {
        c.execute(QString("INSERT INTO %1 (fUserId, fPrivillengeId) SELECT ?, fItemId FROM tblSystemPrivillenge "
                          "WHERE fNumber = ?").arg(table),
                  {who, QString(code)});
    };
    // Group 3 and user 3 share a number on purpose of the cases below: user 3 must not gain C01
    // from the group's grant, nor user 2, a member of group 3, gain C03 from user 3's grant.
    grant("tblGroupPrivillenge", 3, "C01"); // the group 会计 may add accounts
    grant("tblUserPrivillenge", 3, "C03");  // 李四 may delete them

    const struct {
        QVariant user;
        QString code;
        qint64 holds;
        qint64 ret;
    } cases[] = {
        {1, "C01", 1, 1},       // administrator
        {1, "NOSUCH", 1, 1},    // administrator: also a code without a row
        {2, "C01", 1, 0},       // through his group
        {2, "c01", 1, 0},       // letter case does not matter
        {2, "C03", 0, 0},       // his group holds other codes only
        {3, "C03", 1, 0},       // granted to him
        {3, "C01", 0, 0},       // in no group
        {4, "C01", 1, 0},       // another member of the group
        {99, "C01", 0, 0},      // no such user
        {QVariant(), "C01", 0, 0},
    };
    for (const auto& k : cases) {
        const db::ProcResult r = c.call("sp_WQ_isHaveRight", {k.user, k.code});
        EXPECT_EQ(r.output("@gIsHaveRight").toLongLong(), k.holds) << k.user.toString().toStdString() << " " << k.code.toStdString();
        // -9 marks an absent return value and equals neither expected result.
        EXPECT_EQ(r.returnValue.value_or(-9), k.ret);
    }
    EXPECT_THROW(c.call("sp_WQ_isHaveRight", {"abc", "C01"}), db::DbError);

    // The right tree of a new set holds every code the libraries' windows ask
    // for, so each can be granted.
    QStringList codes = {"C01", "C02", "C03", "C07", "C08", "C21", "Z01", "Z02", "Z03", "Z04", "Z05",
                         "Y701", "Y702", "Y703"};
    // Adds eight times nine codes, such as Y101 and Y1120, to the fourteen above. Class 7 is left
    // out because its three codes are already listed there.
    for (int cls : {1, 2, 3, 4, 5, 6, 9, 11})
        for (const char* d : {"01", "02", "03", "04", "05", "06", "07", "08", "20"})
            codes << QString("Y%1%2").arg(cls).arg(d);
    // The count must be exactly 1, so a code that appears twice fails just like one that is absent
    // or is not a detail row.
    for (const QString& code : codes)
        EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblSystemPrivillenge WHERE fNumber = ? AND fIsDetail = 1", {code})
                      .toInt(0, "n"),
                  1)
            << code.toStdString();
}

TEST_F(ChartTest, AccountListTexts)
{
    c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fIsLock) VALUES (1, 'RMB', '人民币', 1, 2, 0)");
    c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fIsLock) VALUES (2, 'USD', '美元', 7, 2, 0)");
    c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, fDepth) VALUES (7, '重量', '重量', 7, 0, 0, 1)");
    c.execute("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName, fxs, fIsDefault) VALUES (8, 'kg', '千克', 1, 1)");
    // The four accounts differ in currency, side, lock and help code, so that each text the view
    // derives appears in more than one form.
    add(c, {2000, "1001", "现金", 1, 0, 101, 1, 1});
    add(c, {2001, "2001", "借款", 1, 0, 201, -1, 0, 1, QVariant()}); // help code NULL, locked
    add(c, {2002, "1002", "外币存款", 1, 0, 101, 1, 2, 0, "yhck"});
    add(c, {2003, "1003", "不核算", 1, 0, 101, 1, -1});
    // add() writes 0 to all these columns, so the values under test are set afterwards. f3 stays 0
    // and gives the 否 case.
    c.execute("UPDATE tblAccount SET f2 = 1, fUnitGroupId = 7, fMeasureUnitId = 8, fAdjustRate = 1, f1 = 1, f6 = 1 "
              "WHERE fItemId = 2000");

    // Ordered by id, so rows 0 to 3 are accounts 2000 to 2003 in the checks below.
    const db::Recordset rs = c.query("SELECT * FROM vAccount ORDER BY fItemId");
    ASSERT_EQ(rs.count(), 4);
    // Names are compared by position, which makes the column order part of the view's contract;
    // letter case is ignored.
    const QStringList expectedColumns = {
        "fItemId", "fNumber", "fLevel", "fDetail", "fParentId", "fRootId", "f1", "f2", "f3", "f4", "f5", "f6",
        "fGroupId", "fDC", "fCurrencyId", "fAdjustRate", "fName", "fHelpNumber", "fGroupIdname", "fDCName",
        "fCurrencyIdname", "fFullName", "fAdjustRatename", "f1Name", "f2Name", "fUnitIdName", "f3name", "f4name",
        "f5name", "f6name", "fIsLockName", "fIsLock"};
    // Stops the test on a different count, because the loop indexes the view's columns by the
    // expected list.
    ASSERT_EQ(rs.columnCount(), expectedColumns.size());
    for (int i = 0; i < expectedColumns.size(); ++i)
        EXPECT_EQ(rs.columns()[i].toLower(), expectedColumns[i].toLower());

    EXPECT_EQ(rs.text(0, "fCurrencyIdname"), "人民币"); // the base currency's name for 1
    EXPECT_EQ(rs.text(0, "fDCName"), "借方");
    EXPECT_EQ(rs.text(0, "fGroupIdname"), "流动资产");
    EXPECT_EQ(rs.text(0, "fUnitIdName"), "重量-千克");
    EXPECT_EQ(rs.text(0, "fAdjustRatename"), "是");
    EXPECT_EQ(rs.text(0, "f1Name"), "是");
    EXPECT_EQ(rs.text(0, "f2Name"), "是");
    EXPECT_EQ(rs.text(0, "f3name"), "否");
    EXPECT_EQ(rs.text(0, "f6name"), "是");
    EXPECT_EQ(rs.text(0, "fIsLockName"), "否");

    EXPECT_EQ(rs.text(1, "fCurrencyIdname"), "所有币别");
    EXPECT_EQ(rs.text(1, "fDCName"), "贷方");
    EXPECT_EQ(rs.text(1, "fGroupIdname"), "流动负债");
    // The row was stored with a NULL help code, but the view must deliver empty text.
    EXPECT_FALSE(rs.isNull(1, "fHelpNumber"));
    EXPECT_EQ(rs.text(1, "fHelpNumber"), "");
    // Without a unit group and unit the text is empty, not a lone hyphen.
    EXPECT_EQ(rs.text(1, "fUnitIdName"), "");
    EXPECT_EQ(rs.text(1, "fAdjustRatename"), "否");
    EXPECT_EQ(rs.text(1, "fIsLockName"), "是");

    EXPECT_EQ(rs.text(2, "fCurrencyIdname"), "美元");
    EXPECT_EQ(rs.text(2, "fHelpNumber"), "yhck");
    EXPECT_EQ(rs.text(3, "fCurrencyIdname"), "不核算");
}

// The view joins three kinds of node in one tree: classes at level 1, types at level 2, and group
// accounts at their own level plus 2. Thus 1001.01, at level 2 in the table, appears at level 4.
TEST_F(ChartTest, TreeOfClassesTypesAndGroupAccounts)
{
    add(c, {2000, "1001", "现金", 0, 0, 101});
    add(c, {2001, "1001.01", "人民币", 0, 2000, 101});
    add(c, {2002, "1001.01.01", "库存", 1, 2001, 101});
    add(c, {2003, "2001", "借款", 0, 2003, 201}); // top level naming itself
    add(c, {2004, "2001.01", "短期", 1, 2003, 201});

    const db::Recordset rs = c.query("SELECT fGroupId, fName, fLevel, fParentId, fNumber FROM vAccountType ORDER BY fLevel, fGroupId");
    // Types and accounts share this one key, so their ids must not overlap; a second row with the
    // same id would replace the first.
    QMap<qint64, QString> rows;
    for (int r = 0; r < rs.count(); ++r)
        rows[rs.toInt64(r, "fGroupId")] = QString("%1|%2|%3|%4")
                                               .arg(rs.text(r, "fName"))
                                               .arg(rs.toInt(r, "fLevel"))
                                               .arg(rs.toInt64(r, "fParentId"))
                                               .arg(rs.text(r, "fNumber"));
    // The pattern is name, level, parent and code. Classes and types have no code, so their text
    // ends with the bar.
    EXPECT_EQ(rows.value(1), "资产|1|0|");
    EXPECT_EQ(rows.value(101), "流动资产|2|1|");
    EXPECT_EQ(rows.value(505), "所得税|2|5|");
    // The first digit of the type id matches the class above it here: 505 lies under 5.
    EXPECT_EQ(rows.value(2000), "现金|3|101|1001");
    EXPECT_EQ(rows.value(2001), "人民币|4|2000|1001.01");
    // Although the row names itself as parent, the view must hang it under its type 201; otherwise
    // the node would form a loop.
    EXPECT_EQ(rows.value(2003), "借款|3|201|2001");
    EXPECT_FALSE(rows.contains(2002)); // detail accounts are not in the tree
    EXPECT_FALSE(rows.contains(2004));
    // Every node's parent comes before it in level order.
    QSet<qint64> seen{0};
    for (int r = 0; r < rs.count(); ++r) {
        EXPECT_TRUE(seen.contains(rs.toInt64(r, "fParentId"))) << rs.toInt64(r, "fGroupId");
        seen << rs.toInt64(r, "fGroupId");
    }
}

TEST_F(ChartTest, AccountTypesCoverTheStandardCharts)
{
    const db::Recordset cls = c.query("SELECT fGroupId, fName FROM tblAccountType WHERE fGroupId < 10 ORDER BY fGroupId");
    QStringList names;
    for (int r = 0; r < cls.count(); ++r)
        names << cls.text(r, "fName");
    EXPECT_EQ(names, QStringList({"资产", "负债", "权益", "成本", "损益", "共同", "表外"}));
    // Types: above 10, below the first id of the account card, under a class;
    // the profit-and-loss class holds exactly the types 500 to 599.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblAccountType t WHERE t.fGroupId > 10 AND (t.fGroupId >= 2000 "
                      "OR NOT EXISTS (SELECT 1 FROM tblAccountType k WHERE k.fGroupId = t.fTypeId AND k.fGroupId < 10))")
                  .toInt(0, "n"),
              0);
    // Comparing the two conditions counts rows where only one holds, so it checks both directions:
    // type 505 outside class 5 and type 401 inside it would each be counted.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblAccountType WHERE fGroupId > 10 AND "
                      "(fTypeId = 5) <> (fGroupId BETWEEN 500 AND 599)").toInt(0, "n"),
              0);
    // Every account in the three charts must point to an existing type; the limit of 10 rules out
    // a reference to a class.
    for (const char* t : {"tblAccount1", "tblAccount2", "tblAccount3"})
        EXPECT_EQ(c.query(QString("SELECT COUNT(*) AS n FROM %1 a WHERE NOT EXISTS "
                                  "(SELECT 1 FROM tblAccountType t WHERE t.fGroupId = a.fGroupId AND t.fGroupId > 10)").arg(t))
                      .toInt(0, "n"),
                  0)
            << t;
}

TEST_F(ChartTest, CodesAndHelpCodesAreUniqueWithoutRegardToCase)
{
    add(c, {2000, "ab", "甲", 1, 0, 101, 1, 1, 0, ""});
    add(c, {2001, "cd", "乙", 1, 0, 101, 1, 1, 0, "xj"});
    add(c, {2002, "ef", "丙", 1, 0, 101, 1, 1, 0, ""}); // empty help codes may repeat
    add(c, {2003, "gh", "丁", 1, 0, 101, 1, 1, 0, QVariant()});
    // Differs from account 2000 only in letter case.
    EXPECT_THROW(add(c, {2004, "AB", "重复代码"}), db::DbError);
    // The code "ij" is new, so only the help code, which matches "xj" of account 2001, can cause
    // the error.
    EXPECT_THROW(add(c, {2005, "ij", "重复助记码", 1, 0, 101, 1, 1, 0, "XJ"}), db::DbError);
    // The two rejected inserts left no row behind.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblAccount").toInt(0, "n"), 4);
    // An account inserted without a help code gets the empty text.
    c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName) VALUES (2006, 'kl', '戊')");
    EXPECT_EQ(c.query("SELECT fHelpNumber, fDetailId, fParentId FROM tblAccount WHERE fItemId = 2006").text(0, "fHelpNumber"), "");
}

// Both procedures answer by name through the command-line client.
TEST_F(ChartTest, ProceduresThroughTheCommandLineClient)
{
    add(c, {2000, "1001", "现金"});
    c.close();
    QProcess p;
    // QZ_PROGRAM_DIR must name the directory that holds qz-sql. The batch asks for a right, then
    // deletes an id that does not exist, then one that does, so the last result shows that a
    // refusal does not stop the batch.
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + "/qz-sql",
            {"-S", server.serverName(), "-d", "qztest", "-U", server.user(), "-P", server.password(), "-Q",
             "EXEC sp_WQ_isHaveRight 1, 'C01'; EXEC sp_WQ_delAccount 2001; EXEC sp_WQ_delAccount 2000"});
    // False on a timeout of 60 seconds or when the program did not start; there is then no result
    // worth comparing.
    ASSERT_TRUE(p.waitForFinished(60000));
    // A refused delete is an ordinary result for the client, so the exit code stays 0.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Compares the full output: for each procedure the return value, then its outputs by name,
    // separated by tabs, with a blank line between procedures.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
              "RETURN\t1\n@gIsHaveRight\t1\n\n"
              "RETURN\t-1\n@strReturnValue\t数据读取错误,该数据可能已经删除!\n@intValue\t-1\n\n"
              "RETURN\t0\n@strReturnValue\t数据删除成功\n@intValue\t0\n");
}

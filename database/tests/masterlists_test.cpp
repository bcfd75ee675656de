// The procedures of the currency and voucher-word lists: sp_WQ_delCurrency,
// sp_WQ_delVoucherKey and sp_WQ_setVoucherKeyDefault, each refusal in its
// order and each success, also through the command-line client.
#include "database/testing/fixture.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace qz;

namespace {

// One procedure result in comparable form: return value, message text and status number. The
// defaulted comparison makes a test fail if a single one of the three differs.
struct Answer {
    qint64 ret;
    QString text;
    qint64 status;
    bool operator==(const Answer&) const = default;
};

// Lets GoogleTest print a failed comparison as readable values; it has to sit in the same
// namespace as Answer to be found.
std::ostream& operator<<(std::ostream& os, const Answer& a)
{
    return os << a.ret << " " << a.text.toStdString() << " " << a.status;
}

// Runs a procedure that takes a single id. A missing return value becomes 999, which no expected
// answer uses, so it can't pass for a success (0) or a refusal (-1).
Answer call(db::Connection& c, const char* procedure, const QVariant& id)
{
    const db::ProcResult r = c.call(procedure, {id});
    return {r.returnValue.value_or(999), r.output("@strReturnValue").toString(), r.output("@intValue").toLongLong()};
}

// The shape shared by the refusals: -1 both as return value and in @intValue, so a case states
// just the message.
Answer refused(const char* text)
{
    return {-1, QString::fromUtf8(text), -1};
}

const Answer kDeleted{0, "数据删除成功", 0};

// Reads the column named n, so the statement passed in must alias its count that way.
qint64 count(db::Connection& c, const QString& sql, const QVariantList& params = {})
{
    return c.query(sql, params).toInt64(0, "n");
}

class MasterListProcTest : public ::testing::Test {
protected:
    // Declared before the connection, so it is destroyed after it: members go in reverse order,
    // and the server outlives the connection using it.
    fixture::TempServer server;
    db::Connection c;
    void SetUp() override { c.open(fixture::createAccountSet(server)); }

    // Number and name derive from the id: id 4 gives C4 and 币4.
    void currency(int id, int locked)
    {
        c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, fOperator) "
                  "VALUES (?, ?, ?, 1, 2, 0, ?, '*')",
                  {id, QString("C%1").arg(id), QString("币%1").arg(id), locked});
    }
    void word(int id, int deleted, int standard)
    {
        c.execute("INSERT INTO tblVoucherKey (fItemId, fName, fDeleted, fStandard, fLimitDC) VALUES (?, ?, ?, ?, 0)",
                  {id, QString("字%1").arg(id), deleted, standard});
    }
};

} // namespace

TEST_F(MasterListProcTest, DeleteCurrencyRefusesInOrderAndDeletesWhatNothingUses)
{
    for (int id = 2; id <= 9; ++id)
        currency(id, id == 3 || id == 9 ? 1 : 0);
    // 3 disabled; 4 on a voucher line; 5 on an account; 6 in a balance row;
    // 7 only in opening balances and a transfer line; 8 free; 9 disabled and
    // on a voucher line (the disabled test comes first).
    c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fCurrencyId) VALUES (1, 1, 4), (1, 2, 9)");
    c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fCurrencyId) VALUES (2000, '1001', '现金', 5)");
    c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId) VALUES (2009, 1, 2001, 6, 0)");
    c.execute("INSERT INTO tblAccountInit (fAccountId, fDetailId, fCurrencyId) VALUES (2001, 0, 7)");
    c.execute("INSERT INTO tblAutoVoucherEntry (fInterId, fEntryId, fCurrencyId) VALUES (1, 1, 7)");

    // The cases share one database and run from top to bottom, so their order matters: 8 is
    // deleted once and the second attempt finds it gone. A null id gets the same answer as an
    // unknown one.
    const struct {
        QVariant id;
        Answer answer;
    } cases[] = {
        {99, refused("数据读取错误,该数据可能已经删除!")},
        {QVariant(), refused("数据读取错误,该数据可能已经删除!")},
        {3, refused("数据已经禁用,请反禁用后再进行删除!")},
        {9, refused("数据已经禁用,请反禁用后再进行删除!")},
        {4, refused("该数据在凭证中已经使用,不能删除!")},
        {5, refused("该数据在科目中已经使用,不能删除!")},
        {6, refused("该数据在凭证中已经使用,不能删除!")},
        {7, kDeleted},
        {8, kDeleted},
        {8, refused("数据读取错误,该数据可能已经删除!")},
    };
    for (const auto& k : cases)
        EXPECT_EQ(call(c, "sp_WQ_delCurrency", k.id), k.answer) << k.id.toString().toStdString();
    // Eight currencies went in and 7 and 8 were deleted, which leaves 6. The figure also requires
    // that the new account set held no currencies of its own.
    EXPECT_EQ(count(c, "SELECT COUNT(*) AS n FROM tblCurrency"), 6); // 2 to 6 and 9
    // Enabled again, a currency nothing uses can go.
    c.execute("UPDATE tblCurrency SET fIsLock = 0 WHERE fItemId = 3");
    EXPECT_EQ(call(c, "sp_WQ_delCurrency", 3), kDeleted);
}

TEST_F(MasterListProcTest, DeleteVoucherKeyRefusesInOrder)
{
    // The template's words: 1 记 (the default) and 2 转.
    word(3, 1, 0); // disabled
    word(4, 0, 0); // on a voucher
    word(5, 0, 0); // on a transfer definition
    word(6, 0, 0); // only on number rows
    word(7, 1, 1); // a disabled default: the default test comes first
    c.execute("INSERT INTO tblVoucher (fInterId, fKey) VALUES (1, 4)");
    c.execute("INSERT INTO tblAutoVoucher (fInterId, fName, fPeriod, fKey) VALUES (1, '结转', '1,2', 5)");
    c.execute("INSERT INTO tblVoucherNum (fYear, fPeriod, fVoucherKey, fNum1, fNum2) VALUES (2009, 1, 6, 3, 3)");
    // Word 7 is both default and disabled and must get the default's message, which fixes the
    // order of those two tests. Word 6 shows that number rows alone don't block a deletion.
    const struct {
        QVariant id;
        Answer answer;
    } cases[] = {
        {99, refused("数据读取错误,该数据可能已经删除!")},
        {1, refused("不能删除默认凭证字!")},
        {7, refused("不能删除默认凭证字!")},
        {3, refused("该凭证字已经禁用,不能删除!")},
        {4, refused("该数据在凭证中已经使用,不能删除!")},
        {5, refused("该数据在自动转账凭证中已经使用,不能删除!")},
        {6, kDeleted},
        {2, kDeleted},
    };
    for (const auto& k : cases)
        EXPECT_EQ(call(c, "sp_WQ_delVoucherKey", k.id), k.answer) << k.id.toString().toStdString();
    // Two words of the template plus five added make 7; deleting 6 and 2 leaves 5.
    EXPECT_EQ(count(c, "SELECT COUNT(*) AS n FROM tblVoucherKey"), 5);
}

TEST_F(MasterListProcTest, SetDefaultLeavesExactlyOneDefault)
{
    word(3, 1, 0);
    word(4, 0, 0);
    // Joins the ids of the default words, so two defaults would show as "1,4" and none as an empty
    // text; a mere count would not tell which word holds the flag.
    const auto defaults = [&] {
        QStringList out;
        const db::Recordset rs = c.query("SELECT fItemId FROM tblVoucherKey WHERE fStandard = 1 ORDER BY fItemId");
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "fItemId");
        return out.join(',');
    };
    const Answer set{0, "设置成功", 0};
    EXPECT_EQ(call(c, "sp_WQ_setVoucherKeyDefault", 99), refused("数据读取错误,该数据可能已经删除!"));
    EXPECT_EQ(call(c, "sp_WQ_setVoucherKeyDefault", 3), refused("该数据已经禁用,不能设置为默认!"));
    // Checked after both refusals: neither may have cleared the old default before turning the
    // request down.
    EXPECT_EQ(defaults(), "1");
    EXPECT_EQ(call(c, "sp_WQ_setVoucherKeyDefault", 4), set);
    EXPECT_EQ(defaults(), "4");
    EXPECT_EQ(call(c, "sp_WQ_setVoucherKeyDefault", 4), set); // the default again: nothing changes
    EXPECT_EQ(defaults(), "4");
    // The former default is an ordinary word now and can be deleted.
    EXPECT_EQ(call(c, "sp_WQ_delVoucherKey", 1), kDeleted);
}

TEST_F(MasterListProcTest, ProceduresThroughTheCommandLineClient)
{
    currency(2, 0);
    word(3, 1, 0);
    // The rows are in place; from here on the client works without this test's own connection open
    // beside it.
    c.close();
    QProcess p;
    // QZ_PROGRAM_DIR must name the directory holding qz-sql. If the program can't start, the wait
    // below returns false and the test stops there.
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + "/qz-sql",
            {"-S", server.serverName(), "-d", "qztest", "-U", server.user(), "-P", server.password(), "-Q",
             "EXEC sp_WQ_delCurrency 2; EXEC sp_WQ_delVoucherKey 3; EXEC sp_WQ_setVoucherKeyDefault 2"});
    ASSERT_TRUE(p.waitForFinished(60000));
    // The second statement is refused, yet the exit code stays 0: a refusal is an ordinary result
    // to the client, and the statements after it still run.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // One block per EXEC, with an empty line between blocks but none after the last.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
              "RETURN\t0\n@strReturnValue\t数据删除成功\n@intValue\t0\n\n"
              "RETURN\t-1\n@strReturnValue\t该凭证字已经禁用,不能删除!\n@intValue\t-1\n\n"
              "RETURN\t0\n@strReturnValue\t设置成功\n@intValue\t0\n");
}

// The number-gap procedure sp_WQ_getVoucherLossNumber, the C++ hsxmAll of
// the ledger procedures, and qz-sql reaching every voucher procedure.
#include "database/procedures/item-ledgers/hsxm.h"
#include "database/tests/postingfixture.h"

#include <QProcess>

using namespace qz;
using namespace qz::testing;

namespace {

class VoucherLossTest : public PostingSetTest {
protected:
    // Runs the procedure and checks the form of its answer: no return value and one result set
    // with the single column noid. These checks are not fatal, so the empty test below guards
    // resultSets[0].
    QList<qint64> gaps(int year, int period, qint64 word)
    {
        const db::ProcResult r = c.call("sp_WQ_getVoucherLossNumber", {year, period, word});
        EXPECT_FALSE(r.returnValue.has_value());
        EXPECT_EQ(r.resultSets.size(), 1);
        QList<qint64> out;
        if (r.resultSets.isEmpty())
            return out;
        EXPECT_EQ(r.resultSets[0].columns(), QStringList{"noid"});
        for (int i = 0; i < r.resultSets[0].count(); ++i)
            out << r.resultSets[0].toInt64(i, "noid");
        return out;
    }
};

} // namespace

TEST_F(VoucherLossTest, MissingNumbersBetweenTheSmallestAndTheLargest)
{
    // Expected are the gaps of word 1 in January 2009, which the defaults of unnamed Header fields
    // fit. A cancelled voucher does not hold its number: 2, a cancelled 3 and 4 leave 3 missing,
    // while 1 and a cancelled 9 end the range at 1, so nothing is missing.
    const struct {
        const char* name;
        QVector<Header> vouchers;
        QList<qint64> expected;
    } cases[] = {
        {"no voucher", {}, {}},
        {"one voucher", {{.number = 7}}, {}},
        {"1, 2, 4 and 7", {{.number = 1}, {.number = 2}, {.number = 4}, {.number = 7}}, {3, 5, 6}},
        {"numbers from 3 on: nothing below", {{.number = 3}, {.number = 5}}, {4}},
        {"a cancelled 3 between 2 and 4", {{.number = 2}, {.number = 3, .cancellation = 1}, {.number = 4}}, {3}},
        {"a cancelled 3 beside a valid 3", {{.number = 2}, {.number = 3, .cancellation = 1}, {.number = 3}, {.number = 4}},
         {}},
        {"a cancelled largest number is not counted", {{.number = 1}, {.number = 9, .cancellation = 1}}, {}},
        {"whatever the audit and posting state",
         {{.number = 1, .status = 0}, {.number = 3, .posted = 1}, {.number = 6}},
         {2, 4, 5}},
        {"other words, periods and years do not count",
         {{.number = 1},
          {.number = 2, .word = 2},
          {.number = 3, .date = QDate(2009, 2, 1)},
          {.number = 4, .date = QDate(2010, 1, 1)},
          {.number = 5}},
         {2, 3, 4}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share a word and a month, so vouchers left from one would fill or widen the
        // gaps of the next.
        c.execute("DELETE FROM tblVoucher");
        for (const Header& h : k.vouchers)
            pair(h, kCash, kBankAbc, "1");
        EXPECT_EQ(gaps(2009, 1, 1), k.expected);
    }
    // The last case's vouchers are still there. Word 2 has the single number 2, and one number has
    // no gap.
    EXPECT_EQ(gaps(2009, 1, 2), QList<qint64>());
}

// Between 1 and 2000000000 nearly two billion numbers are missing, but the answer stops at 100000
// of them, the smallest first: 2 to 100001.
TEST_F(VoucherLossTest, NumbersTypedFarApartGiveABoundedAnswer)
{
    pair({.number = 1}, kCash, kBankAbc, "1");
    pair({.number = 2000000000}, kCash, kBankAbc, "1");
    const QList<qint64> g = gaps(2009, 1, 1);
    ASSERT_EQ(g.size(), 100000);
    EXPECT_EQ(g.first(), 2);
    EXPECT_EQ(g.last(), 100001);
}

TEST_F(VoucherLossTest, HsxmAllOfTheLedgerProceduresAnswersAsTheSqlFunction)
{
    c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, fIsDetail, "
              "fDepth, fIsLock) VALUES (1, '01', '客户甲', '客户甲', '01', 1, 0, 1, 1, 0), "
              "(3, '102', '销售部', '销售部', '102', 5, 0, 1, 1, 0), (4, NULL, '无编码', '', '', 2, 0, 1, 1, 0)");
    // Detail 1 gets its class 5 item before its class 1 item, yet the expected text starts with
    // [01], so the order does not follow insertion. Detail 2 points to the item without a number,
    // which makes its whole text null.
    c.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (1, 5, 3), (1, 1, 1), (2, 2, 4)");
    for (const QVariant& id : {QVariant(1), QVariant(0), QVariant(), QVariant(2), QVariant(99)}) {
        const QVariant cpp = database::hsxmAll(c, id);
        const db::Recordset rs = c.query("SELECT hsxmAll(?) AS t", {id});
        // toString gives an empty string for a null value, so the null state needs a comparison of
        // its own.
        EXPECT_EQ(cpp.isNull(), rs.isNull(0, "t")) << id.toString().toStdString();
        EXPECT_EQ(cpp.toString(), rs.text(0, "t")) << id.toString().toStdString();
    }
    EXPECT_EQ(database::hsxmAll(c, 1).toString(), "/[01]客户甲/[102]销售部");
    EXPECT_TRUE(database::hsxmAll(c, 2).isNull());
}

TEST_F(VoucherLossTest, QzSqlExecutesEveryVoucherProcedure)
{
    // The statements below address the vouchers by ids 1 to 3, so these three must be inserted
    // first and in this order.
    pair({.number = 1, .status = 0}, kCash, kBankAbc, "1");      // id 1: entered
    pair({.number = 3}, kBankIcbc3, kCash, "2");                  // id 2: audited
    pair({.number = 5, .status = 0}, kCash, kBankAbc, "1");       // id 3: entered
    c.close();
    QProcess p;
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + "/qz-sql",
            {"-S", server.serverName(), "-d", "qztest", "-U", server.user(), "-P", server.password(), "-Q",
             "EXEC sp_WQ_getVoucherLossNumber 2009, 1, 1; "
             "EXEC sp_WQ_checkSingleVoucher 1, 2; EXEC sp_WQ_unCheckSingleVoucher 1, 2; "
             "EXEC sp_WQ_cancelSingleVoucher 2, 2; EXEC sp_WQ_unCancelSingleVoucher 3, 2; "
             "EXEC sp_WQ_delSingleVoucher 2; EXEC sp_WQ_VoucherPost 1, 2; EXEC sp_WQ_VoucherPost 2, 2; "
             "EXEC sp_WQ_VoucherUnPost 2, 2; EXEC sp_WQ_CWCloseStock; EXEC sp_WQ_CWUnCloseStock; "
             "SELECT fDescription FROM tblOperateLog"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Numbers 1, 3 and 5 leave 2 and 4 missing. Voucher 1 is audited and unaudited again, so
    // posting it is refused, and that refusal is the line the final SELECT finds in tblOperateLog.
    // Voucher 2 is audited, so cancel and delete are refused and posting succeeds.
    const QStringList expected{
        "noid\n2\n4\n",
        "RETURN\t1\n@strReturnStr\t凭证审核成功!\n",
        "RETURN\t1\n@strReturnStr\t凭证反审核成功!\n",
        "RETURN\t-1\n@strReturnStr\t记-3的凭证已经审核,作废不成功!\n",
        "RETURN\t-1\n@strReturnStr\t记-5的凭证未作废,反作废不成功!\n",
        "RETURN\t-1\n@strReturnValue\t当前凭证已经审核,删除不成功!\n",
        "RETURN\t-1\n@strReturnValue\t记 - 1凭证未审核,不能过账!\n",
        "RETURN\t1\n@strReturnValue\t\n",
        "RETURN\t-1\n@strReturnValue\t当前期间存在未过账的凭证,结账不成功!\n",
        "RETURN\t-1\n@strReturnValue\t当前期间是账套启用期间,不能反结账\n",
        "fDescription\n记 - 1未审核\n",
    };
    // Each search starts after the piece found before, so the answers must come in the order of
    // the statements. A missing piece leaves at unchanged, and the later ones are still looked
    // for.
    qsizetype at = 0;
    for (const QString& piece : expected) {
        const qsizetype found = out.indexOf(piece, at);
        EXPECT_GE(found, 0) << piece.toStdString() << "\n" << out.toStdString();
        if (found >= 0)
            at = found + piece.size();
    }
}

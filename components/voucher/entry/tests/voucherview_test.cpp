// The voucher line view vWVoucher and the five item-text functions, on rows
// written straight into the tables so that every edge case can be built;
// and qz-sql reaching the voucher procedures, the view and the functions.
#include "components/voucher/entry/itemdetail.h"
#include "components/voucher/tests/voucherfixture.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;

namespace {

// Vouchers go in by plain INSERT, so a row can hold a deleted word, an unknown account or a NULL
// flag. Item combinations still go through getDetailId, whose ids the item-text functions take.
class ViewTest : public VoucherSetTest {
protected:
    // Each pair is item class, then item id. The commit makes the combination outlast the call, so
    // later queries and other connections can read it.
    qint64 combination(const QVector<voucher::ItemPair>& pairs)
    {
        db::Transaction t(c);
        const qint64 id = voucher::getDetailId(c, pairs);
        t.commit();
        return id;
    }
    // The dates, year, period, operator 1, checker 2, poster 0 and carry-over type 4 are the same
    // for every voucher; the view's expected texts below depend on them. The sequence, fFJNum,
    // amount sum and entry count are left NULL on purpose, to show what the view makes of them.
    // Number and posted are QVariant so that a test can pass NULL.
    void header(qint64 id, qint64 word, const QVariant& number, int status, const QVariant& posted)
    {
        c.execute("INSERT INTO tblVoucher (fInterId, fDate, fDate1, fYear, fPeriod, fKey, fNum, fSequence, fOperator, "
                  "fChecker, fPoster, fFJNum, fStatus, fPosted, fCancellation, fReference, fJZType, fAmountSum, "
                  "fEntryCount) VALUES (?, ?, ?, 2009, 7, ?, ?, NULL, 1, 2, 0, NULL, ?, ?, 0, 'r', 4, NULL, NULL)",
                  {id, QDate(2009, 7, 9), QDate(2009, 7, 8), word, number, status, posted});
    }
    // The entry id doubles as the order id, so ordering by forderid gives the lines as numbered
    // here. The detail may be a combination, 0 for no items, or NULL.
    void entry(qint64 id, int entryId, qint64 account, int jf, int df, const QVariant& detail)
    {
        c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fOrderId, fExp, fAccountId, fCurrencyId, fRate, "
                  "fYBAmount, fUnitId, fPrice, fQty, fJF, fDF, fJSId, fSerialNo, fDetailId) "
                  "VALUES (?, ?, ?, NULL, ?, 1, 1, NULL, NULL, NULL, NULL, ?, ?, NULL, NULL, ?)",
                  {id, entryId, entryId, account, jf, df, detail});
    }
    // The five functions of one detail id, as SQL writes it.
    QStringList texts(const QString& id)
    {
        // The id is pasted into the SQL as text, not bound, so that the literal NULL can be asked
        // for as well as a number.
        const db::Recordset rs = c.query(QString("SELECT hsxmAll(%1) AS a, hsxmName(%1) AS b, hsxmName1(%1) AS c, "
                                                 "hsxmNumber(%1) AS d, hsxmNumber1(%1) AS e")
                                             .arg(id));
        QStringList out;
        // A NULL result becomes the word NULL, since the tests must tell it apart from an empty
        // text.
        for (const char* f : {"a", "b", "c", "d", "e"})
            out << (rs.isNull(0, f) ? QString("NULL") : rs.text(0, f));
        return out;
    }
};

} // namespace

TEST_F(ViewTest, ItemTextsOfACombination)
{
    const qint64 both = combination({{5, kSales}, {1, kCustomerA}});
    // The pairs were given with class 5 first, yet the texts begin with class 1: the order of the
    // input does not show.
    EXPECT_EQ(texts(QString::number(both)),
              QStringList({"/[01]客户甲/[102]销售部", "客户甲/销售部", "1,客户甲/5,销售部", "01/102", "1,01/5,102"}));
    // Form 3 of hsxmText gives the same text as hsxmName1, the third in the list above.
    EXPECT_EQ(scalar(c, QString("SELECT hsxmText(%1, 3)").arg(both)), "1,客户甲/5,销售部");
    // Combination 0 stands for no items and gives five empty texts. For NULL or an unknown id only
    // hsxmAll stays empty; the other four answer NULL.
    EXPECT_EQ(texts("0"), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(texts("NULL"), QStringList({"", "NULL", "NULL", "NULL", "NULL"}));
    EXPECT_EQ(texts("999"), QStringList({"", "NULL", "NULL", "NULL", "NULL"}));

    // An item that no longer exists is passed over; a NULL name or code makes
    // the functions that use it NULL.
    const qint64 three = combination({{1, kCustomerB}, {5, kSales}, {11, kFlowA}});
    // The combination still refers to class 11, but its text closes up without a spare separator.
    c.execute("DELETE FROM tblItem WHERE fItemId = ?", {kFlowA});
    EXPECT_EQ(texts(QString::number(three)),
              QStringList({"/[02]客户乙/[102]销售部", "客户乙/销售部", "1,客户乙/5,销售部", "02/102", "1,02/5,102"}));
    // One missing name makes the whole text NULL, not just its own part. The two code texts do not
    // use names and stay complete.
    c.execute("UPDATE tblItem SET fName = NULL WHERE fItemId = ?", {kSales});
    EXPECT_EQ(texts(QString::number(three)), QStringList({"NULL", "NULL", "NULL", "02/102", "1,02/5,102"}));
    // The name is put back so that only the code is missing now. hsxmAll needs both and is NULL in
    // either case.
    c.execute("UPDATE tblItem SET fName = '销售部', fNumber = NULL WHERE fItemId = ?", {kSales});
    EXPECT_EQ(texts(QString::number(three)),
              QStringList({"NULL", "客户乙/销售部", "1,客户乙/5,销售部", "NULL", "NULL"}));

    // At most 1000 characters: fifteen items of 78-character names.
    QVector<voucher::ItemPair> many;
    // Names alone come to 15 × 78 + 14 separators = 1184 characters, and hsxmAll to 15 × 84 =
    // 1260, so both must be cut. The codes need only 15 × 3 + 14 = 59 and come back whole.
    for (int cls = 1; cls <= 15; ++cls) {
        const qint64 id = 100 + cls;
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, fDepth, fIsLock) "
                  "VALUES (?, ?, ?, ?, 0, 1, 1, 0)",
                  {id, QString("c%1").arg(cls, 2, 10, QChar('0')), QString(78, QChar(0x540D)), cls});
        many.append({cls, id});
    }
    const QStringList longTexts = texts(QString::number(combination(many)));
    EXPECT_EQ(longTexts[0].size(), 1000);
    EXPECT_TRUE(longTexts[0].startsWith("/[c01]"));
    EXPECT_EQ(longTexts[1].size(), 1000);
    EXPECT_EQ(longTexts[3], "c01/c02/c03/c04/c05/c06/c07/c08/c09/c10/c11/c12/c13/c14/c15");
}

TEST_F(ViewTest, ColumnsInTheirOrder)
{
    const QStringList expected = QString(
        "finterid fentryid forderid fdate fdate1 fyear fperiod fcancellation fStatus fOperator fKey fNum fSequence "
        "fSerialNo fReference fposted fFJNum fExp fAccountId fAccountIdNumber fAccountIdName fJF fDF fPrice fQty "
        "fYBAmount fRate fCurrencyid fCurrencyIdNumber fCurrencyIdName fStatusName fPostedName fKeyname fKeyNum "
        "fPeriods fUnitId fUnitGroupId fUnitIdnumber fUnitIdName fOperatorName fjsid fJSIdNumber fJSIdName fCash f4 "
        "fdetailid fCashFlow fCheckerName fPosterName fShowFullName fislock fEntryCount fAmountSum fDCName hsxmNumber "
        "hsxmName hsxmNumber1 hsxmName1 fAccountIdAllName fJZType fJZTypeName fAccountCurrencyId f2 fAccountLock "
        "fDC").split(' ');
    const QStringList got = c.query("SELECT * FROM vwVoucher").columns();
    // A wrong count has to stop the test here, because the loop indexes both lists by the same
    // position.
    ASSERT_EQ(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].toLower(), expected[i].toLower()) << "column " << i + 1;
}

TEST_F(ViewTest, EveryLineIsListedWhateverItRefersTo)
{
    const qint64 both = combination({{1, kCustomerA}, {5, kSales}});
    // User 2 is the checker that header() writes into every voucher; without this row the
    // fCheckerName expected below could not be found.
    c.execute("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (2, '审核人', '', 0, 0)");
    header(1, 1, 5, 1, 0);
    entry(1, 1, kReceivable, 100, 0, both);
    entry(1, 2, kEquivalent, 0, 100, 0);
    header(2, 77, 3, 0, QVariant());       // a word that was deleted, posted flag missing
    entry(2, 1, 9999, 0, 0, QVariant());  // an account that no longer exists, no combination
    entry(2, 2, kBank, 0, 0, 0);
    header(3, 1, QVariant(), 0, 1);        // no lines: not listed

    // The checks below address rows by index: 0 and 1 are the lines of voucher 1, 2 and 3 those of
    // voucher 2.
    const db::Recordset rs = c.query("SELECT * FROM vWVoucher ORDER BY finterid, forderid");
    ASSERT_EQ(rs.count(), 4);
    auto text = [&](int row, const char* f) { return rs.isNull(row, f) ? QString("NULL") : rs.text(row, f); };
    // Numbers are compared through Decimal, so the check is on the value and not on how the column
    // formats it.
    auto num = [&](int row, const char* f) { return rs.isNull(row, f) ? QString("NULL") : rs.toDecimal(row, f).toString(); };

    // An audited line with items, of the template's word 记.
    EXPECT_EQ(text(0, "fStatusName"), "√");
    EXPECT_EQ(text(0, "fPostedName"), "");
    EXPECT_EQ(text(0, "fKeyname"), "记");
    EXPECT_EQ(text(0, "fKeyNum"), "记 - 5");
    EXPECT_EQ(text(0, "fPeriods"), "2009,7");
    EXPECT_EQ(text(0, "fDCName"), "借");
    EXPECT_EQ(text(0, "fShowFullName"), "1122  --  应收账款");
    // The item text brings its own leading slash, so it follows the account name directly.
    EXPECT_EQ(text(0, "fAccountIdAllName"), "应收账款/[01]客户甲/[102]销售部");
    EXPECT_EQ(text(0, "hsxmNumber"), "01/102");
    EXPECT_EQ(text(0, "hsxmName1"), "1,客户甲/5,销售部");
    EXPECT_EQ(text(0, "fCheckerName"), "审核人");
    EXPECT_EQ(text(0, "fOperatorName"), "admin");
    EXPECT_EQ(text(0, "fPosterName"), "");
    EXPECT_EQ(text(0, "fJZTypeName"), "结转损益");
    // The four header columns from here on, and fYBAmount after them, were stored as NULL; the
    // view answers 0. NULL texts such as fExp come out empty.
    EXPECT_EQ(num(0, "fSequence"), "0");
    EXPECT_EQ(num(0, "fFJNum"), "0");
    EXPECT_EQ(num(0, "fEntryCount"), "0");
    EXPECT_EQ(num(0, "fAmountSum"), "0");
    EXPECT_EQ(num(0, "fYBAmount"), "0");
    EXPECT_EQ(text(0, "fExp"), "");
    EXPECT_EQ(text(0, "fSerialNo"), "");
    EXPECT_EQ(num(0, "fCash"), "0");

    // A cash-equivalent account counts as cash; no items gives empty texts.
    EXPECT_EQ(num(1, "fCash"), "1");
    EXPECT_EQ(text(1, "fDCName"), "贷");
    EXPECT_EQ(text(1, "fAccountIdAllName"), "其他货币资金");
    EXPECT_EQ(text(1, "hsxmName"), "");

    // The deleted word and account: still listed.
    EXPECT_EQ(text(2, "fKeyname"), "");
    // The separator stays even when the word is gone.
    EXPECT_EQ(text(2, "fKeyNum"), " - 3");
    EXPECT_EQ(text(2, "fPostedName"), "√");
    // A NULL posted flag reads as 0 here, while fPostedName above shows the tick.
    EXPECT_EQ(num(2, "fposted"), "0");
    EXPECT_EQ(text(2, "fStatusName"), "");
    // With both amounts zero the line is named as a credit.
    EXPECT_EQ(text(2, "fDCName"), "贷");
    // What comes from the account row, or from a NULL combination, stays NULL; the three numbers
    // checked next turn into 0 instead.
    for (const char* f : {"fAccountIdNumber", "fAccountIdName", "fAccountIdAllName", "f2", "f4", "fDC", "fislock",
                          "fAccountLock", "fAccountCurrencyId", "hsxmNumber", "hsxmName", "hsxmNumber1", "hsxmName1"})
        EXPECT_EQ(text(2, f), "NULL") << f;
    EXPECT_EQ(num(2, "fUnitGroupId"), "0");
    EXPECT_EQ(num(2, "fCash"), "0");
    EXPECT_EQ(num(2, "fCashFlow"), "0");
    EXPECT_EQ(text(2, "fShowFullName"), "  --  ");
    EXPECT_EQ(num(3, "fCash"), "0"); // a bank account is not cash
    EXPECT_EQ(num(3, "f4"), "1");
}

TEST_F(ViewTest, QzSqlCallsTheProceduresAndReadsTheViewAndFunctions)
{
    // The script below asks for combination 1 by number, so this has to be the first combination
    // made in the test's database.
    const qint64 both = combination({{1, kCustomerA}, {5, kSales}});
    header(1, 1, 5, 0, 0);
    entry(1, 1, kReceivable, 100, 0, both);
    // From here on the test judges only the program's output and exit code; c can no longer be
    // queried.
    c.close();
    QProcess p;
    // QZ_PROGRAM_DIR must name the directory holding qz-sql. Voucher 9 was never inserted, so the
    // second sp_WQ_updateVoucher call brings out the refusal text looked for below.
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + "/qz-sql",
            {"-S", server.serverName(), "-d", "qztest", "-U", server.user(), "-P", server.password(), "-Q",
             "EXEC sp_WQ_getVoucherNum 2009, 1, 0, 1; EXEC sp_WQ_getVoucherNum1 '2009-01-05', 1, 0; "
             "EXEC sp_WQ_updateVoucher 1, 1; EXEC sp_WQ_updateVoucher 9, 1; "
             "SELECT hsxmAll(1) AS a, hsxmNumber1(1) AS b; SELECT finterid, fKeyNum, hsxmName FROM vWVoucher"});
    // This is also false when the program could not be started, not only after the 60 seconds.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // The refusal for voucher 9 is an ordinary result, so the exit code is still 0.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const char* piece : {"/[01]客户甲/[102]销售部\t1,01/5,102", "1\t记 - 5\t客户甲/销售部", "数据读取错误,可能已经删除!"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(piece))) << piece << "\n" << out.toStdString();
}

// Voucher numbering: the counters, freed numbers, typed numbers and the
// period a number belongs to, through the two numbering procedures and the
// save of a new voucher.
#include "components/voucher/tests/voucherfixture.h"
#include "components/voucher/entry/vouchersave.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;
using voucher::SaveOutcome;

namespace {

// The helpers turn answers and rows into short strings, so one comparison covers a number, its
// sequence and its id or place together.
class NumberingTest : public VoucherSetTest {
protected:
    // Saves a balanced voucher of the word; answers "number/sequence/id".
    QString save(const QDate& date, qint64 word = 1, const QString& typed = {})
    {
        // The draft is both input and output: the save writes the number, sequence and id it gave
        // back into d. A refused save answers its message instead, so tests compare the result
        // with that text directly.
        voucher::VoucherDraft d = simpleDraft(date);
        d.wordId = word;
        d.number = typed;
        const voucher::SaveAnswer a = voucher::saveNewVoucher(c, d);
        if (!a.saved())
            return a.text;
        // The two-string arg() fills %1 and %2 in one pass, so a percent sign in the number could
        // not be taken for a place marker.
        return QString("%1/%2/%3").arg(d.number, d.sequence).arg(d.interId);
    }
    // The counter rows as "year.period.word:fNum1,fNum2".
    QStringList counters()
    {
        QStringList out;
        // The fixed order puts the row of word 0 before those of the real words in each period,
        // which the expected lists rely on.
        const db::Recordset rs = c.query("SELECT fYear, fPeriod, fVoucherKey, fNum1, fNum2 FROM tblVoucherNum "
                                         "ORDER BY fYear, fPeriod, fVoucherKey");
        for (int r = 0; r < rs.count(); ++r)
            out << QString("%1.%2.%3:%4,%5")
                       .arg(rs.toInt(r, "fYear"))
                       .arg(rs.toInt(r, "fPeriod"))
                       .arg(rs.toInt(r, "fVoucherKey"))
                       .arg(rs.toInt(r, "fNum1"))
                       .arg(rs.toInt(r, "fNum2"));
        return out;
    }
    QString proposal(int year, int period, int type, int word)
    {
        // Asks for the next number and sequence without using them up. An absent return value
        // becomes -99 and so cannot pass for the expected 0.
        const db::ProcResult r = c.call("sp_WQ_getVoucherNum", {year, period, type, word});
        EXPECT_EQ(r.returnValue.value_or(-99), 0);
        return QString("%1/%2").arg(r.output("@F1").toLongLong()).arg(r.output("@f2").toLongLong());
    }
    // The period, word, number and sequence as stored with the voucher, for example "2009.1 2-1
    // #3": word 2, number 1, sequence 3. The period here is the voucher's own, which can differ
    // from the one in the counter row.
    QString voucherPlace(qint64 id)
    {
        const db::Recordset rs = c.query("SELECT fYear, fPeriod, fKey, fNum, fSequence FROM tblVoucher WHERE fInterId = ?", {id});
        return QString("%1.%2 %3-%4 #%5")
            .arg(rs.toInt(0, "fYear"))
            .arg(rs.toInt(0, "fPeriod"))
            .arg(rs.toInt(0, "fKey"))
            .arg(rs.toInt(0, "fNum"))
            .arg(rs.toInt(0, "fSequence"));
    }
};

} // namespace

TEST_F(NumberingTest, FirstVouchersOfAPeriodAndTheProposal)
{
    EXPECT_EQ(proposal(2009, 1, 0, 1), "1/1");
    // Still 1/1 after the proposal above: asking for a proposal raises nothing.
    EXPECT_EQ(save({2009, 1, 5}), "1/1/1");
    // The row of word 0 holds the last sequence in fNum2; the word's own row holds its last number
    // in fNum1.
    EXPECT_EQ(counters(), QStringList({"2009.1.0:0,1", "2009.1.1:1,0"}));
    EXPECT_EQ(save({2009, 1, 6}), "2/2/2");
    // Numbers run per word, the sequence across the words of the period: the first voucher of word
    // 2 gets number 1 but sequence 3.
    EXPECT_EQ(save({2009, 1, 7}, 2), "1/3/3");
    // In a word's own row fNum2 rises with fNum1 but starts from 0, so two saves leave 2,1.
    EXPECT_EQ(counters(), QStringList({"2009.1.0:0,3", "2009.1.1:2,1", "2009.1.2:1,0"}));
    EXPECT_EQ(proposal(2009, 1, 0, 1), "3/4");
    EXPECT_EQ(proposal(2009, 1, 0, 2), "2/4");
    EXPECT_EQ(proposal(2009, 2, 0, 1), "1/1");
    EXPECT_EQ(voucherPlace(3), "2009.1 2-1 #3");
}

TEST_F(NumberingTest, NumbersAndSequenceRunThroughTheYearWhenNumberingByYear)
{
    setSetting(c, database::sysinfo::kVoucherNumberPerYear, "1");
    EXPECT_EQ(save({2009, 1, 5}), "1/1/1");
    setSetting(c, database::sysinfo::kCurrentPeriod, "2");
    EXPECT_EQ(save({2009, 2, 3}), "2/2/2");
    // When numbering by year the counter rows carry period 0, so January and February share them,
    // while the voucher below keeps its own period 2.
    EXPECT_EQ(counters(), QStringList({"2009.0.0:0,2", "2009.0.1:2,1"}));
    EXPECT_EQ(voucherPlace(2), "2009.2 1-2 #2");
    // With 1 as the third argument period 7 does not matter: the year's rows stand at number 2 and
    // sequence 2, which gives 3/3.
    EXPECT_EQ(proposal(2009, 7, 1, 1), "3/3");
}

TEST_F(NumberingTest, FreedNumbersOfThePeriodComeFirstInAscendingOrder)
{
    setSetting(c, database::sysinfo::kRefillVoucherNumbers, "1");
    // Both counters stand at 8, so without freed numbers the next voucher would be 9 with sequence
    // 9.
    c.execute("INSERT INTO tblVoucherNum (fYear, fPeriod, fVoucherKey, fNum1, fNum2) VALUES (2009, 1, 1, 8, 0)");
    c.execute("INSERT INTO tblVoucherNum (fYear, fPeriod, fVoucherKey, fNum1, fNum2) VALUES (2009, 1, 0, 0, 8)");
    // 5 goes in before 3, so taking the numbers in the order they were freed would fail the checks
    // below.
    for (int n : {5, 3})
        c.execute("INSERT INTO tblVoucherDelNum (fYear, fPeriod, fKey, fNum) VALUES (2009, 1, 1, ?)", {n});
    c.execute("INSERT INTO tblVoucherDelNum (fYear, fPeriod, fKey, fNum) VALUES (2009, 2, 1, 1)"); // another period
    c.execute("INSERT INTO tblVoucherDelNum (fYear, fPeriod, fKey, fNum) VALUES (2009, 1, 2, 2)"); // another word

    // The number comes from the freed list, the sequence from the counter, 8 + 1.
    EXPECT_EQ(proposal(2009, 1, 0, 1), "3/9");
    EXPECT_EQ(save({2009, 1, 5}), "3/9/1");
    EXPECT_EQ(counters(), QStringList({"2009.1.0:0,9", "2009.1.1:8,0"})); // the word's counter stays
    EXPECT_EQ(save({2009, 1, 5}), "5/10/2");
    // The freed numbers 3 and 5 are used up, so the word's counter goes on from 8 to 9.
    EXPECT_EQ(save({2009, 1, 5}), "9/11/3");
    EXPECT_EQ(counters(), QStringList({"2009.1.0:0,11", "2009.1.1:9,1"}));
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherDelNum WHERE fPeriod = 1 AND fKey = 1"), "0");
    // The two rows left are those of period 2 and of word 2.
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherDelNum"), "2");

    // Off, a freed number is no longer offered, but one saved by hand is
    // still taken off the list.
    setSetting(c, database::sysinfo::kRefillVoucherNumbers, "0");
    c.execute("INSERT INTO tblVoucherDelNum (fYear, fPeriod, fKey, fNum) VALUES (2009, 1, 1, 4)");
    // 4 is on the list but the setting is off, so the number is the counter's 9 + 1.
    EXPECT_EQ(save({2009, 1, 5}), "10/12/4");
    setSetting(c, database::sysinfo::kManualVoucherNumber, "1");
    EXPECT_EQ(save({2009, 1, 5}, 1, "4"), "4/13/5");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherDelNum WHERE fPeriod = 1 AND fKey = 1"), "0");
    // The typed 4 raised the word's counter too, from 10 to 11, although it lies below it.
    EXPECT_EQ(counters(), QStringList({"2009.1.0:0,13", "2009.1.1:11,3"}));
}

TEST_F(NumberingTest, TypedNumbersAreCheckedInTheVouchersPeriodOnly)
{
    setSetting(c, database::sysinfo::kManualVoucherNumber, "1");
    EXPECT_EQ(save({2009, 1, 5}, 1, "7"), "7/1/1");
    // A typed number counts as one step: the counter goes to 1, not to 7.
    EXPECT_EQ(counters(), QStringList({"2009.1.0:0,1", "2009.1.1:1,0"}));
    // The blanks are trimmed before the comparison, so " 7 " is the 7 already saved in period 1.
    EXPECT_EQ(save({2009, 1, 9}, 1, " 7 "), "凭证号出现重复");
    EXPECT_EQ(save({2009, 1, 9}, 2, "7"), "7/2/2"); // another word
    EXPECT_EQ(save({2009, 2, 9}, 1, "7"), "7/1/3"); // a later period of the year
    setSetting(c, database::sysinfo::kVoucherNumberPerYear, "1");
    // The year setting widens the counting, not the duplicate check: 7 is taken in periods 1 and 2
    // and still accepted in 3. The sequence goes on from the 2 reached in period 1.
    EXPECT_EQ(save({2009, 3, 9}, 1, "7"), "7/3/4"); // also when numbering by year
    EXPECT_EQ(voucherPlace(4), "2009.3 1-7 #3");
}

TEST_F(NumberingTest, ADateBeforeTheCurrentPeriodIsRefusedAndTouchesNoCounter)
{
    setSetting(c, database::sysinfo::kCurrentPeriod, "3");
    // The last day before period 3 begins; the first day of that period is accepted at the end of
    // this test.
    EXPECT_EQ(save({2009, 2, 28}), "不能保存以前期间的凭证");
    EXPECT_EQ(save({2008, 12, 31}), "不能保存以前期间的凭证");
    EXPECT_TRUE(counters().isEmpty());
    // The refusal comes before an id is taken, so the table of id counters stays empty as well.
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblMaxNum"), "0");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucher"), "0");
    // The procedure alone answers the same.
    const db::ProcResult r = c.call("sp_WQ_getVoucherNum1", {QDate(2009, 2, 28), 1, 0});
    EXPECT_EQ(r.returnValue.value_or(0), -1);
    EXPECT_EQ(r.output("@strReturnvalue").toString(), "不能保存以前期间的凭证");
    // The id is 1: the two refused saves used none up.
    EXPECT_EQ(save({2009, 3, 1}), "1/1/1");
}

TEST_F(NumberingTest, ALaterVoucherIsNumberedInThePeriodOfItsDate)
{
    EXPECT_EQ(save({2009, 3, 10}), "1/1/1");
    EXPECT_EQ(save({2009, 3, 11}), "2/2/2");
    setSetting(c, database::sysinfo::kRefillVoucherNumbers, "1");
    c.execute("INSERT INTO tblVoucherDelNum (fYear, fPeriod, fKey, fNum) VALUES (2009, 3, 1, 1)");
    // The freed 1 is used and the word's counter stays at 2, while the sequence moves on to 3.
    EXPECT_EQ(save({2009, 3, 12}), "1/3/3"); // period 3's freed number
    EXPECT_EQ(save({2009, 1, 10}), "1/1/4");  // period 1 counts on its own
    // Period 1 and period 3 have separate rows; saving in the earlier one after the later leaves
    // the later one's counters alone.
    EXPECT_EQ(counters(), QStringList({"2009.1.0:0,1", "2009.1.1:1,0", "2009.3.0:0,3", "2009.3.1:2,1"}));
    EXPECT_EQ(voucherPlace(2), "2009.3 1-2 #2");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherDelNum"), "0");
    // A date the calendar does not hold is numbered in the current period.
    EXPECT_EQ(save({2070, 5, 1}), "2/2/5");
    // The date is in 2070, but the voucher is stored in 2009.1 and follows the one saved there
    // before it, so its number and sequence are both 2.
    EXPECT_EQ(voucherPlace(5), "2009.1 1-2 #2");
}

TEST_F(NumberingTest, TheProcedureTakesANumberAndAnIdOnItsOwn)
{
    // With a null third argument no id is taken and @fMaxNum stays 0; with 0, as in the next call,
    // a new id comes back in it.
    db::ProcResult r = c.call("sp_WQ_getVoucherNum1", {QDate(2009, 1, 5), 1, QVariant()});
    EXPECT_EQ(r.returnValue.value_or(0), 1);
    EXPECT_EQ(r.output("@F1").toLongLong(), 1);
    EXPECT_EQ(r.output("@f2").toLongLong(), 1);
    EXPECT_EQ(r.output("@strReturnvalue").toString(), "");
    EXPECT_EQ(r.output("@fIsUpdate").toLongLong(), 0);
    EXPECT_EQ(r.output("@fMaxNum").toLongLong(), 0);
    EXPECT_EQ(r.output("@fIsDel").toLongLong(), 0);
    // It takes the id (committed on its own) but raises no counter.
    r = c.call("sp_WQ_getVoucherNum1", {"2009-01-05", 1, 0});
    // The date was passed as text this time and is read like a QDate.
    EXPECT_EQ(r.output("@fMaxNum").toLongLong(), 1);
    // The same number as in the first call, because a number is used up by the save and not by
    // this procedure.
    EXPECT_EQ(r.output("@F1").toLongLong(), 1);
    EXPECT_TRUE(counters().isEmpty());
    r = c.call("sp_WQ_getVoucherNum1", {QDate(2009, 1, 5), 0, 0});
    // A refusal by rule is a return value of -1 with its text; an argument that cannot be read, as
    // below, is thrown as a DbError.
    EXPECT_EQ(r.returnValue.value_or(0), -1);
    EXPECT_EQ(r.output("@strReturnvalue").toString(), "请选择凭证字!");
    EXPECT_THROW(c.call("sp_WQ_getVoucherNum1", {"no date", 1, 0}), db::DbError);
    // The word must be a number, so this text is refused as an argument; the count below shows
    // that the table is still there and empty.
    EXPECT_THROW(c.call("sp_WQ_getVoucherNum", {2009, 1, 0, "1; DROP TABLE tblVoucher"}), db::DbError);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucher"), "0");
}

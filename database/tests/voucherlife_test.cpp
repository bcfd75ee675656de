// The single-voucher procedures of audit, unaudit, cancel, uncancel and
// delete: every transition and refusal of the voucher's states, the
// earlier-period refusals and the freed number of a deleted voucher.
#include "database/systeminfo.h"
#include "database/tests/postingfixture.h"

using namespace qz;
using namespace qz::testing;

namespace {

constexpr const char* kCheck = "sp_WQ_checkSingleVoucher";
constexpr const char* kUnCheck = "sp_WQ_unCheckSingleVoucher";
constexpr const char* kCancel = "sp_WQ_cancelSingleVoucher";
constexpr const char* kUnCancel = "sp_WQ_unCancelSingleVoucher";
constexpr const char* kDelete = "sp_WQ_delSingleVoucher";

// The voucher's flags before a procedure runs, in the order status, cancellation, posted. The
// after texts put the checker second, so {1, 1, 0} with checker 2 reads "1 2 1 0" there.
struct State {
    int status;
    int cancellation;
    int posted;
};

class VoucherLifeTest : public PostingSetTest {
protected:
    void SetUp() override
    {
        PostingSetTest::SetUp();
        // Puts the set in March, so that February dates count as an earlier period and April dates
        // as a later one.
        setSetting(database::sysinfo::kCurrentPeriod, "3"); // March 2009
    }
    // fStatus, fChecker, fCancellation, fPosted of a voucher, or "gone".
    QString stateOf(qint64 id)
    {
        const db::Recordset rs =
            c.query("SELECT fStatus, fChecker, fCancellation, fPosted FROM tblVoucher WHERE fInterId = ?", {id});
        if (rs.isEmpty())
            return "gone";
        return QString("%1 %2 %3 %4")
            .arg(rs.toInt(0, "fStatus"))
            .arg(rs.toInt(0, "fChecker"))
            .arg(rs.toInt(0, "fCancellation"))
            .arg(rs.toInt(0, "fPosted"));
    }
    // Deleting takes the voucher id alone; the others also take a user id. The 7 passed here comes
    // back as fChecker after an audit, as in "1 7 0 0".
    Answer run(const char* procedure, qint64 id)
    {
        return QString(procedure) == kDelete ? call(procedure, {id}) : call(procedure, {id, 7});
    }
};

} // namespace

TEST_F(VoucherLifeTest, StatesAndRefusals)
{
    const State entered{0, 0, 0}, audited{1, 0, 0}, cancelled{0, 1, 0}, posted{1, 0, 1};
    const QDate march(2009, 3, 9), february(2009, 2, 9), april(2009, 4, 9);
    // For a refusal, after repeats the state before the call, so a change made in spite of it
    // would show. {1, 1, 0}, audited and cancelled, pins which check answers first: unaudit
    // refuses it as cancelled, uncancel as audited. {0, 0, 1}, posted without an audit, keeps the
    // audited refusal out of the way of delete's posted one.
    const struct {
        const char* procedure;
        State state;
        QDate date;
        Answer answer;
        const char* after; // fStatus fChecker fCancellation fPosted, or "gone"
    } cases[] = {
        // Audit: any period.
        {kCheck, entered, march, {1, "凭证审核成功!"}, "1 7 0 0"},
        {kCheck, entered, february, {1, "凭证审核成功!"}, "1 7 0 0"},
        {kCheck, audited, march, {-1, "凭证已经审核,审核不成功!"}, "1 2 0 0"},
        {kCheck, cancelled, march, {-1, "凭证已经作废,审核不成功!"}, "0 0 1 0"},
        // Unaudit.
        {kUnCheck, audited, march, {1, "凭证反审核成功!"}, "0 0 0 0"},
        {kUnCheck, audited, april, {1, "凭证反审核成功!"}, "0 0 0 0"},
        {kUnCheck, audited, february, {-1, "不能反审核以前期间的凭证!"}, "1 2 0 0"},
        {kUnCheck, entered, march, {-1, "凭证未审核,反审核不成功!"}, "0 0 0 0"},
        {kUnCheck, {1, 1, 0}, march, {-1, "凭证已经作废,反审核不成功!"}, "1 2 1 0"},
        {kUnCheck, posted, march, {-1, "凭证已经过账,反审核不成功!"}, "1 2 0 1"},
        // Cancel and uncancel name the voucher word-number.
        {kCancel, entered, march, {1, ""}, "0 0 1 0"},
        {kCancel, entered, february, {-1, "不能作废以前期间的凭证!!"}, "0 0 0 0"},
        {kCancel, audited, march, {-1, "记-5的凭证已经审核,作废不成功!"}, "1 2 0 0"},
        {kCancel, cancelled, march, {-1, "记-5的凭证已经作废,作废不成功!"}, "0 0 1 0"},
        {kUnCancel, cancelled, march, {1, ""}, "0 0 0 0"},
        {kUnCancel, cancelled, february, {-1, "不能反作废以前期间的凭证!!"}, "0 0 1 0"},
        {kUnCancel, {1, 1, 0}, march, {-1, "记-5的凭证已经审核,反作废不成功!"}, "1 2 1 0"},
        {kUnCancel, entered, march, {-1, "记-5的凭证未作废,反作废不成功!"}, "0 0 0 0"},
        // Delete one.
        {kDelete, entered, march, {1, ""}, "gone"},
        {kDelete, entered, april, {1, ""}, "gone"},
        {kDelete, entered, february, {-1, "不删除以前期间能的凭证,删除不成功!"}, "0 0 0 0"},
        {kDelete, audited, march, {-1, "当前凭证已经审核,删除不成功!"}, "1 2 0 0"},
        {kDelete, cancelled, march, {-1, "当前凭证已经作废,删除不成功!"}, "0 0 1 0"},
        {kDelete, {0, 0, 1}, march, {-1, "当前凭证已经过账,删除不成功!"}, "0 0 0 1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.procedure) + " " + k.date.toString("yyyy-MM").toStdString() + " "
                     + QString("%1%2%3").arg(k.state.status).arg(k.state.cancellation).arg(k.state.posted).toStdString());
        // Vouchers that are not deleted pile up under number 5; each case works on the id pair
        // returns, so the equal numbers do not matter. The labels 记-5 carry this number.
        const qint64 id = pair({.number = 5, .date = k.date, .status = k.state.status, .posted = k.state.posted,
                                .cancellation = k.state.cancellation},
                               kCash, kBankAbc, "1");
        // Gives audited vouchers checker 2, unlike the 7 that run passes, so "1 2" shows an
        // untouched audit and "1 7" a new one.
        c.execute("UPDATE tblVoucher SET fChecker = CASE WHEN fStatus = 1 THEN 2 ELSE 0 END WHERE fInterId = ?", {id});
        EXPECT_EQ(run(k.procedure, id), k.answer);
        EXPECT_EQ(stateOf(id), k.after);
    }
}

TEST_F(VoucherLifeTest, MissingVoucherAndLabels)
{
    // Delete answers a missing voucher with a longer text of its own, so it is checked apart from
    // these four.
    for (const char* p : {kCheck, kUnCheck, kCancel, kUnCancel})
        EXPECT_EQ(run(p, 404), (Answer{-1, "数据读取错误,可能已经删除!"})) << p;
    EXPECT_EQ(run(kDelete, 404), (Answer{-1, "数据读取错误,当前凭证可能删除,删除不成功!"}));
    // A null id is answered like a missing voucher, while text that is no number raises an error
    // instead of an answer.
    EXPECT_EQ(call(kCheck, {QVariant(), 7}), (Answer{-1, "数据读取错误,可能已经删除!"}));
    EXPECT_THROW(call(kCheck, {"x", 7}), db::DbError);

    // The word's leading blanks go; a word that is gone leaves the number.
    c.execute("UPDATE tblVoucherKey SET fName = '  转' WHERE fItemId = 2");
    // This voucher and the next are audited just to draw a refusal, because a successful cancel
    // answers with an empty text and shows no label.
    const qint64 blanks = pair({.number = 12, .date = QDate(2009, 3, 1), .status = 1, .word = 2}, kCash, kBankAbc, "1");
    EXPECT_EQ(run(kCancel, blanks), (Answer{-1, "转-12的凭证已经审核,作废不成功!"}));
    const qint64 gone = pair({.number = 13, .date = QDate(2009, 3, 1), .status = 1, .word = 77}, kCash, kBankAbc, "1");
    EXPECT_EQ(run(kUnCancel, gone), (Answer{-1, "-13的凭证已经审核,反作废不成功!"}));

    // Without the current period's rows the period tests refuse nothing.
    database::deleteSettings(c, {database::sysinfo::kCurrentYear, database::sysinfo::kCurrentPeriod});
    // January lies before the March of SetUp and would be refused if the settings were still
    // there. The unaudit has to come first, because cancel refuses an audited voucher.
    const qint64 old = pair({.number = 14, .date = QDate(2009, 1, 5), .status = 1}, kCash, kBankAbc, "1");
    EXPECT_EQ(run(kUnCheck, old).ret, 1);
    EXPECT_EQ(run(kCancel, old).ret, 1);
}

// Two vouchers of the same word and month get the same rows; keep is the control that shows delete
// goes by id and not by word or period.
TEST_F(VoucherLifeTest, DeleteFreesTheNumberAndRemovesLinesAndAdjustmentRows)
{
    const qint64 keep = pair({.number = 4, .date = QDate(2009, 3, 2), .status = 0, .word = 2}, kCash, kBankAbc, "1");
    const qint64 id = pair({.number = 5, .date = QDate(2009, 3, 2), .status = 0, .word = 2}, kCash, kBankAbc, "1");
    for (qint64 v : {keep, id})
        c.execute("INSERT INTO tblAdjustRateHistory (fYear, fPeriod, fInterId, fEntryId, fAccountId, fCurrencyId, "
                  "fYBAmount, fRate1, fRate2, fEnd1, fEnd2) VALUES (2009, 3, ?, 2, ?, 2, 10, 6.8, 6.9, 68, 69)",
                  {v, kBankAbc});
    EXPECT_EQ(run(kDelete, id), (Answer{1, ""}));
    // Reads as year, period, word and number: voucher 5 of word 2 in March 2009.
    EXPECT_EQ(scalar("SELECT fYear || '/' || fPeriod || '/' || fKey || '/' || fNum FROM tblVoucherDelNum"), "2009/3/2/5");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucherEntry WHERE fInterId = ?", {id}), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAdjustRateHistory WHERE fInterId = ?", {id}), "0");
    // pair writes two lines for a voucher and the loop above added one adjustment row, so keep
    // must still have 2 and 1.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucherEntry WHERE fInterId = ?", {keep}), "2");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAdjustRateHistory WHERE fInterId = ?", {keep}), "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucherDelNum"), "1");

    // The freed number is offered again when the set reuses numbers.
    setSetting(database::sysinfo::kRefillVoucherNumbers, "1");
    const db::ProcResult r = c.call("sp_WQ_getVoucherNum", {2009, 3, 0, 2});
    EXPECT_EQ(r.output("@F1").toLongLong(), 5);
}

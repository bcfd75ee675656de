// Saving new and edited vouchers: what is written, what is refused and that
// a refusal or error leaves the stored data exactly as it was.
#include "components/voucher/mdlmain.h"
#include "components/voucher/tests/voucherfixture.h"
#include "components/voucher/entry/vouchersave.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;
using voucher::SaveOutcome;
using voucher::VoucherDraft;

namespace {

class SaveTest : public VoucherSetTest {
protected:
    voucher::SaveAnswer saveNew(VoucherDraft& d) { return voucher::saveNewVoucher(c, d); }
    voucher::SaveAnswer saveEdit(VoucherDraft& d) { return voucher::saveEditedVoucher(c, d); }

    // Every row of the tables a save writes, as text, to compare states.
    QString snapshot()
    {
        QString out;
        for (const char* table : {"tblVoucher", "tblVoucherEntry", "tblItemDetailV", "tblItemDetailH", "tblVoucherNum",
                                  "tblVoucherDelNum", "tblMaxNum"}) {
            const db::Recordset rs = c.query(QString("SELECT * FROM %1").arg(table));
            QStringList rows;
            for (int r = 0; r < rs.count(); ++r) {
                QStringList cells;
                for (int col = 0; col < rs.columnCount(); ++col) {
                    const QVariant v = rs.value(r, col);
                    cells << (v.isNull() ? QString("NULL") : Decimal::fromVariant(v).toString() + "|" + v.toString());
                }
                rows << cells.join(",");
            }
            rows.sort();
            out += QString(table) + ": " + rows.join(" ; ") + "\n";
        }
        return out;
    }

    // A stored voucher as the tests compare it.
    QString header(qint64 id)
    {
        const db::Recordset rs = c.query("SELECT * FROM tblVoucher WHERE fInterId = ?", {id});
        if (rs.isEmpty())
            return "missing";
        return QString("%1.%2 %3-%4 seq %5 fj %6 op %7 sum %8 n %9 ref '%10' date %11")
            .arg(rs.toInt(0, "fYear"))
            .arg(rs.toInt(0, "fPeriod"))
            .arg(rs.toInt(0, "fKey"))
            .arg(rs.toInt(0, "fNum"))
            .arg(rs.toInt(0, "fSequence"))
            .arg(rs.toInt(0, "fFJNum"))
            .arg(rs.toInt(0, "fOperator"))
            .arg(rs.toDecimal(0, "fAmountSum").toString())
            .arg(rs.toInt(0, "fEntryCount"))
            .arg(rs.text(0, "fReference"))
            .arg(rs.toDate(0, "fDate").toString("yyyy-MM-dd"));
    }
    // The lines as "entry:account jf/df yb detail".
    QStringList lines(qint64 id)
    {
        QStringList out;
        const db::Recordset rs = c.query("SELECT * FROM tblVoucherEntry WHERE fInterId = ? ORDER BY fEntryId", {id});
        for (int r = 0; r < rs.count(); ++r)
            out << QString("%1:%2 %3/%4 yb %5 d%6 '%7'")
                       .arg(rs.toInt(r, "fEntryId"))
                       .arg(rs.toInt64(r, "fAccountId"))
                       .arg(rs.toDecimal(r, "fJF").toString())
                       .arg(rs.toDecimal(r, "fDF").toString())
                       .arg(rs.toDecimal(r, "fYBAmount").toString())
                       .arg(rs.toInt64(r, "fDetailId"))
                       .arg(rs.text(r, "fExp"));
        return out;
    }
    int count(const char* table) { return c.query(QString("SELECT COUNT(*) AS n FROM %1").arg(table)).toInt(0, "n"); }

    // A saved voucher of the current period, ready to be edited.
    VoucherDraft stored(const QDate& date = {2009, 1, 5})
    {
        VoucherDraft d = simpleDraft(date);
        EXPECT_TRUE(saveNew(d).saved());
        return d;
    }
};

} // namespace

TEST_F(SaveTest, ANewVoucherWritesItsHeaderLinesAndHandsBackWhatTheFormShows)
{
    VoucherDraft d;
    d.wordId = 2;
    d.date = {2009, 1, 20};
    d.businessDate = {2009, 1, 18};
    d.reference = "  参考 ";
    d.userId = 1;
    d.number = "99"; // proposed earlier; the counters decide
    voucher::VoucherLine usd = line(1, kBank, Decimal(680), 0, " 收美元 ");
    usd.currencyId = 2;
    usd.rate = *Decimal::parse("6.8");
    usd.amountFC = Decimal(1); // worked out again from the amount
    voucher::VoucherLine red = line(2, kCash, Decimal(100), 0);
    red.debitRed = true;
    voucher::VoucherLine customer = line(4, kReceivable, Decimal(300), 0);
    customer.itemClassIds = "5,1";
    customer.itemIds = "3,1";
    customer.detailId = 77;
    voucher::VoucherLine revenue = line(5, kRevenue, 0, Decimal(880));
    voucher::VoucherLine blank; // row 3: no account
    blank.row = 3;
    blank.explanation = "未选科目";
    blank.debit = Decimal(5);
    d.lines = {usd, red, blank, customer, revenue};
    d.lines[1].detailId = 55;

    const voucher::SaveAnswer a = saveNew(d);
    ASSERT_TRUE(a.saved()) << a.text.toStdString();
    EXPECT_EQ(a.text, "");
    EXPECT_EQ(d.interId, 1);
    EXPECT_EQ(d.number, "1");
    EXPECT_EQ(d.sequence, "1");
    EXPECT_EQ(header(1), "2009.1 2-1 seq 1 fj 1 op 1 sum 1080 n 4 ref '参考' date 2009-01-20");
    EXPECT_EQ(scalar(c, "SELECT fDate1 FROM tblVoucher").left(10), "2009-01-18");
    EXPECT_EQ(scalar(c, "SELECT fStatus + fPosted + fCancellation + fChecker + fPoster + fJZType + fModule + fDeleted "
                        "+ fChecked + fAutoChecked + fHX FROM tblVoucher"),
              "0");
    EXPECT_EQ(lines(1), QStringList({"1:2001 680/0 yb 100 d0 '收美元'", "2:2000 -100/0 yb -100 d0 '摘要'",
                                     "4:2002 300/0 yb 300 d1 '摘要'", "5:2003 0/880 yb 880 d0 '摘要'"}));
    EXPECT_EQ(scalar(c, "SELECT fOrderId FROM tblVoucherEntry WHERE fEntryId = 4"), "4");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherEntry WHERE fCashFlow IS NULL"), "4");
    // Hand-back: entry ids, and combination 0 on lines without items only.
    EXPECT_EQ(d.lines[0].entryId, 1);
    EXPECT_EQ(d.lines[3].entryId, 4);
    EXPECT_EQ(d.lines[2].entryId, 0);
    EXPECT_EQ(d.lines[1].detailId, 0);
    EXPECT_EQ(d.lines[3].detailId, 77);
}

TEST_F(SaveTest, TransactionCurrencyAmountsAreExactDecimals)
{
    VoucherDraft d = simpleDraft({2009, 1, 5}, *Decimal::parse("100.01"));
    d.lines[0].rate = *Decimal::parse("6.83");
    d.lines[1].rate = *Decimal::parse("3");
    d.attachments = " 3 ";
    ASSERT_TRUE(saveNew(d).saved());
    EXPECT_EQ(lines(1), QStringList({"1:2000 100.01/0 yb 14.642753 d0 '摘要'", "2:2003 0/100.01 yb 33.336667 d0 '摘要'"}));
    EXPECT_EQ(header(1).section(QChar(0x20), 4, 5), "fj 3");
}

TEST_F(SaveTest, AnUnbalancedOrFailedNewVoucherLeavesNothingAndGivesItsIdBack)
{
    stored(); // voucher 1, counters and ids exist
    const QString before = snapshot();
    struct Case {
        const char* what;
        std::function<void(VoucherDraft&)> change;
        SaveOutcome outcome;
        const char* text;
    } cases[] = {
        {"debit and credit differ by a cent",
         [](VoucherDraft& d) { d.lines[1].credit = *Decimal::parse("99.99"); }, SaveOutcome::Unbalanced,
         "借贷方金额不相同,数据保存不成功!"},
        {"debit and credit differ below a cent",
         [](VoucherDraft& d) { d.lines[1].credit = *Decimal::parse("100.001"); }, SaveOutcome::Unbalanced,
         "借贷方金额不相同,数据保存不成功!"},
        {"a red credit", [](VoucherDraft& d) { d.lines[1].creditRed = true; }, SaveOutcome::Unbalanced,
         "借贷方金额不相同,数据保存不成功!"},
        {"an item of class 20 on a new set",
         [](VoucherDraft& d) {
             d.lines[0].itemClassIds = "1,20";
             d.lines[0].itemIds = "1,3";
         },
         SaveOutcome::Failed, "核算项目类别 20 不能参与核算项目组合,类别必须在 1 到 19 之间。"},
        {"a new combination, then unbalanced",
         [](VoucherDraft& d) {
             d.lines[0].itemClassIds = "1";
             d.lines[0].itemIds = "2";
             d.lines[0].debit = Decimal(7);
         },
         SaveOutcome::Unbalanced, "借贷方金额不相同,数据保存不成功!"},
        {"a zero rate", [](VoucherDraft& d) { d.lines[1].rate = Decimal(0); }, SaveOutcome::Failed,
         "第2行汇率为零,无法折算原币金额。"},
        {"an attachment count that is no number", [](VoucherDraft& d) { d.attachments = "三"; }, SaveOutcome::Failed,
         "附件数“三”不是有效的整数。"},
        {"no line with an account", [](VoucherDraft& d) { d.lines[0].accountCode = d.lines[1].accountCode = " "; },
         SaveOutcome::Refused, "请录入分录信息!"},
        {"no date", [](VoucherDraft& d) { d.date = QDate(); }, SaveOutcome::Refused, "请录入凭证日期!"},
        {"an explanation too long", [](VoucherDraft& d) { d.lines[1].explanation = QString(256, QChar(0x6458)); },
         SaveOutcome::Refused, "第2行摘要不能超过255个字符!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        VoucherDraft d = simpleDraft({2009, 1, 6});
        k.change(d);
        const voucher::SaveAnswer a = saveNew(d);
        EXPECT_EQ(a.outcome, k.outcome);
        EXPECT_EQ(a.text, QString::fromUtf8(k.text));
        EXPECT_EQ(d.interId, 0);
        EXPECT_EQ(snapshot(), before);
    }
    // The next voucher takes the id and number the failed ones gave back.
    VoucherDraft d = simpleDraft({2009, 1, 6});
    ASSERT_TRUE(saveNew(d).saved());
    EXPECT_EQ(d.interId, 2);
    EXPECT_EQ(d.number, "2");
}

TEST_F(SaveTest, AnEditRewritesTheLinesAndTheFieldsAnEditMayChange)
{
    VoucherDraft d = stored();
    VoucherDraft other = stored({2009, 1, 7}); // voucher 2, number 2
    c.execute("UPDATE tblVoucherEntry SET fCashFlow = 1 WHERE fInterId = 1");
    c.execute("UPDATE tblVoucher SET fSequence = 40 WHERE fInterId = 1");

    d.lines[0].row = 3;
    d.lines[1].explanation = "改过的摘要";
    d.lines[1].itemClassIds = "";
    d.lines[1].detailId = 9;
    d.number = "2"; // typed while numbers cannot be typed: not stored
    d.attachments = "";
    d.reference = "新参考";
    d.wordId = 2;  // the word stays the stored one
    d.userId = 5;
    d.date = {2009, 1, 31};
    ASSERT_TRUE(saveEdit(d).saved());
    EXPECT_EQ(header(1), "2009.1 1-1 seq 40 fj 1 op 5 sum 100 n 2 ref '新参考' date 2009-01-31");
    EXPECT_EQ(lines(1), QStringList({"2:2003 0/100 yb 100 d0 '改过的摘要'", "3:2000 100/0 yb 100 d0 '摘要'"}));
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherEntry WHERE fInterId = 1 AND fCashFlow IS NULL"), "2");
    EXPECT_EQ(d.lines[1].detailId, 9); // an edit does not reset the column
    EXPECT_EQ(d.lines[0].entryId, 3);

    // Into the next period: the voucher keeps word and number.
    d.date = {2009, 2, 2};
    ASSERT_TRUE(saveEdit(d).saved());
    EXPECT_EQ(header(1), "2009.2 1-1 seq 40 fj 1 op 5 sum 100 n 2 ref '新参考' date 2009-02-02");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherNum"), "2"); // counters never move on an edit
    EXPECT_EQ(header(other.interId).left(12), "2009.1 1-2 s");
}

TEST_F(SaveTest, TypedNumbersChangeOnAnEditUnlessAnotherVoucherHoldsThem)
{
    VoucherDraft d = stored();
    stored({2009, 1, 7}); // voucher 2, number 2
    setSetting(c, database::sysinfo::kManualVoucherNumber, "1");
    c.execute("INSERT INTO tblVoucherDelNum (fYear, fPeriod, fKey, fNum) VALUES (2009, 1, 1, 5)");

    d.number = "2";
    voucher::SaveAnswer a = saveEdit(d);
    EXPECT_EQ(a.outcome, SaveOutcome::Refused);
    EXPECT_EQ(a.text, "凭证号重复,保存不成功！");
    d.number = "1"; // its own number
    EXPECT_TRUE(saveEdit(d).saved());
    d.number = "5"; // a freed number: taken off the list
    EXPECT_TRUE(saveEdit(d).saved());
    EXPECT_EQ(header(1).left(12), "2009.1 1-5 s");
    EXPECT_EQ(count("tblVoucherDelNum"), 0);
    d.number = "2";
    d.date = {2009, 2, 1}; // number 2 is free in period 2
    EXPECT_TRUE(saveEdit(d).saved());
    EXPECT_EQ(header(1).left(12), "2009.2 1-2 s");
    d.number = "x";
    a = saveEdit(d);
    EXPECT_EQ(a.outcome, SaveOutcome::Failed);
    EXPECT_EQ(a.text, "凭证号“x”不是有效的整数。");
}

TEST_F(SaveTest, AnEditIntoAPeriodWhereItsNumberIsTakenIsRefused)
{
    VoucherDraft d = stored();                    // period 1, number 1
    VoucherDraft later = stored({2009, 2, 3});   // period 2, number 1
    d.date = {2009, 2, 10};
    voucher::SaveAnswer a = saveEdit(d);
    EXPECT_EQ(a.outcome, SaveOutcome::Refused);
    EXPECT_EQ(a.text, "凭证号重复,保存不成功！");
    EXPECT_EQ(header(1).left(12), "2009.1 1-1 s");
    d.date = {2009, 3, 10}; // free there
    EXPECT_TRUE(saveEdit(d).saved());
    // Numbering by year, a move within the year keeps its number's place.
    setSetting(c, database::sysinfo::kVoucherNumberPerYear, "1");
    later.date = {2009, 3, 12};
    EXPECT_TRUE(saveEdit(later).saved());
}

TEST_F(SaveTest, EachEditRefusalLeavesTheStoredVoucherAsItWas)
{
    const struct {
        const char* what;
        const char* change; // SQL run on voucher 1 before the edit
        const char* text;
    } cases[] = {
        {"an earlier period", "UPDATE tblSystemInfo SET fValue = '2' WHERE fTypeId = 54", "不能修改以前期间的凭证!"},
        {"an earlier year", "UPDATE tblVoucher SET fYear = 2008, fPeriod = 12", "不能修改以前期间的凭证!"},
        {"audited", "UPDATE tblVoucher SET fStatus = 1", "当前凭证已经审核,不能修改!"},
        {"machine-made", "UPDATE tblVoucher SET fJZType = 4", "当前凭证为机制凭证,不能修改!"},
        {"cancelled", "UPDATE tblVoucher SET fCancellation = 1", "当前凭证已经作废,不能修改!"},
        {"posted", "UPDATE tblVoucher SET fPosted = 1", "当前凭证已经过账,不能修改!"},
        {"audited and posted", "UPDATE tblVoucher SET fStatus = 1, fPosted = 1", "当前凭证已经审核,不能修改!"},
        {"deleted by another desktop", "DELETE FROM tblVoucher", "数据读取错误,可能已经删除!"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        c.execute("DELETE FROM tblVoucher");
        c.execute("DELETE FROM tblVoucherEntry");
        setSetting(c, database::sysinfo::kCurrentPeriod, "1");
        VoucherDraft d = stored({2009, 1, 5});
        c.execute(k.change);
        const QString before = snapshot();
        d.lines[0].explanation = "不该写入";
        d.date = {2009, 2, 5};
        const voucher::SaveAnswer a = saveEdit(d);
        EXPECT_EQ(a.outcome, SaveOutcome::Refused);
        EXPECT_EQ(a.text, QString::fromUtf8(k.text));
        EXPECT_EQ(snapshot(), before);
        // The procedure answers the same on its own.
        const db::ProcResult r = c.call("sp_WQ_updateVoucher", {d.interId, 1});
        EXPECT_EQ(r.returnValue.value_or(0), -1);
        EXPECT_EQ(r.output("@strReturnValue").toString(), QString::fromUtf8(k.text));
    }
}

TEST_F(SaveTest, AnEditThatFailsKeepsTheOldLinesAndHeader)
{
    VoucherDraft d = stored();
    d.lines[0].itemClassIds = "1";
    d.lines[0].itemIds = "1";
    const QString before = snapshot();

    VoucherDraft unbalanced = d;
    unbalanced.lines[1].credit = Decimal(99);
    voucher::SaveAnswer a = saveEdit(unbalanced);
    EXPECT_EQ(a.outcome, SaveOutcome::Unbalanced);
    EXPECT_EQ(snapshot(), before);

    VoucherDraft early = d;
    setSetting(c, database::sysinfo::kCurrentPeriod, "2");
    early.date = {2009, 1, 31};
    a = saveEdit(early);
    EXPECT_EQ(a.outcome, SaveOutcome::Refused);
    EXPECT_EQ(a.text, "不能保存为以前期间的凭证,保存不成功！");
    setSetting(c, database::sysinfo::kCurrentPeriod, "1");

    VoucherDraft bad = d;
    bad.lines[1].itemClassIds = "30";
    bad.lines[1].itemIds = "1";
    a = saveEdit(bad);
    EXPECT_EQ(a.outcome, SaveOutcome::Failed);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(lines(1), QStringList({"1:2000 100/0 yb 100 d0 '摘要'", "2:2003 0/100 yb 100 d0 '摘要'"}));
    EXPECT_TRUE(saveEdit(d).saved());
    EXPECT_EQ(lines(1).first(), "1:2000 100/0 yb 100 d1 '摘要'");
}

TEST_F(SaveTest, TheFormsRoutinesShowTheAnswerWithTheLibrarysTitle)
{
    ui::MessageHook hook;
    voucher::state() = voucher::ModuleState();
    voucher::state().init(cs, "凭证标题", "1", "/opt/qz");

    VoucherDraft d = simpleDraft({2009, 1, 5});
    d.userId = 99; // the routine takes the user init stored
    EXPECT_TRUE(voucher::saveNewVoucher(d));
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_FALSE(voucher::state().holdsConnection());
    EXPECT_EQ(header(1).section(QChar(0x20), 6, 7), "op 1");

    d.lines[1].credit = Decimal(1);
    EXPECT_FALSE(voucher::saveEditedVoucher(d));
    VoucherDraft fresh = simpleDraft({2008, 1, 5});
    voucher::SaveAnswer a;
    EXPECT_FALSE(voucher::saveNewVoucher(fresh, nullptr, &a));
    EXPECT_EQ(a.outcome, SaveOutcome::Refused);
    fresh.date = {2009, 1, 5};
    fresh.lines[0].itemClassIds = "99";
    fresh.lines[0].itemIds = "1";
    EXPECT_FALSE(voucher::saveNewVoucher(fresh));
    ASSERT_EQ(hook.messages().size(), 3);
    EXPECT_EQ(hook.texts(), QStringList({"借贷方金额不相同,数据保存不成功!", "不能保存以前期间的凭证",
                                         "核算项目类别 99 不能参与核算项目组合,类别必须在 1 到 19 之间。"}));
    const ui::Icon icons[] = {ui::Icon::Warning, ui::Icon::Warning, ui::Icon::Critical};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hook.messages()[i].icon, icons[i]);
        EXPECT_EQ(hook.messages()[i].title, "凭证标题");
    }
    EXPECT_FALSE(voucher::state().holdsConnection());

    hook.clear();
    voucher::state().gConnectionString = server.connectionString("missing");
    EXPECT_FALSE(voucher::saveNewVoucher(fresh));
    EXPECT_EQ(hook.texts(), QStringList({"数据库文件不存在或读取错误!"}));
}

// The quantity-amount detail ledger end to end, headless: clsQZERPZB.report5
// and its filter window (set-up, the entry list, the range checks, the
// filter line, cancel), the pages its find fills into frmResult5 (layout per
// currency, balances and prices, paging, the item of an entry), date mode in
// a calendar of 13 periods, and a list that no other report replaces.
#include "common/callerkeys.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/detail/frmfind2.h"
#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/quantity-ledgers/frmfind5.h"
#include "components/ledger-reports/quantity-ledgers/frmresult5.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "database/calendar.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

enum : qint64 {
    kGoods = 3010,   // 1405 库存商品 (parent)
    kGoodsA = 3011,  // 1405.01 甲商品
};

// Adds to the shared set a mix of accounts with and without quantities, one with customers, and a
// parent with its child, so that each filter has something to keep and something to leave out.
class QtyDetailWindowTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;

    void SetUp() override
    {
        LedgerSetTest::SetUp();
        c.execute("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName, fxs, fIsDefault) VALUES (1, '01', '个', 1, 1)");
        account(kGoods, "1405", "库存商品", 1, 0);
        account(kGoodsA, "1405.01", "库存商品_甲商品", 2, 1);
        // Quantity accounts: cash, 农行, the receivable (with customers) and
        // the goods; 工行三分户 and the revenue keep no quantities.
        c.execute("UPDATE tblAccount SET f2 = 1, fMeasureUnitId = 1 WHERE fItemId IN (?, ?, ?, ?, ?)",
                  {kCash, kBankAbc, kReceivable, kGoods, kGoodsA});
        // The receivable needs both statements to be listed by customer: the account points to a
        // detail id, and tblAccountHSDetail ties that id to item class 1, the customers.
        c.execute("UPDATE tblAccount SET fDetailId = ? WHERE fItemId = ?", {kReceivable, kReceivable});
        c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1)", {kReceivable});
    }

    void account(qint64 id, const char* number, const char* fullName, int level, int detail)
    {
        // The short name is the part after the last "_", so 库存商品_甲商品 is stored as 甲商品, and a name
        // without "_" stays whole. Parent and root are both the account's own id; the tests here
        // tell parent and child by code and level.
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, "
                  "f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, 101, 1, 0, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0)",
                  {id, number, QString::fromUtf8(fullName).section('_', -1), level, detail, id, id,
                   QString::fromUtf8(fullName)});
    }

    // A posted voucher of one day: the debit account's line carries qty
    // units of 个 (the credit account's none).
    void posted(const QDate& day, qint64 debit, qint64 credit, const QString& amount, const QString& qty,
                qint64 qtyAccount)
    {
        unposted(day, debit, credit, amount);
        // unposted returns no id here, so the new voucher is taken to be the one with the highest
        // id. This has to be read before another voucher is written.
        const QString id = scalar("SELECT MAX(fInterId) FROM tblVoucher");
        c.execute("UPDATE tblVoucher SET fPosted = 1 WHERE fInterId = ?", {id});
        // qtyAccount picks the line that gets the quantity and the unit; it can be the debit or
        // the credit account of the voucher. The other line is left as it was written.
        c.execute("UPDATE tblVoucherEntry SET fQty = ?, fUnitId = 1 WHERE fInterId = ? AND fAccountId = ?",
                  {qty, id, qtyAccount});
    }

    // report5 on a fresh instance; act runs on the modal filter window.
    bool report5(const std::function<void(FrmFind5&)>& act)
    {
        clsQZERPZB entry;
        entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
        // Answers whether act ran on a FrmFind5. The tests assert it, since otherwise a window
        // that never opened would let the checks inside act pass unseen.
        return onModalWindow<FrmFind5>(
            [&] { EXPECT_EQ(entry.report5(QString::fromUtf8(callerkeys::kLedgerQuantityDetail)), 0); }, act);
    }

    static void periods(FrmFind5& f, int y1, int p1, int y2, int p2)
    {
        f.txtQJ[0]->setValue(y1);
        f.txtQJ[1]->setValue(p1);
        f.txtQJ[2]->setValue(y2);
        f.txtQJ[3]->setValue(p2);
    }
    static void codes(FrmFind5& f, const QString& from, const QString& to)
    {
        // An empty text leaves that end of the code range open.
        f.txt[0]->setText(from);
        f.txt[1]->setText(to);
    }
    static void customers(FrmFind5& f)
    {
        // The tick comes first: the class box is disabled until item details are switched on.
        f.Check2->click();
        choose(f.PC0, QStringLiteral("客户"));
    }

    // code|item caption|item id per entry.
    static QStringList entries(const QVector<LedgerEntry>& list)
    {
        // The account name is cut off at "--", so an entry reads like "1122|甲公司(C01)|41", and an
        // account without an item like "1122|()|0".
        QStringList out;
        for (const LedgerEntry& e : list)
            out << e.itemTitle.section("--", 0, 0) + "|" + e.hsItemTitle + "|" + e.hsItemId;
        return out;
    }
    // The four paging buttons, 1 enabled.
    static QString paging()
    {
        // The two buttons that lead backwards come first: "0011" is the first page, "1100" the
        // last, "1111" one in between and "0000" a list with nothing to page through.
        QString s;
        for (int pos : {5, 6, 7, 8})
            s += frmResult5()->toolAt(pos)->isEnabled() ? '1' : '0';
        return s;
    }
};

TEST_F(QtyDetailWindowTest, TheWindowAsItLoads)
{
    setSetting(51, "2008");
    setSetting(54, "3");
    setSetting(64, "4");
    // Set to a value other than the stored 4, so the check at the end proves that loading the
    // window read the decimals from the set.
    state().gPriceDecimals = 2;
    QStringList got;
    ASSERT_TRUE(report5([&](FrmFind5& f) {
        got << f.windowTitle();
        // Boxes 0 and 2 hold the years and 1 and 3 the periods, start before end. Both years must
        // begin at the 2008 set above and both periods must stand at 3.
        for (int i : {0, 2})
            got << QStringLiteral("%1..%2=%3").arg(f.txtQJ[i]->minimum()).arg(f.txtQJ[i]->maximum()).arg(f.txtQJ[i]->text());
        for (int i : {1, 3})
            got << QStringLiteral("%1..%2=%3").arg(f.txtQJ[i]->minimum()).arg(f.txtQJ[i]->maximum()).arg(f.txtQJ[i]->text());
        // The upper level stops at the deepest level of the chart, which is 3 in this set.
        got << QStringLiteral("level %1..%2 %3").arg(f.KMJB[0]->text(), f.KMJB[1]->text()).arg(f.KMJB[1]->maximum());
        QStringList currencies;
        for (int i = 0; i < f.PC1->count(); ++i)
            currencies << f.PC1->itemText(i) + "=" + f.PC1->itemData(i).toString();
        got << currencies.join(',') + " @" + f.PC1->currentText();
        QStringList classes;
        for (int i = 0; i < f.PC0->count(); ++i)
            classes << f.PC0->itemData(i).toString();
        // These item classes must not be offered for the item filter.
        EXPECT_FALSE(classes.contains("6") || classes.contains("7") || classes.contains("8") || classes.contains("10")
                     || classes.contains("11"))
            << classes.join(',').toStdString();
        // Three digits: period mode is ticked, the date boxes are hidden and the period boxes are
        // visible, hence "101". Switching to dates below turns the last two into "10".
        got << QString::number(f.Option1->isChecked()) + QString::number(f.dtp[0]->isVisible())
                   + QString::number(f.txtQJ[0]->isVisible());
        got << f.Check4->text() + f.Check5->text() + f.Check1->text() + f.Check2->text();
        got << QString::number(f.PC0->isEnabled()) + QString::number(f.txtItem[0]->isEnabled());
        f.Check2->click();
        got << QString::number(f.PC0->isEnabled()) + QString::number(f.txtItem[0]->isEnabled());
        f.Option2->click();
        got << QString::number(f.dtp[0]->isVisible()) + QString::number(f.txtQJ[0]->isVisible())
               + f.dtp[0]->date().toString("yyyy-MM-dd");
        // Typed characters are dropped.
        f.txtQJ[1]->setFocus();
        // A typed 7 would otherwise change the period; the text must still be 3.
        QTest::keyClicks(f.txtQJ[1], "7");
        got << f.txtQJ[1]->text();
    }));
    EXPECT_EQ(got, QStringList({"数量金额明细账-过滤条件", "2008..2009=2009", "2008..2009=2009", "1..12=3", "1..12=3",
                                "level 1..3 3", "人民币(RMB)=1,美元(USD)=2,本位币=0 @人民币(RMB)", "101",
                                "包括未过账凭证显示禁用科目无发额不显示显示核算项目明细", "00", "11",
                                "10" + QDate::currentDate().toString("yyyy-MM-dd"), "3"}));
    EXPECT_EQ(state().gPriceDecimals, 4);

    // An empty chart: the levels stop at 1.
    c.execute("DELETE FROM tblAccount");
    ASSERT_TRUE(report5([&](FrmFind5& f) {
        EXPECT_EQ(f.KMJB[1]->maximum(), 1);
        EXPECT_EQ(f.KMJB[1]->text(), "1");
    }));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(QtyDetailWindowTest, TheEntryListFollowsTheFilter)
{
    c.execute("UPDATE tblAccount SET fIsLock = 1 WHERE fItemId = ?", {kBankAbc});
    // Cash now belongs to the foreign currency alone, so it drops out for 人民币 and comes back for
    // 美元 and for 本位币. The goods accounts carry currency 0 and are listed for every currency chosen
    // here.
    c.execute("UPDATE tblAccount SET fCurrencyId = 2 WHERE fItemId = ?", {kCash});
    // Period 1: an unposted line of 1405.01, a cancelled one of the
    // receivable.
    unposted(QDate(2009, 1, 10), kGoodsA, kRevenue, "10");
    unposted(QDate(2009, 1, 12), kReceivable, kRevenue, "20");
    // The date limit catches the second voucher only. The one of 10 January stays uncancelled and
    // is the sole movement that 无发额不显示 may find.
    c.execute("UPDATE tblVoucher SET fCancellation = 1 WHERE fDate >= ?", {QDate(2009, 1, 12)});
    struct Case {
        const char* name;
        std::function<void(FrmFind5&)> set;
        QStringList want;
    };
    // Codes are compared as text, not as a tree. "1405.01" sorts after "1405", so an upper end of
    // 1405 cuts the child off while a lower end of 1405 keeps it. With "1405'" as the lower end,
    // "1405" is shorter and falls out, while "1405.01" stays because "." sorts after the quote.
    const Case cases[] = {
        {"unlocked quantity accounts of the currency or of all", [](FrmFind5&) {},
         {"1122|()|0", "1405|()|0", "1405.01|()|0"}},
        {"disabled accounts too", [](FrmFind5& f) { f.Check5->click(); },
         {"1002.02|()|0", "1122|()|0", "1405|()|0", "1405.01|()|0"}},
        {"a foreign currency", [](FrmFind5& f) { choose(f.PC1, "美元(USD)"); },
         {"1001|()|0", "1122|()|0", "1405|()|0", "1405.01|()|0"}},
        {"本位币: every currency", [](FrmFind5& f) { choose(f.PC1, "本位币"); },
         {"1001|()|0", "1122|()|0", "1405|()|0", "1405.01|()|0"}},
        {"levels", [](FrmFind5& f) { f.KMJB[0]->setValue(2); }, {"1405.01|()|0"}},
        {"to 1405 leaves 1405.01 out", [](FrmFind5& f) { codes(f, "", "1405"); }, {"1122|()|0", "1405|()|0"}},
        {"from 1405 keeps it", [](FrmFind5& f) { codes(f, "1405", ""); }, {"1405|()|0", "1405.01|()|0"}},
        {"a quote in a code, compared as typed", [](FrmFind5& f) { codes(f, "1405'", ""); }, {"1405.01|()|0"}},
        {"customers after their account, by item code",
         [](FrmFind5& f) { customers(f); },
         {"1122|()|0", "1122|甲公司(C01)|41", "1122|乙公司(C02)|42", "1405|()|0", "1405.01|()|0"}},
        {"item codes trimmed",
         [](FrmFind5& f) {
             customers(f);
             // This is the lower end of the item range: with the blanks removed, C01 lies below
             // C02 and drops out. The account's own entry without an item is not touched by the
             // item range.
             f.txtItem[0]->setText(" C02 ");
         },
         {"1122|()|0", "1122|乙公司(C02)|42", "1405|()|0", "1405.01|()|0"}},
        {"无发额不显示: uncancelled lines, posted or not",
         [](FrmFind5& f) {
             // The receivable's voucher is cancelled, the revenue account keeps no quantities, and
             // 1405 has no line of its own, so the child 1405.01 is all that remains.
             periods(f, 2009, 1, 2009, 1);
             f.Check1->click();
         },
         {"1405.01|()|0"}},
        {"无发额不显示 by days",
         [](FrmFind5& f) {
             f.Check1->click();
             f.Option2->click();
             // Both ends are the day of the voucher, so the range has to include its first and its
             // last day.
             f.dtp[0]->setDate(QDate(2009, 1, 10));
             f.dtp[1]->setDate(QDate(2009, 1, 10));
         },
         {"1405.01|()|0"}},
    };
    // report5 runs afresh for every case, so the ticks and codes of one case do not reach the
    // next.
    for (const Case& k : cases) {
        QStringList got;
        ASSERT_TRUE(report5([&](FrmFind5& f) {
            k.set(f);
            // Builds the entry list without running the report, which lets a case look at the
            // filter alone.
            f.addMainSql();
            got = entries(f.entries());
        })) << k.name;
        EXPECT_EQ(got, k.want) << k.name;
    }
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();

    // Nothing matches: the message, an empty list, the window stays.
    ASSERT_TRUE(report5([&](FrmFind5& f) {
        codes(f, "1405.01", "");
        // The list is filled with one entry first, so the empty list after OK shows that the old
        // entry was cleared and not merely never there.
        f.addMainSql();
        EXPECT_EQ(f.entries().size(), 1);
        codes(f, "9", "");
        f.ok();
        EXPECT_TRUE(f.entries().isEmpty());
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(frmResult5Visible());
    }));
    EXPECT_EQ(hook.texts(), QStringList({"没有符合条件的记录!"}));
}

TEST_F(QtyDetailWindowTest, RangeChecksAndTheFilterLine)
{
    // A year of 13 periods is set up so that 13 can be chosen as a start and as an end period.
    setSetting(55, "13");
    database::writeCalendar(c, database::calendar::kFinance,
                            database::calendarRows(database::naturalStarts(2009, 13), 2009, 2010));
    balance({.account = kGoodsA, .beg = "100"});
    quantity(kGoodsA, "1", "0", "0");
    QStringList tips;
    ASSERT_TRUE(report5([&](FrmFind5& f) {
        codes(f, "1405.01", "1405.01");
        periods(f, 2009, 5, 2009, 4);
        f.ok();
        // Refused like 5 to 4 above: within one year, period 13 counts as later than period 12.
        periods(f, 2009, 13, 2009, 12);
        f.ok();
        EXPECT_FALSE(frmResult5Visible());
        periods(f, 2009, 1, 2009, 3);
        f.ok();
        ASSERT_TRUE(frmResult5Visible());
        tips << state().gReportTitleTip << frmResult5()->subtitle();
        // Period 12 to 13 is accepted, and so is a range that starts and ends in the same period;
        // neither adds a message.
        periods(f, 2009, 12, 2009, 13);
        f.ok();
        periods(f, 2009, 3, 2009, 3);
        f.ok();
        tips << state().gReportTitleTip;
        f.Option2->click();
        f.dtp[0]->setDate(QDate(2009, 1, 2));
        f.dtp[1]->setDate(QDate(2009, 1, 1));
        f.ok();
        // The same day at both ends is accepted too, so the dates add one message, from the
        // reversed pair before it.
        f.dtp[1]->setDate(QDate(2009, 1, 2));
        f.ok();
        f.dtp[1]->setDate(QDate(2009, 1, 31));
        f.ok();
        tips << state().gReportTitleTip << frmResult5()->subtitle();
    }));
    EXPECT_EQ(hook.texts(), QStringList({"起始期间应小于或等于截止期间!", "起始期间应小于或等于截止期间!",
                                         "起始日期应小于或等于截止日期!"}));
    // A single period is named once instead of as a range from itself to itself. In date mode the
    // line holds the two days and leaves the currency out. The shared title and the window's own
    // subtitle must agree after a run.
    EXPECT_EQ(tips, QStringList({"2009年第1期-2009年第3期，币别：人民币(RMB)", "2009年第1期-2009年第3期，币别：人民币(RMB)",
                                 "2009年第3期，币别：人民币(RMB)", "2009-01-02 至 2009-01-31",
                                 "2009-01-02 至 2009-01-31"}));
}

TEST_F(QtyDetailWindowTest, LayoutPerCurrencyAndDecimals)
{
    // No decimals for quantities, while prices keep two, so the formats of columns 8 and 9 have to
    // differ: "#,###" and "#,###.##".
    setSetting(63, "0");
    balance({.account = kCash, .beg = "68", .currency = 2, .begYB = "10"});
    quantity(kCash, "1", "0", "0", 2);
    QStringList got;
    auto layout = [&](FrmFind5& f, const char* currency) {
        choose(f.PC1, QString::fromUtf8(currency));
        f.ok();
        const ui::ListGrid& g = *frmResult5()->vsf1;
        // One digit per column, 1 when hidden. The foreign currency gives "00010": the rate and
        // the transaction-currency columns appear, while column 18 stays hidden in all three
        // layouts.
        QString hidden;
        for (int col : {6, 10, 15, 18, 21})
            hidden += g.colHidden(col) ? '1' : '0';
        got << QStringList{g.text(0, 7), g.text(1, 11), g.text(0, 12), g.text(1, 16), g.text(0, 17), g.text(1, 22),
                           hidden, QString::number(frmResult5()->templateId()), QString::number(state().gReportType),
                           g.data().colFormat(8), g.data().colFormat(9)}
                   .join('|');
    };
    ASSERT_TRUE(report5([&](FrmFind5& f) {
        codes(f, "1001", "1001");
        periods(f, 2009, 1, 2009, 1);
        layout(f, "人民币(RMB)");
        layout(f, "美元(USD)");
        // The foreign currency's price from the transaction-currency amounts.
        got << qtyDetailRows();
        layout(f, "本位币");
    }));
    EXPECT_EQ(got, QStringList({"借方|金额|贷方|金额|余额|金额|11111|60|60|#,###|#,###.##",
                                "借方|本位币|贷方|本位币|余额|本位币|00010|61|61|#,###|#,###.##",
                                "2009-01-01||期初余额||||||||||||借|1|10|10|68",
                                "2009-01-31||本期合计||个|||||个|||||借|1|10|10|68",
                                "2009-01-31||本年累计||个|||||个|||||借|1|10|10|68",
                                "借方|本位币|贷方|本位币|余额|本位币|11111|62|62|#,###|#,###.##"}));
    setSetting(63, "3");
    unloadLedgerWindows(); // a loaded filter window keeps what it read
    ASSERT_TRUE(report5([&](FrmFind5& f) {
        codes(f, "1001", "1001");
        f.ok();
        // Column 13 is the quantity of the credit side, so the new decimals must reach both sides
        // of the grid.
        EXPECT_EQ(frmResult5()->vsf1->data().colFormat(13), "#,###.###");
    }));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(QtyDetailWindowTest, PagesBalancesPricesAndTheEntrysOwnItem)
{
    // 1405.01: 10 units for 1,000; a debit of 5 for 500, then a credit of
    // 150 without quantity.
    balance({.account = kGoodsA, .beg = "1000", .in = "500", .out = "150"});
    quantity(kGoodsA, "10", "5", "0");
    posted(QDate(2009, 1, 15), kGoodsA, kRevenue, "500", "5", kGoodsA);
    // The credit has an amount but no quantity, so its own price stays empty while the price of
    // the balance moves: 1500 - 150 = 1350 for the same 15 units gives 90 instead of 100.
    posted(QDate(2009, 1, 20), kRevenue, kGoodsA, "150", "0", kGoodsA);
    // The receivable: 甲公司 owes -300 (3 units), 乙公司 200 (2 units).
    balance({.account = kReceivable, .beg = "-300", .detail = 8});
    quantity(kReceivable, "-3", "0", "0", 1, 1, 8);
    balance({.account = kReceivable, .beg = "200", .detail = 9});
    quantity(kReceivable, "2", "0", "0", 1, 1, 9);
    const QString word = scalar("SELECT fName FROM tblVoucherKey WHERE fItemId = 1");
    QStringList got;
    ASSERT_TRUE(report5([&](FrmFind5& f) {
        periods(f, 2009, 1, 2009, 1);
        customers(f);
        f.ok();
        ASSERT_TRUE(frmResult5Visible());
        FrmResult5* r = frmResult5();
        // 1001 1002.02 1122 1122/C01 1122/C02 1405 1405.01; cash has nothing.
        got << paging() + " " + r->statusText() + " " + r->lblTitle->text();
        // The last entry is 1405.01. Its five lines are the opening, the two vouchers, the period
        // total and the year total.
        r->end();
        got << paging() + " " + r->statusText() + " " + r->lblTitle->text();
        got << qtyDetailRows();
        // Three steps back from index 6 lead past 1405 and C02 to index 3, the receivable with
        // customer C01.
        r->back();
        r->back();
        r->back();
        got << paging() + " " + r->lblTitle->text();
        got << qtyDetailRows();
        // Unticked after OK: the item entry still shows its item alone.
        f.Check2->click();
        // One step further back is the receivable without an item. Its caption has no item part
        // and its figures cover both customers.
        r->back();
        got << r->lblTitle->text();
        got << qtyDetailRows();
        // Forward again to C01: the figures must be the customer's 300 and not the account's 100,
        // although the item tick is gone from the filter window.
        r->next();
        got << r->lblTitle->text();
        got << qtyDetailRows();
    }));
    EXPECT_EQ(got,
              QStringList({"0011 查询完成，总共0行！ 科目：1001--现金 币别：人民币(RMB)",
                           "1100 查询完成，总共5行！ 科目：1405.01--库存商品_甲商品 币别：人民币(RMB)",
                           "2009-01-01||期初余额||||||||||||借|10|100|1000|1000",
                           "2009-01-15|" + word + "-1|摘要|1|个|5|100|500|500||||||借|15|100|1500|1500",
                           "2009-01-20|" + word + "-2|摘要|1||||||个|||150|150|借|15|90|1350|1350",
                           "2009-01-31||本期合计||个|5|100|500|500|个|||150|150|借|15|90|1350|1350",
                           "2009-01-31||本年累计||个|5|100|500|500|个|||150|150|借|15|90|1350|1350",
                           "1111 科目：1122--应收账款 币别：人民币(RMB) 核算项目：甲公司(C01)",
                           "2009-01-01||期初余额||||||||||||贷|3|100|300|300",
                           "2009-01-31||本期合计||个|||||个|||||贷|3|100|300|300",
                           "2009-01-31||本年累计||个|||||个|||||贷|3|100|300|300",
                           "科目：1122--应收账款 币别：人民币(RMB)",
                           "2009-01-01||期初余额||||||||||||贷|1|100|100|100",
                           "2009-01-31||本期合计||个|||||个|||||贷|1|100|100|100",
                           "2009-01-31||本年累计||个|||||个|||||贷|1|100|100|100",
                           "科目：1122--应收账款 币别：人民币(RMB) 核算项目：甲公司(C01)",
                           "2009-01-01||期初余额||||||||||||贷|3|100|300|300",
                           "2009-01-31||本期合计||个|||||个|||||贷|3|100|300|300",
                           "2009-01-31||本年累计||个|||||个|||||贷|3|100|300|300"}));

    // One entry: no paging at all.
    ASSERT_TRUE(report5([&](FrmFind5& f) {
        codes(f, "1405.01", "1405.01");
        // One entry is the first and the last page at once, so no direction is left.
        f.ok();
        EXPECT_EQ(paging(), "0000");
    }));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(QtyDetailWindowTest, DatesTakeTheFinancePeriodsThatHoldThem)
{
    // Period 13 of 2009 is 31 December alone; 1 to 30 December is period 12.
    database::writeCalendar(c, database::calendar::kFinance,
                            database::calendarRows(database::naturalStarts(2009, 13), 2009, 2010));
    setSetting(55, "13");
    // The two periods get different balances, 120 for 12 units and 130 for 13, at the same price
    // of 10. The quantity and the amount therefore tell which period was read.
    balance({.account = kGoodsA, .beg = "120", .period = 12});
    quantity(kGoodsA, "12", "0", "0", 1, 12);
    balance({.account = kGoodsA, .beg = "130", .period = 13});
    quantity(kGoodsA, "13", "0", "0", 1, 13);
    QStringList got;
    ASSERT_TRUE(report5([&](FrmFind5& f) {
        codes(f, "1405.01", "1405.01");
        f.Option2->click();
        // In a calendar of twelve months this day would fall in period 12 and open with 120; here
        // it must find period 13 and open with 130.
        f.dtp[0]->setDate(QDate(2009, 12, 31));
        f.dtp[1]->setDate(QDate(2009, 12, 31));
        f.ok();
        got << qtyDetailRows();
        f.dtp[0]->setDate(QDate(2009, 12, 30));
        f.ok();
        // The two header rows are taken off. The range now touches periods 12 and 13, and the six
        // lines are twice the three of the single period above.
        got << QString::number(frmResult5()->vsf1->rows() - 2);
    }));
    EXPECT_EQ(got, QStringList({"2009-12-31||期初余额||||||||||||借|13|10|130|130",
                                "2009-12-31||本期合计||个|||||个|||||借|13|10|130|130",
                                "2009-12-31||本年累计||个|||||个|||||借|13|10|130|130", "6"}));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(QtyDetailWindowTest, TheResultWindowKeepsItsOwnListFilterAndCancel)
{
    balance({.account = kGoodsA, .beg = "100"});
    quantity(kGoodsA, "1", "0", "0");
    QString title;
    ASSERT_TRUE(report5([&](FrmFind5& f) {
        // Two entries match, 1405 and 1405.01, so there is a second page to turn to after the
        // other report has run.
        codes(f, "1405", "");
        f.ok();
        // Cancel while the result is on screen: hidden, kept.
        f.cancel();
    }));
    ASSERT_TRUE(frmResult5Visible());
    ASSERT_TRUE(frmFind5Loaded());
    EXPECT_FALSE(frmFind5()->isVisible());
    EXPECT_EQ(frmResult5()->pages().size(), 2);
    // The detail ledger runs its own list meanwhile.
    clsQZERPZB entry;
    // A second report in the same session. It fills the shared entry list and sets its own title,
    // and the quantity window has to stay unaffected by both.
    entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
    ASSERT_TRUE(onModalWindow<FrmFind2>([&] { entry.report2(QString::fromUtf8(callerkeys::kLedger)); },
                                        [](FrmFind2& f) {
                                            f.txt[0]->setText("1002");
                                            f.txt[1]->setText("1002.02");
                                            f.ok();
                                        }));
    ASSERT_TRUE(frmResult2Visible());
    EXPECT_GE(state().gEntries.size(), 3);
    // Were the page taken from the shared list, an account under 1002 would appear here. The
    // expected 1405.01 comes from the window's own copy, and the template id and subtitle are
    // still those of its own run.
    frmResult5()->next();
    EXPECT_EQ(frmResult5()->lblTitle->text(), "科目：1405.01--库存商品_甲商品 币别：人民币(RMB)");
    EXPECT_EQ(frmResult5()->statusText(), "查询完成，总共3行！");
    EXPECT_EQ(frmResult5()->templateId(), 60);
    EXPECT_EQ(frmResult5()->subtitle(), "2009年第1期，币别：人民币(RMB)");
    // 过滤 shows the same window with its values.
    frmResult5()->button("Filter")->trigger();
    EXPECT_TRUE(frmFind5()->isVisible());
    EXPECT_EQ(frmFind5()->txt[0]->text(), "1405");
    // Closing the result unloads the filter window.
    frmResult5()->close();
    // Qt deletes such windows later, from the event loop. No loop runs at this point, so the
    // pending deletions are carried out by hand before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmFind5Loaded());
    // Without a result on screen cancel unloads it.
    ASSERT_TRUE(report5([](FrmFind5& f) { f.cancel(); }));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmFind5Loaded());
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(QtyDetailWindowTest, AFailedEntryQueryStopsOk)
{
    // With customers ticked, the entry query reads this table; without it the query fails, which
    // is the error the test needs.
    c.execute("ALTER TABLE tblAccountHSDetail RENAME TO tblAccountHSDetailAside");
    ASSERT_TRUE(report5([](FrmFind5& f) {
        customers(f);
        f.ok();
        // OK has to catch the error itself: the filter window stays open for another try and no
        // result window comes up.
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(frmResult5Loaded() && frmResult5Visible());
    }));
    // The table gets its name back before the next assertion, which would leave the test early if
    // it failed.
    c.execute("ALTER TABLE tblAccountHSDetailAside RENAME TO tblAccountHSDetail");
    ASSERT_EQ(hook.messages().size(), 1);
    // A database error is shown as critical, and the count above makes sure it is reported once.
    EXPECT_EQ(hook.messages().first().icon, ui::Icon::Critical);
}

} // namespace

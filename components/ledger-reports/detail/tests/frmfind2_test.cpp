// The detail ledger end to end, headless: clsQZERPZB.report2 and its filter
// window (checks, the entry list), the result window (navigation, the jump,
// the voucher link) and the drill-down from the general ledger.
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "common/voucherentry.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/detail/frmfind2.h"
#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/detail/ledgerentries.h"
#include "components/ledger-reports/general/frmfind1.h"
#include "components/ledger-reports/general/frmresult1.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/shared/detailfill.h"
#include "components/ledger-reports/shared/detailrows.h"
#include "components/ledger-reports/tests/fakeviewer.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "components/voucher/entry/frmvoucher.h"
#include "components/voucher/clsvoucher.h"
#include "database/calendar.h"
#include "platform/db/idlesessions.h"
#include "platform/testkit/textcapture.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

const QString kKey = QString::fromUtf8(callerkeys::kLedger);

// processEvents alone may leave objects released with deleteLater alive, so the deferred deletes
// are sent explicitly. Checks such as frmFind2Loaded() after a close depend on this.
void settle()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The account picker: answers the account set in `answer` (id), or nothing.
struct FakeAccountPicker final : entry::voucher::clsBasicInfo {
    // Static, because the picker is created by the factory given to Stand and the test holds no
    // instance: it sets the answer and reads the count through the class.
    static inline QString answer;
    static inline int picks = 0;
    int init(const QString&, const QString&, const QString&, const QString&) override { return 0; }
    int kmFun(const QString&, const QString&, const QString&, short call) override
    {
        EXPECT_EQ(call, 1);
        ++picks;
        return 0;
    }
    int voucherKeyFun(const QString&) override { return 0; }
    int moneyRateFun(const QString&) override { return 0; }
    int kmShowFun(const QString&, const QString&) override { return 0; }
    int moneyRateShowFun(const QString&) override { return 0; }
    int voucherKeyShowFun(const QString&) override { return 0; }
    int expFun(const QString&) override { return 0; }
    QString FNumber() const override { return answer.isEmpty() ? QString() : "code"; }
    QString fName() const override { return {}; }
    // An empty answer stands for nothing picked: a blank code and the id "0".
    QString fItemId() const override { return answer.isEmpty() ? "0" : answer; }
};

class DetailLedgerWindowTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;

    // Cash opens at 100, takes in 80 and pays out 30, so its posted figures end at 150. Negative
    // openings are credit balances: 农行 starts with 20 on the credit side and a receipt of 5 leaves
    // 15. The parent bank account gets a balance row of its own with the same figures.
    void SetUp() override
    {
        LedgerSetTest::SetUp();
        balance({.account = kCash, .beg = "100", .in = "80", .out = "30"});
        balance({.account = kBankAbc, .beg = "-20", .in = "5"});
        balance({.account = kBank, .beg = "-20", .in = "5"});
        // Posted lines of period 1; one unposted voucher.
        unposted(QDate(2009, 1, 5), kCash, kRevenue, "80");
        unposted(QDate(2009, 1, 6), kRevenue, kCash, "30");
        unposted(QDate(2009, 1, 9), kBankAbc, kRevenue, "5");
        // Posts the three vouchers made so far. It has to run before the next insert, or voucher 4
        // would be posted as well and its 7 would turn up in the posted-only runs.
        c.execute("UPDATE tblVoucher SET fPosted = 1");
        unposted(QDate(2009, 1, 20), kCash, kRevenue, "7");
    }

    // report2 on a fresh instance; act runs on the modal filter window.
    int report2(const std::function<void(FrmFind2&)>& act)
    {
        bool acted = false;
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<FrmFind2*>(QApplication::activeModalWidget());
            if (!f)
                return;
            acted = true;
            act(*f);
            // An act that leaves the window open would keep report2 from returning, so it is
            // cancelled here.
            if (QApplication::activeModalWidget() == f)
                f->cancel();
        });
        clsQZERPZB entry;
        entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
        const int answer = entry.report2(kKey);
        acted_ = acted;
        return answer;
    }
    bool acted_ = false;

    // The first account code of the grid's subtitle and the entry index.
    QString onScreen()
    {
        return frmResult2()->lblTitle->text() + " @" + QString::number(state().gItemIndex);
    }
    // Enabled states of toolbar positions 1, 3, 5 to 8.
    QString buttons()
    {
        // The six positions are 过滤, 跳转, 首页, 后退, 前进 and 末页 in that order. So 110011 means the first
        // of several entries, 111100 the last, and 110000 a list of one.
        QString s;
        for (int pos : {1, 3, 5, 6, 7, 8})
            s += frmResult2()->toolAt(pos)->isEnabled() ? '1' : '0';
        return s;
    }
    // Rows of the grid below the header: columns 0, 3, 6, 11, 13, 14, 16.
    QStringList rows()
    {
        const ui::ListGrid& g = *frmResult2()->vsf1;
        QStringList out;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            QStringList cells;
            // In order: voucher id, date, summary, debit, credit, direction, balance. An opening
            // row has the id 0 and a total row an empty one.
            for (int col : {0, 3, 6, 11, 13, 14, 16})
                cells << g.text(r, col);
            out << cells.join('|');
        }
        return out;
    }
};

// Runs the menu command with the code bound 1001 and checks the filter's defaults, the grid, the
// painted text and the toolbar. The balance goes 100 + 80 = 180, then 180 - 30 = 150. Voucher 4
// with its 7 is unposted and stays out, since nothing ticked in the filter asks for it.
TEST_F(DetailLedgerWindowTest, TheMenuCommandFillsTheFirstEntry)
{
    QString caption;
    QStringList classes;
    report2([&](FrmFind2& f) {
        caption = f.windowTitle();
        for (int i = 0; i < f.PC0->count(); ++i)
            classes << f.PC0->itemText(i) + "=" + f.PC0->itemData(i).toString();
        EXPECT_TRUE(f.Option1->isChecked());
        EXPECT_FALSE(f.dtp[0]->isVisibleTo(&f));
        EXPECT_TRUE(f.txtQJ[0]->isVisibleTo(&f));
        EXPECT_EQ(f.dtp[1]->date(), QDate::currentDate());
        EXPECT_FALSE(f.PC0->isEnabled());
        EXPECT_FALSE(f.txtItem[1]->isEnabled());
        f.Check2->click();
        EXPECT_TRUE(f.PC0->isEnabled());
        EXPECT_TRUE(f.ImgSeekItem[0]->isEnabled());
        f.Check2->click();
        f.Option2->click();
        EXPECT_TRUE(f.dtp[0]->isVisibleTo(&f));
        EXPECT_FALSE(f.txtQJ[3]->isVisibleTo(&f));
        f.Option1->click();
        // An upper bound without a lower one: 1001 is the lowest code in the set, so one entry
        // remains.
        f.txt[1]->setText("1001");
        f.PC1->setCurrentIndex(0); // 人民币
        f.cmdXPOK->click();
    });
    EXPECT_TRUE(acted_);
    EXPECT_EQ(caption, "明细分类账-过滤条件");
    EXPECT_FALSE(classes.isEmpty());
    // The equals sign in front pins the whole id, so "=6" does not match a class 16.
    for (const QString& c : classes)
        for (const char* left : {"=6", "=7", "=8", "=10", "=11"})
            EXPECT_FALSE(c.endsWith(left)) << c.toStdString();
    ASSERT_TRUE(frmResult2Visible());
    FrmResult2* r = frmResult2();
    EXPECT_EQ(r->windowTitle(), "明细分类账");
    EXPECT_EQ(r->Label1->text(), "明细分类账");
    EXPECT_EQ(r->lblTitle->text(), "科目：1001--现金 币别：人民币(RMB)");
    EXPECT_EQ(state().gPrintSubTitle, "科目：1001--现金 币别：人民币(RMB)");
    EXPECT_EQ(state().gReportTitleTip, state().gPrintSubTitle);
    EXPECT_EQ(state().gReportType, 5);
    EXPECT_EQ(r->templateId(), 5);
    EXPECT_EQ(r->statusText(), "查询完成，总共5行！");
    EXPECT_EQ(rows(), QStringList({"0|2009-01-01|期初余额|100||借|100", "1|2009-01-05|摘要|80||借|180",
                                   "2|2009-01-06|摘要||30|借|150", "|2009-01-31|本期合计|80|30|借|150",
                                   "|2009-01-31|本年累计|80|30|借|150"}));
    // As painted: each figure whole, and an amount that is zero left empty.
    {
        const std::unique_ptr<testkit::TextCapture> shown = testkit::TextCapture::of(*r->vsf1);
        QStringList painted;
        for (const testkit::PaintedText& t : shown->texts()) {
            painted << t.text;
            EXPECT_TRUE(t.whole()) << t.text.toStdString();
        }
        for (const char* figure : {"100.00", "80.00", "30.00", "180.00", "150.00"})
            EXPECT_TRUE(painted.contains(QString::fromLatin1(figure))) << figure << " in " << painted.join('|').toStdString();
        EXPECT_FALSE(painted.contains("0") || painted.contains("0.00")) << painted.join('|').toStdString();
    }
    EXPECT_EQ(r->vsf1->row(), 5);
    EXPECT_EQ(buttons(), "110000"); // one entry
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    EXPECT_FALSE(state().holdsConnection());
    // The toolbar by position and the relation menu.
    QStringList tools;
    for (int pos = 1; pos <= 19; ++pos) {
        QAction* a = r->toolAt(pos);
        // A star marks a hidden action, a hyphen a separator, so one string fixes order, text and
        // visibility of all 19 positions.
        tools << (a->isSeparator() ? "-" : a->text()) + (a->isVisible() ? "" : "*");
    }
    EXPECT_EQ(tools.join(' '), "过滤 - 跳转 - 首页 后退 前进 末页 - 预览 打印 - 明细账* 外币* 流量* -* 关闭 -* 明细账*");
    EXPECT_EQ(r->MenuRelationReport->title(), "关联凭证(&R)");
    EXPECT_EQ(r->menuItem("MenuRelationReportSeek")->shortcut(), QKeySequence("Ctrl+R"));
    EXPECT_EQ(r->getDetail(2009, 1, "A1"), 0);
}

// Calls readLedgerEntries directly, without windows, on a set prepared so that the conditions have
// something to drop. 6001 is locked, 1001 is tied to currency 1 and 1002.02 to currency 2, and
// 1122 carries the item classes 1 and 5.
TEST_F(DetailLedgerWindowTest, TheEntryListFollowsTheFilter)
{
    c.execute("UPDATE tblAccount SET fIsLock = 1 WHERE fItemId = ?", {kRevenue});
    c.execute("UPDATE tblAccount SET fCurrencyId = 1 WHERE fItemId = ?", {kCash});
    c.execute("UPDATE tblAccount SET fCurrencyId = 2 WHERE fItemId = ?", {kBankAbc});
    c.execute("UPDATE tblAccount SET fDetailId = ? WHERE fItemId = ?", {kReceivable, kReceivable});
    c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1), (?, 5)", {kReceivable, kReceivable});
    // The new customer has the highest id, 44, but the lowest code, C00. It must come first among
    // the items, which shows that the order follows the code and not the id.
    c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
              "fIsDetail, fDepth, fIsLock) VALUES (44, 'C00', '丙公司', '丙公司', 'C00', 1, 0, 1, 1, 0)");
    c.execute("UPDATE tblVoucher SET fCancellation = 1 WHERE fInterId = 3"); // the only line of 1002.02
    struct Case {
        const char* name;
        std::function<void(EntryChoice&)> set;
        QStringList entries; // code|item title|item id
    };
    // Each case changes a few fields, or none, of a common choice: levels 1 to 3 and period
    // 200901. The lower bound " 1122" with its leading blank sorts before the digits, so it cuts
    // nothing off; item codes, in contrast, are trimmed.
    const Case cases[] = {
        {"every unlocked account, one entry each", [](EntryChoice&) {},
         {"1001|()|0", "1002|()|0", "1002.01|()|0", "1002.01.03|()|0", "1002.02|()|0", "1122|()|0"}},
        {"locked accounts too", [](EntryChoice& q) { q.withLocked = true; },
         {"1001|()|0", "1002|()|0", "1002.01|()|0", "1002.01.03|()|0", "1002.02|()|0", "1122|()|0", "6001|()|0"}},
        {"a code range ending on a parent keeps the start's children only",
         [](EntryChoice& q) {
             q.codeFrom = "1002";
             q.codeTo = "1002.01";
         },
         {"1002|()|0", "1002.01|()|0"}},
        {"codes as typed, blanks included", [](EntryChoice& q) { q.codeFrom = " 1122"; },
         {"1001|()|0", "1002|()|0", "1002.01|()|0", "1002.01.03|()|0", "1002.02|()|0", "1122|()|0"}},
        {"levels", [](EntryChoice& q) { q.levelFrom = 2; },
         {"1002.01|()|0", "1002.01.03|()|0", "1002.02|()|0"}},
        {"a currency keeps its own accounts and those of all currencies",
         [](EntryChoice& q) { q.currencyId = 2; },
         {"1002|()|0", "1002.01|()|0", "1002.01.03|()|0", "1002.02|()|0", "1122|()|0"}},
        {"only accounts with lines of uncancelled vouchers, posted or not, in the periods",
         [](EntryChoice& q) {
             // 1002.02 drops out because its one voucher is cancelled. 1001 and 6001 stay, the
             // latter because locked accounts are admitted here.
             q.activeOnly = true;
             q.withLocked = true;
         },
         {"1001|()|0", "6001|()|0"}},
        {"in the days", [](EntryChoice& q) {
             q.activeOnly = true;
             q.withLocked = true;
             q.byDate = true;
             // Both bounds on one day still cover it whole: voucher 2 of 6 January touches 1001
             // and 6001.
             q.fromDate = QDate(2009, 1, 6);
             q.toDate = QDate(2009, 1, 6);
         },
         {"1001|()|0", "6001|()|0"}},
        {"none in other periods", [](EntryChoice& q) {
             q.activeOnly = true;
             q.firstKey = q.lastKey = 200902;
         },
         {}},
        {"customers below the accounts that carry the class, in code order",
         [](EntryChoice& q) {
             // Starting at 1100 leaves out cash and bank, and 6001 is locked, so 1122 stands alone
             // with its plain entry and one entry per customer.
             q.perItem = true;
             q.itemClassId = 1;
             q.codeFrom = "1100";
         },
         {"1122|()|0", "1122|丙公司(C00)|44", "1122|甲公司(C01)|41", "1122|乙公司(C02)|42"}},
        {"item codes trimmed", [](EntryChoice& q) {
             q.perItem = true;
             q.itemClassId = 1;
             q.codeFrom = "1100";
             q.itemFrom = " C01 ";
             q.itemTo = "C01  ";
         },
         {"1122|()|0", "1122|甲公司(C01)|41"}},
        {"a class the account does not carry", [](EntryChoice& q) {
             // 1122 has classes 1 and 5 but not 2, so the join adds nothing and the plain entry
             // remains.
             q.perItem = true;
             q.itemClassId = 2;
             q.codeFrom = "1100";
         },
         {"1122|()|0"}},
    };
    for (const Case& k : cases) {
        EntryChoice q;
        q.levelFrom = 1;
        q.levelTo = 3;
        q.firstKey = q.lastKey = 200901;
        k.set(q);
        QStringList got;
        for (const LedgerEntry& e : readLedgerEntries(c, q)) {
            got << e.itemTitle.section("--", 0, 0) + "|" + e.hsItemTitle + "|" + e.hsItemId;
            // The compared strings hold no account id; it is checked against the table by code.
            const QString id = scalar("SELECT fItemId FROM tblAccount WHERE fNumber = ?", {e.itemTitle.section("--", 0, 0)});
            EXPECT_EQ(e.itemId, id);
        }
        EXPECT_EQ(got, k.entries) << k.name;
    }
    EntryChoice only;
    only.codeFrom = only.codeTo = "1002.01";
    only.levelTo = 3;
    const QVector<LedgerEntry> one = readLedgerEntries(c, only);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].itemTitle, "1002.01--工行");
}

// Each refused OK must leave the filter window open after one warning, so that the same window can
// be corrected and tried again. The order of the steps matters: the wrong periods 5 and 3 stay in
// place while the date mode is tested, which shows that they are ignored there.
TEST_F(DetailLedgerWindowTest, OkChecksItsChoiceAndKeepsTheWindowOpen)
{
    report2([&](FrmFind2& f) {
        f.txtQJ[1]->setValue(5);
        f.txtQJ[3]->setValue(3);
        f.cmdXPOK->click();
        EXPECT_EQ(hook.lastText(), "起始期间应小于或等于截止期间!");
        // The date mode ignores the periods and checks the days.
        f.Option2->click();
        f.dtp[0]->setDate(QDate(2009, 1, 6));
        f.dtp[1]->setDate(QDate(2009, 1, 5));
        f.cmdXPOK->click();
        EXPECT_EQ(hook.lastText(), "起始日期应小于或等于截止日期!");
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(hook.last()->title, kTitle);
        f.dtp[1]->setDate(QDate(2009, 1, 6));
        // A lower bound of 9 sorts above 6001, the highest code, so the entry list comes out
        // empty.
        f.txt[0]->setText("9");
        f.cmdXPOK->click();
        EXPECT_EQ(hook.lastText(), "没有符合条件的记录!");
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(frmResult2Loaded());
        // Equal days pass: the lines of that day, the opening of its period.
        f.txt[0]->setText("1001");
        f.txt[1]->setText("1001");
        f.cmdXPOK->click();
    });
    EXPECT_EQ(hook.messages().size(), 3);
    ASSERT_TRUE(frmResult2Visible());
    // 6 January holds voucher 2 alone, so the balance goes 100 - 30 = 70. The totals still carry
    // the 80 and 30 of the whole period.
    EXPECT_EQ(rows(), QStringList({"0|2009-01-01|期初余额|100||借|100", "2|2009-01-06|摘要||30|借|70",
                                   "|2009-01-31|本期合计|80|30|借|70", "|2009-01-31|本年累计|80|30|借|70"}));
}

// While the filter window waits for the user the result window is made,
// hidden; cancelling leaves it unseen, and the next run fills and shows it.
TEST_F(DetailLedgerWindowTest, TheResultWindowIsMadeHiddenWhileTheFilterWaits)
{
    FrmResult2* made = nullptr;
    report2([&](FrmFind2& f) {
        // The window's own posted work (this runs inside another posted call).
        QCoreApplication::sendPostedEvents(&f);
        ASSERT_TRUE(frmResult2Loaded());
        made = frmResult2();
        EXPECT_FALSE(frmResult2Visible());
        EXPECT_TRUE(made->testAttribute(Qt::WA_WState_Polished));
    });
    settle();
    EXPECT_FALSE(frmFind2Loaded()); // cancelled with no result on screen: closed
    ASSERT_TRUE(frmResult2Loaded());
    EXPECT_EQ(frmResult2(), made);
    EXPECT_FALSE(frmResult2Visible());
    report2([&](FrmFind2& f) {
        settle();
        f.txt[1]->setText("1001");
        f.PC1->setCurrentIndex(0);
        f.cmdXPOK->click();
    });
    ASSERT_TRUE(frmResult2Visible());
    // The same pointer shows that the second run reuses the hidden window and makes no new one.
    EXPECT_EQ(frmResult2(), made);
    EXPECT_EQ(made->statusText(), "查询完成，总共5行！");
    EXPECT_EQ(rows().size(), 5);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    // As painted, the whole window: the heading, the subtitle (drawn in runs
    // of one script each) and the figures, every run whole.
    settle(); // the maximised size applied, as on screen
    const std::unique_ptr<testkit::TextCapture> shown = testkit::TextCapture::of(*made);
    for (const char* text : {"明细分类账", "科目：", "现金", "币别：人民币", "100.00", "180.00", "150.00"})
        EXPECT_FALSE(shown->find(QString::fromUtf8(text)).isEmpty()) << text;
    for (const testkit::PaintedText& t : shown->texts())
        EXPECT_TRUE(t.whole()) << t.text.toStdString();
}

// The range 1002 to 1002.02 takes in four accounts; the lowest level 2 drops 1002 itself and
// leaves 1002.01, 1002.01.03 and 1002.02 at positions 0 to 2. Steps are made both by triggering
// the button and by calling the command, and a step whose button is disabled must change nothing.
TEST_F(DetailLedgerWindowTest, NavigationWalksTheListAndStopsAtBothEnds)
{
    report2([](FrmFind2& f) {
        f.txt[0]->setText("1002");
        f.txt[1]->setText("1002.02");
        f.KMJB[0]->setValue(2);
        f.cmdXPOK->click();
    });
    ASSERT_TRUE(frmResult2Visible());
    FrmResult2* r = frmResult2();
    ASSERT_EQ(state().gEntries.size(), 3);
    EXPECT_EQ(onScreen(), "科目：1002.01--工行 币别：人民币(RMB) @0");
    EXPECT_EQ(buttons(), "110011");
    r->back(); // disabled: nothing
    EXPECT_EQ(state().gItemIndex, 0);
    r->button("Next")->trigger();
    EXPECT_EQ(onScreen(), "科目：1002.01.03--工行三分户 币别：人民币(RMB) @1");
    EXPECT_EQ(buttons(), "111111");
    r->next();
    EXPECT_EQ(onScreen(), "科目：1002.02--农行 币别：人民币(RMB) @2");
    EXPECT_EQ(buttons(), "111100");
    EXPECT_EQ(rows(), QStringList({"0|2009-01-01|期初余额||20|贷|20", "3|2009-01-09|摘要|5||贷|15",
                                   "|2009-01-31|本期合计|5||贷|15", "|2009-01-31|本年累计|5||贷|15"}));
    r->end(); // disabled
    r->first();
    EXPECT_EQ(onScreen(), "科目：1002.01--工行 币别：人民币(RMB) @0");
    r->end();
    EXPECT_EQ(state().gItemIndex, 2);
    // The filter shown again and changed without OK: the next step takes the
    // new currency with the same list.
    r->button("Filter")->trigger();
    FrmFind2* f = frmFind2();
    ASSERT_TRUE(f->isVisible());
    // 美元 is a foreign currency, so the same step also switches the grid to template 6 with two
    // header rows.
    f->PC1->setCurrentIndex(1); // 美元
    f->Check4->setChecked(true);
    r->back();
    EXPECT_EQ(onScreen(), "科目：1002.01.03--工行三分户 币别：美元(USD) @1");
    EXPECT_EQ(r->templateId(), 6);
    EXPECT_EQ(state().gReportType, 6);
    EXPECT_EQ(r->vsf1->fixedRows(), 2);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    // Closing the result window closes the filter; the next command starts afresh.
    r->close();
    settle();
    EXPECT_FALSE(frmFind2Loaded());
    report2([](FrmFind2& f) {
        // An empty code shows that this is a new filter window: the old one still had 1002 in the
        // field.
        EXPECT_EQ(f.txt[0]->text(), "");
        f.cmdXPClose->click();
    });
}

// Three entries share account 3006, at positions 5 to 7: the plain one, then customers 41 and 42.
// The jump must land on 5, from where one step reaches the entry of 甲公司 at 6.
TEST_F(DetailLedgerWindowTest, TheJumpFindsTheFirstEntryOfAnAccountInTheList)
{
    Stand<entry::voucher::clsBasicInfo> picker([] { return std::make_unique<FakeAccountPicker>(); });
    c.execute("UPDATE tblAccount SET fDetailId = ? WHERE fItemId = ?", {kReceivable, kReceivable});
    c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1)", {kReceivable});
    report2([](FrmFind2& f) {
        f.Check2->click();
        f.cmdXPOK->click();
    });
    ASSERT_TRUE(frmResult2Visible());
    FrmResult2* r = frmResult2();
    QStringList list;
    for (const LedgerEntry& e : state().gEntries)
        list << e.itemId + ":" + e.hsItemId;
    EXPECT_EQ(list.mid(5), QStringList({"3006:0", "3006:41", "3006:42", "3007:0"}));
    FakeAccountPicker::answer = QString::number(kReceivable);
    r->button("Skip")->trigger();
    EXPECT_EQ(onScreen(), "科目：1122--应收账款 币别：人民币(RMB) @5");
    r->next();
    EXPECT_EQ(onScreen(), "科目：1122--应收账款 币别：人民币(RMB) 核算项目：甲公司(C01) @6");
    EXPECT_TRUE(hook.messages().isEmpty());
    // Not in the list, or nothing picked: the message, the entry stays.
    for (const QString& answer : {QStringLiteral("99999"), QString()}) {
        FakeAccountPicker::answer = answer;
        r->seekAccount();
        EXPECT_EQ(hook.lastText(), "当前科目不在选定的范围内!");
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(state().gItemIndex, 6);
    }
    EXPECT_EQ(FakeAccountPicker::picks, 3);
}

// The two vouchers get the ids 5 and 6 after the four of SetUp and stay unposted, so Check4 must
// be ticked for them to show. The plain entry adds both customers, 40 + 9 = 49; the entry of 甲公司
// at position 1 stops at 40.
TEST_F(DetailLedgerWindowTest, AnEntryWithItemShowsThatItemsLinesOnly)
{
    c.execute("UPDATE tblAccount SET fDetailId = ? WHERE fItemId = ?", {kReceivable, kReceivable});
    c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1)", {kReceivable});
    unposted(QDate(2009, 1, 11), kReceivable, kRevenue, "40", 8); // 甲公司
    unposted(QDate(2009, 1, 12), kReceivable, kRevenue, "9", 9);  // 乙公司
    report2([](FrmFind2& f) {
        f.txt[0]->setText("1122");
        f.txt[1]->setText("1122");
        f.Check4->setChecked(true);
        f.Check2->click();
        f.cmdXPOK->click();
    });
    ASSERT_EQ(state().gEntries.size(), 3);
    EXPECT_EQ(rows(), QStringList({"5|2009-01-11|摘要|40||借|40", "6|2009-01-12|摘要|9||借|49",
                                   "|2009-01-31|本期合计|49||借|49", "|2009-01-31|本年累计|49||借|49"}));
    // Unticked in the filter shown again, the entry titled with 甲公司 still
    // shows 甲公司's lines only.
    frmResult2()->button("Filter")->trigger();
    frmFind2()->Check2->click();
    frmResult2()->next();
    EXPECT_EQ(onScreen(), "科目：1122--应收账款 币别：人民币(RMB) 核算项目：甲公司(C01) @1");
    EXPECT_EQ(rows(), QStringList({"5|2009-01-11|摘要|40||借|40", "|2009-01-31|本期合计|40||借|40",
                                   "|2009-01-31|本年累计|40||借|40"}));
}

// Rows of the grid: 0 the header, 1 the opening, 2 and 3 vouchers 1 and 2, 4 and 5 the totals. The
// viewer must be called for rows 2 and 3 and for no other.
TEST_F(DetailLedgerWindowTest, TheVoucherLinkOpensOnlyVoucherLines)
{
    Stand<entry::voucher::clsVoucher> viewer([] { return std::make_unique<FakeViewer>(); });
    FakeViewer::shown.clear();
    report2([](FrmFind2& f) {
        f.txt[1]->setText("1001");
        f.cmdXPOK->click();
    });
    FrmResult2* r = frmResult2();
    ASSERT_EQ(r->vsf1->rows(), 6);
    r->show();
    QApplication::setActiveWindow(r);
    // Opening row, line 1 by the menu item, line 2 by Ctrl+R, the totals, the header.
    r->vsf1->setRow(1);
    r->showVoucher();
    r->vsf1->setRow(2);
    r->menuItem("MenuRelationReportSeek")->trigger();
    r->vsf1->setRow(3);
    r->runRelation(); // as a double-click or Enter does
    for (int row : {4, 5, 0}) {
        r->vsf1->setRow(row);
        r->showVoucher();
    }
    EXPECT_EQ(FakeViewer::shown, QList<qint32>({1, 2}));
    // An empty grid: nothing.
    layoutDetailGrid(*r->vsf1, 1);
    r->showVoucher();
    EXPECT_EQ(FakeViewer::shown.size(), 2);
    EXPECT_TRUE(hook.messages().isEmpty());
}

// Uses the real voucher component in place of the fake viewer. The timer is set before
// showVoucher, because that call blocks in the modal voucher window; the timer's function reads
// the title and the id and closes it. Row 3 is voucher 2.
TEST_F(DetailLedgerWindowTest, ALineOpensItsVoucherReadOnly)
{
    Stand<entry::voucher::clsVoucher> viewer([] { return std::make_unique<voucher::clsVoucher>(); });
    report2([](FrmFind2& f) {
        f.txt[1]->setText("1001");
        f.cmdXPOK->click();
    });
    FrmResult2* r = frmResult2();
    r->vsf1->setRow(3);
    QString seen;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<voucher::FrmVoucher*>(QApplication::activeModalWidget());
        if (!w)
            return;
        seen = w->windowTitle() + "|" + w->txtFInterId->text();
        w->close();
    });
    r->showVoucher();
    EXPECT_EQ(seen, "凭证-查看|2");
}

// dayPeriodKey gives year * 100 + period from the calendar, so 31 December becomes 200913 and the
// day before 200912. The two periods open with different balances, 130 and 120: the 130 in the
// grid shows that the run took period 13.
TEST_F(DetailLedgerWindowTest, DatesFindTheirPeriodsInAThirteenPeriodCalendar)
{
    // Period 13 of 2009 is 31 December alone; 1 to 30 December is period 12.
    database::writeCalendar(c, database::calendar::kFinance,
                            database::calendarRows(database::naturalStarts(2009, 13), 2009, 2010));
    setSetting(55, "13");
    EXPECT_EQ(dayPeriodKey(c, QDate(2009, 12, 31)), 200913);
    EXPECT_EQ(dayPeriodKey(c, QDate(2009, 12, 30)), 200912);
    EXPECT_EQ(dayPeriodKey(c, QDate(2010, 1, 1)), 201001);
    EXPECT_EQ(dayPeriodKey(c, QDate(1990, 5, 7)), 199005); // no period holds it: year and month
    balance({.account = kCash, .beg = "130", .in = "0", .out = "0", .period = 13});
    balance({.account = kCash, .beg = "120", .in = "10", .out = "0", .period = 12});
    report2([](FrmFind2& f) {
        f.txt[1]->setText("1001");
        f.Option2->click();
        f.dtp[0]->setDate(QDate(2009, 12, 31));
        f.dtp[1]->setDate(QDate(2009, 12, 31));
        f.cmdXPOK->click();
    });
    // No voucher falls in the period, yet the opening and both totals appear; its first and last
    // day are the same, so all three show 2009-12-31.
    EXPECT_EQ(rows(), QStringList({"0|2009-12-31|期初余额|130||借|130", "|2009-12-31|本期合计|||借|130",
                                   "|2009-12-31|本年累计|||借|130"}));
}

// Over several periods (here across the year end of a thirteen-period
// calendar, a period with figures but no lines among them) the ledger
// shows what the procedure's one call over them all gives; on a server a
// parent's periods are read in calls of their own, over one state of the
// set.
TEST_F(DetailLedgerWindowTest, SeveralPeriodsShowWhatTheOneCallOverThemAllGives)
{
    database::writeCalendar(c, database::calendar::kFinance,
                            database::calendarRows(database::naturalStarts(2009, 13), 2009, 2010));
    setSetting(55, "13");
    // Each period opens where the one before it closed: 120 + 10 = 130, 130 + 8 - 3 = 135, 135 + 4
    // = 139.
    for (qint64 account : {kCash, kBank}) {
        balance({.account = account, .beg = "120", .in = "10", .out = "0", .period = 11});
        balance({.account = account, .beg = "130", .in = "8", .out = "3", .period = 12});
        balance({.account = account, .beg = "135", .in = "4", .out = "0", .period = 13});
        balance({.account = account, .beg = "139", .in = "0", .out = "6", .year = 2010, .period = 1});
    }
    // Each account gets four vouchers, which are posted further down. The parent kBank gets none
    // itself, but its run covers those of the two bank accounts in this list.
    for (qint64 account : {kCash, kBankIcbc3, kBankAbc}) {
        unposted(QDate(2009, 12, 3), account, kRevenue, "8");
        unposted(QDate(2009, 12, 20), kRevenue, account, "3");
        unposted(QDate(2009, 12, 31), account, kRevenue, "4");
        // MAX(fInterId) is the voucher just written; it moves to period 13, the one that holds 31
        // December alone.
        c.execute("UPDATE tblVoucher SET fPeriod = 13 WHERE fInterId = (SELECT MAX(fInterId) FROM tblVoucher)");
        unposted(QDate(2010, 1, 5), kRevenue, account, "6");
    }
    c.execute("UPDATE tblVoucher SET fPosted = 1");
    // Written after the UPDATE and so left unposted: for each account one in period 12 of 2009 and
    // one in period 2 of 2010.
    for (qint64 account : {kCash, kBankAbc}) {
        unposted(QDate(2009, 12, 21), account, kRevenue, "2");
        unposted(QDate(2010, 2, 1), account, kRevenue, "9");
    }

    // Unlike rows(), takes the headers and each column, hidden ones included.
    const auto cells = [](const ui::ListGrid& g) {
        QStringList out;
        for (int r = 0; r < g.rows(); ++r) {
            QStringList row;
            for (int col = 0; col < g.cols(); ++col)
                row << g.text(r, col);
            out << row.join('|');
        }
        return out;
    };
    const bool server = c.backend().kind() == QLatin1String("postgresql");
    // The server processes serving the set (one that is going may still be
    // listed: the test looks for new ones).
    const auto sessions = [&] {
        QSet<qint64> pids;
        const db::Recordset rs = c.query("SELECT pid FROM pg_stat_activity WHERE datname = current_database()");
        for (int i = 0; i < rs.count(); ++i)
            pids.insert(rs.toInt64(i, "pid"));
        return pids;
    };
    struct Case {
        qint64 account;
        int first, last;
        bool unposted;
        // Cash from 200901 to 201001 with unposted ones: three of SetUp, four posted above and the
        // one of 21 December make 8; the one of 1 February lies outside. The bank from 200911 to
        // 201002 has two accounts with four lines each, 8, and 10 with the two unposted. For
        // 200912 alone it is 2 + 2 + 1 = 5.
        int lines; // voucher lines shown
    };
    // Cash has three lines in period 1 of the set's own.
    for (const Case& k : {Case{kCash, 200911, 201002, false, 4}, Case{kCash, 200901, 201001, true, 8},
                          Case{kBank, 200911, 201002, false, 8}, Case{kBank, 200911, 201002, true, 10},
                          Case{kBank, 200912, 200912, true, 5}, Case{kBank, 200901, 201001, true, 10}}) {
        // Sessions left idle by an earlier run could be taken up again and would not count as new,
        // so they are closed before the snapshot.
        db::closeIdleConnections();
        const QSet<qint64> before = server ? sessions() : QSet<qint64>();
        DetailRequest r;
        r.accountId = k.account;
        r.firstKey = k.first;
        r.lastKey = k.last;
        r.includeUnposted = k.unposted;
        ui::ListGrid one, shown;
        for (ui::ListGrid* g : {&one, &shown}) {
            designDetailGrid(*g);
            layoutDetailGrid(*g, 0);
        }
        DetailRows rows(r.accountId, r.runningBalance);
        // The reference grid: one read over the whole range through a single DetailRows, which
        // carries the balance from record to record. runDetailLedger must then give the same cells
        // in the other grid.
        readDetailRecords(c, r, [&](const DetailRecord& record) { appendDetailRow(one, rows.line(record), record.type); });
        finishDetailRows(one);
        const int count = runDetailLedger(c, r, shown);
        const std::string what = QString("%1 %2-%3").arg(k.account).arg(k.first).arg(k.last).toStdString();
        EXPECT_EQ(count, one.rows() - one.fixedRows()) << what;
        EXPECT_EQ(cells(shown), cells(one)) << what;
        int lines = 0;
        // A voucher line has an id above 0 in column 0; the opening holds 0 and a total is empty,
        // which toLongLong reads as 0.
        for (int row = shown.fixedRows(); row < shown.rows(); ++row)
            lines += shown.text(row, 0).toLongLong() > 0 ? 1 : 0;
        EXPECT_EQ(lines, k.lines) << what;
        EXPECT_FALSE(c.inTransaction());
        // A parent's periods were read ahead on sessions of their own.
        if (server) {
            // New sessions are expected for the parent account over several periods; cash, or a
            // single period, must open none.
            EXPECT_EQ(!(sessions() - before).isEmpty(), k.account == kBank && k.first != k.last) << what;
        }
    }
}

// Starts from a filled general ledger and opens the detail window from its rows: for the account
// as a whole, for an item and for a combination. The new voucher 5 has to be posted, because the
// general ledger is run for posted vouchers.
TEST_F(DetailLedgerWindowTest, AGeneralLedgerRowDrillsDownToItsAccountOrItem)
{
    c.execute("UPDATE tblAccount SET fDetailId = ? WHERE fItemId = ?", {kReceivable, kReceivable});
    balance({.account = kReceivable, .beg = "50", .detail = 8});
    balance({.account = kReceivable, .beg = "70", .detail = 9});
    balance({.account = kReceivable, .beg = "120", .detail = 0});
    unposted(QDate(2009, 1, 11), kReceivable, kRevenue, "40", 8);
    c.execute("UPDATE tblVoucher SET fPosted = 1 WHERE fInterId = 5");
    // The general ledger with item rows by class, 综合本位币, posted only.
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<FrmFind1*>(QApplication::activeModalWidget());
        if (!f)
            return;
        f->Check1->setChecked(true);
        f->Check6->setChecked(true);
        f->PC1->setCurrentIndex(f->PC1->count() - 1);
        f->cmdXPOK->click();
    });
    clsQZERPZB entry;
    entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
    entry.report1(kKey);
    ASSERT_TRUE(frmResult1Visible());
    FrmResult1* gl = frmResult1();
    // Kept to show that the drill-down leaves the shared report type and print subtitle of the
    // general ledger untouched.
    const short glType = state().gReportType;
    const QString glSubtitle = state().gPrintSubTitle;
    // Finds a row by account id, summary and item key; "0" is the account's own row and "A41" that
    // of item 41. The answer -1 is caught by the checks for a row above 0, which also rule out the
    // header.
    auto rowOf = [&](const QString& account, const QString& summary, const QString& itemKey) {
        for (int r = 1; r < gl->vsf1->rows(); ++r)
            if (gl->vsf1->text(r, 2) == account && gl->vsf1->text(r, 9) == summary && gl->vsf1->text(r, 4) == itemKey)
                return r;
        return -1;
    };
    // The account's 本期合计 row: every line of the account.
    const int plain = rowOf(QString::number(kReceivable), "本期合计", "0");
    ASSERT_GT(plain, 0);
    gl->vsf1->setRow(plain);
    gl->runRelation();
    ASSERT_TRUE(frmResult2Visible());
    FrmResult2* r = frmResult2();
    EXPECT_EQ(r->lblTitle->text(), "科目：1122--应收账款 币别：综合本位币");
    EXPECT_EQ(rows(), QStringList({"0|2009-01-01|期初余额|240||借|240", "5|2009-01-11|摘要|40||借|280",
                                   "|2009-01-31|本期合计|||借|280", "|2009-01-31|本年累计|||借|280"}));
    EXPECT_EQ(buttons(), "000000");
    EXPECT_EQ(r->templateId(), 5);
    EXPECT_TRUE(r->vsf1->colHidden(7));
    EXPECT_TRUE(r->vsf1->colHidden(8));
    EXPECT_EQ(state().gReportType, glType);
    EXPECT_EQ(state().gPrintSubTitle, glSubtitle);
    // An item row ("A" + item id): the combinations that hold 甲公司.
    const int item = rowOf(QString::number(kReceivable), "本期合计", "A41");
    ASSERT_GT(item, 0);
    gl->vsf1->setRow(item);
    gl->menuItem("MenuRelationReportSeek")->trigger();
    EXPECT_EQ(r->lblTitle->text(), "科目：1122--应收账款 币别：综合本位币 核算项目：C01--甲公司");
    // The item opens at 50 and its line of 40 brings it to 90. The balances above carry no in or
    // out figures, and the totals stay blank.
    EXPECT_EQ(rows(), QStringList({"0|2009-01-01|期初余额|50||借|50", "5|2009-01-11|摘要|40||借|90",
                                   "|2009-01-31|本期合计|||借|90", "|2009-01-31|本年累计|||借|90"}));
    // A combination id runs the second procedure.
    qint32 id = qint32(kReceivable);
    // Replaces the item key by a bare combination id; 9 has the opening of 70 and no line.
    gl->vsf1->setText(item, 4, "9");
    EXPECT_EQ(gl->getDetail(id), -1);
    EXPECT_EQ(rows(), QStringList({"0|2009-01-01|期初余额|70||借|70", "|2009-01-31|本期合计|||借|70",
                                   "|2009-01-31|本年累计|||借|70"}));
    // A header row does nothing.
    gl->vsf1->setRow(0);
    gl->runRelation();
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    // A detail-ledger run later in the same window keeps 过滤 and 跳转 off.
    report2([](FrmFind2& f) { f.cmdXPOK->click(); });
    // The run has made an entry list and stands at its start, so 前进 and 末页 come on, but 过滤 and 跳转
    // stay off.
    EXPECT_EQ(buttons(), "000011");
}

} // namespace

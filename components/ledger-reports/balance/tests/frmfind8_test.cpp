// The account balance sheet end to end through clsQZERPZB.report8, headless:
// the filter window's set-up, the cells and "合计" rows of a run, the
// layouts, the result window's widths, export and printing feed, and what is
// refused while a run lasts.
#include "common/callerkeys.h"
#include "components/ledger-reports/balance/frmfind8.h"
#include "components/ledger-reports/balance/frmresult8.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/shared/frmstatus.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/templateprint.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/office/gridexport.h"
#include "platform/office/tests/xlsxread.h"
#include "platform/report/gridtemplate.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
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

// Default key for the report8() helper below. The first test passes a differing text and gets 0
// back with no filter window.
const QString kKey = QString::fromUtf8(callerkeys::kLedgerAccountBalance);

// Lets posted events and deferred deletions run to their end, so that a following frmFind8Loaded()
// check, or the next report8() call, does not meet a window that is closed but not yet deleted.
void settle()
{
    QApplication::processEvents();
    // Called outside an event loop, processEvents() leaves DeferredDelete events queued, so they
    // are sent by hand; nullptr stands for all receivers.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fixture that seeds five account balances, drives the modal filter window through report8() and
// reads the result grid back as joined text. The row numbers, totals and status counts expected in
// the tests follow from these five rows, so a changed or added balance in SetUp() shifts them in
// many places.
class AccountBalanceWindowTest : public LedgerSetTest {
protected:
    // Collects the message boxes raised during a test, which lets a test read the last text or
    // assert that there was none.
    ui::MessageHook hook;

    void SetUp() override
    {
        // gtest calls only the most derived SetUp(), so the base version has to be called here.
        LedgerSetTest::SetUp();
        // 1001: a credit opening; 1002 and 1002.02: a debit opening and
        // turnover; 1122 closes at 0; 6001 opens at 0.
        balance({.account = kCash, .beg = "-500", .out = "300"});
        // Parent and child carry the same 20 and 5, which lets the total prove that it takes them
        // once: debit openings are 20 + 10 = 30, not 50.
        balance({.account = kBank, .beg = "20", .in = "5"});
        balance({.account = kBankAbc, .beg = "20", .in = "5"});
        balance({.account = kReceivable, .beg = "10", .out = "10"});
        // With no opening, the closing is 0 + 0 - 7, shown as 7 on the credit side. In the total
        // this makes period credits 300 + 10 + 7 = 317 and closing credits 800 + 7 = 807.
        balance({.account = kRevenue, .out = "7"});
    }

    // report8 on a fresh instance; act runs on the modal filter window.
    int report8(const std::function<void(FrmFind8&)>& act, const QString& key = kKey)
    {
        bool acted = false;
        // Queued before the call because report8 blocks in the event loop of its modal window; the
        // timer fires inside that loop, where act can work on the window.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<FrmFind8*>(QApplication::activeModalWidget());
            if (!f)
                return;
            acted = true;
            act(*f);
            // If act neither started a run nor closed the window, it is cancelled here; otherwise
            // the modal loop would not end and the test would hang. Only the pointer is compared,
            // so nothing is read from a window that has already gone.
            if (QApplication::activeModalWidget() == f)
                f->cancel();
        });
        clsQZERPZB entry;
        entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
        const int answer = entry.report8(key);
        acted_ = acted;
        return answer;
    }
    // Whether the last report8() call got as far as showing the filter window; act itself may have
    // been empty.
    bool acted_ = false;

    // The cells 6 to 24 of a grid row, "|"-joined.
    static QString cells(int row, int from = 6, int to = 24)
    {
        // Both ends are included, so n cells give n - 1 bars: sixteen empty cells read as fifteen
        // bars.
        QStringList out;
        for (int c = from; c <= to; ++c)
            out << frmResult8()->vsf1->text(row, c);
        return out.join('|');
    }
    // The data rows of one column, joined by blanks. Header rows are skipped but total rows are
    // not, and an empty cell still adds its separator: "6001 " ends in a blank because the total
    // row has no account code.
    static QString column(int col)
    {
        ui::ListGrid* g = frmResult8()->vsf1;
        QStringList out;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            out << g->text(r, col);
        return out.join(' ');
    }
    // Number of stored column widths of the result window, as text. The export test finds type 0
    // filled when the report opens and type 1 only after the window has closed.
    QString widthRows(int type)
    {
        return scalar("SELECT COUNT(*) FROM t_WQ_tableInfo WHERE fTableName = 'RfrmResult8' AND fType = ?", {type});
    }
};

TEST_F(AccountBalanceWindowTest, TheMenuCommandFillsTheBaseLayout)
{
    EXPECT_TRUE(clsQZERPZB::windowBuilt("report8"));
    // The differing key must stop the call before any window is built, hence the two checks that
    // follow the returned 0.
    EXPECT_EQ(report8([](FrmFind8&) {}, QStringLiteral("QZCW-LDG-BAL-2.2 ")), 0);
    EXPECT_FALSE(acted_);
    EXPECT_FALSE(frmFind8Loaded());

    QString caption;
    QStringList currencies;
    report8([&](FrmFind8& f) {
        caption = f.windowTitle();
        // The item data is what tells the entries apart: 1 and 2 for single currencies, 0 for all
        // currencies combined in base currency, -1 for the multi-column form.
        for (int i = 0; i < f.PC1->count(); ++i)
            currencies << f.PC1->itemText(i) + "=" + f.PC1->itemData(i).toString();
        // KMJB[1] is the upper account level. Its default of 3 lets a code such as 1002.01.03
        // appear without further settings.
        EXPECT_EQ(f.KMJB[1]->value(), 3);
        EXPECT_FALSE(f.Check4->isChecked());
        f.cmdXPOK->click();
    });
    EXPECT_EQ(caption, "科目余额表-过滤条件");
    EXPECT_EQ(currencies, QStringList({"人民币(RMB)=1", "美元(USD)=2", "综合本位币=0", "所有币别多栏式=-1"}));
    ASSERT_TRUE(frmResult8Visible());
    FrmResult8* r = frmResult8();
    ui::ListGrid* g = r->vsf1;
    EXPECT_EQ(r->windowTitle(), "科目余额表");
    EXPECT_EQ(r->lblTitle->text(), "2009年第1期，币别：人民币(RMB)");
    EXPECT_EQ(state().gReportTitleTip, "2009年第1期，币别：人民币(RMB)");
    EXPECT_EQ(state().gReportType, 26);
    EXPECT_EQ(r->templateId(), 26);
    // The status counts account rows only. The grid has 8 rows for these 5: two header rows, five
    // accounts and one total.
    EXPECT_EQ(r->statusText(), "查询完成，总共5行！");
    EXPECT_EQ(g->fixedRows(), 2);
    // Columns 0 to 5 are hidden, 6 to 8 hold period, code and name, and 9 to 24 hold four amount
    // groups of four: debit and credit, each in transaction and base currency.
    EXPECT_EQ(g->cols(), 25);
    EXPECT_EQ(g->rows(), 8);
    // The header: captions of rows 0 and 1, transaction columns hidden.
    EXPECT_EQ(g->text(0, 6) + g->text(1, 6) + g->text(0, 9) + g->text(0, 24), "期间期间期初余额期末余额");
    EXPECT_EQ(g->text(1, 10) + g->text(1, 12) + g->text(1, 22) + g->text(1, 24), "借方贷方借方贷方");
    // From 9 on the odd columns are the transaction currency ones. Hiding those eight and the
    // first six leaves 11 columns, the field count the print test expects.
    for (int c = 0; c < 25; ++c)
        EXPECT_EQ(g->colHidden(c), c <= 5 || (c >= 9 && c % 2 == 1)) << c;
    // Rows in code order; zeros emptied; a credit opening of -500 as 500.
    EXPECT_EQ(column(7), "1001 1002 1002.02 1122 6001 ");
    EXPECT_EQ(cells(2), "2009,1|1001|现金|||500|500|||300|300|||300|300|||800|800");
    EXPECT_EQ(cells(3), "2009,1|1002|银行存款|20|20|||5|5|||5|5|||25|25||");
    // Closing E = 10 + 0 - 10: both sides empty; an opening of 0 likewise.
    EXPECT_EQ(cells(5, 9, 12) + "#" + cells(5, 21, 24), "10|10||#|||");
    EXPECT_EQ(cells(6, 9, 12) + "#" + cells(6, 21, 24), "|||#||7|7");
    // The hidden cells: level, leaf, id, "code--name", item key, item text.
    EXPECT_EQ(cells(4, 0, 5), "2|1|3005|1002.02--农行|0|");
    // "合计": the first-level account rows of the period (1002.02 not counted).
    EXPECT_EQ(cells(7), "合计|||30|30|500|500|5|5|317|317|5|5|317|317|25|25|807|807");
    // The first and the last column are checked so that the colour is known to span the row,
    // hidden cells included. An ordinary row has no colour of its own, which reads as an invalid
    // QColor.
    EXPECT_EQ(g->data().backColor(7, 0), QColor(232, 232, 150));
    EXPECT_EQ(g->data().backColor(7, 24), QColor(232, 232, 150));
    EXPECT_FALSE(g->data().backColor(6, 0).isValid());
    // The run leaves the current row on the last line, here the total.
    EXPECT_EQ(g->row(), 7);
    // The relation menu and its drill-down.
    EXPECT_EQ(r->MenuRelationReport->title(), "关联账簿(&R)");
    EXPECT_EQ(r->menuItem("MenuRelationReportSeek")->text(), "关联明细账查看");
    EXPECT_TRUE(r->menuItem("MenuRelationReportSeek")->isEnabled());
    QStringList tools;
    for (QAction* a : r->Toolbar1->actions())
        tools << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(tools, QStringList({"过滤", "-", "预览", "打印", "-", "关闭"}));
    // A finished run must give back its database connection and take down the progress window.
    EXPECT_FALSE(state().holdsConnection());
    EXPECT_EQ(statusWindow(), nullptr);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
}

// The base layout hides the first column of each amount group (原币): the
// group captions still show over the columns left, and figures whole.
TEST_F(AccountBalanceWindowTest, TheScreenShowsTheGroupCaptionsAndWholeFigures)
{
    balance({.account = kBankIcbc3, .beg = "7337792.99", .in = "1225078.86", .yearIn = "14877912.9"});
    report8([](FrmFind8& f) { f.cmdXPOK->click(); });
    ASSERT_TRUE(frmResult8Visible());
    const QStringList shown = expectShownWhole(*frmResult8()->vsf1);
    // A count of 1 means that the caption is drawn once across the shown columns of its group,
    // neither lost with the hidden first column nor repeated for each column.
    for (const char* caption : {"期初余额", "本期发生", "本年发生", "期末余额"})
        EXPECT_EQ(shown.count(QString::fromUtf8(caption)), 1) << caption;
    // The cell text elsewhere is plain, such as 6.8; on screen the figure gets thousands
    // separators and two decimals, which makes it the widest one to fit.
    EXPECT_TRUE(shown.contains("14,877,912.90"));
}

TEST_F(AccountBalanceWindowTest, ARangeOverAYearEndRunsPeriods11To13And1To2)
{
    setSetting(53, "2010");
    // Drops the five rows of SetUp(), so that one account per period is left and each period
    // yields one row and its total.
    c.execute("DELETE FROM tblAccountBal");
    // 2009/10 and 2010/3 lie just outside the range on either side and must not appear. Period 13
    // lies inside it, between 12 and the next year's 1.
    const std::pair<int, int> keys[] = {{2009, 10}, {2009, 11}, {2009, 12}, {2009, 13}, {2010, 1}, {2010, 2}, {2010, 3}};
    // The opening equals the period number, so an amount in the grid tells which period it came
    // from.
    for (const auto& [year, period] : keys)
        balance({.account = kCash, .beg = QString::number(period), .year = year, .period = period});
    // txtQJ holds start year, start period, end year and end period, in that order.
    report8([](FrmFind8& f) {
        f.txtQJ[0]->setValue(2009);
        f.txtQJ[1]->setValue(11);
        f.txtQJ[2]->setValue(2010);
        f.txtQJ[3]->setValue(2);
        f.cmdXPOK->click();
    });
    ASSERT_TRUE(frmResult8Visible());
    EXPECT_EQ(column(6), "2009,11 合计 2009,12 合计 2009,13 合计 2010,1 合计 2010,2 合计");
    // Each "合计" totals its own period only.
    EXPECT_EQ(column(10), "11 11 12 12 13 13 1 1 2 2");
    EXPECT_EQ(frmResult8()->statusText(), "查询完成，总共5行！");
    // The title names both ends when they differ; for a single period it shows that period once.
    EXPECT_EQ(frmResult8()->lblTitle->text(), "2009年第11期-2010年第2期，币别：人民币(RMB)");
}

TEST_F(AccountBalanceWindowTest, LayoutsByCurrencyAndLevel)
{
    // Foreign rows carry two figures: 68 and 6.8 in base currency, 10 and 1 in transaction
    // currency.
    balance({.account = kBankAbc, .beg = "68", .in = "6.8", .currency = 2, .begYB = "10", .inYB = "1"});
    balance({.account = kBank, .beg = "68", .in = "6.8", .currency = 2, .begYB = "10", .inYB = "1"});
    // In the combined case the currencies add up: opening 30 + 10 = 40 and 30 + 68 = 98, closing
    // 25 + 11 = 36 and 25 + 74.8 = 99.8. Starting at level 2 leaves only 1002.02; a total row
    // still appears but stays empty, since it adds first-level rows only.
    struct Case {
        int currency; // row of the list
        int fromLevel;
        short type;
        int fixed;
        const char* status;
        QString total; // cells 9 to 24 of the first "合计" row; "-" none
    } cases[] = {
        {1, 1, 27, 3, "查询完成，总共2行！", "10|68|||1|6.8|||1|6.8|||11|74.8||"},
        {2, 1, 26, 2, "查询完成，总共5行！", "40|98|500|500|6|11.8|317|317|6|11.8|317|317|36|99.8|807|807"},
        {2, 2, 26, 2, "查询完成，总共1行！", QString(15, '|')},
        {3, 1, 27, 3, "查询完成，总共0行！", "-"},
    };
    for (const Case& k : cases) {
        report8([&](FrmFind8& f) {
            f.PC1->setCurrentIndex(k.currency);
            f.KMJB[0]->setValue(k.fromLevel);
            f.cmdXPOK->click();
        });
        ASSERT_TRUE(frmResult8Visible()) << k.currency;
        FrmResult8* r = frmResult8();
        ui::ListGrid* g = r->vsf1;
        EXPECT_EQ(state().gReportType, k.type);
        EXPECT_EQ(r->templateId(), k.type);
        EXPECT_EQ(g->fixedRows(), k.fixed);
        EXPECT_EQ(r->statusText(), k.status);
        EXPECT_EQ(g->colHidden(9), k.type == 26);
        // Type 27 has a third header row, which splits debit and credit into transaction and base
        // currency.
        if (k.type == 27) {
            EXPECT_EQ(g->text(1, 9) + g->text(1, 12) + g->text(2, 9) + g->text(2, 10), "借方贷方原币本位币");
        }
        // Stays -1 when the grid has no total row, which the comparison below turns into "-".
        int total = -1;
        for (int row = g->fixedRows(); row < g->rows() && total < 0; ++row)
            if (g->text(row, 6) == "合计")
                total = row;
        EXPECT_EQ(total < 0 ? QString("-") : cells(total, 9, 24), k.total) << k.currency << "/" << k.fromLevel;
        // Closing the result also unloads the filter window, so the next case starts from the
        // default settings rather than from those of this one.
        r->close();
        settle();
    }
}

TEST_F(AccountBalanceWindowTest, ItemRowsPerItemAndPerCombination)
{
    // The two item balances also go into their account: 1122 opens at 10 + 3 = 13. Key 7 combines
    // a customer and a department, key 9 holds a customer alone.
    balance({.account = kReceivable, .beg = "3", .detail = 7});
    balance({.account = kReceivable, .in = "4", .detail = 9});
    report8([](FrmFind8& f) {
        f.txt[0]->setText("1122");
        f.txt[1]->setText("1122");
        f.Check1->setChecked(true);
        f.Check2->setChecked(true);
        f.cmdXPOK->click();
    });
    EXPECT_EQ(column(8), "应收账款   [C01]甲公司   [C02]乙公司   [D01]销售部 ");
    // Split per item, column 4 holds one key per single item; without the split, further down, it
    // holds the combination keys 7 and 9.
    EXPECT_EQ(column(4), "0 A41 A42 A43 ");
    EXPECT_EQ(column(5), "-- C01--甲公司 C02--乙公司 D01--销售部 ");
    EXPECT_EQ(column(6), "2009,1    合计");
    // The opening of 3 under key 7 shows in full on the customer's row, and again on the
    // department's. Adding item rows to the total would therefore count it twice.
    EXPECT_EQ(cells(3, 9, 12), "3|3||");
    EXPECT_EQ(cells(4, 9, 16), "||||4|4||");
    // The total takes the account row only.
    EXPECT_EQ(cells(2, 9, 10) + "#" + cells(6, 9, 10), "13|13#13|13");
    // Only Check2 is changed. The result window is still open, so the filter window was merely
    // hidden and keeps the account range and Check1.
    report8([](FrmFind8& f) {
        f.Check2->setChecked(false);
        f.cmdXPOK->click();
    });
    EXPECT_EQ(column(8), "应收账款   [C01]甲公司/[D01]销售部   [C02]乙公司 ");
    EXPECT_EQ(column(4), "0 7 9 ");
    EXPECT_EQ(column(5), " [C01]甲公司/[D01]销售部 [C02]乙公司 ");
    // Item rows repeat the level, leaf mark and id of their account; only the total leaves them
    // empty.
    EXPECT_EQ(column(0) + "#" + column(1) + "#" + column(2), "1 1 1 #1 1 1 #3006 3006 3006 ");
}

TEST_F(AccountBalanceWindowTest, UnpostedVouchersAndTheAccountFilter)
{
    // The debit side comes first: 40 is debited to 1002.01.03 and credited to 1001.
    unposted(QDate(2009, 1, 5), kBankIcbc3, kCash, "40");
    report8([](FrmFind8& f) {
        f.Check4->setChecked(true);
        f.txt[1]->setText("1002.01");
        f.cmdXPOK->click();
    });
    // The upper bound 1002.01 leaves its sub-account 1002.01.03 out.
    EXPECT_EQ(column(7), "1001 1002 1002.01 ");
    // The sub-account is not listed, yet its 40 still counts in its parents: 40 for 1002.01, and 5
    // + 40 = 45 for 1002.
    EXPECT_EQ(cells(4, 13, 16), "40|40||");
    EXPECT_EQ(cells(3, 13, 16), "45|45||");
}

TEST_F(AccountBalanceWindowTest, TheCloseButtonAndThePicker)
{
    // While this object lives, the account picker is built by the given factory, and the static
    // answer decides what it picks.
    Stand<entry::voucher::clsBasicInfo> picker([] { return std::make_unique<AccountPickerStandIn>(); });
    report8([&](FrmFind8& f) {
        AccountPickerStandIn::answer = "1002.02";
        // F7 and the button beside the box are two ways to the same picker, and both are tried.
        QTest::keyClick(f.txt[0], Qt::Key_F7);
        EXPECT_EQ(f.txt[0]->text(), "1002.02");
        AccountPickerStandIn::answer.clear(); // no pick: the box becomes empty
        f.ImgSeek[0]->click();
        EXPECT_EQ(f.txt[0]->text(), "");
        // Start period 2 after end period 1 of the same year: the run is refused with a warning,
        // no result window is loaded, and the filter window stays open for the next step.
        f.txtQJ[1]->setValue(2);
        f.txtQJ[3]->setValue(1);
        f.cmdXPOK->click();
        EXPECT_EQ(hook.lastText(), "起始期间应小于或等于截止期间!");
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_FALSE(frmResult8Loaded());
        f.cmdXPClose->click();
    });
    settle();
    EXPECT_FALSE(frmFind8Loaded()); // no result on screen: unloaded
    report8([](FrmFind8& f) { f.cmdXPOK->click(); });
    report8([](FrmFind8& f) {
        f.cmdXPClose->click(); // the result on screen: only hidden
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(frmFind8Loaded());
    // Brings back the hidden filter window without a new report8 call. Closing the result
    // afterwards has to take it along.
    frmResult8()->button("Filter")->trigger();
    EXPECT_TRUE(frmFind8()->isVisible());
    frmResult8()->close();
    settle();
    EXPECT_FALSE(frmFind8Loaded());
}

// The first run leaves a result window whose buttons and menus can be watched during the second.
// The second run is then met, while it works, by every way in that the test knows, and none may
// start another run or close the window.
TEST_F(AccountBalanceWindowTest, NothingStartsOrClosesWhileARunLasts)
{
    report8([](FrmFind8& f) { f.cmdXPOK->click(); });
    bool checked = false;
    report8([&](FrmFind8& f) {
        // Queued before the click: the run handles events while it works, so the timer fires in
        // the middle of it.
        QTimer::singleShot(0, [&] {
            checked = true;
            FrmResult8* r = frmResult8();
            EXPECT_TRUE(accountBalanceRun().running());
            EXPECT_FALSE(r->menuItem("MenuRelationReportSeek")->isEnabled());
            EXPECT_NE(statusWindow(), nullptr); // progress on screen
            EXPECT_FALSE(f.cmdXPOK->isEnabled());
            for (const char* k : {"Filter", "Exit", "Preview", "Print"})
                EXPECT_FALSE(r->button(k)->isEnabled()) << k;
            for (const char* m : {"MenuFileClose", "MenuExportExcel", "MenuPrintModle"})
                EXPECT_FALSE(r->menuItem(m)->isEnabled()) << m;
            EXPECT_FALSE(r->close());
            // These calls go straight to the methods and the signal, past the disabled buttons, so
            // the refusal has to come from the code behind them.
            f.ok();
            r->showFilter();
            emit r->vsf1->contextMenuRequested(QPoint(1, 1), 2);
            EXPECT_FALSE(r->MenuRelationReport->isVisible());
            clsQZERPZB second;
            EXPECT_EQ(second.report8(kKey), 0);
        });
        f.cmdXPOK->click();
    });
    settle();
    // Without this, a run that handled no events would skip all checks above and still pass.
    EXPECT_TRUE(checked);
    ASSERT_TRUE(frmResult8Visible());
    EXPECT_EQ(frmResult8()->statusText(), "查询完成，总共5行！");
    // Two header rows, five accounts and one total: rows of a second run would have raised the
    // number.
    EXPECT_EQ(frmResult8()->vsf1->rows(), 8); // one run's rows
    EXPECT_TRUE(frmResult8()->button("Exit")->isEnabled());
    EXPECT_TRUE(frmResult8()->menuItem("MenuExportExcel")->isEnabled());
    EXPECT_TRUE(frmResult8()->menuItem("MenuRelationReportSeek")->isEnabled());
    EXPECT_EQ(statusWindow(), nullptr);
}

TEST_F(AccountBalanceWindowTest, WidthsAndExport)
{
    report8([](FrmFind8& f) { f.cmdXPOK->click(); });
    // Opening the report stores one default width per column; the user's own widths are not
    // written before the window closes.
    EXPECT_EQ(widthRows(0), "25");
    EXPECT_EQ(widthRows(1), "0");
    FrmResult8* r = frmResult8();
    r->vsf1->setColWidth(8, 3000);
    QTemporaryDir dir;
    const QString file = dir.filePath("balance.xlsx");
    // Supplies the file name in place of the save dialog, which would otherwise wait for input.
    office::SaveDialogHook dialog([&] { return file; });
    r->menuItem("MenuExportExcel")->trigger();
    EXPECT_EQ(hook.lastText(), "导出成功!");
    const auto sheet = office::testing::readFirstSheet(file);
    EXPECT_EQ(sheet.value("A1").text, "期间");
    // Sheet rows follow the grid with its two header rows, so data starts at row 3. Hidden columns
    // are left out: 6, 7, 8, 10 and 12 become A to E.
    EXPECT_EQ(sheet.value("A3").text, "2009,1");
    EXPECT_EQ(sheet.value("E3").text, "500"); // column 12, the credit opening
    EXPECT_TRUE(sheet.value("E3").number);
    r->close();
    settle();
    EXPECT_EQ(widthRows(1), "25");
    report8([](FrmFind8& f) { f.cmdXPOK->click(); });
    r = frmResult8();
    // The changed width has survived closing and reopening; the restore command then returns to
    // the default of 2000.
    EXPECT_EQ(r->vsf1->colWidth(8), 3000);
    r->menuItem("MenuRestoreColWidth")->trigger();
    EXPECT_EQ(r->vsf1->colWidth(8), 2000);
}

TEST_F(AccountBalanceWindowTest, ThePrintFeedStartsBelowTheHeaderRows)
{
    balance({.account = kBankAbc, .beg = "68", .currency = 2, .begYB = "10"});
    for (int currency : {0, 1}) {
        report8([&](FrmFind8& f) {
            f.PC1->setCurrentIndex(currency);
            f.cmdXPOK->click();
        });
        FrmResult8* r = frmResult8();
        const int fixed = r->vsf1->fixedRows();
        // The feed has to skip as many rows as the layout has header rows: two in base currency,
        // three with a foreign one.
        ASSERT_EQ(fixed, currency == 0 ? 2 : 3);
        TemplatePrint* p = r->templatePrint();
        ASSERT_TRUE(p->prepare());
        p->report()->generate();
        report::Report& rep = *p->report();
        EXPECT_EQ(rep.title(), "科目余额表");
        EXPECT_EQ(rep.headerControl(1, 3)->text, r->lblTitle->text());
        // Only shown columns become fields: three for text plus 8 amounts, or plus all 16 in the
        // foreign layout.
        ASSERT_EQ(rep.records().fieldCount(), currency == 0 ? 11 : 19);
        ASSERT_EQ(rep.records().recordCount(), r->vsf1->rows() - fixed);
        // The first record must be the first data row; a wrong start row would print a caption
        // here or lose an account.
        EXPECT_EQ(rep.records().value(0, 0).toString(), r->vsf1->text(fixed, 6));
        EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
        r->close();
        settle();
    }
    EXPECT_EQ(accountBalanceFirstPrintedRow(26), 2);
    EXPECT_EQ(accountBalanceFirstPrintedRow(27), 3);

    // Shown columns of 100, 200 and 100 twips into a template 20 wide: 5, 10, 5.
    report8([](FrmFind8& f) { f.cmdXPOK->click(); });
    // A copy, so hiding columns and setting widths leaves the window's own grid alone.
    ui::GridData g = frmResult8()->vsf1->data();
    for (int c = 0; c < g.cols(); ++c)
        g.setColHidden(c, c != 6 && c != 7 && c != 10);
    g.setColWidth(6, 100);
    g.setColWidth(7, 200);
    g.setColWidth(10, 100);
    report::GridTemplateSpec spec;
    spec.title = "t";
    for (int i = 0; i < 3; ++i) {
        report::GridTemplateColumn col;
        // The columns start out equal, about 6.67 each, so the 5, 10 and 5 expected below can only
        // come from the grid: 100 of 400 twips is a quarter of 20.
        col.width = 20.0 / 3;
        spec.columns << col;
    }
    report::Report rep;
    rep.setTemplate(report::gridTemplate(spec));
    feedGridRows(rep, g, accountBalanceFirstPrintedRow(26));
    EXPECT_NEAR(*rep.columnWidth(1), 5, 1e-6);
    EXPECT_NEAR(*rep.columnWidth(2), 10, 1e-6);
    EXPECT_NEAR(*rep.columnWidth(3), 5, 1e-6);
    EXPECT_EQ(rep.records().recordCount(), g.rows() - 2);
}

} // namespace

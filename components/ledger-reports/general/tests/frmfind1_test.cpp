// The general ledger end to end through clsQZERPZB.report1, headless: the
// filter window's set-up, check, OK and Cancel, the result window's widths,
// export and closing, and what is refused while a run lasts.
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "common/voucherentry.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/general/frmfind1.h"
#include "components/ledger-reports/general/frmresult1.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/shared/frmstatus.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/office/gridexport.h"
#include "platform/office/tests/xlsxread.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

// The key with which report1 opens its window; the tests pass another one only to see it refused.
const QString kKey = QString::fromUtf8(callerkeys::kLedger);

// Each test starts with two accounts that have figures in period 1: cash, 100 less 300, and the
// bank account 1002.02, 20 plus 5. An account fills three rows, which is where the 6 result rows
// in the tests below come from.
class GeneralLedgerWindowTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;

    void SetUp() override
    {
        LedgerSetTest::SetUp();
        balance({.account = kCash, .beg = "100", .out = "300"});
        balance({.account = kBankAbc, .beg = "20", .in = "5"});
    }

    // report1 on a fresh instance; act runs on the modal filter window.
    int report1(const std::function<void(FrmFind1&)>& act, const QString& key = kKey)
    {
        bool acted = false;
        // Has to be queued before report1 is called: the filter window is modal, so report1 does
        // not return until it is left, and the timer fires inside its event loop.
        QTimer::singleShot(0, [&] {
            // When no modal filter window is up, act is not run and acted_ ends up false. The
            // tests use that to tell a refused call, or one that met a modeless filter, from a
            // normal one.
            auto* f = qobject_cast<FrmFind1*>(QApplication::activeModalWidget());
            if (!f)
                return;
            acted = true;
            act(*f);
            // Whatever the test left on screen modally goes.
            if (QApplication::activeModalWidget() == f)
                f->cancel();
        });
        clsQZERPZB entry;
        entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
        const int answer = entry.report1(key);
        acted_ = acted;
        return answer;
    }
    bool acted_ = false;

    // Counts the stored column widths of the result window: type 0 is the preset, type 1 the
    // widths kept when the window closes.
    QString widthRows(int type)
    {
        return scalar("SELECT COUNT(*) FROM t_WQ_tableInfo WHERE fTableName = 'RfrmResult1' AND fType = ?", {type});
    }
};

// processEvents alone does not deliver deferred deletions when no event loop is running, so they
// are sent explicitly. Call it before checking that a closed window is no longer loaded.
void settle()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An empty key, a lower-case one and one with a trailing blank are each answered with 0, before a
// window is loaded or a connection is held. windowBuilt is static and needs no key, so it can be
// asked here as well.
TEST_F(GeneralLedgerWindowTest, AWrongKeyShowsNothingAndTouchesNoDatabase)
{
    for (const QString& key : {QString(), QStringLiteral("qzcw-ldg-2.2"), QStringLiteral("QZCW-LDG-2.2 ")}) {
        EXPECT_EQ(report1([](FrmFind1&) {}, key), 0);
        EXPECT_FALSE(acted_);
    }
    EXPECT_FALSE(frmFind1Loaded());
    EXPECT_FALSE(frmResult1Loaded());
    EXPECT_FALSE(state().holdsConnection());
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_TRUE(clsQZERPZB::windowBuilt("report1"));
    EXPECT_TRUE(clsQZERPZB::windowBuilt("report2"));
    EXPECT_TRUE(clsQZERPZB::windowBuilt("report6"));
    EXPECT_TRUE(clsQZERPZB::windowBuilt("report3"));
    EXPECT_TRUE(clsQZERPZB::windowBuilt("report4"));
    EXPECT_TRUE(clsQZERPZB::windowBuilt("hsxmBal"));
    EXPECT_TRUE(clsQZERPZB::windowBuilt("hsxmDetail"));
    EXPECT_TRUE(clsQZERPZB::windowBuilt("voucherSum"));
    EXPECT_TRUE(clsQZERPZB::windowBuilt("adjustRateHistory"));
    EXPECT_TRUE(clsQZERPZB::windowBuilt("init"));
    for (const char* m : {"report8", "report10", "sxBalance", "report5"})
        EXPECT_TRUE(clsQZERPZB::windowBuilt(m)) << m;
    EXPECT_FALSE(clsQZERPZB::windowBuilt("nothing"));
}

TEST_F(GeneralLedgerWindowTest, TheMenuCommandFillsTheReport)
{
    QString caption;
    QStringList currencies;
    report1([&](FrmFind1& f) {
        caption = f.windowTitle();
        // Each entry is noted as text=id, because the id in the item data is what selects the
        // currency; the last entry, id 0, is the one chosen below.
        for (int i = 0; i < f.PC1->count(); ++i)
            currencies << f.PC1->itemText(i) + "=" + f.PC1->itemData(i).toString();
        EXPECT_EQ(f.txtQJ[0]->value(), 2009);
        EXPECT_EQ(f.txtQJ[1]->value(), 1);
        EXPECT_EQ(f.txtQJ[0]->minimum(), 2009);
        EXPECT_EQ(f.txtQJ[1]->maximum(), 12);
        EXPECT_EQ(f.KMJB[0]->value(), 1);
        EXPECT_EQ(f.KMJB[1]->value(), 3);
        EXPECT_EQ(f.KMJB[1]->maximum(), 3);
        f.PC1->setCurrentIndex(f.PC1->count() - 1);
        f.cmdXPOK->click();
    });
    EXPECT_TRUE(acted_);
    EXPECT_EQ(caption, "总分类账-过滤条件");
    EXPECT_EQ(currencies, QStringList({"人民币(RMB)=1", "美元(USD)=2", "综合本位币=0"}));
    ASSERT_TRUE(frmResult1Visible());
    FrmResult1* r = frmResult1();
    EXPECT_EQ(r->windowTitle(), "总分类账");
    EXPECT_EQ(r->lblTitle->text(), "2009年第1期，币别：综合本位币");
    EXPECT_EQ(r->statusText(), "查询完成，总共6行！");
    // One header row and two accounts of three rows each.
    EXPECT_EQ(r->vsf1->rows(), 7);
    EXPECT_EQ(r->vsf1->text(1, 6), "1001");
    // Row 2 is the period total of account 1001: 100 less 300 is -200, a credit balance.
    EXPECT_EQ(r->vsf1->text(2, 14), "贷");
    EXPECT_EQ(r->templateId(), 1);
    EXPECT_EQ(state().gReportType, 1);
    EXPECT_EQ(state().gPrintSubTitle, "2009年第1期，币别：综合本位币");
    // A successful OK only hides the filter window. It stays loaded with its values for the next
    // command, while the connection and the status window are gone by then.
    EXPECT_TRUE(frmFind1Loaded());
    EXPECT_FALSE(frmFind1()->isVisible());
    EXPECT_FALSE(state().holdsConnection());
    EXPECT_EQ(statusWindow(), nullptr);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    // Printing through the report template.
    for (const char* n : {"MenuPreview", "MenuPrint", "MenuPrintModle"})
        EXPECT_TRUE(r->menuItem(n)->isEnabled()) << n;
    EXPECT_TRUE(r->menuItem("MenuFileClose")->isEnabled());
    EXPECT_TRUE(r->menuItem("MenuRelationReportSeek")->isEnabled());
}

TEST_F(GeneralLedgerWindowTest, AForeignCurrencyTwoPeriodRunKeepsItsOwnTemplateAndSubtitle)
{
    // 10 US dollars worth 68 in base currency, in period 2 only. The two balances of the fixture
    // do not show up in a dollar run, so three rows remain.
    balance({.account = kBankAbc, .beg = "68", .currency = 2, .period = 2, .begYB = "10"});
    report1([](FrmFind1& f) {
        // txtQJ holds start year, start period, end year and end period in this order, so index 3
        // stretches the range to period 2.
        f.txtQJ[3]->setValue(2);
        f.PC1->setCurrentIndex(1);
        f.cmdXPOK->click();
    });
    FrmResult1* r = frmResult1();
    EXPECT_EQ(r->lblTitle->text(), "2009年第1期-2009年第2期，币别：美元(USD)");
    EXPECT_EQ(r->templateId(), 2);
    EXPECT_EQ(r->vsf1->fixedRows(), 2);
    EXPECT_EQ(r->statusText(), "查询完成，总共3行！");
    // With two header rows the first data row is row 2; column 15 is its balance in the
    // transaction currency.
    EXPECT_EQ(r->vsf1->text(2, 15), "10");
}

// A refused OK leaves the filter open and loads no result window, so the same window can be
// corrected and confirmed again. The single message at the end shows that 1 to 1 passed without a
// second warning.
TEST_F(GeneralLedgerWindowTest, AStartAfterTheEndIsRefusedAndEqualPeriodsPass)
{
    report1([&](FrmFind1& f) {
        f.txtQJ[1]->setValue(2);
        f.txtQJ[3]->setValue(1);
        f.cmdXPOK->click();
        EXPECT_EQ(hook.lastText(), "起始期间应小于或等于截止期间!");
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(hook.last()->title, kTitle);
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(frmResult1Loaded());
        f.txtQJ[1]->setValue(1);
        f.cmdXPOK->click();
    });
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(frmResult1Visible());
}

TEST_F(GeneralLedgerWindowTest, PeriodAndLevelBoxesDiscardTypedKeys)
{
    report1([](FrmFind1& f) {
        for (BoundedBox* box : {f.txtQJ[1], f.KMJB[1]}) {
            const int before = box->value();
            // Letters, digits and Backspace must leave the value alone; only the arrow key may
            // change it.
            QTest::keyClicks(box, "7x");
            QTest::keyClick(box, Qt::Key_Backspace);
            EXPECT_EQ(box->value(), before);
            // The start period is already at 1 and stays there, while the upper level goes from 3
            // down to 2.
            QTest::keyClick(box, Qt::Key_Down);
            EXPECT_EQ(box->value(), box == f.txtQJ[1] ? 1 : 2); // stays within the bounds
        }
    });
}

// With no result window on screen, cancelling unloads the filter window, so the next command
// builds a new one with an empty account box. Compare the next test, where the result window keeps
// it loaded.
TEST_F(GeneralLedgerWindowTest, CancelClosesTheWindowAndTheNextCommandStartsAfresh)
{
    report1([](FrmFind1& f) {
        f.txt[0]->setText("1001");
        f.cmdXPClose->click();
    });
    // The pending deletion has to be delivered first, or the window could still count as loaded.
    settle();
    EXPECT_FALSE(frmFind1Loaded());
    report1([](FrmFind1& f) {
        EXPECT_EQ(f.txt[0]->text(), "");
        f.cmdXPClose->click();
    });
}

TEST_F(GeneralLedgerWindowTest, TheHiddenFilterKeepsTheValuesOfTheLastRun)
{
    report1([](FrmFind1& f) {
        f.txt[0]->setText("1002");
        f.Check3->setChecked(true);
        f.cmdXPOK->click();
    });
    ASSERT_TRUE(frmResult1Visible());
    // The range starts at 1002, so cash (1001) falls out and only the three rows of 1002.02 are
    // left.
    EXPECT_EQ(frmResult1()->statusText(), "查询完成，总共3行！");
    setSetting(54, "5"); // a set-up run again would take it
    report1([](FrmFind1& f) {
        EXPECT_EQ(f.txt[0]->text(), "1002");
        EXPECT_TRUE(f.Check3->isChecked());
        // Had the set-up read the settings again, the start period would no longer be 1.
        EXPECT_EQ(f.txtQJ[1]->value(), 1);
        f.cmdXPClose->click(); // the result window is on screen: only hidden
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(frmFind1Loaded());
    // The filter button shows it modeless; a second report1 then raises it.
    frmResult1()->button("Filter")->trigger();
    ASSERT_TRUE(frmFind1()->isVisible());
    EXPECT_FALSE(frmFind1()->isModal());
    // The filter is now modeless, so the queued step finds no modal window: report1 returns 0 at
    // once and acted_ is false.
    EXPECT_EQ(report1([](FrmFind1&) {}), 0);
    EXPECT_FALSE(acted_);
    EXPECT_TRUE(frmFind1()->isVisible());
    // Closing the result window unloads the filter window.
    frmResult1()->close();
    settle();
    EXPECT_FALSE(frmResult1Loaded());
    EXPECT_FALSE(frmFind1Loaded());
}

TEST_F(GeneralLedgerWindowTest, AFailedSetUpMakesOkRefuse)
{
    // Taken away before report1, so that the set-up itself fails; its critical message is already
    // there when the window comes up.
    c.execute("DELETE FROM tblSystemInfo WHERE fTypeId = 55");
    report1([&](FrmFind1& f) {
        EXPECT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
        EXPECT_FALSE(f.setupLoaded());
        // OK must not query with values that were never loaded: it adds a second message, and no
        // result window is created.
        f.cmdXPOK->click();
        EXPECT_TRUE(hook.lastText().contains("不能查询")) << hook.lastText().toStdString();
        EXPECT_EQ(hook.messages().size(), 2);
        EXPECT_FALSE(frmResult1Loaded());
        f.cmdXPClose->click();
    });
    EXPECT_TRUE(acted_);
}

TEST_F(GeneralLedgerWindowTest, ALostConnectionShowsTheFilterAgainModeless)
{
    report1([&](FrmFind1& f) {
        // Changed only after the filter window is up, so the set-up has succeeded and it is the
        // run that cannot connect. The replacement works on a copy, which leaves the fixture's own
        // string intact.
        state().gConnectionString = QString(cs).replace("qztest", "qzgone");
        f.cmdXPOK->click();
        EXPECT_EQ(hook.lastText(), "数据库文件不存在或读取错误!");
    });
    settle();
    EXPECT_EQ(hook.messages().size(), 1);
    // After the failure the filter comes back without blocking, since report1 has already
    // returned. The result window is loaded but not shown, and its grid holds no data rows.
    ASSERT_TRUE(frmFind1Loaded());
    EXPECT_TRUE(frmFind1()->isVisible());
    EXPECT_FALSE(frmFind1()->isModal());
    EXPECT_FALSE(frmResult1Visible());
    EXPECT_EQ(statusWindow(), nullptr);
    EXPECT_EQ(frmResult1()->vsf1->rows(), 1); // header only
}

TEST_F(GeneralLedgerWindowTest, NothingStartsOrClosesWhileARunLasts)
{
    // The first run only puts the result window on screen, so that its buttons can be examined
    // during the second run.
    report1([](FrmFind1& f) { f.cmdXPOK->click(); });
    ASSERT_TRUE(frmResult1Visible());
    bool checked = false;
    bool blocked = false;
    report1([&](FrmFind1& f) {
        // Queued before OK is clicked, so it fires when the run handles events, that is, in the
        // middle of the query. If it never fired, checked would stay false and the test would
        // fail.
        QTimer::singleShot(0, [&] {
            checked = true;
            FrmResult1* r = frmResult1();
            EXPECT_TRUE(generalLedgerRun().running());
            EXPECT_FALSE(f.cmdXPOK->isEnabled());
            EXPECT_FALSE(r->button("Filter")->isEnabled());
            EXPECT_FALSE(r->button("Exit")->isEnabled());
            EXPECT_FALSE(r->menuItem("MenuFileClose")->isEnabled());
            // A refused close returns false; both windows have to outlast the run that is still
            // using them.
            EXPECT_FALSE(r->close());
            EXPECT_FALSE(f.close());
            f.ok();    // a second OK runs nothing
            r->showFilter();
            // Guards against a hang: should the second report1 open a modal window after all, this
            // hides it so that the test can go on, and blocked records that it happened.
            QTimer::singleShot(0, [&] {
                if (QWidget* m = QApplication::activeModalWidget()) {
                    blocked = true;
                    m->hide();
                }
            });
            clsQZERPZB second;
            EXPECT_EQ(second.report1(kKey), 0);
        });
        f.cmdXPOK->click();
    });
    settle();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(blocked);
    ASSERT_TRUE(frmResult1Visible());
    EXPECT_EQ(frmResult1()->statusText(), "查询完成，总共6行！");
    // Still 7 rows, so the refused calls neither added to the grid nor emptied it while it was
    // being filled.
    EXPECT_EQ(frmResult1()->vsf1->rows(), 7);
    EXPECT_TRUE(frmResult1()->button("Filter")->isEnabled());
    EXPECT_TRUE(frmFind1()->cmdXPOK->isEnabled());
    EXPECT_FALSE(generalLedgerRun().running());
}

TEST_F(GeneralLedgerWindowTest, ColumnWidthsAreRememberedPerAccountSet)
{
    report1([](FrmFind1& f) { f.cmdXPOK->click(); });
    // No stored widths: the widths on screen become the preset.
    EXPECT_EQ(widthRows(0), "17");
    EXPECT_EQ(widthRows(1), "0");
    FrmResult1* r = frmResult1();
    r->vsf1->setColWidth(6, 2000);
    r->hide();
    r->show(); // a later activation leaves the widths alone
    EXPECT_EQ(r->vsf1->colWidth(6), 2000);
    // Closing is what stores the widths on screen, under type 1; the preset of type 0 is left as
    // it was.
    r->close();
    settle();
    EXPECT_EQ(widthRows(1), "17");
    EXPECT_EQ(scalar("SELECT fWidth FROM t_WQ_tableInfo WHERE fTableName = 'RfrmResult1' AND fType = 1 AND fSequence = 6"),
              "2000");
    report1([](FrmFind1& f) { f.cmdXPOK->click(); });
    r = frmResult1();
    EXPECT_EQ(r->vsf1->colWidth(6), 2000);
    r->menuItem("MenuRestoreColWidth")->trigger();
    // Restoring goes back to the preset taken at the first showing, here the designed 1275 twips,
    // and not to the stored 2000.
    EXPECT_EQ(r->vsf1->colWidth(6), 1275);
}

// 余额 is designed 900 twips wide, less than 11,300.00 takes; a width stored
// narrower still does not cut it either, nor does restoring the preset.
TEST_F(GeneralLedgerWindowTest, FiguresShowWholeAtTheDesignedAndStoredWidths)
{
    balance({.account = kBankIcbc3, .beg = "11300"});
    // Inserted before the window first opens, so that 450 is read as a width kept from an earlier
    // closing.
    c.execute("INSERT INTO t_WQ_tableInfo (fTableName, fWidth, fSequence, fType) VALUES ('RfrmResult1', 450, 16, 1)");
    report1([](FrmFind1& f) { f.cmdXPOK->click(); });
    ASSERT_TRUE(frmResult1Visible());
    FrmResult1* r = frmResult1();
    EXPECT_TRUE(expectShownWhole(*r->vsf1).contains("11,300.00"));
    // The column must end up wider than both the stored 450 and the designed 900, because the
    // figure needs more room than either gives.
    EXPECT_GT(r->vsf1->colWidth(16), 900);
    r->menuItem("MenuRestoreColWidth")->trigger();
    EXPECT_TRUE(expectShownWhole(*r->vsf1).contains("11,300.00"));
}

TEST_F(GeneralLedgerWindowTest, TheExportSaysWhatHappened)
{
    report1([](FrmFind1& f) { f.cmdXPOK->click(); });
    FrmResult1* r = frmResult1();
    QTemporaryDir dir;
    QString answer;
    // The hook reads answer at the time the dialog would open, so each assignment below decides
    // the outcome of the export that follows it.
    office::SaveDialogHook dialog([&] { return answer; });

    answer = QString(); // cancelled: no message
    EXPECT_EQ(r->exportToExcel(), office::ExportOutcome::Cancelled);
    EXPECT_TRUE(hook.messages().isEmpty());

    // The folder "missing" does not exist, so writing the file fails. One critical message is
    // expected, and not the success text.
    answer = dir.filePath("missing/ledger.xlsx");
    EXPECT_EQ(r->exportToExcel(), office::ExportOutcome::Failed);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_NE(hook.lastText(), "导出成功!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);

    answer = dir.filePath("ledger.xlsx");
    r->menuItem("MenuExportExcel")->trigger();
    EXPECT_EQ(hook.lastText(), "导出成功!");
    const auto sheet = office::testing::readFirstSheet(answer);
    EXPECT_EQ(sheet.value("A1").text, "科目代码");
    EXPECT_EQ(sheet.value("A2").text, "1001");
    // Hidden columns are left out of the file. The visible ones start 6, 7, 8, 9, 11, 13, so F is
    // grid column 13, the credit side; sheet row 3 is grid row 2, the period total of 1001. The
    // cell must be a real number, not text.
    EXPECT_EQ(sheet.value("F3").text, "300");
    EXPECT_TRUE(sheet.value("F3").number);
}

TEST_F(GeneralLedgerWindowTest, F7AndTheMagnifierPickADetailAccount)
{
    const QString id = QString::fromUtf8(common::classid::kVoucherBasicInfo);
    const common::ComponentFactory previous = common::ComponentRegistry::global().factory(id);
    entry::registerClass<entry::voucher::clsBasicInfo>([] { return std::make_unique<AccountPickerStandIn>(); });
    AccountPickerStandIn::calls.clear();
    report1([](FrmFind1& f) {
        AccountPickerStandIn::answer = "1002.02";
        // Picks for the box that receives the key; the magnifier with index 1 belongs to the
        // second box.
        QTest::keyClick(f.txt[0], Qt::Key_F7, Qt::ShiftModifier);
        EXPECT_EQ(f.txt[0]->text(), "1002.02");
        AccountPickerStandIn::answer.clear(); // cancelled: the box keeps its text
        f.txt[1]->setText("6001");
        f.ImgSeek[1]->click();
        EXPECT_EQ(f.txt[1]->text(), "6001");
        AccountPickerStandIn::answer = "1122";
        f.ImgSeek[1]->click();
        EXPECT_EQ(f.txt[1]->text(), "1122");
        // Enter moves on as Tab does.
        f.txt[0]->setFocus();
        QTest::keyClick(f.txt[0], Qt::Key_Return);
        EXPECT_FALSE(f.txt[0]->hasFocus());
        f.cmdXPClose->click();
    });
    // Three calls, one for the key and two for the magnifier: the cancelled pick was asked for as
    // well. Each pick creates and initialises the component anew.
    EXPECT_EQ(AccountPickerStandIn::calls,
              QStringList({"init cs Qz财务管理系统", "kmFun 1 1 '' 1", "init cs Qz财务管理系统", "kmFun 1 1 '' 1",
                           "init cs Qz财务管理系统", "kmFun 1 1 '' 1"}));
    if (previous)
        common::ComponentRegistry::global().add(id, previous);
    else
        common::ComponentRegistry::global().remove(id);
}

} // namespace

// The multi-column ledger's windows, headless: clsQZERPZB.report3 and the
// filter window (the definition list and its commands, the conditions, the
// item picker, OK with a failing layout or run), and the result window (the
// voucher link, printing with the definition's page setup, widths, export).
#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "common/voucherentry.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/multi-cols/frmfindinfo3.h"
#include "components/ledger-reports/multi-cols/frmmulticolsnew.h"
#include "components/ledger-reports/multi-cols/frmresult3.h"
#include "components/ledger-reports/multi-cols/multicols.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/shared/frmreportprint.h"
#include "components/ledger-reports/shared/printsettings.h"
#include "components/ledger-reports/tests/fakeviewer.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/report/gridprint.h"
#include "platform/report/printdocument.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/savedialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

// The caller key that the helper below passes to report3.
const QString kKey = QString::fromUtf8(callerkeys::kLedgerMultiColumn);

// A picker without a window: it notes the class it was asked for and reports `answer` as the
// picked number, an empty one playing a cancelled pick. Both members are static because the
// factory creates the object out of the test's reach.
struct FakeItemPicker final : entry::basicinfo::clsBasicInfo {
    static inline QString answer;
    static inline QList<short> classes;
    int init(const QString&, const QString&, const QString&) override { return 0; }
    int mainInterface(short classId, const QString&, const QString&, const QString&, short, const QString&,
                      const common::ItemFilter&, const common::ItemFilter&) override
    {
        classes << classId;
        setFNumber(answer);
        return 0;
    }
};


// Drives the real windows against the fixture's ledger set. Tests add definitions with define(),
// act on the modal filter window through report3(), and afterwards inspect the result window, the
// global state and the tables.
class MultiColsWindowTest : public LedgerSetTest {
protected:
    // Collects the message boxes and gives the scripted answers, so a test can check both the
    // texts and the icons.
    ui::MessageHook hook;

    void SetUp() override
    {
        LedgerSetTest::SetUp();
        // The fakes record into static lists, which outlive a test; without clearing them, one
        // test would see the calls of another.
        FakeItemPicker::classes.clear();
        FakeItemPicker::answer.clear();
        FakeViewer::shown.clear();
    }
    void TearDown() override
    {
        // The print window is reached through a global accessor, not owned by the test, so it is
        // closed here before the base fixture is torn down.
        if (frmReportPrintLoaded())
            frmReportPrint()->close();
        LedgerSetTest::TearDown();
    }

    // Stores a definition with one debit column per account and returns its id, or 0 when the
    // insert yields none. The column names are left empty.
    qint32 define(const QString& name, const QVector<qint64>& accounts)
    {
        MultiColsDefinition d{name, 0, kBank, {}};
        for (qint64 a : accounts)
            d.columns << MultiColsColumn{a, kDebitSide, {}, {}};
        return insertMultiColsDefinition(c, d).value_or(0);
    }

    // report3 on a fresh instance; act runs on the modal filter window.
    void report3(const std::function<void(FrmFindInfo3&)>& act)
    {
        // The call to report3 further down blocks while the filter window is modal, so the action
        // is queued first and runs inside that window's event loop. The flag makes the test fail
        // if another window, or none, was active at that moment.
        bool acted = false;
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<FrmFindInfo3*>(QApplication::activeModalWidget());
            if (!f)
                return;
            acted = true;
            act(*f);
            // OK or Cancel may already have closed the window. If it is still the active one it
            // must be closed here, or report3 would not return.
            if (QApplication::activeModalWidget() == f)
                f->close();
        });
        clsQZERPZB entry;
        entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
        entry.report3(kKey);
        EXPECT_TRUE(acted);
    }

    // The list's data rows: "id|name".
    static QStringList listRows(const FrmFindInfo3& f)
    {
        // Row 0 is the header, so a list without definitions gives an empty result.
        QStringList out;
        for (int r = 1; r < f.vsf1->rows(); ++r)
            out << f.vsf1->text(r, 0) + "|" + f.vsf1->text(r, 1);
        return out;
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Closes the next modal window (a print dialog) when it appears; true
    // once one was seen.
    static void rejectNextModal(bool& seen)
    {
        // Must be armed before the action that opens the dialog, since that action blocks. It
        // looks once, after 50 ms; with no modal window at that moment `seen` stays as it was.
        QTimer::singleShot(50, [&seen] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                seen = true;
                w->close();
            }
        });
    }
};

TEST_F(MultiColsWindowTest, AnEmptyListLeavesTheCommandsIdle)
{
    // Without currencies only the combined entry is left in the drop-down, which gives the list
    // one predictable row.
    c.execute("DELETE FROM tblCurrency");
    report3([&](FrmFindInfo3& f) {
        EXPECT_EQ(f.windowTitle(), "多栏式明细账");
        EXPECT_EQ(f.SSTab1->tabText(0), "多栏账");
        EXPECT_EQ(f.SSTab1->tabText(1), "查询条件");
        EXPECT_EQ(f.SSTab1->currentIndex(), 0);
        EXPECT_EQ(f.vsf1->rows(), 1);
        // The currency list: "综合本位币" alone, and chosen.
        EXPECT_EQ(items(f.PC1), QStringList{"综合本位币"});
        EXPECT_EQ(f.PC1->currentIndex(), 0);
        EXPECT_EQ(f.currencyId(), 0);
        // Change, delete and OK are clicked with no definition to act on. The filter must remain
        // the active window, and the checks after it closes expect neither a message nor a result
        // window.
        f.cmd[1]->click();
        f.cmd[2]->click();
        f.cmdXPOK->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &f); // no editor opened
    });
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_FALSE(frmResult3Visible());
    EXPECT_TRUE(clsQZERPZB::windowBuilt("report3"));
}

TEST_F(MultiColsWindowTest, ListsDropDownsAndTheirRefill)
{
    const qint32 a = define("现金日记", {kCash});
    const qint32 b = define("银行日记", {kBankAbc});
    // Adds seven currencies. With the set's own two and the combined entry the list has ten,
    // enough to exceed the eight visible rows checked below.
    for (int i = 3; i <= 9; ++i)
        c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, fOperator) "
                  "VALUES (?, ?, ?, 1, 2, 0, 0, '*')",
                  {i, QString("C%1").arg(i), QString("币%1").arg(i)});
    report3([&](FrmFindInfo3& f) {
        EXPECT_EQ(listRows(f), QStringList({QString::number(a) + "|现金日记", QString::number(b) + "|银行日记"}));
        EXPECT_EQ(f.PC1->count(), 10);
        EXPECT_EQ(f.PC1->itemText(0), "人民币(RMB)");
        EXPECT_EQ(f.PC1->itemText(9), "综合本位币");
        EXPECT_EQ(f.PC1->maxVisibleItems(), 8);
        EXPECT_EQ(f.PC0->itemText(0), "不选择核算项目");
        EXPECT_LE(f.PC0->maxVisibleItems(), 8);
        // Remembered so that the refill can be shown to replace the entries and not append them a
        // second time.
        const int classes = f.PC0->count();
        // The editor's hand-back after a save: list, periods and drop-downs anew, each row once.
        f.txtQJ[0]->setValue(2009);
        // The period and both drop-downs are moved off their defaults first; otherwise the reset
        // after getMultiColsInfo could not be told from no change.
        f.txtQJ[1]->setValue(5);
        f.PC1->setCurrentIndex(3);
        f.PC0->setCurrentIndex(classes - 1);
        define("新定义", {kCash});
        f.getMultiColsInfo();
        EXPECT_EQ(listRows(f).size(), 3);
        EXPECT_EQ(f.txtQJ[1]->value(), 1);
        EXPECT_EQ(f.txtQJ[3]->value(), 1);
        EXPECT_EQ(f.PC1->currentIndex(), 0);
        EXPECT_EQ(f.PC1->count(), 10);
        EXPECT_EQ(f.PC0->currentIndex(), 0);
        EXPECT_EQ(f.PC0->count(), classes);
    });
}

TEST_F(MultiColsWindowTest, NewAndChangeOpenTheEditor)
{
    define("现金日记", {kCash});
    const qint32 b = define("银行日记", {kBankAbc});
    report3([&](FrmFindInfo3& f) {
        // Starts from -1 because 0 is an expected value for a new definition; an editor that never
        // opened would leave the -1 and fail the checks.
        struct Seen {
            short mode = -1;
            qint32 id = -1;
            QString name;
        } seen;
        // Queued before each click, as the click blocks while the editor is open. The values are
        // copied while it is still open, because the global id is expected to be 0 again once it
        // has closed.
        auto closeEditor = [&seen] {
            QTimer::singleShot(0, [&seen] {
                auto* e = qobject_cast<FrmMultiColsNew*>(QApplication::activeModalWidget());
                if (!e)
                    return;
                seen = {state().gMultiColsEditMode, state().gMultiColsId, e->txt[1]->text()};
                e->close();
            });
        };
        // Row 0 is the header, so row 2 is the second definition.
        f.setDefinitionRow(2);
        closeEditor();
        f.cmd[1]->click();
        EXPECT_EQ(seen.mode, 1);
        EXPECT_EQ(seen.id, b);
        EXPECT_EQ(seen.name, "银行日记");
        EXPECT_EQ(state().gMultiColsId, 0);
        // The timer fires once, so it has to be armed again for the second editor.
        closeEditor();
        f.cmd[0]->click();
        EXPECT_EQ(seen.mode, 0);
        EXPECT_EQ(seen.id, 0);
        EXPECT_EQ(seen.name, "");
        EXPECT_EQ(state().gMultiColsId, 0);
    });
}

TEST_F(MultiColsWindowTest, DeletingAsksThenRemovesTheDefinitionAndItsPageSetupOnly)
{
    define("现金日记", {kCash});
    // Two columns, so the entry count below can show that the delete removes both rows and that a
    // refusal keeps both.
    const qint32 b = define("银行日记", {kBankAbc, kCash});
    savePageSetup(c, PageKind::MultiColumn, b, report::PageSetup{100, 100, 100, 100, 1, 9});
    // Print type 2 (the detail ledger) keeps its own margins under kind 1.
    savePageSetup(c, PageKind::PrintType, b, report::PageSetup{200, 200, 200, 200, 0, 9});
    report3([&](FrmFindInfo3& f) {
        f.setDefinitionRow(2);
        // The answer is scripted before the click because the question appears during it. The
        // refusal goes first, while there is still something to keep.
        hook.script(ui::Answer::No);
        f.cmd[2]->click();
        EXPECT_EQ(hook.lastText(), "确定要删除吗?");
        EXPECT_EQ(listRows(f).size(), 2);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblMultiColsEntry WHERE fInterId = ?", {b}), "2");
        // Drops the first question, so that the texts checked next belong to the confirmed delete
        // alone.
        hook.clear();
        hook.script(ui::Answer::Yes);
        f.cmd[2]->click();
        EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗?", "删除成功!"}));
        EXPECT_EQ(listRows(f), QStringList({"2|现金日记"}));
        EXPECT_EQ(state().gMultiColsId, 0);
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblMultiCols WHERE fInterId = ?", {b}), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblMultiColsEntry WHERE fInterId = ?", {b}), "0");
    // Both page setups share the type id and differ only in kind, so a delete by id alone would
    // also take the one read back on the next line.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPrintInfo WHERE fKind = 0 AND fTypeId = ?", {b}), "0");
    EXPECT_EQ(readPageSetup(c, PageKind::PrintType, b).left, 200);
    // A later definition with the same id starts from the default page setup.
    EXPECT_EQ(define("又一个", {kCash}), b);
    EXPECT_EQ(readPageSetup(c, PageKind::MultiColumn, b), report::PageSetup{});
}

TEST_F(MultiColsWindowTest, ThePeriodLine)
{
    setSetting(53, "2010");
    report3([&](FrmFindInfo3& f) {
        struct Case {
            int sy, sp, ey, ep;
            const char* line;
        };
        // Covers a range within one year, a range of a single period, which is written once
        // without a dash, and a range across the year's end, where both years are named.
        const Case cases[] = {
            {2009, 1, 2009, 3, "2009年第1期-2009年第3期，币别：人民币(RMB)"},
            {2009, 2, 2009, 2, "2009年第2期，币别：人民币(RMB)"},
            {2009, 2, 2010, 2, "2009年第2期-2010年第2期，币别：人民币(RMB)"},
        };
        for (const Case& k : cases) {
            f.txtQJ[0]->setValue(k.sy);
            f.txtQJ[1]->setValue(k.sp);
            f.txtQJ[2]->setValue(k.ey);
            f.txtQJ[3]->setValue(k.ep);
            EXPECT_EQ(f.description(), QString::fromUtf8(k.line));
        }
        // The last entry of the currency list is the combined one; its name must replace the
        // currency at the end of the line.
        f.PC1->setCurrentIndex(f.PC1->count() - 1);
        EXPECT_TRUE(f.description().endsWith("，币别：综合本位币"));
    });
}

TEST_F(MultiColsWindowTest, TheItemPickerOnlyWithAClass)
{
    // Makes the window receive the fake picker, so F7 and the seek buttons return at once with the
    // scripted answer.
    Stand<entry::basicinfo::clsBasicInfo> picker([] { return std::make_unique<FakeItemPicker>(); });
    report3([&](FrmFindInfo3& f) {
        f.SSTab1->setCurrentIndex(1);
        // A non-empty text shows whether the picker was used, since even a cancelled pick would
        // have emptied the box.
        f.txtItem[0]->setText("X");
        f.txtItem[0]->setFocus();
        QTest::keyClick(f.txtItem[0], Qt::Key_F7);
        // Without a class the button still moves the focus to its own box, the second one, though
        // no picker opens.
        f.ImgSeekItem[1]->click();
        EXPECT_TRUE(FakeItemPicker::classes.isEmpty());
        EXPECT_EQ(f.txtItem[0]->text(), "X");
        EXPECT_EQ(f.focusWidget(), f.txtItem[1]);
        // With a class: the picker of that class; a cancelled pick empties the box.
        f.PC0->setCurrentIndex(f.PC0->findData(qint64(1)));
        ASSERT_GT(f.PC0->currentIndex(), 0);
        f.txtItem[0]->setFocus();
        QTest::keyClick(f.txtItem[0], Qt::Key_F7);
        // Exactly one call: the two attempts without a class left no trace, and the class chosen
        // in the drop-down is the one passed on.
        EXPECT_EQ(FakeItemPicker::classes, QList<short>{1});
        EXPECT_EQ(f.txtItem[0]->text(), "");
        FakeItemPicker::answer = "C02";
        f.ImgSeekItem[1]->click();
        EXPECT_EQ(f.txtItem[1]->text(), "C02");
        // Enter does not move on in these boxes.
        f.txtItem[1]->setFocus();
        QTest::keyClick(f.txtItem[1], Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.txtItem[1]);
    });
}

TEST_F(MultiColsWindowTest, OkRunsTheDefinitionIntoTheResultWindow)
{
    define("现金", {kCash});
    // An unposted voucher of 80 between cash and revenue. The test ticks Check4 before OK and then
    // expects the voucher's line in the result.
    unposted(QDate(2009, 1, 5), kCash, kRevenue, "80");
    report3([&](FrmFindInfo3& f) {
        f.Check4->setChecked(true);
        f.cmdXPOK->click();
    });
    ASSERT_TRUE(frmResult3Visible());
    FrmResult3* r = frmResult3();
    EXPECT_FALSE(frmFindInfo3()->isVisible());
    EXPECT_EQ(r->windowTitle(), "多栏式明细账");
    EXPECT_EQ(r->lblTitle->text(), "账簿名称：现金");
    EXPECT_EQ(r->Label2->text(), "2009年第1期，币别：人民币(RMB)");
    EXPECT_EQ(r->vsf1->rows(), 2 + 4); // opening, the line, period and year
    // Rows 0 and 1 are the header and row 2 the opening, so the voucher line is row 3; column 8
    // holds its summary text.
    EXPECT_EQ(r->vsf1->text(3, 8), "摘要");
    // The filter keeps the ids of the definition's columns as text. One column gives a single id
    // without a comma.
    EXPECT_EQ(frmFindInfo3()->Text1->text(), QString::number(kCash));
    // The layout hands back the definition's id as its page key, and the first definition added to
    // the set has id 2.
    EXPECT_EQ(state().gPrintInfoType, 2);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    // 过滤 shows the filter again, modeless, with its conditions.
    r->button("Filter")->trigger();
    EXPECT_TRUE(frmFindInfo3()->isVisible());
    EXPECT_TRUE(frmFindInfo3()->Check4->isChecked());
    // Cancel unloads it even with the result on screen; closing the result unloads it too.
    frmFindInfo3()->cmdXPClose->click();
    // Deferred deletions are delivered by hand, so that the window is really gone before the check
    // that it is no longer loaded.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmFindInfo3Loaded());
    r->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmResult3Loaded());
}

TEST_F(MultiColsWindowTest, AFailedLayoutStopsOkAndAFailedRunShowsTheFilterAgain)
{
    define("现金", {kCash});
    // The layout cannot read the columns: its message alone, nothing runs, the filter stays.
    c.execute("ALTER TABLE tblMultiColsEntry RENAME TO tblMultiColsEntryGone");
    report3([&](FrmFindInfo3& f) {
        // A marker value: if it is still there after the click, OK did not set the print key for a
        // definition it could not lay out.
        state().gPrintInfoType = 77;
        f.cmdXPOK->click();
        EXPECT_EQ(hook.messages().size(), 1);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(state().gPrintInfoType, 77);
        EXPECT_TRUE(f.Text1->text().isEmpty());
    });
    EXPECT_FALSE(frmResult3Visible());
    c.execute("ALTER TABLE tblMultiColsEntryGone RENAME TO tblMultiColsEntry");
    // The run fails (its balances cannot be read): the filter again, with its conditions.
    hook.clear();
    // This time the layout succeeds and only the run meets the missing table, which tests the
    // later of the two failure paths.
    c.execute("ALTER TABLE tblAccountBal RENAME TO tblAccountBalGone");
    report3([&](FrmFindInfo3& f) {
        f.Check4->setChecked(true);
        f.cmdXPOK->click();
    });
    // Lets pending events run before the window states are checked.
    QApplication::processEvents();
    EXPECT_EQ(hook.messages().size(), 1);
    // The warning icon is the one the run passes for its errors; a failed layout shows the
    // critical one instead.
    EXPECT_EQ(hook.messages().value(0).icon, ui::Icon::Warning);
    EXPECT_FALSE(frmResult3Visible());
    ASSERT_TRUE(frmFindInfo3Loaded());
    EXPECT_TRUE(frmFindInfo3()->isVisible());
    EXPECT_TRUE(frmFindInfo3()->Check4->isChecked());
    c.execute("ALTER TABLE tblAccountBalGone RENAME TO tblAccountBal");
}

TEST_F(MultiColsWindowTest, TheVoucherLinkOpensLinesOnly)
{
    Stand<entry::voucher::clsVoucher> viewer([] { return std::make_unique<FakeViewer>(); });
    define("现金", {kCash});
    unposted(QDate(2009, 1, 5), kCash, kRevenue, "80");
    // The voucher was added last, so it has the highest id. The result's line row carries this id
    // in hidden column 2.
    const qint32 voucher = scalar("SELECT MAX(fInterId) FROM tblVoucher").toInt();
    report3([&](FrmFindInfo3& f) {
        f.Check4->setChecked(true);
        f.cmdXPOK->click();
    });
    FrmResult3* r = frmResult3();
    ASSERT_EQ(r->vsf1->rows(), 6);
    // The opening and the two total rows hold "0" in column 2 instead of a voucher id, so neither
    // way of opening may reach the viewer.
    for (int row : {2, 4, 5}) {
        r->vsf1->setRow(row);
        r->showVoucher();
        r->runRelation(); // double-click and Enter
    }
    EXPECT_TRUE(FakeViewer::shown.isEmpty());
    // The same line is opened by the row action and by the menu entry, hence the same id twice in
    // the viewer's list.
    r->vsf1->setRow(3);
    r->runRelation();
    r->menuItem("MenuRelationReportSeek")->trigger();
    EXPECT_EQ(FakeViewer::shown, (QList<qint32>{voucher, voucher}));
    EXPECT_EQ(r->getDetail(2009, 1, "1001"), 0);
}

TEST_F(MultiColsWindowTest, PrintingUsesTheLatestDefinitionsPageSetup)
{
    const qint32 a = define("现金", {kCash});
    const qint32 b = define("银行", {kBankAbc});
    savePageSetup(c, PageKind::MultiColumn, b, report::PageSetup{300, 300, 300, 300, 1, 9});
    // Runs both definitions one after the other. Only the second has a stored page setup, so a key
    // left over from the first run would show up as default margins.
    for (int row : {1, 2})
        report3([&](FrmFindInfo3& f) {
            f.setDefinitionRow(row);
            f.cmdXPOK->click();
        });
    FrmResult3* r = frmResult3();
    EXPECT_EQ(state().gPrintInfoType, b);
    // 打印: the printer dialog, the print window not shown.
    bool dialog = false;
    // Armed before the print command, which blocks while its dialog is open.
    rejectNextModal(dialog);
    r->button("Print")->trigger();
    EXPECT_TRUE(dialog);
    // Printing needs the print window for its document, so it is loaded although it stays hidden.
    ASSERT_TRUE(frmReportPrintLoaded());
    EXPECT_FALSE(frmReportPrint()->isVisible());
    EXPECT_EQ(frmReportPrint()->document()->pageSetup(), (report::PageSetup{300, 300, 300, 300, 1, 9}));
    EXPECT_EQ(state().gReportType, 6);
    EXPECT_EQ(state().gReportTitleTip, "账簿名称：银行");
    // 预览 shows it.
    r->button("Preview")->trigger();
    EXPECT_TRUE(frmReportPrint()->isVisible());
    EXPECT_EQ(frmReportPrint()->windowTitle(), "多栏式明细账");
    // Its page setup is the definition's (kind 0), rendered again at once.
    report::PageSetupHook setup([](report::PageSetup& p) {
        p.left = 444;
        return true;
    });
    frmReportPrint()->pageSetup();
    // The new margin must be stored under the definition last run. The other definition still
    // reads the defaults, and the open document already has the change.
    EXPECT_EQ(readPageSetup(c, PageKind::MultiColumn, b).left, 444);
    EXPECT_EQ(readPageSetup(c, PageKind::MultiColumn, a), report::PageSetup{});
    EXPECT_EQ(frmReportPrint()->document()->pageSetup().left, 444);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
}

TEST_F(MultiColsWindowTest, WidthsComeBackAndExtraColumnsKeepTheLayouts)
{
    define("一栏", {kCash});
    define("三栏", {kCash, kBankAbc, kRevenue});
    report3([&](FrmFindInfo3& f) { f.cmdXPOK->click(); });
    FrmResult3* r = frmResult3();
    // Fifteen fixed columns and one of the definition.
    ASSERT_EQ(r->vsf1->cols(), 16);
    // One width from the fixed part and one from the definition's part, both unlikely to equal a
    // default.
    r->vsf1->setColWidth(8, 4321);
    r->vsf1->setColWidth(15, 2222);
    r->close();
    // The closed window must really be deleted; otherwise the second run could reuse it and its
    // widths would prove nothing about saving.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Reopened on the three-column definition: saved widths by position, the
    // two new columns as laid out.
    report3([&](FrmFindInfo3& f) {
        f.setDefinitionRow(2);
        f.cmdXPOK->click();
    });
    r = frmResult3();
    // Fifteen fixed columns and three of the definition.
    ASSERT_EQ(r->vsf1->cols(), 18);
    EXPECT_EQ(r->vsf1->colWidth(8), 4321);
    EXPECT_EQ(r->vsf1->colWidth(15), 2222);
    // Columns 16 and 17 had no counterpart in the earlier grid. They must match each other and not
    // take over the width saved for column 15.
    EXPECT_EQ(r->vsf1->colWidth(16), r->vsf1->colWidth(17));
    EXPECT_NE(r->vsf1->colWidth(16), 2222);
}

TEST_F(MultiColsWindowTest, AFailedExportSaysWhyAndNeverSuccess)
{
    define("现金", {kCash});
    report3([&](FrmFindInfo3& f) { f.cmdXPOK->click(); });
    QTemporaryDir dir;
    // The directory "missing/sub" does not exist inside the temporary one, so the file cannot be
    // created there.
    ui::SaveDialogHook answer([&] { return dir.filePath("missing/sub/ledger.xlsx"); });
    EXPECT_EQ(frmResult3()->exportToExcel(), office::ExportOutcome::Failed);
    // Asserted and not merely expected, because last() on an empty list is not allowed.
    ASSERT_FALSE(hook.messages().isEmpty());
    EXPECT_EQ(hook.messages().last().icon, ui::Icon::Critical);
    EXPECT_FALSE(hook.texts().contains("导出成功!"));
    // Clears the error, so that the success message must be the only text after the second export.
    hook.clear();
    ui::SaveDialogHook good([&] { return dir.filePath("ledger.xlsx"); });
    EXPECT_EQ(frmResult3()->exportToExcel(), office::ExportOutcome::Written);
    EXPECT_EQ(hook.texts(), QStringList{"导出成功!"});
}

} // namespace

// The voucher summary end to end, headless: clsQZERPZB.voucherSum, its
// filter window (dates, words, currencies, levels, refusals), the run into
// frmVoucherSumResult (counts, rows, total, blanking, status), its printing
// through templates 10 and 11 and its export.
#include "common/callerkeys.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/general/frmfind1.h"
#include "components/ledger-reports/general/frmresult1.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/voucher-sum/frmvouchersumfind.h"
#include "components/ledger-reports/voucher-sum/frmvouchersumresult.h"
#include "components/ledger-reports/voucher-sum/tests/vouchersumdata.h"
#include "platform/office/gridexport.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

const QString kKey = QString::fromUtf8(callerkeys::kLedgerVoucherSum);

// Drives the real entry point and windows against a small set of three vouchers. The expected
// amounts in the tests below derive from the vouchers in SetUp, so a change there shifts most of
// them.
class VoucherSumWindowTest : public LedgerSetTest {
protected:
    // Records the message boxes, so a test can check text, icon and title, or that none came up.
    ui::MessageHook hook;

    void SetUp() override
    {
        // The base set-up must come first, as the vouchers are added through its connection. Over
        // January the debits are 100 + 68 + 30.5 = 198.5 and the credits 168 + 30.5 = 198.5; the
        // cancelled 999 is in neither.
        LedgerSetTest::SetUp();
        // 记-1: three lines, 2 attachments, one of them in USD.
        addSumVoucher(c, {.attachments = 2,
                          .lines = {{.account = kBankIcbc3, .jf = "100"}, {.account = kBankAbc, .jf = "68", .currency = 2, .yb = "10"},
                                    {.account = kRevenue, .df = "168"}}});
        // 转-6, posted: cash against revenue.
        addSumVoucher(c, {.date = QDate(2009, 1, 20), .key = 2, .num = 6, .posted = 1,
                          .lines = {{.account = kCash, .jf = "30.5"}, {.account = kRevenue, .df = "30.5"}}});
        // 转-2 cancelled, 3 attachments: counted, never summed.
        addSumVoucher(c, {.key = 2, .num = 2, .attachments = 3, .cancelled = 1,
                          .lines = {{.account = kCash, .jf = "999"}, {.account = kRevenue, .df = "999"}}});
    }

    // voucherSum on a fresh instance; act sets the modal filter window up
    // (dates January 2009 already chosen) and presses OK unless it says not to.
    void voucherSum(const std::function<void(FrmVoucherSumFind&)>& act, bool ok = true)
    {
        // Queued before the call below because that call blocks in the modal window's event loop;
        // the timer fires inside that loop and operates the window from there.
        QTimer::singleShot(0, [act, ok] {
            auto* f = qobject_cast<FrmVoucherSumFind*>(QApplication::activeModalWidget());
            // Without a modal filter window act is never run, and its expectations with it; a test
            // then depends on what it checks after the call.
            if (!f)
                return;
            // Set before act, so that a test can replace the dates.
            f->dtp[0]->setDate(QDate(2009, 1, 1));
            f->dtp[1]->setDate(QDate(2009, 1, 31));
            act(*f);
            if (ok)
                f->cmdXPOK->click();
            // A refused OK, or ok = false, leaves the window open. It has to be closed here, or
            // the modal loop would not end and the test would hang.
            if (f->isVisible())
                f->cmdXPClose->click();
        });
        // Only the entry object is new; the filter window stays loaded between calls within a test
        // and keeps its ticks and ranges.
        clsQZERPZB entry;
        entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
        entry.voucherSum(kKey);
    }

    static void chooseCurrency(FrmVoucherSumFind& f, const QString& text)
    {
        // findText answers -1 for an unknown text, which would clear the selection, so the text
        // must match the item exactly.
        f.PC1->setCurrentIndex(f.PC1->findText(text));
    }

    // The grid's shown cells of a row: code|name|amounts.
    static QString rowText(const ui::ListGrid& g, int row)
    {
        // Starts behind the three leading columns, which are not part of the compared text. Hidden
        // columns are skipped, so a row has four cells in the base layout and six in the foreign
        // one.
        QStringList cells;
        for (int col = 3; col < g.cols(); ++col)
            if (!g.colHidden(col))
                cells << g.text(row, col);
        return cells.join('|');
    }
    static QStringList rows(const ui::ListGrid& g)
    {
        // Begins after the header rows, one or two depending on the layout; the total row is
        // included.
        QStringList out;
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            out << rowText(g, r);
        return out;
    }
};

// Checks the set-up alone, hence no OK. The two currencies of the set are followed by the combined
// entry 综合本位币, and the upper level starts at its maximum.
TEST_F(VoucherSumWindowTest, TheFilterWindowLoadsTheSetsChoices)
{
    voucherSum(
        [](FrmVoucherSumFind& f) {
            EXPECT_EQ(f.windowTitle(), "凭证汇总表-过滤条件");
            ASSERT_EQ(f.PC1->count(), 3);
            EXPECT_EQ(f.PC1->itemText(0), "人民币(RMB)");
            EXPECT_EQ(f.PC1->itemText(2), "综合本位币");
            // The combined entry is told apart by the value 0 instead of a currency id.
            EXPECT_EQ(f.PC1->itemData(2).toLongLong(), 0);
            EXPECT_EQ(f.PC1->currentIndex(), 0);
            ASSERT_EQ(f.PC2->count(), 3);
            EXPECT_EQ(f.PC2->itemText(0), "所有凭证");
            EXPECT_EQ(f.PC2->itemData(1).toInt(), 1);
            EXPECT_EQ(f.PC2->itemData(2).toInt(), 0);
            EXPECT_EQ(f.KMJB[0]->value(), 1);
            EXPECT_EQ(f.KMJB[1]->value(), 3);
            // Three levels, as in 1002, 1002.01 and 1002.01.03.
            EXPECT_EQ(f.KMJB[1]->maximum(), 3);
            EXPECT_TRUE(f.Check4->isChecked());
            ASSERT_EQ(f.fps1->rowCount(), 2);
            EXPECT_EQ(f.fps1->text(2, 1), "记");
            // The tag carries the word id that the filter uses; 转 is word 2, as in the vouchers
            // above.
            EXPECT_EQ(f.fps1->tag(2, 2), "2");
        },
        false);
}

TEST_F(VoucherSumWindowTest, AnEmptyCurrencyTableAndChartLeaveTheirLeastChoices)
{
    // Emptied before the window is first loaded, because its choices are read during set-up.
    c.execute("DELETE FROM tblCurrency");
    c.execute("DELETE FROM tblAccount");
    voucherSum(
        [](FrmVoucherSumFind& f) {
            ASSERT_EQ(f.PC1->count(), 1);
            EXPECT_EQ(f.PC1->itemText(0), "综合本位币");
            EXPECT_EQ(f.PC1->maxVisibleItems(), 1);
            // With no accounts the level range shrinks to 1 to 1 instead of becoming empty.
            EXPECT_EQ(f.KMJB[1]->maximum(), 1);
            EXPECT_EQ(f.KMJB[1]->value(), 1);
        },
        false);
}

// A one-day run on 15 January takes in 记-1 and the cancelled 转-2, while 转-6 of 20 January falls
// outside. It follows the counts into the title and the shared state, and the amounts into rows
// and total.
TEST_F(VoucherSumWindowTest, ARunInAllCurrenciesCountsSumsAndTotals)
{
    voucherSum([](FrmVoucherSumFind& f) {
        chooseCurrency(f, "综合本位币");
        f.dtp[0]->setDate(QDate(2009, 1, 15));
        f.dtp[1]->setDate(QDate(2009, 1, 15)); // one day
    });
    ASSERT_TRUE(frmVoucherSumResultVisible());
    FrmVoucherSumResult* r = frmVoucherSumResult();
    const QString day = QDate(2009, 1, 15).toString(os::dateFormat());
    // The cancelled voucher counts, its lines do not.
    EXPECT_EQ(r->lblTitle->text(), "凭证字：全部  日期：" + day + " 至 " + day + "  凭证数：2 附件数：5");
    // The same count text as at the end of the title: two vouchers with 2 + 3 = 5 attachments.
    EXPECT_EQ(state().gReportTitleTip, "  凭证数：2 附件数：5");
    EXPECT_EQ(r->templateId(), 10);
    const ui::ListGrid& g = *r->vsf1;
    EXPECT_EQ(g.fixedRows(), 1);
    // Column 5 takes an original-currency amount, which the base layout does not show.
    EXPECT_TRUE(g.colHidden(5));
    // Parent accounts include their children: 1002 is 100 + 68 = 168. The total of 168 therefore
    // counts 1002 once and does not add up the listed rows, which would give 436.
    EXPECT_EQ(rows(g), (QStringList{"1002|银行存款|168|", "1002.01|工行|100|", "1002.01.03|工行三分户|100|",
                                    "1002.02|农行|68|", "6001|主营业务收入||168", "合计||168|168"}));
    EXPECT_EQ(g.text(1, 0), QString::number(kBank));
    EXPECT_EQ(g.text(1, 1), "1");
    const int total = g.rows() - 1;
    EXPECT_EQ(g.data().backColor(total, 3), QColor(232, 232, 150));
    EXPECT_EQ(g.data().borders(total, 0).edges & (ui::BorderLeft | ui::BorderBottom), ui::BorderLeft | ui::BorderBottom);
    // The status counts the account rows without the total: six rows below the header, five
    // reported.
    EXPECT_EQ(r->statusText(), "查询完成，总共5行！");
    EXPECT_TRUE(hook.messages().isEmpty());
}

// Compares the foreign layout with the base one, in particular when there is nothing to show: the
// foreign layout keeps a total row, the base layout only its header.
TEST_F(VoucherSumWindowTest, TheForeignLayoutHasTwoHeaderRowsAndAlwaysATotal)
{
    voucherSum([](FrmVoucherSumFind& f) { chooseCurrency(f, "美元(USD)"); });
    FrmVoucherSumResult* r = frmVoucherSumResult();
    // Stays valid through the later runs of this test, since they lay out and fill the same loaded
    // window's grid again.
    const ui::ListGrid& g = *r->vsf1;
    EXPECT_EQ(r->templateId(), 11);
    EXPECT_EQ(g.fixedRows(), 2);
    EXPECT_EQ(g.text(0, 5), "原币");
    EXPECT_EQ(g.text(1, 8), "贷方");
    // The name heading spans both header rows, whereas the group heading checked next spans two
    // amount columns in the first row.
    EXPECT_EQ(g.data().mergedRange(0, 3), (ui::CellRange{0, 3, 1, 3}));
    EXPECT_EQ(g.data().mergedRange(0, 7), (ui::CellRange{0, 7, 0, 8}));
    // Only the USD line of 记-1 matches: 10 in original currency and 68 in base currency, both
    // debit, so the credit cells stay empty.
    EXPECT_EQ(rows(g), (QStringList{"1002|银行存款|10||68|", "1002.02|农行|10||68|", "合计||10||68|"}));

    // No lines in that currency: the header rows and a total without amounts.
    voucherSum([](FrmVoucherSumFind& f) {
        chooseCurrency(f, "美元(USD)");
        f.dtp[0]->setDate(QDate(2009, 2, 1));
        f.dtp[1]->setDate(QDate(2009, 2, 1));
    });
    // Five separators make six cells: the label, an empty name and four empty amounts.
    EXPECT_EQ(rows(g), (QStringList{"合计|||||"}));
    EXPECT_EQ(r->statusText(), "查询完成，总共0行！");
    // Nor in the base layout: the header alone.
    voucherSum([](FrmVoucherSumFind& f) {
        chooseCurrency(f, "人民币(RMB)");
        f.dtp[0]->setDate(QDate(2009, 2, 1));
        f.dtp[1]->setDate(QDate(2009, 2, 1));
    });
    // The one remaining row is the header, so there is no total here.
    EXPECT_EQ(g.rows(), 1);
    EXPECT_TRUE(hook.messages().isEmpty());
}

// The total is built from level 1 accounts. With levels from 2 none of them is listed, so the row
// appears with its label but without amounts, although the rows above have some.
TEST_F(VoucherSumWindowTest, LevelsFromTwoLeaveTheTotalEmpty)
{
    voucherSum([](FrmVoucherSumFind& f) {
        chooseCurrency(f, "综合本位币");
        f.KMJB[0]->setValue(2);
    });
    EXPECT_EQ(rows(*frmVoucherSumResult()->vsf1),
              (QStringList{"1002.01|工行|100|", "1002.01.03|工行三分户|100|", "1002.02|农行|68|", "合计|||"}));
}

// Four runs in a row on the same filter window. Each builds on the ticks and ranges the one before
// left behind, so their order matters.
TEST_F(VoucherSumWindowTest, WordsAndTheirRangesSelectAndTitle)
{
    // Ticked rows and ranges count for nothing while 包括所有凭证字 is ticked.
    voucherSum([](FrmVoucherSumFind& f) {
        f.fps1->setChecked(1, 2, true);
        f.fps1->setText(3, 2, "100");
    });
    FrmVoucherSumResult* r = frmVoucherSumResult();
    EXPECT_TRUE(r->lblTitle->text().startsWith("凭证字：全部  日期："));
    // Cash comes from the posted 转-6 alone; its presence shows that the ticks and the lowest
    // number 100 did not narrow the run.
    EXPECT_EQ(rows(*r->vsf1).first(), "1001|现金|30.5|");

    // 记 with 0 as its lowest number: no bound; 转 from 5 (the base currency
    // chosen: the USD line stays out).
    voucherSum([](FrmVoucherSumFind& f) {
        f.Check4->setChecked(false);
        f.fps1->setChecked(1, 1, true);
        f.fps1->setText(3, 1, "0");
        f.fps1->setChecked(1, 2, true);
        f.fps1->setText(3, 2, "5");
    });
    EXPECT_TRUE(r->lblTitle->text().startsWith("凭证字：记(全部);转(大于等于5)  日期：")) << r->lblTitle->text().toStdString();
    // Debit 100 + 30.5 = 130.5, credit 168 + 30.5 = 198.5. The sides differ because the USD debit
    // of 68 is left out while the credit line of the same voucher stays.
    EXPECT_EQ(rows(*r->vsf1).last(), "合计||130.5|198.5");

    // 转 up to 5: only the cancelled 转-2 lies there, and it is not summed.
    // The window keeps its choices: 记 is ticked off again.
    voucherSum([](FrmVoucherSumFind& f) {
        EXPECT_FALSE(f.Check4->isChecked());
        f.fps1->setChecked(1, 1, false);
        f.fps1->setChecked(1, 2, true);
        f.fps1->setText(3, 2, "1");
        f.fps1->setText(4, 2, "5");
    });
    EXPECT_TRUE(r->lblTitle->text().startsWith("凭证字：转(1-5)  日期：")) << r->lblTitle->text().toStdString();
    // 转-6 lies above 5, so the cancelled 转-2 is the one voucher counted, with its 3 attachments.
    EXPECT_TRUE(r->lblTitle->text().endsWith("  凭证数：1 附件数：3")) << r->lblTitle->text().toStdString();
    // No lines to sum in the base layout leave the header row alone, even though the count is 1.
    EXPECT_EQ(r->vsf1->rows(), 1);

    voucherSum([](FrmVoucherSumFind& f) {
        // 转 is still ticked from the run before; emptying the lowest number turns the closed range
        // into one with an upper bound only.
        f.fps1->setText(3, 2, "");
        f.fps1->setText(4, 2, "3");
    });
    EXPECT_TRUE(r->lblTitle->text().startsWith("凭证字：转(小于等于3)  日期："));
}

// Covers the two refusals, which differ in what they leave behind: wrong dates leave the old
// report as it was, a missing word leaves an empty grid under the old title.
TEST_F(VoucherSumWindowTest, RefusedChoicesRunNothing)
{
    voucherSum([](FrmVoucherSumFind&) {});
    FrmVoucherSumResult* r = frmVoucherSumResult();
    // The first run must have produced rows, otherwise the later checks could not tell a kept grid
    // from an emptied one.
    ASSERT_GT(r->vsf1->rows(), 1);
    const QString title = r->lblTitle->text();

    hook.clear();
    voucherSum([](FrmVoucherSumFind& f) {
        f.dtp[0]->setDate(QDate(2009, 2, 1));
        // OK is pressed inside act and not by the helper, so that the window can be checked while
        // still open; the helper then only closes it.
        f.cmdXPOK->click();
        EXPECT_TRUE(f.isVisible());
    }, false);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.lastText(), "起始日期应小于或等于截止日期!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(hook.last()->title, kTitle);
    // checkChoice refuses before addMainSql touches the grid, so the rows of the first run are
    // still there.
    EXPECT_GT(r->vsf1->rows(), 1);

    // No word ticked: refused after the grid was laid out anew.
    hook.clear();
    voucherSum([](FrmVoucherSumFind& f) {
        f.Check4->setChecked(false);
        f.cmdXPOK->click();
        EXPECT_TRUE(f.isVisible());
    }, false);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.lastText(), "请选择凭证字");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    // addMainSql had already laid the grid out when prepareRun found no word, so just the header
    // is left. The title is unchanged because showResult was not reached.
    EXPECT_EQ(r->vsf1->rows(), 1);
    EXPECT_EQ(r->lblTitle->text(), title);
}

// Prints both layouts from the same window and checks that the hidden columns and header rows stay
// out of the records.
TEST_F(VoucherSumWindowTest, ThePrintFeedsTheShownColumnsWithTheTotalLast)
{
    voucherSum([](FrmVoucherSumFind& f) { chooseCurrency(f, "综合本位币"); });
    FrmVoucherSumResult* r = frmVoucherSumResult();
    ASSERT_TRUE(r->templatePrint()->prepare());
    report::Report& base = *r->templatePrint()->report();
    base.generate();
    EXPECT_EQ(base.title(), "凭证汇总表");
    EXPECT_EQ(base.headerControl(1, 3)->text, r->lblTitle->text());
    // Code, name, debit and credit; the hidden original-currency columns produce no field.
    ASSERT_EQ(base.records().fieldCount(), 4);
    // One header row is taken off, so the total row is a record too.
    ASSERT_EQ(base.records().recordCount(), r->vsf1->rows() - 1);
    const int last = base.records().recordCount() - 1;
    EXPECT_EQ(base.records().value(0, 0).toString(), "1001");
    EXPECT_EQ(base.records().value(last, 0).toString(), "合计");
    // An empty money cell reaches its field as 0.
    EXPECT_EQ(r->vsf1->text(1, 8), "");
    EXPECT_EQ(base.records().value(0, 3).value<Decimal>().toString(), "0");
    // The debit total of January: 168 + 30.5 = 198.5.
    EXPECT_EQ(base.records().value(last, 2).value<Decimal>().toString(), "198.5");

    voucherSum([](FrmVoucherSumFind& f) { chooseCurrency(f, "美元(USD)"); });
    ASSERT_TRUE(r->templatePrint()->prepare());
    report::Report& foreign = *r->templatePrint()->report();
    foreign.generate();
    ASSERT_EQ(foreign.records().fieldCount(), 6);
    // Two header rows are taken off here; starting from row 1 would print the second one as a
    // record.
    ASSERT_EQ(foreign.records().recordCount(), r->vsf1->rows() - 2);
    EXPECT_EQ(foreign.records().value(0, 0).toString(), "1002");
    EXPECT_EQ(foreign.records().value(foreign.records().recordCount() - 1, 0).toString(), "合计");
    EXPECT_EQ(foreign.records().value(0, 2).value<Decimal>().toString(), "10");
}

// The report type in the shared state is overwritten by whichever report ran last, so the window
// has to print from the type and title it received for its own run.
TEST_F(VoucherSumWindowTest, TheWindowPrintsItsOwnRunWhateverRanLast)
{
    voucherSum([](FrmVoucherSumFind& f) { chooseCurrency(f, "美元(USD)"); });
    FrmVoucherSumResult* r = frmVoucherSumResult();
    const QString title = r->lblTitle->text();
    // The general ledger runs beside it and hands over its own template.
    QTimer::singleShot(0, [] {
        if (auto* f = qobject_cast<FrmFind1*>(QApplication::activeModalWidget()))
            f->cmdXPOK->click();
    });
    // The timer above has to be queued already, because report1 blocks in its modal filter window
    // until OK is pressed.
    clsQZERPZB entry;
    entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
    entry.report1(QString::fromUtf8(callerkeys::kLedger));
    ASSERT_TRUE(frmResult1Visible());
    // Makes sure the shared type really has changed; without this the checks below would pass even
    // if the window printed by the shared value.
    ASSERT_EQ(state().gReportType, 1);
    ASSERT_TRUE(frmVoucherSumResultVisible());

    // Still the type passed to setRunInfo by the voucher summary's own run.
    EXPECT_EQ(r->templateId(), 11);
    ASSERT_TRUE(r->templatePrint()->prepare());
    report::Report& rep = *r->templatePrint()->report();
    rep.generate();
    EXPECT_EQ(rep.records().fieldCount(), 6);
    EXPECT_EQ(rep.records().value(0, 0).toString(), "1002"); // from row 2
    EXPECT_EQ(rep.headerControl(1, 3)->text, title);
}

// Checks the commands offered, one failing and one successful export, and what closing the window
// takes with it.
TEST_F(VoucherSumWindowTest, TheWindowsCommandsAndTheExportSayWhatHappened)
{
    voucherSum([](FrmVoucherSumFind&) {});
    FrmVoucherSumResult* r = frmVoucherSumResult();
    EXPECT_EQ(r->windowTitle(), "凭证汇总表");
    EXPECT_EQ(r->Label1->text(), "凭证汇总表");
    for (const char* k : {"Filter", "Preview", "Print", "Exit"})
        EXPECT_TRUE(r->button(k) && r->button(k)->isEnabled()) << k;
    EXPECT_FALSE(r->button("Refresh"));
    EXPECT_TRUE(r->menuItem("MenuPrintModle")->isEnabled());
    EXPECT_EQ(r->getDetail(2009, 1, "1001"), 0);

    QTemporaryDir dir;
    // The folder does not exist, so the file cannot be created and the export has to fail.
    QString answer = dir.filePath("missing/sum.xlsx");
    // The hook answers in place of the save dialog. It captures answer by reference, so assigning
    // a new path later redirects the next export.
    office::SaveDialogHook dialog([&] { return answer; });
    hook.clear();
    EXPECT_EQ(r->exportToExcel(), office::ExportOutcome::Failed);
    ASSERT_EQ(hook.messages().size(), 1);
    // The failure text is not fixed here, only that it is not the success message.
    EXPECT_NE(hook.lastText(), "导出成功!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    answer = dir.filePath("sum.xlsx");
    r->menuItem("MenuExportExcel")->trigger();
    EXPECT_EQ(hook.lastText(), "导出成功!");

    // Closing the result window unloads the filter window.
    ASSERT_TRUE(frmVoucherSumFindLoaded());
    r->menuItem("MenuFileClose")->trigger();
    // Deletion by deleteLater waits for an event loop, which the test body does not run, so the
    // pending deletions are carried out by hand before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmVoucherSumFindLoaded());
}

} // namespace

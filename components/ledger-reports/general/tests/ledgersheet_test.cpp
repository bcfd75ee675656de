// The general ledger's sheet printout: the grid copied into the sheet, the
// page setup of tblReportPrintInfo, the preview over the sheet and the
// report print windows storing into tblReportPrintInfo.
#include "components/ledger-reports/general/frmresult1.h"
#include "components/ledger-reports/general/generalledger.h"
#include "components/ledger-reports/general/ledgersheet.h"
#include "components/ledger-reports/general/reportprintinfo.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "components/self-reports/frmpreview.h"
#include "components/self-reports/headerfooter.h"
#include "components/self-reports/pagesetup.h"
#include "components/self-reports/printdlg.h"
#include "platform/report/printpreview.h"
#include "platform/sheet/view/sheetprint.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

// A default-built line means no border; the checks compare with it both for rows that must carry a
// line and for rows that must not.
const sheet::BorderLine kNoLine{};

// A general-ledger grid of the base-currency layout with `groups` account
// groups of three rows.
void fillGrid(ui::ListGrid& grid, int groups)
{
    designGeneralLedgerGrid(grid);
    layoutGeneralLedgerGrid(grid, 1);
    for (int g = 0; g < groups; ++g) {
        // The tabs split each item into fields 0 to 16, and field n lands in column n: here field
        // 9 is 期初余额, field 14 is 借 and field 16 is 100. The sheet assertions use the same column
        // numbers, so a tab added or dropped breaks them.
        grid.addItem("2009\t1\t3001\t1001--现金\t\t\t1001\t现金\t2009,1\t期初余额\t\t\t\t\t借\t\t100");
        // Fields 11, 13 and 16 hold 80.5, 30 and 150.5, written with fewer than two decimals so
        // that a formatted 80.50 can be told from a plain copy of the text.
        grid.addItem("2009\t1\t3001\t1001--现金\t\t\t\t\t2009,1\t本期合计\t\t80.5\t\t30\t借\t\t150.5");
        grid.addItem("2009\t1\t3001\t1001--现金\t\t\t\t\t2009,1\t本年累计\t\t80.5\t\t30\t借\t\t150.5");
    }
}

class LedgerSheetTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;

    // The zoom entry and the layout type start from 0 after the base set-up, so the type 1
    // expected by the preview test can only come from the layout itself, and the page setup opens
    // on zoom entry 0 the first time.
    void SetUp() override
    {
        LedgerSetTest::SetUp();
        state().gPreviewZoomIndex = 0;
        state().gReportPrintInfoType = 0;
    }
    QString row(int type, const char* columns)
    {
        // A column name cannot be a bound value, so it goes into the statement text, while the
        // type is bound.
        return scalar(QStringLiteral("SELECT %1 FROM tblReportPrintInfo WHERE fType = ?").arg(QString::fromLatin1(columns)),
                      {type});
    }
};

TEST_F(LedgerSheetTest, TheSheetFollowsTheGridRowForRow)
{
    ui::ListGrid grid;
    fillGrid(grid, 3); // 9 data rows
    // Only row 1 gets a height of its own, which shows that heights are carried over row by row;
    // row 2 is compared with whatever height the grid has there.
    grid.setRowHeight(1, 400);
    sheet::Workbook book;
    // Cell 50, 50 lies outside the 9 by 16 area that the grid fills, so overwriting cells would
    // leave this text standing; it goes only if the layout clears the book.
    book.setValue({0, 50, 50}, sheet::CellValue::text("earlier run"));
    layoutLedgerSheet(grid, book);
    EXPECT_EQ(book.rowCount(0), 9);
    EXPECT_EQ(book.columnCount(0), 16);
    EXPECT_EQ(book.lastRow(0), 9);
    // Lines under rows 3, 6 and 9 only, across every column.
    for (int r = 1; r <= 9; ++r)
        for (int c : {1, 9, 16})
            EXPECT_EQ(book.format({0, r, c}).border(sheet::Side::Bottom) != kNoLine, r % 3 == 0) << r << "," << c;
    // Titles of the header row; hidden columns hidden, the others as wide.
    EXPECT_EQ(book.columnTitle(0, 6), "科目代码");
    EXPECT_EQ(book.columnTitle(0, 11), "借方");
    for (int c : {1, 2, 3, 4, 5, 10, 12, 15})
        EXPECT_EQ(book.columnWidth(0, c), 0) << c;
    EXPECT_EQ(book.columnWidth(0, 11), grid.colWidth(11));
    // Two hidden columns would also be equally wide at 0, so the equality above needs this second
    // check.
    EXPECT_GT(book.columnWidth(0, 11), 0);
    // Amounts as two-decimal numbers, texts as texts, alignments.
    EXPECT_EQ(book.displayText({0, 2, 11}), "80.50");
    EXPECT_TRUE(book.value({0, 2, 16}).isNumber());
    EXPECT_EQ(book.text({0, 1, 9}), "期初余额");
    EXPECT_EQ(book.text({0, 1, 14}), "借");
    EXPECT_EQ(book.format({0, 1, 11}).hAlign, 1); // right, centre
    EXPECT_EQ(book.format({0, 1, 11}).vAlign, 2);
    EXPECT_EQ(book.format({0, 1, 9}).hAlign, 2); // centre, centre
    EXPECT_EQ(book.format({0, 1, 6}).hAlign, 0); // left, centre
    EXPECT_EQ(book.text({0, 50, 50}), ""); // the earlier run is gone
    EXPECT_EQ(book.rowHeight(0, 1), 400);
    EXPECT_EQ(book.rowHeight(0, 2), grid.data().rowHeight(2));

    // The printout leaves out what is hidden: the columns shown, one page.
    const sheet::SheetPrintout out(book);
    EXPECT_EQ(out.pageCount(), 1);

    // No data rows: no lines and no texts.
    ui::ListGrid empty;
    fillGrid(empty, 0);
    // The same book is used again, so a last row of 0 also shows that the nine rows of the first
    // layout do not linger.
    layoutLedgerSheet(empty, book);
    EXPECT_EQ(book.lastRow(0), 0);
    EXPECT_EQ(book.format({0, 1, 1}).border(sheet::Side::Bottom), kNoLine);
}

TEST_F(LedgerSheetTest, TheStoredRowSetsThePrintoutWithItsDefaultsForNulls)
{
    struct Case {
        const char* name;
        // An empty string leaves the row untouched, since a SET without assignments is no valid
        // statement; other text becomes the SET list.
        const char* update; // on row 1; nullptr: the row deleted
        bool found;
        bool portrait;
        // Margins are expected at 1440 to the stored unit: 0.25 gives 360, 0.5 gives 720 and 2
        // gives 2880. NULL margins fall back to 720 at the top and 1080 on the other sides.
        int top, left, right, bottom;
        const char* header;
    } cases[] = {
        {"the template row", "", true, false, 720, 1080, 1080, 1080, ""},
        {"NULLs", "fHeader = NULL, fTop = NULL, fLeft = NULL, fRight = NULL, fBottom = NULL, fOrientation = NULL",
         true, false, 720, 1080, 1080, 1080, ""},
        {"stored values", "fHeader = '/c总账', fTop = 1, fLeft = 0.25, fRight = 0.5, fBottom = 2, fOrientation = 1",
         true, true, 1440, 360, 720, 2880, "/c总账"},
        {"no row", nullptr, false, true, 864, 864, 864, 864, ""},
    };
    // The cases share one row and build on each other, so their order counts: the untouched row
    // comes first, and the deletion last because no later UPDATE would find a row.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (!k.update)
            c.execute("DELETE FROM tblReportPrintInfo WHERE fType = 1");
        else if (*k.update)
            c.execute(QStringLiteral("UPDATE tblReportPrintInfo SET %1 WHERE fType = 1").arg(QString::fromUtf8(k.update)));
        // Fresh settings for each case keep one case's margins from passing for the next one's
        // result; without a row they must come out as portrait with 864 on every side.
        sheet::PrintSettings p;
        EXPECT_EQ(applyReportPrintInfo(c, 1, p), k.found);
        EXPECT_EQ(p.portrait, k.portrait);
        EXPECT_EQ(QList<int>({p.marginTop, p.marginLeft, p.marginRight, p.marginBottom}),
                  QList<int>({k.top, k.left, k.right, k.bottom}));
        EXPECT_EQ(p.header, QString::fromUtf8(k.header));
    }
}

TEST_F(LedgerSheetTest, TheLayoutShowsThePreviewOfOnePage)
{
    // With the orientation NULL, the landscape sheet checked below must come from the default and
    // not from a stored value.
    c.execute("UPDATE tblReportPrintInfo SET fOrientation = NULL, fFooter = '/c第/p页' WHERE fType = 1");
    FrmResult1* r = frmResult1();
    fillGrid(*r->vsf1, 3);
    ASSERT_TRUE(r->printLedgerLayout());
    selfreports::frmPreview* p = ledgerPreview();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(p->isModal());
    EXPECT_EQ(p->windowTitle(), "总分类账");
    EXPECT_EQ(state().gReportPrintInfoType, 1);
    EXPECT_FALSE(ledgerSheet().printSettings().portrait);
    EXPECT_EQ(ledgerSheet().printSettings().footer, "/c第/p页");
    EXPECT_EQ(ledgerSheet().text({0, 1, 9}), "期初余额");
    EXPECT_EQ(p->lblPage->text(), "第 1 页,共 1 页");
    // A single page is both first and last, so neither paging button may be enabled.
    EXPECT_FALSE(p->cmdPrevious->isEnabled());
    EXPECT_FALSE(p->cmdNext->isEnabled());
    QStringList tips;
    for (QPushButton* b : {p->cmdPrevious, p->cmdNext, p->cmdHome, p->cmdHelp, p->cmdSupport, p->cmdExit})
        tips << b->toolTip();
    EXPECT_EQ(tips.join(' '), "Previous Next Home Help Support Exit");
    EXPECT_FALSE(state().holdsConnection());
    EXPECT_TRUE(hook.messages().isEmpty());

    // A second layout refills the same window; activation binds it afresh.
    fillGrid(*r->vsf1, 40);
    ASSERT_TRUE(r->printLedgerLayout());
    EXPECT_EQ(ledgerPreview(), p);
    EXPECT_GT(p->fpsp1->pageCount(), 1);
    EXPECT_TRUE(p->cmdNext->isEnabled());
    p->cmdHome_Click();
    EXPECT_EQ(p->fpsp1->viewMode(), report::PrintPreview::ViewMode::WholePage);
    // "Help": the print dialog, modeless.
    p->cmdHelp_Click();
    auto* dialog = p->findChild<selfreports::PrintDlg*>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    dialog->Command3_Click();
    p->cmdExit_Click();
    // No event loop runs in the test, so a deletion put off with deleteLater would still be
    // pending; sending those events by hand lets the slot be checked for null at once.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ledgerPreview(), nullptr);
}

TEST_F(LedgerSheetTest, PageSetupAndHeaderStoreIntoTheRowOfTheLayoutType)
{
    FrmResult1* r = frmResult1();
    fillGrid(*r->vsf1, 1);
    ASSERT_TRUE(r->printLedgerLayout());
    selfreports::frmPreview* p = ledgerPreview();
    ASSERT_TRUE(p);
    c.execute("DELETE FROM tblReportPrintInfo WHERE fType = 2"); // a lost row is written again
    // Both passes work on the same open preview and sheet; only the type in the shared state
    // changes, and it decides which row is written. The second pass therefore opens with the
    // values the first one left on the sheet, although row 2 is gone.
    for (short type : {1, 2}) {
        SCOPED_TRACE(type);
        state().gReportPrintInfoType = type;
        {
            selfreports::pagesetup w(p->target(), p);
            // Opens with the sheet's margins and orientation, the kept zoom entry.
            QStringList shown;
            for (QLineEdit* box : w.pagemargin)
                shown << box->displayText();
            // The boxes run left, right, top, bottom, apart from the naming order of the columns:
            // entering 1.00 in box 0 and 0.25 in box 2 turns the first text into the second.
            EXPECT_EQ(shown.join('|'), type == 1 ? "0.75|0.75|0.50|0.75" : "1.00|0.75|0.25|0.75");
            EXPECT_TRUE(w.porientation[1]->isChecked());
            EXPECT_EQ(w.Combo1->currentIndex(), type == 1 ? 0 : 9);
            w.pagemargin[0]->setText("1.00");
            w.pagemargin[2]->setText("0.25");
            // Button 1 is landscape and is stored as 0, button 0 is portrait and is stored as 1,
            // so the two passes cover both values.
            w.porientation[type == 1 ? 1 : 0]->setChecked(true);
            w.Combo1->setCurrentIndex(9);
            ASSERT_TRUE(w.cmdXPOK_Click());
        }
        EXPECT_EQ(state().gPreviewZoomIndex, 9);
        EXPECT_EQ(ledgerSheet().printSettings().marginLeft, 1440);
        EXPECT_EQ(ledgerSheet().printSettings().marginTop, 360);
        // Compared as decimals, so the number of trailing zeros the database returns does not
        // matter.
        EXPECT_EQ(Decimal::parse(row(type, "fLeft")), Decimal(1));
        EXPECT_EQ(Decimal::parse(row(type, "fTop")), Decimal::parse("0.25"));
        // The bottom margin was not edited, yet it must be stored as well, or the rewritten row of
        // type 2 would lack it.
        EXPECT_EQ(Decimal::parse(row(type, "fBottom")), Decimal::parse("0.75"));
        EXPECT_EQ(row(type, "fOrientation"), type == 1 ? "0" : "1");

        // The header editor: the sheet's text, stored bound (a quote in it).
        selfreports::headerfooter h(p->target(), p);
        h.fpSpread1->setText(3, 1, "O'Brien 总账");
        h.SaveConfiguration();
        EXPECT_TRUE(row(type, "fHeader").contains("O'Brien 总账"));
        EXPECT_EQ(ledgerSheet().printSettings().header, row(type, "fHeader"));
        // A second editor on the same target must split the stored header back into the cell text,
        // quote included.
        selfreports::headerfooter again(p->target(), p);
        EXPECT_EQ(again.fpSpread1->text(3, 1), "O'Brien 总账");
    }
    // Cancelling the page setup keeps the zoom entry.
    {
        selfreports::pagesetup w(p->target(), p);
        // Entry 3 differs from the kept 9, so a cancel that stored it would show.
        w.Combo1->setCurrentIndex(3);
        w.cmdXPClose_Click();
    }
    EXPECT_EQ(state().gPreviewZoomIndex, 9);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    EXPECT_FALSE(state().holdsConnection());
    // A missing margin: the message, nothing stored.
    {
        selfreports::pagesetup w(p->target(), p);
        w.pagemargin[1]->clear();
        EXPECT_FALSE(w.cmdXPOK_Click());
        EXPECT_EQ(hook.lastText(), "请输入数定类型!");
    }
}

} // namespace

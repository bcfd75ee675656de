// The print windows of a report headless: the preview's buttons and zoom
// entries, the print dialog's defaults and print, the page setup with its
// stored margins and remembered zoom, the header and footer editor's round
// trips; and the editor's sheet-file, display and clipboard commands.
#include "components/self-reports/frmeditor.h"
#include "components/self-reports/frmpreview.h"
#include "components/self-reports/headerfooter.h"
#include "components/self-reports/pagesetup.h"
#include "components/self-reports/printdlg.h"
#include "components/self-reports/sheetcommands.h"
#include "components/self-reports/tests/selfreportfixture.h"
#include "platform/report/printdocument.h"
#include "platform/report/printpreview.h"
#include "platform/sheet/view/sheetprint.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/opendialog.h"
#include "platform/ui/savedialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace qz;
using namespace qz::selfreports;
using namespace qz::selfreports::testing;
using sheet::CellValue;

namespace {

class PrintWindowsTest : public SelfReportTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the values below are the ones that stay.
        SelfReportTest::SetUp();
        // Id 0 stands for a report not saved yet, and a zoom index of -1 for no entry chosen.
        reportState().reportId = 0;
        reportState().headerText.clear();
        reportState().footerText.clear();
        reportState().zoomIndex = -1;
    }
    // A sheet of `rows` rows that prints on rows / 50 pages (no headers).
    void pages(int rows)
    {
        // Tests call this more than once; without the clear, a shorter sheet would keep the rows
        // of a longer one before it.
        book.clear();
        for (int r = 1; r <= rows; ++r)
            book.setValue(at(r, 1), CellValue::number(Decimal(r)));
        // Printed headings would take room from the rows. Without them pages(250) gives 5 pages.
        book.printSettings().columnHeaders = false;
        book.printSettings().rowHeaders = false;
    }
    // The windows work on the fixture's own book, so a test can read its print settings after a
    // window is gone.
    PrintTarget target() { return PrintTarget{book, nullptr, printStore}; }
    // Column names go into the SQL text because they cannot be bound; the id is bound.
    QString row(qint64 id, const char* columns)
    {
        return one(QStringLiteral("SELECT %1 FROM tblCWSelfReport WHERE noid = ?").arg(QString::fromLatin1(columns)), {id});
    }

    sheet::Workbook book;
    ReportPrintStore printStore;
    ui::MessageHook hook;
};

// Joins the boxes in the order left, right, top, bottom. displayText() also gives the blanks of
// the input mask, so an empty box reads "_.__".
QString margins(const pagesetup& w)
{
    QStringList out;
    for (QLineEdit* box : w.pagemargin)
        out << box->displayText();
    return out.join('|');
}

} // namespace

TEST_F(PrintWindowsTest, PreviewButtonsFollowThePagesShown)
{
    // Entry 12 shows four pages at a time, so with 5 pages one press of next goes from page 1 to
    // page 5 and leaves nothing further to go to.
    struct Case {
        int pages;
        short zoom;
        // after each press: "page/prev/next"
        QStringList steps;
    } cases[] = {
        {1, 2, {"1/0/0"}},
        {3, 2, {"1/0/1", "next 2/1/1", "next 3/1/0", "prev 2/1/1"}},
        {5, 12, {"1/0/1", "next 5/1/0", "prev 1/0/1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pages);
        pages(50 * k.pages);
        frmPreview w(target());
        // getZoom takes no window and acts on the one that shown() gives, so a preview must exist
        // before it is called.
        ASSERT_EQ(frmPreview::shown(), &w);
        getZoom(k.zoom);
        for (const QString& step : k.steps) {
            // A step without a prefix checks the state before any press. Otherwise the five
            // characters of the prefix are cut off: "next 2/1/1" presses next and expects "2/1/1".
            QString expect = step;
            if (step.startsWith("next ")) {
                w.cmdNext_Click();
                expect = step.mid(5);
            } else if (step.startsWith("prev ")) {
                w.cmdPrevious_Click();
                expect = step.mid(5);
            }
            EXPECT_EQ(QStringLiteral("%1/%2/%3")
                          .arg(w.fpsp1->currentPage())
                          .arg(int(w.cmdPrevious->isEnabled()))
                          .arg(int(w.cmdNext->isEnabled())),
                      expect)
                << step.toStdString();
        }
        EXPECT_EQ(w.lblPage->text(), QStringLiteral("第 %1 页,共 %2 页").arg(w.fpsp1->currentPage()).arg(k.pages));
    }
    // The last preview went out of scope with the loop, and its end must clear the pointer.
    EXPECT_EQ(frmPreview::shown(), nullptr);

    // The zoom table: -1 and 14 change nothing; the entries set the view.
    pages(100);
    frmPreview w(target());
    using Mode = report::PrintPreview::ViewMode;
    // The table has 14 entries, 0 to 13, so these are the values just outside it. The view must
    // stay at its starting 100 percent.
    getZoom(-1);
    getZoom(14);
    EXPECT_EQ(w.fpsp1->viewMode(), Mode::Percentage);
    EXPECT_EQ(w.fpsp1->zoom(), 100);
    getZoom(0);
    EXPECT_EQ(w.fpsp1->zoom(), 200);
    getZoom(8);
    EXPECT_EQ(w.fpsp1->viewMode(), Mode::PageHeight);
    getZoom(13);
    EXPECT_EQ(w.fpsp1->pagesShown(), 6);
    EXPECT_EQ(zoomEntries().size(), 14);
    // Taken with six pages shown. The button is a toggle: the first press doubles this scale, the
    // second brings it back.
    const double out = w.fpsp1->scale();
    w.cmdHome_Click();
    EXPECT_DOUBLE_EQ(w.fpsp1->scale(), out * 2);
    w.cmdHome_Click();
    EXPECT_DOUBLE_EQ(w.fpsp1->scale(), out);
}

TEST_F(PrintWindowsTest, PrintDialogStartsFromItsDefaultsAndPrintsTheRange)
{
    pages(250);
    // Collects the number of pages of each print in order; the checks further down read them by
    // position.
    report::PrintHook printer;
    {
        PrintDlg d(target());
        EXPECT_TRUE(d.Option1[0]->isChecked());
        for (QCheckBox* c : d.Check1)
            EXPECT_TRUE(c->isChecked());
        EXPECT_FALSE(d.Text1[0]->isEnabled());
        // setChecked() emits no clicked signal, so the handler is called by hand after it.
        d.Option1[3]->setChecked(true);
        d.Option1_Click(3);
        EXPECT_TRUE(d.Text1[0]->isEnabled());
        d.Text1[0]->setText("2");
        // Text that is not a number becomes "1" when the key is released, and so does an emptied
        // box.
        d.Text1[1]->setText("x");
        d.Text1_KeyUp(1);
        EXPECT_EQ(d.Text1[1]->text(), "1");
        d.Text1[1]->setText("");
        d.Text1_KeyUp(1);
        EXPECT_EQ(d.Text1[1]->text(), "1");
        // Pages 2 to 3, which makes the first print 2 pages long.
        d.Text1[1]->setText("3");
        EXPECT_TRUE(d.PrintSpread());
        // 全部 again: the boxes disabled, keeping their texts; every page prints.
        d.Option1[0]->setChecked(true);
        d.Option1_Click(0);
        EXPECT_FALSE(d.Text1[1]->isEnabled());
        EXPECT_EQ(d.Text1[1]->text(), "3");
        d.Check1[4]->setChecked(false); // 仅打印数据 off: the whole page
        // PrintSpread writes this box into the sheet's columnHeaders, as it writes 仅打印数据 into
        // dataOnly; both are read back below.
        d.Check1[0]->setChecked(false);
        EXPECT_TRUE(d.PrintSpread());
    }
    ASSERT_EQ(printer.printed().size(), 2);
    EXPECT_EQ(printer.printed()[0], 2);
    // The 250 rows fill 5 pages as data alone; printed as the whole page they take more, which
    // also shows that the old range 2 to 3 was not used.
    EXPECT_GT(printer.printed()[1], 5);
    // The settings stay in the sheet; a new dialog starts from its defaults.
    EXPECT_FALSE(book.printSettings().dataOnly);
    EXPECT_FALSE(book.printSettings().columnHeaders);
    // The sheet now has both settings off, yet the dialog must come up with its boxes checked and
    // the range back at 1.
    PrintDlg again(target());
    EXPECT_TRUE(again.Option1[0]->isChecked());
    EXPECT_TRUE(again.Check1[4]->isChecked());
    EXPECT_EQ(again.Text1[0]->text(), "1");

    // 打印 closes the dialog and the preview.
    pages(100);
    frmPreview preview(target());
    preview.show();
    // The preview is handed over here so that printing can close it; the dialogs above had none.
    PrintDlg d(target(), &preview);
    d.show();
    d.Command2_Click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(preview.isVisible());
    // The two prints from before and this one.
    EXPECT_EQ(printer.printed().size(), 3);
}

// A print that does not happen says why; the print dialog and the preview
// then stay open for another try, and only a print that went through
// closes them.
TEST_F(PrintWindowsTest, APrintThatFailsSaysWhyAndLeavesTheWindowsOpen)
{
    // Hides the fixture's hook of the same name, so the checks below read the messages collected
    // by this one.
    ui::MessageHook hook;
    report::PrintHook printer;
    // Set before the editor is built, so that it starts as an unsaved report outside run mode.
    reportState().reportStored = false;
    reportState().runMode = false;
    frmEditor editor;
    // Gives the sheet something to print, so that the message told comes from the scripted answer
    // and not from an empty sheet.
    editor.fps1->workbook().setValue(at(1, 1), CellValue::text(QStringLiteral("标题")));
    // told drives two checks: the message expected, and whether the windows stay open. An empty
    // text stands for a print that went through.
    const struct {
        const char* name;
        report::PrintResult answer;
        bool pageRangeEmpty; // 页数 3 to 2 in the print dialog
        QString told;        // "" printed
    } cases[] = {
        {"no printer", report::PrintResult::failure(report::noPrinterText()), false,
         "没有可用的打印机，不能打印。请先安装打印机。"},
        {"the printer fails", report::PrintResult::failure(report::printerFailedText("办公室")), false,
         "打印机“办公室”无法打印，打印没有完成。"},
        {"no page in the range", report::PrintResult{}, true, "没有可打印的内容。"},
        {"printed", report::PrintResult{}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A default PrintResult is a success. In the case with the empty range the printer would
        // therefore agree, and the refusal has to come from the range itself.
        printer.answerWith(c.answer);
        // The range is typed in the print dialog, so that case is left out for the editor's two
        // commands.
        if (!c.pageRangeEmpty) {
            // The editor's 打印 and the toolbar's.
            for (QAction* print : {editor.action("MenuPrint"), editor.toolButton("Print")}) {
                // Cleared for each command, because exactly one message is expected from each.
                hook.clear();
                print->trigger();
                if (c.told.isEmpty()) {
                    EXPECT_TRUE(hook.messages().isEmpty());
                } else {
                    ASSERT_EQ(hook.messages().size(), 1);
                    EXPECT_EQ(hook.lastText(), c.told);
                    EXPECT_EQ(hook.last()->title, kTitle);
                    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
                }
            }
        }
        // The preview's print dialog.
        hook.clear();
        pages(100);
        frmPreview preview(target());
        preview.show();
        PrintDlg d(target(), &preview);
        d.show();
        // From 3 to 2 holds no page, although the sheet has two pages to print.
        if (c.pageRangeEmpty) {
            d.Option1[3]->setChecked(true);
            d.Option1_Click(3);
            d.Text1[0]->setText("3");
            d.Text1[1]->setText("2");
        }
        d.Command2_Click();
        // With no message since the clear, lastText() is empty and matches the empty told of the
        // printed case.
        EXPECT_EQ(hook.lastText(), c.told);
        // Both windows must still be up exactly when something was told.
        EXPECT_EQ(d.isVisible(), !c.told.isEmpty());
        EXPECT_EQ(preview.isVisible(), !c.told.isEmpty());
    }
}

TEST_F(PrintWindowsTest, PageSetupReadsAppliesAndStoresTheMargins)
{
    // Never stored: 0.60 everywhere, portrait.
    const qint64 id = store(QStringLiteral("页面"), book);
    // NULL columns stand for a report whose page setup was never stored; the window must then fall
    // back to its defaults.
    conn().execute("UPDATE tblCWSelfReport SET fTop = NULL, fBottom = NULL, fLeft = NULL, fRight = NULL, "
                   "fDirection = NULL WHERE noid = ?",
                   {id});
    reportState().reportId = id;
    {
        pagesetup w(target());
        EXPECT_EQ(margins(w), "0.60|0.60|0.60|0.60");
        EXPECT_TRUE(w.porientation[0]->isChecked());
        EXPECT_EQ(w.Combo1->currentText(), "100%");
        // "1" typed: 1 inch, 1440 twips; landscape; "Four Pages".
        w.pagemargin[0]->setText("1");
        w.porientation[1]->setChecked(true);
        w.Combo1->setCurrentIndex(12);
        EXPECT_TRUE(w.cmdXPOK_Click());
    }
    EXPECT_EQ(book.printSettings().marginLeft, 1440);
    // The box still says 0.60, and 0.60 x 1440 twips = 864.
    EXPECT_EQ(book.printSettings().marginTop, 864);
    EXPECT_FALSE(book.printSettings().portrait);
    // The row keeps the inches as typed, not the twips that the sheet gets; a direction of 0 is
    // landscape.
    EXPECT_EQ(row(id, "fLeft"), "1");
    EXPECT_EQ(row(id, "fDirection"), "0");
    {
        // A new window reads the stored margins, so the typed "1" comes back as "1.00". The zoom
        // entry is remembered in the shared state.
        pagesetup w(target());
        EXPECT_EQ(margins(w), "1.00|0.60|0.60|0.60");
        EXPECT_TRUE(w.porientation[1]->isChecked());
        EXPECT_EQ(w.Combo1->currentText(), "Four Pages");
        // 取消 keeps the entry shown, applies nothing.
        w.Combo1->setCurrentIndex(9);
        w.pagemargin[0]->setText("2");
        w.cmdXPClose_Click();
    }
    // The zoom choice outlives 取消, while the margin of 2 typed beside it must not reach the sheet,
    // which keeps 1440.
    EXPECT_EQ(reportState().zoomIndex, 9);
    EXPECT_EQ(book.printSettings().marginLeft, 1440);

    // A report not saved yet: empty boxes, every margin wanted, nothing stored.
    reportState().reportId = 0;
    pagesetup w(target());
    EXPECT_EQ(margins(w), "_.__|_.__|_.__|_.__");
    // Left and top are filled, right and bottom stay empty, so the first attempt must be refused
    // with one message.
    w.pagemargin[0]->setText("0.5");
    w.pagemargin[2]->setText("0.7");
    EXPECT_FALSE(w.cmdXPOK_Click());
    EXPECT_EQ(hook.texts(), QStringList{"请输入数定类型!"});
    EXPECT_EQ(hook.messages().at(0).icon, ui::Icon::Warning);
    w.pagemargin[1]->setText("0.5");
    w.pagemargin[3]->setText("3");
    EXPECT_TRUE(w.cmdXPOK_Click());
    EXPECT_EQ(book.printSettings().marginBottom, 3 * 1440);
    // Accepted this time, but with id 0 there is no row to write to; the report stored earlier
    // keeps its own margin.
    EXPECT_EQ(row(id, "fLeft"), "1");
}

// Margins are refused when nothing of the A4 paper (11906 x 16838 twips) is
// left to print on: nothing is applied or stored, the window stays open.
TEST_F(PrintWindowsTest, PageSetupRefusesMarginsThatLeaveNoRoom)
{
    const qint64 id = store(QStringLiteral("页边距"), book);
    reportState().reportId = id;
    ui::MessageHook hook;
    // Opposite margins are added and held against the paper, at 1440 twips an inch. 4.14 + 4.13 =
    // 8.27 inches is 11908.8 twips, more than 11906, so it is refused; 4.13 + 4.13 is 11894.4 and
    // passes. For the height, 6.00 + 5.70 gives 16848 against 16838 and is refused, while 5.84 +
    // 5.84 gives 16819.2 and passes. Landscape swaps the two limits.
    const struct {
        const char* left;
        const char* right;
        const char* top;
        const char* bottom;
        bool landscape;
        int focus; // the box that gets the focus; -1 taken
    } cases[] = {
        {"9.99", "9.99", "9.99", "9.99", false, 0},
        {"4.14", "4.13", "0.60", "0.60", false, 0}, // wider than the paper's 11906 twips
        {"0.60", "0.60", "6.00", "5.70", false, 2},
        {"0.60", "0.60", "4.14", "4.13", true, 2},  // landscape: 8.27 high
        {"5.00", "5.00", "0.60", "0.60", true, -1}, // landscape: 11.69 wide
        {"4.13", "4.13", "5.84", "5.84", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " " + c.right + " " + c.top + " " + c.bottom);
        hook.clear();
        // Sheet and row both go back to known margins, since an accepted case changes them and the
        // next refused one is checked against these values.
        book.printSettings() = sheet::PrintSettings();
        conn().execute("UPDATE tblCWSelfReport SET fLeft = 0.6, fRight = 0.6, fTop = 0.6, fBottom = 0.6 WHERE noid = ?",
                       {id});
        pagesetup w(target());
        // Shown because a refusal is also checked by the window staying visible.
        w.show();
        const char* values[] = {c.left, c.right, c.top, c.bottom};
        for (int i = 0; i < 4; ++i)
            w.pagemargin[size_t(i)]->setText(QString::fromLatin1(values[i]));
        w.porientation[c.landscape ? 1 : 0]->setChecked(true);
        const bool taken = w.cmdXPOK_Click();
        EXPECT_EQ(taken, c.focus < 0);
        if (taken) {
            EXPECT_TRUE(hook.messages().isEmpty());
            // Compared as numbers, because the stored form can differ from the typed one, as "1"
            // and "1.00" do.
            EXPECT_EQ(row(id, "fLeft").toDouble(), QString::fromLatin1(c.left).toDouble());
            continue;
        }
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.lastText(), "页边距太大，纸上没有可打印的地方，请减小页边距！");
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_TRUE(w.isVisible());
        // focusWidget() tells which child of this window has or would get the focus, so it works
        // without the window being active.
        EXPECT_EQ(w.focusWidget(), w.pagemargin[size_t(c.focus)]);
        // Neither the sheet nor the row may have taken any part of the refused values.
        EXPECT_EQ(book.printSettings().marginLeft, sheet::kDefaultMarginTwips);
        EXPECT_EQ(book.printSettings().marginTop, sheet::kDefaultMarginTwips);
        EXPECT_EQ(row(id, "fLeft").toDouble(), 0.6);
        EXPECT_EQ(row(id, "fTop").toDouble(), 0.6);
    }
}

TEST_F(PrintWindowsTest, HeaderFooterEditorRoundTrips)
{
    const qint64 id = store(QStringLiteral("页眉"), book);
    reportState().reportId = id;
    {
        headerfooter w(target());
        EXPECT_TRUE(w.Option3[0]->isChecked());
        EXPECT_FALSE(w.Command3->isEnabled());
        EXPECT_EQ(w.Command3->text(), "保存页眉");
        ui::EntryGrid& g = *w.fpSpread1;
        g.setText(1, 1, "月报 &comp");
        // The right button fills the active cell with the page number, so the cell has to be
        // chosen before the mouse handler is called.
        g.setActiveCell(5, 2);
        w.fpSpread1_MouseUp(Qt::RightButton);
        EXPECT_EQ(g.text(5, 2), kPageNumberCell);
        // Columns 2 and 6 hold buttons that set the font of the cell to their left, here (1, 1)
        // and (5, 2).
        for (auto [col, line] : {std::pair{2, 1}, std::pair{6, 2}}) {
            // Stands in for the font dialog; returning true means the choice was accepted.
            w.chooseFont = [](QFont& f) {
                f = QFont("Arial");
                f.setPointSizeF(10);
                f.setBold(true);
                return true;
            };
            w.fpSpread1_ButtonClicked(col, line);
        }
        w.cmdXPOK_Click();
    }
    const QString expected = "/fn\"Arial\"/fz\"10\"/fb1/fi0/fu0/fk0/l月报 &comp/n"
                             "/fn\"Arial\"/fz\"10\"/fb1/fi0/fu0/fk0/r/p/n";
    // Saving puts the same text in three places: the shared state, the row and the sheet.
    EXPECT_EQ(reportState().headerText, expected);
    EXPECT_EQ(row(id, "fHeader"), expected);
    EXPECT_EQ(book.printSettings().header, expected);
    // The company's name contains a slash. It must come out whole, so the placeholder is filled in
    // after the codes have been read.
    book.printSettings().placeholders.company = "华东/华南贸易";
    EXPECT_EQ(sheet::printedHeaderLines(book.printSettings().header, book.printSettings().placeholders)[0].parts[0].text,
              "月报 华东/华南贸易");
    {
        headerfooter w(target());
        EXPECT_EQ(w.fpSpread1->text(1, 1), "月报 &comp");
        EXPECT_TRUE(w.isPageNumberCell(5, 2));
        EXPECT_EQ(w.cellFont(5, 2), (sheet::HeaderFont{"Arial", 10, true, false, false, false}));
        // The cell's own codes and text, which is the stored header up to its first /n.
        EXPECT_EQ(w.GetCellData(1, 1), expected.section("/n", 0, 0));

        // The footer: line 3 only; sizes read back to whole points.
        w.Option3_Click(1);
        EXPECT_EQ(w.Command3->text(), "保存页脚");
        EXPECT_TRUE(w.fpSpread1->text(1, 1).isEmpty());
        w.fpSpread1->setText(3, 3, "a/b");
        // Changes the size alone, so the name found in the stored footer is the one the cell had
        // already.
        w.chooseFont = [](QFont& f) {
            f.setPointSizeF(10.5);
            return true;
        };
        w.fpSpread1_ButtonClicked(4, 3);
        w.Command3_Click();
    }
    EXPECT_TRUE(reportState().footerText.startsWith("/n/n/fn\"MS Sans Serif\"/fz\"10.5\""));
    EXPECT_TRUE(reportState().footerText.endsWith("/ca/b/n"));
    {
        headerfooter w(target());
        w.Option3_Click(1);
        // "/" typed in a cell ends its text when read back.
        EXPECT_EQ(w.fpSpread1->text(3, 3), "a");
        EXPECT_EQ(w.cellFont(3, 3).size, 10);
        // 清空 then 取消: the sheet prints without the footer; the stored text stays.
        hook.script(ui::Answer::Yes);
        w.Command4_Click();
        EXPECT_EQ(hook.messages().constLast().title, "清除文本");
        EXPECT_EQ(hook.messages().constLast().icon, ui::Icon::None);
        w.cmdXPClose_Click();
    }
    // 清空 empties the sheet's footer at once, while the row still has its text because nothing was
    // saved afterwards.
    EXPECT_TRUE(book.printSettings().footer.isEmpty());
    EXPECT_FALSE(row(id, "fFooter").isEmpty());

    // A literal of 100 characters stops the reading with its message.
    reportState().headerText = "/lA/n/l" + QString(100, 'x') + "/n";
    // Drops the messages of the part above, so the parsing error must be the single one left.
    hook.clear();
    headerfooter w(target());
    EXPECT_EQ(hook.texts(), QStringList{"Error parsing TEXT"});
    EXPECT_EQ(hook.messages().at(0).title, "GetHeaderDetail");
    EXPECT_EQ(w.fpSpread1->text(1, 1), "A");
    // 11.5 reads back as 12.
    reportState().headerText = "/fz\"11.5\"/lA/n";
    headerfooter w2(target());
    // 10.5 gave 10 above and 11.5 gives 12 here: halves go to the even whole number.
    EXPECT_EQ(w2.cellFont(1, 1).size, 12);
}

TEST_F(PrintWindowsTest, SheetFilesDisplayAndClipboard)
{
    // Export then import gives the same sheet.
    sheet::Workbook a;
    a.setValue(at(1, 1), CellValue::text("标题"));
    a.setValue(at(2, 1), CellValue::number(Decimal(5)));
    a.setFormula(at(3, 1), "=A2*2");
    sheet::CellFormat f;
    f.type = sheet::celltype::Number;
    f.bold = true;
    a.setFormat(at(3, 1), f);
    ASSERT_TRUE(a.addSpan(0, sheet::Span{1, 1, 1, 3}));
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ss7");
    ASSERT_TRUE(exportSheetFile(a, path));
    sheet::Workbook b;
    ASSERT_TRUE(importSheetFile(b, path));
    // Comparing the saved forms covers values, formula, format and span in one check.
    EXPECT_EQ(b.save(), a.save());
    // An unreadable file leaves the sheet.
    QFile bad(dir.filePath("bad.ss7"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a sheet");
    // Closing writes the buffered bytes out, so the import really meets the bad content.
    bad.close();
    EXPECT_FALSE(importSheetFile(b, bad.fileName()));
    EXPECT_EQ(b.save(), a.save());

    // 显示公式 then 显示数据: every type back, also over a type set meanwhile.
    sheet::Workbook& s = b;
    // A cell with a formula becomes Text showing that formula, and its former type is kept as a
    // number in the tag. The plain number in A2 is not touched.
    showFormulaTexts(s, 0);
    EXPECT_EQ(s.format(at(3, 1)).type, sheet::celltype::Text);
    EXPECT_EQ(s.text(at(3, 1)), "=A2*2");
    EXPECT_EQ(s.format(at(3, 1)).tag, QString::number(sheet::celltype::Number));
    EXPECT_EQ(s.format(at(2, 1)).type, sheet::celltype::General);
    // Changes the type of A2 between the two commands, to show that going back leaves such a cell
    // as it is.
    sheet::CellFormat meanwhile = s.format(at(2, 1));
    meanwhile.type = sheet::celltype::Currency;
    s.setFormat(at(2, 1), meanwhile);
    showValues(s, 0);
    EXPECT_EQ(s.format(at(3, 1)).type, sheet::celltype::Number);
    EXPECT_EQ(s.text(at(3, 1)), "10");
    EXPECT_EQ(s.format(at(2, 1)).type, sheet::celltype::Currency); // no formula: kept
    // The tag is still filled after the type has been restored from it.
    EXPECT_FALSE(s.format(at(3, 1)).tag.isEmpty());

    // The editor: export cancelled writes nothing; paste of an empty clipboard empties.
    reportState().reportStored = false;
    reportState().runMode = false;
    frmEditor w;
    {
        // An empty path is what a cancelled dialog gives.
        ui::SaveDialogHook cancel([] { return QString(); });
        w.MenuEmportSpreadFile_Click();
    }
    // a.ss7 and bad.ss7 from above; a third file would mean the cancelled export had written one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    {
        ui::OpenDialogHook open([&] { return path; });
        w.MenuImpoertSpreadFile_Click();
    }
    EXPECT_EQ(w.fps1->workbook().text(at(1, 1)), "标题");
    w.fps1->setActiveCell(1, 1);
    w.copyCell();
    EXPECT_EQ(QApplication::clipboard()->text(), "标题");
    QApplication::clipboard()->clear();
    // With nothing on the clipboard the paste still goes through and overwrites 标题 with an empty
    // text.
    w.pasteCell();
    EXPECT_TRUE(w.fps1->workbook().text(at(1, 1)).isEmpty());
    report::PrintHook printer;
    w.Toolbar1_ButtonClick("Print");
    EXPECT_EQ(printer.printed().size(), 1);
    // "New" and "Open" print nothing, and neither does "print", because the key is compared with
    // its case.
    for (const char* key : {"New", "Open", "print"})
        w.Toolbar1_ButtonClick(key);
    EXPECT_EQ(printer.printed().size(), 1);
}

// The edit menu's format commands and the three format dialogs on a sheet
// view, headless; the colour dialog through the editor.
#include "selfreportfixture.h"

#include "components/self-reports/formatcommands.h"
#include "components/self-reports/formatdialogs.h"
#include "components/self-reports/frmeditor.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace qz;
using namespace qz::selfreports;
using sheet::CellAddress;
using sheet::CellFormat;
using sheet::CellValue;

namespace {

// The helper takes the row first, while setActiveCell and setSelection on the view take the column
// first. So setActiveCell(2, 3) and at(3, 2) name the same cell, B3, and swapping the arguments
// goes unnoticed on square examples such as (2, 2).
CellAddress at(int row, int column)
{
    return CellAddress{0, row, column};
}

// Runs the commands and dialogs directly on a bare view, without the editor window. A test
// therefore sets the active cell, the block and, where a dialog needs it, the target cell itself.
class FormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests count on exactly 20 rows and 10 columns: an insertion must give 21 and 11, and
        // the properties dialog must open with "20" and "10".
        view.workbook().setRowCount(0, 20);
        view.workbook().setColumnCount(0, 10);
        view.refresh();
        // The report state is shared by the whole process, so a target cell left behind by an
        // earlier test would otherwise steer the dialogs of the next one.
        reportState().targetRow = reportState().targetCol = reportState().targetSheet = 0;
    }
    CellFormat format(int row, int column) { return view.workbook().format(at(row, column)); }
    // Reads the whole format, lets the caller change some fields and writes it back, so the fields
    // the caller does not touch keep their values.
    void setFormat(int row, int column, const std::function<void(CellFormat&)>& change)
    {
        CellFormat f = format(row, column);
        change(f);
        view.workbook().setFormat(at(row, column), f);
    }

    sheet::SheetView view;
};

TEST_F(FormatTest, FlipsAndAlignmentsWorkCellByCell)
{
    // Only B2 starts with the attributes on. That tells a flip of each cell by its own state apart
    // from one that copies the active cell's new state to the whole block.
    setFormat(2, 2, [](CellFormat& f) { f.bold = true; f.italic = true; f.locked = true; f.vAlign = 2; });
    view.setActiveCell(2, 2);
    // The block is set after the active cell because setActiveCell ends a block, which the last
    // part of this test relies on.
    view.setSelection({2, 2, 3, 3}); // B2:C3, B2 differs from the others
    flipBold(view);
    flipItalic(view);
    flipLock(view);
    EXPECT_FALSE(format(2, 2).bold);
    EXPECT_FALSE(format(2, 2).italic);
    EXPECT_FALSE(format(2, 2).locked);
    for (const auto& [r, c] : {std::pair{2, 3}, {3, 2}, {3, 3}}) {
        EXPECT_TRUE(format(r, c).bold) << r << c;
        EXPECT_TRUE(format(r, c).italic) << r << c;
        EXPECT_TRUE(format(r, c).locked) << r << c;
    }
    EXPECT_FALSE(format(4, 2).bold); // outside the block

    // 左对齐 sets 0 and keeps each cell's vertical alignment.
    setHorizontalAlignment(view, 0);
    EXPECT_EQ(format(2, 2).hAlign, 0);
    EXPECT_EQ(format(3, 3).hAlign, 0);
    EXPECT_EQ(format(2, 2).vAlign, 2);
    // C3 never had a vertical alignment, so it must still hold the default; a command that copied
    // the alignment of B2 along with the horizontal one would leave 2 here.
    EXPECT_EQ(format(3, 3).vAlign, sheet::kAlignDefault);
    setVerticalAlignment(view, 1);
    EXPECT_EQ(format(2, 2).vAlign, 1);
    EXPECT_EQ(format(2, 2).hAlign, 0);

    // Without a block: the active cell alone.
    view.setActiveCell(5, 5);
    // E5 lies outside the earlier block B2:C3, so the 2 arriving there also shows that the old
    // block no longer counts.
    setHorizontalAlignment(view, 2);
    EXPECT_EQ(format(5, 5).hAlign, 2);
    EXPECT_EQ(format(5, 6).hAlign, sheet::kAlignDefault);
}

TEST_F(FormatTest, MergeAndUnmergeFollowTheVisitingRule)
{
    sheet::Workbook& book = view.workbook();
    ASSERT_TRUE(book.addSpan(0, sheet::Span{5, 5, 2, 2})); // E5:F6
    // A range touching the span is refused.
    view.setActiveCell(4, 4);
    // The block D4:E5 shares only the corner cell E5 with the span, and that one cell is enough
    // for the refusal.
    view.setSelection({4, 4, 5, 5});
    EXPECT_FALSE(mergeCells(view));
    EXPECT_EQ(book.spans(0).size(), 1);
    // A free range becomes one span of its size.
    view.setActiveCell(1, 1);
    view.setSelection({1, 1, 3, 2});
    EXPECT_TRUE(mergeCells(view));
    ASSERT_TRUE(book.spanAt(at(2, 3)));
    // A selection is left, top, right, bottom, while a span is row, column, row count, column
    // count. {1, 1, 3, 2} is A1:C2 and so becomes {1, 1, 2, 3}. Asking at C2, the far corner,
    // shows that the span covers the range to its end.
    EXPECT_EQ(*book.spanAt(at(2, 3)), (sheet::Span{1, 1, 2, 3}));
    // Unmerging a range that touches a span reaching beyond it dissolves it whole.
    view.setActiveCell(6, 6);
    // F6 is the only cell that F6:G7 shares with the span E5:F6, yet E5, outside the selection,
    // must lose its span too. The one span still counted afterwards is A1:C2.
    view.setSelection({6, 6, 7, 7});
    unmergeCells(view);
    EXPECT_FALSE(book.spanAt(at(5, 5)));
    EXPECT_EQ(book.spans(0).size(), 1);
    // A range without spans changes nothing.
    view.setSelection({8, 8, 9, 9});
    unmergeCells(view);
    EXPECT_EQ(book.spans(0).size(), 1);
}

TEST_F(FormatTest, InsertionsGoBeforeTheActiveCellAndRaiseTheCount)
{
    sheet::Workbook& book = view.workbook();
    book.setValue(at(1, 1), CellValue::text("一"));
    // Texts in the last row and the last column would be lost first if an insertion shifted the
    // cells without raising the count.
    book.setValue(at(20, 1), CellValue::text("末行"));
    book.setValue(at(1, 10), CellValue::text("末列"));
    view.setActiveCell(1, 1);
    view.setSelection({3, 3, 4, 4}); // a block plays no part
    EXPECT_TRUE(insertRowBeforeActive(view));
    EXPECT_EQ(book.rowCount(0), 21);
    EXPECT_TRUE(book.value(at(1, 1)).isEmpty());
    EXPECT_EQ(book.text(at(2, 1)), "一");
    EXPECT_EQ(book.text(at(21, 1)), "末行"); // nothing pushed off
    // Sets the start again, so that the column insertion does not depend on where the row
    // insertion left the active cell.
    view.setActiveCell(1, 1);
    EXPECT_TRUE(insertColumnBeforeActive(view));
    EXPECT_EQ(book.columnCount(0), 11);
    EXPECT_EQ(book.text(at(2, 2)), "一");
    // The text began at row 1, column 10; the new row moved it to row 2 and the new column to
    // column 11.
    EXPECT_EQ(book.text(at(2, 11)), "末列");
}

TEST_F(FormatTest, DataTypeDialog)
{
    // The dialog takes its single cell from the report state. The editor's menu command normally
    // records it, so here the test does.
    reportState().targetRow = 3;
    reportState().targetCol = 2;
    view.setActiveCell(2, 3);
    {
        frmDataType d(view);
        EXPECT_EQ(d.windowTitle(), "数据类型");
        // Box 1 holds the types and box 0 the decimals. The decimals can be changed only while the
        // number type is chosen, so the box starts disabled under the default text type.
        ASSERT_EQ(d.PC[1]->count(), 11);
        EXPECT_EQ(d.PC[1]->currentText(), "字符型");
        EXPECT_EQ(d.PC[0]->currentText(), "2");
        EXPECT_EQ(d.PC[0]->count(), 16);
        EXPECT_FALSE(d.PC[0]->isEnabled());
        d.PC[1]->setCurrentIndex(3); // 数字型
        EXPECT_TRUE(d.PC[0]->isEnabled());
        d.PC[0]->setCurrentIndex(0);
        d.cmdXPOK->click();
    }
    EXPECT_EQ(format(3, 2).type, sheet::celltype::Number);
    EXPECT_EQ(format(3, 2).decimals, 0);
    EXPECT_EQ(format(3, 2).numberDisplay, 2);
    // With two decimals a fraction shows its leading zero.
    {
        frmDataType d(view);
        d.PC[1]->setCurrentIndex(3);
        // The target moves to row 4 while the dialog is already open, and the format must land
        // there: the target is read when OK is clicked, not when the dialog is built.
        reportState().targetRow = 4;
        d.cmdXPOK->click();
        reportState().targetRow = 3;
    }
    view.workbook().setValue(at(4, 2), CellValue::number(*Decimal::parse("0.5")));
    EXPECT_EQ(view.workbook().displayText(at(4, 2)), "0.50");
    // Other types ignore the decimals; reopening shows the defaults again.
    {
        frmDataType d(view);
        EXPECT_EQ(d.PC[1]->currentText(), "字符型");
        EXPECT_EQ(d.PC[0]->currentText(), "2");
        d.PC[1]->setCurrentIndex(2); // 货币型
        EXPECT_FALSE(d.PC[0]->isEnabled());
        // Code can set a disabled box, so this puts a 7 where a user could not. The cell must
        // still read 0 decimals afterwards.
        d.PC[0]->setCurrentIndex(7);
        d.cmdXPOK->click();
    }
    EXPECT_EQ(format(3, 2).type, sheet::celltype::Currency);
    EXPECT_EQ(format(3, 2).decimals, 0);
    // The codes behind the names.
    frmDataType d(view);
    QList<int> codes;
    for (int i = 0; i < d.PC[1]->count(); ++i)
        codes << d.PC[1]->itemData(i).toInt();
    // The codes do not follow the list order, so the dialog has to store the item's data and not
    // its index: index 3, the number type, carries 13.
    EXPECT_EQ(codes, QList<int>({0, 1, 12, 13, 14, 15, 5, 6, 7, 8, 10}));
    // A block takes the type; closing applies nothing.
    view.setSelection({1, 1, 2, 2});
    d.PC[1]->setCurrentIndex(0);
    d.cmdXPClose->click();
    EXPECT_EQ(format(1, 1).type, sheet::celltype::General);
    // The target cell B3 lies outside the block A1:B2, so the type found in A1 and B2 can only
    // have come through the selection.
    frmDataType d2(view);
    d2.PC[1]->setCurrentIndex(0);
    d2.cmdXPOK->click();
    EXPECT_EQ(format(1, 1).type, sheet::celltype::Date);
    EXPECT_EQ(format(2, 2).type, sheet::celltype::Date);
}

TEST_F(FormatTest, BorderDialog)
{
    {
        frmCellBorder d(view);
        EXPECT_EQ(d.windowTitle(), "边框设置");
        EXPECT_EQ(d.PC[1]->currentText(), "全部");
        // The captions are compared exactly, including the trailing blank that some of them carry.
        EXPECT_EQ(d.PC[0]->currentText(), "Solid border ");
        EXPECT_EQ(d.PC[0]->count(), 12);
        EXPECT_EQ(d.PC[0]->itemText(0), "No border");
        EXPECT_EQ(d.PC[0]->itemText(6), "Erases border and grid ");
    }
    // No block: the active cell alone.
    view.setActiveCell(2, 2);
    {
        frmCellBorder d(view);
        d.PC[1]->setCurrentIndex(1); // 左
        // The index in the style list is also the stored style number: index 2 gives style 2, and
        // the preselected solid border gives style 1.
        d.PC[0]->setCurrentIndex(2); // dash
        d.cmdXPOK->click();
    }
    EXPECT_EQ(format(2, 2).border(sheet::Side::Left), (sheet::BorderLine{2, 0x800000}));
    EXPECT_EQ(format(2, 2).border(sheet::Side::Right).style, 0);
    // A2 shares the edge with B2 but keeps no line of its own, so a border is stored only in the
    // cell it was set on.
    EXPECT_EQ(format(2, 1).border(sheet::Side::Right).style, 0);
    // 全部 + solid on a block: every cell, all four sides, inner lines too.
    view.setSelection({4, 4, 6, 5});
    {
        // Nothing is chosen here, because the dialog already opens on all sides and a solid line.
        // The block is D4:F5, six cells with four sides each.
        frmCellBorder d(view);
        d.cmdXPOK->click();
    }
    for (int r = 4; r <= 5; ++r)
        for (int c = 4; c <= 6; ++c)
            for (sheet::Side s : {sheet::Side::Left, sheet::Side::Right, sheet::Side::Top, sheet::Side::Bottom})
                EXPECT_EQ(format(r, c).border(s), (sheet::BorderLine{1, 0x800000})) << r << c;
    // 无 changes nothing.
    const CellFormat before = format(4, 4);
    frmCellBorder d(view);
    d.PC[1]->setCurrentIndex(0);
    // A style other than the one already on the cells, so that writing it by mistake would show in
    // the comparison.
    d.PC[0]->setCurrentIndex(3);
    d.cmdXPOK->click();
    EXPECT_EQ(format(4, 4), before);
}

TEST_F(FormatTest, TableInfoDialog)
{
    sheet::Workbook& book = view.workbook();
    book.setPageCount(2);
    book.setPageName(1, "附表");
    book.setValue(at(15, 1), CellValue::text("会被删去"));
    book.setValue(at(3, 1), CellValue::text("留下"));
    // The name field works on page 1, the target, while the row and column counts are checked on
    // sheet 0. Page indexes start at 0.
    reportState().targetSheet = 1;
    {
        frmTableInfo d(view);
        EXPECT_EQ(d.windowTitle(), "属性");
        EXPECT_EQ(d.txt[0]->text(), "20");
        EXPECT_EQ(d.txt[1]->text(), "10");
        EXPECT_EQ(d.txt[2]->text(), "2");
        EXPECT_EQ(d.txt[3]->text(), "附表");
        d.txt[0]->setText("10");  // a smaller count drops what lies beyond
        // Each field is judged on its own: this one is passed over, while the other three in the
        // same dialog still take effect.
        d.txt[1]->setText("abc"); // no whole number: left
        d.txt[2]->setText("3");
        d.txt[3]->setText("明细");
        d.cmdOK->click();
    }
    EXPECT_EQ(book.rowCount(0), 10);
    EXPECT_EQ(book.columnCount(0), 10);
    EXPECT_EQ(book.pageCount(), 3);
    EXPECT_EQ(book.pageName(1), "明细");
    EXPECT_TRUE(book.value(at(15, 1)).isEmpty());
    EXPECT_EQ(book.text(at(3, 1)), "留下");
    // 0, a negative and a count beyond the limit leave the values.
    const struct {
        const char* rows;
        const char* columns;
        const char* pages;
    } refused[] = {{"0", "-3", "0"}, {"70000", "703", "257"}, {"", " ", "1.5"}};
    for (const auto& r : refused) {
        frmTableInfo d(view);
        d.txt[0]->setText(r.rows);
        d.txt[1]->setText(r.columns);
        d.txt[2]->setText(r.pages);
        d.cmdOK->click();
        EXPECT_EQ(book.rowCount(0), 10) << r.rows;
        EXPECT_EQ(book.columnCount(0), 10) << r.columns;
        EXPECT_EQ(book.pageCount(), 3) << r.pages;
    }
}

// Uses the fixture with the account set, because these tests open the full editor and reach the
// commands through its menu and toolbar.
class EditorFormatTest : public selfreports::testing::SelfReportTest {};

TEST_F(EditorFormatTest, ColourDialogAndToolbarRunTheEditMenu)
{
    frmEditor w;
    w.show();
    sheet::Workbook& book = w.fps1->workbook();
    w.fps1->setActiveCell(2, 2);
    QList<QColor> custom;
    // trigger() does not return while the dialog is open, so the handler is queued first and runs
    // inside the dialog's own event loop. A failed ASSERT in it leaves only the lambda, not the
    // test.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            custom << QColorDialog::customColor(i);
        // Qt keeps the custom colours in static storage shared by all colour dialogs. This red
        // would still be there at the second opening if the command did not blacken the 16 fields
        // each time.
        QColorDialog::setCustomColor(0, Qt::red); // not kept for the next time
        d->setCurrentColor(QColor(0x12, 0x34, 0x56));
        d->accept();
    });
    w.action("MenuForeColor")->trigger();
    EXPECT_EQ(custom.size(), 16);
    EXPECT_EQ(custom.count(QColor(Qt::black)), 16);
    // The stored colour has red in its lowest byte: 0x12 red, 0x34 green and 0x56 blue give
    // 0x563412, the reverse of the usual RGB notation.
    EXPECT_EQ(book.format(at(2, 2)).foreColor, 0x563412);

    custom.clear();
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            custom << QColorDialog::customColor(i);
        d->reject();
    });
    w.action("MenuBackColor")->trigger();
    EXPECT_EQ(custom.count(QColor(Qt::black)), 16);
    // After a rejected dialog the cell keeps the default colour; the dialog's current colour must
    // not be written.
    EXPECT_EQ(book.format(at(2, 2)).backColor, sheet::kColorDefault);

    // The toolbar buttons run the same commands and show the result.
    w.toolButton("Bold")->trigger();
    EXPECT_TRUE(book.format(at(2, 2)).bold);
    EXPECT_TRUE(w.toolButton("Bold")->isChecked());
    w.toolButton("Right")->trigger();
    EXPECT_EQ(book.format(at(2, 2)).hAlign, 1);
    EXPECT_TRUE(w.toolButton("Right")->isChecked());
    // The same button flips back, and its checked state has to follow the cell's format each time.
    w.toolButton("Bold")->trigger();
    EXPECT_FALSE(book.format(at(2, 2)).bold);
    EXPECT_FALSE(w.toolButton("Bold")->isChecked());
    // 设置数据类型 records the target cell.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<frmDataType*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->cmdXPOK->click();
    });
    w.action("MenuDataType")->trigger();
    // Both were 2 for the active cell B2 before the dialog's OK wrote the type, which is the text
    // type because the handler accepts the dialog's default.
    EXPECT_EQ(reportState().targetRow, 2);
    EXPECT_EQ(reportState().targetCol, 2);
    EXPECT_EQ(book.format(at(2, 2)).type, sheet::celltype::Text);
}

} // namespace

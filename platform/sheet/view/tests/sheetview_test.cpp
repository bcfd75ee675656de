// The sheet view driven headless with QTest: leave-cell order and values,
// the focus leaving, read-only mode, selections and their bounds, typing by
// cell type, and what the view draws for spans, borders and grid lines.
#include "platform/sheet/view/cellentry.h"
#include "platform/sheet/view/sheetview.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::sheet;

namespace {

// One raised leaveCell: the signal's four arguments in their own order, then the active cell as
// read inside the handler. Columns come before rows here.
struct Leave {
    int col, row, newCol, newRow;
    int activeCol, activeRow; // the view's active cell while the handler runs
    bool operator==(const Leave&) const = default;
};

// Each test gets its own fixture object, so leaves starts empty and refuse starts false. The
// window owns view and other as its Qt children; the raw pointers must not be deleted.
class SheetViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(800, 500);
        auto* lay = new QVBoxLayout(&window);
        view = new SheetView(&window);
        other = new QLineEdit(&window);
        lay->addWidget(view);
        lay->addWidget(other);
        // Page 0 has 50 rows and 12 columns; the bounds expected for a whole column, row or page
        // in the selection test rest on these two numbers.
        view->workbook().setRowCount(0, 50);
        view->workbook().setColumnCount(0, 12);
        view->refresh();
        window.show();
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test clicks
        // or grabs a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A widget has the keyboard focus only while its window is active. The pending events are
        // handled first, so that setFocus() finds the window activated.
        window.activateWindow();
        QApplication::processEvents();
        view->setFocus();
        // Connected last, so nothing raised during the set-up is recorded. The handler runs
        // directly within the signal, which lets it write cancel before the view goes on and read
        // the active cell in the middle of a move.
        QObject::connect(view, &SheetView::leaveCell, view, [this](int c, int r, int nc, int nr, bool& cancel) {
            leaves.push_back({c, r, nc, nr, view->activeColumn(), view->activeRow()});
            cancel = refuse;
        });
    }

    // In viewport coordinates, with the column first. For a cell inside a span, cellRect() gives
    // the whole span, so this is the centre of the span.
    QPoint centre(int column, int row) const { return view->cellRect(column, row).center(); }
    void click(int column, int row, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, centre(column, row));
    }
    Workbook& book() { return view->workbook(); }
    // Takes the row first, unlike click(), centre() and setActiveCell(): at(3, 2) is B3, which the
    // view calls column 2, row 3. The page is always 0.
    static CellAddress at(int row, int column) { return CellAddress{0, row, column}; }
    void setType(int row, int column, int type, int decimals = 2)
    {
        // Starts from the format already in the cell, so that attributes other than the type and
        // the decimals survive.
        CellFormat f = book().format(at(row, column));
        f.type = type;
        f.decimals = decimals;
        book().setFormat(at(row, column), f);
    }
    // Types text into the active cell and presses Enter.
    void typeInto(const QString& text)
    {
        // The first character goes to the view because no editor is open yet; it is what opens
        // one. The rest must go to the line editor. The text must not be empty. A failed assertion
        // leaves this helper only, and the calling test runs on.
        QTest::keyClicks(view, text.left(1));
        ASSERT_TRUE(view->isEditing());
        QTest::keyClicks(view->lineEditor(), text.mid(1));
        QTest::keyClick(view->lineEditor(), Qt::Key_Return);
    }
    // The tests index this image with cellRect() coordinates, which fits as long as one logical
    // pixel is one device pixel.
    QImage shot()
    {
        view->viewport()->repaint();
        return view->viewport()->grab().toImage();
    }

    QWidget window;
    SheetView* view = nullptr;
    QLineEdit* other = nullptr;
    std::vector<Leave> leaves;
    // Read each time the signal is raised, so a test can begin to refuse moves halfway through.
    bool refuse = false;
};

TEST_F(SheetViewTest, LeaveCellComesBeforeEachMoveWithOldAndNewCells)
{
    EXPECT_EQ(view->activeColumn(), 1);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    click(4, 3);
    QTest::keyClick(view, Qt::Key_Return);
    // The handler sees the old cell still active.
    const std::vector<Leave> want{{1, 1, 2, 1, 1, 1}, {2, 1, 2, 2, 2, 1}, {2, 2, 4, 3, 2, 2}, {4, 3, 4, 4, 4, 3}};
    // In each entry the last pair repeats the first. The third, {2, 2, 4, 3, 2, 2}, is the click
    // from B2 to D3; the fourth is Return, which moves one row down.
    EXPECT_EQ(leaves, want);
    EXPECT_EQ(view->activeColumn(), 4);
    EXPECT_EQ(view->activeRow(), 4);

    // At the edge nothing moves and nothing is raised; code raises nothing.
    leaves.clear();
    // The jump from D4 back to A1 is made by code, so leaves stays empty. Clicking A1 afterwards
    // hits the cell that is already active and counts as no move.
    view->setActiveCell(1, 1);
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Up);
    click(1, 1);
    EXPECT_TRUE(leaves.empty());

    // A refused move keeps the cell.
    refuse = true;
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(view->activeColumn(), 1);
    // The signal is still raised for the refused move; cancel decides only whether the move
    // follows.
    ASSERT_EQ(leaves.size(), 1u);
}

TEST_F(SheetViewTest, MovesStepOverSpansAndLandOnTheirAnchor)
{
    // The last two numbers are counts, not an end cell: 2 rows and 3 columns starting at row 2,
    // column 2.
    ASSERT_TRUE(book().addSpan(0, Span{2, 2, 2, 3})); // B2:D3
    view->refresh();
    view->setActiveCell(1, 2);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(QPoint(view->activeColumn(), view->activeRow()), QPoint(2, 2));
    // From the anchor in column 2 a step right passes all three columns of the span: 2 + 3 = 5,
    // which is E2.
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(QPoint(view->activeColumn(), view->activeRow()), QPoint(5, 2));
    click(3, 3);
    EXPECT_EQ(QPoint(view->activeColumn(), view->activeRow()), QPoint(2, 2));
    EXPECT_EQ(view->cellRect(4, 3), view->cellRect(2, 2));
    // A covered cell set by code is turned into the anchor just as a clicked one is.
    view->setActiveCell(4, 3);
    EXPECT_EQ(QPoint(view->activeColumn(), view->activeRow()), QPoint(2, 2));
}

TEST_F(SheetViewTest, FocusLeavingGivesNegativeNewCellsAndWritesTheEdit)
{
    click(2, 3);
    // The click from A1 to B3 was itself a leave; it is dropped so that the count below covers the
    // focus change alone.
    leaves.clear();
    QTest::keyClicks(view, "7");
    ASSERT_TRUE(view->isEditing());
    refuse = true; // a cancel cannot keep the focus
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(leaves.size(), 1u);
    // -1 for both new column and new row means that there is no new cell. The active cell is still
    // B3 while the handler runs and remains so afterwards.
    EXPECT_EQ(leaves[0], (Leave{2, 3, -1, -1, 2, 3}));
    EXPECT_TRUE(other->hasFocus());
    EXPECT_FALSE(view->isEditing());
    // The pending edit is committed rather than dropped, and in a cell without a set type the
    // typed 7 becomes a number.
    EXPECT_EQ(book().value(at(3, 2)), CellValue::number(Decimal(7)));
    // Coming back raises nothing; the cell stays.
    view->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(leaves.size(), 1u);
    EXPECT_EQ(view->activeColumn(), 2);
}

TEST_F(SheetViewTest, ReadOnlyRefusesTypingButTakesCode)
{
    view->setOperationMode(SheetView::OperationMode::ReadOnly);
    click(2, 2);
    // Typing, F2, a double click and beginEdit() called by code are each tried, since each is a
    // separate way into an edit.
    QTest::keyClicks(view, "12");
    EXPECT_FALSE(view->isEditing());
    QTest::keyClick(view, Qt::Key_F2);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre(2, 2));
    EXPECT_FALSE(view->isEditing());
    EXPECT_FALSE(view->beginEdit("x"));
    EXPECT_TRUE(book().value(at(2, 2)).isEmpty());
    // A check box does not toggle; moving and selecting still work.
    setType(3, 2, celltype::CheckBox);
    // A click on a check box cell normally moves there and toggles it at once; here only the move
    // may happen.
    click(2, 3);
    EXPECT_TRUE(book().value(at(3, 2)).isEmpty());
    // The range grows from the active cell B3 to C3. SelectionRange lists column, row, column,
    // row.
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->selectionBounds(), (SelectionRange{2, 3, 3, 3}));
    // Code changes cells.
    book().setValue(at(2, 2), CellValue::text("代码写入"));
    EXPECT_EQ(book().text(at(2, 2)), "代码写入");
    // Back in normal mode typing works; a locked cell still refuses it.
    view->setOperationMode(SheetView::OperationMode::Normal);
    view->setActiveCell(2, 2);
    // Replaces the text written by code above, so the number can have come only from this typing.
    typeInto("12");
    EXPECT_EQ(book().value(at(2, 2)), CellValue::number(Decimal(12)));
    CellFormat f;
    f.locked = true;
    book().setFormat(at(4, 2), f);
    view->setActiveCell(2, 4);
    QTest::keyClicks(view, "9");
    EXPECT_FALSE(view->isEditing());
}

TEST_F(SheetViewTest, SelectionsAndTheirBounds)
{
    EXPECT_FALSE(view->isBlockSelected());
    // With nothing selected, the bounds are those of the active cell alone.
    EXPECT_EQ(view->selectionBounds(), (SelectionRange{1, 1, 1, 1}));
    // Drag from B2 to D5: the active cell stays B2.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, centre(2, 2));
    // A move during a drag has no button as its cause but the left one as held, and the event is
    // built to say so.
    QMouseEvent move(QEvent::MouseMove, centre(4, 5), view->viewport()->mapToGlobal(centre(4, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, centre(4, 5));
    EXPECT_TRUE(view->isBlockSelected());
    EXPECT_EQ(view->selectionBounds(), (SelectionRange{2, 2, 4, 5}));
    EXPECT_EQ(QPoint(view->activeColumn(), view->activeRow()), QPoint(2, 2));
    // Shift+click from the active cell upwards and left: normalised.
    view->setActiveCell(3, 4);
    // From C4 to A2 the corners arrive in reverse; the bounds come back as columns 1 to 3 and rows
    // 2 to 4.
    click(1, 2, Qt::ShiftModifier);
    EXPECT_EQ(view->selectionBounds(), (SelectionRange{1, 2, 3, 4}));
    // Ctrl adds ranges; the first keeps its bounds.
    click(6, 7, Qt::ControlModifier);
    ASSERT_EQ(view->selectionCount(), 2);
    EXPECT_EQ(view->selectionBounds(0), (SelectionRange{1, 2, 3, 4}));
    EXPECT_EQ(view->selection(1), (SelectionRange{6, 7, 6, 7}));
    // A whole column, a whole row and the whole page give the page's bounds.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(centre(3, 1).x(), 3));
    EXPECT_EQ(view->selection(0), (SelectionRange{3, -1, 3, -1}));
    EXPECT_EQ(view->selectionBounds(), (SelectionRange{3, 1, 3, 50}));
    EXPECT_EQ(view->activeColumn(), 3);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(3, centre(1, 6).y()));
    EXPECT_EQ(view->selectionBounds(), (SelectionRange{1, 6, 12, 6}));
    EXPECT_EQ(view->activeRow(), 6);
    // The corner where both headers meet selects the page.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(view->selection(0).wholePage());
    EXPECT_EQ(view->selectionBounds(), (SelectionRange{1, 1, 12, 50}));
    // Set by code, and dropped by a plain move.
    view->setSelection({5, 9, 2, 3});
    EXPECT_EQ(view->selectionBounds(), (SelectionRange{2, 3, 5, 9}));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_FALSE(view->isBlockSelected());
}

TEST_F(SheetViewTest, TypingFollowsTheCellType)
{
    // One entry of the table: a cell type, the text entered and what the cell must hold after the
    // commit.
    struct Case {
        int type;
        int decimals;
        const char* typed;
        CellValue want; // Empty with refused = the text is no value
        bool refused;
    };
    // Numbers are rounded to the cell's decimals, a half going up: 2.5 with 0 decimals gives 3. A
    // percentage is stored as its hundredth, and 12.5% keeps 0.125 although decimals is 2. Dates
    // and times are stored as text in one fixed form, whatever form was typed.
    const Case cases[] = {
        {celltype::General, 2, "12.5", CellValue::number(*Decimal::parse("12.5")), false},
        {celltype::General, 2, "abc", CellValue::text("abc"), false},
        // A figure grouped by thousands is a number; text that only looks
        // grouped, and a figure beyond what a cell holds, stay as typed.
        {celltype::General, 2, "1,234.50", CellValue::number(*Decimal::parse("1234.5")), false},
        {celltype::General, 2, "-12,000", CellValue::number(Decimal(-12000)), false},
        {celltype::General, 2, "1,23", CellValue::text("1,23"), false},
        {celltype::General, 2, "12,3456", CellValue::text("12,3456"), false},
        {celltype::General, 2, "123456789012345678", CellValue::text("123456789012345678"), false},
        {celltype::Text, 2, "0012", CellValue::text("0012"), false},
        {celltype::Number, 2, "3.14159", CellValue::number(*Decimal::parse("3.14")), false},
        {celltype::Number, 0, "2.5", CellValue::number(Decimal(3)), false},
        {celltype::Currency, 2, "1,234.567", CellValue::number(*Decimal::parse("1234.57")), false},
        {celltype::Percent, 2, "12.5%", CellValue::number(*Decimal::parse("0.125")), false},
        {celltype::Scientific, 2, "1.5E3", CellValue::number(Decimal(1500)), false},
        {celltype::Scientific, 2, "x1", CellValue(), true},
        {celltype::Date, 2, "2009/2/5", CellValue::text("2009-02-05"), false},
        {celltype::Date, 2, "2009-13-40", CellValue(), true},
        {celltype::Time, 2, "9:05", CellValue::text("09:05:00"), false},
    };
    // Each case has its own row in column A, so no value or format carries over to the next.
    int row = 1;
    for (const Case& c : cases) {
        setType(row, 1, c.type, c.decimals);
        view->setActiveCell(1, row);
        // The text is handed over whole instead of key by key, so even "x1" gets into the editor
        // and it is the commit that judges it.
        ASSERT_TRUE(view->beginEdit(c.typed)) << c.typed;
        EXPECT_EQ(view->commitEdit(), !c.refused) << c.typed;
        if (c.refused) {
            // A refused commit leaves the editor open with its text. It has to be cancelled before
            // the next case, and the cell must have stayed empty.
            EXPECT_TRUE(view->isEditing());
            view->cancelEdit();
            EXPECT_TRUE(book().value(at(row, 1)).isEmpty()) << c.typed;
        } else {
            EXPECT_EQ(book().value(at(row, 1)), c.want) << c.typed;
        }
        ++row;
    }
    // A number cell refuses a letter while it is typed.
    setType(row, 1, celltype::Number);
    view->setActiveCell(1, row);
    QTest::keyClicks(view, "5");
    // The "a" is dropped and ".25" joins the 5 already there, giving 5.25.
    QTest::keyClicks(view->lineEditor(), "a.25");
    EXPECT_EQ(view->lineEditor()->text(), "5.25");
    view->cancelEdit();
    // The edit of a percentage starts from its hundredfold.
    CellFormat percent;
    percent.type = celltype::Percent;
    EXPECT_EQ(editText(CellValue::number(*Decimal::parse("0.125")), percent), "12.5");
}

TEST_F(SheetViewTest, StaticButtonCheckBoxAndComboCells)
{
    std::vector<QPoint> clicked;
    std::vector<QPoint> changed;
    QObject::connect(view, &SheetView::buttonClicked, view, [&](int c, int r) { clicked.push_back({c, r}); });
    // Connected before the values are set below, yet the final check lists none of them: a value
    // written through the workbook is not reported as a change. The points hold the column in x
    // and the row in y.
    QObject::connect(view, &SheetView::cellChanged, view, [&](int c, int r) { changed.push_back({c, r}); });
    setType(1, 2, celltype::StaticText);
    book().setValue(at(1, 2), CellValue::text("说明"));
    setType(2, 2, celltype::Button);
    book().setValue(at(2, 2), CellValue::text("按钮"));
    setType(3, 2, celltype::CheckBox);
    setType(4, 2, celltype::ComboBox);
    view->setComboList(at(4, 2), {"甲", "乙", "丙"});
    view->refresh();

    click(2, 1);
    QTest::keyClicks(view, "x");
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(book().text(at(1, 2)), "说明");

    // The click presses the button once and Space presses it again, hence two equal entries.
    click(2, 2);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(clicked, (std::vector<QPoint>{{2, 2}, {2, 2}}));
    EXPECT_EQ(book().text(at(2, 2)), "按钮");

    // The first click both moves to the box and ticks it; Space then unticks it. That makes two
    // changes for B3.
    click(2, 3);
    EXPECT_TRUE(isTicked(book().value(at(3, 2))));
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_FALSE(isTicked(book().value(at(3, 2))));

    click(2, 4);
    QTest::keyClick(view, Qt::Key_F4);
    ASSERT_TRUE(view->isEditing());
    ASSERT_TRUE(view->comboEditor()->isVisible());
    EXPECT_EQ(view->comboEditor()->count(), 3);
    // Index 1 is the second entry of the list. The commit then writes its text, not its index,
    // into the cell.
    view->comboEditor()->setCurrentIndex(1);
    EXPECT_TRUE(view->commitEdit());
    EXPECT_EQ(book().text(at(4, 2)), "乙");
    EXPECT_EQ(changed, (std::vector<QPoint>{{2, 3}, {2, 3}, {2, 4}}));
}

TEST_F(SheetViewTest, MouseAndKeyEventsReachTheHost)
{
    std::vector<Qt::MouseButton> buttons;
    QObject::connect(view, &SheetView::mouseDown, view,
                     [&](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint&) { buttons.push_back(b); });
    // Sets handled for each key: true for Down, which stops the view from acting on it, and false
    // for the others, which go on to their usual effect.
    QObject::connect(view, &SheetView::keyDown, view, [&](int key, Qt::KeyboardModifiers, bool& handled) {
        handled = key == Qt::Key_Down;
    });
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, centre(3, 3));
    EXPECT_EQ(view->activeColumn(), 1); // a right click does not move
    click(3, 3);
    EXPECT_EQ(buttons, (std::vector<Qt::MouseButton>{Qt::RightButton, Qt::LeftButton}));
    // Removes the leave raised by the click on C3, so that an entry found below could come only
    // from the Down key.
    leaves.clear();
    QTest::keyClick(view, Qt::Key_Down); // swallowed
    EXPECT_EQ(view->activeRow(), 3);
    EXPECT_TRUE(leaves.empty());
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(view->activeColumn(), 4);
}

TEST_F(SheetViewTest, PageTabsSwitchPagesAndRaiseTheLeaving)
{
    book().setPageCount(2);
    book().setPageName(1, "附表");
    book().setRowCount(1, 20);
    view->refresh();
    ASSERT_EQ(view->tabBar()->count(), 2);
    // Page 0 was given no name, so its tab shows the default one with the page number counted from
    // 1.
    EXPECT_EQ(view->tabBar()->tabText(0), "表页1");
    EXPECT_EQ(view->tabBar()->tabText(1), "附表");
    click(3, 2);
    leaves.clear();
    int chosen = -1;
    QObject::connect(view, &SheetView::pageChosen, view, [&](int p) { chosen = p; });
    // A change of the tab bar's index counts as the user's choice, so it raises both pageChosen
    // and leaveCell.
    view->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(view->activePage(), 1);
    EXPECT_EQ(QPoint(view->activeColumn(), view->activeRow()), QPoint(1, 1));
    ASSERT_EQ(leaves.size(), 1u);
    // The new cell is -1, -1 as when the focus leaves, although the other page does have an active
    // cell.
    EXPECT_EQ(leaves[0], (Leave{3, 2, -1, -1, 3, 2}));
    // Back: the first page's cell again; by code nothing is raised.
    view->setActivePage(0);
    EXPECT_EQ(QPoint(view->activeColumn(), view->activeRow()), QPoint(3, 2));
    EXPECT_EQ(leaves.size(), 1u);
    EXPECT_EQ(view->tabBar()->currentIndex(), 0);
}

TEST_F(SheetViewTest, DrawsSpansBordersAndErasedGridLines)
{
    // B2:C3 one span with a red background: no grid line inside it.
    ASSERT_TRUE(book().addSpan(0, Span{2, 2, 2, 2}));
    CellFormat red;
    // Colours hold red in the lowest byte and blue in the highest: 0x0000FF is red, and 0x800000
    // below is the dark blue (0, 0, 128).
    red.backColor = 0x0000FF;
    book().setFormat(at(2, 2), red);
    // E2: a dark-blue solid line on its bottom.
    CellFormat lined;
    lined.border(Side::Bottom) = BorderLine{1, 0x800000};
    book().setFormat(at(2, 5), lined);
    // G2: its right side erases the grid line between G2 and H2.
    CellFormat erased;
    erased.border(Side::Right) = BorderLine{6, 0};
    book().setFormat(at(2, 7), erased);
    // A10 lies clear of the cells whose pixels are sampled, so the marking of the active cell
    // cannot colour them.
    view->setActiveCell(1, 10);
    view->refresh();
    const QImage img = shot();

    const QRect span = view->cellRect(2, 2);
    EXPECT_EQ(span, view->cellRect(3, 3));
    EXPECT_GT(span.width(), view->cellRect(4, 2).width());
    // The inner grid crossing of the span is red, not grid-coloured.
    const int innerX = span.left() + span.width() / 2 - 1;
    const int innerY = span.top() + span.height() / 2 - 1;
    EXPECT_EQ(img.pixelColor(innerX, innerY + 3), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(innerX + 3, innerY), QColor(255, 0, 0));

    const QRect e2 = view->cellRect(5, 2);
    // The bottom pixel row still belongs to the cell, and the line is drawn there.
    EXPECT_EQ(img.pixelColor(e2.center().x(), e2.bottom()), QColor(0, 0, 128));
    const QRect f2 = view->cellRect(6, 2);
    EXPECT_NE(img.pixelColor(f2.center().x(), f2.bottom()), QColor(0, 0, 128));

    const QRect g2 = view->cellRect(7, 2);
    const QRect g3 = view->cellRect(7, 3);
    // An erased line must show the plain background, not merely another colour.
    const QColor white = view->palette().base().color();
    EXPECT_EQ(img.pixelColor(g2.right(), g2.center().y()), white);
    EXPECT_NE(img.pixelColor(g3.right(), g3.center().y()), white); // the grid line of G3 stays

    // Without grid lines, the grid of G3 goes too.
    view->setGridLinesShown(false);
    const QImage bare = shot();
    EXPECT_EQ(bare.pixelColor(g3.right(), g3.center().y()), white);
}

TEST_F(SheetViewTest, DrawsFontsColoursAndAlignments)
{
    book().setValue(at(2, 2), CellValue::text("左"));
    book().setValue(at(3, 2), CellValue::text("右"));
    CellFormat right;
    right.hAlign = 1;
    right.foreColor = 0x00FF00; // green
    right.fontSize = 14;
    right.bold = true;
    book().setFormat(at(3, 2), right);
    view->setActiveCell(1, 10);
    view->refresh();
    EXPECT_EQ(view->cellFont(at(3, 2)).pointSizeF(), 14);
    EXPECT_TRUE(view->cellFont(at(3, 2)).bold());
    EXPECT_EQ(view->cellFont(at(2, 2)).pointSizeF(), view->defaultCellFont().pointSizeF());
    const QImage img = shot();
    // Gives the first and last pixel column of the cell that contain ink, or -1 for both if there
    // is none. The edges are left out because grid lines are drawn there.
    auto inkColumns = [&](const QRect& r, const QColor& ink) {
        int first = -1, last = -1;
        for (int x = r.left() + 1; x < r.right() - 1; ++x)
            for (int y = r.top() + 1; y < r.bottom() - 1; ++y) {
                const QColor c = img.pixelColor(x, y);
                // A valid colour selects the test for green, an invalid one the test for dark
                // pixels. Smoothed edges may fall outside: green mixed half with white is about
                // (127, 255, 127) and is not counted.
                const bool isInk = ink.isValid() ? (c.green() > 100 && c.red() < 100 && c.blue() < 100)
                                                 : (c.lightness() < 128);
                if (isInk) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            }
        return std::pair{first, last};
    };
    const QRect b2 = view->cellRect(2, 2);
    const auto [l1, l2] = inkColumns(b2, QColor());
    // Without this check a cell with no ink would pass the next one, since -1 lies left of any
    // centre.
    ASSERT_GE(l1, 0);
    EXPECT_LT(l2, b2.center().x()); // left
    const QRect b3 = view->cellRect(2, 3);
    const auto [r1, r2] = inkColumns(b3, QColor(0, 255, 0));
    ASSERT_GE(r1, 0); // green ink
    // The leftmost ink is already past the centre, so all of the text is in the right half.
    EXPECT_GT(r1, b3.center().x()); // right
}

} // namespace

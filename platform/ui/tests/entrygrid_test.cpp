// The entry grid driven as a user drives it: keys and clicks through QTest,
// events answered by handlers as the windows answer them.
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using qz::Decimal;
using qz::ui::CellKind;
using qz::ui::CellType;
using qz::ui::EntryGrid;

namespace {

QWidget* target(EntryGrid& g)
{
    return g.editor() ? g.editor() : g.view();
}

void type(EntryGrid& g, const QString& s)
{
    for (QChar c : s)
        QTest::keyClick(target(g), c.toLatin1());
}

void press(EntryGrid& g, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(target(g), k, m);
}

struct Leave {
    int col, row, newCol, newRow;
    bool operator==(const Leave&) const = default;
};

// A window holding a grid of 5 columns and 6 rows, and another control.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(700, 400);
        auto* lay = new QVBoxLayout(&window);
        grid = new EntryGrid(&window);
        other = new QLineEdit(&window);
        lay->addWidget(grid);
        lay->addWidget(other);
        grid->setColumnCount(5);
        grid->setRowCount(6);
        for (int c = 1; c <= 5; ++c)
            grid->setColumnWidth(c, 1500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QApplication::processEvents();
        grid->setFocus();
        grid->setActiveCell(1, 1);
        QObject::connect(grid, &EntryGrid::leaveCell, grid, [this](int c, int r, int nc, int nr, bool& cancel) {
            leaves.push_back({c, r, nc, nr});
            log << QStringLiteral("leave %1,%2>%3,%4").arg(c).arg(r).arg(nc).arg(nr);
            if (refuse)
                cancel = refuse(c, r, nc, nr);
        });
        QObject::connect(grid, &EntryGrid::editChange, grid, [this](int c, int r) {
            log << QStringLiteral("change %1,%2 %3").arg(c).arg(r).arg(grid->text(c, r));
        });
    }

    QWidget window;
    EntryGrid* grid = nullptr;
    QLineEdit* other = nullptr;
    std::vector<Leave> leaves;
    QStringList log;
    std::function<bool(int, int, int, int)> refuse;
};

// ------------------------------------------------------------ cell kinds

struct InputCase {
    const char* name;
    CellType type;
    QString typed;
    QString expected;
};

TEST_F(GridTest, EachCellKindTakesOnlyWhatItMayHold)
{
    const Decimal big = Decimal::fromUnits(99999999990000LL);
    const std::vector<InputCase> cases = {
        {"text cut at its maximum length", CellType::text(3), "abcd", "abc"},
        {"number: third decimal refused", CellType::number(2, 0, big), "12.345", "12.34"},
        {"number: minus refused when negatives are not allowed", CellType::number(2, 0, big), "-5", "5.00"},
        {"number: negative allowed", CellType::number(2, Decimal(-99), big), "-5", "-5.00"},
        {"number: digits beyond the maximum refused", CellType::number(2, 0, Decimal::fromUnits(999990000LL)), "1000", "100.00"},
        {"number: below the minimum keeps the old text", CellType::number(2, 10, 100), "5", ""},
        {"number: lone minus keeps the old text", CellType::number(2, Decimal(-9), big), "-", ""},
        {"currency: two decimals", CellType::currency(), "1234.5", "1234.50"},
        {"integer: no point, maximum", CellType::integer(0, 50), "7.5", "7"},
        {"date: written in full", CellType::date(), "2024-2-5", "2024-02-05"},
        {"date: impossible date keeps the old text", CellType::date(), "2024-13-01", ""},
        {"date: letters refused", CellType::date(), "x2024/3/9", "2024-03-09"},
        {"drop-down cell takes typed text", CellType::dropDown(), "1001", "1001"},
        {"eight-place rate", CellType::number(8, 0, big), "7.1", "7.10000000"},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setColumnType(1, c.type);
        grid->setText(1, 1, QString());
        grid->setActiveCell(1, 1);
        type(*grid, c.typed);
        press(*grid, Qt::Key_Return);
        EXPECT_FALSE(grid->isEditing());
        EXPECT_EQ(grid->text(1, 1).toStdString(), c.expected.toStdString());
        EXPECT_EQ(grid->activeCol(), 2);
    }
}

// A word typed into a number cell ("DK0003", an item code meant for another
// grid) stays in view and is refused whole by every key or click that would
// leave the cell; it never becomes the number of its digits.
TEST_F(GridTest, AWordInANumberCellIsRefusedWholeNeverKeptAsItsDigits)
{
    qz::ui::MessageHook hook;
    grid->setHeaderText(1, QStringLiteral("借方"));
    grid->setMessageTitle(QStringLiteral("凭证"));
    grid->setColumnType(1, CellType::number(2, 0, Decimal::fromUnits(99999999990000LL)));
    const struct {
        const char* name;
        const char* typed;
        std::function<void()> leave;
    } cases[] = {
        {"an item code, Enter", "DK0003", [&] { press(*grid, Qt::Key_Return); }},
        {"a letter first, Tab", "a1", [&] { press(*grid, Qt::Key_Tab); }},
        {"an exponent, Down", "1e5", [&] { press(*grid, Qt::Key_Down); }},
        {"digits then a letter, a click elsewhere",
         "12x", [&] { QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellRect(3, 2).center()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hook.clear();
        grid->setText(1, 1, QStringLiteral("7"));
        grid->setActiveCell(1, 1);
        type(*grid, QString::fromLatin1(c.typed));
        ASSERT_TRUE(grid->isEditing());
        c.leave();
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.messages()[0].title, QStringLiteral("凭证"));
        EXPECT_EQ(hook.messages()[0].icon, qz::ui::Icon::Warning);
        EXPECT_EQ(hook.lastText(), QStringLiteral("借方必须是数字!"));
        // The cursor and the text stay; Esc gives the cell its value back.
        EXPECT_TRUE(grid->isEditing());
        EXPECT_EQ(grid->activeCol(), 1);
        EXPECT_EQ(grid->activeRow(), 1);
        EXPECT_EQ(grid->text(1, 1), QString::fromLatin1(c.typed));
        press(*grid, Qt::Key_Escape);
        EXPECT_EQ(grid->text(1, 1), QStringLiteral("7.00"));
    }

    // Typed over and left: the number is taken, nothing more is said.
    hook.clear();
    type(*grid, "x3");
    press(*grid, Qt::Key_Return);
    ASSERT_EQ(hook.messages().size(), 1);
    press(*grid, Qt::Key_Backspace);
    press(*grid, Qt::Key_Backspace);
    type(*grid, "3");
    press(*grid, Qt::Key_Return);
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("3.00"));
    EXPECT_EQ(grid->activeCol(), 2);

    // The focus going to another control cannot be refused: the cell keeps
    // its old value, never the digits.
    if (QApplication::activeWindow() != &window)
        return;
    grid->setActiveCell(1, 1);
    type(*grid, "DK0003");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("3.00"));
}

TEST_F(GridTest, CurrencyIsShownGroupedAndNumbersReadAsDecimals)
{
    grid->setColumnType(2, CellType::currency());
    grid->setText(2, 1, QStringLiteral("1234567.5"));
    EXPECT_EQ(grid->text(2, 1), QStringLiteral("1234567.50"));
    EXPECT_EQ(grid->view()->model()->index(0, 1).data().toString(), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(grid->value(2, 1), Decimal::fromUnits(1234567500000LL));
    grid->setValue(2, 2, Decimal::fromUnits(-2005000)); // -2.005 rounds away from zero
    EXPECT_EQ(grid->text(2, 2), QStringLiteral("-2.01"));
    EXPECT_EQ(grid->value(2, 3), Decimal());
}

TEST_F(GridTest, CheckBoxAndButtonCellsAnswerSpaceAndClicks)
{
    grid->setColumnType(1, CellType::checkBox());
    grid->setColumnType(2, CellType::button(QStringLiteral("核算项目")));
    std::vector<std::pair<int, int>> clicked;
    QObject::connect(grid, &EntryGrid::buttonClicked, grid, [&](int c, int r) { clicked.push_back({c, r}); });

    press(*grid, Qt::Key_Space);
    EXPECT_TRUE(grid->isChecked(1, 1));
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellRect(1, 1).center());
    EXPECT_FALSE(grid->isChecked(1, 1));

    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellRect(2, 3).center());
    EXPECT_EQ(grid->activeRow(), 3);
    press(*grid, Qt::Key_Space);
    EXPECT_EQ(clicked, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {2, 3}, {2, 3}}));

    // A locked button and a locked box do nothing.
    clicked.clear();
    grid->setLocked(2, 4, true);
    grid->setLocked(1, 4, true);
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellRect(2, 4).center());
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellRect(1, 4).center());
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(grid->isChecked(1, 4));
}

TEST_F(GridTest, ComboCellsKeepIndexAndHiddenCodeAndReportTheirList)
{
    grid->setColumnType(3, CellType::combo({QStringLiteral("与"), QStringLiteral("或")}, {QStringLiteral("and"), QStringLiteral("or")}));
    grid->setColumnType(4, CellType::dropDown());
    std::vector<int> closeUps;
    QStringList opened;
    QObject::connect(grid, &EntryGrid::comboDropDown, grid, [&](int c, int r) { opened << QStringLiteral("%1,%2").arg(c).arg(r); });
    QObject::connect(grid, &EntryGrid::comboCloseUp, grid, [&](int, int, int i) { closeUps.push_back(i); });

    grid->setActiveCell(3, 2);
    press(*grid, Qt::Key_F4);
    auto* list = qobject_cast<QComboBox*>(grid->editor());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    emit list->activated(1);
    EXPECT_EQ(grid->text(3, 2), QStringLiteral("或"));
    EXPECT_EQ(grid->comboIndex(3, 2), 1);
    EXPECT_EQ(grid->comboCode(3, 2), QStringLiteral("or"));
    EXPECT_EQ(grid->editor(), nullptr);

    // The list driven by keys: Down and Enter choose, Esc closes without a choice.
    grid->setActiveCell(3, 5);
    press(*grid, Qt::Key_F4);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QWidget* listView = popup->focusWidget() ? popup->focusWidget() : popup;
    QTest::keyClick(listView, Qt::Key_Down);
    QTest::keyClick(listView, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->comboIndex(3, 5), 1);
    press(*grid, Qt::Key_F4);
    popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    QTest::qWait(1);
    QApplication::processEvents();
    EXPECT_EQ(grid->editor(), nullptr);
    EXPECT_EQ(grid->comboIndex(3, 5), 1);
    EXPECT_EQ(closeUps, (std::vector<int>{1, 1, -1}));
    closeUps = {1};
    opened = QStringList{"3,2"};

    // Code sets the choice by index or by text.
    grid->setComboIndex(3, 3, 0);
    EXPECT_EQ(grid->text(3, 3), QStringLiteral("与"));
    grid->setText(3, 4, QStringLiteral("或"));
    EXPECT_EQ(grid->comboCode(3, 4), QStringLiteral("or"));

    // A drop-down cell without a list: only the event; the window answers.
    grid->setActiveCell(4, 2);
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->buttonRect(4, 2).center());
    press(*grid, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(grid->editor(), nullptr);
    EXPECT_EQ(opened, (QStringList{"3,2", "4,2", "4,2"}));
    EXPECT_EQ(closeUps, std::vector<int>{1});

    // No drop-down on a locked cell.
    grid->setLocked(4, 2, true);
    press(*grid, Qt::Key_F4);
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(GridTest, LockedCellsAndReadOnlyGridTakeNoTyping)
{
    grid->setColumnLocked(2, true);
    EXPECT_EQ(grid->view()->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(244, 244, 217));
    grid->setActiveCell(2, 1);
    type(*grid, "x");
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->text(2, 1), QString());

    // Enter travels past locked cells; arrows still reach them.
    grid->setActiveCell(1, 1);
    type(*grid, "a");
    press(*grid, Qt::Key_Return);
    EXPECT_EQ(grid->activeCol(), 3);
    press(*grid, Qt::Key_Left);
    EXPECT_EQ(grid->activeCol(), 2);

    grid->setColumnLocked(2, false);
    grid->setLocked(2, 3, true);
    EXPECT_TRUE(grid->isLocked(2, 3));
    EXPECT_FALSE(grid->isLocked(2, 2));

    grid->setReadOnly(true);
    grid->setActiveCell(1, 2);
    type(*grid, "b");
    press(*grid, Qt::Key_F2);
    press(*grid, Qt::Key_Delete);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->text(1, 2), QString());
    press(*grid, Qt::Key_Down); // the cursor still moves
    EXPECT_EQ(grid->activeRow(), 3);
}

// What the cell left does to the cells on the way (an account that takes no
// currency locks it; one that keeps currencies shows their columns): Enter,
// Tab and Shift+Tab rest on the cell that takes typing after the one left,
// through the leave handling of the cell passed on.
TEST_F(GridTest, EnterAndTabGoOnToTheCellThatTakesTypingAfterWhatTheLeaveChanged)
{
    const struct {
        const char* name;
        bool secondHidden; // column 2 hidden at the start
        int from;
        Qt::Key key;
        std::function<void()> onLeave; // what leaving `from` does
        int lands;
        std::vector<Leave> leaves;
    } cases[] = {
        {"the cell entered is locked", false, 1, Qt::Key_Return, [&] { grid->setLocked(2, 1, true); }, 3,
         {{1, 1, 2, 1}, {2, 1, 3, 1}}},
        {"two cells locked", false, 1, Qt::Key_Tab, [&] { grid->setLocked(2, 1, true); grid->setLocked(3, 1, true); }, 4,
         {{1, 1, 2, 1}, {2, 1, 4, 1}}},
        {"a hidden cell shown", true, 1, Qt::Key_Return, [&] { grid->setColumnHidden(2, false); }, 2,
         {{1, 1, 3, 1}, {3, 1, 2, 1}}},
        {"backwards past a locked cell", false, 4, Qt::Key_Backtab, [&] { grid->setLocked(3, 1, true); }, 2,
         {{4, 1, 3, 1}, {3, 1, 2, 1}}},
        {"nothing changed", false, 1, Qt::Key_Return, [] {}, 2, {{1, 1, 2, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int col = 1; col <= 5; ++col)
            grid->setLocked(col, 1, false);
        grid->setColumnHidden(2, c.secondHidden);
        grid->setActiveCell(c.from, 1);
        leaves.clear();
        bool done = false;
        refuse = [&](int col, int, int, int) {
            if (col == c.from && !done) {
                done = true;
                c.onLeave();
            }
            return false;
        };
        press(*grid, c.key);
        EXPECT_EQ(grid->activeCol(), c.lands);
        EXPECT_EQ(grid->activeRow(), 1);
        EXPECT_EQ(leaves, c.leaves);
    }
    refuse = nullptr;
    grid->setColumnHidden(2, false);

    // A refusal on the way keeps the cursor on the cell passed on.
    grid->setActiveCell(1, 1);
    leaves.clear();
    refuse = [&](int col, int, int, int) {
        if (col == 1)
            grid->setLocked(2, 1, true);
        return col == 2;
    };
    press(*grid, Qt::Key_Return);
    EXPECT_EQ(grid->activeCol(), 2);
    EXPECT_EQ(leaves.size(), 2u);
}

// ------------------------------------------------------------ editing like a spreadsheet

TEST_F(GridTest, TypingEditsEnterAndTabMoveEscapeUndoes)
{
    grid->setText(1, 1, QStringLiteral("old"));
    type(*grid, "new");
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("new")); // the text being typed
    press(*grid, Qt::Key_Escape);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("old"));
    EXPECT_EQ(grid->activeCol(), 1);

    press(*grid, Qt::Key_F2); // F2 edits the text in place
    type(*grid, "er");
    press(*grid, Qt::Key_Tab);
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("older"));
    EXPECT_EQ(grid->activeCol(), 2);
    press(*grid, Qt::Key_Backtab);
    EXPECT_EQ(grid->activeCol(), 1);

    // Enter on the last column goes to the first column of the next row,
    // past hidden columns.
    grid->setColumnHidden(4, true);
    grid->setActiveCell(3, 2);
    press(*grid, Qt::Key_Return);
    EXPECT_EQ(grid->activeCol(), 5);
    press(*grid, Qt::Key_Return);
    EXPECT_EQ(grid->activeCol(), 1);
    EXPECT_EQ(grid->activeRow(), 3);

    // Up and Down end an edit and move.
    type(*grid, "z");
    press(*grid, Qt::Key_Down);
    EXPECT_EQ(grid->text(1, 3), QStringLiteral("z"));
    EXPECT_EQ(grid->activeRow(), 4);

    // Esc after the edit ended still brings back the text the cell had when
    // the cursor entered it.
    type(*grid, "q");
    grid->commitEdit();
    EXPECT_EQ(grid->text(1, 4), QStringLiteral("q"));
    press(*grid, Qt::Key_Escape);
    EXPECT_EQ(grid->text(1, 4), QString());

    // Double click edits in place.
    grid->setText(2, 5, QStringLiteral("ab"));
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellRect(2, 5).center());
    QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellRect(2, 5).center());
    ASSERT_TRUE(grid->isEditing());
    type(*grid, "c");
    grid->commitEdit();
    EXPECT_EQ(grid->text(2, 5), QStringLiteral("abc"));
}

TEST_F(GridTest, EventsComeInTheOrderTheWindowsExpect)
{
    grid->setColumnType(2, CellType::number(2, 0, 1000));
    grid->setActiveCell(2, 1);
    type(*grid, "12");
    press(*grid, Qt::Key_Return);
    EXPECT_EQ(log, (QStringList{"change 2,1 1", "change 2,1 12", "change 2,1 12.00", "leave 2,1>3,1"}));

    // Clicking another cell while editing ends the edit before the leave.
    log.clear();
    type(*grid, "x");
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellRect(1, 4).center());
    EXPECT_EQ(log, (QStringList{"change 3,1 x", "leave 3,1>1,4"}));
    EXPECT_EQ(grid->text(3, 1), QStringLiteral("x"));
}

// ------------------------------------------------------------ leave-cell

TEST_F(GridTest, CancelledLeaveKeepsTheCursorAndTheTypedText)
{
    refuse = [this](int c, int r, int, int) { return grid->text(c, r) == QLatin1String("bad"); };
    type(*grid, "bad");
    press(*grid, Qt::Key_Return);
    EXPECT_EQ(grid->activeCol(), 1);
    EXPECT_EQ(grid->activeRow(), 1);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("bad"));
    press(*grid, Qt::Key_Down);
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellRect(3, 3).center());
    EXPECT_EQ(grid->activeRow(), 1);
    EXPECT_EQ(leaves.size(), 3u);

    type(*grid, "good");
    press(*grid, Qt::Key_Return);
    EXPECT_EQ(grid->activeCol(), 2);
    EXPECT_EQ(leaves.back(), (Leave{1, 1, 2, 1}));
}

TEST_F(GridTest, LeaveRefusedWithAMessageBoxRunsOnceAndKeepsTheText)
{
    // The handler of a window: a refused code shows a message (a modal box
    // takes the focus away and gives it back) and keeps the cursor.
    qz::ui::MessageHook hook;
    QWidget box;
    box.setFocusPolicy(Qt::StrongFocus);
    bool boxHadFocus = false;
    hook.onMessage([&](const qz::ui::RecordedMessage&) {
        box.show();
        box.activateWindow();
        box.setFocus();
        QApplication::processEvents();
        boxHadFocus = QApplication::focusWidget() == &box;
        box.hide();
        window.activateWindow();
        QApplication::processEvents();
    });
    int gotFocus = 0;
    QObject::connect(grid, &EntryGrid::gotFocus, grid, [&] { ++gotFocus; });
    grid->setColumnType(2, CellType::dropDown());
    refuse = [this](int c, int r, int, int nr) {
        if (nr == -1)
            return false;
        grid->setStoredCode(c, r, QString());
        qz::ui::warn(grid, QStringLiteral("凭证"), QStringLiteral("科目录入错误!"));
        return true;
    };
    grid->setActiveCell(2, 1);
    type(*grid, "999");
    press(*grid, Qt::Key_Return);
    EXPECT_EQ(hook.texts(), QStringList{QStringLiteral("科目录入错误!")});
    EXPECT_TRUE(boxHadFocus);
    EXPECT_EQ(leaves.size(), 1u);
    EXPECT_EQ(grid->text(2, 1), QStringLiteral("999"));
    EXPECT_EQ(grid->activeCol(), 2);
    EXPECT_EQ(gotFocus, 0);
}

TEST_F(GridTest, FocusLeavingTheGridEndsTheEditAndReportsMinusOne)
{
    if (QApplication::activeWindow() != &window)
        GTEST_SKIP() << "no window activation on this platform";
    refuse = [](int, int, int, int) { return true; }; // a cancel cannot hold the focus
    type(*grid, "abc");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("abc"));
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0], (Leave{1, 1, -1, -1}));
    EXPECT_TRUE(other->hasFocus());

    int gotFocus = 0;
    QObject::connect(grid, &EntryGrid::gotFocus, grid, [&] { ++gotFocus; });
    grid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(gotFocus, 1);

    // Another window (a picker) taking the focus while a cell is edited
    // leaves the edit open.
    type(*grid, "x");
    QWidget picker;
    picker.show();
    picker.activateWindow();
    picker.setFocus();
    QApplication::processEvents();
    picker.hide();
    window.activateWindow();
    QApplication::processEvents();
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("x"));
    EXPECT_EQ(leaves.size(), 1u);
    EXPECT_EQ(gotFocus, 1);
}

TEST_F(GridTest, CodeSetsCursorAndSelectionWithoutEvents)
{
    grid->setActiveCell(4, 5);
    grid->setSelection(2, 2, 3, 4);
    EXPECT_EQ(grid->activeCol(), 4);
    EXPECT_EQ(grid->activeRow(), 5);
    EXPECT_EQ(grid->selection(), QRect(QPoint(2, 2), QPoint(3, 4)));
    type(*grid, "t");
    grid->setActiveCell(1, 1); // ends the edit, keeps the text
    EXPECT_EQ(grid->text(4, 5), QStringLiteral("t"));
    EXPECT_TRUE(leaves.empty());

    // A block selected by dragging the mouse leaves the cursor where it was.
    QTest::mousePress(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellRect(2, 2).center());
    QMouseEvent move(QEvent::MouseMove, grid->cellRect(3, 3).center(), grid->view()->viewport()->mapToGlobal(grid->cellRect(3, 3).center()),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->view()->viewport(), &move);
    QTest::mouseRelease(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellRect(3, 3).center());
    EXPECT_EQ(grid->selection(), QRect(QPoint(2, 2), QPoint(3, 3)));
    EXPECT_EQ(grid->activeCol(), 2);
    EXPECT_EQ(grid->activeRow(), 2);
}

// ------------------------------------------------------------ keys

TEST_F(GridTest, WindowSwallowsAndAnswersKeys)
{
    // Debit in column 3, credit in column 4, negative marker in the stored code.
    grid->setColumnType(3, CellType::number(2, 0, 100000));
    grid->setColumnType(4, CellType::number(2, 0, 100000));
    int f7 = 0;
    QObject::connect(grid, &EntryGrid::keyDown, grid, [&](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F7) {
            ++f7;
            grid->setText(grid->activeCol(), grid->activeRow(), QStringLiteral("1001")); // the picker's answer
        }
        if (key == Qt::Key_Return && grid->activeCol() == 5)
            key = 0;
    });
    QObject::connect(grid, &EntryGrid::keyPress, grid, [&](int& ch) {
        const int c = grid->activeCol(), r = grid->activeRow();
        if (c != 3 && c != 4)
            return;
        const int otherCol = c == 3 ? 4 : 3;
        if (ch != '-' && ch != ' ' && !grid->value(otherCol, r).isZero())
            ch = 0; // one line has a debit or a credit, never both
        else if (ch == ' ') {
            const QString a = grid->text(3, r), b = grid->text(4, r);
            grid->setText(3, r, b);
            grid->setText(4, r, a);
            grid->setActiveCell(otherCol, r);
        } else if (ch == '-') {
            if (grid->value(c, r).isZero()) {
                ch = 0;
                return;
            }
            const bool neg = grid->storedCode(c, r) == QLatin1String("-1");
            grid->setStoredCode(c, r, neg ? QStringLiteral("0") : QStringLiteral("-1"));
            grid->setTextColor(c, r, neg ? QColor(0, 0, 0) : QColor(255, 0, 0));
        }
    });

    grid->setText(4, 1, QStringLiteral("50"));
    grid->setActiveCell(3, 1);
    type(*grid, "100");
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->text(3, 1), QString());

    // "-" on an empty amount is dropped; on an amount it turns it red and the
    // grid itself refuses the sign.
    grid->setText(4, 1, QString());
    type(*grid, "-");
    EXPECT_TRUE(grid->storedCode(3, 1).isEmpty());
    type(*grid, "100");
    press(*grid, Qt::Key_Escape);
    EXPECT_EQ(grid->text(3, 1), QString());
    type(*grid, "100");
    grid->commitEdit();
    type(*grid, "-");
    EXPECT_EQ(grid->storedCode(3, 1), QStringLiteral("-1"));
    EXPECT_EQ(grid->textColor(3, 1), QColor(255, 0, 0));
    EXPECT_EQ(grid->text(3, 1), QStringLiteral("100.00"));
    EXPECT_FALSE(grid->isEditing());

    // Space exchanges debit and credit and puts the cursor on the credit,
    // with no leave-cell and no edit; the markers stay.
    type(*grid, " ");
    EXPECT_EQ(grid->text(3, 1), QString());
    EXPECT_EQ(grid->text(4, 1), QStringLiteral("100.00"));
    EXPECT_EQ(grid->activeCol(), 4);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->storedCode(3, 1), QStringLiteral("-1"));
    EXPECT_TRUE(leaves.empty());

    // F7 raises the picker while idle and while typing; the answer lands in
    // the cell being typed.
    grid->setActiveCell(2, 2);
    press(*grid, Qt::Key_F7);
    EXPECT_EQ(grid->text(2, 2), QStringLiteral("1001"));
    type(*grid, "9");
    press(*grid, Qt::Key_F7);
    EXPECT_TRUE(grid->isEditing());
    press(*grid, Qt::Key_Return);
    EXPECT_EQ(grid->text(2, 2), QStringLiteral("1001"));
    EXPECT_EQ(f7, 2);
    EXPECT_EQ(grid->activeCol(), 3);

    // Enter swallowed by the window does not move.
    grid->setActiveCell(5, 2);
    type(*grid, "k");
    press(*grid, Qt::Key_Return);
    EXPECT_EQ(grid->activeCol(), 5);
    EXPECT_TRUE(grid->isEditing());
}

TEST_F(GridTest, ReplacedCharacterIsTypedInstead)
{
    QObject::connect(grid, &EntryGrid::keyPress, grid, [](int& ch) {
        if (ch >= 'a' && ch <= 'z')
            ch = ch - 'a' + 'A';
    });
    type(*grid, "ab1");
    press(*grid, Qt::Key_Return);
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("AB1"));
}

// ------------------------------------------------------------ rows, columns, headers

TEST_F(GridTest, RowsInsertedAndRemovedCarryTheirHiddenValues)
{
    for (int r = 1; r <= 3; ++r) {
        grid->setText(1, r, QStringLiteral("line%1").arg(r));
        grid->setStoredId(0, r, QString::number(100 + r)); // line id on the row header
        grid->setStoredId(2, r, QString::number(r));
        grid->setStoredCode(2, r, QStringLiteral("code%1").arg(r));
        grid->setTag(3, r, QStringLiteral("tag%1").arg(r));
        grid->setTextColor(4, r, QColor(255, 0, 0));
    }
    grid->setActiveCell(1, 3);
    grid->insertRows(2);
    EXPECT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->text(1, 2), QString());
    EXPECT_EQ(grid->storedId(0, 2), QString());
    EXPECT_EQ(grid->text(1, 3), QStringLiteral("line2"));
    EXPECT_EQ(grid->storedId(0, 3), QStringLiteral("102"));
    EXPECT_EQ(grid->storedCode(2, 4), QStringLiteral("code3"));
    EXPECT_EQ(grid->tag(3, 4), QStringLiteral("tag3"));
    EXPECT_EQ(grid->textColor(4, 4), QColor(255, 0, 0));
    EXPECT_EQ(grid->activeRow(), 4); // the cursor stays on its line
    EXPECT_EQ(grid->view()->model()->headerData(3, Qt::Vertical).toString(), QStringLiteral("4"));

    grid->removeRows(1);
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->storedId(0, 2), QStringLiteral("102"));
    EXPECT_EQ(grid->storedId(2, 3), QStringLiteral("3"));
    EXPECT_EQ(grid->lastDataRow(), 3);
    grid->insertRows(grid->rowCount() + 1, 2); // appended
    EXPECT_EQ(grid->rowCount(), 8);
    grid->setRowCount(2);
    EXPECT_EQ(grid->text(1, 3), QString()); // out of range reads empty
    grid->setText(1, 9, QStringLiteral("ignored"));
    EXPECT_EQ(grid->rowCount(), 2);

    // Columns inserted move header texts and cells right.
    grid->setHeaderText(1, QStringLiteral("代码"));
    grid->insertColumns(1, 2);
    EXPECT_EQ(grid->columnCount(), 7);
    EXPECT_EQ(grid->headerText(3), QStringLiteral("代码"));
    EXPECT_EQ(grid->storedCode(4, 2), QStringLiteral("code2"));
}

TEST_F(GridTest, HeaderRowsWithJoinedCellsAndHiddenColumns)
{
    grid->setHeaderRowCount(2);
    grid->setHeaderRowHeight(300);
    grid->setHeaderText(1, QStringLiteral("科目"), 0);
    grid->setHeaderSpan(1, 0, 2);
    grid->setHeaderText(1, QStringLiteral("代码"), 1);
    grid->setHeaderText(2, QStringLiteral("名称"), 1);
    grid->setHeaderText(3, QStringLiteral("核算"), 0);
    grid->setHeaderSpan(3, 0, 1, 2);
    QApplication::processEvents();
    EXPECT_EQ(grid->view()->horizontalHeader()->height(), 2 * qz::ui::twipsToPixels(300, grid->logicalDpiY()));
    EXPECT_EQ(grid->headerText(2, 1), QStringLiteral("名称"));
    grid->view()->horizontalHeader()->grab(); // paints the joined cells

    grid->setColumnHidden(2, true);
    EXPECT_TRUE(grid->isColumnHidden(2));
    grid->setActiveCell(1, 1);
    press(*grid, Qt::Key_Right);
    EXPECT_EQ(grid->activeCol(), 3);
    grid->setColumnTag(3, QStringLiteral("8"));
    EXPECT_EQ(grid->columnTag(3), QStringLiteral("8"));

    grid->setText(0, 1, QStringLiteral("合计"));
    EXPECT_EQ(grid->view()->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("合计"));
    grid->setColumnWidth(0, 750);
    EXPECT_EQ(grid->columnWidth(0), 750);
    grid->setRowHeadersVisible(false);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->columnWidth(0), 750);
}

TEST_F(GridTest, TipsComeFromTheWindow)
{
    const QString text = QStringLiteral("请按F7或点击工具栏中的查看按钮进行选择");
    std::vector<std::pair<int, int>> asked;
    grid->setTipProvider([&](int col, int row) {
        asked.push_back({col, row});
        return col == 2 ? text : QString();
    });
    auto rest = [this](int col, int row) {
        const QPoint at = grid->cellRect(col, row).center();
        QHelpEvent tip(QEvent::ToolTip, at, grid->view()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->view()->viewport(), &tip);
    };
    rest(2, 3);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), text);
    // A cell the window gives no tip takes the tip away.
    rest(1, 3);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 3}, {1, 3}}));
}

// Both grids count alike: row 0 is the header row, widths and heights are
// twips read back as set, -1 is "none".
TEST_F(GridTest, CountsAsTheListGridDoes)
{
    const int dpi = grid->logicalDpiX();
    // Widths in twips read back exactly, whatever the pixel rounding.
    grid->setColumnWidth(2, 1003);
    EXPECT_EQ(grid->columnWidth(2), 1003);
    EXPECT_EQ(grid->view()->columnWidth(1), qz::ui::twipsToPixels(1003, dpi));
    // A hidden column keeps its width, as in the list grid.
    grid->setColumnHidden(2, true);
    EXPECT_EQ(grid->columnWidth(2), 1003);
    grid->setColumnHidden(2, false);
    EXPECT_EQ(grid->columnWidth(2), 1003);
    EXPECT_EQ(grid->view()->columnWidth(1), qz::ui::twipsToPixels(1003, dpi));
    // A width the user drags reads back in twips.
    grid->view()->horizontalHeader()->resizeSection(2, 150);
    EXPECT_EQ(grid->columnWidth(3), qz::ui::pixelsToTwips(150, dpi));
    // Widths in characters become twips.
    grid->setColumnWidthChars(4, 17.5);
    EXPECT_EQ(qz::ui::twipsToPixels(grid->columnWidth(4), dpi), grid->view()->columnWidth(3));

    // Row heights likewise; they travel with their rows.
    const int dpiY = grid->logicalDpiY();
    grid->setRowHeight(2, 658);
    EXPECT_EQ(grid->rowHeight(2), 658);
    EXPECT_EQ(grid->view()->rowHeight(1), qz::ui::twipsToPixels(658, dpiY));
    grid->insertRows(1);
    EXPECT_EQ(grid->rowHeight(3), 658);
    EXPECT_EQ(grid->view()->rowHeight(2), qz::ui::twipsToPixels(658, dpiY));
    grid->setDefaultRowHeight(400);
    EXPECT_EQ(grid->rowHeight(3), 400);
    EXPECT_EQ(grid->rowHeight(1), 400);
    grid->setRowHeight(0, 700); // the header row
    EXPECT_EQ(grid->rowHeight(0), 700);

    // Row 0 is the header row: its text is the caption.
    grid->setText(2, 0, QStringLiteral("科目"));
    EXPECT_EQ(grid->headerText(2), QStringLiteral("科目"));
    EXPECT_EQ(grid->text(2, 0), QStringLiteral("科目"));
    EXPECT_EQ(grid->text(0, 0), QString());

    // No cell: -1.
    EntryGrid empty;
    EXPECT_EQ(empty.activeCol(), -1);
    EXPECT_EQ(empty.activeRow(), -1);
    EXPECT_TRUE(empty.selection().isNull());
}

// ------------------------------------------------------------ totals strip

TEST(TotalsStripTest, FollowsWidthsHiddenColumnsAndScrolling)
{
    QWidget window;
    window.resize(400, 300);
    auto* lay = new QVBoxLayout(&window);
    auto* grid = new EntryGrid(&window);
    auto* strip = new qz::ui::TotalsStrip(&window);
    lay->addWidget(grid);
    lay->addWidget(strip);
    grid->setColumnCount(10);
    grid->setRowCount(30);
    for (int c = 1; c <= 10; ++c)
        grid->setColumnWidth(c, 1350);
    strip->follow(grid);
    strip->setText(0, 1, QStringLiteral("合计"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    EXPECT_EQ(strip->columnCount(), 10);
    EXPECT_EQ(strip->rowCount(), 1);
    EXPECT_EQ(strip->columnWidth(0), grid->columnWidth(0));
    grid->setColumnWidth(3, 2100);
    EXPECT_EQ(strip->columnWidth(3), 2100);
    grid->setColumnHidden(5, true);
    EXPECT_TRUE(strip->isColumnHidden(5));
    grid->insertColumns(2);
    EXPECT_EQ(strip->columnCount(), 11);
    EXPECT_EQ(strip->columnWidth(4), 2100);
    EXPECT_TRUE(strip->isColumnHidden(6));
    QApplication::processEvents();

    QScrollBar* gs = grid->view()->horizontalScrollBar();
    QScrollBar* ss = strip->view()->horizontalScrollBar();
    ASSERT_GT(gs->maximum(), 0);
    EXPECT_EQ(ss->maximum(), gs->maximum());
    gs->setValue(gs->maximum());
    EXPECT_EQ(ss->value(), gs->maximum());
    EXPECT_EQ(strip->cellRect(9, 1).x(), grid->cellRect(9, 1).x());
    ss->setValue(120);
    EXPECT_EQ(gs->value(), 120);

    // Moving the grid's cursor to a far column scrolls both.
    gs->setValue(0);
    grid->setActiveCell(1, 1);
    QTest::keyClick(grid->view(), Qt::Key_End);
    QApplication::processEvents();
    EXPECT_GT(gs->value(), 0);
    EXPECT_EQ(ss->value(), gs->value());

    // The strip takes no typing.
    strip->setActiveCell(2, 1);
    QTest::keyClick(strip->view(), '5');
    EXPECT_FALSE(strip->isEditing());
}

} // namespace

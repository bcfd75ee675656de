#pragma once
// The entry spreadsheet: a grid in which the windows of the suite type their
// lines (voucher lines, opening balances, item cards, conditions, rights ...).
//
// HOW THE TWO GRIDS COUNT (listgrid.h says the same from its side)
//   The same in both grids:
//   - Row 0 is the header row; column 0 is the leftmost column (here the
//     row-header column, whose cells carry a text and hidden values like any
//     other cell; in the list grid the hidden id column). Data rows are 1 to
//     rowCount(), data columns 1 to columnCount(). text(col, 0) is the
//     caption of the first header row; further header rows are reached
//     through headerText(col, headerRow), numbered from 0.
//   - Widths and heights are twips (twips.h), as in the list grid and the
//     stored widths; setColumnWidthChars() takes the character widths the
//     entry windows are designed in. Pixels only for screen positions
//     (cellRect, buttonRect).
//   - -1 means "none": activeCol()/activeRow() without a current cell, and
//     newCol/newRow of leaveCell when the focus leaves the grid.
//   Different on purpose; each grid counts as the windows written against it
//   do, so that their code reads like the rules it follows:
//   - ARGUMENT ORDER. The entry grid takes (col, row): text(col, row), as
//     the entry windows address it (leaveCell(col, row, newCol, newRow),
//     "the cell (c, r)", routines taking (col, row)). The list grid takes
//     (row, col), as the list and report windows address a list.
//   - COUNTS. rowCount() and columnCount() count data rows and data columns
//     only: a voucher grid of 22 columns has columns 0 to 22 and
//     columnCount() == 22, and the last row is rowCount(). The list grid's
//     rows()/cols() count header rows and column 0 too.
//
// Every cell holds a text and three hidden values (stored id, stored code and
// tag) that are never shown and travel with the row when rows are inserted or
// removed. What a cell's text may be (cell kinds, typing, numbers, dates) is
// entrycells.h; this file is the cursor and the editing around it.
//
// Events, raised synchronously (connect directly; the reference arguments are
// answered by the handler):
//   leaveCell(col, row, newCol, newRow, cancel)  before the cursor moves; any
//       edit is already finished, so the cell left holds the typed text.
//       newCol/newRow are -1 when the focus goes to another control of the
//       window; cancel keeps the cursor where it is (ignored for -1).
//   editChange(col, row)    every change of the text while a cell is edited.
//   keyDown(key, shift)     a key goes down (Qt key code); key = 0 drops it.
//   keyPress(ch)            a character key; ch = 0 drops it, another code
//                           replaces the character.
//   comboDropDown(col, row) the drop-down of a cell is opened (button, F4 or
//                           Alt+Down); for a cell without a list this is all
//                           that happens: the window answers it.
//   comboCloseUp(col, row, index)  a list closed; index -1: no new choice.
//   buttonClicked(col, row) a button or check-box cell was clicked.
// Setting the active cell or the selection by code raises no event. While a
// handler runs, focus changes caused by the message boxes or pickers it opens
// raise nothing, and the text being typed is kept.
#include "platform/decimal/decimal.h"
#include "platform/ui/entrycells.h"
#include "platform/ui/twips.h"

#include <QColor>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>

class QTableView;
class QLineEdit;
class QKeyEvent;
class QMouseEvent;

namespace qz::ui {

class EntryGridModel;
class EntryGridView;
class EntryGridHeader;
class EntryGridCombo;

class EntryGrid : public QWidget {
    Q_OBJECT
public:
    enum class EnterAction { NextColumn, NextRow, None };

    explicit EntryGrid(QWidget* parent = nullptr);
    ~EntryGrid() override;

    // Shape.
    int rowCount() const;
    void setRowCount(int rows);
    int columnCount() const;
    void setColumnCount(int cols);
    // Inserts empty rows before row (rowCount() + 1 appends); the rows below,
    // with their texts and hidden values, move down.
    void insertRows(int row, int count = 1);
    void removeRows(int row, int count = 1);
    // Inserts empty columns before col; header texts move right with theirs.
    void insertColumns(int col, int count = 1);
    // The last data row holding a text in any data column (0 when none).
    int lastDataRow() const;

    // Cell contents. Out-of-range cells read empty and ignore writes.
    // While a cell is edited, text() of it is the text being typed and
    // setText() replaces that text. Row 0 is the caption of the header row.
    QString text(int col, int row) const;
    void setText(int col, int row, const QString& text);
    qz::Decimal value(int col, int row) const; // empty or not a number: 0
    void setValue(int col, int row, const qz::Decimal& v);
    QString storedId(int col, int row) const;
    void setStoredId(int col, int row, const QString& id);
    QString storedCode(int col, int row) const;
    void setStoredCode(int col, int row, const QString& code);
    QString tag(int col, int row) const;
    void setTag(int col, int row, const QString& tag);
    // Empties the text and the hidden values of a cell.
    void clearCell(int col, int row);
    QColor textColor(int col, int row) const; // invalid: the grid's default
    void setTextColor(int col, int row, const QColor& c);
    void setBackColor(int col, int row, const QColor& c);
    bool isChecked(int col, int row) const;
    void setChecked(int col, int row, bool on);
    // Combo cells: the chosen entry (-1 none) and its hidden code.
    int comboIndex(int col, int row) const;
    void setComboIndex(int col, int row, int index);
    QString comboCode(int col, int row) const;

    // Cell kinds: per column, overridable per cell.
    void setColumnType(int col, const CellType& type);
    CellType columnType(int col) const;
    void setCellType(int col, int row, const CellType& type);
    void resetCellType(int col, int row);
    CellType cellType(int col, int row) const;

    // Locked cells take no typing and are painted in the lock colour.
    void setLocked(int col, int row, bool locked);
    void setColumnLocked(int col, bool locked);
    bool isLocked(int col, int row) const;
    void setLockColor(const QColor& c);
    QColor lockColor() const;
    // A read-only grid takes no edits; the cursor still moves and events still come.
    void setReadOnly(bool on);
    bool isReadOnly() const;
    bool isEditable(int col, int row) const;

    // Columns, rows and headers. Column 0 is the row-header column.
    // Widths and heights in twips; a hidden column keeps its width.
    void setColumnHidden(int col, bool hidden);
    bool isColumnHidden(int col) const;
    void setColumnWidth(int col, int twips);
    int columnWidth(int col) const;
    // Width in characters of the grid's font.
    void setColumnWidthChars(int col, double chars);
    // Design data of a column (a lookup kind, a class id ...), never shown.
    void setColumnTag(int col, const QString& tag);
    QString columnTag(int col) const;
    // Row 0 is the header row (each header row gets this height).
    void setRowHeight(int row, int twips);
    int rowHeight(int row) const;
    // Every data row takes this height, also rows given one before.
    void setDefaultRowHeight(int twips);
    void setRowHeadersVisible(bool on);
    bool rowHeadersVisible() const;

    void setHeaderRowCount(int n);
    int headerRowCount() const;
    void setHeaderText(int col, const QString& text, int headerRow = 0);
    QString headerText(int col, int headerRow = 0) const;
    // Joins header cells: the cell at (col, headerRow) covers colSpan columns
    // and rowSpan header rows.
    void setHeaderSpan(int col, int headerRow, int colSpan, int rowSpan = 1);
    void setHeaderRowHeight(int twips);
    void setHeaderVisible(bool on);
    void setHeaderColor(const QColor& c);
    void setGridColor(const QColor& background);

    // Cursor and selection, set by code without events. -1: no current cell.
    int activeCol() const;
    int activeRow() const;
    void setActiveCell(int col, int row);
    void setSelection(int col1, int row1, int col2, int row2);
    // Block selection in grid numbers: left = first column, top = first row.
    QRect selection() const;
    // Moves the cursor as a key or click does, raising leaveCell; false when
    // the move was cancelled. Refused while one of the grid's own handlers
    // runs (a handler moves the cursor with setActiveCell).
    //
    // Enter (NextColumn) and Tab go to the next cell that takes typing (shown,
    // unlocked, not static; any shown cell of a read-only grid), Shift+Tab to
    // the one before; the arrows go to any shown cell. When the handler of the
    // cell left locks, hides or shows cells on the way, the cursor goes on to
    // the cell that takes typing after the one it left, through the leave
    // handling of the cell it rests on.
    //
    // A number cell takes digits, one point and a sign as its limits allow;
    // a character no number has (holdsNonNumberText: a letter, a symbol) is
    // kept as typed, and a key or click that would leave the cell refuses the
    // text whole: the message "<caption>必须是数字!" (warning, messageTitle()),
    // the cursor and the typed text stay; Esc gives the cell its old value
    // back. The text never becomes the number its digits make. Ended any
    // other way (the focus goes elsewhere, a command) the cell keeps its old
    // value.
    bool moveActiveCell(int col, int row);
    void setEnterAction(EnterAction a) { enterAction_ = a; }
    // The caption of the grid's own messages; empty: the window's title.
    void setMessageTitle(const QString& title) { messageTitle_ = title; }
    QString messageTitle() const;

    // Editing.
    bool isEditing() const;
    QWidget* editor() const; // the open editor, or nullptr
    bool startEdit();
    // Ends the edit in progress, keeping what was typed (no leave event).
    void commitEdit();
    void cancelEdit();

    // Tool tip of a cell while the mouse rests on it (empty: none).
    void setTipProvider(std::function<QString(int col, int row)> f) { tipProvider_ = std::move(f); }
    QString cellTip(int col, int row) const { return tipProvider_ ? tipProvider_(col, row) : QString(); }

    QTableView* view() const;
    // Rectangle of a cell in view()->viewport() coordinates.
    QRect cellRect(int col, int row) const;
    // Rectangle of a cell's drop-down or combo button (viewport coordinates).
    QRect buttonRect(int col, int row) const;

signals:
    void leaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    void editChange(int col, int row);
    void keyDown(int& key, Qt::KeyboardModifiers shift);
    void keyPress(int& ch);
    void comboDropDown(int col, int row);
    void comboCloseUp(int col, int row, int index);
    void buttonClicked(int col, int row);
    void cellClicked(int col, int row);
    // A change the user made to a cell is complete (edit ended, choice made, box ticked).
    void changed(int col, int row);
    void editModeChanged(int col, int row, bool editing);
    void gotFocus();
    void lostFocus();
    void columnWidthChanged(int col);
    void columnHiddenChanged(int col);
    void columnCountChanged();
    void topLeftChanged(int col, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class EntryGridView;
    // Called by the view.
    void viewKeyPress(QKeyEvent* e);
    void viewMousePress(QMouseEvent* e);
    void viewMouseMove(QMouseEvent* e);
    void viewMouseDoubleClick(QMouseEvent* e);
    QString tipFor(const QPoint& viewportPos) const;
    void placeEditor();

    bool editorKeyPress(QKeyEvent* e);
    // Raises keyDown and keyPress; false when the key was dropped or the
    // handler moved the cursor. ch receives the (possibly replaced) character.
    bool raiseKeyEvents(QKeyEvent* e, QString& ch);
    bool openEditor(const QString& initial, bool selectAll);
    bool finishEdit(bool keep);
    void navigate(int key, Qt::KeyboardModifiers mods);
    bool moveNext(bool backwards);
    bool moveEnter();
    // The next cell that takes typing after (col, row) in the order of Tab
    // (backwards: Shift+Tab); null past the grid's first or last cell.
    QPoint nextStop(int col, int row, bool backwards) const;
    // A key ending the edit where the cursor cannot go on: a word in a
    // number cell is refused, anything else kept.
    bool endEditByKey();
    // The word in the number cell being typed in is refused (see
    // moveActiveCell); false when the cell holds no such text.
    bool refuseNonNumber();
    void dropDown();
    void pressButton(int col, int row);
    void undoCell();
    void clearActiveCell();
    void onFocusChanged(QWidget* old, QWidget* now);
    void onComboActivated(int index);
    void onComboHidden();
    bool isInside(const QWidget* w) const;
    bool isVisibleColumn(int col) const;
    bool isStop(int col, int row) const;
    void setCurrent(int col, int row);
    void selectCellOnly(int col, int row);

    EntryGridModel* model_ = nullptr;
    EntryGridView* view_ = nullptr;
    EntryGridHeader* header_ = nullptr;
    QLineEdit* lineEditor_ = nullptr;
    EntryGridCombo* comboEditor_ = nullptr;
    int editCol_ = 0, editRow_ = 0;  // the cell being edited (0: none)
    QString editOldText_;            // the text before the edit
    QString enterText_;              // the text when the cursor entered the cell
    int comboCol_ = 0, comboRow_ = 0;
    bool comboChosen_ = false;
    int inEvent_ = 0; // > 0 while a handler runs
    bool updatingEditor_ = false;
    int anchorCol_ = 0, anchorRow_ = 0;
    bool dragging_ = false;
    bool readOnly_ = false;
    bool rowHeadersVisible_ = true;
    // Twips, kept as set so that they read back exactly.
    int rowHeaderWidth_ = 0;
    int defaultRowHeight_ = 0;
    int headerRowHeight_ = 0;
    int dpiX() const;
    int dpiY() const;
    int widthPixels(int col) const;
    EnterAction enterAction_ = EnterAction::NextColumn;
    QString messageTitle_;
    std::function<QString(int, int)> tipProvider_;
};

} // namespace qz::ui

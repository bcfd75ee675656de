#pragma once
// The sheet view: the widget that shows a workbook as a spreadsheet and lets
// the user move, select and type in it.
//
// It shows the workbook's active page with column letters and row numbers,
// the page tabs beside the horizontal scroll bar, grid lines, and every
// format the workbook keeps: fonts, text and background colours, horizontal
// and vertical alignment, the four borders of each cell (a side of style 6
// draws nothing and erases the grid line there), spans drawn as one cell,
// and locked cells tinted while the view takes typing. Cells are typed into
// by their data type (cellentry.h): a line editor for text, the number
// types, dates and times; a list for combo cells; a click or the space bar
// for check boxes; buttons raise buttonClicked; static text takes nothing.
// In read-only mode the user moves and selects but types nothing; code still
// changes any cell.
//
// Counting: pages from 0, columns and rows from 1, as in the workbook; -1
// means none. A selection range gives -1 for both rows when it holds whole
// columns, for both columns when it holds whole rows, and -1 everywhere for
// the whole page; selectionBounds() turns those into the page's bounds.
//
// Events, raised synchronously (connect directly; the references are
// answered by the handler). Setting the active cell, the selection or the
// page by code raises none of them.
//   leaveCell(col, row, newCol, newRow, cancel)  before the active cell
//       moves; an edit is already written into the cell left. newCol and
//       newRow are -1 when the focus goes to another control of the window
//       or the user chooses another page tab (cancel is then ignored).
//   mouseDown(button, modifiers, pos)  a mouse button went down over the
//       cells or headers (pos in viewport pixels), before the view acts.
//   keyDown(key, modifiers, handled)  a key went down while no edit runs;
//       handled = true swallows it.
//   buttonClicked(col, row)  a button cell was pressed.
//   cellChanged(col, row)  the user changed a cell's value (an edit, a
//       check box, a list choice).
//   pageChosen(page)  the user made another page the active one; the
//       active cell is the one that page had last.
#include "platform/sheet/workbook.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <memory>

class QComboBox;
class QLineEdit;
class QTabBar;
class QValidator;

namespace qz::sheet {

struct SelectionRange {
    int col1 = -1;
    int row1 = -1;
    int col2 = -1;
    int row2 = -1;
    bool wholeColumns() const { return row1 < 0 && col1 >= 0; }
    bool wholeRows() const { return col1 < 0 && row1 >= 0; }
    bool wholePage() const { return col1 < 0 && row1 < 0; }
    bool operator==(const SelectionRange&) const = default;
};

class SheetView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Default extents of rows and columns without one of their own (twips).
    static constexpr int kDefaultRowHeight = 300;
    static constexpr int kDefaultColumnWidth = 1200;

    enum class OperationMode { Normal, ReadOnly };

    explicit SheetView(QWidget* parent = nullptr);
    ~SheetView() override;

    Workbook& workbook() { return book_; }
    const Workbook& workbook() const { return book_; }
    // Shows the workbook again after code changed it (values, formats,
    // counts, pages): scroll ranges, tabs and cells.
    void refresh();

    OperationMode operationMode() const { return mode_; }
    void setOperationMode(OperationMode mode);

    // The page shown (the workbook's active page).
    int activePage() const { return book_.activePage(); }
    bool setActivePage(int page);

    // The active cell of the page shown; setActiveCell moves it (onto a
    // span's anchor), ends an edit and drops the selection, raising nothing.
    int activeColumn() const { return activeCol_; }
    int activeRow() const { return activeRow_; }
    CellAddress activeCell() const { return CellAddress{activePage(), activeRow_, activeCol_}; }
    void setActiveCell(int column, int row);

    // Selected ranges, as the user made them (Shift extends the last one,
    // Ctrl adds one). A block is selected when a range holds more than the
    // active cell, or there are several.
    bool isBlockSelected() const;
    int selectionCount() const { return int(ranges_.size()); }
    SelectionRange selection(int index) const;
    // Range index with whole rows, columns or the page turned into the
    // page's bounds; without a selection, the active cell.
    SelectionRange selectionBounds(int index = 0) const;
    void setSelection(const SelectionRange& range);
    void addSelection(const SelectionRange& range);
    void clearSelection();

    // The entries of a combo cell's list (kept by the view, not the file).
    void setComboList(const CellAddress& cell, const QStringList& items);
    QStringList comboList(const CellAddress& cell) const { return comboLists_.value(cell); }

    // The font a cell shows: its own name and size, or the sheet's.
    QFont cellFont(const CellAddress& cell) const;
    QFont defaultCellFont() const { return defaultFont_; }

    bool gridLinesShown() const { return gridLines_; }
    void setGridLinesShown(bool shown);

    // Pixel rectangle of a cell in the viewport (a span's whole rectangle
    // for any of its cells); empty when out of view.
    QRect cellRect(int column, int row) const;
    // The cell under a viewport point; {-1, -1} over the headers or beyond.
    QPoint cellAt(const QPoint& pos) const;
    int topRow() const { return topRow_; }
    int leftColumn() const { return leftCol_; }
    // Scrolls so that the cell is in view.
    void showCell(int column, int row);

    // Editing: begins an edit of the active cell with a text (as typed),
    // ends it writing the text (false, the edit going on, when the text is
    // no value of the cell) or dropping it.
    bool isEditing() const;
    bool beginEdit(const QString& text);
    bool commitEdit();
    void cancelEdit();
    QLineEdit* lineEditor() const { return lineEdit_; }
    QComboBox* comboEditor() const { return combo_; }
    QTabBar* tabBar() const { return tabs_; }

signals:
    void leaveCell(int column, int row, int newColumn, int newRow, bool& cancel);
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void keyDown(int key, Qt::KeyboardModifiers modifiers, bool& handled);
    void buttonClicked(int column, int row);
    void cellChanged(int column, int row);
    void pageChosen(int page);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class SheetPainter;
    enum class Drag { None, Cells, Columns, Rows };

    // Geometry (pixels).
    QFont fontOf(const CellFormat& format) const;
    int columnPixels(int column) const;
    int rowPixels(int row) const;
    int headerWidth() const;
    int headerHeight() const;
    int columnX(int column) const; // left edge; may be negative or beyond the view
    int rowY(int row) const;
    int visibleRows() const;
    int visibleColumns() const;
    void updateScrollRanges();
    void updateTabs();
    void placeEditor();

    // Moving: ends an edit, raises leaveCell, moves. False when refused.
    bool moveTo(int column, int row);
    void moveBy(int dColumn, int dRow, bool extend);
    void extendTo(int column, int row);
    QPoint anchorOf(int column, int row) const; // a span's anchor, or the cell
    bool cellTakesTyping(const CellAddress& cell) const;
    void pressCell(int column, int row);
    void onFocusChanged(QWidget* old, QWidget* now);
    void onTabChosen(int index);
    bool inside(const QWidget* w) const;

    Workbook book_;
    OperationMode mode_ = OperationMode::Normal;
    int activeCol_ = 1;
    int activeRow_ = 1;
    QVector<SelectionRange> ranges_;
    QHash<int, QPoint> pageCells_; // the active cell each page had last
    QHash<CellAddress, QStringList> comboLists_;
    QFont defaultFont_;
    bool gridLines_ = true;
    int topRow_ = 1;
    int leftCol_ = 1;
    Drag drag_ = Drag::None;
    QPoint dragFrom_;

    QLineEdit* lineEdit_ = nullptr;
    QComboBox* combo_ = nullptr;
    std::unique_ptr<QValidator> validator_;
    CellAddress editCell_;
    bool editing_ = false;
    int inEvent_ = 0; // handlers running: focus changes they cause raise nothing
    QTabBar* tabs_ = nullptr;
    bool updatingTabs_ = false;
    mutable QHash<QString, QFont> fonts_; // by name, size and flags
};

} // namespace qz::sheet

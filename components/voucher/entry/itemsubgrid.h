#pragma once
// The accounting-item sub-grid under the voucher form's totals strip: it
// shows the item classes of the entry-grid line under the cursor, one class
// per row, and the user types or picks the item of each class. The items of
// every line live in the entry grid's hidden columns 16 to 18 (lineitems.h),
// its settlement method and number in columns 19 and 20; the sub-grid and the
// two settlement boxes edit them for one line at a time, and setVoucherInfo
// moves them between the line and the sub-grid when the cursor changes line.
//
// Sub-grid columns: 1 the class name (never editable), 2 the class id
// (hidden), 3 the item: its code while the cursor is in the cell, its name
// otherwise; stored id the item id, stored code the item code. The item cell
// of a row without a class is locked.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLineEdit;
class QStatusBar;

namespace qz::ui {
class EntryGrid;
}

namespace qz::voucher {

inline constexpr int kSubColClass = 1;
inline constexpr int kSubColClassId = 2;
inline constexpr int kSubColItem = 3;
inline constexpr int kSubGridRows = 5; // rows of the design

// The key that moves from a line of the entry grid into its items, and how
// the status bar and the sub-grid's tool tip name it.
inline constexpr int kEnterItemsKey = Qt::Key_I;
inline constexpr Qt::KeyboardModifier kEnterItemsModifier = Qt::ControlModifier;
inline const QString kEnterItemsHint = QStringLiteral("Ctrl+I：录入本行核算项目");
inline const QString kItemKeysTip =
    QStringLiteral("Ctrl+I 从分录转入核算项目；Enter 或 Tab 确认代码并转到下一项目，最后一项后回到分录；F7 选择项目");

// Names the key into a line's items at the right of a window's status bar,
// for work by keyboard alone.
void showEnterItemsHint(QStatusBar& bar);

class ItemSubGrid : public QObject {
    Q_OBJECT
public:
    // Sets the sub-grid up with `rows` rows and answers its events from now
    // on. The settlement boxes are the host's: the method list carries each
    // method's id as its item data. A host without settlement boxes passes
    // none: the lines' columns 19 and 20 are then neither written nor shown.
    // Everything must outlive this object.
    ItemSubGrid(ui::EntryGrid& lines, ui::EntryGrid& items, QComboBox* settleMethod, QLineEdit* settleNo,
                int rows = kSubGridRows, QObject* parent = nullptr);

    ui::EntryGrid& grid() const { return items_; }
    // The settlement boxes; nullptr for a host without them.
    QComboBox* settleMethod() const { return method_; }
    QLineEdit* settleNo() const { return number_; }
    // Opens (bank account) or closes the settlement boxes; `clearNumber`
    // empties the number as it opens them.
    void enableSettlement(bool on, bool clearNumber = false);

    // The form's rejected-text memo (the entry grid's): one memo serves both
    // grids. Until this is set the sub-grid keeps its own.
    void shareRejectedText(QString* memo) { memo_ = memo ? memo : &ownMemo_; }

    // Stores the sub-grid and the settlement boxes into line `rowLeft` (when
    // it is above 0; into the line the sub-grid shows, should the cursor have
    // been put on another line by code) and shows line `rowEntered` in them;
    // nothing when the two are equal.
    void setVoucherInfo(int rowLeft, int rowEntered);
    // Writes the items of the sub-grid into line `row` (columns 16 to 18).
    void storeItems(int row);
    // Empties every row of the sub-grid and forgets the line it showed; the
    // settlement boxes keep what they hold.
    void showNoLine();
    // The line the sub-grid shows (0: none): the row entered last, or the row
    // whose account listed its classes last. The line is marked in the tag
    // of its row-header cell, so the mark moves with the line when lines are
    // inserted or removed above it. storeShown writes the sub-grid's items
    // into that line, whichever cell the entry grid's cursor is on.
    int shownRow() const;
    void setShownRow(int row);
    void storeShown();

    // Account resolving (the line resolver): clears the class, class id and
    // item of every row holding data; shows these classes (the items of rows
    // that keep their class stay).
    void clearAll();
    void showClasses(const QStringList& names, const QStringList& ids);
    // The first row naming a class without an item (0: none).
    int firstRowWithoutItem() const;
    // Unlocks the item cell of every row.
    void unlockItems();

    // Keyboard travel between the line and its items. enter() puts the
    // cursor on the first class without an item (else the first class) and
    // the focus into the sub-grid; false when the line shown has no class.
    // returnToLine() resolves the active cell, stores the items into the
    // line shown and gives the focus back to the entry grid, its cursor
    // where it was; false when the code was refused (the cursor stays).
    bool enter();
    bool returnToLine();

    // The leave handling of the entry grid of lines (its leaveCell event).
    using LineLeave = std::function<void(int col, int row, int newCol, int newRow, bool& cancel)>;
    // Ctrl+I in the entry grid: the cell being typed in is finished as when
    // the cursor moves along the line (`leave` towards column 1 of the same
    // row: a typed code is resolved; nothing on a read-only grid), then
    // enter(). False when the cell was refused or the line has no class.
    bool enterFromLine(const LineLeave& leave);
    // From now on Ctrl+I in the entry grid runs enterFromLine with `leave`.
    void takeEnterKey(LineLeave leave);
    // The rows naming a class, from row 1.
    int classRowCount() const;

    // ---- events of the sub-grid (connected by the constructor) ----
    void leaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    void gotFocus();
    // Resolves the active cell as if the cursor left it for row 1, column 1.
    void lostFocus();
    // F7 opens the item picker of the active row's class, in any column.
    // Enter, Tab or Down on the last class and Shift+Tab or Up on the first
    // return to the line (returnToLine).
    void keyDown(int& key, Qt::KeyboardModifiers shift);
    // The drop-down of the item cell acts as F7.
    void comboDropDown(int col, int row);

private:
    QString rejected() const;
    void setRejected(const QString& text);
    void pickItem(int row);
    void clearRow(int row);

    ui::EntryGrid& lines_;
    ui::EntryGrid& items_;
    QComboBox* method_;
    QLineEdit* number_;
    QString ownMemo_;
    QString* memo_ = &ownMemo_;
};

} // namespace qz::voucher

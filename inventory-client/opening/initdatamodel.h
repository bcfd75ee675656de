#pragma once
// The rules of the opening-stock entry window "初始数据录入", without its
// widgets: the grid's cells with their hidden id and code, the warehouse
// list, the cursor, the changed mark, the may-save flag and the last rejected
// code, and every step the window takes on them (leaving a cell and the
// lookups it runs, the pickers, the balance rule, totals, rows, saving, the
// unsaved-changes prompt, switching warehouses and closing). The window
// (frminitdata.h) shows the cells and forwards the grid's events here.
//
// Rows are numbered from 1 and columns as the grid has them (initcol below).
// Messages go through platform/ui with msgTitle; lookups through
// checkItemNumber; pickers are the inventory master-data and units classes.
#include "common/components.h"
#include "inventory-client/opening/initdata.h"
#include "platform/ui/entrycells.h"

#include <QString>
#include <QVector>
#include <memory>

class QWidget;

namespace qz::inventory {

namespace initcol {
inline constexpr int kCode = 1;      // 产品代码: lookup of goods (class 3)
inline constexpr int kName = 2;      // 产品名称, filled by the lookup
inline constexpr int kModel = 3;     // 规格型号, filled by the lookup
inline constexpr int kUnit = 4;      // 单位: lookup of units (class 7) of the item's group
inline constexpr int kBatch = 5;     // 批次号
inline constexpr int kInQty = 6;     // 累计收入数量
inline constexpr int kInAmount = 7;  // 累计收入金额
inline constexpr int kOutQty = 8;    // 累计发出数量
inline constexpr int kOutAmount = 9; // 累计发出金额
inline constexpr int kQty = 10;      // 结存数量 = 6 - 8
inline constexpr int kAmount = 11;   // 结存金额 = 7 - 9
inline constexpr int kUnitGroup = 12; // hidden: the item's unit group
inline constexpr int kCount = 12;
} // namespace initcol

// Texts of the window.
inline constexpr char kNoWarehouse[] = "请先设置仓库信息！";
inline constexpr char kEntryError[] = "数据录入错误!";
inline constexpr char kChooseGoodsFirst[] = "请先选择存货！";
inline constexpr char kSaved[] = "数据保存成功!";
inline constexpr char kAskSave[] = "单据已经改变，是否保存？";
inline constexpr char kAskInsert[] = "确定要新增吗?";
inline constexpr char kAskDelete[] = "确定要删除吗?";
inline constexpr char kLookupTip[] = "请按F7或点击工具栏中的查看按钮进行选择";

class InitDataModel {
public:
    static constexpr int kStartRows = 100;

    struct Cell {
        QString text;
        QString id;   // the hidden id
        QString code; // the hidden code
    };
    struct Warehouse {
        qint32 id = 0;
        QString name;
    };

    // parent: the window the messages and pickers belong to (may be null).
    // moduleRight: the rights string handed to the pickers.
    explicit InitDataModel(QWidget* parent = nullptr, QString moduleRight = {});
    ~InitDataModel();

    // Opening the window: the pickers, the warehouses (none: kNoWarehouse),
    // the first warehouse's rows, and the mode (read-only once the
    // initialisation has ended).
    void open();

    // The lookup class of a column: 3, 7, or 0 for a column without one.
    static int lookupClass(int col);
    static bool isFigureColumn(int col) { return col >= initcol::kInQty && col <= initcol::kAmount; }
    // A figure cell: 0 to 99,999,999,999.99 with the given decimals.
    static ui::CellType figureCellType(int decimals);

    // Cells. Out-of-range cells read empty.
    int rowCount() const { return int(rows_.size()); }
    const Cell& cell(int col, int row) const;
    QString text(int col, int row) const { return cell(col, row).text; }
    // The last row holding a text in any column (0 when none).
    int lastDataRow() const;
    // Decimals of the six figure columns (intZeroNumber).
    int decimals() const { return decimals_; }

    // Warehouses of the box, and the one whose rows the grid holds (-1: none).
    const QVector<Warehouse>& warehouses() const { return warehouses_; }
    int currentWarehouse() const { return current_; }

    // State.
    bool isReadOnly() const;
    bool canSave() const { return !isReadOnly(); }
    bool isChanged() const { return changed_; }
    bool maySave() const { return maySave_; }
    const QString& lastRejected() const { return lastRejected_; }
    int activeCol() const { return activeCol_; }
    int activeRow() const { return activeRow_; }
    // Sets the cursor without any processing (the grid moved it).
    void setActiveCell(int col, int row);
    // Whether "查看" is enabled.
    bool viewEnabled() const { return viewEnabled_; }
    // Whether the row commands (添加, 删除, 插入行, 删除行) are enabled.
    bool rowCommandsEnabled() const { return rowCommands_; }
    bool gridFocused() const { return gridFocused_; }

    // A user's edit of a cell is complete: the new text, the changed mark,
    // the balance formula of the row and setSumCell for that column.
    void edit(int col, int row, const QString& text);

    // The grid's leave-cell event; answers cancel. newCol/newRow outside the
    // grid (-1): nothing happens.
    bool leaveCell(int col, int row, int newCol, int newRow);
    // F7 or "查看" in column col.
    void chooseCellInfo(int col);
    // Received figures of typed balances, then the totals.
    void setSumCell();
    // Total of column 7, 9 or 11, as the totals strip shows it (2 decimals).
    QString totalText(int col) const;

    // Focus of the grid.
    void gotFocus();
    void lostFocus();
    // The grid's tool tip over a cell (empty: none).
    QString tip(int col, int row) const;

    // "保存"; answers whether the rows were saved.
    bool save();
    // The unsaved-changes prompt: true = go on, false = stop.
    bool askSaveChanges();
    // A choice in the warehouse box; false when it is called off (the box
    // then goes back to currentWarehouse()).
    bool selectWarehouse(int index);
    // Closing the window; true when it may close.
    bool requestClose();
    // "插入行" / "删除行" at the active row; true when a row was inserted or removed.
    bool insertRow();
    bool deleteRow();

    // Fills the grid with a warehouse's rows. A failed load leaves the grid
    // empty and read-only, with saving disabled, until a load succeeds.
    bool loadInitData(qint32 stockId);
    // Replaces the current warehouse's rows with the grid's lines.
    bool saveInitData();
    // The grid's lines from row 1 to the last row holding data.
    QVector<InitLine> lines() const;

private:
    Cell& at(int col, int row);
    void setText(int col, int row, const QString& text);
    void clearCell(int col, int row);
    void appendRow();
    bool getItemStockInfo();
    void createPickers();
    // Step 4 of leaving a cell: the lookup of a lookup cell; answers cancel.
    bool checkCell(int col, int row, int newCol, int newRow);
    // The text of a figure as its cell holds it.
    QString figureText(const Decimal& v) const;
    Decimal figure(int col, int row) const;
    void applyFormula(int row);
    // The leave processing run before a save, a prompt's save or a close.
    bool settleActiveCell();
    // Before a save: the processing, then the cursor to row 1 unless a code
    // was refused; answers the may-save flag.
    bool readyToSave();
    bool saveRows();
    void showActiveCode();

    QWidget* parent_;
    QString moduleRight_;
    std::unique_ptr<common::Component> items_;
    std::unique_ptr<common::Component> units_;
    QVector<QVector<Cell>> rows_; // rows_[row - 1][col]
    QVector<Warehouse> warehouses_;
    int current_ = -1;
    int decimals_ = 2;
    bool initEnded_ = false;
    bool loadFailed_ = false;
    bool changed_ = false;
    bool maySave_ = false;
    QString lastRejected_;
    int activeCol_ = 1;
    int activeRow_ = 1;
    bool viewEnabled_ = true;
    bool rowCommands_ = false;
    bool gridFocused_ = true;
};

} // namespace qz::inventory

#pragma once
// Private parts of the entry grid: the cell store, the view, the header with
// several rows and joined cells, the painter of the cell kinds and the list
// editor. Only the entry grid's own sources include this file.
#include "platform/ui/entrygrid.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <optional>
#include <vector>

namespace qz::ui {

// Counts the grid's own handlers while one runs (EntryGrid::inEvent_).
struct EventScope {
    explicit EventScope(int& n) : n_(n) { ++n_; }
    ~EventScope() { --n_; }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;
    int& n_;
};

struct GridCell {
    QString text;
    QString storedId;
    QString storedCode;
    QString tag;
    QColor fore;
    QColor back;
    std::optional<CellType> type;
    std::optional<bool> locked;
    int comboIndex = -1;
};

struct GridRow {
    GridCell header; // column 0
    std::vector<GridCell> cells;
    int height = -1; // twips; -1: the default height
};

struct HeaderCell {
    QString text;
    int colSpan = 1;
    int rowSpan = 1;
};

struct GridColumn {
    CellType type;
    int width = -1; // twips; -1: the default width
    bool locked = false;
    QString tag;
    std::vector<HeaderCell> header; // one per header row
};

class EntryGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, CaptionRole, CheckedRole, EditableRole, LockedRole };

    explicit EntryGridModel(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(cols.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Grid numbering (col 0 = row header).
    GridCell* cell(int col, int row);
    const GridCell* cell(int col, int row) const;
    const CellType& typeOf(int col, int row) const;
    bool lockedAt(int col, int row) const;
    void touch(int col, int row);
    void touchAll();

    void resizeRows(int n);
    void resizeCols(int n);
    void insertGridRows(int row, int count);
    void removeGridRows(int row, int count);
    void insertGridCols(int col, int count);
    void setHeaderRows(int n);

    std::vector<GridRow> rows;
    std::vector<GridColumn> cols;
    int headerRows = 1;
    QColor lockColor{244, 244, 217};
    bool readOnly = false;

private:
    GridColumn newColumn() const;
    static const CellType& defaultType();
};

class EntryGridView : public QTableView {
    Q_OBJECT
public:
    explicit EntryGridView(EntryGrid* grid);
    void relayout() { updateGeometries(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    EntryGrid* grid_;
};

// Horizontal header painting several header rows with joined cells.
class EntryGridHeader : public QHeaderView {
    Q_OBJECT
public:
    EntryGridHeader(EntryGridModel* model, QWidget* parent);
    QSize sizeHint() const override;
    void setRowHeight(int px);
    int rowHeight() const { return rowHeight_; }
    void setColor(const QColor& c) { color_ = c; viewport()->update(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    EntryGridModel* cells_;
    int rowHeight_ = 24;
    QColor color_;
};

class EntryGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    EntryGridDelegate(QTableView* view) : QStyledItemDelegate(view), view_(view) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static int buttonWidth() { return 16; }

private:
    QTableView* view_;
};

// The list of a combo cell; tells when its list closes.
class EntryGridCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void hidePopup() override;
signals:
    void popupHidden();
};

} // namespace qz::ui

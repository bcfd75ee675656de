/*
 * Builds the opening stock entry window and keeps its widgets in step with the model, which holds
 * the cells, totals, cursor and command states. Grid events and commands go to the model first,
 * and showModel then copies the result back to the widgets. The showing_ flag is set during that
 * copy so that the grid's own signals are not taken for user input. Commands call takeCursor
 * before they act, so that the model works on the cell the user sees as current.
 */
#include "inventory-client/opening/frminitdata.h"

#include "inventory-client/shell/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/totalsstrip.h"

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::inventory {

namespace {

using namespace initcol;

const QColor kLockColor(244, 244, 217);
// The totals' range.
const Decimal kTotalMax = Decimal::fromUnits(99999999990000LL);

struct Column {
    const char* header;
    double width; // characters; 0: the grid's default
};
// Grid columns count from 1 and this array from 0, so column c is described by kColumns[c - 1].
// The entries must stay in the order of the initcol column numbers.
constexpr Column kColumns[kCount] = {
    {"产品代码", 18.62},     {"产品名称", 16},     {"规格型号", 0},      {"单位", 8.58},
    {"批次号", 9.83},        {"累计收入数量", 9.75}, {"累计收入金额", 11}, {"累计发出数量", 10.5},
    {"累计发出金额", 10.33}, {"结存数量", 8.58},   {"结存金额", 9.25},   {"", 0},
};

// The grid's row heights are designed in points.
constexpr int twipsOfPoints(double points)
{
    return int(points * 20 + 0.5);
}

} // namespace

frmInitData::frmInitData(const QString& moduleRight, QWidget* parent)
    : QDialog(parent), model_(this, moduleRight)
{
    setWindowTitle(QStringLiteral("初始数据录入"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);

    menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    mnuExit = ui::addMenuItem(file, this, QStringLiteral("mnuExit"), QStringLiteral("退出"),
                              QKeySequence(QStringLiteral("Ctrl+Q")));
    QMenu* editMenu = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    mnuInsertRow = ui::addMenuItem(editMenu, this, QStringLiteral("mnuInsertRow"), QStringLiteral("插入行"), {});
    mnuDeleteRow = ui::addMenuItem(editMenu, this, QStringLiteral("mnuDeleteRow"), QStringLiteral("删除行"), {});

    Toolbar1 = new QToolBar(this);
    const auto button = [this](const char* caption, const char* key) {
        QAction* a = Toolbar1->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(key));
        return a;
    };
    actSave = button("保存", "Save");
    actView = button("查看", "View");
    actInsert = button("添加", "InsertRow");
    actDelete = button("删除", "DeleteRow");
    actExit = button("关闭", "Exit");

    lblTitle = new QLabel(QStringLiteral("初始数据录入"), this);
    QFont titleFont(QStringLiteral("楷体_GB2312"));
    titleFont.setPointSizeF(14.25);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setAlignment(Qt::AlignCenter);
    cmbStock = new QComboBox(this);
    cmbStock->setObjectName(QStringLiteral("cmbStock"));
    cmbStock->setMinimumContentsLength(16);

    fps1 = new ui::EntryGrid(this);
    fps2 = new ui::TotalsStrip(this);

    auto* stockRow = new QHBoxLayout;
    stockRow->addWidget(new QLabel(QStringLiteral("仓库："), this));
    stockRow->addWidget(cmbStock);
    stockRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setMenuBar(menuBar);
    layout->addWidget(Toolbar1);
    layout->addWidget(lblTitle);
    layout->addLayout(stockRow);
    layout->addWidget(fps1, 1);
    layout->addWidget(fps2);

    connect(actSave, &QAction::triggered, this, &frmInitData::cmdSave);
    connect(actView, &QAction::triggered, this, &frmInitData::cmdView);
    connect(actInsert, &QAction::triggered, this, &frmInitData::cmdInsertRow);
    connect(mnuInsertRow, &QAction::triggered, this, &frmInitData::cmdInsertRow);
    connect(actDelete, &QAction::triggered, this, &frmInitData::cmdDeleteRow);
    connect(mnuDeleteRow, &QAction::triggered, this, &frmInitData::cmdDeleteRow);
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    // Qt emits activated only for a user's choice, so the index that showModel sets does not come
    // back here as a change of warehouse.
    connect(cmbStock, &QComboBox::activated, this, &frmInitData::cmbStock_Click);
    connect(fps1, &ui::EntryGrid::leaveCell, this, &frmInitData::fps1_LeaveCell);
    // The model may alter other cells in answer to an edit, so the whole model is shown again. The
    // cursor is left alone because the grid is still handling its own event.
    connect(fps1, &ui::EntryGrid::changed, this, [this](int col, int row) {
        if (showing_)
            return;
        model_.edit(col, row, fps1->text(col, row));
        showModel(false);
    });
    connect(fps1, &ui::EntryGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F7) {
            // The key is passed by reference; setting it to 0 tells the grid that F7 has been
            // dealt with, even when the model is read-only and nothing opens.
            key = 0;
            if (!model_.isReadOnly())
                cmdView();
        }
    });
    connect(fps1, &ui::EntryGrid::gotFocus, this, [this] {
        model_.gotFocus();
        showModel(false);
    });
    connect(fps1, &ui::EntryGrid::lostFocus, this, [this] {
        model_.lostFocus();
        showModel(false);
    });
    fps1->setTipProvider([this](int col, int row) { return model_.tip(col, row); });

    // The grid is set up with the row count the model has before open; showModel adjusts it
    // afterwards if opening changed it. The warehouse box is filled only after open.
    initFps();
    model_.open();
    {
        const QSignalBlocker block(cmbStock);
        for (const InitDataModel::Warehouse& w : model_.warehouses())
            cmbStock->addItem(w.name, w.id);
    }
    fps1->setActiveCell(kCode, 1);
    showModel();
    fps1->setFocus();
}

frmInitData::~frmInitData() = default;

void frmInitData::initFps()
{
    fps1->setLockColor(kLockColor);
    fps1->setColumnCount(kCount);
    fps1->setRowCount(model_.rowCount());
    fps1->setHeaderRowHeight(twipsOfPoints(25));
    fps1->setEnterAction(ui::EntryGrid::EnterAction::NextColumn);
    // The setting is held between 0 and Decimal::kScale, so a negative value gives 0 places and a
    // larger one gives no more than Decimal can hold.
    const int places = std::clamp<int>(app().ctx.intZeroNumber, 0, Decimal::kScale);
    for (int c = 1; c <= kCount; ++c) {
        fps1->setHeaderText(c, QString::fromUtf8(kColumns[c - 1].header));
        if (kColumns[c - 1].width > 0)
            fps1->setColumnWidthChars(c, kColumns[c - 1].width);
        // The tag carries the lookup class of a column as text; a column without a lookup gets an
        // empty tag.
        fps1->setColumnTag(c, InitDataModel::lookupClass(c) > 0 ? QString::number(InitDataModel::lookupClass(c))
                                                                 : QString());
        if (InitDataModel::isFigureColumn(c))
            fps1->setColumnType(c, InitDataModel::figureCellType(places));
    }
    fps1->setColumnLocked(kName, true);
    fps1->setColumnLocked(kModel, true);
    fps1->setColumnHidden(kUnitGroup, true);

    fps2->follow(fps1);
    fps2->setText(0, 1, QStringLiteral("合计"));
    // The strip starts at column 0, which carries the caption, while the grid's columns above
    // start at 1. The strip's figures show two places whatever the places setting of the grid.
    for (int c = 0; c <= kCount; ++c) {
        fps2->setBackColor(c, 1, kLockColor);
        if (InitDataModel::isFigureColumn(c))
            fps2->setColumnType(c, ui::CellType::number(2, -kTotalMax, kTotalMax));
    }
    fps2->setColumnLocked(0, true);
}

// Compares each cell's text, id and code with the grid and writes only the differences, which
// spares the grid needless updates. Event handlers pass moveCursor as false, since moving the
// cursor from inside a grid event would interfere with the move under way; commands let the model
// place it.
void frmInitData::showModel(bool moveCursor)
{
    // While this is set, the changed and leaveCell handlers return at once. Without it, writing a
    // cell here would call the model's edit, which would call showModel again.
    showing_ = true;
    if (fps1->rowCount() != model_.rowCount())
        fps1->setRowCount(model_.rowCount());
    for (int r = 1; r <= model_.rowCount(); ++r) {
        for (int c = 0; c <= kCount; ++c) {
            const InitDataModel::Cell& cell = model_.cell(c, r);
            if (fps1->text(c, r) != cell.text)
                fps1->setText(c, r, cell.text);
            if (fps1->storedId(c, r) != cell.id)
                fps1->setStoredId(c, r, cell.id);
            if (fps1->storedCode(c, r) != cell.code)
                fps1->setStoredCode(c, r, cell.code);
        }
    }
    if (fps1->isReadOnly() != model_.isReadOnly())
        fps1->setReadOnly(model_.isReadOnly());
    for (int c : {kInAmount, kOutAmount, kAmount})
        fps2->setText(c, 1, model_.totalText(c));
    actSave->setEnabled(model_.canSave());
    actView->setEnabled(model_.viewEnabled());
    for (QAction* a : {actInsert, actDelete, mnuInsertRow, mnuDeleteRow})
        a->setEnabled(model_.rowCommandsEnabled());
    {
        // The box follows the model and not the user's last click, so a choice the model did not
        // accept is undone here.
        const QSignalBlocker block(cmbStock);
        cmbStock->setCurrentIndex(model_.currentWarehouse());
    }
    if (moveCursor && (fps1->activeCol() != model_.activeCol() || fps1->activeRow() != model_.activeRow()))
        fps1->setActiveCell(model_.activeCol(), model_.activeRow());
    showing_ = false;
}

void frmInitData::takeCursor()
{
    // The edit must end first, so that the text being typed is in place before a command saves,
    // inserts, deletes or switches. A cursor in column or row 0 is not a data cell and leaves the
    // model's cursor as it was.
    fps1->commitEdit();
    if (fps1->activeCol() >= 1 && fps1->activeRow() >= 1)
        model_.setActiveCell(fps1->activeCol(), fps1->activeRow());
}

// Makes the cell being left the model's current one, then lets the model judge the move. With
// cancel true the model stays on the old cell. Otherwise it takes the new cell, unless that has a
// column or row below 1, which stands for no cell.
void frmInitData::fps1_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel)
{
    if (showing_)
        return;
    model_.setActiveCell(col, row);
    cancel = model_.leaveCell(col, row, newCol, newRow);
    if (!cancel && newCol >= 1 && newRow >= 1)
        model_.setActiveCell(newCol, newRow);
    showModel(false);
}

void frmInitData::cmdSave()
{
    takeCursor();
    model_.save();
    showModel();
}

void frmInitData::cmdView()
{
    // "查看" acts while the grid is the window's active control, as F7 in it.
    if (!model_.gridFocused())
        return;
    // The column passed to chooseCellInfo comes from the model, so the cursor has to be handed
    // over first.
    takeCursor();
    model_.chooseCellInfo(model_.activeCol());
    showModel();
}

void frmInitData::cmdInsertRow()
{
    takeCursor();
    model_.insertRow();
    showModel();
}

void frmInitData::cmdDeleteRow()
{
    takeCursor();
    model_.deleteRow();
    showModel();
}

void frmInitData::cmbStock_Click(int index)
{
    // Runs before the switch so that an open edit still goes to the warehouse it was typed for.
    takeCursor();
    model_.selectWarehouse(index); // called off: the box goes back with the grid
    showModel();
}

// Closing by the toolbar, the menu, the title bar or Esc ends up here, because QDialog turns each
// into reject and so done. When the model refuses, the base done is not called and the window
// stays open, with the model's cells and cursor shown again.
void frmInitData::done(int r)
{
    takeCursor();
    const bool mayClose = model_.requestClose();
    showModel();
    if (mayClose)
        QDialog::done(r);
}

void openInitData(QWidget* parent, const QString& moduleRight)
{
    // The window lives on the stack, so exec must not return before the user has finished with it;
    // its model goes with it.
    frmInitData w(moduleRight, parent);
    w.setWindowState(Qt::WindowMaximized);
    w.exec();
}

} // namespace qz::inventory

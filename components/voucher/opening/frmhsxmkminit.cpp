/*
 * Edits the opening figures of one account per combination of accounting items, in a grid with a
 * column per item class ahead of the figure columns. The constructor loads the account and
 * currency named in the module state; edits then stay in the grid until they are saved. An item
 * cell carries a visible name, a stored id that is saved and a stored code shown while the cell is
 * active, and fps1_LeaveCell keeps the three in step. Saving settles the active cell, refuses
 * duplicate combinations, writes the complete rows and hands their totals to the opener.
 */
#include "components/voucher/opening/frmhsxmkminit.h"

#include "components/voucher/chart/checkitemnumber.h"
#include "components/voucher/opening/initcolumns.h"
#include "components/voucher/mdlmain.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

const Decimal kFigureLimit = Decimal::fromUnits(99999999990000LL);

} // namespace

FrmHSXMKMInit::FrmHSXMKMInit(TotalsTarget totals, bool readOnly, QWidget* parent)
    : QDialog(parent), totals_(std::move(totals)), readOnly_(readOnly)
{
    setWindowTitle(QStringLiteral("核算项目初始余额录入"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowState(Qt::WindowMaximized);

    auto* lay = new QVBoxLayout(this);
    fps1 = new ui::EntryGrid(this);
    lay->addWidget(fps1, 1);
    PowerButton1 = new QPushButton(QStringLiteral("插入(&I)"), this);
    PowerButton2 = new QPushButton(QStringLiteral("删除(&D)"), this);
    cmdXPOK = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    // Qt makes push buttons in a dialog auto-default, so Enter during entry could otherwise press
    // one of them.
    for (QPushButton* b : {PowerButton1, PowerButton2, cmdXPOK, cmdXPClose})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PowerButton1);
    buttons->addWidget(PowerButton2);
    buttons->addStretch(1);
    buttons->addWidget(cmdXPOK);
    buttons->addWidget(cmdXPClose);
    lay->addLayout(buttons);

    connect(PowerButton1, &QPushButton::clicked, this, [this] { PowerButton1_Click(); });
    connect(PowerButton2, &QPushButton::clicked, this, [this] { PowerButton2_Click(); });
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(fps1, &ui::EntryGrid::leaveCell, this, &FrmHSXMKMInit::fps1_LeaveCell);
    connect(fps1, &ui::EntryGrid::comboDropDown, this, &FrmHSXMKMInit::chooseItem);
    // F7 leads to the same item choice as the drop-down, for the active cell.
    connect(fps1, &ui::EntryGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F7) {
            chooseItem(fps1->activeCol(), fps1->activeRow());
            key = 0;
        }
    });

    getItemInitInfo();
    // Comes after the load, which sets column locks of its own and unlocks the item columns.
    if (readOnly_) {
        fps1->setReadOnly(true);
        for (QPushButton* b : {PowerButton1, PowerButton2, cmdXPOK})
            b->setEnabled(false);
    }
}

FrmHSXMKMInit::~FrmHSXMKMInit() = default;

// The class id is the column tag written by getItemInitInfo. Columns outside the item range answer
// 0, so the callers test for > 0 to recognise an item cell.
qint64 FrmHSXMKMInit::classOf(int col) const
{
    if (col < 1 || col > itemClassCount)
        return 0;
    return fps1->columnTag(col).toLongLong();
}

// Builds the grid in two steps: the fixed figure columns first, then the item columns in front of
// them once the classes are known. After that a figure is found through figureColumn(k): with two
// classes, figure 1 has moved from column 1 to column 3. Answers false when the database cannot be
// opened or read, which leaves the headings and one row.
bool FrmHSXMKMInit::getItemInitInfo()
{
    ui::EntryGrid& g = *fps1;
    // Reset first, because classOf relies on it and the rebuilt grid has no item columns yet.
    itemClassCount = 0;
    g.setColumnCount(initcols::kCount);
    g.setHeaderRowCount(2);
    g.setRowCount(1);
    for (int k = 1; k <= initcols::kCount; ++k) {
        if (initcols::groupStart(k) == k) {
            g.setHeaderText(k, initcols::groupCaption(k), 0);
            g.setHeaderSpan(k, 0, k == 1 || k == 4 ? 3 : k == 7 ? 4 : 2);
        }
        g.setHeaderText(k, initcols::caption(k), 1);
        g.setColumnWidthChars(k, k == initcols::kDirection ? 5 : 13);
        if (k == initcols::kDirection) {
            g.setColumnType(k, ui::CellType::staticText());
            g.setColumnLocked(k, true);
        } else if (!initcols::isQuantity(k)) {
            g.setColumnType(k, ui::CellType::number(2, -kFigureLimit, kFigureLimit));
        }
    }

    ModuleState& st = state();
    ItemInitData data;
    {
        auto s = st.scope(this);
        if (!s)
            return false;
        if (!s.run([&](db::Connection& c) { data = readItemInit(c, st.gInitAccountId, st.gInitCurrencyId); }))
            return false;
    }
    quantityDecimals_ = data.quantityDecimals;
    // The quantity columns get their type here because their decimals come with the data. Plain
    // column numbers still fit, as the item columns are not inserted until below.
    for (int k : {1, 4, 7})
        g.setColumnType(k, ui::CellType::number(quantityDecimals_, -kFigureLimit, kFigureLimit));

    // One item column per class, before the figures.
    const int n = int(data.classes.size());
    if (n > 0)
        g.insertColumns(1, n);
    itemClassCount = short(n);
    for (int i = 0; i < n; ++i) {
        const int col = i + 1;
        g.setHeaderText(col, data.classes[i].name, 0);
        // An item column belongs to no group, so its heading covers both header rows.
        g.setHeaderSpan(col, 0, 1, 2);
        g.setColumnTag(col, QString::number(data.classes[i].classId));
        g.setColumnType(col, ui::CellType::dropDown());
        g.setColumnLocked(col, false);
        g.setColumnWidthChars(col, 15);
    }

    // A column is hidden as soon as one of the tests applies. Year-to-date figures drop out when
    // the start period is 1, since no earlier period of that year exists.
    for (int k = 1; k <= initcols::kCount; ++k) {
        const int col = figureColumn(k);
        if (initcols::isQuantity(k) && !data.keepsQuantity)
            g.setColumnHidden(col, true);
        if (initcols::isProfitAndLoss(k) && !data.profitAndLoss())
            g.setColumnHidden(col, true);
        if (initcols::isTransactionCurrency(k) && st.gInitCurrencyId == 1)
            g.setColumnHidden(col, true);
        if (initcols::isYearToDate(k) && st.gStartPeriod == 1)
            g.setColumnHidden(col, true);
    }
    dcText = data.dc == 1 ? QStringLiteral("借") : QStringLiteral("贷");

    // One row more than the stored ones, so there is a blank row to type in even when nothing is
    // stored yet.
    g.setRowCount(int(data.rows.size()) + 1);
    for (int r = 1; r <= g.rowCount(); ++r)
        showDirection(r);
    for (int i = 0; i < data.rows.size(); ++i) {
        const ItemInitRow& row = data.rows[i];
        const int r = i + 1;
        g.setStoredId(0, r, QString::number(row.detailId));
        for (int k = 1; k <= initcols::kCount; ++k) {
            const int f = initcols::field(k);
            // A negative field number marks a column without a stored figure.
            if (f < 0)
                continue;
            const Decimal v = row.figures[std::size_t(f)];
            g.setText(figureColumn(k), r, v.isZero() ? QString() : v.toString());
        }
        for (int col = 1; col <= n; ++col) {
            // Items are looked up by class id, not by position. A row that has no item of this
            // class keeps an empty cell and counts as incomplete until it is filled.
            const auto item = row.items.constFind(classOf(col));
            if (item == row.items.constEnd())
                continue;
            g.setStoredId(col, r, QString::number(item->itemId));
            g.setStoredCode(col, r, item->number);
            g.setText(col, r, item->name);
        }
    }
    g.setActiveCell(1, 1);
    // The active item cell shows its code instead of its name; leaving it looks the code up and
    // puts the name back.
    if (classOf(1) > 0)
        g.setText(1, 1, g.storedCode(1, 1));
    return true;
}

void FrmHSXMKMInit::showDirection(int row)
{
    fps1->setText(figureColumn(initcols::kDirection), row, dcText);
}

// Settles the cell being left, then prepares the one entered. An item text is looked up: a hit
// fills name, id and code, a miss empties id and code and sets cancel to hold the cursor. A target
// of -1 means that no cell is entered, and nothing is settled then.
void FrmHSXMKMInit::fps1_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel)
{
    if (newCol == -1 || newRow == -1)
        return;
    ui::EntryGrid& g = *fps1;
    const QString text = g.text(col, row);
    const bool blank = text.trimmed().isEmpty();
    if (blank)
        g.clearCell(col, row);
    // The text refused last is held once more without a lookup or a message, and then forgotten.
    // Trying to leave a wrong 999 three times thus gives a message, a silent stop and a message
    // again.
    if (!blank && !rejectedText.isEmpty() && text.compare(rejectedText, Qt::CaseInsensitive) == 0) {
        rejectedText.clear();
        cancel = true;
        return;
    }
    const qint64 cls = classOf(col);
    if (cls > 0 && !blank) {
        ModuleState& st = state();
        // The lookup leaves its result in the shared gCheckItem fields, which the next successful
        // lookup overwrites, so they are copied into the cell at once.
        if (checkItemNumber(1, short(cls), text, 0, this)) {
            g.setText(col, row, st.gCheckItemName);
            g.setStoredId(col, row, st.gCheckItemId);
            g.setStoredCode(col, row, st.gCheckItemNumber);
        } else {
            // Without this the cell would keep the id of its previous item, and the row would
            // still count as complete under it.
            g.setStoredId(col, row, QString());
            g.setStoredCode(col, row, QString());
            rejectedText = text;
            ui::critical(this, st.gTitle, QStringLiteral("数据录入错误!"));
            cancel = true;
            return;
        }
    }
    // The cell entered shows its code while it is the active cell.
    if (classOf(newCol) > 0 && newRow >= 1 && newRow <= g.rowCount())
        g.setText(newCol, newRow, g.storedCode(newCol, newRow));
}

// F7 can arrive from a figure cell, and also when the window is read-only, so both cases are
// turned away here.
void FrmHSXMKMInit::chooseItem(int col, int row)
{
    const qint64 cls = classOf(col);
    if (cls <= 0 || readOnly_ || row < 1 || row > fps1->rowCount())
        return;
    itemPicker_.pick(*fps1, col, row, short(cls), this);
}

void FrmHSXMKMInit::PowerButton1_Click()
{
    if (readOnly_)
        return;
    // The row is added at the end wherever the cursor stands. Its direction text has to be written
    // separately, as it is set per row and not per column.
    fps1->setRowCount(fps1->rowCount() + 1);
    showDirection(fps1->rowCount());
}

// Takes the row out of the grid; the database is not touched before the save.
void FrmHSXMKMInit::PowerButton2_Click()
{
    if (readOnly_)
        return;
    ui::EntryGrid& g = *fps1;
    if (!ui::ask(this, state().gTitle, QStringLiteral("确定要删除吗?")))
        return;
    const int row = g.activeRow();
    const int col = g.activeCol();
    if (row < 1 || row > g.rowCount())
        return; // no row left to delete
    g.removeRows(row);
    if (g.rowCount() == 0)
        return;
    // The cursor goes to the row above (the new first row when the first
    // was deleted), whose item cell then shows its code.
    const int now = row > 1 ? row - 1 : 1;
    g.setActiveCell(col >= 1 ? col : 1, now);
    if (classOf(col) > 0)
        g.setText(col, now, g.storedCode(col, now));
}

// Complete means that each item column has a stored id. saveItemInit and setAccountTotals both
// choose their rows with this test, so the totals handed over match the rows saved.
bool FrmHSXMKMInit::isComplete(int row) const
{
    if (itemClassCount == 0)
        return false; // no combination can be named without items
    for (int col = 1; col <= itemClassCount; ++col)
        if (fps1->storedId(col, row).trimmed().isEmpty())
            return false;
    return true;
}

// The reverse of the load: grid values go back to their field positions. Hidden columns are read
// like the others, so a figure loaded into one is passed on with the save.
database::InitFigures FrmHSXMKMInit::rowFigures(int row) const
{
    database::InitFigures f{};
    for (int k = 1; k <= initcols::kCount; ++k)
        if (const int field = initcols::field(k); field >= 0)
            f[std::size_t(field)] = fps1->value(figureColumn(k), row);
    return f;
}

bool FrmHSXMKMInit::cmdXPOK_Click()
{
    if (readOnly_)
        return false;
    ui::EntryGrid& g = *fps1;
    // Text still in the cell editor is not yet in the grid, and the steps below read the grid.
    g.commitEdit();
    // Settle the active cell as if the cursor left it for the first figure
    // cell of row 1. A code refused there stops the save.
    const int col = g.activeCol(), row = g.activeRow();
    if (col >= 1 && row >= 1) {
        bool cancel = false;
        fps1_LeaveCell(col, row, figureColumn(1), 1, cancel);
        if (cancel)
            return false;
    }
    if (g.rowCount() >= 1)
        g.setActiveCell(figureColumn(1), 1);
    if (!checkSameItem())
        return false;
    // The totals below go out after a successful write, so the opener does not show sums that
    // failed to be stored.
    if (!saveItemInit())
        return false;
    ui::info(this, state().gTitle, QStringLiteral("数据保存成功"));
    setAccountTotals();
    return true;
}

bool FrmHSXMKMInit::checkSameItem()
{
    // Every row that names any item takes part, also rows below an empty
    // row; an empty item cell counts as 0.
    ui::EntryGrid& g = *fps1;
    // One element more than there are rows, so that grid rows, which count from 1, index it
    // directly.
    QVector<QString> keys(g.rowCount() + 1);
    for (int r = 1; r <= g.rowCount(); ++r) {
        bool any = false;
        QString key;
        for (int col = 1; col <= itemClassCount; ++col) {
            const QString id = g.storedId(col, r).trimmed();
            any = any || !id.isEmpty();
            // The comma keeps neighbouring ids apart: 1 and 23 give ",1,23", 12 and 3 give
            // ",12,3". With the second item missing, id 12 gives ",12,0".
            key += QLatin1Char(',') + (id.isEmpty() ? QStringLiteral("0") : id);
        }
        // A row without items keeps an empty key and is skipped below, so several blank rows are
        // not reported as duplicates.
        if (any)
            keys[r] = key;
    }
    for (int upper = 1; upper <= g.rowCount(); ++upper) {
        if (keys[upper].isEmpty())
            continue;
        for (int lower = upper + 1; lower <= g.rowCount(); ++lower) {
            if (keys[lower] == keys[upper]) {
                ui::warn(this, state().gTitle,
                         QStringLiteral("第") + QString::number(upper) + QStringLiteral("行与第") + QString::number(lower)
                             + QStringLiteral("行录入了相同的核算项目!"));
                return false;
            }
        }
    }
    return true;
}

// Collects the complete rows before the scope opens, so the connection is held just for the write.
// A row that lacks an item is left out of the entries.
bool FrmHSXMKMInit::saveItemInit()
{
    ui::EntryGrid& g = *fps1;
    QVector<ItemInitEntry> entries;
    for (int r = 1; r <= g.rowCount(); ++r) {
        if (!isComplete(r))
            continue;
        ItemInitEntry e;
        for (int col = 1; col <= itemClassCount; ++col)
            e.pairs.append({classOf(col), g.storedId(col, r).trimmed().toLongLong()});
        e.figures = rowFigures(r);
        entries.append(e);
    }
    ModuleState& st = state();
    auto s = st.scope(this);
    if (!s)
        return false;
    // The namespace is needed because the member function of the same name hides the free one.
    return s.run([&](db::Connection& c) { voucher::saveItemInit(c, st.gInitAccountId, st.gInitCurrencyId, entries); });
}

// Adds the figures field by field, so two complete rows with 100.00 and 50.00 in a field give
// 150.00. The sum goes to the opener with its own grid row, gInitRow; without a complete row it
// hands over the initial empty totals.
void FrmHSXMKMInit::setAccountTotals()
{
    database::InitFigures totals{};
    for (int r = 1; r <= fps1->rowCount(); ++r)
        if (isComplete(r))
            database::addFigures(totals, rowFigures(r));
    if (totals_)
        totals_(state().gInitRow, totals);
}

} // namespace qz::voucher

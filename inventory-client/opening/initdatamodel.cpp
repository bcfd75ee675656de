/*
 * Keeps the opening stock grid in memory and turns cursor moves, edits and commands into changes
 * of its cells. A lookup cell shows its hidden code while the cursor is in it; leaving it runs
 * leaveCell and checkCell, which look the code up and fill in names and ids. Editing a figure
 * recalculates the balance of its row, or the received figure when a balance was typed. Before a
 * save the active cell is settled as if the cursor left it, and a refused code clears maySave_,
 * which stops the save or the close. These steps share the active cell, maySave_ and the last
 * rejected code.
 */
#include "inventory-client/opening/initdatamodel.h"

#include "common/callerkeys.h"
#include "common/itemlookup.h"
#include "inventory-client/opening/checkitemnumber.h"
#include "inventory-client/shell/app.h"
#include "inventory-client/shell/outsideclasses.h"
#include "platform/decimal/decimalsum.h"
#include "platform/ui/entrycells.h"
#include "platform/ui/messagebox.h"

#include <QGuiApplication>
#include <algorithm>

namespace qz::inventory {

namespace {

using namespace initcol;

// Row and column numbers of a move that is no move: the processing before a
// save or a close runs as a move to the name cell of row 1.
constexpr int kSettleCol = kName;
// Row 1 has no rows above it, so the check for gaps in leaveCell cannot refuse this move; the name
// column has no lookup, so no cell is switched to its code.
constexpr int kSettleRow = 1;

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// An id held as text; empty or no number reads as 0.
qint32 idOf(const QString& text)
{
    bool ok = false;
    // Parsed wider than the result so that a number too large is noticed: 2147483648 gives 0, not
    // a wrapped value. Callers take 0 as no unit group.
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok && v >= INT32_MIN && v <= INT32_MAX ? qint32(v) : 0;
}

QVector<InitDataModel::Cell> emptyRow()
{
    return QVector<InitDataModel::Cell>(kCount + 1);
}

} // namespace

InitDataModel::InitDataModel(QWidget* parent, QString moduleRight)
    : parent_(parent), moduleRight_(std::move(moduleRight))
{
    rows_.fill(emptyRow(), kStartRows);
}

InitDataModel::~InitDataModel() = default;

int InitDataModel::lookupClass(int col)
{
    if (col == kCode)
        return common::kGoodsClass;
    if (col == kUnit)
        return common::kUnitClass;
    return 0;
}

ui::CellType InitDataModel::figureCellType(int decimals)
{
    return ui::CellType::number(decimals, Decimal(), Decimal::fromUnits(99999999999990000LL));
}

const InitDataModel::Cell& InitDataModel::cell(int col, int row) const
{
    static const Cell none;
    if (row < 1 || row > rowCount() || col < 0 || col > kCount)
        return none;
    return rows_[row - 1][col];
}

InitDataModel::Cell& InitDataModel::at(int col, int row)
{
    // Takes writes aimed outside the grid. It is emptied at each such call, so that nothing
    // written there is read back later.
    static Cell scratch;
    if (row < 1 || row > rowCount() || col < 0 || col > kCount) {
        scratch = Cell();
        return scratch;
    }
    return rows_[row - 1][col];
}

void InitDataModel::setText(int col, int row, const QString& text)
{
    at(col, row).text = text;
}

void InitDataModel::clearCell(int col, int row)
{
    at(col, row) = Cell();
}

void InitDataModel::appendRow()
{
    rows_.append(emptyRow());
}

int InitDataModel::lastDataRow() const
{
    // The hidden unit group counts as data too; column 0 does not. Texts are not trimmed, so a
    // cell holding a space also counts.
    for (int r = rowCount(); r >= 1; --r)
        for (int c = 1; c <= kCount; ++c)
            if (!rows_[r - 1][c].text.isEmpty())
                return r;
    return 0;
}

bool InitDataModel::isReadOnly() const
{
    return initEnded_ || loadFailed_ || current_ < 0;
}

void InitDataModel::setActiveCell(int col, int row)
{
    activeCol_ = col;
    activeRow_ = row;
}

// ---------------------------------------------------------------- opening

void InitDataModel::open()
{
    // Set before the rows are loaded, because figureText rounds with it. A setting of -1 becomes
    // 0, and one above Decimal::kScale becomes that scale.
    decimals_ = std::clamp<int>(app().ctx.intZeroNumber, 0, Decimal::kScale);
    initEnded_ = app().ctx.gIsInit == 1;
    createPickers();
    if (getItemStockInfo()) {
        current_ = 0;
        loadInitData(warehouses_.first().id);
    }
    changed_ = false;
}

void InitDataModel::createPickers()
{
    // Each picker is made once for the window's life; a class nobody
    // installed is said so when the user first asks for it.
    const auto make = [this](const OutsideClass& cls) -> std::unique_ptr<common::Component> {
        if (!common::ComponentRegistry::global().contains(QString::fromLatin1(cls.classId)))
            return nullptr;
        std::unique_ptr<common::Component> c = createComponent(cls, parent_);
        if (c)
            c->putText(QStringLiteral("DBConnection"), app().DBConnectionString);
        return c;
    };
    items_ = make(outside::kMasterData);
    units_ = make(outside::kUnits);
}

bool InitDataModel::getItemStockInfo()
{
    warehouses_.clear();
    common::ScopedSession s = openSession(parent_);
    if (!s)
        return false;
    const bool ran = s.run([&](db::Connection& c) {
        const db::Recordset rs = c.query(QStringLiteral(
            "SELECT fItemId, fName FROM tblItem WHERE fIsDetail = 1 AND fItemClassId = 4 ORDER BY fNumber, fItemId"));
        for (int r = 0; r < rs.count(); ++r)
            warehouses_.append({qint32(rs.toInt64(r, QStringLiteral("fItemId"))), rs.text(r, QStringLiteral("fName"))});
    });
    if (!ran)
        return false;
    if (warehouses_.isEmpty()) {
        s.fail(u8(kNoWarehouse), ui::Icon::Critical);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- loading and saving

QString InitDataModel::figureText(const Decimal& v) const
{
    return v.rounded(decimals_).toString(decimals_);
}

Decimal InitDataModel::figure(int col, int row) const
{
    return Decimal::parse(text(col, row).trimmed()).value_or(Decimal());
}

bool InitDataModel::loadInitData(qint32 stockId)
{
    QVector<InitLine> lines;
    // Qualified because the member of the same name hides the free function. On a failure lines is
    // still empty, so the loops below blank the whole grid.
    const bool ok = inventory::loadInitData(parent_, stockId, lines);
    // A failed load must not leave another warehouse's lines in the grid,
    // where a save would store them under this one.
    loadFailed_ = !ok;
    int r = 0;
    for (const InitLine& l : lines) {
        ++r;
        at(kCode, r) = {l.itemNumber, l.itemId, l.itemNumber};
        at(kName, r) = {l.itemName, {}, {}};
        at(kModel, r) = {l.model, {}, {}};
        at(kUnit, r) = {l.unitName, l.unitId, l.unitNumber};
        at(kBatch, r) = {l.batch, {}, {}};
        for (int i = 0; i < 6; ++i) {
            const std::optional<Decimal> v = Decimal::parse(l.figures[i]);
            at(kInQty + i, r) = {v ? figureText(*v) : QString(), {}, {}};
        }
        at(kUnitGroup, r) = {l.unitParentId, {}, {}};
        at(0, r) = Cell();
        if (rowCount() - r == 2)
            appendRow();
    }
    for (int row = r + 1; row <= rowCount(); ++row)
        rows_[row - 1] = emptyRow();
    changed_ = false;
    setSumCell();
    if (gridFocused_)
        showActiveCode();
    return ok;
}

QVector<InitLine> InitDataModel::lines() const
{
    QVector<InitLine> out;
    const int last = lastDataRow();
    for (int r = 1; r <= last; ++r) {
        InitLine l;
        l.itemId = cell(kCode, r).id;
        l.itemNumber = text(kCode, r);
        l.itemName = text(kName, r);
        l.model = text(kModel, r);
        l.unitId = cell(kUnit, r).id;
        l.unitNumber = cell(kUnit, r).code;
        l.unitName = text(kUnit, r);
        l.unitParentId = text(kUnitGroup, r);
        l.batch = text(kBatch, r);
        for (int i = 0; i < 6; ++i)
            l.figures[i] = text(kInQty + i, r);
        out << l;
    }
    return out;
}

bool InitDataModel::saveInitData()
{
    if (current_ < 0)
        return false;
    return inventory::saveInitData(parent_, warehouses_[current_].id, lines());
}

bool InitDataModel::saveRows()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = saveInitData();
    QGuiApplication::restoreOverrideCursor();
    if (ok) {
        changed_ = false;
        ui::msgBox(parent_, app().msgTitle, ui::Icon::Information, u8(kSaved));
    }
    return ok;
}

bool InitDataModel::settleActiveCell()
{
    // The cursor does not really move. After an accepted leave the cell may show a name, so its
    // code is put back for editing; after a refusal the typed text stays.
    const bool cancel = leaveCell(activeCol_, activeRow_, kSettleCol, kSettleRow);
    if (!cancel)
        showActiveCode();
    return cancel;
}

bool InitDataModel::save()
{
    if (!canSave() || !readyToSave())
        return false;
    return saveRows();
}

bool InitDataModel::readyToSave()
{
    // Set before the settling, which clears it when a code is refused. The answer returned below
    // depends on this order.
    maySave_ = true;
    // The cursor stays in a cell whose code was refused, so that the refusal
    // holds until the code is mended.
    if (!settleActiveCell()) {
        setActiveCell(kCode, 1);
        showActiveCode();
    }
    return maySave_;
}

bool InitDataModel::askSaveChanges()
{
    if (!changed_)
        return true;
    switch (ui::msgBox(parent_, app().msgTitle, ui::Icon::None, u8(kAskSave), ui::Buttons::YesNoCancel)) {
    case ui::Answer::Cancel:
        return false;
    case ui::Answer::No:
        return true;
    default:
        break;
    }
    if (!canSave() || !readyToSave())
        return false;
    // A failed save keeps the window, its warehouse and the typed lines.
    return saveRows();
}

bool InitDataModel::selectWarehouse(int index)
{
    if (index == current_)
        return true;
    if (index < 0 || index >= warehouses_.size())
        return false;
    // Asked while current_ still names the old warehouse, because a save started from the prompt
    // stores the lines under current_.
    if (!askSaveChanges())
        return false;
    current_ = index;
    // A failed load does not undo the choice: the method still answers true, and loadFailed_ makes
    // the empty grid read-only.
    loadInitData(warehouses_[index].id);
    changed_ = false;
    return true;
}

bool InitDataModel::requestClose()
{
    // Reset first, so that a refusal from an earlier step does not block the close. If settling
    // refuses a code now, the window stays open and the prompt is not shown.
    maySave_ = true;
    if (gridFocused_)
        settleActiveCell();
    return maySave_ && askSaveChanges();
}

// ---------------------------------------------------------------- editing

void InitDataModel::applyFormula(int row)
{
    // Quantities and amounts are worked out apart. Two blank inputs give a blank balance, not 0; a
    // single blank counts as 0. Received 10 and issued 4 give 6, blank and 4 give -4.
    for (const auto& [in, out, balance] : {std::tuple{kInQty, kOutQty, kQty}, std::tuple{kInAmount, kOutAmount, kAmount}}) {
        if (text(in, row).trimmed().isEmpty() && text(out, row).trimmed().isEmpty())
            setText(balance, row, QString());
        else
            setText(balance, row, figureText(figure(in, row) - figure(out, row)));
    }
}

void InitDataModel::edit(int col, int row, const QString& text)
{
    if (isReadOnly() || row < 1 || row > rowCount() || col < 1 || col > kCount)
        return;
    if (isFigureColumn(col)) {
        // As the figure cell keeps it: rounded to its decimals; a text that
        // is no figure leaves the cell as it was.
        const ui::CellText t =
            ui::normaliseCellText(figureCellType(decimals_), text);
        if (!t.ok)
            return;
        setText(col, row, t.text);
    } else {
        setText(col, row, text);
    }
    changed_ = true;
    if (col >= kInQty && col <= kOutAmount)
        applyFormula(row);
    // setSumCell goes by activeCol_, so the edited column stands in for it during the call, and
    // the cursor's own column is restored afterwards.
    const int active = activeCol_;
    activeCol_ = col;
    setSumCell();
    activeCol_ = active;
}

void InitDataModel::setSumCell()
{
    if (activeCol_ != kQty && activeCol_ != kAmount)
        return;
    const int in = activeCol_ == kQty ? kInQty : kInAmount;
    const int out = activeCol_ == kQty ? kOutQty : kOutAmount;
    const int balance = activeCol_;
    const int last = lastDataRow();
    for (int r = 1; r <= last; ++r) {
        if (text(balance, r).trimmed().isEmpty())
            continue;
        // The typed balance wins over the received figure. With received 10, issued 4 and a typed
        // balance of 9, 6 differs from 9, so received becomes 13. It is written before
        // applyFormula, which derives the balance from it again.
        if (figure(in, r) - figure(out, r) != figure(balance, r)) {
            setText(in, r, figureText(figure(out, r) + figure(balance, r)));
            applyFormula(r);
        }
    }
}

QString InitDataModel::totalText(int col) const
{
    if (col != kInAmount && col != kOutAmount && col != kAmount)
        return {};
    DecimalSum sum;
    for (int r = 1; r <= rowCount(); ++r)
        sum += figure(col, r);
    return sum.toString(2);
}

// Answers true to hold the cursor. The steps build on each other: gaps are checked first, then the
// old cell's blank or repeated text, then the new cell is switched to its code, and the lookup of
// the old cell comes last because it may write into the new one.
bool InitDataModel::leaveCell(int col, int row, int newCol, int newRow)
{
    if (newCol < 1 || newCol > kCount || newRow < 1 || newRow > rowCount() || isReadOnly())
        return false;
    // Lines are entered from the top, without gaps.
    for (int r = 1; r < newRow; ++r) {
        // A move to row 4 needs a name in rows 1 to 3. When one is missing, a lookup cell goes
        // back to its stored code and the cursor stays.
        if (text(kName, r).trimmed().isEmpty()) {
            if (lookupClass(col) > 0)
                setText(col, row, cell(col, row).code);
            return true;
        }
    }
    if (newCol != col || newRow != row)
        viewEnabled_ = lookupClass(newCol) > 0;
    const QString old = text(col, row);
    if (old.trimmed().isEmpty()) {
        // Clears the hidden id and code as well; otherwise showActiveCode would bring the removed
        // code back.
        clearCell(col, row);
        if (col == kCode) {
            setText(kName, row, QString());
            setText(kModel, row, QString());
        }
    } else if (!lastRejected_.isEmpty() && old.compare(lastRejected_, Qt::CaseInsensitive) == 0) {
        // The same text as last refused, in upper or lower case, holds the cursor without a second
        // lookup or message.
        maySave_ = false;
        return true;
    }
    // Entering the last row adds one below it, so that entry can go on: a move to row 100 of 100
    // creates row 101.
    if (newRow == rowCount())
        appendRow();
    // Kept because the new cell is switched to its code before it is known whether the cursor may
    // go there.
    const QString newText = text(newCol, newRow);
    if (lookupClass(newCol) > 0) {
        viewEnabled_ = true;
        setText(newCol, newRow, cell(newCol, newRow).code);
    }
    // Runs after the switch above: when the cursor goes from the code to the unit, checkCell puts
    // the new item's unit code there, and the old hidden code must not overwrite it.
    if (lookupClass(col) > 0 && checkCell(col, row, newCol, newRow)) {
        // The cursor does not go there: the cell keeps what it showed.
        if (newCol != col || newRow != row)
            setText(newCol, newRow, newText);
        return true;
    }
    return false;
}

bool InitDataModel::checkCell(int col, int row, int newCol, int newRow)
{
    const QString code = text(col, row);
    // A blank code is allowed, but the unit and its group go with it, since they belonged to the
    // item.
    if (code.trimmed().isEmpty()) {
        if (col == kCode) {
            setText(kName, row, QString());
            setText(kModel, row, QString());
            clearCell(kUnit, row);
            setText(kUnitGroup, row, QString());
        }
        setText(col, row, QString());
        return false;
    }
    const int cls = lookupClass(col);
    bool found = false;
    if (cls == common::kUnitClass) {
        const qint32 group = idOf(text(kUnitGroup, row));
        if (group == 0) {
            ui::msgBox(parent_, app().msgTitle, ui::Icon::Warning, u8(kChooseGoodsFirst));
            clearCell(col, row);
            return false;
        }
        found = checkItemNumber(short(cls), code, group, parent_);
    } else {
        found = checkItemNumber(short(cls), code, 0, parent_);
    }
    if (!found) {
        // The typed text stays for correction, but the id and code go, as they belong to an
        // earlier entry. lastRejected_ lets leaveCell recognise the same text next time.
        at(col, row).id.clear();
        at(col, row).code.clear();
        lastRejected_ = code;
        if (col == kCode) {
            setText(kName, row, QString());
            setText(kModel, row, QString());
        }
        ui::msgBox(parent_, app().msgTitle, ui::Icon::None, u8(kEntryError));
        maySave_ = false;
        return true;
    }
    const ItemLookupResults& r = itemLookup();
    if (cls == common::kGoodsClass) {
        at(col, row) = {r.gItemNumber, r.gItemId, r.gItemNumber};
        // Name, model and unit are reached as the three columns after the code, so this depends on
        // the order in initcol.
        setText(col + 1, row, r.gItemName);
        setText(col + 2, row, r.gItemModel);
        setText(col + 3, row, r.gUnitNumber);
        setText(kUnitGroup, row, r.gUnitParentId);
        // Moving into the unit cell: it shows the unit code for editing, and
        // takes its id and name when the cursor leaves it.
        if (newCol == col + 3 && newRow == row)
            return false;
        at(col + 3, row) = {r.gUnitName, r.gUnitId, r.gUnitNumber};
    } else {
        at(col, row) = {r.gItemName, r.gItemId, r.gItemNumber};
    }
    return false;
}

void InitDataModel::showActiveCode()
{
    viewEnabled_ = lookupClass(activeCol_) > 0;
    // For a unit this swaps the name for its code. The name returns when checkCell has looked the
    // code up.
    if (viewEnabled_ && !isReadOnly())
        setText(activeCol_, activeRow_, cell(activeCol_, activeRow_).code);
}

void InitDataModel::chooseCellInfo(int col)
{
    const int cls = lookupClass(col);
    if (cls <= 0 || isReadOnly())
        return;
    const InventoryApp& a = app();
    // Needed for units as well, because the class number is put into this picker before the branch
    // for the class.
    if (!items_) {
        items_ = createComponent(outside::kMasterData, parent_);
        if (!items_)
            return;
        items_->putText(QStringLiteral("DBConnection"), a.DBConnectionString);
    }
    items_->putInteger(QStringLiteral("fitemClassId"), qint16(cls));
    common::Component* picker = nullptr;
    if ((cls >= 1 && cls <= 6) || cls == 9) {
        items_->putVariant(QStringLiteral("UserRight"), moduleRight_);
        callMethod(*items_, outside::kMasterData, QStringLiteral("mainInterface"),
                   {cls, a.ctx.gSeekItem, text(activeCol_, activeRow_), a.DBConnectionString, 1,
                    QString::fromLatin1(callerkeys::kBasicInfoItems), QString(), QString()},
                   parent_);
        picker = items_.get();
    } else if (cls == common::kUnitClass) {
        const qint32 group = idOf(text(kUnitGroup, activeRow_));
        if (group == 0) {
            ui::msgBox(parent_, a.msgTitle, ui::Icon::Critical, u8(kChooseGoodsFirst));
            return;
        }
        if (!units_) {
            units_ = createComponent(outside::kUnits, parent_);
            if (!units_)
                return;
            units_->putText(QStringLiteral("DBConnection"), a.DBConnectionString);
        }
        units_->putText(QStringLiteral("UserRight"), moduleRight_);
        callMethod(*units_, outside::kUnits, QStringLiteral("mainInterface"),
                   {1, group, QString::fromLatin1(callerkeys::kBasicInfoUnits)}, parent_);
        picker = units_.get();
    } else {
        return;
    }
    const QString number = picker->resultText(QStringLiteral("fNumber"));
    if (!number.isEmpty()) {
        Cell& c = at(activeCol_, activeRow_);
        // Just the code is set here. The name, model and unit follow from the lookup when the
        // cursor leaves the cell.
        c.text = number;
        c.code = number;
        c.id = picker->resultText(QStringLiteral("fItemId"));
        changed_ = true;
    }
    // The picker lives on, so its answer is emptied; otherwise a later call without a choice would
    // read this number again.
    picker->putText(QStringLiteral("fNumber"), QString());
    if (col == kCode)
        setSumCell();
}

// ---------------------------------------------------------------- rows, focus, tips

bool InitDataModel::insertRow()
{
    if (isReadOnly())
        return false;
    if (ui::msgBox(parent_, app().msgTitle, ui::Icon::None, u8(kAskInsert), ui::Buttons::OkCancel) != ui::Answer::Ok)
        return false;
    // The new row takes the active row's number: with row 3 active, the old row 3 becomes row 4.
    // The changed mark stays as it was, as an empty row adds nothing to save.
    const int at = std::clamp(activeRow_, 1, rowCount() + 1);
    rows_.insert(at - 1, emptyRow());
    return true;
}

bool InitDataModel::deleteRow()
{
    if (isReadOnly() || activeRow_ < 1 || activeRow_ > rowCount())
        return false;
    if (ui::msgBox(parent_, app().msgTitle, ui::Icon::None, u8(kAskDelete), ui::Buttons::OkCancel) != ui::Answer::Ok)
        return false;
    // Determined before the row is gone. Removing an empty row needs no save.
    const bool hadData = std::any_of(rows_[activeRow_ - 1].cbegin() + 1, rows_[activeRow_ - 1].cend(),
                                     [](const Cell& c) { return !c.text.isEmpty(); });
    rows_.remove(activeRow_ - 1);
    if (rows_.isEmpty())
        appendRow();
    // Removing the last row would leave the cursor below the grid; from row 100 of 100 it moves to
    // 99.
    activeRow_ = std::min(activeRow_, rowCount());
    // Removing a line is a change to save, as typing is.
    if (hadData)
        changed_ = true;
    return true;
}

void InitDataModel::gotFocus()
{
    gridFocused_ = true;
    rowCommands_ = !isReadOnly();
    showActiveCode();
}

void InitDataModel::lostFocus()
{
    gridFocused_ = false;
    viewEnabled_ = false;
    rowCommands_ = false;
}

QString InitDataModel::tip(int col, int row) const
{
    Q_UNUSED(row);
    return lookupClass(col) > 0 && app().ctx.gIsShowTip ? u8(kLookupTip) : QString();
}

} // namespace qz::inventory

/*
 * Splits the cash lines of one voucher into rows of counterpart, cash-flow items and amounts.
 * getVoucherCashInfo loads the lines and shows the rows of the first; from then on line_ names the
 * line the lower grid belongs to, and the grid itself holds the edits. Selecting another line or
 * confirming goes through checkSum and then setCashFlowInfo, which reads the grid back with
 * gridRows, stores it for the line being left and shows the rows of the next one. moving_ mutes
 * the row signal while the code itself changes the upper grid.
 */
#include "components/voucher/management/frmcashflow.h"

#include "components/voucher/chart/checkitemnumber.h"
#include "components/voucher/mdlmain.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

constexpr short kCashFlowClass = 11;

bool isItemColumn(int col)
{
    return col == FrmCashFlow::kItem || col == FrmCashFlow::kSubItem;
}

// An empty cell answers no amount instead of zero, so a blank amount and an entered 0 stay
// different in the FlowRow, and showRows can leave the cell blank again.
std::optional<Decimal> cellAmount(const ui::EntryGrid& g, int col, int row)
{
    if (g.text(col, row).trimmed().isEmpty())
        return std::nullopt;
    return g.value(col, row);
}

} // namespace

FrmCashFlow::FrmCashFlow(qint64 voucherId, QWidget* parent) : QDialog(parent), voucherId_(voucherId)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("现金流量项目指定"));

    vsf1 = new ui::ListGrid(this);
    vsf1->setCols(6);
    vsf1->setFixedRows(1);
    vsf1->setRows(1);
    const char* heads[] = {"", "币别ID", "现金流量科目", "币别", "原币金额", "本位币金额"};
    for (int col = 0; col < 6; ++col)
        vsf1->setText(0, col, QString::fromUtf8(heads[col]));
    // Columns 0 and 1 carry the account and currency ids as text. The code here takes the ids from
    // data_, not from these cells.
    vsf1->setColHidden(0, true);
    vsf1->setColHidden(1, true);
    vsf1->setColAlignment(2, ui::Align::LeftCenter);
    vsf1->setColAlignment(3, ui::Align::CenterCenter);
    vsf1->setColAlignment(4, ui::Align::RightCenter);
    vsf1->setColAlignment(5, ui::Align::RightCenter);

    fps1 = new ui::EntryGrid(this);
    fps1->setColumnCount(8);
    fps1->setRowCount(1);
    fps1->setHeaderText(kCounterpart, QStringLiteral("对方科目分录"));
    fps1->setHeaderText(kItem, QStringLiteral("主表项目"));
    fps1->setHeaderText(kSubItem, QStringLiteral("附表项目"));
    fps1->setHeaderText(kFcAmount, QStringLiteral("原币金额"));
    fps1->setHeaderText(kAmount, QStringLiteral("本位币金额"));
    for (int col : {int(kEntryId), int(kUnused), int(kAccount)})
        fps1->setColumnHidden(col, true);
    // The list stays empty until getVoucherCashInfo knows the voucher's counterparts and sets the
    // column type again.
    fps1->setColumnType(kCounterpart, ui::CellType::combo({}));
    for (int col : {int(kItem), int(kSubItem)}) {
        fps1->setColumnType(col, ui::CellType::dropDown());
        fps1->setColumnTag(col, QString::number(kCashFlowClass));
    }
    // The limit is used with both signs, so negative amounts down to -99999999.99 can be entered.
    const Decimal limit = Decimal::parse(QStringLiteral("99999999.99")).value();
    for (int col : {int(kFcAmount), int(kAmount)})
        fps1->setColumnType(col, ui::CellType::number(2, -limit, limit));
    fps1->setColumnWidthChars(kCounterpart, 30);
    fps1->setColumnWidthChars(kItem, 18);
    fps1->setColumnWidthChars(kSubItem, 18);

    cmdXPOK = new QPushButton(QStringLiteral("确定(&S)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdXPOK);
    buttons->addWidget(cmdXPClose);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(vsf1, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(fps1, 2);
    resize(760, 520);
    // Fixes the size that the resize just before has given, so the two calls must keep this order.
    setFixedSize(size());

    connect(cmdXPOK, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(vsf1, &ui::ListGrid::currentRowChanged, this, &FrmCashFlow::vsf1_RowChanged);
    connect(fps1, &ui::EntryGrid::leaveCell, this, &FrmCashFlow::fps1_LeaveCell);
    // The combo itself fills the visible text only; pickCounterpart adds the ids. A negative index
    // means that no entry was chosen.
    connect(fps1, &ui::EntryGrid::comboCloseUp, this, [this](int col, int row, int index) {
        if (col == kCounterpart && index >= 0)
            pickCounterpart(row, index);
    });
    connect(fps1, &ui::EntryGrid::comboDropDown, this, &FrmCashFlow::chooseItem);
    connect(fps1, &ui::EntryGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        // F7 does the same as the drop-down button. The key is passed by reference, so setting it
        // to 0 hands the grid a consumed key, also in columns where chooseItem does nothing.
        if (key == Qt::Key_F7) {
            chooseItem(fps1->activeCol(), fps1->activeRow());
            key = 0;
        }
    });

    // Comes last because it fills both grids and may disable cmdXPOK, so the widgets have to
    // exist. The signals are connected by now, which is why the loading sets moving_.
    getVoucherCashInfo();
}

FrmCashFlow::~FrmCashFlow() = default;

// All reading happens in one run and the widgets are filled only after the scope is closed. A
// failure leaves the grids untouched, disables cmdXPOK and answers false.
bool FrmCashFlow::getVoucherCashInfo()
{
    loaded_ = false;
    auto s = state().scope(this);
    if (!s) {
        cmdXPOK->setEnabled(false);
        return false;
    }
    QVector<FlowRow> first;
    const bool ok = s.run([&](db::Connection& c) {
        data_ = loadCashFlowVoucher(c, voucherId_);
        // A voucher without cash lines has no first line to ask for; the lower grid then gets just
        // its blank row.
        if (!data_.lines.isEmpty())
            first = workingRows(c, voucherId_, data_.lines.first());
    });
    s.close();
    if (!ok) {
        cmdXPOK->setEnabled(false);
        return false;
    }
    // Resizing the upper grid and setting its row can raise currentRowChanged. Without the flag
    // vsf1_RowChanged would check and store a grid that is only partly filled.
    moving_ = true;
    vsf1->setRows(1 + int(data_.lines.size()));
    for (int i = 0; i < data_.lines.size(); ++i) {
        const CashLine& l = data_.lines.at(i);
        vsf1->setText(i + 1, 0, QString::number(l.accountId));
        vsf1->setText(i + 1, 1, QString::number(l.currencyId));
        vsf1->setText(i + 1, 2, l.accountName);
        vsf1->setText(i + 1, 3, l.currencyName);
        vsf1->setText(i + 1, 4, l.fcAmount.toString(2));
        vsf1->setText(i + 1, 5, l.amount.toString(2));
    }
    // Texts and codes are built in the order of data_.counterparts, so a combo index is also an
    // index into that vector. pickCounterpart and showRows rely on this.
    QStringList texts, codes;
    for (const Counterpart& p : data_.counterparts) {
        texts << p.text;
        codes << QString::number(p.entryId);
    }
    fps1->setColumnType(kCounterpart, ui::CellType::combo(texts, codes));
    // Must follow the new combo list, because showRows selects counterparts by their index in it.
    showRows(first);
    if (data_.lines.isEmpty()) {
        cmdXPOK->setEnabled(false);
        // 0 means no selected line; cmdXPOK_Click refuses to run with it.
        line_ = 0;
    } else {
        line_ = 1;
        vsf1->setRow(1);
        // The original-currency column is hidden for a line in currency 1. vsf1_RowChanged applies
        // the same rule whenever the line changes.
        fps1->setColumnHidden(kFcAmount, data_.lines.first().currencyId == 1);
    }
    moving_ = false;
    loaded_ = true;
    return true;
}

// Every grid row becomes a FlowRow, the blank entry row at the end included: two filled rows and
// the blank one give three. The item names are not read back, only the stored ids and codes.
QVector<FlowRow> FrmCashFlow::gridRows() const
{
    QVector<FlowRow> rows;
    const ui::EntryGrid& g = *fps1;
    for (int r = 1; r <= g.rowCount(); ++r) {
        FlowRow f;
        f.entryId = g.text(kEntryId, r).toLongLong();
        f.cashAccountId = g.text(kAccount, r).toLongLong();
        f.counterpartText = g.text(kCounterpart, r);
        // The visible text of an item cell switches between name and code as the cell is left and
        // entered, so the stored id and code are what counts here.
        f.itemId = g.storedId(kItem, r).toLongLong();
        f.itemNumber = g.storedCode(kItem, r);
        f.subItemId = g.storedId(kSubItem, r).toLongLong();
        f.subItemNumber = g.storedCode(kSubItem, r);
        f.fcAmount = cellAmount(g, kFcAmount, r);
        f.amount = cellAmount(g, kAmount, r);
        // fps1_LeaveCell empties the hidden id together with the counterpart, but it does nothing
        // when called without a target cell. The visible text therefore decides.
        if (f.counterpartText.trimmed().isEmpty())
            f.entryId = 0; // the counterpart was emptied
        rows.append(f);
    }
    return rows;
}

void FrmCashFlow::showRows(const QVector<FlowRow>& rows)
{
    ui::EntryGrid& g = *fps1;
    // Going through 0 rows drops the texts, stored ids and combo choices of the line shown before.
    // One row more than the data is then added for new input: three rows give a grid of four.
    g.setRowCount(0);
    g.setRowCount(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        const FlowRow& f = rows.at(i);
        const int r = i + 1;
        // Looks for the list position of the row's counterpart. -1 remains when the voucher has no
        // such entry, and the saved text is shown in its place.
        int index = -1;
        for (int k = 0; k < data_.counterparts.size(); ++k)
            if (data_.counterparts.at(k).entryId == f.entryId)
                index = k;
        if (index >= 0)
            g.setComboIndex(kCounterpart, r, index);
        else if (f.entryId != 0)
            g.setText(kCounterpart, r, f.counterpartText); // its line is no longer in the voucher
        if (f.entryId != 0) {
            g.setText(kEntryId, r, QString::number(f.entryId));
            g.setText(kAccount, r, QString::number(f.cashAccountId));
        }
        // Name, id and code have to be set together: the name is for display, the id and code are
        // what gridRows returns.
        if (f.itemId != 0) {
            g.setText(kItem, r, f.itemName);
            g.setStoredId(kItem, r, QString::number(f.itemId));
            g.setStoredCode(kItem, r, f.itemNumber);
        }
        if (f.subItemId != 0) {
            g.setText(kSubItem, r, f.subItemName);
            g.setStoredId(kSubItem, r, QString::number(f.subItemId));
            g.setStoredCode(kSubItem, r, f.subItemNumber);
        }
        if (f.fcAmount)
            g.setValue(kFcAmount, r, *f.fcAmount);
        if (f.amount)
            g.setValue(kAmount, r, *f.amount);
    }
}

void FrmCashFlow::pickCounterpart(int row, int index)
{
    if (index < 0 || index >= data_.counterparts.size())
        return;
    const Counterpart& p = data_.counterparts.at(index);
    // These hidden cells are where gridRows finds the entry and account of the row.
    fps1->setText(kEntryId, row, QString::number(p.entryId));
    fps1->setText(kAccount, row, QString::number(p.accountId));
}

// A line number outside the list counts as passed, since there is no amount to compare with. For a
// line of 100.00, rows of 60.00 and 40.00 pass, while 60.00 and 30.00 bring the message and false.
bool FrmCashFlow::checkSum(int line)
{
    if (line < 1 || line > data_.lines.size())
        return true;
    if (sumMatches(gridRows(), data_.lines.at(line - 1).amount))
        return true;
    ui::msgBox(this, state().gTitle, ui::Icon::None, QStringLiteral("现金流量项目本位币金额之和不等于科目金额"));
    return false;
}

// left and next are upper-grid rows from 1, hence the -1 when data_.lines is read. They may be the
// same line, as when confirming.
bool FrmCashFlow::setCashFlowInfo(int left, int next, bool commit)
{
    if (left < 1 || left > data_.lines.size() || next < 1 || next > data_.lines.size())
        return false;
    auto s = state().scope(this);
    if (!s)
        return false;
    // The grid is read before the run and replaced only after it has succeeded, so a failed run
    // leaves the user's entries on screen.
    const QVector<FlowRow> rows = gridRows();
    QVector<FlowRow> shown;
    const bool ok = s.run([&](db::Connection& c) {
        // Storing comes before reading in the same run; with left equal to next the rows read are
        // those just stored.
        storeCashFlowRows(c, voucherId_, data_.lines.at(left - 1), rows, commit);
        shown = workingRows(c, voucherId_, data_.lines.at(next - 1));
    });
    s.close();
    if (!ok)
        return false;
    showRows(shown);
    return true;
}

void FrmCashFlow::vsf1_RowChanged(int row)
{
    // Ignores changes made by the code, a repeat of the current line and rows without a cash line,
    // such as the heading row 0.
    if (moving_ || row == line_ || row < 1 || row > data_.lines.size())
        return;
    const int left = line_ >= 1 ? line_ : 1;
    if (loaded_ && !checkSum(left)) {
        // Puts the selection back on the line whose sum is wrong. That raises this signal again,
        // and the flag ends the nested call at once.
        moving_ = true;
        vsf1->setRow(left);
        moving_ = false;
        return;
    }
    // line_ moves on only after the check has passed; selectLine reads the refusal from exactly
    // this.
    line_ = row;
    fps1->setColumnHidden(kFcAmount, data_.lines.at(row - 1).currencyId == 1);
    setCashFlowInfo(left, row, false);
}

bool FrmCashFlow::selectLine(int row)
{
    // The row signal runs vsf1_RowChanged before setRow returns, so line_ already shows whether
    // the move was accepted.
    vsf1->setRow(row);
    return line_ == row;
}

bool FrmCashFlow::cmdXPOK_Click()
{
    // The method is public and can be called without a click, so a disabled button has to be
    // tested here too.
    if (line_ < 1 || !cmdXPOK->isEnabled())
        return false;
    if (!checkSum(line_))
        return false;
    // The same line is passed twice, as nothing else is to be shown; true makes this the saving
    // call.
    setCashFlowInfo(line_, line_, true);
    accept();
    return true;
}

void FrmCashFlow::chooseItem(int col, int row)
{
    if (!isItemColumn(col) || row < 1 || row > fps1->rowCount())
        return;
    itemPicker_.pick(*fps1, col, row, kCashFlowClass, this);
}

// Runs before the cell changes, and cancel keeps the user where he is. Order matters: the grid
// grows first, then gaps above the target are refused, then the cell being left is cleaned or
// looked up, and last the cell being entered is prepared.
void FrmCashFlow::fps1_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel)
{
    if (newCol == -1 || newRow == -1)
        return;
    ui::EntryGrid& g = *fps1;
    // Entering the last row adds another blank one: with three rows, moving to row 3 makes four.
    if (newRow == g.rowCount())
        g.setRowCount(g.rowCount() + 1);
    // No row above the target may lack a counterpart. Moving to row 4 while row 2 has none is
    // cancelled.
    for (int r = 1; r < newRow; ++r) {
        if (g.text(kCounterpart, r).trimmed().isEmpty()) {
            // The user stays in the item cell, so it shows its code again, the form in which it is
            // edited.
            if (isItemColumn(col) && !g.storedCode(col, row).isEmpty())
                g.setText(col, row, g.storedCode(col, row));
            cancel = true;
            return;
        }
    }
    const QString text = g.text(col, row);
    const bool blank = text.trimmed().isEmpty();
    if (blank) {
        // The ids belonging to the counterpart lie in other columns and would survive the emptied
        // text.
        if (col == kCounterpart) {
            g.setText(kEntryId, row, QString());
            g.setText(kAccount, row, QString());
        } else {
            g.clearCell(col, row);
        }
    }
    // Keeps one wrong code from bringing the message twice in a row. If X9 was refused and is
    // still there at the next attempt, that attempt is cancelled silently and the memory cleared;
    // the one after it looks X9 up again.
    if (!blank && !refusedCode_.isEmpty() && text.compare(refusedCode_, Qt::CaseInsensitive) == 0) {
        refusedCode_.clear();
        cancel = true;
        return;
    }
    if (isItemColumn(col) && !blank) {
        const std::optional<CheckedItem> item = checkItemNumber(kLookupItem, kCashFlowClass, text, 0, this);
        if (item) {
            // The cell now shows the name, while id and code are kept beside it for gridRows and
            // for later editing.
            g.setText(col, row, item->name);
            g.setStoredId(col, row, item->id);
            g.setStoredCode(col, row, item->number);
        } else {
            g.clearCell(col, row);
            refusedCode_ = text;
            ui::critical(this, state().gTitle, QStringLiteral("数据录入错误!"));
            cancel = true;
            return;
        }
    }
    // An item cell being entered changes from name to code, because leaving it looks its text up
    // as a code; a name left there would be looked up as if it were one.
    if (isItemColumn(newCol) && newRow >= 1 && newRow <= g.rowCount() && !g.storedCode(newCol, newRow).isEmpty())
        g.setText(newCol, newRow, g.storedCode(newCol, newRow));
}

void showCashFlow(QWidget* parent)
{
    const qint64 voucherId = state().gInterId;
    // The id is copied and the shared value emptied before the window opens, so nothing that runs
    // meanwhile finds the old voucher there.
    state().gInterId = 0;
    FrmCashFlow w(voucherId, parent);
    w.exec();
    state().gInterId = 0;
}

} // namespace qz::voucher

#pragma once
// The lines of the voucher form: what makes a typed line real. VoucherLines
// answers the entry grid's questions (VoucherLineResolver): a typed code
// fills its line (checkNumber), F7 and the drop-downs open the pickers, a
// line cannot be left incomplete (checkEntryQtyAmount), and the item
// sub-grid follows the line under the cursor. It also turns the grid's lines
// into the voucher draft that the saves write, and writes back what a save
// gave the lines.
//
// The form owns one VoucherLines over its entry grid, totals strip, item
// sub-grid and the two settlement boxes; VoucherLines sets the grids up and
// answers their events through the VoucherGrid and ItemSubGrid it holds.
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/voucherdraft.h"
#include "components/voucher/entry/vouchergrid.h"
#include "components/voucher/entry/vouchergridlinks.h"

#include <QObject>

class QComboBox;
class QLineEdit;
class QWidget;

namespace qz::ui {
class EntryGrid;
class TotalsStrip;
}

namespace qz::voucher {

struct AccountLookup;
struct SaveAnswer;

// The texts of the row check, in the order of its rules.
namespace rowcheck {
inline const QString kZeroAmount = QStringLiteral("会计分录金额不能为零");
inline const QString kZeroPrice = QStringLiteral("单价不能为零");
inline const QString kZeroQuantity = QStringLiteral("数量不能为零");
inline const QString kNoUnit = QStringLiteral("计量单位不能为空");
inline const QString kNoCurrency = QStringLiteral("币别不能为空");
inline const QString kNoForeignAmount = QStringLiteral("原币金额不能为空");
inline const QString kZeroRate = QStringLiteral("汇率不能为零");
inline const QString kNoItem = QStringLiteral("请输入核算项目!");
} // namespace rowcheck

// The lines of a grid as the saves take them: rows 1 to the last row holding
// data, in order (rows without an account included; the saves skip them).
QVector<VoucherLine> draftLines(const ui::EntryGrid& grid);

// What a save gave the lines: the row header's stored id takes the line's
// entry id, and after a new save column 21 of a line without items is 0.
void writeBackLines(ui::EntryGrid& grid, const VoucherDraft& draft, bool newVoucher);

class VoucherLines : public QObject, public VoucherLineResolver {
    Q_OBJECT
public:
    VoucherLines(ui::EntryGrid& lines, ui::TotalsStrip& totals, ui::EntryGrid& items, QComboBox& settleMethod,
                 QLineEdit& settleNo, QObject* parent = nullptr);
    ~VoucherLines() override;

    VoucherGrid& voucherGrid() { return *grid_; }
    ItemSubGrid& subGrid() { return *sub_; }
    ui::EntryGrid& lines() const { return lines_; }

    // The form shows a voucher that was not entered by hand: its rows are
    // never refused.
    void setMachineMade(bool on) { machineMade_ = on; }
    bool isMachineMade() const { return machineMade_; }
    // Set by every refusal of the row check; the save command clears it
    // before it starts and stops when it finds it set.
    bool refused() const override { return refused_; }
    void clearRefused() override { refused_ = false; }

    // ---- VoucherLineResolver ----
    bool checkNumber(short kind, const QString& code, int col, int row, int newCol) override;
    void getExpInfo(int col) override;
    void getAccountInfo(int col) override;
    void getCurrencyInfo(int col) override;
    void getMeasureUnitInfo(int row) override;
    bool checkEntryQtyAmount(int rowLeft, int rowEntered) override;

    // Ctrl+I in the entry grid: the cell being typed in is finished as when
    // the cursor moves along the line (a typed code resolved), then the
    // cursor goes into the items of the line (ItemSubGrid::enterFromLine).
    // False when the cell was refused or the line has no item class.
    bool enterItems();

    // Moves the sub-grid and the settlement boxes from line rowLeft to line
    // rowEntered (ItemSubGrid::setVoucherInfo).
    void setVoucherInfo(int rowLeft, int rowEntered) { sub_->setVoucherInfo(rowLeft, rowEntered); }

    // The saves of the form over these lines: the header boxes come in the
    // draft, the lines from the grid; afterwards the draft holds what the
    // save gave (id, number, sequence) and the lines show their entry ids.
    // Unequal debit and credit put the cursor on row 1, column 1. True when
    // saved; every message has been shown.
    bool saveNew(VoucherDraft& draft, QWidget* parent = nullptr, SaveAnswer* answer = nullptr);
    bool saveEdited(VoucherDraft& draft, QWidget* parent = nullptr, SaveAnswer* answer = nullptr);

private:
    void fillAccount(const AccountLookup& a, int row, int newCol);
    ItemSubGrid::LineLeave leaveHandler();
    void showQuantityColumns();
    bool refuse(const QString& text, int col, int row);
    bool runSave(VoucherDraft& draft, QWidget* parent, SaveAnswer* answer, bool newVoucher);
    void afterSave(bool saved, const SaveAnswer& answer, VoucherDraft& draft, bool newVoucher);

    ui::EntryGrid& lines_;
    ui::TotalsStrip& totals_;
    ItemSubGrid* sub_;
    VoucherGrid* grid_;
    bool machineMade_ = false;
    bool refused_ = false;
};

} // namespace qz::voucher

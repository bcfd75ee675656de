#include "components/voucher/entry/voucherlines.h"

#include "components/voucher/entry/lineitems.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/voucherlookup.h"
#include "components/voucher/entry/voucherpickers.h"
#include "components/voucher/entry/vouchersave.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"

#include <QComboBox>
#include <QLineEdit>
#include <exception>

namespace qz::voucher {

namespace {

const QString kNegative = QStringLiteral("-1");

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// ---------------------------------------------------------------- grid and draft

QVector<VoucherLine> draftLines(const ui::EntryGrid& g)
{
    QVector<VoucherLine> out;
    for (int r = 1; r <= g.lastDataRow(); ++r) {
        VoucherLine l;
        l.row = r;
        l.accountCode = g.storedCode(kColAccount, r);
        l.accountId = g.storedId(kColAccount, r).trimmed().toLongLong();
        l.explanation = g.text(kColExp, r);
        l.currencyId = g.storedId(kColCurrency, r).trimmed().toLongLong();
        l.rate = g.value(kColRate, r);
        l.amountFC = g.value(kColAmountFor, r);
        l.unitId = g.storedId(kColUnit, r).trimmed().toLongLong();
        l.price = g.value(kColPrice, r);
        l.quantity = g.value(kColQty, r);
        l.debit = g.value(kColDebit, r);
        l.debitRed = g.storedCode(kColDebit, r) == kNegative;
        l.credit = g.value(kColCredit, r);
        l.creditRed = g.storedCode(kColCredit, r) == kNegative;
        l.itemClassIds = lineList(g, kColClassIds, r).join(QLatin1Char(','));
        l.itemIds = lineList(g, kColItemIds, r).join(QLatin1Char(','));
        l.settlementId = g.text(kColSettleId, r).trimmed().toLongLong();
        l.settlementNo = g.text(kColSettleNo, r);
        l.detailId = g.text(kColDetailId, r).trimmed().toLongLong();
        l.entryId = g.storedId(kColRowHeader, r).trimmed().toInt();
        out.append(l);
    }
    return out;
}

void writeBackLines(ui::EntryGrid& g, const VoucherDraft& draft, bool newVoucher)
{
    for (const VoucherLine& l : draft.lines) {
        if (l.accountCode.trimmed().isEmpty())
            continue;
        g.setStoredId(kColRowHeader, l.row, QString::number(l.entryId));
        if (newVoucher && l.itemClassIds.isEmpty())
            g.setText(kColDetailId, l.row, QStringLiteral("0"));
    }
}

// ---------------------------------------------------------------- set-up

VoucherLines::VoucherLines(ui::EntryGrid& lines, ui::TotalsStrip& totals, ui::EntryGrid& items,
                           QComboBox& settleMethod, QLineEdit& settleNo, QObject* parent)
    : QObject(parent), lines_(lines), totals_(totals)
{
    sub_ = new ItemSubGrid(lines, items, settleMethod, settleNo, this);
    grid_ = new VoucherGrid(lines, totals, *this, this);
    sub_->shareRejectedText(grid_->rejectedMemo());
    // After the grid's own arithmetic: the amount in the line's currency
    // follows price times quantity until a value is written into it.
    connect(&lines_, &ui::EntryGrid::editChange, this, &VoucherLines::followPriceTimesQuantity);
    connect(&lines_, &ui::EntryGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers mods) {
        if (key == kEnterItemsKey && (mods & ~Qt::KeypadModifier) == kEnterItemsModifier) {
            enterItems();
            key = 0;
        }
    });
}

bool VoucherLines::enterItems()
{
    ui::EntryGrid& g = lines_;
    const int col = g.activeCol(), row = g.activeRow();
    if (col < 0 || row < 1)
        return false;
    g.commitEdit();
    if (!g.isReadOnly()) {
        bool cancel = false;
        grid_->leaveCell(col, row, kColExp, row, cancel);
        if (cancel)
            return false;
    }
    return sub_->enter();
}

VoucherLines::~VoucherLines() = default;

// ---------------------------------------------------------------- checkNumber

bool VoucherLines::checkNumber(short kind, const QString& code, int, int row, int newCol)
{
    ModuleState& st = state();
    std::optional<AccountLookup> account;
    std::optional<CurrencyRef> currency;
    std::optional<UnitRef> unit;
    std::optional<QString> explanation;
    {
        auto s = st.scope(&lines_);
        if (!s)
            return false;
        const bool ok = s.run([&](db::Connection& c) {
            switch (kind) {
            case kLookupAccount: account = findAccount(c, code); break;
            case kLookupCurrency: currency = findCurrency(c, code); break;
            case kLookupUnit: unit = findUnit(c, code); break;
            case kLookupExplanation: explanation = findExplanation(c, code); break;
            default: break;
            }
        });
        if (!ok)
            return false;
    }
    if (account) {
        fillAccount(*account, row, newCol);
        return true;
    }
    if (currency) {
        lines_.setText(kColCurrency, row, currency->name);
        lines_.setStoredId(kColCurrency, row, QString::number(currency->id));
        lines_.setStoredCode(kColCurrency, row, currency->code);
        lines_.setValue(kColRate, row, currency->rate.value_or(Decimal(1)));
        return true;
    }
    if (unit) {
        lines_.setText(kColUnit, row, unit->name);
        lines_.setStoredId(kColUnit, row, QString::number(unit->id));
        lines_.setStoredCode(kColUnit, row, unit->code);
        return true;
    }
    if (explanation) {
        lines_.setText(kColExp, row, *explanation);
        return true;
    }
    return false;
}

void VoucherLines::showQuantityColumns()
{
    for (int c = kColCurrency; c <= kColQty; ++c) {
        lines_.setColumnHidden(c, false);
        totals_.setColumnHidden(c, false);
    }
}

void VoucherLines::fillAccount(const AccountLookup& a, int row, int newCol)
{
    ui::EntryGrid& g = lines_;
    const QString id = QString::number(a.id);
    g.setText(kColAccount, row, a.number + QStringLiteral(" -- ") + a.fullName);
    // Another account than the row had: its items and settlement go.
    if (g.storedId(kColAccount, row) != id) {
        for (int c = kColClassNames; c <= kColSettleNo; ++c)
            g.clearCell(c, row);
        sub_->clearAll();
    }
    g.setStoredCode(kColAccount, row, a.number);
    g.setStoredId(kColAccount, row, id);

    const bool toCurrency = newCol == kColCurrency;
    if (a.currency)
        g.setText(kColCurrency, row, toCurrency ? a.currency->code : a.currency->name);
    else
        g.setText(kColCurrency, row, QString());
    g.setStoredId(kColCurrency, row, QString::number(a.currencyRule));
    g.setStoredCode(kColCurrency, row, a.currency ? a.currency->code : QString());
    if (a.currency && a.currency->rate)
        g.setValue(kColRate, row, *a.currency->rate);
    else
        g.setText(kColRate, row, QString());

    g.setStoredId(kColUnit, row, QString::number(a.unitId));
    g.setStoredCode(kColUnit, row, a.unitCode);
    g.setText(kColUnit, row, a.unitName);

    g.setText(kColUnitGroup, row, QString::number(a.unitGroupId));
    g.setText(kColCash, row, flag(a.cash));
    g.setText(kColBank, row, QString::number(a.bank));
    g.setText(kColDC, row, QString::number(a.dc));

    const bool quantity = a.unitGroupId != 0;
    for (int c : {kColPrice, kColQty, kColUnit})
        g.setLocked(c, row, !quantity);
    if (quantity)
        showQuantityColumns();
    setPriceTimesQuantity(row);

    if (a.bank == 1) {
        sub_->settleMethod().setEnabled(true);
        sub_->settleNo().setEnabled(true);
        sub_->settleNo().clear();
    } else {
        sub_->settleMethod().setEnabled(false);
        sub_->settleNo().setEnabled(false);
    }

    if (a.currencyRule == 1) {
        for (int c : {kColAmountFor, kColCurrency, kColRate})
            g.setLocked(c, row, true);
    } else if (a.currencyRule == 0) {
        const std::optional<CurrencyRef>& f = a.firstForeign;
        g.setText(kColCurrency, row, f ? (toCurrency ? f->code : f->name) : QString());
        g.setStoredId(kColCurrency, row, QString::number(f ? f->id : 0));
        g.setStoredCode(kColCurrency, row, f ? f->code : QString());
        g.setValue(kColRate, row, f && f->rate ? *f->rate : Decimal());
        for (int c : {kColCurrency, kColRate, kColAmountFor})
            g.setLocked(c, row, false);
        showQuantityColumns();
    } else {
        g.setLocked(kColAmountFor, row, false);
        g.setLocked(kColCurrency, row, true);
        g.setLocked(kColRate, row, a.currency && a.currency->fixRate);
        showQuantityColumns();
    }

    QStringList names, ids;
    for (const ItemClassRef& k : a.classes) {
        names.append(k.name);
        ids.append(QString::number(k.id));
    }
    sub_->showClasses(names, ids);
    sub_->setShownRow(row);
    setLineList(g, kColClassNames, row, names);
    setLineList(g, kColClassIds, row, ids);
}

// The amount in the line's currency as the cell formula G r * H r: kept as
// the cell's tag while the cell follows price times quantity.
void VoucherLines::setPriceTimesQuantity(int row)
{
    lines_.setTag(kColAmountFor, row, QStringLiteral("G%1*H%1").arg(row));
}

void VoucherLines::followPriceTimesQuantity(int col, int row)
{
    if (col == kColAmountFor) {
        lines_.setTag(kColAmountFor, row, QString()); // a typed value ends the formula
        return;
    }
    if ((col != kColPrice && col != kColQty) || lines_.tag(kColAmountFor, row).isEmpty())
        return;
    const auto price = Decimal::parse(lines_.text(kColPrice, row).trimmed());
    const auto qty = Decimal::parse(lines_.text(kColQty, row).trimmed());
    if (!price || !qty)
        return;
    try {
        lines_.setValue(kColAmountFor, row, *price * *qty);
    } catch (const std::exception&) {
        // Too large to hold: the cell keeps what it showed.
    }
}

// ---------------------------------------------------------------- pickers

void VoucherLines::getExpInfo(int col)
{
    voucher::getExpInfo(lines_, col);
}

void VoucherLines::getAccountInfo(int col)
{
    voucher::getAccountInfo(lines_, col);
}

void VoucherLines::getCurrencyInfo(int col)
{
    voucher::getCurrencyInfo(lines_, col);
}

void VoucherLines::getMeasureUnitInfo(int row)
{
    voucher::getMeasureUnitInfo(lines_, row);
}

// ---------------------------------------------------------------- row check

bool VoucherLines::refuse(const QString& text, int col, int row)
{
    ui::warn(&lines_, state().gTitle, text);
    refused_ = true;
    lines_.setActiveCell(col, row);
    return false;
}

bool VoucherLines::checkEntryQtyAmount(int rowLeft, int rowEntered)
{
    const ui::EntryGrid& g = lines_;
    const int r = rowLeft;
    if (g.text(kColAccount, r).trimmed().isEmpty() || machineMade_) {
        setVoucherInfo(rowLeft, rowEntered);
        return true;
    }
    if (rowLeft != rowEntered && g.value(kColDebit, r).isZero() && g.value(kColCredit, r).isZero())
        return refuse(rowcheck::kZeroAmount, kColDebit, r);
    const QString group = g.text(kColUnitGroup, r).trimmed();
    if (!group.isEmpty() && group != QLatin1String("0")) {
        if (g.value(kColPrice, r).isZero())
            return refuse(rowcheck::kZeroPrice, kColPrice, r);
        if (g.value(kColQty, r).isZero())
            return refuse(rowcheck::kZeroQuantity, kColQty, r);
        if (g.text(kColUnit, r).trimmed().isEmpty())
            return refuse(rowcheck::kNoUnit, kColUnit, r);
    }
    if (g.text(kColCurrency, r).trimmed().isEmpty())
        return refuse(rowcheck::kNoCurrency, kColCurrency, r);
    if (g.storedId(kColCurrency, r).trimmed() != QLatin1String("1") && g.value(kColAmountFor, r).isZero())
        return refuse(rowcheck::kNoForeignAmount, kColAmountFor, r);
    if (g.value(kColRate, r).isZero())
        return refuse(rowcheck::kZeroRate, kColRate, r);
    if (const int missing = sub_->firstRowWithoutItem(); missing > 0) {
        ui::EntryGrid& items = sub_->grid();
        ui::warn(&lines_, state().gTitle, rowcheck::kNoItem);
        items.setActiveCell(kSubColItem, missing);
        items.setFocus();
        refused_ = true;
        sub_->unlockItems();
        return false;
    }
    setVoucherInfo(rowLeft, rowEntered);
    return true;
}

// ---------------------------------------------------------------- saves

void VoucherLines::afterSave(bool saved, const SaveAnswer& answer, VoucherDraft& draft, bool newVoucher)
{
    if (saved)
        writeBackLines(lines_, draft, newVoucher);
    else if (answer.outcome == SaveOutcome::Unbalanced) {
        // The sub-grid follows the cursor to row 1, so that it never shows
        // the items of one line while the cursor is on another.
        sub_->setVoucherInfo(sub_->shownRow(), 1);
        lines_.setActiveCell(kColExp, 1);
        lines_.setFocus();
    }
}

bool VoucherLines::runSave(VoucherDraft& draft, QWidget* parent, SaveAnswer* answer, bool newVoucher)
{
    sub_->storeShown();
    draft.lines = draftLines(lines_);
    SaveAnswer a;
    const bool saved =
        newVoucher ? saveNewVoucher(draft, parent, &a) : saveEditedVoucher(draft, parent, &a);
    afterSave(saved, a, draft, newVoucher);
    if (answer)
        *answer = a;
    return saved;
}

bool VoucherLines::saveNew(VoucherDraft& draft, QWidget* parent, SaveAnswer* answer)
{
    return runSave(draft, parent, answer, true);
}

bool VoucherLines::saveEdited(VoucherDraft& draft, QWidget* parent, SaveAnswer* answer)
{
    return runSave(draft, parent, answer, false);
}

} // namespace qz::voucher

/*
 * Looks up a code typed in the voucher grid and writes the result into the cells of its row.
 * lookUpCode fetches the record; fillCodeCell takes over a currency or unit, while fillAccountLine
 * rewrites the cells that depend on the account, their locks and the item sub-grid. Cells keep an
 * id and a code beside the shown text, so the text can change form without losing what it stands
 * for. A tag on the amount cell links it to price and quantity until an amount is typed.
 */
#include "components/voucher/entry/accountline.h"

#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/lineitems.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/vouchergridlinks.h"
#include "components/voucher/mdlmain.h"
#include "platform/ui/entrygrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <exception>

namespace qz::voucher {

// Two kinds of failure stay apart: nullopt means that the connection or the query failed, while a
// CodeLookup with no member set means that nothing bears the code or that the kind is not one of
// the four.
std::optional<CodeLookup> lookUpCode(short kind, const QString& code, QWidget* parent)
{
    CodeLookup found;
    auto s = state().scope(parent);
    if (!s)
        return std::nullopt;
    const bool ok = s.run([&](db::Connection& c) {
        switch (kind) {
        case kLookupAccount: found.account = findAccount(c, code); break;
        case kLookupCurrency: found.currency = findCurrency(c, code); break;
        case kLookupUnit: found.unit = findUnit(c, code); break;
        case kLookupExplanation: found.explanation = findExplanation(c, code); break;
        default: break;
        }
    });
    if (!ok)
        return std::nullopt;
    return found;
}

bool fillCodeCell(ui::EntryGrid& g, const CodeLookup& found, int row)
{
    if (const std::optional<CurrencyRef>& c = found.currency) {
        g.setText(kColCurrency, row, c->name);
        g.setStoredId(kColCurrency, row, QString::number(c->id));
        g.setStoredCode(kColCurrency, row, c->code);
        // A currency without a rate gets 1 here, whereas fillAccountLine leaves the rate empty or
        // sets it to zero.
        g.setValue(kColRate, row, c->rate.value_or(Decimal(1)));
        return true;
    }
    if (const std::optional<UnitRef>& u = found.unit) {
        g.setText(kColUnit, row, u->name);
        g.setStoredId(kColUnit, row, QString::number(u->id));
        g.setStoredCode(kColUnit, row, u->code);
        return true;
    }
    // An account or explanation result also ends here, so false means "not handled by this
    // function", not "code not found".
    return false;
}

void fillAccountLine(ui::EntryGrid& g, ItemSubGrid& sub, const AccountLookup& a, int row, int newCol)
{
    const QString id = QString::number(a.id);
    g.setText(kColAccount, row, a.number + QStringLiteral(" -- ") + a.fullName);
    // Another account than the row had: its items and settlement go.
    if (g.storedId(kColAccount, row) != id) {
        // Clears every column from kColClassNames to kColSettleNo, so the loop relies on the order
        // of the column constants: a column inserted between them is wiped too.
        for (int c = kColClassNames; c <= kColSettleNo; ++c)
            g.clearCell(c, row);
        sub.clearAll();
    }
    g.setStoredCode(kColAccount, row, a.number);
    // Must stay after the comparison above; stored earlier, the id would always match and the old
    // account's items would remain on the row.
    g.setStoredId(kColAccount, row, id);

    // When the user is moving into the currency column the cell shows the code, otherwise the
    // name. The stored id and code are the same either way.
    const bool toCurrency = newCol == kColCurrency;
    if (a.currency)
        g.setText(kColCurrency, row, toCurrency ? a.currency->code : a.currency->name);
    else
        g.setText(kColCurrency, row, QString());
    // The rule itself serves as the stored currency id. Rule 0 stands for no particular currency
    // and is replaced further down by the id of the first foreign one.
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
    g.setText(kColBank, row, QString::number(a.bank));
    g.setText(kColDC, row, QString::number(a.dc));

    // An account without a unit group carries no quantities, so price, quantity and unit are
    // locked for it.
    const bool quantity = a.unitGroupId != 0;
    for (int c : {kColPrice, kColQty, kColUnit})
        g.setLocked(c, row, !quantity);
    setPriceTimesQuantity(g, row);

    sub.enableSettlement(a.bank == 1, true);

    // Rule 1 locks all three currency cells. Rule 0 leaves them open and proposes the first
    // foreign currency. Any other rule fixes the currency, opens the foreign amount and locks the
    // rate only if that currency has a fixed rate.
    if (a.currencyRule == 1) {
        for (int c : {kColAmountFor, kColCurrency, kColRate})
            g.setLocked(c, row, true);
    } else if (a.currencyRule == 0) {
        // May be empty; the row then shows no currency, stores id 0 and gets a zero rate.
        const std::optional<CurrencyRef>& f = a.firstForeign;
        g.setText(kColCurrency, row, f ? (toCurrency ? f->code : f->name) : QString());
        g.setStoredId(kColCurrency, row, QString::number(f ? f->id : 0));
        g.setStoredCode(kColCurrency, row, f ? f->code : QString());
        g.setValue(kColRate, row, f && f->rate ? *f->rate : Decimal());
        for (int c : {kColCurrency, kColRate, kColAmountFor})
            g.setLocked(c, row, false);
    } else {
        g.setLocked(kColAmountFor, row, false);
        g.setLocked(kColCurrency, row, true);
        g.setLocked(kColRate, row, a.currency && a.currency->fixRate);
    }

    // Names and ids are filled in step, so position n in one list belongs to position n in the
    // other. Both go to the sub-grid and into the row's own cells.
    QStringList names, ids;
    for (const ItemClassRef& k : a.classes) {
        names.append(k.name);
        ids.append(QString::number(k.id));
    }
    sub.showClasses(names, ids);
    sub.setShownRow(row);
    setLineList(g, kColClassNames, row, names);
    setLineList(g, kColClassIds, row, ids);
}

void setPriceTimesQuantity(ui::EntryGrid& g, int row)
{
    // Both %1 take the row number, so row 3 gets "G3*H3". followPriceTimesQuantity only tests
    // whether the tag is empty and does not evaluate the text.
    g.setTag(kColAmountFor, row, QStringLiteral("G%1*H%1").arg(row));
}

void followPriceTimesQuantity(ui::EntryGrid& g, int col, int row)
{
    if (col == kColAmountFor) {
        g.setTag(kColAmountFor, row, QString()); // a typed value ends the formula
        return;
    }
    // Only an edit of price or quantity recalculates, and only while the tag is still there; after
    // a typed amount the two can change without overwriting it.
    if ((col != kColPrice && col != kColQty) || g.tag(kColAmountFor, row).isEmpty())
        return;
    const auto price = Decimal::parse(g.text(kColPrice, row).trimmed());
    const auto qty = Decimal::parse(g.text(kColQty, row).trimmed());
    // If either cell is empty or not a number, the amount stays as it is. With price 2.5 and
    // quantity 4 it becomes 10.
    if (!price || !qty)
        return;
    try {
        g.setValue(kColAmountFor, row, *price * *qty);
    } catch (const std::exception&) {
        // Too large to hold: the cell keeps what it showed.
    }
}

} // namespace qz::voucher

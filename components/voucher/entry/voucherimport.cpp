/*
 * Copies a template voucher into the open voucher form in two stages. The first reads the
 * template's rows, the item lists of each row and a fallback currency into memory; if the
 * connection or the read fails, the form is left untouched. The second writes one grid line per
 * template row, the cells first and then the locks that depend on the line's currency and unit
 * group. The item grid, the totals and the header values follow once the lines are in place.
 */
#include "components/voucher/entry/voucherimport.h"

#include "components/voucher/entry/accountline.h"
#include "components/voucher/entry/lineitems.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/vouchergrid.h"
#include "components/voucher/entry/voucherlines.h"
#include "components/voucher/entry/voucherload.h"
#include "components/voucher/entry/voucherlookup.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/msvoucheritems.h"
#include "components/voucher/templates/msvoucherload.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/totalsstrip.h"

namespace qz::voucher {

namespace {

// Takes the lock state both ways because a line may be written into a row already in use: passing
// false also clears a lock left by the row's former content.
void lockCells(ui::EntryGrid& g, int row, std::initializer_list<int> cols, bool locked)
{
    for (int col : cols)
        g.setLocked(col, row, locked);
}

// Columns 3 to 8 shown in the entry grid and its totals strip.
void showForeignColumns(VoucherGrid& vg)
{
    // Relies on the columns from currency to quantity being numbered without a gap. Grid and strip
    // change together so that the totals stay under their columns.
    for (int col = kColCurrency; col <= kColQty; ++col) {
        vg.grid().setColumnHidden(col, false);
        vg.totals().setColumnHidden(col, false);
    }
}

// A debit or credit as the template holds it: written only when not 0, with
// its sign in the number, drawn black without the negative marker.
void writeAmount(ui::EntryGrid& g, int col, int row, const Decimal& v)
{
    if (v.isZero())
        return;
    markAmountSign(g, col, row, false);
    g.setValue(col, row, v);
}

// The rows a template's lines are written into, and the currency a line
// without one receives.
struct ImportSource {
    db::Recordset rows;
    // Runs parallel to rows: items.at(r) belongs to template row r, so exactly one entry must be
    // appended per row read.
    QVector<LineItemLists> items; // per row
    // Empty when no such currency was found; a line without a currency then gets id 0, blank code
    // and name, and rate 0.
    std::optional<CurrencyRef> firstForeign;
};

// r counts template rows from 0, while row is the grid row, which the caller must already have
// made available.
void writeLine(VoucherGrid& vg, const ImportSource& src, int r, int row)
{
    ui::EntryGrid& g = vg.grid();
    const db::Recordset& rs = src.rows;
    const auto text = [&](const char* f) { return rs.text(r, QString::fromLatin1(f)); };
    const auto id = [&](const char* f) { return QString::number(rs.toInt64(r, QString::fromLatin1(f))); };
    const auto dec = [&](const char* f) { return rs.toDecimal(r, QString::fromLatin1(f)); };

    g.setText(kColExp, row, text("fexp"));
    g.setText(kColAccount, row, text("fAccountidName"));
    g.setStoredCode(kColAccount, row, text("fAccountIdNumber"));
    g.setStoredId(kColAccount, row, id("faccountId"));
    // This id, not the one stored in the cell, also picks the locks further down. A line with 0
    // may receive the fallback currency here and still counts as 0 there, so its currency cell
    // stays open.
    const qint64 currency = rs.toInt64(r, QStringLiteral("fcurrencyId"));
    if (currency == 0) {
        const std::optional<CurrencyRef>& f = src.firstForeign;
        g.setStoredId(kColCurrency, row, QString::number(f ? f->id : 0));
        g.setStoredCode(kColCurrency, row, f ? f->code : QString());
        g.setText(kColCurrency, row, f ? f->name : QString());
        // The rate is optional in its own right: a currency found without one gives 0.
        g.setValue(kColRate, row, f && f->rate ? *f->rate : Decimal());
    } else {
        g.setStoredId(kColCurrency, row, QString::number(currency));
        g.setStoredCode(kColCurrency, row, text("fCurrencyidNumber"));
        g.setText(kColCurrency, row, text("fCurrencyidName"));
        g.setValue(kColRate, row, dec("fRate"));
    }
    g.setValue(kColAmountFor, row, dec("fYBAmount"));
    g.setStoredId(kColUnit, row, id("fMeasureUnitId"));
    g.setStoredCode(kColUnit, row, text("fMeasureUnitIdNumber"));
    g.setText(kColUnit, row, text("fMeasureUnitIdName"));
    g.setValue(kColPrice, row, dec("fPrice"));
    g.setValue(kColQty, row, dec("fQty"));
    writeAmount(g, kColDebit, row, dec("fJF"));
    writeAmount(g, kColCredit, row, dec("fDF"));
    const qint64 group = rs.toInt64(r, QStringLiteral("fUnitGroupId"));
    g.setText(kColUnitGroup, row, QString::number(group));
    g.setText(kColCash, row, text("fCash"));
    g.setText(kColBank, row, text("f4"));
    // The lists keep the order in which fA1 to fA5 were read, so fA1 lands in kColClassNames and
    // fA5 four columns further on.
    for (int k = 0; k < 5; ++k)
        setLineList(g, kColClassNames + k, row, src.items.at(r)[k]);
    g.setText(kColDC, row, text("fDC"));

    // Quantities.
    lockCells(g, row, {kColUnit, kColPrice, kColQty}, group == 0);
    if (group != 0)
        showForeignColumns(vg);
    setPriceTimesQuantity(g, row);
    // Currency.
    if (currency == 1) {
        lockCells(g, row, {kColAmountFor, kColCurrency, kColRate}, true);
    } else if (currency == 0) {
        lockCells(g, row, {kColAmountFor, kColCurrency, kColRate}, false);
        showForeignColumns(vg);
    } else {
        // The template names the currency, so that cell is fixed, while its rate and original
        // amount can still be edited.
        g.setLocked(kColAmountFor, row, false);
        g.setLocked(kColCurrency, row, true);
        g.setLocked(kColRate, row, false);
        showForeignColumns(vg);
    }
}

} // namespace

bool getVoucherInfoFromMS(VoucherForm& form, VoucherLines& lines, qint64 interId,
                          const std::function<bool(qint64)>& wordListed)
{
    ModuleState& st = state();
    auto s = st.scope(form.window);
    if (!s)
        return false;
    ImportSource src;
    const bool read = s.run([&](db::Connection& c) {
        src.rows = readMSVoucherRows(c, interId);
        for (int r = 0; r < src.rows.count(); ++r) {
            const auto f = [&](const char* name) { return src.rows.text(r, QString::fromLatin1(name)); };
            src.items.append(storedItemLists(c, {f("fA1"), f("fA2"), f("fA3"), f("fA4"), f("fA5")}));
        }
        src.firstForeign = firstForeignCurrency(c);
    });
    if (!read)
        return false;
    s.close();

    VoucherGrid& vg = form.grid;
    ui::EntryGrid& g = vg.grid();
    const int count = src.rows.count();
    // With data down to row 9 and three template lines, rows 9, 10 and 11 are written, and a grid
    // of 10 rows grows to 11 and then 12. An empty grid starts at row 1.
    const int start = std::max(g.lastDataRow(), 1);
    // Written as loaded: no arithmetic runs while the cells are filled.
    const short loading = st.gVoucherLoading;
    // The former value is put back afterwards instead of 0, so a load already in progress keeps
    // its flag. A return added inside the loop would have to restore it too.
    st.gVoucherLoading = 1;
    for (int r = 0; r < count; ++r) {
        const int row = start + r;
        // One empty row always stays below the last line written.
        if (row + 1 > g.rowCount())
            g.setRowCount(row + 1);
        writeLine(vg, src, r, row);
    }
    st.gVoucherLoading = loading;

    lines.setVoucherInfo(0, std::max(g.activeRow(), 1));
    // The totals are taken once here, after the last line, since filling the cells does not update
    // them.
    vg.setSumCell(kColDebit);
    vg.setSumCell(kColCredit);

    if (count > 0) {
        form.header.attachments = QString::number(src.rows.toInt64(0, QStringLiteral("fFJNum")));
        // Like the attachments, the word is read from the first row, hence the check for an empty
        // template.
        const qint64 word = src.rows.toInt64(0, QStringLiteral("fVoucherKey"));
        // The word of the template when the list holds it, with the number
        // it proposes; otherwise the word shown stays.
        if (word != 0 && (!wordListed || wordListed(word)))
            changeVoucherWord(form, word);
    }
    return true;
}

} // namespace qz::voucher

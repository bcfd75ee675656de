/*
 * Copies the rows of one template into the entry grid and hands back the header fields they carry.
 * readMSVoucherRows supplies the recordset in line order, and showMSVoucherLines then walks it
 * once, filling the cells of each line before setting that line's locks. Ids and codes go into the
 * stored parts of a cell and names into its text; the save later takes its ids from those stored
 * parts.
 */
#include "components/voucher/templates/msvoucherload.h"

#include "components/voucher/entry/lineitems.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/templates/msvoucheritems.h"
#include "platform/ui/entrygrid.h"

namespace qz::voucher {

namespace {

const QColor kRed(255, 0, 0);

void lockCells(ui::EntryGrid& g, int row, std::initializer_list<int> cols, bool locked)
{
    for (int col : cols)
        g.setLocked(col, row, locked);
}

} // namespace

db::Recordset readMSVoucherRows(db::Connection& c, qint64 interId)
{
    return c.query(QStringLiteral("SELECT * FROM vWMSVoucher WHERE finterid = ? ORDER BY fentryid"), {interId});
}

MSVoucherHeader showMSVoucherLines(ui::EntryGrid& g, db::Connection& c, const db::Recordset& rs)
{
    // These helpers take the row and a Latin-1 field name and read from rs, which they hold by
    // reference.
    const auto text = [&](int r, const char* f) { return rs.text(r, QString::fromLatin1(f)); };
    const auto id = [&](int r, const char* f) { return QString::number(rs.toInt64(r, QString::fromLatin1(f))); };
    const auto dec = [&](int r, const char* f) { return rs.toDecimal(r, QString::fromLatin1(f)); };
    const auto isNull = [&](int r, const char* f) { return rs.isNull(r, QString::fromLatin1(f)); };

    MSVoucherHeader h;
    for (int r = 0; r < rs.count(); ++r) {
        // Grid row 0 holds the column captions, so record 0 goes to row 1.
        const int row = r + 1;
        if (row > g.rowCount())
            g.setRowCount(row);
        // Overwritten on every pass, so the last row's values remain.
        h.name = text(r, "fname");
        h.attachments = text(r, "fFJNum");
        h.wordId = rs.toInt64(r, QStringLiteral("fVoucherKey"));
        h.typeId = rs.toInt64(r, QStringLiteral("fTypeid"));

        g.setStoredId(kColRowHeader, row, text(r, "fentryid"));
        g.setText(kColExp, row, text(r, "fexp"));
        g.setStoredId(kColAccount, row, id(r, "faccountId"));
        g.setStoredCode(kColAccount, row, text(r, "fAccountIdNumber"));
        g.setText(kColAccount, row, text(r, "fAccountIdNumber") + QStringLiteral("--") + text(r, "fAccountidName"));
        g.setStoredId(kColCurrency, row, id(r, "fcurrencyId"));
        g.setStoredCode(kColCurrency, row, text(r, "fCurrencyidNumber"));
        g.setText(kColCurrency, row, text(r, "fCurrencyidName"));
        g.setValue(kColRate, row, dec(r, "fRate"));
        g.setValue(kColAmountFor, row, dec(r, "fYBAmount"));
        g.setStoredId(kColUnit, row, id(r, "fMeasureUnitId"));
        g.setStoredCode(kColUnit, row, text(r, "fMeasureUnitIdNumber"));
        g.setText(kColUnit, row, text(r, "fMeasureUnitIdName"));
        for (const auto& [col, field] : {std::pair{kColPrice, "fPrice"}, std::pair{kColQty, "fQty"},
                                         std::pair{kColDebit, "fJF"}, std::pair{kColCredit, "fDF"}}) {
            const Decimal v = dec(r, field);
            // A zero writes neither value nor colour to the cell.
            if (v.isZero())
                continue;
            g.setValue(col, row, v);
            // The test runs for all four columns, so a negative price or quantity turns red as
            // well.
            if (v.isNegative())
                g.setTextColor(col, row, kRed);
        }
        g.setText(kColUnitGroup, row, id(r, "fUnitGroupId"));
        g.setText(kColCash, row, text(r, "fCash"));
        g.setText(kColBank, row, text(r, "f4"));
        // The view gives the five lists as fA1 to fA5; its f4 fills the bank column and its f2 is
        // the quantity flag, so the names must not be mixed up with f1 to f5 of the entry table.
        const LineItemLists items = storedItemLists(
            c, {text(r, "fA1"), text(r, "fA2"), text(r, "fA3"), text(r, "fA4"), text(r, "fA5")});
        for (int k = 0; k < 5; ++k)
            setLineList(g, kColClassNames + k, row, items[k]);
        g.setText(kColSettleId, row, text(r, "fJSId"));
        g.setText(kColSettleNo, row, text(r, "fSerialNo"));
        g.setText(kColDetailId, row, QStringLiteral("0"));
        g.setText(kColDC, row, text(r, "fDC"));

        // NULL has to be tested on its own: toInt64 reads it as 0, which would open all three
        // cells instead of leaving their locks alone.
        if (!isNull(r, "fAccountCurrencyId")) {
            const qint64 rule = rs.toInt64(r, QStringLiteral("fAccountCurrencyId"));
            lockCells(g, row, {kColCurrency, kColRate}, rule != 0);
            g.setLocked(kColAmountFor, row, rule == 1);
        }
        // Every flag other than 1 locks the three cells.
        lockCells(g, row, {kColUnit, kColPrice, kColQty}, rs.toInt(r, QStringLiteral("f2")) != 1);
    }
    return h;
}

} // namespace qz::voucher

/*
 * Brings the voucher form to the state of a new, unsaved voucher and proposes its date and number.
 * startNewVoucher empties the header and the grids, then takes the date from newVoucherDate and,
 * when a word is set, the number from proposeVoucherNumber. The word itself is kept, because the
 * number depends on it.
 */
#include "components/voucher/entry/newvoucher.h"

#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/vouchergrid.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/totalsstrip.h"

namespace qz::voucher {

namespace {

// Empties a cell's text and its stored id and code.
void emptyCell(ui::EntryGrid& g, int col, int row)
{
    g.setText(col, row, QString());
    g.setStoredCode(col, row, QString());
    g.setStoredId(col, row, QString());
}

} // namespace

QDate newVoucherDate(const VoucherFormSettings& settings, const QDate& today)
{
    if (settings.newVoucherToday)
        return today;
    // Today's day within the period of the settings. On the 31st with period 2 that date does not
    // exist, so the 1st of period 2 is used; today is the last resort when year and period make no
    // date at all.
    const QDate sameDay(settings.year, settings.period, today.day());
    if (sameDay.isValid())
        return sameDay;
    const QDate first(settings.year, settings.period, 1);
    return first.isValid() ? first : today;
}

VoucherNumberProposal proposeVoucherNumber(db::Connection& conn, const VoucherFormSettings& settings, qint64 wordId)
{
    const db::ProcResult r =
        conn.call(QStringLiteral("sp_WQ_getVoucherNum"),
                  {qint64(settings.year), qint64(settings.period), qint64(settings.numberingMode), wordId});
    return {r.output(QStringLiteral("@F1")).toString(), r.output(QStringLiteral("@f2")).toString()};
}

void startNewVoucher(VoucherForm& form, const QDate& today)
{
    VoucherFormHeader& h = form.header;
    h.machineMade = false;
    h.auditStamp = false;
    h.cashFlowAssigned = false;

    ui::EntryGrid& g = form.grid.grid();
    // Colours and locks are reset along with the contents, so nothing the previous voucher set on
    // a cell carries over.
    for (int row = 1; row <= g.rowCount(); ++row) {
        for (int col = 1; col <= g.columnCount(); ++col) {
            emptyCell(g, col, row);
            g.setTextColor(col, row, Qt::black);
            g.setLocked(col, row, false);
        }
    }
    // A new voucher has no id yet: its word may be chosen.
    h.interId.clear();
    cEnabled(form, true);

    h.reference.clear();
    h.auditor.clear();
    h.poster.clear();
    h.preparer = form.settings.userName;
    h.cashier.clear();

    h.date = newVoucherDate(form.settings, today);
    // Both dates start out equal.
    h.businessDate = h.date;

    ui::TotalsStrip& totals = form.grid.totals();
    for (int col : {int(kColExp), int(kColDebit), int(kColCredit)}) {
        emptyCell(totals, col, 1);
        totals.setTextColor(col, 1, Qt::black);
    }

    ui::EntryGrid& items = form.items;
    for (int row = 1; row <= items.rowCount(); ++row)
        for (int col = 1; col <= items.columnCount(); ++col)
            emptyCell(items, col, row);

    if (h.wordId == 0) {
        // No word to number by (every word disabled): no proposal.
        h.number.clear();
        h.sequence.clear();
    } else if (auto s = state().scope(form.window)) {
        VoucherNumberProposal p;
        // The header takes number and sequence together and only after a successful call;
        // otherwise both keep their former values.
        if (s.run([&](db::Connection& c) { p = proposeVoucherNumber(c, form.settings, h.wordId); })) {
            h.number = p.number;
            h.sequence = p.sequence;
        }
    }

    h.caption = QStringLiteral("记账凭证-新增");
    h.interId.clear();
    h.copyMode = false;
}

} // namespace qz::voucher

/*
 * Gathers the editor's state into a record, checks it, and hands it to the store routines on a
 * connection held for the write alone. Both saves run recordOf first, so a refusal costs no
 * connection and no template id. runWrite then wraps the database work and reports its errors, and
 * markStored touches the grid only after the write has succeeded.
 */
#include "components/voucher/templates/msvouchersave.h"

#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/vouchersave.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/msvoucherstore.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <exception>
#include <functional>
#include <optional>

namespace qz::voucher {

namespace {

// These limits are compared with QString::size, which counts UTF-16 units, so a character outside
// the basic plane counts as two.
constexpr int kMaxName = 255;        // tblModuleVoucher.fName
constexpr int kMaxExplanation = 255; // tblModuleVoucherEntry.fExp
constexpr int kMaxSettleNo = 50;     // tblModuleVoucherEntry.fSerialNo

QWidget* owner(const MSVoucherForm& f)
{
    // Messages belong to the editor's window, or to the grid when the form has none.
    return f.window ? f.window : &f.fps1;
}

bool refuse(const MSVoucherForm& f, const QString& text)
{
    ui::warn(owner(f), state().gTitle, text);
    return false;
}

// A number cell as stored: empty, or no number yet ("-"), is 0.
Decimal numberIn(const ui::EntryGrid& g, int col, int row)
{
    return Decimal::parse(g.text(col, row).trimmed()).value_or(Decimal());
}

qint64 idIn(const QString& text)
{
    // toLongLong gives 0 for an empty or non-numeric text, which is how an empty cell becomes id
    // 0.
    return text.trimmed().toLongLong();
}

// A code cell that shows a text but holds no id: a code that was refused
// (or never resolved) would be stored as no record at all.
bool refusedCodeCell(MSVoucherForm& f)
{
    ui::EntryGrid& g = f.fps1;
    // The cells are tested on every row up to the last one with data, including rows that recordOf
    // later skips for want of an account code.
    const int last = g.lastDataRow();
    for (int row = 1; row <= last; ++row) {
        for (int col : {kColAccount, kColCurrency, kColUnit}) {
            if (g.text(col, row).trimmed().isEmpty() || !g.storedId(col, row).trimmed().isEmpty())
                continue;
            // Row 0 of the column is its caption, which names the faulty cell in the message.
            refuse(f, g.text(col, 0) + QStringLiteral("录入错误!"));
            g.setActiveCell(col, row);
            return true;
        }
    }
    return false;
}

MSVoucherLine lineOf(const ui::EntryGrid& g, int row)
{
    MSVoucherLine l;
    l.entryId = row;
    l.explanation = g.text(kColExp, row).trimmed();
    l.accountId = idIn(g.storedId(kColAccount, row));
    l.currencyId = idIn(g.storedId(kColCurrency, row));
    l.rate = numberIn(g, kColRate, row);
    l.amountFor = numberIn(g, kColAmountFor, row);
    l.unitId = idIn(g.storedId(kColUnit, row));
    l.price = numberIn(g, kColPrice, row);
    l.qty = numberIn(g, kColQty, row);
    l.debit = numberIn(g, kColDebit, row);
    l.credit = numberIn(g, kColCredit, row);
    l.settleId = idIn(g.text(kColSettleId, row));
    // Unlike the explanation, this text is not trimmed, so outer blanks count towards its 50
    // characters.
    l.settleNo = g.text(kColSettleNo, row);
    for (int k = 0; k < 5; ++k)
        l.items[k] = g.text(kColClassNames + k, row);
    return l;
}

// The template as the editor holds it; none after a refusal (shown).
std::optional<MSVoucherRecord> recordOf(MSVoucherForm& f, bool newTemplate)
{
    // Comes first because it also moves the active cell to the entry that needs correcting.
    if (refusedCodeCell(f))
        return std::nullopt;
    if (newTemplate && f.wordId == 0) {
        refuse(f, QStringLiteral("请选择凭证字"));
        return std::nullopt;
    }
    MSVoucherRecord r;
    r.name = f.name.trimmed();
    if (r.name.size() > kMaxName) {
        refuse(f, QStringLiteral("名称不能超过255个字符!"));
        return std::nullopt;
    }
    r.typeId = f.categoryId;
    r.wordId = f.wordId;
    try {
        // boxNumber throws DbError for a text it can't take; it is caught here and shown as a
        // warning, before any database work.
        r.attachments = boxNumber(f.attachments, QStringLiteral("附件数"), 0);
    } catch (const db::DbError& e) {
        refuse(f, e.text());
        return std::nullopt;
    }
    const ui::EntryGrid& g = f.fps1;
    const int last = g.lastDataRow();
    for (int row = 1; row <= last; ++row) {
        // The stored code decides, not the text shown in the cell.
        if (g.storedCode(kColAccount, row).isEmpty())
            continue;
        MSVoucherLine l = lineOf(g, row);
        if (l.explanation.size() > kMaxExplanation) {
            refuse(f, QStringLiteral("第%1行摘要不能超过255个字符!").arg(row));
            return std::nullopt;
        }
        if (l.settleNo.size() > kMaxSettleNo) {
            refuse(f, QStringLiteral("第%1行结算号不能超过50个字符!").arg(row));
            return std::nullopt;
        }
        r.lines.append(std::move(l));
    }
    return r;
}

// After a save each stored line's row header holds its line number.
void markStored(ui::EntryGrid& g, const MSVoucherRecord& r)
{
    for (const MSVoucherLine& l : r.lines)
        g.setStoredId(kColRowHeader, l.entryId, QString::number(l.entryId));
}

// Runs a write on the library's connection, closed again before anything
// is shown. A database error: its description (critical icon, the window's
// caption), false. True when the write answered true.
bool runWrite(const MSVoucherForm& f, const std::function<bool(db::Connection&)>& write)
{
    // Without a connection the save ends here with false and write is never called.
    auto s = state().scope(owner(f));
    if (!s)
        return false;
    QString error;
    try {
        if (write(s.conn()))
            return true;
    } catch (const db::DbError& e) {
        error = e.text();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Closed before the message, so no connection is held while the box waits for the user.
    s.close();
    // An empty error means write itself answered false; the caller then explains why.
    if (!error.isEmpty())
        ui::critical(owner(f), f.caption, error);
    return false;
}

} // namespace

bool insertBill(MSVoucherForm& form)
{
    std::optional<MSVoucherRecord> r = recordOf(form, true);
    if (!r || !runWrite(form, [&](db::Connection& c) {
            r->interId = takeMSVoucherId(c);
            // Set before the insert, so the form holds the new id even when insertMSVoucher
            // throws.
            form.interId = QString::number(r->interId);
            insertMSVoucher(c, *r);
            return true;
        }))
        return false;
    markStored(form.fps1, *r);
    return true;
}

bool updateBill(MSVoucherForm& form)
{
    std::optional<MSVoucherRecord> r = recordOf(form, false);
    if (!r)
        return false;
    bool isId = false;
    r->interId = form.interId.trimmed().toLongLong(&isId);
    // Tells a missing template from the other failures: it stays false when no connection was had
    // or updateMSVoucher threw, so the user sees one message and not two.
    bool gone = false;
    if (!runWrite(form, [&](db::Connection& c) {
            // A form id that is no number counts as gone, and the short circuit keeps it from
            // reaching the database.
            gone = !isId || !updateMSVoucher(c, *r);
            return !gone;
        })) {
        if (gone)
            refuse(form, kMSVoucherGone);
        return false;
    }
    markStored(form.fps1, *r);
    return true;
}

} // namespace qz::voucher

/*
 * Reads the form's settings, its choice lists and stored vouchers, and writes a voucher into the
 * grid and the header values. Reading and filling are kept apart: both result sets of a voucher
 * are complete before the first cell is cleared, so a failed read leaves the form alone. Lines and
 * items come from separate queries and meet through the entry id, which the fill puts into each
 * row header before it hands out the items. After a reload the totals, the cursor and the item
 * grid are brought into step with the new cells, in that order.
 */
#include "components/voucher/entry/voucherload.h"

#include "components/voucher/entry/lineitems.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/newvoucher.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/vouchergrid.h"
#include "components/voucher/entry/voucherlines.h"
#include "database/systeminfo.h"
#include "platform/ui/entrygrid.h"

namespace qz::voucher {

namespace {

namespace si = database::sysinfo;

const QColor kBlack(0, 0, 0);


// Locks or unlocks the cells of columns first to last of a row.
void lockCells(ui::EntryGrid& g, int row, int first, int last, bool locked)
{
    for (int col = first; col <= last; ++col)
        g.setLocked(col, row, locked);
}

// A debit or credit: empty when 0, otherwise the absolute value, red and
// tagged "-1" when negative.
void showAmount(ui::EntryGrid& g, int col, int row, const Decimal& v)
{
    // Nothing is written for 0, so the cell must have been cleared before. An amount of -120.50
    // appears as 120.50 with the red mark, and draftLines turns that mark back into debitRed or
    // creditRed.
    if (v.isZero())
        return;
    g.setValue(col, row, v.isNegative() ? -v : v);
    if (v.isNegative())
        markAmountSign(g, col, row, true);
}

// A coded cell: the name shown, the id and the code kept.
void showCoded(ui::EntryGrid& g, int col, int row, const db::Recordset& rs, int r, const char* idField,
               const char* codeField, const char* nameField)
{
    const QString id = QString::fromLatin1(idField);
    // A null id is kept as "0", the number that stands for "no reference" when the cell is read
    // back.
    g.setStoredId(col, row, rs.isNull(r, id) ? QStringLiteral("0") : rs.text(r, id));
    g.setStoredCode(col, row, rs.text(r, QString::fromLatin1(codeField)));
    g.setText(col, row, rs.text(r, QString::fromLatin1(nameField)));
}

void appendToList(ui::EntryGrid& g, int col, int row, const QString& element)
{
    // The list lives in the cell itself, so each append reads it, adds one element and writes it
    // back. Empty texts are appended too, since skipping one would shift the later elements
    // against the other item columns.
    QStringList list = lineList(g, col, row);
    list.append(element);
    setLineList(g, col, row, list);
}

} // namespace

void readVoucherFormSettings(db::Connection& c, const QString& loginUserId, VoucherFormSettings& s)
{
    // All eight settings come from one call. Testing contains() separates a missing setting from
    // one whose value is 0, which matters for those that must keep their earlier value.
    const QMap<int, QString> v = database::readSettings(
        c, {si::kCurrentYear, si::kCurrentPeriod, si::kVoucherNumberPerYear, si::kNewVoucherToday,
            si::kQuantityDecimals, si::kPriceDecimals, si::kManualVoucherNumber, si::kCopyExplanation});
    const auto number = [&](int code) { return database::settingNumber(v.value(code)); };
    if (v.contains(si::kCurrentYear))
        s.year = number(si::kCurrentYear);
    if (v.contains(si::kCurrentPeriod))
        s.period = number(si::kCurrentPeriod);
    if (v.contains(si::kNewVoucherToday))
        s.newVoucherToday = number(si::kNewVoucherToday) == 1;
    if (v.contains(si::kManualVoucherNumber))
        s.typedNumbers = number(si::kManualVoucherNumber) == 1;
    s.numberingMode = number(si::kVoucherNumberPerYear);
    s.quantityDecimals = number(si::kQuantityDecimals);
    s.priceDecimals = number(si::kPriceDecimals);
    s.copyExplanation = number(si::kCopyExplanation);

    bool numeric = false;
    const qint64 userId = loginUserId.trimmed().toLongLong(&numeric);
    // A login id that is not a number ends the routine without a query; the settings above have
    // been taken over by then.
    if (!numeric)
        return;
    const db::Recordset user =
        c.query(QStringLiteral("SELECT fUserName FROM tblUser WHERE fUserId = ?"), {userId});
    if (!user.isEmpty())
        s.userName = user.text(0, QStringLiteral("fUserName"));
}

QVector<NamedId> readVoucherWords(db::Connection& c, int* standard, bool lastStandard)
{
    // A null fDeleted counts as not deleted and a null fStandard as not standard.
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT fItemId, fName, COALESCE(fStandard, 0) AS fStandard FROM tblVoucherKey "
        "WHERE COALESCE(fDeleted, 0) = 0 ORDER BY fItemId"));
    QVector<NamedId> words;
    if (standard)
        *standard = -1;
    for (int r = 0; r < rs.count(); ++r) {
        words.append({rs.text(r, QStringLiteral("fName")), rs.toInt64(r, QStringLiteral("fItemId"))});
        // Row r of the result is also element r of the list, so r can serve as the index. With
        // fStandard 1 on rows 1 and 3 the answer is 1, or 3 with lastStandard.
        if (standard && (*standard < 0 || lastStandard) && rs.toInt(r, QStringLiteral("fStandard")) == 1)
            *standard = r;
    }
    return words;
}

QVector<NamedId> readSettlementMethods(db::Connection& c)
{
    // A null fIsLock counts as unlocked, so only methods that are expressly locked are left out.
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT fItemId, fName FROM tblItem WHERE fItemClassId = 6 AND COALESCE(fIsLock, 0) = 0 ORDER BY fNumber"));
    QVector<NamedId> methods;
    for (int r = 0; r < rs.count(); ++r)
        methods.append({rs.text(r, QStringLiteral("fName")), rs.toInt64(r, QStringLiteral("fItemId"))});
    return methods;
}

StoredVoucher readStoredVoucher(db::Connection& c, qint64 interId)
{
    StoredVoucher v;
    // The order of this result decides the grid rows: result row 0 becomes grid row 1. The fill
    // asks for the columns by name, so the view must go on offering those names.
    v.lines = c.query(QStringLiteral("SELECT * FROM vwVoucher WHERE finterid = ? ORDER BY forderid"), {interId});
    // One result row for each class of a line's combination: a line with two classes gives two
    // rows. The left joins keep a row whose class or item record is gone, with empty texts.
    // Sorting by class id gives the same order in which findAccount lists an account's classes.
    v.items = c.query(QStringLiteral(
                          "SELECT e.fEntryId AS fEntryId, d.fItemClassId AS fItemClassId, "
                          "COALESCE(k.fItemName, '') AS fItemName, d.fItemId AS fItemId, "
                          "COALESCE(i.fNumber, '') AS fNumber, COALESCE(i.fName, '') AS fName "
                          "FROM tblVoucherEntry e "
                          "JOIN tblItemDetailV d ON d.fDetailId = e.fDetailId "
                          "LEFT JOIN tblItemClass k ON k.fItemClassId = d.fItemClassId "
                          "LEFT JOIN tblItem i ON i.fItemId = d.fItemId "
                          "WHERE e.fInterId = ? AND COALESCE(e.fDetailId, 0) <> 0 "
                          "ORDER BY e.fEntryId, d.fItemClassId"),
                      {interId});
    return v;
}

void showStoredVoucher(VoucherForm& form, const StoredVoucher& v, bool copying)
{
    ui::EntryGrid& g = form.grid.grid();
    VoucherFormHeader& h = form.header;

    // Every cell of the previous voucher goes, hidden values included, so no
    // entry id or combination of it reaches a line of this one.
    for (int row = 1; row <= g.rowCount(); ++row) {
        for (int col = 0; col <= g.columnCount(); ++col) {
            g.clearCell(col, row);
            // The colour is set back for every cell because showAmount marks only negative amounts
            // and leaves the others as they are.
            g.setTextColor(col, row, kBlack);
        }
    }
    // The loop below only ever sets this mark and never takes it away, so it must start as false;
    // one line with fCashFlow 1 is enough. The other values reset here are what a voucher without
    // lines ends up with.
    h.cashFlowAssigned = false;
    h.wordId = 0;
    h.number = QStringLiteral("0");
    h.sequence = QStringLiteral("0");
    h.machineMade = false;

    const db::Recordset& rs = v.lines;
    const auto text = [&](int r, const char* f) { return rs.text(r, QString::fromLatin1(f)); };
    const auto dec = [&](int r, const char* f) { return rs.toDecimal(r, QString::fromLatin1(f)); };
    const auto isNull = [&](int r, const char* f) { return rs.isNull(r, QString::fromLatin1(f)); };

    for (int r = 0; r < rs.count(); ++r) {
        const int row = r + 1;
        if (rs.toInt(r, QStringLiteral("fCashFlow")) == 1)
            h.cashFlowAssigned = true;

        h.reference = text(r, "fReference");
        h.preparer = text(r, "fOperatorName");
        h.auditor = text(r, "fCheckerName");
        h.poster = text(r, "fPosterName");
        h.wordId = rs.toInt64(r, QStringLiteral("fKey"));
        h.number = QString::number(rs.toInt64(r, QStringLiteral("fNum")));
        h.sequence = QString::number(rs.toInt64(r, QStringLiteral("fSequence")));
        h.businessDate = rs.toDate(r, QStringLiteral("fdate1"));
        h.date = rs.toDate(r, QStringLiteral("fdate"));
        h.attachments = QString::number(rs.toInt64(r, QStringLiteral("fFJNum")));
        h.machineMade = rs.toInt(r, QStringLiteral("fJZType")) != 0;

        // The entry id must be in place before the items are handed out, as they find their row by
        // it.
        g.setStoredId(kColRowHeader, row, text(r, "fentryid"));
        g.setText(kColExp, row, text(r, "fExp"));
        g.setStoredId(kColAccount, row, isNull(r, "fAccountId") ? QStringLiteral("0") : text(r, "fAccountId"));
        g.setStoredCode(kColAccount, row, text(r, "fAccountIdNumber"));
        // This text is for display. The saves take the account from the stored id and stored code
        // set above, so its "--" form is never parsed by draftLines.
        g.setText(kColAccount, row, text(r, "fAccountIdNumber") + QStringLiteral("--") + text(r, "fAccountIdAllName"));
        showCoded(g, kColCurrency, row, rs, r, "fCurrencyid", "fCurrencyIdNumber", "fCurrencyIdName");
        g.setValue(kColRate, row, dec(r, "fRate"));
        g.setValue(kColAmountFor, row, dec(r, "fYBAmount"));
        showCoded(g, kColUnit, row, rs, r, "fUnitId", "fUnitIdnumber", "fUnitIdName");
        // A price or quantity of 0 leaves the cell empty, whereas rate and foreign amount are
        // written even when they are 0.
        if (const Decimal price = dec(r, "fPrice"); !price.isZero())
            g.setValue(kColPrice, row, price);
        if (const Decimal qty = dec(r, "fQty"); !qty.isZero())
            g.setValue(kColQty, row, qty);
        showAmount(g, kColDebit, row, dec(r, "fJF"));
        showAmount(g, kColCredit, row, dec(r, "fDF"));
        g.setText(kColUnitGroup, row, text(r, "fUnitGroupId"));
        g.setText(kColCash, row, text(r, "fCash"));
        g.setText(kColBank, row, text(r, "f4"));
        g.setText(kColSettleId, row, text(r, "fjsid"));
        g.setText(kColSettleNo, row, text(r, "fSerialNo"));
        g.setText(kColDetailId, row, text(r, "fdetailid"));
        g.setText(kColDC, row, text(r, "fDC"));

        // What the line's account lets the user change.
        if (!isNull(r, "fAccountCurrencyId")) {
            // Rule 0 opens currency, rate and foreign amount. Rule 1 locks all three. Any other
            // rule, such as 3, fixes currency and rate but leaves the foreign amount open. A null
            // rule changes no lock here.
            const int rule = rs.toInt(r, QStringLiteral("fAccountCurrencyId"));
            g.setLocked(kColCurrency, row, rule != 0);
            g.setLocked(kColRate, row, rule != 0);
            g.setLocked(kColAmountFor, row, rule == 1);
        }
        // Unit, price and quantity can be typed only when f2 is 1.
        lockCells(g, row, kColUnit, kColQty, rs.toInt(r, QStringLiteral("f2")) != 1);

        if (row >= g.rowCount())
            g.insertRows(g.rowCount() + 1);

        // A copy of an audited voucher is a new voucher, so it gets neither the stamp nor the
        // lock.
        const bool audited = rs.toInt(r, QStringLiteral("fStatus")) == 1 && !copying;
        h.auditStamp = audited;
        cEnabled(form, !audited);
    }

    // The items of every line, in the order of its combination's classes.
    const db::Recordset& items = v.items;
    // Taken after the fill, so that it covers every line just written.
    const int last = g.lastDataRow();
    for (int r = 0; r < items.count(); ++r) {
        const QString entryId = items.text(r, QStringLiteral("fEntryId"));
        for (int row = 1; row <= last; ++row) {
            // Ids are compared as text. The first matching row takes the item and ends the search;
            // an item whose entry id is on no row is passed over.
            if (g.storedId(kColRowHeader, row) != entryId)
                continue;
            appendToList(g, kColClassNames, row, items.text(r, QStringLiteral("fItemName")));
            appendToList(g, kColClassIds, row, items.text(r, QStringLiteral("fItemClassId")));
            appendToList(g, kColItemIds, row, items.text(r, QStringLiteral("fItemId")));
            appendToList(g, kColItemCodes, row, items.text(r, QStringLiteral("fNumber")));
            appendToList(g, kColItemTexts, row, items.text(r, QStringLiteral("fName")));
            break;
        }
    }

    // The word of a stored voucher cannot be changed.
    h.wordListEnabled = false;
}

bool showVoucherAsStored(VoucherForm& form, VoucherLines& lines)
{
    // An empty or non-numeric id reads as 0 and ends here, before a connection is opened.
    const qint64 id = form.header.interId.trimmed().toLongLong();
    if (id == 0)
        return false;
    StoredVoucher v;
    {
        // The block ends the scope, and with it the use of the connection, before the form is
        // filled. The result is read into a local voucher, so the form has not been touched if the
        // read fails.
        auto s = state().scope(form.window);
        if (!s || !s.run([&](db::Connection& c) { v = readStoredVoucher(c, id); }))
            return false;
    }
    ui::EntryGrid& g = form.grid.grid();
    // The cursor's place is noted before the fill rebuilds the rows and is restored once they are
    // complete.
    const int col = g.activeCol(), row = g.activeRow();
    showStoredVoucher(form, v, false);
    // This comes before the cursor is set, so that a row check already treats the lines by the
    // reloaded voucher's kind.
    lines.setMachineMade(form.header.machineMade);
    form.grid.refreshTotals();
    g.setActiveCell(col, row);
    // Lines start at row 1, so 0 says that no line is being left: the rows were just rewritten.
    // The row entered is asked from the grid again and not assumed to be the one noted before.
    lines.setVoucherInfo(0, g.activeRow());
    return true;
}

bool changeVoucherWord(VoucherForm& form, qint64 wordId)
{
    // The chosen word stays in the header even when no number can be proposed for it.
    form.header.wordId = wordId;
    auto s = state().scope(form.window);
    if (!s)
        return false;
    // The proposal is filled inside the call and copied only after success, so number and sequence
    // change together or not at all.
    VoucherNumberProposal p;
    if (!s.run([&](db::Connection& c) { p = proposeVoucherNumber(c, form.settings, wordId); }))
        return false;
    form.header.number = p.number;
    form.header.sequence = p.sequence;
    return true;
}

QString periodLabel(const VoucherFormSettings& settings)
{
    return QString::number(settings.year) + QStringLiteral(" 年 第 ") + QString::number(settings.period) +
           QStringLiteral(" 期");
}

} // namespace qz::voucher

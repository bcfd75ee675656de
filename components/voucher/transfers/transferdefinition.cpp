/*
 * Loads one automatic transfer definition into memory for its editor and writes an edited one back
 * as a header row with its lines. Reading takes two queries, one for the header and lines and one
 * for the items, and the entry id is what ties an item to its line afterwards. Both writers end in
 * insertLines, which runs inside the transaction its caller has opened and needs the definition's
 * id settled beforehand. Inserting works out that id under a table lock, while updating clears the
 * old lines and writes the whole set again.
 */
#include "components/voucher/transfers/transferdefinition.h"

#include "platform/db/recordset.h"

namespace qz::voucher {

TransferDefinition readTransferDefinition(db::Connection& c, qint32 id)
{
    TransferDefinition d;
    const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM vwAutoVoucher WHERE finterid = ? ORDER BY fentryid"), {id});
    // Without rows the loop body never runs and the defaults of d stand, so a caller can't tell an
    // unknown id from a definition that has no lines.
    for (int r = 0; r < rs.count(); ++r) {
        // The header repeats on every line.
        d.name = rs.text(r, QStringLiteral("fname"));
        d.periods = rs.text(r, QStringLiteral("fperiod"));
        d.wordId = rs.toInt64(r, QStringLiteral("fkey"));
        TransferDefinitionLine l;
        l.entryId = rs.toInt(r, QStringLiteral("fentryid"));
        l.explanation = rs.text(r, QStringLiteral("fExp"));
        l.accountId = rs.toInt64(r, QStringLiteral("faccountid"));
        l.accountNumber = rs.text(r, QStringLiteral("fAccountIdNumber"));
        l.accountName = rs.text(r, QStringLiteral("fAccountIdname"));
        l.currencyId = rs.toInt64(r, QStringLiteral("fCurrencyid"));
        l.currencyNumber = rs.text(r, QStringLiteral("fCurrencyIdnumber"));
        l.currencyName = rs.text(r, QStringLiteral("fCurrencyIdName"));
        l.dc = rs.toInt(r, QStringLiteral("fdc"));
        l.type = rs.text(r, QStringLiteral("ftype"));
        l.ratio = rs.toDecimal(r, QStringLiteral("fbl"));
        l.fcFormula = rs.text(r, QStringLiteral("fYBAmountFormula"));
        l.qtyFormula = rs.text(r, QStringLiteral("fQtyFormula"));
        l.amountFormula = rs.text(r, QStringLiteral("fAmountFormula"));
        // A line with detail id 0 gets no entry in d.items, because the second query leaves such
        // lines out.
        l.detailId = rs.toInt64(r, QStringLiteral("fdetailid"));
        d.lines.append(l);
    }
    // A class or item gone from its table keeps its place with empty texts,
    // so that the five lists of a line stay aligned.
    const db::Recordset items = c.query(
        QStringLiteral("SELECT e.fEntryId AS fEntryId, v.fItemClassId AS fItemClassId, "
                       "COALESCE(k.fItemName, '') AS fItemName, v.fItemId AS fItemId, "
                       "COALESCE(i.fNumber, '') AS fNumber, COALESCE(i.fName, '') AS fName "
                       "FROM tblAutoVoucherEntry e "
                       "JOIN tblItemDetailV v ON v.fDetailId = e.fDetailId "
                       "LEFT JOIN tblItemClass k ON k.fItemClassId = v.fItemClassId "
                       "LEFT JOIN tblItem i ON i.fItemId = v.fItemId "
                       "WHERE e.fInterId = ? AND e.fDetailId <> 0 "
                       "ORDER BY e.fEntryId, v.fItemClassId"),
        {id});
    // The items form one flat list: a line whose combination holds two classes adds two elements
    // with the same entryId, in class id order. The braces fill TransferLineItem by position, so
    // the values must follow the order in which the struct declares its members.
    for (int r = 0; r < items.count(); ++r)
        d.items.append({items.toInt(r, QStringLiteral("fEntryId")), items.toInt64(r, QStringLiteral("fItemClassId")),
                        items.text(r, QStringLiteral("fItemName")), items.toInt64(r, QStringLiteral("fItemId")),
                        items.text(r, QStringLiteral("fNumber")), items.text(r, QStringLiteral("fName"))});
    return d;
}

namespace {

// A text as stored: an empty one is an empty text, never NULL.
QString text(const QString& s)
{
    // Qt tells a null QString, such as a default-constructed one, from an empty one. Only the null
    // case is replaced here.
    return s.isNull() ? QStringLiteral("") : s;
}

void insertLines(db::Connection& c, qint32 id, const QVector<TransferLineToSave>& lines)
{
    for (const TransferLineToSave& l : lines) {
        // This may create the combination, so it has to come before the insert that stores its id.
        const qint64 detail = getDetailId(c, l.items);
        // The values are bound by position. The quantity formula comes before fYBAmountFormula
        // here, although the struct declares them the other way round; a swap would go unnoticed,
        // since both are texts.
        c.execute(QStringLiteral("INSERT INTO tblAutoVoucherEntry (fInterId, fEntryId, fExp, fAccountId, fCurrencyId, fDC, "
                                 "fType, fbl, fQtyFormula, fYBAmountFormula, fAmountFormula, fDetailId) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, l.entryId, text(l.explanation), l.accountId, l.currencyId, l.dc, text(l.type),
                   QVariant::fromValue(l.ratio), text(l.qtyFormula), text(l.fcFormula), text(l.amountFormula), detail});
    }
}

} // namespace

qint32 insertTransferDefinition(db::Connection& c, const TransferDefinitionToSave& d)
{
    db::Transaction t(c);
    c.lockTable(QStringLiteral("tblAutoVoucher"));
    // MAX gives NULL on an empty table, which COALESCE turns into 0, so the first id is 1. With
    // ids 3 and 7 stored the next is 8: gaps are not filled.
    const qint32 id =
        qint32(c.query(QStringLiteral("SELECT COALESCE(MAX(fInterId), 0) AS id FROM tblAutoVoucher")).toInt64(0, QStringLiteral("id")) + 1);
    c.execute(QStringLiteral("INSERT INTO tblAutoVoucher (fInterId, fName, fPeriod, fKey) VALUES (?, ?, ?, ?)"),
              {id, text(d.name), text(d.periods), d.wordId});
    insertLines(c, id, d.lines);
    t.commit();
    return id;
}

bool updateTransferDefinition(db::Connection& c, qint32 id, const TransferDefinitionToSave& d)
{
    db::Transaction t(c);
    // The lines go before it is known whether the header still exists. If it does not, the return
    // below skips the commit, so this deletion is not kept either.
    c.execute(QStringLiteral("DELETE FROM tblAutoVoucherEntry WHERE fInterId = ?"), {id});
    // A definition deleted meanwhile on another desktop gets no orphan lines.
    if (c.execute(QStringLiteral("UPDATE tblAutoVoucher SET fName = ?, fPeriod = ?, fKey = ? WHERE fInterId = ?"),
                  {text(d.name), text(d.periods), d.wordId, id}) == 0)
        return false;
    insertLines(c, id, d.lines);
    t.commit();
    return true;
}

} // namespace qz::voucher

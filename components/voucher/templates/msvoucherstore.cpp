#include "components/voucher/templates/msvoucherstore.h"

#include "common/maxnum.h"

namespace qz::voucher {

namespace {

// An empty text is stored as '' (a null string would be bound as NULL).
QString text(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

void writeLines(db::Connection& c, const MSVoucherRecord& r)
{
    for (const MSVoucherLine& l : r.lines)
        c.execute(QStringLiteral("INSERT INTO tblModuleVoucherEntry (fInterId, fEntryId, fExp, fAccountId, "
                                 "fCurrencyId, fRate, fYBAmount, fMeasureUnitId, fPrice, fQty, fJF, fDF, fJSId, "
                                 "fSerialNo, f1, f2, f3, f4, f5) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {r.interId, l.entryId, text(l.explanation), l.accountId, l.currencyId, QVariant::fromValue(l.rate),
                   QVariant::fromValue(l.amountFor), l.unitId, QVariant::fromValue(l.price),
                   QVariant::fromValue(l.qty), QVariant::fromValue(l.debit), QVariant::fromValue(l.credit),
                   l.settleId, text(l.settleNo), text(l.items[0]), text(l.items[1]), text(l.items[2]),
                   text(l.items[3]), text(l.items[4])});
}

} // namespace

qint64 takeMSVoucherId(db::Connection& c)
{
    return common::getMaxNum(c, kMSVoucherCounter, 1);
}

void insertMSVoucher(db::Connection& c, const MSVoucherRecord& r)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO tblModuleVoucher (fInterId, fName, fTypeId, fVoucherKey, fFJNum) "
                             "VALUES (?, ?, ?, ?, ?)"),
              {r.interId, text(r.name), r.typeId, r.wordId, r.attachments});
    writeLines(c, r);
    tx.commit();
}

bool updateMSVoucher(db::Connection& c, const MSVoucherRecord& r)
{
    db::Transaction tx(c);
    // The header first: its row lock orders this save against another
    // desktop's save or delete of the same template, and a template deleted
    // meanwhile is found before its lines would be written without it.
    const int changed =
        r.wordId != 0
            ? c.execute(QStringLiteral("UPDATE tblModuleVoucher SET fName = ?, fFJNum = ?, fTypeId = ?, "
                                       "fVoucherKey = ? WHERE fInterId = ?"),
                        {text(r.name), r.attachments, r.typeId, r.wordId, r.interId})
            : c.execute(QStringLiteral("UPDATE tblModuleVoucher SET fName = ?, fFJNum = ?, fTypeId = ? "
                                       "WHERE fInterId = ?"),
                        {text(r.name), r.attachments, r.typeId, r.interId});
    if (changed == 0)
        return false; // rolled back by tx
    c.execute(QStringLiteral("DELETE FROM tblModuleVoucherEntry WHERE fInterId = ?"), {r.interId});
    writeLines(c, r);
    tx.commit();
    return true;
}

} // namespace qz::voucher

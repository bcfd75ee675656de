/*
 * Writes test vouchers and accounts straight into the tables, filling the columns the tests do not
 * care about with fixed values. A voucher's header and lines go in within one transaction under a
 * fresh id, and amounts pass from text to Decimal on the way.
 */
#include "components/ledger-reports/voucher-sum/tests/vouchersumdata.h"

#include "platform/decimal/decimal.h"

namespace qz::ledger::testing {

namespace {

// value() throws on text that is not a number, so a mistyped amount stops the test instead of
// being stored as zero.
QVariant dec(const QString& s)
{
    return QVariant::fromValue(Decimal::parse(s).value());
}

} // namespace

qint64 addSumVoucher(db::Connection& c, const SumVoucher& v)
{
    db::Transaction t(c);
    // The highest id plus one, or 1 in an empty table; the same number also serves as fSequence.
    const qint64 id = c.query("SELECT COALESCE(MAX(fInterId), 0) + 1 AS n FROM tblVoucher").toInt64(0, "n");
    c.execute("INSERT INTO tblVoucher (fInterId, fDate, fDate1, fYear, fPeriod, fKey, fNum, fSequence, fOperator, "
              "fChecker, fPoster, fFJNum, fStatus, fPosted, fCancellation, fReference, fJZType, fAmountSum, "
              "fEntryCount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, ?, 0, ?, ?, '', 0, 0, ?)",
              {id, v.date, v.date, v.date.year(), v.date.month(), v.key, v.num, id, v.attachments, v.posted,
               v.cancelled, int(v.lines.size())});
    int entry = 0;
    for (const SumLine& l : v.lines) {
        ++entry;
        const bool debit = !Decimal::parse(l.jf).value().isZero();
        // Without an amount of its own the line takes its base amount from the side in use: jf "0"
        // and df "50" store 50, while jf "68" with yb "10" stores 10.
        const QString yb = l.yb.isEmpty() ? (debit ? l.jf : l.df) : l.yb;
        c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fOrderId, fExp, fAccountId, fCurrencyId, fRate, "
                  "fYBAmount, fUnitId, fPrice, fQty, fJF, fDF, fJSId, fSerialNo, fDetailId, fCashFlow) "
                  "VALUES (?, ?, ?, '摘要', ?, ?, 1, ?, 0, 0, 0, ?, ?, 0, '', 0, 0)",
                  {id, entry, entry, l.account, l.currency, dec(yb), dec(l.jf), dec(l.df)});
    }
    t.commit();
    return id;
}

// The row gets parent id 0 and itself as root whatever its level, so only the code and the level
// place it in the chart.
void addSumAccount(db::Connection& c, qint64 id, const QString& number, const QString& name, int level, int detail)
{
    c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
              "fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, "
              "f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
              "VALUES (?, ?, ?, ?, ?, 0, ?, 101, 1, 0, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0)",
              {id, number, name, level, detail, id, name});
}

} // namespace qz::ledger::testing

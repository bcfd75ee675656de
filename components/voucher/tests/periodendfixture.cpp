/*
 * Prepares the settings and module state for each test and writes vouchers as one header row plus
 * its entry rows. SetUp finishes the set's settings before the library is initialised on it;
 * voucher() then inserts through the fixture's connection c, and simple() builds on voucher().
 * TearDown closes the library's database before it drops the state.
 */
#include "components/voucher/tests/periodendfixture.h"

#include "components/voucher/mdlmain.h"
#include "platform/decimal/decimal.h"

namespace qz::testing {

void PeriodEndTest::SetUp()
{
    VoucherSetTest::SetUp();
    setSetting(c, 50, QStringLiteral("1"));
    setSetting(c, 53, QStringLiteral("2009"));
    setSetting(c, 54, QStringLiteral("1"));
    // A fresh state drops what an earlier test left in this shared object.
    voucher::state() = voucher::ModuleState();
    voucher::state().init(cs, QStringLiteral("凭证"), QStringLiteral("7"), QStringLiteral("/opt/qz"));
}

void PeriodEndTest::TearDown()
{
    voucher::state().closeDB();
    voucher::state() = voucher::ModuleState();
}

qint64 PeriodEndTest::voucher(const VHead& h, const QVector<VLine>& lines)
{
    // Raised before use, so the first id is 1001; it also fills fSequence.
    const qint64 id = ++nextId_;
    db::Transaction t(c);
    // With period 0 a date of 2009-01-10 gives period 1; fYear follows the date even when h.period
    // is set.
    c.execute("INSERT INTO tblVoucher (fInterId, fDate, fDate1, fYear, fPeriod, fKey, fNum, fSequence, fOperator, "
              "fChecker, fPoster, fFJNum, fStatus, fPosted, fCancellation, fReference, fJZType, fAmountSum, "
              "fEntryCount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 0, ?, ?, ?, '', 0, 0, ?)",
              {id, h.date, h.date, h.date.year(), h.period ? h.period : h.date.month(), h.word, h.number, id, h.status, h.posted,
               h.cancellation, int(lines.size())});
    int entry = 0;
    for (const VLine& l : lines) {
        ++entry;
        const Decimal debit = Decimal::parse(l.debit).value();
        const Decimal credit = Decimal::parse(l.credit).value();
        // Without fc the non-zero side counts: debit 0 and credit 100 give 100.
        const Decimal fc = l.fc.isEmpty() ? (debit.isZero() ? credit : debit) : Decimal::parse(l.fc).value();
        c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fOrderId, fExp, fAccountId, fCurrencyId, fRate, "
                  "fYBAmount, fUnitId, fPrice, fQty, fJF, fDF, fJSId, fSerialNo, fDetailId, fCashFlow) "
                  "VALUES (?, ?, ?, '摘要', ?, ?, 1, ?, 0, 0, 0, ?, ?, 0, '', 0, 0)",
                  {id, entry, entry, l.account, l.currency, QVariant::fromValue(fc), QVariant::fromValue(debit),
                   QVariant::fromValue(credit)});
    }
    t.commit();
    return id;
}

qint64 PeriodEndTest::simple(const VHead& h, const QString& amount)
{
    return voucher(h, {{kCash, amount, "0"}, {kRevenue, "0", amount}});
}

} // namespace qz::testing

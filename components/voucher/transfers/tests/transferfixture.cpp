#include "components/voucher/transfers/tests/transferfixture.h"

#include "components/voucher/mdlmain.h"
#include "components/voucher/transfers/transfergeneration.h"

namespace qz::testing {

void TransferTest::SetUp()
{
    PeriodEndTest::SetUp();
    for (const auto& a : {std::tuple<qint64, const char*, int, int, qint64>{kTransferParent, "2201", 1, 0, kTransferParent},
                          {kTransferParentChild, "2201.01", 2, 1, kTransferParent}})
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fIsLock, fFullName, fUnitGroupId, f1, f2, f3, f4, f5, f6, fCurrencyId, fDetailId) "
                  "VALUES (?, ?, '应付职工薪酬', ?, ?, ?, ?, 201, -1, 0, '应付职工薪酬', 0, 0, 0, 0, 0, 0, 0, 1, 0)",
                  {std::get<0>(a), std::get<1>(a), std::get<2>(a), std::get<3>(a), std::get<4>(a), kTransferParent});
    sheet.addSelfFunction(voucher::state().session());
}

void TransferTest::TearDown()
{
    PeriodEndTest::TearDown();
}

void TransferTest::define(qint32 id, const QVector<TLine>& lines, const QString& periods, qint64 word,
                          const QString& name)
{
    c.execute("DELETE FROM tblAutoVoucher WHERE fInterId = ?", {id});
    c.execute("DELETE FROM tblAutoVoucherEntry WHERE fInterId = ?", {id});
    c.execute("INSERT INTO tblAutoVoucher (fInterId, fName, fPeriod, fKey) VALUES (?, ?, ?, ?)", {id, name, periods, word});
    int entry = 0;
    for (const TLine& l : lines)
        c.execute("INSERT INTO tblAutoVoucherEntry (fInterId, fEntryId, fExp, fAccountId, fCurrencyId, fDC, fType, fbl, "
                  "fQtyFormula, fYBAmountFormula, fAmountFormula, fDetailId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {id, ++entry, l.exp, l.account, l.currency, l.dc, l.type, QVariant::fromValue(*Decimal::parse(l.ratio)),
                   l.qtyFormula, l.fcFormula, l.amountFormula, l.detail});
}

void TransferTest::balance(qint64 account, const QString& beg, const QString& in, const QString& out, qint64 detail,
                           qint64 currency)
{
    auto d = [](const QString& s) { return QVariant::fromValue(*Decimal::parse(s)); };
    c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
              "fOutAmount, fBegBalYB, fInAmountYB, fOutAmountYB) VALUES (2009, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {account, currency, detail, d(beg), d(in), d(out), d(beg), d(in), d(out)});
}

void TransferTest::qtyBalance(qint64 account, const QString& begin, const QString& in, const QString& out, qint64 detail)
{
    auto d = [](const QString& s) { return QVariant::fromValue(*Decimal::parse(s)); };
    c.execute("INSERT INTO tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBeginQty, fInQty, fOutQty) "
              "VALUES (2009, 1, ?, 1, ?, ?, ?, ?)",
              {account, detail, d(begin), d(in), d(out)});
}

bool TransferTest::generate(qint32 id)
{
    return voucher::generateVoucher(voucher::state().session(), sheet, voucher::state().gLoginUserId, id);
}

qint64 TransferTest::lastVoucher()
{
    return c.query("SELECT COALESCE(MAX(fInterId), 0) AS id FROM tblVoucher").toInt64(0, "id");
}

QString TransferTest::lineFigures(qint64 id, int entry)
{
    const db::Recordset rs =
        c.query("SELECT fJF, fDF, fYBAmount, fQty FROM tblVoucherEntry WHERE fInterId = ? AND fEntryId = ?", {id, entry});
    if (rs.isEmpty())
        return "none";
    QStringList parts;
    for (const char* f : {"fJF", "fDF", "fYBAmount", "fQty"})
        parts << rs.toDecimal(0, f).toString();
    return parts.join('/');
}

} // namespace qz::testing

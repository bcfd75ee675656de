/*
 * Reads a voucher's cash lines and counterparts, reads and checks the rows that split a cash line,
 * and writes them back. loadCashFlowVoucher comes first, because the procedure it calls fills the
 * working table that workingRows reads. storeCashFlowRows replaces the working rows of one cash
 * line; with commit it then copies the voucher's whole working set, so rows stored earlier for its
 * other cash lines go along. It does not call sumMatches: a caller that wants the sum check makes
 * it beforehand.
 */
#include "components/voucher/management/cashflow.h"

#include "platform/db/procedures.h"

namespace qz::voucher {

CashFlowVoucher loadCashFlowVoucher(db::Connection& c, qint64 voucherId)
{
    const db::ProcResult r = c.call(QStringLiteral("sp_WQ_cashFlowInfo"), {voucherId});
    CashFlowVoucher v;
    // Without both result sets the answer is an empty voucher, not an error.
    if (r.resultSets.size() < 2)
        return v;
    const db::Recordset& cash = r.resultSets.at(0);
    for (int i = 0; i < cash.count(); ++i) {
        CashLine l;
        l.accountId = cash.toInt64(i, QStringLiteral("faccountid"));
        l.currencyId = cash.toInt64(i, QStringLiteral("fcurrencyid"));
        l.accountName = cash.text(i, QStringLiteral("fAccountidName"));
        l.currencyName = cash.text(i, QStringLiteral("fCurrencyIdname"));
        l.fcAmount = cash.toDecimal(i, QStringLiteral("fYBAmount"));
        l.amount = cash.toDecimal(i, QStringLiteral("fAmount"));
        v.lines.append(l);
    }
    const db::Recordset& other = r.resultSets.at(1);
    for (int i = 0; i < other.count(); ++i) {
        Counterpart p;
        p.entryId = other.toInt64(i, QStringLiteral("fentryid"));
        p.accountId = other.toInt64(i, QStringLiteral("faccountid"));
        p.text = QString::number(p.entryId) + QLatin1Char('.') + other.text(i, QStringLiteral("faccountidNumber"))
                 + QStringLiteral("--") + other.text(i, QStringLiteral("fAccountidName"));
        v.counterparts.append(p);
    }
    return v;
}

QVector<FlowRow> workingRows(db::Connection& c, qint64 voucherId, const CashLine& line)
{
    // A row with a NULL currency matches a cash line whose currencyId is 0. The item class is
    // tested in the joins, not in WHERE, so a row without a supplementary item is still returned,
    // with no code or name for it.
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT f.fEntryId, f.fCashAccountId, f.fItemId, i.fNumber AS fItemNumber, i.fName AS fItemName, "
                       "f.fSubItemId, s.fNumber AS fSubNumber, s.fName AS fSubName, f.fYBAmount, f.fAmount, "
                       "a.fNumber AS fAccountNumber, a.fFullName AS fAccountName "
                       "FROM tblCashFlow1 f LEFT JOIN tblAccount a ON a.fItemId = f.fCashAccountId "
                       "LEFT JOIN tblItem i ON i.fItemId = f.fItemId AND i.fItemClassId = 11 "
                       "LEFT JOIN tblItem s ON s.fItemId = f.fSubItemId AND s.fItemClassId = 11 "
                       "WHERE f.fVoucherId = ? AND f.fAccountId1 = ? AND COALESCE(f.fCurrencyId, 0) = ? "
                       "ORDER BY f.fEntryId, f.fItemId, f.fSubItemId"),
        {voucherId, line.accountId, line.currencyId});
    QVector<FlowRow> rows;
    for (int r = 0; r < rs.count(); ++r) {
        FlowRow f;
        f.entryId = rs.toInt64(r, QStringLiteral("fEntryId"));
        f.cashAccountId = rs.toInt64(r, QStringLiteral("fCashAccountId"));
        // Follows the pattern of Counterpart::text, with the code and name looked up from the
        // row's own account.
        f.counterpartText = QString::number(f.entryId) + QLatin1Char('.') + rs.text(r, QStringLiteral("fAccountNumber"))
                            + QStringLiteral("--") + rs.text(r, QStringLiteral("fAccountName"));
        f.itemId = rs.toInt64(r, QStringLiteral("fItemId"));
        f.itemNumber = rs.text(r, QStringLiteral("fItemNumber"));
        f.itemName = rs.text(r, QStringLiteral("fItemName"));
        f.subItemId = rs.toInt64(r, QStringLiteral("fSubItemId"));
        f.subItemNumber = rs.text(r, QStringLiteral("fSubNumber"));
        f.subItemName = rs.text(r, QStringLiteral("fSubName"));
        f.fcAmount = rs.toDecimal(r, QStringLiteral("fYBAmount"));
        f.amount = rs.toDecimal(r, QStringLiteral("fAmount"));
        rows.append(f);
    }
    return rows;
}

namespace {

// An amount that is present but zero still makes the row count as filled; only an absent amount is
// empty.
bool isEmptyRow(const FlowRow& f)
{
    return f.entryId == 0 && f.itemId == 0 && f.subItemId == 0 && !f.fcAmount && !f.amount;
}

} // namespace

int usedRowCount(const QVector<FlowRow>& rows)
{
    // Counts back from the end, so only trailing empty rows drop out: filled, empty, filled, empty
    // gives 3.
    int n = int(rows.size());
    while (n > 0 && isEmptyRow(rows.at(n - 1)))
        --n;
    return n;
}

bool sumMatches(const QVector<FlowRow>& rows, const Decimal& lineAmount)
{
    // A missing amount adds zero, so 60.00, none and 40.00 match a line of 100.00. With no used
    // rows the sum is 0. The transaction-currency amounts take no part.
    Decimal sum;
    const int n = usedRowCount(rows);
    for (int i = 0; i < n; ++i)
        sum += rows.at(i).amount.value_or(Decimal());
    return sum.equalCents(lineAmount);
}

void storeCashFlowRows(db::Connection& c, qint64 voucherId, const CashLine& line, const QVector<FlowRow>& rows,
                       bool commit)
{
    db::Transaction t(c);
    // The condition is the one workingRows reads by, so exactly the rows it would return are
    // replaced, and the voucher's other cash lines keep theirs.
    c.execute(QStringLiteral("DELETE FROM tblCashFlow1 WHERE fVoucherId = ? AND fAccountId1 = ? "
                             "AND COALESCE(fCurrencyId, 0) = ?"),
              {voucherId, line.accountId, line.currencyId});
    QVector<QVariantList> inserts;
    for (const FlowRow& f : rows) {
        // A row lacking its counterpart or main item is not stored, even when it holds amounts.
        if (f.entryId == 0 || f.itemId == 0)
            continue;
        // Currency and cash account come from the cash line, which ties the row to it; empty
        // amounts are stored as 0.
        inserts.append({voucherId, f.entryId, f.cashAccountId, f.itemId, f.subItemId, line.currencyId,
                        QVariant::fromValue(f.fcAmount.value_or(Decimal())),
                        QVariant::fromValue(f.amount.value_or(Decimal())), line.accountId});
    }
    // With nothing to insert the delete still stands, which clears the line's assignment.
    if (!inserts.isEmpty())
        c.executeBatch(QStringLiteral("INSERT INTO tblCashFlow1 (fVoucherId, fEntryId, fCashAccountId, fItemId, fSubItemId, "
                                      "fCurrencyId, fYBAmount, fAmount, fAccountId1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       inserts);
    if (commit) {
        // Has to follow the insert above, so that the copy includes the rows just written. Both
        // statements go by voucher alone and cover all its cash lines.
        c.execute(QStringLiteral("DELETE FROM tblCashFlow WHERE fVoucherId = ?"), {voucherId});
        c.execute(QStringLiteral("INSERT INTO tblCashFlow (fVoucherId, fEntryId, fCashAccountId, fItemId, fSubItemId, "
                                 "fCurrencyId, fYBAmount, fAmount, fAccountId1) SELECT fVoucherId, fEntryId, "
                                 "fCashAccountId, fItemId, fSubItemId, fCurrencyId, fYBAmount, fAmount, fAccountId1 "
                                 "FROM tblCashFlow1 WHERE fVoucherId = ?"),
                  {voucherId});
        c.execute(QStringLiteral("UPDATE tblVoucherEntry SET fCashFlow = 1 WHERE fInterId = ?"), {voucherId});
    }
    t.commit();
}

} // namespace qz::voucher

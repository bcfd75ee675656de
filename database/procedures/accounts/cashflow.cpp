// The cash-flow assignment's server procedure:
//
// sp_WQ_cashFlowInfo (@fInterId)
//     two result sets, then the working-table refresh:
//     1. the cash lines: the voucher's lines on cash (f3) or cash-equivalent
//        (f6) accounts totalled by currency and account, in the order of
//        their first line: fcurrencyid (0 without one), faccountid,
//        fJFAmount, fDFAmount, fYBAmount (sums), faccountidNumber,
//        fAccountidName (full name), fcurrencyidNumber, fCurrencyIdname (""
//        without a currency), fCash 1, and fAmount: the debit sum when it is
//        not 0, else the credit sum;
//     2. the counterpart lines: one row per line on an account that is
//        neither, in line order: fcurrencyid, faccountid, faccountidNumber,
//        fAccountidName, fcurrencyidNumber, fCurrencyIdname, fCash 0,
//        fentryid. A line whose account is missing or whose flags are NULL
//        is in neither set;
//     3. the voucher's rows of tblCashFlow1 replaced by its rows of
//        tblCashFlow.
// The sums are added exactly (Decimal), whatever the store keeps.
#include "database/procedures/procargs.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/decimal/decimal.h"

#include <algorithm>

namespace qz::database {

namespace {

const QString kLines = QStringLiteral(
    "SELECT e.fEntryId, COALESCE(e.fCurrencyId, 0) AS fCurrencyId, e.fAccountId, e.fJF, e.fDF, e.fYBAmount, "
    "a.fNumber, a.fFullName, c.fNumber AS fCurrencyNumber, c.fName AS fCurrencyName, "
    "CASE WHEN a.f3 = 1 OR a.f6 = 1 THEN 1 WHEN a.f3 = 0 AND a.f6 = 0 THEN 0 ELSE -1 END AS fCash "
    "FROM tblVoucherEntry e JOIN tblAccount a ON a.fItemId = e.fAccountId "
    "LEFT JOIN tblCurrency c ON c.fItemId = e.fCurrencyId "
    "WHERE e.fInterId = ? ORDER BY e.fEntryId");

struct CashTotal {
    qint64 currency = 0;
    qint64 account = 0;
    Decimal debit, credit, fc;
    QString number, name, currencyNumber, currencyName;
};

db::ProcResult cashFlowInfo(db::Connection& conn, const QVariantList& in)
{
    const std::optional<qint64> id = intArg(in.value(0), QStringLiteral("@fInterId"));
    using K = db::ColumnKind;
    db::Recordset cash({QStringLiteral("fcurrencyid"), QStringLiteral("faccountid"), QStringLiteral("fJFAmount"),
                        QStringLiteral("fDFAmount"), QStringLiteral("fYBAmount"), QStringLiteral("faccountidNumber"),
                        QStringLiteral("fAccountidName"), QStringLiteral("fcurrencyidNumber"),
                        QStringLiteral("fCurrencyIdname"), QStringLiteral("fCash"), QStringLiteral("fAmount")},
                       {K::Integer, K::Integer, K::Numeric, K::Numeric, K::Numeric, K::Text, K::Text, K::Text, K::Text,
                        K::Integer, K::Numeric});
    db::Recordset other({QStringLiteral("fcurrencyid"), QStringLiteral("faccountid"), QStringLiteral("faccountidNumber"),
                         QStringLiteral("fAccountidName"), QStringLiteral("fcurrencyidNumber"),
                         QStringLiteral("fCurrencyIdname"), QStringLiteral("fCash"), QStringLiteral("fentryid")},
                        {K::Integer, K::Integer, K::Text, K::Text, K::Text, K::Text, K::Integer, K::Integer});
    if (id) {
        const db::Recordset rs = conn.query(kLines, {*id});
        QVector<CashTotal> totals;
        for (int r = 0; r < rs.count(); ++r) {
            const int kind = rs.toInt(r, QStringLiteral("fCash"));
            const qint64 currency = rs.toInt64(r, QStringLiteral("fCurrencyId"));
            const qint64 account = rs.toInt64(r, QStringLiteral("fAccountId"));
            if (kind == 1) {
                auto it = std::find_if(totals.begin(), totals.end(), [&](const CashTotal& t) {
                    return t.currency == currency && t.account == account;
                });
                if (it == totals.end()) {
                    CashTotal t;
                    t.currency = currency;
                    t.account = account;
                    t.number = rs.text(r, QStringLiteral("fNumber"));
                    t.name = rs.text(r, QStringLiteral("fFullName"));
                    t.currencyNumber = rs.text(r, QStringLiteral("fCurrencyNumber"));
                    t.currencyName = rs.text(r, QStringLiteral("fCurrencyName"));
                    totals.append(t);
                    it = totals.end() - 1;
                }
                it->debit += rs.toDecimal(r, QStringLiteral("fJF"));
                it->credit += rs.toDecimal(r, QStringLiteral("fDF"));
                it->fc += rs.toDecimal(r, QStringLiteral("fYBAmount"));
            } else if (kind == 0) {
                other.appendRow({currency, account, rs.text(r, QStringLiteral("fNumber")),
                                 rs.text(r, QStringLiteral("fFullName")), rs.text(r, QStringLiteral("fCurrencyNumber")),
                                 rs.text(r, QStringLiteral("fCurrencyName")), 0, rs.toInt64(r, QStringLiteral("fEntryId"))});
            }
        }
        for (const CashTotal& t : totals)
            cash.appendRow({t.currency, t.account, QVariant::fromValue(t.debit), QVariant::fromValue(t.credit),
                            QVariant::fromValue(t.fc), t.number, t.name, t.currencyNumber, t.currencyName, 1,
                            QVariant::fromValue(t.debit.isZero() ? t.credit : t.debit)});
        conn.execute(QStringLiteral("DELETE FROM tblCashFlow1 WHERE fVoucherId = ?"), {*id});
        conn.execute(QStringLiteral("INSERT INTO tblCashFlow1 (fVoucherId, fEntryId, fCashAccountId, fItemId, fSubItemId, "
                                    "fCurrencyId, fYBAmount, fAmount, fAccountId1) SELECT fVoucherId, fEntryId, "
                                    "fCashAccountId, fItemId, fSubItemId, fCurrencyId, fYBAmount, fAmount, fAccountId1 "
                                    "FROM tblCashFlow WHERE fVoucherId = ?"),
                     {*id});
    }
    db::ProcResult r;
    r.resultSets << cash << other;
    return r;
}

const bool registered = [] {
    db::ProcedureRegistry::global().add(
        {QStringLiteral("sp_WQ_cashFlowInfo"), {db::ProcParam{QStringLiteral("@fInterId")}}, false}, cashFlowInfo);
    return true;
}();

} // namespace

} // namespace qz::database

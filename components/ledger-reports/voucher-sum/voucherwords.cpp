/*
 * Reads the voucher words from tblVoucherKey in id order and hands each back as a pair of texts;
 * an empty table gives an empty list.
 */
#include "components/ledger-reports/voucher-sum/voucherwords.h"

namespace qz::ledger {

QVector<VoucherWord> voucherWords(db::Connection& conn)
{
    const db::Recordset rs = conn.query(QStringLiteral("SELECT fItemId, fName FROM tblVoucherKey ORDER BY fItemId"));
    QVector<VoucherWord> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.text(r, QStringLiteral("fItemId")), rs.text(r, QStringLiteral("fName"))});
    return out;
}

} // namespace qz::ledger

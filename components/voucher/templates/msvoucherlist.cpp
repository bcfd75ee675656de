/*
 * Reads the template list in one query and deletes a template's header and lines in one
 * transaction.
 */
#include "components/voucher/templates/msvoucherlist.h"

namespace qz::voucher {

QVector<MSVoucherListRow> readMSVoucherList(db::Connection& c)
{
    // The LEFT JOIN keeps templates whose category row is missing; an inner join would drop them
    // from the list.
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT a.fInterId AS fInterId, a.fName AS fName, b.fName AS fTypeIdName "
        "FROM tblModuleVoucher a LEFT JOIN tblModuleVoucherType b ON a.fTypeId = b.fItemId "
        "ORDER BY a.fInterId"));
    QVector<MSVoucherListRow> rows;
    rows.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        rows.append({rs.toInt(r, QStringLiteral("fInterId")), rs.text(r, QStringLiteral("fName")),
                     rs.text(r, QStringLiteral("fTypeIdName"))});
    return rows;
}

void deleteMSVoucher(db::Connection& c, qint32 id)
{
    db::Transaction tx(c);
    // Header before lines, the order updateMSVoucher takes too, so a save and a delete of one
    // template meet at the header row.
    c.execute(QStringLiteral("DELETE FROM tblModuleVoucher WHERE fInterId = ?"), {id});
    c.execute(QStringLiteral("DELETE FROM tblModuleVoucherEntry WHERE fInterId = ?"), {id});
    tx.commit();
}

} // namespace qz::voucher

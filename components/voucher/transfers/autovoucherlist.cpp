/*
 * Reads the transfer definitions for the list, words their last run and deletes a definition
 * together with its lines.
 */
#include "components/voucher/transfers/autovoucherlist.h"

#include "platform/os/os.h"

namespace qz::voucher {

QVector<AutoVoucherRow> readAutoVouchers(db::Connection& conn)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT fInterId, fPeriod, fName, fExeDate FROM tblAutoVoucher ORDER BY fInterId"));
    QVector<AutoVoucherRow> rows;
    rows.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r) {
        AutoVoucherRow row;
        row.id = rs.toInt(r, QStringLiteral("fInterId"));
        row.periods = rs.text(r, QStringLiteral("fPeriod"));
        row.name = rs.text(r, QStringLiteral("fName"));
        // A NULL leaves lastRun invalid, which lastRunText turns into an empty text.
        if (!rs.isNull(r, QStringLiteral("fExeDate")))
            row.lastRun = db::Recordset::toDateTime(rs.value(r, QStringLiteral("fExeDate")));
        rows.append(row);
    }
    return rows;
}

QString lastRunText(const QDateTime& when)
{
    if (!when.isValid())
        return {};
    const QString date = when.date().toString(os::dateFormat());
    // A run at 14:05:09 shows the date, a space and "14:05:09"; one at exactly 00:00:00 shows the
    // date alone.
    return when.time() == QTime(0, 0) ? date : date + QLatin1Char(' ') + when.time().toString(QStringLiteral("HH:mm:ss"));
}

void deleteAutoVoucher(db::Connection& conn, qint32 id)
{
    // If either DELETE throws, commit is not reached, so a definition is not removed without its
    // lines.
    db::Transaction t(conn);
    conn.execute(QStringLiteral("DELETE FROM tblAutoVoucher WHERE fInterId = ?"), {id});
    conn.execute(QStringLiteral("DELETE FROM tblAutoVoucherEntry WHERE fInterId = ?"), {id});
    t.commit();
}

} // namespace qz::voucher

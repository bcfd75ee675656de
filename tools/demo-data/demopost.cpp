#include "tools/demo-data/demopost.h"

#include "database/procedures/vouchers/voucherlife.h"
#include "database/procedures/posting/voucherpost.h"
#include "database/systeminfo.h"

#include <QSet>
#include <limits>

namespace qz::demodata {

namespace {

struct Period {
    int year = 0;
    int period = 0;
};

Period currentPeriod(db::Connection& conn)
{
    const QMap<int, QString> s =
        database::readSettings(conn, {database::sysinfo::kCurrentYear, database::sysinfo::kCurrentPeriod});
    return {database::settingNumber(s.value(database::sysinfo::kCurrentYear)),
            database::settingNumber(s.value(database::sysinfo::kCurrentPeriod))};
}

// The call's output text when it refused; empty when done.
QString refusal(const db::ProcResult& r)
{
    if (r.returnValue.value_or(-1) == 1)
        return {};
    const QString text = r.outputs.isEmpty() ? QString() : r.outputs.first().second.toString();
    return text.isEmpty() ? QStringLiteral("过程返回失败。") : text;
}

// Audits and posts one batch of the period's vouchers in one transaction;
// the first refusal rolls it back and is answered.
QString postBatch(db::Connection& conn, const db::Recordset& batch, qint64 userId)
{
    db::Transaction t(conn);
    QVector<qint64> ids, unaudited;
    ids.reserve(batch.count());
    for (int r = 0; r < batch.count(); ++r) {
        const qint64 id = batch.toInt64(r, QStringLiteral("fInterId"));
        ids << id;
        if (batch.toInt(r, QStringLiteral("fStatus")) != 1)
            unaudited << id;
    }
    // The batch's audits in one statement; a voucher it left (changed by
    // another desktop meanwhile) gets the one-voucher audit's own answer.
    const QVector<qint64> audited = database::auditVoucherBatch(conn, unaudited, userId);
    if (audited.size() != unaudited.size()) {
        const QSet<qint64> done(audited.cbegin(), audited.cend());
        for (qint64 id : unaudited)
            if (!done.contains(id))
                if (const QString text = refusal(conn.call(QStringLiteral("sp_WQ_checkSingleVoucher"), {id, userId}));
                    !text.isEmpty())
                    return text;
    }
    for (const database::PostingOutcome& o : database::postVoucherBatch(conn, ids, userId, true))
        if (!o.done)
            return o.refusal.isEmpty() ? QStringLiteral("过程返回失败。") : o.refusal;
    t.commit();
    return {};
}

} // namespace

int vouchersToPost(db::Connection& conn)
{
    const Period p = currentPeriod(conn);
    return conn
        .query(QStringLiteral("SELECT COUNT(*) AS n FROM tblVoucher WHERE (fYear > ? OR (fYear = ? AND fPeriod >= ?)) "
                              "AND COALESCE(fPosted, 0) = 0 AND COALESCE(fCancellation, 0) = 0"),
               {p.year, p.year, p.period})
        .toInt(0, QStringLiteral("n"));
}

PostResult postVouchers(db::Connection& conn, qint64 userId, const std::function<bool(int done)>& progress,
                        int batchSize)
{
    PostResult result;
    batchSize = qMax(batchSize, 1);
    try {
        // A set still in its initialisation ends it first, through the
        // procedure 结束初始化 runs; when that refuses (openings that do not
        // balance), the run changes nothing.
        if (database::readSettingNumber(conn, database::sysinfo::kInitFinished).value_or(0) == 0) {
            const db::ProcResult r = conn.call(QStringLiteral("sp_WQ_CWInit"));
            const QString text = r.output(QStringLiteral("@strReturnValue")).toString();
            if (r.returnValue.value_or(-1) != 1) {
                result.error = text.isEmpty() ? QStringLiteral("过程返回失败。") : text;
                return result;
            }
            result.initEnded = text;
        }
        for (;;) {
            const Period p = currentPeriod(conn);
            // The period's open vouchers a batch at a time, by id; a refused
            // batch ends the run, so none is read twice.
            qint64 after = std::numeric_limits<int>::min(); // below every id, within the column's INTEGER
            for (;;) {
                const db::Recordset batch = conn.query(
                    QStringLiteral("SELECT fInterId, fStatus FROM tblVoucher WHERE fYear = ? AND fPeriod = ? "
                                   "AND COALESCE(fPosted, 0) = 0 AND COALESCE(fCancellation, 0) = 0 AND fInterId > ? "
                                   "ORDER BY fInterId LIMIT ?"),
                    {p.year, p.period, after, batchSize});
                if (batch.isEmpty())
                    break;
                result.error = postBatch(conn, batch, userId);
                if (!result.error.isEmpty())
                    return result;
                after = batch.toInt64(batch.count() - 1, QStringLiteral("fInterId"));
                const int before = result.posted;
                result.posted += batch.count();
                if (progress && result.posted / 1000 != before / 1000 && !progress(result.posted))
                    return result;
            }
            const db::Recordset later = conn.query(
                QStringLiteral("SELECT 1 AS fLater FROM tblVoucher WHERE (fYear > ? OR (fYear = ? AND fPeriod > ?)) "
                               "AND COALESCE(fPosted, 0) = 0 AND COALESCE(fCancellation, 0) = 0 LIMIT 1"),
                {p.year, p.year, p.period});
            if (later.isEmpty())
                break;
            result.error = refusal(conn.call(QStringLiteral("sp_WQ_CWCloseStock")));
            if (!result.error.isEmpty())
                return result;
            ++result.closed;
        }
    } catch (const db::DbError& e) {
        result.error = e.text();
    }
    if (progress)
        progress(result.posted);
    return result;
}

} // namespace qz::demodata

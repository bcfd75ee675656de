#include "tools/demo-data/demopost.h"

#include "database/systeminfo.h"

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

} // namespace

PostResult postVouchers(db::Connection& conn, qint64 userId, const std::function<bool(int done)>& progress)
{
    PostResult result;
    try {
        // Tested before anything is audited: a set still in its
        // initialisation takes no posting, and the run changes nothing.
        if (database::readSettingNumber(conn, database::sysinfo::kInitFinished).value_or(0) == 0) {
            result.error = QStringLiteral("当前账套尚未结束初始化,凭证不能过账!");
            return result;
        }
        for (;;) {
            const Period p = currentPeriod(conn);
            const db::Recordset open = conn.query(
                QStringLiteral("SELECT fInterId, fStatus FROM tblVoucher WHERE fYear = ? AND fPeriod = ? "
                               "AND COALESCE(fPosted, 0) = 0 AND COALESCE(fCancellation, 0) = 0 ORDER BY fInterId"),
                {p.year, p.period});
            for (int r = 0; r < open.count(); ++r) {
                const qint64 id = open.toInt64(r, QStringLiteral("fInterId"));
                // The audit stays only with the posting: a refused posting
                // leaves the voucher as it was.
                db::Transaction t(conn);
                if (open.toInt(r, QStringLiteral("fStatus")) != 1) {
                    result.error = refusal(conn.call(QStringLiteral("sp_WQ_checkSingleVoucher"), {id, userId}));
                    if (!result.error.isEmpty())
                        return result;
                }
                result.error = refusal(conn.call(QStringLiteral("sp_WQ_VoucherPost"), {id, userId}));
                if (!result.error.isEmpty())
                    return result;
                t.commit();
                ++result.posted;
                if (progress && result.posted % 1000 == 0 && !progress(result.posted))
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

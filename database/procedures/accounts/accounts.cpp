// sp_WQ_delAccount (@fAccountId, @strReturnValue output, @intValue output):
// deletes one account of the chart unless it is locked, used or has
// sub-accounts. Each refusal answers its text with @intValue and the return
// value -1 and changes nothing; a deletion answers "数据删除成功" and 0.
#include "database/procedures/procargs.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

namespace qz::database {

namespace {

db::ProcResult answer(const QString& text, int status)
{
    return statusAnswer(text, status);
}

bool anyRow(db::Connection& conn, const QString& sql, qint64 id)
{
    return !conn.query(sql, {id}).isEmpty();
}

db::ProcResult delAccount(db::Connection& conn, const QVariantList& in)
{
    const std::optional<qint64> arg = intArg(in.value(0), QStringLiteral("@fAccountId"));
    if (!arg)
        return answer(QStringLiteral("数据读取错误,该数据可能已经删除!"), -1);
    const qint64 id = *arg;

    // Taking the row for writing first keeps a second desktop from adding a
    // sub-account or a voucher line to it between the tests and the delete.
    conn.lockTable(QStringLiteral("tblAccount"));
    const db::Recordset acc =
        conn.query(QStringLiteral("SELECT fNumber, fIsLock, fParentId FROM tblAccount WHERE fItemId = ?"), {id});
    if (acc.isEmpty())
        return answer(QStringLiteral("数据读取错误,该数据可能已经删除!"), -1);
    if (acc.toInt(0, QStringLiteral("fIsLock")) == 1)
        return answer(QStringLiteral("当前科目已经禁用,不能删除!"), -1);

    const QString used = QStringLiteral("该数据在凭证中已经使用,不能删除!");
    if (anyRow(conn, QStringLiteral("SELECT 1 FROM tblVoucherEntry WHERE fAccountId = ? LIMIT 1"), id))
        return answer(used, -1);
    if (anyRow(conn, QStringLiteral("SELECT 1 FROM tblAccountBal WHERE fAccountId = ? LIMIT 1"), id))
        return answer(used, -1);
    if (anyRow(conn, QStringLiteral("SELECT 1 FROM tblAccountInit WHERE fAccountId = ? LIMIT 1"), id))
        return answer(QStringLiteral("该数据在凭证初始值中已经使用,不能删除!"), -1);
    if (anyRow(conn, QStringLiteral("SELECT 1 FROM tblQtyBalance WHERE fAccountId = ? LIMIT 1"), id))
        return answer(used, -1);
    // A sub-account is a code that begins with this code followed by "."
    // (a text test: codes may hold "_" or "%").
    if (anyRow(conn,
               QStringLiteral("SELECT 1 FROM tblAccount c, tblAccount p WHERE p.fItemId = ? AND c.fItemId <> p.fItemId "
                              "AND lower(substr(c.fNumber, 1, length(p.fNumber) + 1)) = lower(p.fNumber || '.') LIMIT 1"),
               id))
        return answer(QStringLiteral("该科目存在下级科目,不能删除!"), -1);

    // The parent whose only child this is becomes a leaf again.
    const qint64 parent = acc.toInt64(0, QStringLiteral("fParentId"));
    if (parent != 0) {
        const db::Recordset n = conn.query(
            QStringLiteral("SELECT COUNT(*) AS n FROM tblAccount WHERE fParentId = ? AND fItemId <> ?"), {parent, parent});
        if (n.toInt64(0, QStringLiteral("n")) == 1)
            conn.execute(QStringLiteral("UPDATE tblAccount SET fDetail = 1 WHERE fItemId = ?"), {parent});
    }
    conn.execute(QStringLiteral("DELETE FROM tblAccount WHERE fItemId = ?"), {id});
    return answer(QStringLiteral("数据删除成功"), 0);
}

const bool registered = [] {
    addStatusProcedure(QStringLiteral("sp_WQ_delAccount"), QStringLiteral("@fAccountId"), delAccount);
    return true;
}();

} // namespace

} // namespace qz::database

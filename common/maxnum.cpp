#include "common/maxnum.h"

#include <QRegularExpression>

namespace qz::common {

namespace {

// The keys the programs use, in the spelling their rows are created with,
// whatever letter case a caller writes (readers such as the standard-chart
// import name the row in this spelling).
QString canonicalKey(const QString& key)
{
    static const char* const known[] = {"tblItem", "tblSubType", "tblAccount", "tblCurrency", "tblVoucherKey",
                                        "tblExpGroup", "tblExp", "tblItemDetailV", "tblVoucher", "tblProject",
                                        "tblModuleVoucherType", "tblUser", "tblUserGroup"};
    for (const char* k : known)
        if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(k);
    return key;
}

} // namespace

qint64 getMaxNum(db::Connection& conn, const QString& key, qint64 start, int count)
{
    if (key.trimmed().isEmpty() || count < 1)
        throw db::DbError(db::kCommandFailed, QStringLiteral("编号计数器的参数无效"));
    // One statement: a missing row is made holding the last id of the block
    // (start + count - 1), an existing row (found through the case-blind
    // unique index) is advanced by count; either way the answer is the row's
    // new value. A row holding no value counts as start - 1.
    const db::Recordset rs = conn.query(
        QStringLiteral("INSERT INTO tblMaxNum (fTableName, fMaxNum) VALUES (?, ?) "
                       "ON CONFLICT (lower(fTableName)) DO UPDATE SET fMaxNum = COALESCE(tblMaxNum.fMaxNum, ?) + ? "
                       "RETURNING fMaxNum"),
        {canonicalKey(key), qlonglong(start + count - 1), qlonglong(start - 1), count});
    if (rs.isEmpty())
        throw db::DbError(db::kCommandFailed, QStringLiteral("无法取得 %1 的新编号").arg(key));
    return rs.toInt64(0, QStringLiteral("fMaxNum")) - count + 1;
}

qint64 nextLargestId(db::Connection& conn, const QString& table, const QString& column)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(column).hasMatch())
        throw db::DbError(db::kCommandFailed, QStringLiteral("字段名 '%1' 无效。").arg(column));
    conn.lockTable(table); // checks the table name and the transaction
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 AS n FROM %2").arg(column, table));
    return rs.toInt64(0, QStringLiteral("n"));
}

} // namespace qz::common

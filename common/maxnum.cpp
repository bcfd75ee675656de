#include "common/maxnum.h"

#include <QRegularExpression>

namespace qz::common {

namespace {

// The keys the programs use, in the spelling their rows are created with, so
// that two clients creating the row of one key at the same moment, in
// different letter cases, still meet on the unique index of fTableName.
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
    // When two spellings of a key exist, every caller advances the same one
    // (the first in code order).
    const QString advance = QStringLiteral(
        "UPDATE tblMaxNum SET fMaxNum = COALESCE(fMaxNum, ?) + ? "
        "WHERE fTableName = (SELECT fTableName FROM tblMaxNum WHERE lower(fTableName) = lower(?) "
        "ORDER BY fTableName LIMIT 1) RETURNING fMaxNum");
    const QString create = QStringLiteral(
        "INSERT INTO tblMaxNum (fTableName, fMaxNum) VALUES (?, ?) ON CONFLICT DO NOTHING");
    // A second round is needed only when another client created the missing
    // row between the two statements; its row is then advanced.
    for (int round = 0; round < 3; ++round) {
        const db::Recordset rs = conn.query(advance, {qlonglong(start - 1), count, key});
        if (!rs.isEmpty())
            return rs.toInt64(0, QStringLiteral("fMaxNum")) - count + 1;
        if (conn.execute(create, {canonicalKey(key), qlonglong(start + count - 1)}) == 1)
            return start;
    }
    throw db::DbError(db::kCommandFailed, QStringLiteral("无法取得 %1 的新编号").arg(key));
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

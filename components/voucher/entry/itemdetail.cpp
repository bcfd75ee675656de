/*
 * Finds the id of a set of class and item pairs, and stores the set under a new id when it is not
 * there yet. Text lists are parsed into pairs, which are then checked and spread over 19 columns,
 * the form in which sets are compared. Malformed input throws before the look-up, so nothing is
 * written for it.
 */
#include "components/voucher/entry/itemdetail.h"

#include "common/maxnum.h"

#include <array>

namespace qz::voucher {

namespace {

constexpr int kClasses = 19;

// One item per class column f1..f19 (0: class not in the set); the look-up
// and the unique index of tblItemDetailH compare COALESCE(fn, 0).
using SetColumns = std::array<qint64, kClasses>;

// Blanks around a number are accepted, an empty piece is not: "1,,3" throws at its second piece.
qint64 wholeNumber(const QString& text, const QString& list)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw db::DbError(db::kCommandFailed,
                          QStringLiteral("核算项目列表“%1”中的“%2”不是整数。").arg(list, text.trimmed()));
    return n;
}

// The position carries the class, so the order of the pairs does not matter: (3, 20), (1, 7) and
// (1, 7), (3, 20) both give 7 in slot 0 and 20 in slot 2.
SetColumns columnsOf(const QVector<ItemPair>& pairs)
{
    SetColumns cols{};
    for (const ItemPair& p : pairs) {
        if (p.classId < 1 || p.classId > kClasses)
            throw db::DbError(db::kCommandFailed,
                              QStringLiteral("核算项目类别 %1 不能参与核算项目组合,类别必须在 1 到 19 之间。").arg(p.classId));
        // Zero marks an unused column, so an item id of 0 would be lost from the set and slip past
        // the duplicate test below.
        if (p.itemId <= 0)
            throw db::DbError(db::kCommandFailed,
                              QStringLiteral("核算项目类别 %1 的核算项目(%2)无效。").arg(p.classId).arg(p.itemId));
        qint64& slot = cols[std::size_t(p.classId - 1)];
        if (slot != 0)
            throw db::DbError(db::kCommandFailed,
                              QStringLiteral("核算项目类别 %1 在同一分录中出现了两次。").arg(p.classId));
        slot = p.itemId;
    }
    return cols;
}

// Compares all 19 columns, so a stored set with one class more does not match. Returns 0 when
// there is no such set.
qint64 findSet(db::Connection& conn, const SetColumns& cols)
{
    static const QString sql = [] {
        QString s = QStringLiteral("SELECT fDetailId FROM tblItemDetailH WHERE ");
        for (int c = 1; c <= kClasses; ++c)
            s += QStringLiteral("%1COALESCE(f%2, 0) = ?").arg(c > 1 ? QStringLiteral(" AND ") : QString()).arg(c);
        return s + QStringLiteral(" LIMIT 1");
    }();
    QVariantList params;
    params.reserve(kClasses);
    for (qint64 item : cols)
        params.append(item);
    const db::Recordset rs = conn.query(sql, params);
    return rs.isEmpty() ? 0 : rs.toInt64(0, QStringLiteral("fDetailId"));
}

void insertSet(db::Connection& conn, qint64 id, const QVector<ItemPair>& pairs, const SetColumns& cols)
{
    for (const ItemPair& p : pairs)
        conn.execute(QStringLiteral("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (?, ?, ?)"),
                     {id, p.classId, p.itemId});
    static const QString sql = [] {
        QString names = QStringLiteral("fDetailId");
        QString marks = QStringLiteral("?");
        for (int c = 1; c <= kClasses; ++c) {
            names += QStringLiteral(", f%1").arg(c);
            marks += QStringLiteral(", ?");
        }
        return QStringLiteral("INSERT INTO tblItemDetailH (%1) VALUES (%2)").arg(names, marks);
    }();
    QVariantList params{id};
    // An unused class is stored as NULL, which the COALESCE in findSet reads as 0 again.
    for (qint64 item : cols)
        params.append(item != 0 ? QVariant(item) : QVariant());
    conn.execute(sql, params);
}

} // namespace

QVector<ItemPair> itemPairs(const QString& classIds, const QString& itemIds)
{
    QVector<ItemPair> pairs;
    if (classIds.trimmed().isEmpty())
        return pairs;
    const QStringList classes = classIds.split(QLatin1Char(','));
    // Splitting a blank text would give one empty piece; the empty list makes blank items fail the
    // count check even against a single class.
    const QStringList items = itemIds.trimmed().isEmpty() ? QStringList() : itemIds.split(QLatin1Char(','));
    if (classes.size() != items.size())
        throw db::DbError(db::kCommandFailed,
                          QStringLiteral("核算项目类别“%1”与核算项目“%2”的个数不一致。").arg(classIds, itemIds));
    for (int i = 0; i < classes.size(); ++i)
        pairs.append({wholeNumber(classes[i], classIds), wholeNumber(items[i], itemIds)});
    return pairs;
}

// No pairs means detail id 0, without touching a table. The first look-up runs before the lock, so
// a set already stored is returned without waiting for it.
qint64 getDetailId(db::Connection& conn, const QVector<ItemPair>& pairs)
{
    if (pairs.isEmpty())
        return 0;
    const SetColumns cols = columnsOf(pairs);
    if (const qint64 found = findSet(conn, cols))
        return found;
    // A new set: the lock keeps a second desktop from making the same set at
    // the same moment; whoever waited finds the other's set when it looks
    // again.
    conn.lockTable(QStringLiteral("tblItemDetailH"));
    if (const qint64 found = findSet(conn, cols))
        return found;
    const qint64 id = common::getMaxNum(conn, QStringLiteral("tblItemDetailV"), 1);
    insertSet(conn, id, pairs, cols);
    return id;
}

} // namespace qz::voucher

#pragma once
// Item combinations: a detail id stands for a set of (item class, item)
// pairs, at most one item per class, classes 1 to 19 (0: no items). The
// voucher, opening-balance and transfer saves find or make the combination
// of a line with getDetailId, on their own connection and inside their own
// write transaction, so a save that rolls back leaves no combination behind.
#include "platform/db/connection.h"

#include <QString>
#include <QVector>

namespace qz::voucher {

struct ItemPair {
    qint64 classId = 0; // tblItemClass.fItemClassId, 1 to 19
    qint64 itemId = 0;  // tblItem.fItemId of that class
};

// The pairs of a line as the entry grids keep them: the class ids and the
// item ids as two comma-separated lists of equal length, paired by position.
// Throws DbError for lists of unequal length or an element that is no whole
// number.
QVector<ItemPair> itemPairs(const QString& classIds, const QString& itemIds);

// The detail id of the set: the existing combination that holds exactly
// these pairs (in any order), or a new one with an id from the counter
// "tblItemDetailV". No pairs: 0, without any database work. Refuses (throws
// DbError) a class outside 1 to 19, a class given twice and an item id that
// is not positive. Runs inside the caller's write transaction.
qint64 getDetailId(db::Connection& conn, const QVector<ItemPair>& pairs);

} // namespace qz::voucher

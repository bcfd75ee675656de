#pragma once
// The item text of an item combination for the ledger procedures, by the
// rules of the SQL function hsxmAll: "/[code]name" of every item of the
// combination in class order, run together; empty text for combination 0, a
// NULL id or an id without items; NULL when an item's code or name is NULL;
// at most 1000 characters.
#include "platform/db/connection.h"

#include <QHash>
#include <QVariant>
#include <QVector>

namespace qz::database {

// hsxmAll of detailId (NULL: a null QVariant) read on conn. Throws DbError.
QVariant hsxmAll(db::Connection& conn, const QVariant& detailId);

// One item of an item combination, with its item's code and name (NULL as
// stored).
struct CombinationItem {
    qint64 classId = 0;
    qint64 itemId = 0;
    QVariant number;
    QVariant name;
};

// The items of each of the combinations, in class order, read in a few
// statements however many combinations are asked for; a combination without
// items is missing from the answer. Throws DbError.
QHash<qint64, QVector<CombinationItem>> combinationItems(db::Connection& conn, const QVector<qint64>& detailIds);

// hsxmAll of a combination whose items are known (empty: an id without items).
QVariant hsxmAllText(const QVector<CombinationItem>& items);

} // namespace qz::database

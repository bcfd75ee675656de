#pragma once
// The item text of an item combination for the ledger procedures, by the
// rules of the SQL function hsxmAll: "/[code]name" of every item of the
// combination in class order, run together; empty text for combination 0, a
// NULL id or an id without items; NULL when an item's code or name is NULL;
// at most 1000 characters.
#include "platform/db/connection.h"

#include <QVariant>

namespace qz::database {

// hsxmAll of detailId (NULL: a null QVariant) read on conn. Throws DbError.
QVariant hsxmAll(db::Connection& conn, const QVariant& detailId);

} // namespace qz::database

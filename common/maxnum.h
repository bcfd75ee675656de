#pragma once
// Id counters of an account set: the counter table tblMaxNum (one row per
// key, fMaxNum the last id handed out) and the tables that number their rows
// with the largest id plus one.
#include "platform/db/connection.h"

namespace qz::common {

// The one counter rule of every deliverable: takes count new ids of the
// counter key (a table name, compared without regard to letter case) and
// answers the first; the others follow it. A missing row (or one holding no
// value) starts at start. Reading and advancing the counter is one statement
// on the caller's connection, so no id is ever handed out twice, also when
// several clients take ids of one key at once. Inside the caller's
// transaction the ids go back when it rolls back; outside, they stay taken.
// Throws DbError.
qint64 getMaxNum(db::Connection& conn, const QString& key, qint64 start, int count = 1);

// The largest value of column in table plus one (1 for an empty table). Must
// run inside the caller's write transaction, which then holds the table
// against other writers until the row using the id is written and committed.
// Throws DbError.
qint64 nextLargestId(db::Connection& conn, const QString& table, const QString& column);

} // namespace qz::common

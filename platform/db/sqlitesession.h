#pragma once
// The session of the embedded store: SQLite's C interface on the handle of an
// open connection, with its prepared statements kept by SQL text.
#include "platform/db/session.h"

struct sqlite3;

namespace qz::db {

std::unique_ptr<Session> makeSqliteSession(sqlite3* db);

} // namespace qz::db

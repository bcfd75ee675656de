#pragma once
// The scalar functions registered in C++ (functions.h), installed on a
// connection of the embedded store under their own names.
struct sqlite3;

namespace qz::db {

// Installs every registered function on the connection. Answers false when
// SQLite refuses one.
bool installScalarFunctions(sqlite3* db);

} // namespace qz::db

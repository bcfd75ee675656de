#pragma once
// An exact sum() for the embedded store. SQLite keeps NUMERIC values as
// binary floating point and its own sum() adds them as such, so a long column
// of cents can miss by a cent. This sum() adds the decimal values the stored
// numbers stand for (each as the shortest decimal text that reads back as the
// same double: exact for values of up to 15 significant digits) and answers
// the double nearest to the exact total. Integers alone still sum to an
// integer, with SQLite's "integer overflow" error; NULLs are skipped and a
// sum of no values is NULL, as before. It serves as an aggregate and as a
// window function.
struct sqlite3;

namespace qz::db {

// Registers sum() on the connection, in place of the built-in one. Answers
// false when SQLite refuses.
bool registerExactSum(sqlite3* db);

} // namespace qz::db

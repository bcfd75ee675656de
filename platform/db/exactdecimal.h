#pragma once
// Exact decimal arithmetic for the embedded store. SQLite keeps NUMERIC
// values as binary floating point, and its own sum(), round(), + and - work
// on the doubles: a long column of cents can miss by a cent, and a balance
// grown by thousands of additions drifts. Here every stored double stands
// for the decimal it reads back as (the shortest decimal text that reads back
// as the same double: exact for values of up to 15 significant digits), and
// the functions installed on each connection work on those decimals:
// - sum(x): the exact total, answered as the double nearest to it. Integers
//   alone still sum to an integer, with SQLite's "integer overflow" error;
//   NULLs are skipped and a sum of no values is NULL. An aggregate and a
//   window function.
// - round(x), round(x, n): the decimal rounded half away from zero to n
//   places (0 to 30), as PostgreSQL rounds its numerics.
// - dec_add(a, b), dec_sub(a, b): a + b and a - b, rounded to six places;
//   NULL when either is NULL.
// - dec_sum(x): the total of a group rounded to six places; NULL for no
//   values.
// dec_add, dec_sub and dec_sum compute the figures a set keeps (balances):
// a result that no double keeps exactly fails the statement with a clear
// message instead of being stored rounded. The account-set schema declares
// the same three for PostgreSQL, over its exact numerics.
#include <QString>

struct sqlite3;

namespace qz::db {

// Installs the functions on the connection, in place of the built-in sum()
// and round(). Answers false when SQLite refuses one.
bool registerExactDecimal(sqlite3* db);

// True for the names of the functions installed here that a schema declares
// for PostgreSQL (dec_add, dec_sub, dec_sum), case-insensitively.
bool isExactDecimalFunction(const QString& name);

} // namespace qz::db

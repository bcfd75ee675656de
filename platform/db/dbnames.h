#pragma once
// Names of databases on a server: the one rule a new database's name keeps on
// both backends, and the temporary names under which a database is built
// before it gets its real name.
#include <QString>

namespace qz::db {

// The widest name allowed, counting a Chinese character as two.
constexpr int kMaxDatabaseNameWidth = 30;

// Empty when name may be given to a new database; otherwise the message that
// says what is allowed. The name is taken as it is (callers trim it first).
QString databaseNameProblem(const QString& name);

// The tests every backend runs before it gives a database a new name: throws
// DbError when the name is taken (taken: the caller found it among the
// server's databases) or breaks the rule; temporary names keep no rule.
void checkNewDatabaseName(const QString& name, bool taken);

// A fresh temporary name. A database is made and filled under such a name and
// renamed when it is complete, so a run that dies leaves only a temporary
// database, which sweepLeftovers removes. No user can give such a name (the
// rule above refuses it).
QString temporaryDatabaseName();
bool isTemporaryDatabaseName(const QString& name);

} // namespace qz::db

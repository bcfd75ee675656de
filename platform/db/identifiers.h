#pragma once
// Spellings of identifiers. A server that folds unquoted names to lower case
// (PostgreSQL) answers "forgname" where the schema and the statement say
// "fOrgName"; result columns get back the spelling the statement or the
// schema gives, so field lists read the same on every backend.
#include <QString>
#include <QStringList>

namespace qz::db {

// Records identifiers as the schema declares them (column and table names).
void registerIdentifierSpellings(const QStringList& names);

// The spelling of a folded name: as written in the statement, else as the
// schema declares it, else unchanged.
QString restoreSpelling(const QString& folded, const QString& statement);
// The same for each of a result's column names, reading the statement once.
QStringList restoreSpellings(const QStringList& folded, const QString& statement);

} // namespace qz::db

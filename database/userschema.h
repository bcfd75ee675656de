#pragma once
// The part of an account set's structure that its users add: the own table
// of each item class they create (tblItemClass.fItemTable) and the column of
// each field they add to a class table (tblTableInfo.fFieldName). One rule
// for the names such objects take, one list of the column types they may
// have, and the checks against the set's catalogue and dictionary, used alike
// by the class manager when it makes them and by backup and restore when
// they carry them from one set to another.
#include "platform/db/connection.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qz::database {

// A table or column name the system may put into DDL: letters, digits and
// underscores, beginning with a letter or an underscore, at most 63
// characters (the longest name every server keeps whole).
bool isUserObjectName(const QString& name);

// The column type a user object may have, in portable DDL (INTEGER,
// SMALLINT, BIGINT, VARCHAR(n), NUMERIC(p,s), TIMESTAMP, DATE), for a type as
// either server's catalogue spells it; an empty text for any other type.
QString userColumnType(const QString& declared);

// The checks before a class table is made: a plain name, no name the program
// or the server keeps for itself, and no table of that name in the set.
// Throws DbError with the reason.
void checkNewClassTable(db::Connection& conn, const QString& table);
// The checks before a field's column is added: plain names, the table exists
// and has no column of that name. Throws DbError with the reason.
void checkNewFieldColumn(db::Connection& conn, const QString& table, const QString& column);

// The program's own tables of an account set, each with its columns (all
// names in lower case), as the schema makes them.
const QMap<QString, QSet<QString>>& programTables();

// The class tables the set's dictionary declares (lower case), each with the
// columns it may carry beyond the program's: the three base columns of a
// class table and the column of every field of its classes.
QMap<QString, QSet<QString>> declaredUserObjects(db::Connection& conn);

// The names of the user's objects as the set's dictionary writes them
// (tblItemClass.fItemTable, tblTableInfo.fFieldName), by lower-case name: a
// server that folds names keeps none of their letter case.
QHash<QString, QString> userObjectSpellings(db::Connection& conn);

// What in the open set neither the program nor the set's dictionary accounts
// for, and what a restore could not make again (a name or a column type
// outside the rules above): one line per table or column naming it; empty
// when the set holds nothing of the kind.
QStringList unaccountedObjects(db::Connection& conn);

} // namespace qz::database

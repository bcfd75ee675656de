#pragma once
// Statements that someone other than the program wrote (self-defined
// reports), run so that they can only read: the text must be one query, the
// engine refuses every write on a connection of the run's own (on a server,
// also under the database's report role, which may read the database's
// tables and views and nothing else), and the run stops after a time and a
// number of rows.
#include "platform/db/connectioninfo.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"

#include <QStringList>

namespace qz::db {

class Connection;

struct QueryLimits {
    int seconds = 60;     // the statement is cancelled after this time
    int maxRows = 100000; // more rows than this refuse the run
};

// Why a read-only run was refused.
enum class QueryRefusal {
    NotAQuery,   // more than one statement, no query, or a write or server function
    TimedOut,    // cancelled after QueryLimits::seconds
    TooManyRows, // more than QueryLimits::maxRows rows
};

class QueryRefused : public DbError {
public:
    QueryRefused(QueryRefusal reason, const QString& text, const QString& sql = {})
        : DbError(kCommandFailed, text, sql), reason_(reason) {}
    QueryRefusal reason() const { return reason_; }
private:
    QueryRefusal reason_;
};

// The statements of a text, split at ';' outside quotes ('' "" and $tag$),
// "--" and "/* */" comments (which stay in the statements); statements of
// blanks and comments alone are left out. An unterminated literal or
// comment answers false.
bool splitSqlText(const QString& text, QStringList* statements);

// True when text holds exactly one statement (a trailing ';' allowed) that
// begins, after blanks and comments, with SELECT or WITH, and names none of
// the server functions that reach files, other databases or the session's
// settings (checked as words outside literals and comments, also when
// written as a quoted name).
bool isSingleQuery(const QString& text);

class ReadOnlyQuery {
public:
    explicit ReadOnlyQuery(ConnectionInfo info, QueryLimits limits = {});

    // Runs sql and answers its rows. Throws QueryRefused when the text is not
    // one query, when the engine refuses a write, when the time runs out or
    // when there are too many rows; DbError for any other failure (a wrong
    // statement, the server gone). Nothing the statement does outlives the
    // run.
    Recordset run(const QString& sql) const;

private:
    ConnectionInfo info_;
    QueryLimits limits_;
};

// The database's report role made or brought up to date on the open
// connection (outside a transaction); nothing on the embedded store. A
// failure is logged, never thrown: the account set stays usable and its
// reports refuse to run until the role is there.
void ensureReportRole(Connection& conn);

} // namespace qz::db

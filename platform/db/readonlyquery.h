#pragma once
// Statements that someone other than the program wrote (self-defined
// reports), run so that they can only read. The boundary is the engine: on
// the embedded store a connection of the run's own opens the file read-only
// and admits nothing but reads; on a server the run's connection logs in as
// the database's report role, a login that may read the database's tables
// and views and nothing else (backend.h), in a read-only transaction that is
// always rolled back, and the connection is closed after the run. The text
// is checked first as one query, a friendly refusal on which nothing rests.
// A run stops after a time, past a number of rows and past a budget of
// memory for the result.
#include "platform/db/connectioninfo.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"

#include <QStringList>

namespace qz::db {

class Connection;
class ReportPasswords;

struct QueryLimits {
    int seconds = 60;     // the statement is cancelled after this time
    int maxRows = 100000; // more rows than this refuse the run
    // The most memory the result may take, counted while the rows arrive:
    // text at two bytes a character, bytes as they are, and the room of
    // each cell. No single text or bytes value may be longer either.
    qint64 maxBytes = qint64(64) << 20;
};

// Why a read-only run was refused.
enum class QueryRefusal {
    NotAQuery,   // more than one statement, no query, or a write or server function
    TimedOut,    // cancelled after QueryLimits::seconds
    TooManyRows, // more than QueryLimits::maxRows rows
    TooLarge,    // the result past QueryLimits::maxBytes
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
// the server functions that reach files, other databases, other sessions or
// the session's settings, or that run statement text of their own (checked
// as words outside literals and comments, also when written as a quoted
// name, with its escapes decoded).
bool isSingleQuery(const QString& text);

class ReadOnlyQuery {
public:
    // passwords keeps the report role's password between runs (reportpasswords.h);
    // none: kept in memory for the process.
    explicit ReadOnlyQuery(ConnectionInfo info, QueryLimits limits = {}, ReportPasswords* passwords = nullptr);

    // Runs sql and answers its rows. Throws QueryRefused when the text is not
    // one query, when the engine refuses a write, when the time runs out,
    // when there are too many rows or the result is too large; DbError for
    // any other failure (a wrong statement, the server gone, a report role
    // that cannot be made or cannot log in). Nothing the statement does
    // outlives the run.
    Recordset run(const QString& sql) const;

private:
    ConnectionInfo info_;
    QueryLimits limits_;
    ReportPasswords* passwords_;
};

// The database's report role made or brought up to date on the open
// connection (outside a transaction): when a set is made, restored or
// enabled. Nothing on the embedded store. A failure is logged, never thrown:
// the account set stays usable, and each report run makes the role again or
// refuses with what the server administrator must grant.
void ensureReportRole(Connection& conn);

} // namespace qz::db

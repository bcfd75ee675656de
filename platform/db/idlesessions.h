#pragma once
// Idle sessions kept for a moment after their Connection closed.
// A program opens and closes its connection around every operation (a
// report of twelve periods connects twelve times); on a PostgreSQL server
// each connect is a login and a new server process, on the embedded store
// a reading of the catalogue for the login and the file, and the engine's
// reading of the file's whole schema. (A kept embedded session holds its
// file's use lock as an open connection does.) Connection::close()
// parks a clean session here (no transaction, nothing unread, still
// connected), keyed by the server, the login and the database, and
// Connection::open() with the same key takes it back, prepared statements
// and all.
//
// Sessions are kept only while a KeepIdleSessions object lives: a report
// run, or a logged-in operator (whose program holds the set's in-use mark,
// so another desktop's check "is this database in use" sees a user anyway).
// Outside those a parked session would be the only sign of a user, so
// nothing stays parked. Only sessions of the program's main thread are kept, at most a few
// per key and for a few seconds. The pool is emptied when the last
// KeepIdleSessions ends, before a database is
// dropped, renamed, restored over or asked whether it is in use (our own
// parked session would count as a user), when an operator logs out, and
// when the program ends.
#include "platform/db/session.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace qz::db {

class Backend;
struct ConnectionInfo;

struct IdleSession {
    QSqlDatabase db;
    QString connName;
    std::unique_ptr<Session> session;
    int commandTimeoutSeconds = 0;
    // Told when the session closes (an embedded file's use lock goes then).
    std::shared_ptr<Backend> backend;
};

namespace idlesessions {

// The key of a connection's session: backend, server, login and database
// (and the data folder of the embedded store).
QString keyOf(const QString& backendKind, const ConnectionInfo& info);
// True where sessions may be kept (the program's main thread).
bool enabled();
// Keeps the session; answers false (and keeps nothing) when it may not be
// kept; the caller closes it then.
bool park(const QString& key, IdleSession& s);
// A kept session of the key, still connected, or nothing.
std::optional<IdleSession> take(const QString& key);

} // namespace idlesessions

// While one lives on the main thread, closed connections park their
// sessions; when the last one ends, the kept sessions are closed.
class KeepIdleSessions {
public:
    KeepIdleSessions();
    ~KeepIdleSessions();
    KeepIdleSessions(const KeepIdleSessions&) = delete;
    KeepIdleSessions& operator=(const KeepIdleSessions&) = delete;

private:
    bool counted_ = false;
};

// Closes every kept session (before a database is dropped, renamed or
// restored over, and when an operator logs out). Sessions kept by another
// thread than the caller's are left to that thread. The closers added with
// onCloseIdleConnections run first, whatever the thread.
void closeIdleConnections();

// Adds a closer that closeIdleConnections() calls: for connections kept
// open between operations elsewhere (a report's worker threads), which must
// be closed by the time it returns. Closers are never removed.
void onCloseIdleConnections(std::function<void()> closer);

} // namespace qz::db

#pragma once
// Calls of one procedure, one per period key, answered in key order while the
// calls after the current one already run on connections of their own.
//
// A report that calls its procedure once for every used period key shows a
// key's records before it calls for the next key; the server then works one
// call at a time. Here a few worker threads, each on its own connection to
// the same database, take the next calls not yet taken, at most as many keys
// ahead of the one being shown as there are workers, so that no more than
// that many answers are held at once. take(i) answers call i: read ahead by
// a worker, or made there and then on the caller's connection when no worker
// took it yet. A worker that cannot connect, or whose call fails, leaves its
// call to the caller's connection, so the caller meets every failure just as
// it would have without workers. The calls only read; each is the same call
// the caller would make, with the same arguments.
//
// The worker threads and their connections outlive a run: the next run's
// calls start at once on server processes that already read the set, instead
// of each waiting for a login and a fresh server process. They keep their
// connections as the program keeps idle server sessions (platform/db's
// idlesessions.h): a few seconds at most, and never past
// db::closeIdleConnections(), so a database about to be dropped, renamed
// or asked whether it is in use never sees them.
//
// A call is either a procedure's (its arguments given, its ProcResult
// answered) or any reading of the caller's own (a Call, whose answer the
// caller takes back as the type it made). Such readings may ask each
// worker's connection to enter a state first, a read transaction over the
// very state the caller's connection reads (Share), and to leave it after
// its last call.
#include "platform/db/connection.h"

#include <QString>
#include <QVector>
#include <any>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace qz::ledger {

class CallsAhead {
public:
    // Call i made on a connection: its answer. Runs on the workers' threads
    // and the caller's: it may read only what no thread changes meanwhile.
    using Call = std::function<std::any(db::Connection& conn, int i)>;
    // What a worker's connection does before its first call of a run and
    // after its last. A failed enter leaves the worker's calls to the
    // caller's connection; a failed leave closes the worker's connection.
    struct Share {
        std::function<void(db::Connection&)> enter;
        std::function<void(db::Connection&)> leave;
    };

    // workers 0 makes every call on the caller's connection.
    CallsAhead(db::Connection& conn, const QString& procedure, QVector<QVariantList> calls, int workers);
    CallsAhead(db::Connection& conn, int count, Call call, int workers, Share share = {});
    // Stops the workers (a call under way is finished first) and waits for them.
    ~CallsAhead();
    CallsAhead(const CallsAhead&) = delete;
    CallsAhead& operator=(const CallsAhead&) = delete;

    int count() const { return count_; }
    // The answer of call i, taken in order from 0. Throws the call's DbError.
    // take() for procedure calls, takeAs<T>() for a Call whose answers are T.
    db::ProcResult take(int i) { return takeAs<db::ProcResult>(i); }
    template <class T>
    T takeAs(int i)
    {
        return std::any_cast<T>(takeAnswer(i));
    }

private:
    struct Crew;
    enum class State { Waiting, Running, Done, LeftToCaller };
    std::any takeAnswer(int i);
    // A worker's share of the run on its connection, opened (again) first
    // when it is not open on this run's server, login and database.
    void serve(db::Connection& conn, QString& openKey);
    // False when a call failed and was left to the caller.
    bool work(db::Connection& conn);

    db::Connection& conn_;
    const int count_;
    const Call call_;
    const Share share_;
    const db::ConnectionInfo info_;
    const QString key_; // the connection's server, login and database
    const int ahead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    QVector<State> state_;
    QVector<std::any> answers_;
    int taken_ = 0; // calls answered to the caller
    bool stop_ = false;
    int enlisted_ = 0; // workers serving this run
};

} // namespace qz::ledger

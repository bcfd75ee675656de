#pragma once
// The store-wide lock: creating, restoring, renaming and dropping databases
// hold it around the test of a name, the making or removal of the database
// and its catalogue row, so two programs (or two threads) never race on one
// name. The backend supplies the lock that other processes see (a file lock
// of the embedded store, an advisory lock of the PostgreSQL server); this
// layer adds the part inside one process: threads wait for each other, and a
// thread that already holds the lock may take it again (a restore that
// creates its database inside the caller's hold).
#include <QString>
#include <functional>
#include <memory>

namespace qz::db {

class StoreLock {
public:
    virtual ~StoreLock() = default;
};

// How long a create, restore or delete waits for another one to finish.
constexpr int kStoreLockWaitSeconds = 600;

// The message when the wait ends without the lock.
QString storeBusyText();

// Takes the lock named key for the calling thread. acquire is called for the
// outermost hold only: it takes the lock other processes see (waiting at most
// kStoreLockWaitSeconds, throwing DbError otherwise) and answers the function
// that releases it. Throws DbError when the lock cannot be had.
std::unique_ptr<StoreLock> holdStoreLock(const QString& key, const std::function<std::function<void()>()>& acquire);

} // namespace qz::db

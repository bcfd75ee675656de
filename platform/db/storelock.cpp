/*
 * Serializes work on one key in two layers: a recursive mutex between threads of this process,
 * then whatever acquire takes against other processes. The outermost hold runs acquire and keeps
 * its release function in the key's slot, nested holds only raise depth, and the last Hold to go
 * runs that function.
 */
#include "platform/db/storelock.h"
#include "platform/db/dberror.h"

#include <QHash>
#include <QMutex>
#include <QRecursiveMutex>

namespace qz::db {

namespace {

struct Slot {
    QRecursiveMutex mutex;   // threads of this process
    int depth = 0;           // nested holds of the owning thread
    std::function<void()> release;
};

QMutex g_slotsMutex;

Slot& slotFor(const QString& key)
{
    static QHash<QString, Slot*> table; // never freed: a handful per process
    QMutexLocker lock(&g_slotsMutex);
    Slot*& s = table[key];
    if (!s)
        s = new Slot;
    return *s;
}

class Hold : public StoreLock {
public:
    explicit Hold(Slot& s) : slot_(s) {}
    ~Hold() override
    {
        if (--slot_.depth == 0 && slot_.release) {
            auto release = std::move(slot_.release);
            slot_.release = nullptr;
            release();
        }
        // Unlocked last, so a waiting thread calls acquire only after release has run. The unlock
        // must come from the locking thread, so a Hold may not be destroyed on another one.
        slot_.mutex.unlock();
    }
private:
    Slot& slot_;
};

} // namespace

QString storeBusyText()
{
    return QStringLiteral("其他用户正在新建、恢复或删除账套，请稍后再试。");
}

std::unique_ptr<StoreLock> holdStoreLock(const QString& key, const std::function<std::function<void()>()>& acquire)
{
    Slot& s = slotFor(key);
    if (!s.mutex.tryLock(kStoreLockWaitSeconds * 1000))
        throw DbError(kCommandFailed, storeBusyText());
    if (s.depth == 0) {
        try {
            s.release = acquire();
        } catch (...) {
            // depth is still 0 here, so the next caller tries acquire afresh.
            s.mutex.unlock();
            throw;
        }
    }
    ++s.depth;
    return std::make_unique<Hold>(s);
}

} // namespace qz::db

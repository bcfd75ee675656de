#include "platform/db/idlesessions.h"
#include "platform/db/backend.h"
#include "platform/db/connectioninfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <functional>
#include <vector>

namespace qz::db {

namespace {

// A user's runs come seconds apart; a session unused longer than this goes.
constexpr int kIdleMilliseconds = 5000;
constexpr int kPerKey = 2;
constexpr int kTotal = 8;

struct Parked {
    QString key;
    IdleSession s;
    QDeadlineTimer expires;
};

QMutex g_mutex;
// Never destroyed: a program that ends without its application object's
// end leaves the sessions to the operating system rather than to the
// order of static destruction.
std::vector<Parked>& g_parked = *new std::vector<Parked>;
QThread* g_owner = nullptr; // the thread whose sessions are kept
bool g_timerPending = false;
int g_keepers = 0; // live KeepIdleSessions objects (main thread only)
bool g_exitHooked = false;
std::vector<std::function<void()>>& g_closers = *new std::vector<std::function<void()>>;

void closeSession(IdleSession& s)
{
    if (s.session) {
        s.session->release();
        s.session.reset();
    }
    if (s.db.isValid() && s.db.isOpen())
        s.db.close();
    s.db = QSqlDatabase();
    if (!s.connName.isEmpty()) {
        QSqlDatabase::removeDatabase(s.connName);
        if (s.backend)
            s.backend->released(s.connName);
    }
    s.connName.clear();
    s.backend.reset();
}

bool mainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Takes the sessions that match out of the pool (under the lock); the caller
// closes them outside it.
std::vector<Parked> takeWhere(const std::function<bool(const Parked&)>& match)
{
    std::vector<Parked> out;
    QMutexLocker lock(&g_mutex);
    for (auto it = g_parked.begin(); it != g_parked.end();) {
        if (match(*it)) {
            out.push_back(std::move(*it));
            it = g_parked.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

void closeAll(std::vector<Parked>& list)
{
    for (Parked& p : list)
        closeSession(p.s);
}

void closeExpired()
{
    if (!mainThread())
        return;
    auto expired = takeWhere([](const Parked& p) { return p.expires.hasExpired(); });
    closeAll(expired);
}

void scheduleSweep()
{
    if (g_timerPending)
        return;
    g_timerPending = true;
    QTimer::singleShot(kIdleMilliseconds + 50, QCoreApplication::instance(), [] {
        g_timerPending = false;
        closeExpired();
        QMutexLocker lock(&g_mutex);
        const bool more = !g_parked.empty();
        lock.unlock();
        if (more)
            scheduleSweep();
    });
}

} // namespace

namespace idlesessions {

QString keyOf(const QString& backendKind, const ConnectionInfo& info)
{
    // Fields separated by a character no connection string holds.
    const QChar sep(0x1f);
    return backendKind + sep + info.server.trimmed() + sep + (info.integratedSecurity ? QStringLiteral("1") : QStringLiteral("0"))
        + sep + info.user + sep + info.password + sep + info.databaseOrMaster().trimmed()
        + sep + qEnvironmentVariable("QZ_PG_DB_PREFIX")
        + (isEmbeddedServer(info.server) ? sep + embeddedDataDir() : QString());
}

bool enabled()
{
    return mainThread();
}

bool park(const QString& key, IdleSession& s)
{
    if (!mainThread() || g_keepers == 0 || !s.session || !s.session->reusable())
        return false;
    closeExpired();
    {
        QMutexLocker lock(&g_mutex);
        int same = 0;
        for (const Parked& p : g_parked)
            same += p.key == key ? 1 : 0;
        if (same >= kPerKey || int(g_parked.size()) >= kTotal)
            return false;
        g_parked.push_back(Parked{key, std::move(s), QDeadlineTimer(kIdleMilliseconds)});
        g_owner = QThread::currentThread();
        if (!g_exitHooked) {
            g_exitHooked = true;
            qAddPostRoutine(closeIdleConnections);
        }
    }
    scheduleSweep();
    return true;
}

std::optional<IdleSession> take(const QString& key)
{
    if (!mainThread())
        return std::nullopt;
    closeExpired();
    for (;;) {
        std::optional<IdleSession> found;
        {
            QMutexLocker lock(&g_mutex);
            // The most recently parked first: its server process is warmest.
            for (auto it = g_parked.rbegin(); it != g_parked.rend(); ++it) {
                if (it->key == key) {
                    found = std::move(it->s);
                    g_parked.erase(std::next(it).base());
                    break;
                }
            }
        }
        if (!found)
            return std::nullopt;
        // A session the server ended meanwhile (restart, terminated) is closed
        // and the next one tried.
        if (found->session && found->session->reusable())
            return found;
        closeSession(*found);
    }
}

} // namespace idlesessions

KeepIdleSessions::KeepIdleSessions() : counted_(mainThread())
{
    if (counted_)
        ++g_keepers;
}

KeepIdleSessions::~KeepIdleSessions()
{
    if (counted_ && --g_keepers == 0)
        closeIdleConnections();
}

void onCloseIdleConnections(std::function<void()> closer)
{
    QMutexLocker lock(&g_mutex);
    g_closers.push_back(std::move(closer));
}

void closeIdleConnections()
{
    {
        QMutexLocker lock(&g_mutex);
        const std::vector<std::function<void()>> closers = g_closers;
        lock.unlock();
        for (const auto& close : closers)
            close();
        lock.relock();
        if (QThread::currentThread() != g_owner)
            return;
    }
    auto all = takeWhere([](const Parked&) { return true; });
    closeAll(all);
}

} // namespace qz::db

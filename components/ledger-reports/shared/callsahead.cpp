#include "components/ledger-reports/shared/callsahead.h"

#include "platform/db/idlesessions.h"

#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace qz::ledger {

// The worker threads, shared by the runs one after another. A member waits
// for a run to serve; between runs it keeps its connection for a few
// seconds, as idle server sessions are kept, and closes it at once when the
// kept sessions are closed.
struct CallsAhead::Crew {
    // As long as the program keeps an idle server session.
    static constexpr std::chrono::milliseconds kKeep{5000};

    struct Member {
        std::thread thread;
        CallsAhead* run = nullptr; // the run to serve, null while idle
        bool connected = false;    // an open connection kept while idle
        bool quit = false;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<Member>> members;
    quint64 closings = 0; // counts the requests to close the kept connections
    bool hooked = false;

    // Never destroyed: members may still be waiting when statics go.
    static Crew& get()
    {
        static Crew& crew = *new Crew;
        return crew;
    }

    // n members serve the run: idle ones first, new ones for the rest.
    // Answers how many could be started.
    int enlist(CallsAhead* run, int n)
    {
        std::lock_guard lock(mutex);
        if (!hooked) {
            hooked = true;
            db::onCloseIdleConnections([] { get().closeConnections(); });
            if (QCoreApplication::instance())
                qAddPostRoutine([] { get().stop(); });
        }
        int enlisted = 0;
        for (const auto& m : members)
            if (enlisted < n && !m->run && !m->quit) {
                m->run = run;
                ++enlisted;
            }
        while (enlisted < n) {
            auto m = std::make_unique<Member>();
            m->run = run;
            Member* me = m.get();
            try {
                m->thread = std::thread([this, me] { loop(me); });
            } catch (const std::system_error&) {
                break; // the caller's connection makes the calls
            }
            members.push_back(std::move(m));
            ++enlisted;
        }
        changed.notify_all();
        return enlisted;
    }

    // Idle members close their connections; returns when they have.
    void closeConnections()
    {
        std::unique_lock lock(mutex);
        ++closings;
        changed.notify_all();
        changed.wait(lock, [&] {
            for (const auto& m : members)
                if (!m->run && m->connected && !m->quit)
                    return false;
            return true;
        });
    }

    void stop()
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex);
            for (const auto& m : members) {
                m->quit = true;
                threads.push_back(std::move(m->thread));
            }
            changed.notify_all();
        }
        for (std::thread& t : threads)
            if (t.joinable())
                t.join();
        std::lock_guard lock(mutex);
        members.clear();
    }

    void loop(Member* me)
    {
        db::Connection conn;
        QString openKey; // the key conn is open with, empty when closed
        std::unique_lock lock(mutex);
        quint64 closingsSeen = closings;
        auto close = [&] {
            lock.unlock();
            conn.close();
            openKey.clear();
            lock.lock();
            me->connected = false;
            changed.notify_all();
        };
        while (!me->quit) {
            if (me->run) {
                CallsAhead* run = me->run;
                closingsSeen = closings;
                lock.unlock();
                run->serve(conn, openKey);
                lock.lock();
                me->connected = conn.isOpen();
                me->run = nullptr;
                // Leaving last: the run may end as soon as it sees this.
                {
                    std::lock_guard runLock(run->mutex_);
                    --run->enlisted_;
                    run->changed_.notify_all();
                }
                changed.notify_all();
                continue;
            }
            if (me->connected && closingsSeen != closings) {
                closingsSeen = closings;
                close();
                continue;
            }
            const auto woken = [&] { return me->run || me->quit || (me->connected && closingsSeen != closings); };
            if (!me->connected)
                changed.wait(lock, woken);
            else if (!changed.wait_for(lock, kKeep, woken))
                close();
        }
        if (conn.isOpen())
            close();
    }
};

CallsAhead::CallsAhead(db::Connection& conn, const QString& procedure, QVector<QVariantList> calls, int workers)
    : CallsAhead(
          conn, int(calls.size()),
          [procedure, calls](db::Connection& c, int i) { return std::any(c.call(procedure, calls.at(i))); }, workers)
{
}

CallsAhead::CallsAhead(db::Connection& conn, int count, Call call, int workers, Share share)
    : conn_(conn), count_(std::max(0, count)), call_(std::move(call)), share_(std::move(share)), info_(conn.info()),
      key_(db::idlesessions::keyOf(conn.backend().kind(), info_)), ahead_(std::max(0, workers)),
      state_(count_, State::Waiting), answers_(count_)
{
    const int n = std::min<int>(ahead_, count_ - 1);
    if (n <= 0)
        return;
    {
        std::lock_guard lock(mutex_);
        enlisted_ = n;
    }
    const int started = Crew::get().enlist(this, n);
    if (started < n) {
        std::lock_guard lock(mutex_);
        enlisted_ -= n - started;
    }
}

CallsAhead::~CallsAhead()
{
    std::unique_lock lock(mutex_);
    stop_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return enlisted_ == 0; });
}

void CallsAhead::serve(db::Connection& conn, QString& openKey)
{
    if (!conn.isOpen() || openKey != key_) {
        if (conn.isOpen())
            conn.close();
        openKey.clear();
        try {
            conn.open(info_);
        } catch (...) {
            return; // the caller's connection makes the calls
        }
        openKey = key_;
    }
    if (share_.enter) {
        try {
            share_.enter(conn);
        } catch (...) {
            // the caller's connection makes the calls
            conn.close();
            openKey.clear();
            return;
        }
    }
    bool sound = work(conn);
    if (share_.leave && sound) {
        try {
            share_.leave(conn);
        } catch (...) {
            sound = false;
        }
    }
    if (!sound) {
        // The connection may be broken: the next run opens a new one.
        conn.close();
        openKey.clear();
    }
}

bool CallsAhead::work(db::Connection& conn)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // The first call nobody took, within reach of the one being shown.
        int next = -1;
        for (int i = taken_; i < count_ && i <= taken_ + ahead_; ++i)
            if (state_[i] == State::Waiting) {
                next = i;
                break;
            }
        if (stop_)
            return true;
        if (next < 0) {
            if (taken_ >= count_ || std::find(state_.begin() + taken_, state_.end(), State::Waiting) == state_.end())
                return true;
            changed_.wait(lock);
            continue;
        }
        state_[next] = State::Running;
        lock.unlock();
        std::optional<std::any> answer;
        try {
            answer = call_(conn, next);
        } catch (...) {
            answer.reset();
        }
        lock.lock();
        if (answer) {
            answers_[next] = std::move(*answer);
            state_[next] = State::Done;
        } else {
            state_[next] = State::LeftToCaller;
        }
        changed_.notify_all();
        if (state_[next] == State::LeftToCaller)
            return false; // the caller takes over this worker's share
    }
}

std::any CallsAhead::takeAnswer(int i)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return state_[i] != State::Running; });
    std::optional<std::any> answer;
    if (state_[i] == State::Done)
        answer = std::move(answers_[i]);
    answers_[i].reset();
    state_[i] = State::Done;
    taken_ = i + 1;
    lock.unlock();
    changed_.notify_all();
    if (answer)
        return std::move(*answer);
    return call_(conn_, i);
}

} // namespace qz::ledger

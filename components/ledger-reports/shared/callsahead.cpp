#include "components/ledger-reports/shared/callsahead.h"

namespace qz::ledger {

CallsAhead::CallsAhead(db::Connection& conn, const QString& procedure, QVector<QVariantList> calls, int workers)
    : conn_(conn), procedure_(procedure), calls_(std::move(calls)), info_(conn.info()),
      ahead_(std::max(0, workers)), state_(calls_.size(), State::Waiting), answers_(calls_.size())
{
    const int n = std::min<int>(ahead_, int(calls_.size()) - 1);
    for (int i = 0; i < n; ++i)
        workers_.emplace_back([this] { work(); });
}

CallsAhead::~CallsAhead()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void CallsAhead::work()
{
    db::Connection conn;
    try {
        conn.open(info_);
    } catch (...) {
        return; // the caller's connection makes the calls
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        // The first call nobody took, within reach of the one being shown.
        int next = -1;
        for (int i = taken_; i < int(calls_.size()) && i <= taken_ + ahead_; ++i)
            if (state_[i] == State::Waiting) {
                next = i;
                break;
            }
        if (stop_)
            return;
        if (next < 0) {
            if (taken_ >= int(calls_.size()) || std::find(state_.begin() + taken_, state_.end(), State::Waiting) == state_.end())
                return;
            changed_.wait(lock);
            continue;
        }
        state_[next] = State::Running;
        lock.unlock();
        std::optional<db::ProcResult> answer;
        try {
            answer = conn.call(procedure_, calls_[next]);
        } catch (...) {
            answer.reset();
        }
        lock.lock();
        if (answer) {
            answers_[next] = std::move(answer);
            state_[next] = State::Done;
        } else {
            state_[next] = State::LeftToCaller;
        }
        changed_.notify_all();
        if (state_[next] == State::LeftToCaller)
            return; // this connection may be broken: the caller takes over its share
    }
}

db::ProcResult CallsAhead::take(int i)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return state_[i] != State::Running; });
    std::optional<db::ProcResult> answer;
    if (state_[i] == State::Done)
        answer = std::move(answers_[i]);
    answers_[i].reset();
    state_[i] = State::Done;
    taken_ = i + 1;
    lock.unlock();
    changed_.notify_all();
    if (answer)
        return std::move(*answer);
    return conn_.call(procedure_, calls_[i]);
}

} // namespace qz::ledger

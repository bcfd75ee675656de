#pragma once
// The frame the detail ledgers put around their lines: each period's
// opening before its lines and its period and year totals after them, the
// periods with figures but no lines framed in key order among the others.
// The lines come in order of their period key (year * 100 + period).
#include <functional>
#include <map>
#include <optional>

namespace qz::database {

// The figure row kinds of a frame, in the order a period shows them.
enum FrameKind { kFrameOpening = 0, kFramePeriodTotal = 1, kFrameYearTotal = 2 };

// Figures: what one period holds (its rows of each kind, or nothing of a
// kind). put(key, figures, kind) writes that period's row of the kind, or
// nothing when the period has none.
template <class Figures>
class PeriodFrames {
public:
    using Put = std::function<void(qint64 key, const Figures& figures, FrameKind kind)>;

    PeriodFrames(std::map<qint64, Figures> figures, Put put)
        : figures_(std::move(figures)), put_(std::move(put)), next_(figures_.begin())
    {
    }
    PeriodFrames(const PeriodFrames&) = delete;
    PeriodFrames& operator=(const PeriodFrames&) = delete;

    // Before a line of the period key: the period before it closed, the
    // periods between framed, the period's opening put when it begins.
    // Answers the period's figures (empty when it had none), which the
    // line may add to before the totals are put.
    Figures& line(qint64 key)
    {
        if (current_ && *current_ == key)
            return *currentFigures_;
        close();
        while (next_ != figures_.end() && next_->first < key) {
            frame(next_->first, next_->second);
            ++next_;
        }
        if (next_ != figures_.end() && next_->first == key) {
            put_(key, next_->second, kFrameOpening);
            ++next_;
        }
        current_ = key;
        currentFigures_ = &figures_[key];
        return *currentFigures_;
    }

    // After the last line: its period closed, the periods after it framed.
    void finish()
    {
        close();
        for (; next_ != figures_.end(); ++next_)
            frame(next_->first, next_->second);
    }

private:
    void close()
    {
        if (!current_)
            return;
        put_(*current_, *currentFigures_, kFramePeriodTotal);
        put_(*current_, *currentFigures_, kFrameYearTotal);
        current_.reset();
        currentFigures_ = nullptr;
    }

    void frame(qint64 key, const Figures& f)
    {
        put_(key, f, kFrameOpening);
        put_(key, f, kFramePeriodTotal);
        put_(key, f, kFrameYearTotal);
    }

    std::map<qint64, Figures> figures_;
    Put put_;
    typename std::map<qint64, Figures>::iterator next_;
    std::optional<qint64> current_;
    Figures* currentFigures_ = nullptr;
};

} // namespace qz::database

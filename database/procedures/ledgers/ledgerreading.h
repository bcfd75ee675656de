#pragma once
// What the ledger procedures share of reading: a stored date and time (the
// embedded store keeps "yyyy-MM-dd hh:mm:ss" text, read without the general
// parser), the finance calendar (tblPeriod, type 1) by period key
// (year * 100 + period) with each period's first and last day, and several
// statements read from one consistent state of the set.
#include "platform/db/connection.h"

#include <QDateTime>
#include <QHash>
#include <QVector>
#include <QVariant>
#include <functional>
#include <optional>

namespace qz::database::ledgerreading {

// A stored date value as a date and time; invalid for NULL or no date.
QDateTime storedDateTime(const QVariant& v);

// A date and time as a result value: NULL when invalid.
QVariant dateValue(const QDateTime& d);

struct PeriodDates {
    QDateTime start;
    QDateTime lastDay; // the day before the next period begins
};

// The periods of the finance calendar by key, read at once; each period's
// days are worked out when first asked for.
class FinanceCalendar {
public:
    // Throws DbError.
    explicit FinanceCalendar(db::Connection& conn);
    // The period's days; null when the calendar lacks the period.
    const PeriodDates* find(qint64 key) const;

private:
    struct Period {
        QVariant start, end;
        mutable std::optional<PeriodDates> dates;
    };
    QHash<qint64, Period> periods_;
};

// The stretches of voucher ids a period's vouchers lie in, in id order:
// each from a voucher of the period to one, together holding every voucher
// of the period; none when the period has none. Bound as values, they let
// a statement read a period's lines through an index on voucher ids (the
// lines' own, or an account's lines by voucher) instead of every line of
// the set, or of the account, for each period.
//
// Vouchers are mostly entered period by period, so a period's ids mostly
// form one unbroken stretch (no voucher of another period between its first
// and its last). A voucher dated into an earlier period long after it
// was entered (a January voucher entered in December) breaks that: with
// runs, the stretches are then the runs of the period's ids with no gap
// wider than kStretchGap ids, so the vouchers of other periods in between
// are not read. Ever more runs (periods entered in turns) are joined across
// their narrowest gaps down to kStretches, which reads some lines of other
// periods but never more than the one stretch from first to last would.
// Without runs: the one stretch from the period's first voucher to its
// last, for a statement that reads the lines from the period's vouchers.
using Stretch = std::pair<qint64, qint64>;
constexpr qint64 kStretchGap = 64;
constexpr int kStretches = 16;
QVector<Stretch> periodStretches(db::Connection& conn, qint64 year, qint64 period, bool runs);

// Runs reads in one snapshot of the set (inside the caller's transaction
// when one is open), so that a voucher posted meanwhile counts once.
void readAsOne(db::Connection& conn, const std::function<void()>& reads);

} // namespace qz::database::ledgerreading

#pragma once
// What the ledger procedures share of reading: a stored date and time (the
// embedded store keeps "yyyy-MM-dd hh:mm:ss" text, read without the general
// parser), the finance calendar (tblPeriod, type 1) by period key
// (year * 100 + period) with each period's first and last day, and several
// statements read from one consistent state of the set.
#include "platform/db/connection.h"

#include <QDateTime>
#include <QHash>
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

// Runs reads in one snapshot of the set (inside the caller's transaction
// when one is open), so that a voucher posted meanwhile counts once.
void readAsOne(db::Connection& conn, const std::function<void()>& reads);

} // namespace qz::database::ledgerreading

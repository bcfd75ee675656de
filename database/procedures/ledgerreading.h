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

namespace qz::database::ledgerreading {

// A stored date value as a date and time; invalid for NULL or no date.
QDateTime storedDateTime(const QVariant& v);

// A date and time as a result value: NULL when invalid.
QVariant dateValue(const QDateTime& d);

struct PeriodDates {
    QDateTime start;
    QDateTime lastDay; // the day before the next period begins
};

// Every period of the finance calendar by key. Throws DbError.
QHash<qint64, PeriodDates> financeCalendar(db::Connection& conn);

// Runs reads in one snapshot of the set (inside the caller's transaction
// when one is open), so that a voucher posted meanwhile counts once.
void readAsOne(db::Connection& conn, const std::function<void()>& reads);

} // namespace qz::database::ledgerreading

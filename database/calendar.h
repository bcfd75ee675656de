#pragma once
// The accounting calendars of an account set (tblPeriod): per calendar, year
// and period the first day (fStartDate) and the first day of the next period
// (fEndDate), so a date d lies in a period when start <= d < end.
//
// One rule builds every calendar: a year's periods start on the dates of a
// pattern of 12 or 13 starts (natural months: the first of each month; a
// 13th period starts on 31 December); the years that follow take the same
// starts moved forward by whole years; each period ends where the next
// begins and the last where period 1 of the following year begins. The
// enabling of a set writes 51 years from its start year; the period editor
// rewrites the years from the one it shows to its last.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace qz::database {

namespace calendar {
inline constexpr int kFinance = 1;   // tblPeriod.fTypeId of the finance calendar
inline constexpr int kLogistics = 2; // and of the logistics calendar
inline constexpr int kEnabledYears = 51; // years an enabling writes, the start year included
} // namespace calendar

struct PeriodRow {
    int year = 0;
    int period = 0;
    QDate start;
    QDate end;
};

// The natural-month starts of a year: the first day of each month and, with
// 13 periods, 31 December for period 13.
QVector<QDate> naturalStarts(int year, int periods = 12);

// Why a pattern of starts makes no calendar year, or an empty text when it
// does: 12 or 13 starts, each a date, each later than the one before, the
// last within a year of the first.
QString checkPeriodStarts(const QVector<QDate>& starts);

// Why a pattern cannot be written into the years firstYear to lastYear
// keeping each start's month and day, or an empty text: every start must be
// a date whose month and day exist in each of those years, and the first
// start's also in lastYear + 1, where the last period of lastYear ends.
QString checkStartsInYears(const QVector<QDate>& starts, int firstYear, int lastYear);

// The starts moved into one year, keeping month and day (a day the year
// lacks gives an invalid date).
QVector<QDate> startsInYear(const QVector<QDate>& starts, int year);

// The periods of the years firstYear to lastYear: year firstYear + i takes
// every start moved forward by i whole years (29 February becomes 28
// February in a year without it). Period numbers count from 1.
QVector<PeriodRow> calendarRows(const QVector<QDate>& starts, int firstYear, int lastYear);

// Replaces the rows of a calendar from fromYear on (the whole calendar when
// no year is given) by rows. Runs inside the caller's transaction. Throws
// DbError.
void writeCalendar(db::Connection& c, int calendarType, const QVector<PeriodRow>& rows,
                   std::optional<int> fromYear = std::nullopt);

// The years a calendar holds, ascending. Throws DbError.
QVector<int> calendarYears(db::Connection& c, int calendarType);
// The stored periods of one year, by period number (end dates as stored).
QVector<PeriodRow> calendarPeriods(db::Connection& c, int calendarType, int year);
// The end (the next period's first day) of one period; nullopt without a row.
std::optional<QDate> periodEnd(db::Connection& c, int calendarType, int year, int period);
// The period of a calendar that holds a day (start <= day < end, whatever
// time of day the stored dates carry); nullopt when none does. Throws DbError.
std::optional<PeriodRow> periodHolding(db::Connection& c, int calendarType, const QDate& day);

} // namespace qz::database

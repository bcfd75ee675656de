#pragma once
// The routines of the period editor (frmperiod.cpp): reading a calendar and
// one year's periods, and rewriting the calendar from a year on. They hold
// the editor's database work; the window only fills and reads its controls.
#include "database/calendar.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class QWidget;

namespace qz::finance {

// What differs between the two calendars the editor works on.
struct CalendarKind {
    int type = 0;            // tblPeriod.fTypeId
    QString caption;         // the editor's caption
    int startYearCode = 0;   // settings code of the start year
    int periodsCode = 0;     // settings code of the periods per year
    QString periodsCaption;  // its caption
    int currentYearCode = 0; // settings code of the current year
};

// 1 finance, 2 logistics (any other value: finance).
CalendarKind calendarKind(short periodType);

struct CalendarInfo {
    QVector<int> years;                 // ascending
    std::optional<int> startYear;       // the start-year code, when stored
    std::optional<int> periodsPerYear;  // the periods-per-year code, when stored
};

// Reads the calendar's years and its two codes. Answers false after showing
// why (the connection's message, or the error's description).
bool loadCalendar(QWidget* parent, const CalendarKind& kind, CalendarInfo* info);

// The stored periods of one year; false after showing why.
bool loadYear(QWidget* parent, const CalendarKind& kind, int year, QVector<database::PeriodRow>* periods);

// Rewrites the calendar from shownYear to lastYear: every year takes the
// month and day of each start (the year typed is ignored), the period
// numbers are the row numbers, and the periods-per-year code is written as
// the number of starts; all in one transaction. Refused, with a warning and
// nothing written, when the starts make no calendar year or do not exist in
// every year written, when shownYear is not after the current year, or when
// vouchers exist in the years it would rewrite. Answers true when written.
bool savePeriods(QWidget* parent, const CalendarKind& kind, const QVector<QDate>& starts, int shownYear, int lastYear);

} // namespace qz::finance

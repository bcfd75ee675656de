#pragma once
// Period keys of the ledger reports: year * 100 + period. The year part of a
// key is the first four characters of its decimal text, the period part the
// fifth and sixth. A report that steps through a range of periods runs only
// the keys whose period part lies between 1 and 13, so a range over a year
// end goes through period 13 of the old year and on to period 1 of the next.
#include <QString>
#include <QVector>

namespace qz::ledger {

struct PeriodKey {
    int key = 0;
    QString yearText;   // "2024"
    QString periodText; // "03"
    int year() const { return yearText.toInt(); }
    int period() const { return periodText.toInt(); }
};

inline int periodKey(int year, int period)
{
    return year * 100 + period;
}

// The key as the reports read it: year and period parts of its text.
PeriodKey splitPeriodKey(int key);

// Every key from startKey to endKey, in steps of 1, whose period part lies
// between 1 and 13; none when startKey is greater than endKey.
QVector<PeriodKey> usedPeriodKeys(int startKey, int endKey);

} // namespace qz::ledger

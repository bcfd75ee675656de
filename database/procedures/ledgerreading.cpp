/*
 * Turns stored values and calendar rows into dates for the ledger reports, and brackets a group of
 * reads in one snapshot. The calendar loads its period rows once in raw form; a lookup then parses
 * that period's two dates through storedDateTime and keeps them. That function reads the fixed
 * 19-character layout itself and hands everything else to the general conversion.
 */
#include "database/procedures/ledgerreading.h"

#include "platform/db/recordset.h"

namespace qz::database::ledgerreading {

namespace {

// Clears ok on a non-digit but never sets it, so several calls can share one flag. The caller must
// make sure that at + n lies within the text.
int digitsAt(const QString& s, int at, int n, bool* ok)
{
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        const QChar c = s.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            *ok = false;
            return 0;
        }
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// A local date and time. Making one asks the C library for the time zone,
// which reads the zone file's status every time; the lines of a ledger
// repeat a few days many times over, so the last days made are kept (per
// thread: the reports' workers read too).
QDateTime localDateTime(const QDate& d, const QTime& t)
{
    struct Made {
        qint64 key = -1;
        QDateTime value;
    };
    constexpr qint64 kKept = 1024; // a few years of days
    thread_local Made made[kKept];
    const qint64 key = d.toJulianDay() * 86400000 + t.msecsSinceStartOfDay();
    // Midnights of neighbouring days fall into neighbouring slots, day 2460311 into 663 for
    // example. Values that share a slot replace each other, and the full key tells them apart.
    Made& slot = made[size_t((d.toJulianDay() + t.msecsSinceStartOfDay()) % kKept)];
    if (slot.key != key) {
        slot.value = QDateTime(d, t);
        slot.key = key;
    }
    return slot.value;
}

} // namespace

QDateTime storedDateTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s.size() == 19 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')
            && (s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T')) && s.at(13) == QLatin1Char(':')
            && s.at(16) == QLatin1Char(':')) {
            bool ok = true;
            const QDate d(digitsAt(s, 0, 4, &ok), digitsAt(s, 5, 2, &ok), digitsAt(s, 8, 2, &ok));
            const QTime t(digitsAt(s, 11, 2, &ok), digitsAt(s, 14, 2, &ok), digitsAt(s, 17, 2, &ok));
            // "2024-02-30 00:00:00" has good digits but no valid date, so it falls through to the
            // general conversion.
            if (ok && d.isValid() && t.isValid())
                return localDateTime(d, t);
        }
    }
    return db::Recordset::toDateTime(v);
}

QVariant dateValue(const QDateTime& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

FinanceCalendar::FinanceCalendar(db::Connection& conn)
{
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT fYear, fPeriod, fStartDate, fEndDate FROM tblPeriod WHERE fTypeId = 1"));
    for (int r = 0; r < rs.count(); ++r) {
        const QVector<QVariant>& v = rs.row(r);
        // Period 3 of 2024 gets the key 202403; a repeated period replaces the earlier row.
        periods_.insert(v.at(0).toLongLong() * 100 + v.at(1).toLongLong(), {v.at(2), v.at(3), std::nullopt});
    }
}

// The pointer leads into the calendar's own hash, so it must not be used after the calendar is
// gone.
const PeriodDates* FinanceCalendar::find(qint64 key) const
{
    const auto it = periods_.constFind(key);
    if (it == periods_.constEnd())
        return nullptr;
    if (!it->dates) {
        const QDateTime end = storedDateTime(it->end);
        // The stored end is the day after the period: 2024-02-01 gives 2024-01-31 as the last day.
        it->dates = PeriodDates{storedDateTime(it->start), end.isValid() ? end.addDays(-1) : QDateTime()};
    }
    return &*it->dates;
}

void readAsOne(db::Connection& conn, const std::function<void()>& reads)
{
    // A transaction the caller has open is left for the caller to commit or roll back.
    const bool ownRead = !conn.inTransaction();
    if (ownRead)
        conn.beginSnapshot();
    try {
        reads();
    } catch (...) {
        // A failing rollback is swallowed so that the exception from reads is the one passed on.
        if (ownRead)
            try { conn.rollback(); } catch (...) {}
        throw;
    }
    if (ownRead)
        conn.commit();
}

} // namespace qz::database::ledgerreading

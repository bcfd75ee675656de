#include "database/procedures/ledgers/ledgerreading.h"

#include "platform/db/recordset.h"

#include <algorithm>
#include <numeric>

namespace qz::database::ledgerreading {

namespace {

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
        periods_.insert(v.at(0).toLongLong() * 100 + v.at(1).toLongLong(), {v.at(2), v.at(3), std::nullopt});
    }
}

const PeriodDates* FinanceCalendar::find(qint64 key) const
{
    const auto it = periods_.constFind(key);
    if (it == periods_.constEnd())
        return nullptr;
    if (!it->dates) {
        const QDateTime end = storedDateTime(it->end);
        it->dates = PeriodDates{storedDateTime(it->start), end.isValid() ? end.addDays(-1) : QDateTime()};
    }
    return &*it->dates;
}

QVector<Stretch> periodStretches(db::Connection& conn, qint64 year, qint64 period, bool runs)
{
    // Each bound alone: one look-up in the period index each (asked
    // together, the embedded store reads the whole period for them).
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT (SELECT MIN(fInterId) FROM tblVoucher WHERE fYear = ? AND fPeriod = ?) AS fFirst, "
                       "(SELECT MAX(fInterId) FROM tblVoucher WHERE fYear = ? AND fPeriod = ?) AS fLast"),
        {year, period, year, period});
    if (rs.count() == 0 || rs.row(0).at(0).isNull() || rs.row(0).at(1).isNull())
        return {};
    const qint64 first = rs.row(0).at(0).toLongLong(), last = rs.row(0).at(1).toLongLong();
    if (!runs || last - first <= 1)
        return {{first, last}};
    // Whether a voucher of another period of the calendar lies in between:
    // one look-up per period of the years the vouchers are in. (One of a
    // period the calendar lacks is not seen: it is read and left, as the
    // lines are taken by their voucher's period anyway.)
    const db::Recordset between = conn.query(
        QStringLiteral("SELECT COUNT(*) AS fOthers FROM (SELECT 1 AS fOne FROM tblPeriod p WHERE p.fTypeId = 1 "
                       "AND p.fYear >= (SELECT MIN(fYear) FROM tblVoucher) AND p.fYear <= (SELECT MAX(fYear) FROM tblVoucher) "
                       "AND NOT (p.fYear = ? AND p.fPeriod = ?) AND EXISTS (SELECT 1 FROM tblVoucher v "
                       "WHERE v.fYear = p.fYear AND v.fPeriod = p.fPeriod AND v.fInterId > ? AND v.fInterId < ?) "
                       "LIMIT 1) x"),
        {year, period, first, last});
    if (between.toInt64(0, QStringLiteral("fOthers")) == 0)
        return {{first, last}};
    // The gaps wider than kStretchGap between the period's ids, in order:
    // the runs lie between them.
    QVector<Stretch> found{{first, first}};
    db::RowReader r = conn.read(
        QStringLiteral("SELECT fInterId, fNext FROM (SELECT fInterId, LEAD(fInterId) OVER (ORDER BY fInterId) AS fNext "
                       "FROM tblVoucher WHERE fYear = ? AND fPeriod = ?) x WHERE fNext > fInterId + ? ORDER BY fInterId"),
        {year, period, kStretchGap});
    while (r.next()) {
        found.last().second = r.value(0).toLongLong();
        found.append({r.value(1).toLongLong(), r.value(1).toLongLong()});
    }
    found.last().second = std::max(found.last().first, last);
    if (found.size() > kStretches) {
        // The widest gaps stay; the runs are joined across the others.
        QVector<qsizetype> gaps(found.size() - 1);
        std::iota(gaps.begin(), gaps.end(), 0);
        auto width = [&](qsizetype g) { return found[g + 1].first - found[g].second; };
        std::stable_sort(gaps.begin(), gaps.end(), [&](qsizetype a, qsizetype b) { return width(a) > width(b); });
        gaps.resize(kStretches - 1);
        std::sort(gaps.begin(), gaps.end());
        QVector<Stretch> joined;
        qsizetype from = 0;
        for (qsizetype g : gaps) {
            joined.append({found[from].first, found[g].second});
            from = g + 1;
        }
        joined.append({found[from].first, found.last().second});
        found = joined;
    }
    return found;
}

void readAsOne(db::Connection& conn, const std::function<void()>& reads)
{
    const bool ownRead = !conn.inTransaction();
    if (ownRead)
        conn.beginSnapshot();
    try {
        reads();
    } catch (...) {
        if (ownRead)
            try { conn.rollback(); } catch (...) {}
        throw;
    }
    if (ownRead)
        conn.commit();
}

} // namespace qz::database::ledgerreading

#include "database/procedures/ledgerreading.h"

#include "platform/db/recordset.h"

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
                return QDateTime(d, t);
        }
    }
    return db::Recordset::toDateTime(v);
}

QVariant dateValue(const QDateTime& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

QHash<qint64, PeriodDates> financeCalendar(db::Connection& conn)
{
    QHash<qint64, PeriodDates> out;
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT fYear, fPeriod, fStartDate, fEndDate FROM tblPeriod WHERE fTypeId = 1"));
    for (int r = 0; r < rs.count(); ++r) {
        const QVector<QVariant>& v = rs.row(r);
        const QDateTime end = storedDateTime(v.at(3));
        out.insert(v.at(0).toLongLong() * 100 + v.at(1).toLongLong(),
                   {storedDateTime(v.at(2)), end.isValid() ? end.addDays(-1) : QDateTime()});
    }
    return out;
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

/*
 * Runs one query per routine inside a session opened for that call and turns the recordset into
 * picker rows. A session that does not open ends the routine with false before any SQL runs;
 * otherwise the result is whatever the session's run reports. The two row readers fill the
 * caller's vector directly, while the class reader gathers into locals first.
 */
#include "components/self-reports/fetchlists.h"

#include <QSet>

namespace qz::selfreports {

bool readFetchKeys(ReportState& state, QVector<ChooserRow>& rows)
{
    // Cleared before the session opens, so a failed call cannot leave rows of an earlier one.
    rows.clear();
    common::ScopedSession s(state.session);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) {
        const db::Recordset rs = c.query(QStringLiteral("SELECT fKey, fKeyName FROM tblSelfReportFieldKey ORDER BY noid"));
        QSet<QString> seen;
        for (int i = 0; i < rs.count(); ++i) {
            const QString key = rs.text(i, QStringLiteral("fKey"));
            // Keys are compared in lower case: after "ab" a later "AB" is skipped, and the first
            // row keeps its spelling and name.
            if (seen.contains(key.toLower()))
                continue;
            seen.insert(key.toLower());
            rows << ChooserRow{QString(), key, rs.text(i, QStringLiteral("fKeyName"))};
        }
    });
}

bool readCurrencies(ReportState& state, QVector<ChooserRow>& rows)
{
    rows.clear();
    common::ScopedSession s(state.session);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) {
        const db::Recordset rs = c.query(QStringLiteral("SELECT fItemId, fNumber, fName FROM tblCurrency ORDER BY fItemId"));
        for (int i = 0; i < rs.count(); ++i)
            rows << ChooserRow{QString::number(rs.toInt64(i, QStringLiteral("fItemId"))),
                               rs.text(i, QStringLiteral("fNumber")), rs.text(i, QStringLiteral("fName"))};
        // Added after the loop, so an empty table still gives this one row.
        rows << ChooserRow{QStringLiteral("0"), QString(), QStringLiteral("综合本位币")};
    });
}

bool readAccountClasses(ReportState& state, const QString& code, QStringList& names, QStringList& ids)
{
    common::ScopedSession s(state.session);
    if (!s)
        return false;
    QStringList n, i;
    const bool ok = s.run([&](db::Connection& c) {
        const db::Recordset rs = c.query(
            QStringLiteral("SELECT c.fItemClassId, c.fItemName FROM tblAccount a "
                           "JOIN tblAccountHSDetail d ON d.fDetailId = a.fItemId "
                           "JOIN tblItemClass c ON c.fItemClassId = d.fItemClassId "
                           "WHERE lower(a.fNumber) = lower(?) ORDER BY c.fItemClassId"),
            {code});
        for (int r = 0; r < rs.count(); ++r) {
            i << QString::number(rs.toInt64(r, QStringLiteral("fItemClassId")));
            n << rs.text(r, QStringLiteral("fItemName"));
        }
    });
    // The caller's lists are replaced together or not at all, which keeps names and ids matched by
    // index.
    if (ok) {
        names = n;
        ids = i;
    }
    return ok;
}

} // namespace qz::selfreports

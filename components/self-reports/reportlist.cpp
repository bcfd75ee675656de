/*
 * Reads the rows behind the report list and removes a report with everything hung on its right.
 * Both database routines open a ScopedSession on the state's session, do their SQL inside run and
 * return its result, so false covers a failed connection as well as a failed statement.
 */
#include "components/self-reports/reportlist.h"

#include "components/self-reports/reportstore.h"

namespace qz::selfreports {

bool readReportList(ReportState& state, QVector<ReportListRow>& rows)
{
    // Cleared before the connection is tried, so a failure to open cannot leave the previous list
    // in place.
    rows.clear();
    common::ScopedSession s(state.session);
    if (!s)
        return false;
    return s.run(
        [&](db::Connection& c) {
            // The outer join keeps a report whose fBillerId is NULL or matches no user; its saver
            // is then empty.
            const db::Recordset rs = c.query(
                QStringLiteral("SELECT r.noid, r.fName, r.fDate, r.fIsShow, u.fUserName "
                               "FROM tblCWSelfReport r LEFT OUTER JOIN tblUser u ON u.fUserId = r.fBillerId "
                               "ORDER BY r.noid"));
            for (int i = 0; i < rs.count(); ++i) {
                ReportListRow row;
                row.id = rs.toInt64(i, QStringLiteral("noid"));
                row.name = rs.text(i, QStringLiteral("fName"));
                row.saver = rs.text(i, QStringLiteral("fUserName"));
                if (!rs.isNull(i, QStringLiteral("fDate")))
                    row.savedAt = rs.toDateTime(i, QStringLiteral("fDate"));
                row.isShow = rs.value(i, QStringLiteral("fIsShow"));
                rows << row;
            }
        },
        ui::Icon::Warning);
}

QString isShowText(const QVariant& isShow)
{
    // NULL is tested before the conversion and counts as not shown, like every number except 1.
    const bool shown = !isShow.isNull() && db::Recordset::toInt64(isShow) == 1;
    return shown ? QStringLiteral("显示") : QStringLiteral("不显示");
}

bool deleteReport(ReportState& state, qint64 id)
{
    common::ScopedSession s(state.session);
    if (!s)
        return false;
    return s.run(
        [&](db::Connection& c) {
            db::Transaction t(c);
            const QString right = reportRightCode(id);
            c.execute(QStringLiteral("DELETE FROM tblCWSelfReport WHERE noid = ?"), {id});
            // The grants are found through the right row's fNumber, so both grant tables must be
            // emptied before that row goes. Deleted first, it would leave the subquery empty and
            // the grants behind.
            const QString ofRight =
                QStringLiteral("fPrivillengeId IN (SELECT fItemId FROM tblSystemPrivillenge WHERE fNumber = ?)");
            c.execute(QStringLiteral("DELETE FROM tblUserPrivillenge WHERE ") + ofRight, {right});
            c.execute(QStringLiteral("DELETE FROM tblGroupPrivillenge WHERE ") + ofRight, {right});
            c.execute(QStringLiteral("DELETE FROM tblSystemPrivillenge WHERE fNumber = ?"), {right});
            t.commit();
        },
        ui::Icon::Warning);
}

} // namespace qz::selfreports

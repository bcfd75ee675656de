#pragma once
// The storage side of the report list: reading every report with the name
// of its last saver, and deleting a report together with its right row and
// the grants of that right. Each routine opens the library's connection for
// its work and reports its own failures (warning icon, the library's title).
#include "components/self-reports/reportstate.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

namespace qz::selfreports {

struct ReportListRow {
    qint64 id = 0;      // noid
    QString name;       // fName as stored
    QString saver;      // the user name of fBillerId; empty when that user is gone
    QDateTime savedAt;  // fDate; invalid when NULL
    QVariant isShow;    // fIsShow as stored (NULL kept)
};

// Every report, by noid. False (rows empty) when the connection or the read
// failed; its message was shown.
bool readReportList(ReportState& state, QVector<ReportListRow>& rows);

// The text the list shows for fIsShow: "显示" for 1, "不显示" otherwise.
QString isShowText(const QVariant& isShow);

// Deletes the report row, the grants of users and groups on its right and
// the right row, in one transaction; nothing of it on failure.
bool deleteReport(ReportState& state, qint64 id);

} // namespace qz::selfreports

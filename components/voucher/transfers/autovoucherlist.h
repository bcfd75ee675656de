#pragma once
// The rows of the automatic transfer list and the deletion of a
// definition, on the library's connection.
#include "platform/db/connection.h"

#include <QDateTime>
#include <QString>
#include <QVector>

namespace qz::voucher {

struct AutoVoucherRow {
    qint32 id = 0;      // fInterId
    QString periods;    // fPeriod as stored
    QString name;       // fName
    QDateTime lastRun;  // fExeDate; invalid when never run
};

// Every definition, ordered by id.
QVector<AutoVoucherRow> readAutoVouchers(db::Connection& conn);

// The last run as the list shows it: the date in the programs' date form and
// the time of day (the date alone at midnight); empty when never run.
QString lastRunText(const QDateTime& when);

// Deletes definition id and its lines in one transaction. Throws DbError.
void deleteAutoVoucher(db::Connection& conn, qint32 id);

} // namespace qz::voucher

#pragma once
// The rows of the template list and the deletion of a template, on the
// library's connection. The SQL of the list window lives here.
#include "platform/db/connection.h"

#include <QString>
#include <QVector>

namespace qz::voucher {

struct MSVoucherListRow {
    qint32 id = 0;    // tblModuleVoucher.fInterId
    QString name;     // fName
    QString category; // the category's name; empty when it is gone or none is set
};

// Every template with the name of its category, ordered by id.
QVector<MSVoucherListRow> readMSVoucherList(db::Connection& c);

// Deletes template id, its header and its lines, in one transaction.
// Throws DbError; nothing is deleted then.
void deleteMSVoucher(db::Connection& c, qint32 id);

} // namespace qz::voucher

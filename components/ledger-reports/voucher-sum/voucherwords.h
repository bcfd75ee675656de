#pragma once
// The voucher words the voucher summary's filter offers: every word of the
// set, by id. Throws db::DbError.
#include "platform/db/connection.h"

#include <QString>
#include <QVector>

namespace qz::ledger {

struct VoucherWord {
    QString id; // fItemId as text, the tag of its row
    QString name;
};

QVector<VoucherWord> voucherWords(db::Connection& conn);

} // namespace qz::ledger

#pragma once
// Removing a voucher, as the delete-one procedure and the voucher list's
// batch delete both do it.
#include "database/procedures/vouchers/voucherstate.h"

namespace qz::database {

// Frees the voucher's number (a tblVoucherDelNum row, when it has a year,
// period, word and number) and deletes its header, its lines and its
// exchange-adjustment rows. Runs inside the caller's write transaction, which
// holds the numbering lock (tblVoucherNum) and the voucher's row lock.
void removeVoucher(db::Connection& conn, const VoucherHeader& v);

// Audits the vouchers `ids` as user `user` with one statement, as
// sp_WQ_checkSingleVoucher audits one: an entered voucher of any period,
// neither audited nor cancelled. Answers the ids audited; a voucher the
// rule refuses is left as it is (the one-voucher procedure says why). Runs
// inside the caller's write transaction.
QVector<qint64> auditVoucherBatch(db::Connection& conn, const QVector<qint64>& ids, std::optional<qint64> user);

} // namespace qz::database

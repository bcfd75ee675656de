#pragma once
// Whether a stored voucher may still be changed: the check of
// sp_WQ_updateVoucher (@fInterId, @gLoginUserId, @strReturnValue output),
// which answers 1, or -1 with the refusal, and changes nothing.
#include "platform/db/connection.h"

#include <QString>

namespace qz::database {

// The refusal for voucher `interId`, tested in this order: missing
// ("数据读取错误,可能已经删除!"), of a period before the current one,
// audited, machine-made, cancelled, posted. Empty when it may be changed.
// Throws DbError.
QString voucherEditRefusal(db::Connection& conn, qint64 interId);

} // namespace qz::database

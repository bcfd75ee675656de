#pragma once
// Posting the demo vouchers: every voucher of the current period is audited
// where it is not yet and posted, a batch at a time through the posting
// routine the posting window runs (database/procedures/posting/voucherpost.h), each
// batch with its audits in one transaction; while a later period of the
// year holds vouchers, the period is closed and the next one posted in turn.
// A set still in its initialisation has it ended first, as 结束初始化 in
// 系统设置 does. So a set filled by fillVouchers can be brought to every
// voucher posted from the command line.
#include "platform/db/connection.h"

#include <QString>
#include <functional>

namespace qz::demodata {

struct PostResult {
    int posted = 0;
    int closed = 0; // periods closed
    QString error;  // empty when every voucher was posted
    QString initEnded; // the run ended the initialisation first: what the procedure said
};

// The vouchers a run would post: neither posted nor cancelled, of the
// current period or later.
int vouchersToPost(db::Connection& conn);

// Ends the initialisation when it is still open (its refusal in error, and
// nothing else done), then posts as user userId (who also audits), batchSize vouchers to a
// transaction; a batch with a refusal (its text in error) is rolled back
// whole, its audits included, and ends the run. progress(done) is called
// after every thousandth voucher posted and at the end; it answers false to
// stop.
PostResult postVouchers(db::Connection& conn, qint64 userId = 1,
                        const std::function<bool(int done)>& progress = {}, int batchSize = 2000);

} // namespace qz::demodata

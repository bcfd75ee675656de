#pragma once
// Posting the demo vouchers: every voucher of the current period is audited
// where it is not yet and posted, one procedure call each as the posting
// window makes them; while a later period of the year holds vouchers, the
// period is closed and the next one posted in turn. So a set filled by
// fillVouchers can be brought to every voucher posted from the command line.
#include "platform/db/connection.h"

#include <QString>
#include <functional>

namespace qz::demodata {

struct PostResult {
    int posted = 0;
    int closed = 0; // periods closed
    QString error;  // empty when every voucher was posted
};

// Posts as user userId (who also audits). progress(done) is called after
// every thousandth voucher posted; it answers false to stop.
PostResult postVouchers(db::Connection& conn, qint64 userId = 1,
                        const std::function<bool(int done)>& progress = {});

} // namespace qz::demodata

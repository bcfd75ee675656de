#pragma once
// Posting and unposting vouchers a batch at a time (voucherpost.cpp): the
// routine under sp_WQ_VoucherPost and sp_WQ_VoucherUnPost, for the runs that
// post many vouchers at once.
#include "platform/db/connection.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::database {

// What became of one voucher of a batch: done, or refused with the text the
// one-voucher procedure answers for it.
struct PostingOutcome {
    qint64 interId = 0;
    bool done = false;
    QString refusal;
};

// Posts (post true) or unposts the vouchers `ids` as user `user`, each
// decided as sp_WQ_VoucherPost / sp_WQ_VoucherUnPost decide one voucher: a
// voucher refused gets its own text (and log row where the procedure writes
// one) and moves no balance, while the others of the batch are marked and
// moved together, by a fixed number of set-based statements. Runs in the
// caller's write transaction, or in its own when there is none. Answers one
// outcome per id, in the order given; an id given twice is refused the
// second time as already done.
QVector<PostingOutcome> postVoucherBatch(db::Connection& conn, const QVector<qint64>& ids,
                                         std::optional<qint64> user, bool post);

} // namespace qz::database

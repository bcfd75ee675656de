// The number-gap check of one voucher word in one period:
//
// sp_WQ_getVoucherLossNumber (@fYear, @fPeriod, @fVoucherKey)
//     one result set, the column noid: every number between the smallest
//     and the largest number of the word's uncancelled vouchers of that year
//     and period that no such voucher carries, ascending. Numbers below the
//     smallest and above the largest are never missing; a word with one
//     voucher or none has no gap. Only reads.
//
// Numbers typed by hand may lie far apart, so the answer holds at most the
// first kMaxGaps missing numbers.
#include "database/procedures/procargs.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

namespace qz::database {

namespace {

constexpr qint64 kMaxGaps = 100000;

db::ProcResult voucherLossNumber(db::Connection& conn, const QVariantList& in)
{
    const std::optional<qint64> year = intArg(in.value(0), QStringLiteral("@fYear"));
    const std::optional<qint64> period = intArg(in.value(1), QStringLiteral("@fPeriod"));
    const std::optional<qint64> word = intArg(in.value(2), QStringLiteral("@fVoucherKey"));
    db::Recordset gaps(QStringList{QStringLiteral("noid")}, {db::ColumnKind::Integer});
    if (year && period && word) {
        const db::Recordset used = conn.query(
            QStringLiteral("SELECT DISTINCT fNum FROM tblVoucher WHERE fYear = ? AND fPeriod = ? AND fKey = ? "
                           "AND COALESCE(fCancellation, 0) = 0 AND fNum IS NOT NULL ORDER BY fNum"),
            {*year, *period, *word});
        qint64 found = 0;
        for (int r = 1; r < used.count() && found < kMaxGaps; ++r) {
            const qint64 before = used.toInt64(r - 1, QStringLiteral("fNum"));
            const qint64 next = used.toInt64(r, QStringLiteral("fNum"));
            for (qint64 n = before + 1; n < next && found < kMaxGaps; ++n, ++found)
                gaps.appendRow({QVariant(n)});
        }
    }
    db::ProcResult r;
    r.resultSets.append(gaps);
    return r;
}

const bool registered = [] {
    auto in = [](const char* n) { return db::ProcParam{QString::fromLatin1(n)}; };
    db::ProcedureRegistry::global().add({QStringLiteral("sp_WQ_getVoucherLossNumber"),
                                         {in("@fYear"), in("@fPeriod"), in("@fVoucherKey")}, false,
                                         db::ProcScope::AccountSet, false},
                                        voucherLossNumber);
    return true;
}();

} // namespace

} // namespace qz::database

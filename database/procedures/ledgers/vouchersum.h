#pragma once
// The voucher summary: per account, the debit and credit of the voucher
// lines a filter selects, carried up into every ancestor account, and the
// number of vouchers and attachments behind them.
//
// The filter is structured: the voucher date bounds, the posting state and
// the voucher words, each with an optional lowest and highest number. The
// filter window hands it to sp_WQ_voucherSum as the text it writes
// (writeFilter):
//   " and a.fDate>='yyyy-MM-dd' and a.fDate<='yyyy-MM-dd'"
//   " and a.fPosted=0|1"
//   " and ((a.fKey=k and a.fNum>=m and a.fNum<=n) or (a.fKey=k2))"
// and the procedure reads it back with parseFilter, which takes exactly
// that shape (blanks and letter case free, no length limit) and refuses
// anything else before a statement runs. Every value is bound.
//
// sp_WQ_voucherSum (@strSql, @fCurrencyid, @f1, @f2): one record set fitemid,
// fAccountIdNumber, fAccountIdName, fJF, fDF, fYBJF, fYBDF, flevel; one row
// per account of a level from @f1 to @f2 that has lines of its own or below
// it, ordered by code bytewise. The lines are those of vouchers not
// cancelled that pass the filter and, unless @fCurrencyid is 0, are kept in
// that currency; each line's amounts count rounded to 2 places (a debit
// line's transaction amount as transaction debit, a credit line's as
// transaction credit), and each line counts on its own account and on every
// account whose code followed by "." begins the line's account code. The
// sums are exact.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace qz::database::vouchersum {

// One voucher word of the filter with its number range; a bound that is
// unset does not apply.
struct WordRange {
    qint64 key = 0;
    std::optional<qint64> lowest = {};
    std::optional<qint64> highest = {};
    bool operator==(const WordRange&) const = default;
};

enum class Posting { Any, Unposted, Posted };

struct Filter {
    std::optional<QDate> from = {};
    std::optional<QDate> to = {};
    Posting posting = Posting::Any;
    // Empty: every voucher word.
    QVector<WordRange> words = {};
    bool operator==(const Filter&) const = default;
};

// The filter's text, as the filter window hands it over.
QString writeFilter(const Filter& filter);
// The filter a text stands for. Throws DbError (nothing runs) for any text
// that writeFilter does not write.
Filter parseFilter(const QString& text);

// The conditions of a filter on tblVoucher "a": " AND ..." with the values
// appended to params.
QString filterConditions(const Filter& filter, QVariantList& params);

// The procedure's record set.
db::Recordset voucherSum(db::Connection& conn, const Filter& filter, qint64 currencyId, qint64 levelFrom,
                         qint64 levelTo);

// The vouchers that have at least one line and pass the filter, cancelled
// ones included, whatever the currency: their number and the sum of their
// attachments, each voucher once.
struct Counts {
    qint64 vouchers = 0;
    qint64 attachments = 0;
};
Counts voucherCounts(db::Connection& conn, const Filter& filter);

} // namespace qz::database::vouchersum

/*
 * Carries a voucher filter between three forms: the Filter struct, its text, and SQL conditions
 * with bound values. One grammar table serves both the writing and the reading of the text, so the
 * two cannot drift apart. A procedure call parses its text argument into a Filter first, then
 * voucherSum turns that into conditions inside one statement that adds up lines per account and
 * again per ancestor. voucherCounts puts the same conditions on a query over whole vouchers.
 * Placeholders are positional, so values must be appended to params in the order their question
 * marks appear in the SQL.
 */
#include "database/procedures/ledgers/vouchersum.h"

#include "database/procedures/item-ledgers/itemledgers.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "database/procedures/procargs.h"
#include "platform/db/procedures.h"

namespace qz::database::vouchersum {

namespace {

namespace lf = ledgerfilter;

// The numeric order matters: parseFilter compares the first three values to enforce their
// sequence. Counting starts at 1 so that 0 can mean that no term has been read yet.
enum Term { kDateFrom = 1, kDateTo, kPosted, kWordsOpen, kWordNext, kNumberFrom, kNumberTo, kWordsClose };

// The terms the filter window writes; parseFilter checks their order.
const lf::Grammar& grammar()
{
    static const lf::Grammar g{
        {kDateFrom, QStringLiteral(" and a.fDate>=$d"), QString()},
        {kDateTo, QStringLiteral(" and a.fDate<=$d"), QString()},
        {kPosted, QStringLiteral(" and a.fPosted=$n"), QString()},
        {kWordsOpen, QStringLiteral(" and ((a.fKey=$n"), QString()},
        {kWordNext, QStringLiteral(") or (a.fKey=$n"), QString()},
        {kNumberFrom, QStringLiteral(" and a.fNum>=$n"), QString()},
        {kNumberTo, QStringLiteral(" and a.fNum<=$n"), QString()},
        {kWordsClose, QStringLiteral("))"), QString()},
    };
    return g;
}

db::DbError refused()
{
    return db::DbError(db::kCommandFailed, QStringLiteral("过滤条件无法识别，查询没有执行。"));
}

QString day(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The lines of the filter per account, each line's amounts at 2 places.
const QString kLines = QStringLiteral(
    "WITH l AS (SELECT b.fAccountId AS fAccountId, "
    "sum(ROUND(COALESCE(b.fJF, 0), 2)) AS fJF, sum(ROUND(COALESCE(b.fDF, 0), 2)) AS fDF, "
    "sum(CASE WHEN ROUND(COALESCE(b.fJF, 0), 6) <> 0 THEN ROUND(COALESCE(b.fYBAmount, 0), 2) ELSE 0 END) AS fYBJF, "
    "sum(CASE WHEN ROUND(COALESCE(b.fDF, 0), 6) <> 0 THEN ROUND(COALESCE(b.fYBAmount, 0), 2) ELSE 0 END) AS fYBDF "
    "FROM tblVoucher a JOIN tblVoucherEntry b ON b.fInterId = a.fInterId "
    "WHERE COALESCE(a.fCancellation, 0) = 0");

} // namespace

QString writeFilter(const Filter& f)
{
    const lf::Grammar& g = grammar();
    QString out;
    if (f.from)
        out += g.write(kDateFrom, {*f.from});
    if (f.to)
        out += g.write(kDateTo, {*f.to});
    if (f.posting != Posting::Any)
        out += g.write(kPosted, {f.posting == Posting::Posted ? 1 : 0});
    // The opening term starts the group and its first word, each next term closes the word before
    // it, and the closing term ends both the last word and the group. Key 1 from number 5, then
    // key 2, gives " and ((a.fKey=1 and a.fNum>=5) or (a.fKey=2))".
    for (qsizetype i = 0; i < f.words.size(); ++i) {
        const WordRange& w = f.words.at(i);
        out += g.write(i == 0 ? kWordsOpen : kWordNext, {w.key});
        if (w.lowest)
            out += g.write(kNumberFrom, {*w.lowest});
        if (w.highest)
            out += g.write(kNumberTo, {*w.highest});
    }
    if (!f.words.isEmpty())
        out += g.write(kWordsClose);
    return out;
}

Filter parseFilter(const QString& text)
{
    const QVector<lf::Term> terms = grammar().parse(text);
    Filter f;
    // The terms stand in the order writeFilter writes them, each once;
    // a word group opens, lists its words and closes.
    int last = 0;
    bool inWords = false;
    bool wordsDone = false;
    for (const lf::Term& t : terms) {
        const qint64 n = t.values.value(0).toLongLong();
        switch (t.kind) {
        case kDateFrom:
        case kDateTo:
        case kPosted:
            // Terms may be left out but not repeated or reversed: after the posting term (3) an
            // upper date (2) fails because 2 <= 3. None of them may stand inside or after the word
            // group.
            if (inWords || wordsDone || t.kind <= last)
                throw refused();
            if (t.kind == kDateFrom)
                f.from = t.values.value(0).toDate();
            else if (t.kind == kDateTo)
                f.to = t.values.value(0).toDate();
            else if (n == 0 || n == 1)
                f.posting = n == 1 ? Posting::Posted : Posting::Unposted;
            else
                throw refused();
            last = t.kind;
            break;
        case kWordsOpen:
            if (inWords || wordsDone)
                throw refused();
            inWords = true;
            f.words.append({n, {}, {}});
            last = t.kind;
            break;
        case kWordNext:
            if (!inWords)
                throw refused();
            f.words.append({n, {}, {}});
            last = t.kind;
            break;
        case kNumberFrom:
            if (!inWords || (last != kWordsOpen && last != kWordNext))
                throw refused();
            f.words.last().lowest = n;
            last = t.kind;
            break;
        case kNumberTo:
            // An upper number may follow its word directly or the word's lower number. Since last
            // then becomes kNumberTo, a second bound of either kind for the same word is refused.
            if (!inWords || (last != kWordsOpen && last != kWordNext && last != kNumberFrom))
                throw refused();
            f.words.last().highest = n;
            last = t.kind;
            break;
        case kWordsClose:
            if (!inWords)
                throw refused();
            inWords = false;
            wordsDone = true;
            last = t.kind;
            break;
        default:
            throw refused();
        }
    }
    // A text that ends inside an open word group is refused too.
    if (inWords)
        throw refused();
    return f;
}

QString filterConditions(const Filter& f, QVariantList& params)
{
    QString sql;
    // Whole days, whatever time of day a voucher date holds.
    if (f.from) {
        sql += QStringLiteral(" AND a.fDate >= ?");
        params << day(*f.from);
    }
    // The bound is the start of the following day: an upper date of 2024-01-31 binds 2024-02-01
    // with "<", so a voucher stamped 15:00 on the 31st still counts.
    if (f.to) {
        sql += QStringLiteral(" AND a.fDate < ?");
        params << day(f.to->addDays(1));
    }
    if (f.posting != Posting::Any) {
        // A NULL posting flag counts as unposted.
        sql += QStringLiteral(" AND COALESCE(a.fPosted, 0) = ?");
        params << qlonglong(f.posting == Posting::Posted ? 1 : 0);
    }
    if (!f.words.isEmpty()) {
        QStringList alternatives;
        for (const WordRange& w : f.words) {
            QString one = QStringLiteral("(a.fKey = ?");
            params << qlonglong(w.key);
            if (w.lowest) {
                one += QStringLiteral(" AND a.fNum >= ?");
                params << qlonglong(*w.lowest);
            }
            if (w.highest) {
                one += QStringLiteral(" AND a.fNum <= ?");
                params << qlonglong(*w.highest);
            }
            alternatives << one + QLatin1Char(')');
        }
        // The outer parentheses keep the OR inside this one condition; without them AND would bind
        // tighter, and a later word would bypass the dates and the posting state.
        sql += QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return sql;
}

// The level range is applied after the carrying up, so deeper lines still reach the rows shown.
// With levels 1 to 2, a line of 100.00 on a level 3 account appears on its ancestors of levels 1
// and 2 but gets no row of its own. UNION ALL is essential: two child accounts with equal sums
// give identical rows for their parent, and UNION would drop one.
db::Recordset voucherSum(db::Connection& conn, const Filter& filter, qint64 currencyId, qint64 levelFrom,
                         qint64 levelTo)
{
    QVariantList params;
    // kLines ends inside its open WHERE clause, so conditions can only be appended before the
    // GROUP BY below. The transaction amount's side is decided at six places, before the rounding
    // to two: a debit of 0.004 adds 0.00 to fJF, yet its transaction amount still counts in fYBJF.
    QString sql = kLines + filterConditions(filter, params);
    if (currencyId != 0) {
        sql += QStringLiteral(" AND b.fCurrencyId = ?");
        params << qlonglong(currencyId);
    }
    // Each account's own sums, and the same sums once more on every
    // ancestor; then per account within the levels.
    sql += QStringLiteral(
               " GROUP BY b.fAccountId), "
               "s AS (SELECT l.fAccountId AS fitemid, c.fNumber AS fAccountIdNumber, c.fName AS fAccountIdName, "
               "c.fLevel AS flevel, l.fJF, l.fDF, l.fYBJF, l.fYBDF FROM l LEFT JOIN tblAccount c ON c.fItemId = l.fAccountId "
               "UNION ALL "
               "SELECT p.fItemId, p.fNumber, p.fName, p.fLevel, l.fJF, l.fDF, l.fYBJF, l.fYBDF "
               "FROM l JOIN tblAccount c ON c.fItemId = l.fAccountId JOIN tblAccount p ON ")
           + itemledgers::ancestorCondition(QStringLiteral("p.fNumber"), QStringLiteral("c.fNumber"))
           + QStringLiteral(
               ") SELECT fitemid, fAccountIdNumber, fAccountIdName, sum(fJF) AS fJF, sum(fDF) AS fDF, "
               "sum(fYBJF) AS fYBJF, sum(fYBDF) AS fYBDF, flevel FROM s WHERE flevel >= ? AND flevel <= ? "
               "GROUP BY fitemid, fAccountIdNumber, fAccountIdName, flevel ORDER BY fAccountIdNumber, fitemid");
    // The levels are bound last because their placeholders follow those of the filter and the
    // currency.
    params << qlonglong(levelFrom) << qlonglong(levelTo);
    return conn.query(sql, params);
}

Counts voucherCounts(db::Connection& conn, const Filter& filter)
{
    QVariantList params;
    // EXISTS keeps one row per voucher: one with 3 lines and 2 attachments adds 1 and 2, where a
    // join would add 3 and 6. COALESCE turns the NULL sum of an empty selection into 0.
    const QString sql = QStringLiteral("SELECT count(*) AS n, COALESCE(sum(a.fFJNum), 0) AS fj FROM tblVoucher a "
                                       "WHERE EXISTS (SELECT 1 FROM tblVoucherEntry b WHERE b.fInterId = a.fInterId)")
                        + filterConditions(filter, params);
    const db::Recordset rs = conn.query(sql, params);
    Counts out;
    if (!rs.isEmpty()) {
        out.vouchers = rs.value(0, 0).toLongLong();
        out.attachments = rs.value(0, 1).toLongLong();
    }
    return out;
}

namespace {

db::ProcResult voucherSumCall(db::Connection& conn, const QVariantList& in)
{
    // The filter first: a text that is no such filter runs nothing.
    const Filter filter = parseFilter(in.value(0).toString());
    // An argument without a value becomes 0, which for the currency means no restriction, but for
    // the levels is a real bound.
    const qint64 currency = intArg(in.value(1), QStringLiteral("@fCurrencyid")).value_or(0);
    const qint64 from = intArg(in.value(2), QStringLiteral("@f1")).value_or(0);
    const qint64 to = intArg(in.value(3), QStringLiteral("@f2")).value_or(0);
    db::ProcResult r;
    r.resultSets << voucherSum(conn, filter, currency, from, to);
    return r;
}

// The initialiser runs during static initialisation, which registers the procedure without an
// explicit call; the parameter names stand in the order voucherSumCall reads them by index.
const bool registered = [] {
    itemledgers::addReportProcedure(QStringLiteral("sp_WQ_voucherSum"), {"@strSql", "@fCurrencyid", "@f1", "@f2"},
                                    voucherSumCall);
    return true;
}();

} // namespace

} // namespace qz::database::vouchersum

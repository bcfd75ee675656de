// The quantity-amount detail ledger's procedure: the voucher lines of one
// account over a range of periods or dates, framed per period by the
// opening, the period total and the year-to-date total, each with the
// quantity in the account's unit, the transaction-currency amount and the
// base-currency amount, debit and credit apart.
//
// sp_WQ_QtyAmountDetail (@strSql1, @fCurrencyId, @intHSXM, @fAccountId, @f1, @f2, @fPosted)
//
// @strSql1 is the detail ledger's voucher filter (ledgerfilter.h: period-key
// bounds, date bounds, posted vouchers only), read back into its terms and
// bound; a text that is no such filter is refused before anything is read.
// @fCurrencyId 0 takes every currency; @intHSXM an item: only lines and
// balance rows whose combination holds it (no combination: none); @f1 and
// @f2 bound the period keys (year * 100 + period) of the figures; @fPosted 1
// counts the unposted lines in the period and year totals of their own
// period, 0 takes posted vouchers only. Cancelled vouchers never count.
//
// Lines (fType 1): those of exactly the account, quantity converted into the
// account's unit (itemledgers.h; 0 when a unit is missing), the account's
// unit named beside it. Figures: the opening (0; a credit opening stays
// negative in the credit columns, so debit + credit is the signed opening),
// the period total (2) and the year total (3) from tblAccountBal and
// tblQtyBalance; a period strictly inside the range that holds lines of the
// account (any state, any currency) but no balance rows gets a zero opening
// (not with an item). A period the finance calendar lacks gives no row at
// all; every other row carries its period's first and last day (fDate3,
// fDate4). Rows by year, period, type, then voucher number, voucher and line.
//
// The call only reads, figures and lines from one consistent state of the
// set; the lines stream to the caller as the statement yields them.
#include "database/procedures/item-ledgers/itemledgers.h"
#include "database/procedures/ledgers/ledgerreading.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "database/procedures/ledgers/periodframes.h"
#include "database/procedures/procargs.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/decimal/decimal.h"

#include <QHash>
#include <array>
#include <map>
#include <optional>

namespace qz::database {

namespace {

namespace il = itemledgers;
namespace lf = ledgerfilter;
namespace ld = ledgerreading;

using Sum = std::optional<Decimal>;

const QStringList kColumns{
    QStringLiteral("fDate"),     QStringLiteral("fKeyname"), QStringLiteral("fNum"),  QStringLiteral("fExp"),
    QStringLiteral("fRate"),     QStringLiteral("fUnitname"), QStringLiteral("fqty"),  QStringLiteral("fqty1"),
    QStringLiteral("fYBJF"),     QStringLiteral("fYBDF"),    QStringLiteral("fJF"),   QStringLiteral("fDF"),
    QStringLiteral("fCurrencyidName"), QStringLiteral("finterid"), QStringLiteral("fType"), QStringLiteral("fYear"),
    QStringLiteral("fPeriod"),   QStringLiteral("fDate3"),   QStringLiteral("fDate4")};

QVector<db::ColumnKind> columnKinds()
{
    using K = db::ColumnKind;
    return {K::DateTime, K::Text,    K::Integer, K::Text,    K::Numeric, K::Text,    K::Numeric,
            K::Numeric,  K::Numeric, K::Numeric, K::Numeric, K::Numeric, K::Text,    K::Integer,
            K::Integer,  K::Integer, K::Integer, K::DateTime, K::DateTime};
}

Sum sumOf(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return Decimal::fromVariant(v);
}

void addTo(Sum& to, const Sum& v)
{
    if (v)
        to = to ? *to + *v : *v;
}

QVariant value(const Sum& s)
{
    return s ? QVariant::fromValue(*s) : QVariant();
}

// The six figures of a piece: debit-side and credit-side quantity,
// transaction-currency debit and credit, debit and credit.
struct Piece {
    std::array<Sum, 6> f{};
    void add(const Piece& o)
    {
        for (int i = 0; i < 6; ++i)
            addTo(f[i], o.f[i]);
    }
};

// The pieces of one period: index 0 opening, 1 period total, 2 year total.
struct PeriodPieces {
    bool present[3] = {false, false, false};
    Piece sums[3];
    void add(int kind, const Piece& p)
    {
        present[kind] = true;
        sums[kind].add(p);
    }
};

struct DetailCall {
    QVector<lf::Term> terms;
    qint64 currencyId = 0;
    qint64 item = 0;
    qint64 accountId = 0;
    qint64 firstKey = 0;
    qint64 lastKey = 0;
    bool withUnposted = false;
};

// The balance-row conditions shared by both balance tables.
QString balanceConditions(const DetailCall& q, QVariantList& params)
{
    QString sql = QStringLiteral(" WHERE fAccountId = ? AND fYear * 100 + fPeriod >= ? AND fYear * 100 + fPeriod <= ?");
    params << q.accountId << q.firstKey << q.lastKey;
    if (q.currencyId != 0) {
        sql += QStringLiteral(" AND fCurrencyId = ?");
        params << q.currencyId;
    }
    if (q.item != 0) {
        sql += QStringLiteral(" AND fDetailId IN (") + il::combinationsHolding(std::nullopt, q.item, params)
               + QStringLiteral(")");
    }
    return sql;
}

// Splits an opening by sign: the debit part, the credit part (negative).
std::pair<Sum, Sum> openingSides(const Sum& v)
{
    const Decimal zero;
    if (v && *v > zero)
        return {v, zero};
    if (v && *v < zero)
        return {zero, v};
    return {zero, zero};
}

std::map<qint64, PeriodPieces> readPieces(db::Connection& conn, const DetailCall& q)
{
    std::map<qint64, PeriodPieces> out;
    const Decimal zero;
    {
        QVariantList params;
        const QString sql = QStringLiteral(
                                "SELECT fYear, fPeriod, fBegBal, fBegBalYB, fInAmount, fInAmountYB, fOutAmount, "
                                "fOutAmountYB, fYearInAmount, fYearInAmountYB, fYearOutAmount, fYearOutAmountYB "
                                "FROM tblAccountBal")
                            + balanceConditions(q, params);
        const db::Recordset rs = conn.query(sql, params);
        for (int r = 0; r < rs.count(); ++r) {
            const QVector<QVariant>& v = rs.row(r);
            PeriodPieces& p = out[v.at(0).toLongLong() * 100 + v.at(1).toLongLong()];
            const auto [beg, begCredit] = openingSides(sumOf(v.at(2)));
            const auto [begYB, begYBCredit] = openingSides(sumOf(v.at(3)));
            p.add(0, {{zero, zero, begYB, begYBCredit, beg, begCredit}});
            p.add(1, {{zero, zero, sumOf(v.at(5)), sumOf(v.at(7)), sumOf(v.at(4)), sumOf(v.at(6))}});
            p.add(2, {{zero, zero, sumOf(v.at(9)), sumOf(v.at(11)), sumOf(v.at(8)), sumOf(v.at(10))}});
        }
    }
    {
        QVariantList params;
        const QString sql =
            QStringLiteral("SELECT fYear, fPeriod, fBeginQty, fInQty, fOutQty, fYearInQty, fYearOutQty FROM tblQtyBalance")
            + balanceConditions(q, params);
        const db::Recordset rs = conn.query(sql, params);
        for (int r = 0; r < rs.count(); ++r) {
            const QVector<QVariant>& v = rs.row(r);
            PeriodPieces& p = out[v.at(0).toLongLong() * 100 + v.at(1).toLongLong()];
            const auto [beg, begCredit] = openingSides(sumOf(v.at(2)));
            p.add(0, {{beg, begCredit, zero, zero, zero, zero}});
            p.add(1, {{sumOf(v.at(3)), sumOf(v.at(4)), zero, zero, zero, zero}});
            p.add(2, {{sumOf(v.at(5)), sumOf(v.at(6)), zero, zero, zero, zero}});
        }
    }
    if (q.item == 0) {
        // A zero opening for the periods strictly inside the range that
        // hold lines of the account, whatever their voucher's state. Only
        // the calendar's periods give rows, so only they are asked, each
        // with one look-up of the account's lines between the period's
        // first and last voucher (the account's line index), not a read of
        // all its lines.
        const db::Recordset rs = conn.query(
            QStringLiteral("SELECT p.fYear, p.fPeriod FROM tblPeriod p WHERE p.fTypeId = 1 "
                           "AND p.fYear * 100 + p.fPeriod > ? AND p.fYear * 100 + p.fPeriod < ? "
                           "AND EXISTS (SELECT 1 FROM tblVoucherEntry b JOIN tblVoucher a ON a.fInterId = b.fInterId "
                           "WHERE b.fAccountId = ? AND a.fYear = p.fYear AND a.fPeriod = p.fPeriod "
                           "AND b.fInterId >= (SELECT MIN(pv.fInterId) FROM tblVoucher pv "
                           "WHERE pv.fYear = p.fYear AND pv.fPeriod = p.fPeriod) "
                           "AND b.fInterId <= (SELECT MAX(pv.fInterId) FROM tblVoucher pv "
                           "WHERE pv.fYear = p.fYear AND pv.fPeriod = p.fPeriod))"),
            {q.firstKey, q.lastKey, q.accountId});
        for (int r = 0; r < rs.count(); ++r) {
            const QVector<QVariant>& v = rs.row(r);
            if (v.at(0).isNull() || v.at(1).isNull())
                continue;
            out[v.at(0).toLongLong() * 100 + v.at(1).toLongLong()].add(0, {{zero, zero, zero, zero, zero, zero}});
        }
    }
    return out;
}

// Column indexes of the line statement.
enum LineColumn { kInterId, kDate, kWord, kNum, kExp, kRate, kQty, kYB, kJF, kDF, kCurrency, kYear, kPeriod, kPosted };

// The account's lines, read from its lines outward (the account index),
// each joined to its voucher: the embedded store takes its tables in the
// order written (a cross join), PostgreSQL picks its own way.
QString lineStatement(const DetailCall& q, QVariantList& params)
{
    QString sql = QStringLiteral(
                      "SELECT a.fInterId, a.fDate, k.fName, a.fNum, b.fExp, b.fRate, %1, b.fYBAmount, b.fJF, b.fDF, "
                      "cu.fName, a.fYear, a.fPeriod, a.fPosted FROM tblVoucherEntry b "
                      "CROSS JOIN tblVoucher a LEFT JOIN tblVoucherKey k ON k.fItemId = a.fKey "
                      "LEFT JOIN tblCurrency cu ON cu.fItemId = b.fCurrencyId "
                      "LEFT JOIN tblAccount c ON c.fItemId = b.fAccountId "
                      "LEFT JOIN tblMeasureUnit au ON au.fItemId = c.fMeasureUnitId "
                      "LEFT JOIN tblMeasureUnit lu ON lu.fItemId = b.fUnitId "
                      "WHERE a.fInterId = b.fInterId AND (a.fCancellation = 0 OR a.fCancellation IS NULL) AND b.fAccountId = ?")
                      .arg(il::convertedQuantity(QStringLiteral("b.fQty"), QStringLiteral("au.fXS"),
                                                 QStringLiteral("lu.fXS")));
    params << q.accountId;
    if (q.currencyId != 0) {
        sql += QStringLiteral(" AND b.fCurrencyId = ?");
        params << q.currencyId;
    }
    if (!q.withUnposted)
        sql += QStringLiteral(" AND a.fPosted = 1");
    sql += lf::voucherConditions(q.terms, params);
    if (q.item != 0)
        sql += QStringLiteral(" AND b.fDetailId IN (") + il::combinationsHolding(std::nullopt, q.item, params)
               + QStringLiteral(")");
    sql += QStringLiteral(" ORDER BY a.fYear, a.fPeriod, a.fNum, a.fInterId, b.fEntryId");
    return sql;
}

// Writes the rows: per period the opening, the lines, the two totals; the
// unposted lines join the totals of their period as they pass.
class QtyDetailWriter {
public:
    QtyDetailWriter(db::RecordSink& sink, std::map<qint64, PeriodPieces> pieces, ld::FinanceCalendar calendar,
                    QVariant unitName, bool withUnposted)
        : sink_(sink), calendar_(std::move(calendar)), unitName_(std::move(unitName)), withUnposted_(withUnposted),
          frames_(std::move(pieces), [this](qint64 key, const PeriodPieces& g, FrameKind kind) { put(key, g, kind); })
    {
    }

    void line(const db::RowReader& r)
    {
        const qint64 year = r.value(kYear).toLongLong(), period = r.value(kPeriod).toLongLong();
        const qint64 key = year * 100 + period;
        PeriodPieces& pieces = frames_.line(key);
        const ld::PeriodDates* cal = calendar_.find(key);
        const Sum jf = sumOf(r.value(kJF)), df = sumOf(r.value(kDF)), yb = sumOf(r.value(kYB));
        const Sum qty = sumOf(r.value(kQty));
        const Decimal zero;
        const bool debit = jf && !jf->isZero(), credit = df && !df->isZero();
        const Sum ybDebit = debit ? yb : Sum(zero), ybCredit = credit ? yb : Sum(zero);
        if (withUnposted_ && r.value(kPosted).toLongLong() != 1) {
            // A quantity that cannot be converted counts 0, as the line shows it.
            const Sum lineQty = qty.value_or(zero);
            const Piece p{{debit ? lineQty : Sum(zero), credit ? lineQty : Sum(zero), ybDebit, ybCredit, jf, df}};
            pieces.add(kFramePeriodTotal, p);
            pieces.add(kFrameYearTotal, p);
        }
        if (!cal)
            return; // a period the finance calendar lacks
        const QVariant word = r.value(kWord);
        const QVariant currency = r.value(kCurrency);
        const QVariant exp = r.value(kExp);
        QVector<QVariant> row{ld::dateValue(ld::storedDateTime(r.value(kDate))),
                              word.isNull() ? QVariant() : QVariant(word.toString()),
                              r.value(kNum).isNull() ? QVariant() : QVariant(r.value(kNum).toLongLong()),
                              exp.isNull() ? QVariant() : QVariant(exp.toString()),
                              value(sumOf(r.value(kRate))),
                              unitName_,
                              QVariant::fromValue(qty.value_or(zero)),
                              QVariant::fromValue(zero),
                              value(ybDebit),
                              value(ybCredit),
                              value(jf),
                              value(df),
                              currency.isNull() ? QVariant() : QVariant(currency.toString()),
                              r.value(kInterId).toLongLong(),
                              1,
                              year,
                              period,
                              ld::dateValue(cal->start),
                              ld::dateValue(cal->lastDay)};
        sink_.row(std::move(row));
    }

    void finish() { frames_.finish(); }

private:
    void put(qint64 key, const PeriodPieces& g, FrameKind kind)
    {
        if (!g.present[kind])
            return;
        const ld::PeriodDates* cal = calendar_.find(key);
        if (!cal)
            return;
        static const QString texts[3] = {QStringLiteral("期初余额"), QStringLiteral("本期合计"),
                                         QStringLiteral("本年累计")};
        static const int types[3] = {0, 2, 3};
        static const QDateTime figureDate(QDate(2000, 1, 1), QTime(0, 0));
        const Piece& p = g.sums[kind];
        QVector<QVariant> row{figureDate,
                              QString(QLatin1String("")),
                              qlonglong(0),
                              texts[kind],
                              QVariant::fromValue(Decimal()),
                              unitName_,
                              value(p.f[0]),
                              value(p.f[1]),
                              value(p.f[2]),
                              value(p.f[3]),
                              value(p.f[4]),
                              value(p.f[5]),
                              QString(QLatin1String("")),
                              qlonglong(0),
                              types[kind],
                              key / 100,
                              key % 100,
                              ld::dateValue(cal->start),
                              ld::dateValue(cal->lastDay)};
        sink_.row(std::move(row));
    }

    db::RecordSink& sink_;
    ld::FinanceCalendar calendar_;
    QVariant unitName_;
    bool withUnposted_;
    PeriodFrames<PeriodPieces> frames_;
};

void runDetail(db::Connection& conn, const DetailCall& q, db::RecordSink& sink)
{
    try {
        const db::Recordset unit = conn.query(
            QStringLiteral("SELECT u.fName FROM tblAccount c LEFT JOIN tblMeasureUnit u ON u.fItemId = c.fMeasureUnitId "
                           "WHERE c.fItemId = ?"),
            {q.accountId});
        const QVariant unitName =
            unit.isEmpty() || unit.row(0).at(0).isNull() ? QVariant() : QVariant(unit.row(0).at(0).toString());
        QtyDetailWriter writer(sink, readPieces(conn, q), ld::FinanceCalendar(conn), unitName, q.withUnposted);
        QVariantList params;
        const QString sql = lineStatement(q, params);
        db::RowReader r = conn.read(sql, params);
        while (r.next())
            writer.line(r);
        writer.finish();
    } catch (const DecimalOverflow&) {
        throw db::DbError(db::kCommandFailed, QStringLiteral("金额合计超出允许的范围，查询没有完成。"));
    }
}

db::ProcResult qtyAmountDetail(db::Connection& conn, const QVariantList& in, db::RecordSink& sink)
{
    DetailCall q;
    // The fragment first: a text that is no filter runs nothing.
    q.terms = lf::voucherFilter().parse(in.value(0).toString());
    q.currencyId = intArg(in.value(1), QStringLiteral("@fCurrencyId")).value_or(0);
    q.item = intArg(in.value(2), QStringLiteral("@intHSXM")).value_or(0);
    q.accountId = intArg(in.value(3), QStringLiteral("@fAccountId")).value_or(0);
    q.firstKey = intArg(in.value(4), QStringLiteral("@f1")).value_or(0);
    q.lastKey = intArg(in.value(5), QStringLiteral("@f2")).value_or(0);
    q.withUnposted = intArg(in.value(6), QStringLiteral("@fPosted")).value_or(0) == 1;

    sink.columns(kColumns, columnKinds());
    // Figures and lines from one state of the set: a voucher posted
    // meanwhile counts once.
    ledgerreading::readAsOne(conn, [&] { runDetail(conn, q, sink); });
    return {};
}

const bool registered = [] {
    auto in = [](const char* n) { return db::ProcParam{QString::fromLatin1(n)}; };
    const QVector<db::ProcParam> params{in("@strSql1"), in("@fCurrencyId"), in("@intHSXM"), in("@fAccountId"),
                                        in("@f1"),      in("@f2"),          in("@fPosted")};
    // Read only: no write transaction around the call.
    db::ProcedureRegistry::global().addStreaming(
        {QStringLiteral("sp_WQ_QtyAmountDetail"), params, false, db::ProcScope::AccountSet, false}, qtyAmountDetail);
    return true;
}();

} // namespace

} // namespace qz::database

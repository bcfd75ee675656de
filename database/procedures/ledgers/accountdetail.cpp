// The detail ledger's procedures: the voucher lines of one account (of every
// account below it, for a parent) over a range of periods or dates, framed
// per period by the opening, the period total and the year-to-date total of
// the account's own balance rows.
//
// sp_WQ_AccountDetail (@strSql1, @fCurrencyId, @intHSXM, @fAccountId, @strSql2, @f1, @f2, @fPosted)
//     @intHSXM an item: the lines and balance rows whose item combination
//     holds that item
// sp_WQ_AccountDetail1 (the same parameters)
//     @intHSXM an item combination: the lines and balance rows of exactly it
//
// @strSql1 is the detail ledger's voucher filter (ledgerfilter.h), read back
// into its terms and bound; a text that is no such filter is refused before
// anything is read. @fCurrencyId 0 takes every currency; @intHSXM 0 filters
// no item (any other value drops the rows without items); @f1 and @f2 bound
// the periods of the figures (year * 100 + period); @fPosted 1 counts the
// unposted lines in the totals of their own period, 0 takes posted vouchers
// only; @strSql2 is not used. Cancelled vouchers never count.
//
// One record set, ordered by year, period, kind and date: per period the
// opening (fType 0), the lines (1) by date, voucher and line, the period
// total (2) and the year-to-date total (3). A period the finance calendar
// lacks has lines but no figure rows. An unknown account, or a parent
// without accounts below it, has no lines.
//
// The call only reads: figures and lines come from one consistent state of
// the set, and the lines stream to the caller as the statement yields them;
// a sink that is a DetailLineSink (detaillines.h) gets them as values.
#include "database/procedures/ledgers/detaillines.h"
#include "database/procedures/ledgers/ledgerreading.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "database/procedures/ledgers/periodframes.h"
#include "database/procedures/procargs.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

#include <QDateTime>
#include <QHash>
#include <map>

namespace qz::database {

namespace {

namespace lf = ledgerfilter;
using ledgerreading::dateValue;
using ledgerreading::storedDateTime;

enum class ItemMatch { Item, Combination };

const QStringList kColumns{QStringLiteral("finterid"),   QStringLiteral("fDate"),      QStringLiteral("fDate1"),
                           QStringLiteral("fExp"),       QStringLiteral("fJF"),        QStringLiteral("fDF"),
                           QStringLiteral("fnumber"),    QStringLiteral("ffullname"),  QStringLiteral("fKeyName"),
                           QStringLiteral("fYBAmount1"), QStringLiteral("fYBAmount2"), QStringLiteral("fType"),
                           QStringLiteral("fYear"),      QStringLiteral("fPeriod"),    QStringLiteral("fRate"),
                           QStringLiteral("fDate3"),     QStringLiteral("fDate4")};

QVector<db::ColumnKind> columnKinds()
{
    using K = db::ColumnKind;
    return {K::Integer, K::DateTime, K::DateTime, K::Text,    K::Numeric, K::Numeric, K::Text,    K::Text,    K::Text,
            K::Numeric, K::Numeric,  K::Integer,  K::Integer, K::Integer, K::Numeric, K::DateTime, K::DateTime};
}

Decimal money(const QVariant& v)
{
    // Most amounts of a line are zero on one side: no conversion for them.
    if (v.typeId() == QMetaType::Double && v.toDouble() == 0)
        return {};
    return Decimal::fromVariant(v);
}

QVariant moneyValue(const Decimal& d)
{
    return QVariant::fromValue(d);
}

// The four figures of a row: debit and its transaction-currency twin,
// credit and its twin.
struct Figures {
    Decimal debit, debitYB, credit, creditYB;
    Figures& operator+=(const Figures& o)
    {
        debit += o.debit;
        debitYB += o.debitYB;
        credit += o.credit;
        creditYB += o.creditYB;
        return *this;
    }
};

// The figure groups of one period: index 0 opening, 1 period total, 2 year
// total (fType 0, 2, 3).
struct PeriodGroups {
    bool present[3] = {false, false, false};
    Figures figures[3];
    void add(int kind, const Figures& f)
    {
        present[kind] = true;
        figures[kind] += f;
    }
};

// What one call asks for.
struct DetailCall {
    QVector<lf::Term> terms;
    ItemMatch match = ItemMatch::Item;
    qint64 currencyId = 0;
    qint64 item = 0;
    qint64 accountId = 0;
    qint64 firstKey = 0;
    qint64 lastKey = 0;
    bool withUnposted = false;
};

// The item condition on a column holding a combination id.
QString itemCondition(const DetailCall& q, const QString& column, QVariantList& params)
{
    if (q.item == 0)
        return {};
    params << q.item;
    if (q.match == ItemMatch::Combination)
        return QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
    return QStringLiteral(" AND ") + column + QStringLiteral(" <> 0 AND ") + column
           + QStringLiteral(" IN (SELECT dv.fDetailId FROM tblItemDetailV dv WHERE dv.fItemId = ?)");
}

std::map<qint64, PeriodGroups> readFigures(db::Connection& conn, const DetailCall& q)
{
    QString sql = QStringLiteral(
        "SELECT fYear, fPeriod, fBegBal, fBegBalYB, fInAmount, fInAmountYB, fOutAmount, fOutAmountYB, fYearInAmount, "
        "fYearInAmountYB, fYearOutAmount, fYearOutAmountYB FROM tblAccountBal WHERE fAccountId = ? "
        "AND fYear * 100 + fPeriod >= ? AND fYear * 100 + fPeriod <= ?");
    QVariantList params{q.accountId, q.firstKey, q.lastKey};
    if (q.currencyId != 0) {
        sql += QStringLiteral(" AND fCurrencyId = ?");
        params << q.currencyId;
    }
    sql += itemCondition(q, QStringLiteral("fDetailId"), params);
    std::map<qint64, PeriodGroups> groups;
    const db::Recordset rs = conn.query(sql, params);
    for (int r = 0; r < rs.count(); ++r) {
        const QVector<QVariant>& v = rs.row(r);
        if (v.at(0).isNull() || v.at(1).isNull())
            continue;
        const qint64 key = v.at(0).toLongLong() * 100 + v.at(1).toLongLong();
        PeriodGroups& g = groups[key];
        // The opening splits by sign; the transaction-currency part follows
        // its own sign.
        const Decimal beg = money(v.at(2)), begYB = money(v.at(3));
        Figures opening;
        if (beg > Decimal())
            opening.debit = beg;
        else if (beg < Decimal())
            opening.credit = -beg;
        if (begYB > Decimal())
            opening.debitYB = begYB;
        else if (begYB < Decimal())
            opening.creditYB = -begYB;
        g.add(0, opening);
        g.add(1, {money(v.at(4)), money(v.at(5)), money(v.at(6)), money(v.at(7))});
        g.add(2, {money(v.at(8)), money(v.at(9)), money(v.at(10)), money(v.at(11))});
    }
    return groups;
}

// Column indexes of the line statement.
enum LineColumn { kInterId, kDate, kDate1, kExp, kJF, kDF, kWord, kNum, kYB, kYear, kPeriod, kRate, kPosted };

// The line statement: the account's lines, or those of every account below
// a parent; none for an unknown account or a parent with nothing below it.
//
// The lines are read from the accounts' lines outward (the account index),
// each joined to its voucher: the report's lines are those of a few
// accounts, while the voucher conditions (periods or dates) hold for most
// vouchers. The embedded store takes its tables in the order written here
// (a cross join); PostgreSQL, which knows how many rows each side holds,
// picks its own way. The accounts below a parent are read first and bound
// as values, so the planner knows how many lines they hold.
struct LineStatement {
    QString sql;
    QVariantList params;
    bool empty = false;
};

// Up to this many accounts below a parent are bound one by one; more are
// taken by their code in the statement itself.
constexpr int kBoundAccounts = 500;

LineStatement lineStatement(db::Connection& conn, const DetailCall& q)
{
    LineStatement s;
    const db::Recordset account =
        conn.query(QStringLiteral("SELECT fDetail, fNumber FROM tblAccount WHERE fItemId = ?"), {q.accountId});
    QString accountCondition;
    if (account.isEmpty()) {
        s.empty = true;
        return s;
    }
    if (account.toInt(0, QStringLiteral("fDetail")) == 1) {
        accountCondition = QStringLiteral("b.fAccountId = ?");
        s.params << q.accountId;
    } else {
        // Every account whose code begins with the parent's code and ".",
        // compared as text (codes may hold "_" or "%").
        const QString prefix = account.text(0, QStringLiteral("fNumber")) + QLatin1Char('.');
        const QString below = QStringLiteral("SELECT d.fItemId FROM tblAccount d WHERE substr(d.fNumber, 1, ?) = ?");
        const QVariantList belowParams{qlonglong(prefix.toUcs4().size()), prefix};
        const db::Recordset ids = conn.query(below + QStringLiteral(" ORDER BY d.fItemId"), belowParams);
        if (ids.isEmpty()) {
            s.empty = true;
            return s;
        }
        if (ids.count() <= kBoundAccounts) {
            QStringList marks;
            for (int i = 0; i < ids.count(); ++i) {
                marks << QStringLiteral("?");
                s.params << ids.row(i).at(0).toLongLong();
            }
            accountCondition = QStringLiteral("b.fAccountId IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        } else {
            accountCondition = QStringLiteral("b.fAccountId IN (") + below + QLatin1Char(')');
            s.params << belowParams;
        }
    }
    // The voucher's state only when unposted lines count (otherwise every
    // line is posted): the narrower the rows, the less the server sorts.
    s.sql = QStringLiteral(
                "SELECT a.fInterId, a.fDate, a.fDate1, b.fExp, b.fJF, b.fDF, a.fKey, a.fNum, b.fYBAmount, a.fYear, "
                "a.fPeriod, b.fRate, %1 FROM tblVoucherEntry b CROSS JOIN tblVoucher a "
                "WHERE a.fInterId = b.fInterId AND (a.fCancellation = 0 OR a.fCancellation IS NULL) AND ")
                .arg(q.withUnposted ? QStringLiteral("a.fPosted") : QStringLiteral("1"))
            + accountCondition;
    if (!q.withUnposted)
        s.sql += QStringLiteral(" AND a.fPosted = 1");
    if (q.currencyId != 0) {
        s.sql += QStringLiteral(" AND b.fCurrencyId = ?");
        s.params << q.currencyId;
    }
    s.sql += lf::voucherConditions(q.terms, s.params);
    s.sql += itemCondition(q, QStringLiteral("b.fDetailId"), s.params);
    // The year and period as one key: sorted on the year first (the same in
    // nearly every line), the server compared the further keys of almost
    // every pair and took three times as long as on one key.
    s.sql += QStringLiteral(" ORDER BY a.fYear * 100 + a.fPeriod, a.fDate, a.fInterId, b.fEntryId");
    return s;
}

// The names of the voucher words by id.
QHash<qint64, QString> voucherWords(db::Connection& conn)
{
    QHash<qint64, QString> out;
    const db::Recordset rs = conn.query(QStringLiteral("SELECT fItemId, fName FROM tblVoucherKey"));
    for (int r = 0; r < rs.count(); ++r) {
        const QVector<QVariant>& v = rs.row(r);
        if (!v.at(0).isNull() && !v.at(1).isNull())
            out.insert(v.at(0).toLongLong(), v.at(1).toString());
    }
    return out;
}

// Writes the rows: per period the opening, the lines, the two totals; the
// unposted lines join the totals of their period as they pass.
class DetailWriter {
public:
    DetailWriter(db::RecordSink& sink, std::map<qint64, PeriodGroups> groups, ledgerreading::FinanceCalendar calendar,
                 QHash<qint64, QString> words, bool withUnposted)
        : sink_(sink), typed_(dynamic_cast<DetailLineSink*>(&sink)), calendar_(std::move(calendar)),
          words_(std::move(words)), withUnposted_(withUnposted),
          frames_(std::move(groups), [this](qint64 key, const PeriodGroups& g, FrameKind kind) { put(key, g, kind); })
    {
    }

    void line(const db::RowReader& r)
    {
        using db::Recordset;
        const qint64 year = Recordset::toInt64(r.value(kYear)), period = Recordset::toInt64(r.value(kPeriod));
        PeriodGroups& groups = frames_.line(year * 100 + period);
        DetailLine l;
        l.type = kDetailLine;
        l.interId = Recordset::toInt64(r.value(kInterId));
        // The amounts read in place (no variant for each).
        l.debit = r.decimal(kJF);
        l.credit = r.decimal(kDF);
        const Decimal amount = r.decimal(kYB);
        l.debitYB = l.debit.isZero() ? Decimal() : amount;
        l.creditYB = l.credit.isZero() ? Decimal() : amount;
        l.rate = r.decimal(kRate);
        const QVariant word = r.value(kWord), number = r.value(kNum);
        if (!word.isNull() && !number.isNull()) {
            const auto name = words_.constFind(Recordset::toInt64(word));
            if (name != words_.constEnd())
                l.keyName = *name + QLatin1Char('-') + number.toString().trimmed();
        }
        const QVariant exp = r.value(kExp);
        const QDateTime at = storedDateTime(r.value(kDate)), at1 = storedDateTime(r.value(kDate1));
        if (typed_) {
            l.exp = exp.toString();
            l.date = at.date();
            l.date1 = at1.date();
            typed_->line(l);
        } else {
            QVector<QVariant> row;
            row.reserve(17);
            row.emplace_back(l.interId);
            row.emplace_back(dateValue(at));
            row.emplace_back(dateValue(at1));
            row.emplace_back(exp.isNull() || exp.typeId() == QMetaType::QString ? exp : QVariant(exp.toString()));
            row.emplace_back(moneyValue(l.debit));
            row.emplace_back(moneyValue(l.credit));
            row.emplace_back();
            row.emplace_back();
            row.emplace_back(l.keyName.isNull() ? QVariant() : QVariant(l.keyName));
            row.emplace_back(moneyValue(l.debitYB));
            row.emplace_back(moneyValue(l.creditYB));
            row.emplace_back(1);
            row.emplace_back(year);
            row.emplace_back(period);
            row.emplace_back(moneyValue(l.rate));
            row.emplace_back();
            row.emplace_back();
            sink_.row(std::move(row));
        }
        if (withUnposted_ && Recordset::toInt64(r.value(kPosted)) != 1) {
            const Figures f{l.debit, l.debitYB, l.credit, l.creditYB};
            groups.add(kFramePeriodTotal, f);
            groups.add(kFrameYearTotal, f);
        }
    }

    void finish() { frames_.finish(); }

private:
    void put(qint64 key, const PeriodGroups& g, FrameKind kind)
    {
        if (!g.present[kind])
            return;
        const ledgerreading::PeriodDates* cal = calendar_.find(key);
        if (!cal)
            return; // a period the finance calendar lacks
        static const QString texts[3] = {QStringLiteral("期初余额"), QStringLiteral("本期合计"),
                                         QStringLiteral("本年累计")};
        static const int types[3] = {0, 2, 3};
        static const QDateTime figureDate(QDate(2000, 1, 1), QTime(0, 0));
        static const QDateTime figureDate1(QDate(1900, 1, 1), QTime(0, 0));
        const Figures& f = g.figures[kind];
        if (typed_) {
            DetailLine l;
            l.type = types[kind];
            l.exp = texts[kind];
            l.number = l.fullName = l.keyName = QString(QLatin1String(""));
            l.debit = f.debit;
            l.credit = f.credit;
            l.debitYB = f.debitYB;
            l.creditYB = f.creditYB;
            if (l.type == kDetailOpening)
                l.date3 = cal->start.date();
            else
                l.date4 = cal->lastDay.date();
            typed_->line(l);
            return;
        }
        QVector<QVariant> row{qlonglong(0),
                              figureDate,
                              figureDate1,
                              texts[kind],
                              moneyValue(f.debit),
                              moneyValue(f.credit),
                              QString(QLatin1String("")),
                              QString(QLatin1String("")),
                              QString(QLatin1String("")),
                              moneyValue(f.debitYB),
                              moneyValue(f.creditYB),
                              types[kind],
                              key / 100,
                              key % 100,
                              moneyValue(Decimal()),
                              dateValue(cal->start),
                              dateValue(cal->lastDay)};
        sink_.row(std::move(row));
    }

    db::RecordSink& sink_;
    DetailLineSink* typed_; // the records as values, when the sink takes them
    ledgerreading::FinanceCalendar calendar_;
    QHash<qint64, QString> words_;
    bool withUnposted_;
    PeriodFrames<PeriodGroups> frames_;
};

void runDetail(db::Connection& conn, const DetailCall& q, db::RecordSink& sink)
{
    try {
        DetailWriter writer(sink, readFigures(conn, q), ledgerreading::FinanceCalendar(conn), voucherWords(conn),
                            q.withUnposted);
        const LineStatement lines = lineStatement(conn, q);
        if (!lines.empty) {
            db::RowReader r = conn.read(lines.sql, lines.params);
            while (r.next())
                writer.line(r);
        }
        writer.finish();
    } catch (const DecimalOverflow&) {
        throw db::DbError(db::kCommandFailed, QStringLiteral("金额合计超出允许的范围，查询没有完成。"));
    }
}

db::ProcResult accountDetail(db::Connection& conn, const QVariantList& in, ItemMatch match, db::RecordSink& sink)
{
    DetailCall q;
    // The fragment first: a text that is no filter runs nothing.
    q.terms = lf::voucherFilter().parse(in.value(0).toString());
    q.match = match;
    q.currencyId = intArg(in.value(1), QStringLiteral("@fCurrencyId")).value_or(0);
    q.item = intArg(in.value(2), QStringLiteral("@intHSXM")).value_or(0);
    q.accountId = intArg(in.value(3), QStringLiteral("@fAccountId")).value_or(0);
    q.firstKey = intArg(in.value(5), QStringLiteral("@f1")).value_or(0);
    q.lastKey = intArg(in.value(6), QStringLiteral("@f2")).value_or(0);
    q.withUnposted = intArg(in.value(7), QStringLiteral("@fPosted")).value_or(0) == 1;

    sink.columns(kColumns, columnKinds());
    // Figures and lines from one state of the set: a voucher posted
    // meanwhile counts once.
    ledgerreading::readAsOne(conn, [&] { runDetail(conn, q, sink); });
    return {};
}

const bool registered = [] {
    auto in = [](const char* n) { return db::ProcParam{QString::fromLatin1(n)}; };
    const QVector<db::ProcParam> params{in("@strSql1"), in("@fCurrencyId"), in("@intHSXM"), in("@fAccountId"),
                                        in("@strSql2"), in("@f1"),          in("@f2"),      in("@fPosted")};
    auto& reg = db::ProcedureRegistry::global();
    // Read only: no write transaction around the call.
    reg.addStreaming({QStringLiteral("sp_WQ_AccountDetail"), params, false, db::ProcScope::AccountSet, false},
                     [](db::Connection& c, const QVariantList& a, db::RecordSink& s) {
                         return accountDetail(c, a, ItemMatch::Item, s);
                     });
    reg.addStreaming({QStringLiteral("sp_WQ_AccountDetail1"), params, false, db::ProcScope::AccountSet, false},
                     [](db::Connection& c, const QVariantList& a, db::RecordSink& s) {
                         return accountDetail(c, a, ItemMatch::Combination, s);
                     });
    return true;
}();

} // namespace

} // namespace qz::database

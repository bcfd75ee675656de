// The multi-column ledger's procedures: the records of one period of a
// definition, voucher lines and per column the opening, the period's and the
// year's amounts.
//
// sp_WQ_MultiCols (@fYear, @fPeriod, @fAccountId, @fCurrencyId, @fItemclassid, @fPosted)
//     columns are the items of class @fItemclassid: the main account's lines
//     and balance rows whose item combination holds an item of the class,
//     each under that item
// sp_WQ_MultiCols1 (@fYear, @fPeriod, @fInterId, @fCurrencyId, @fItemclassid, @fPosted)
//     columns are the accounts listed for definition @fInterId (each once,
//     however often listed): their lines and balance rows under the account;
//     @fItemclassid is not used
//
// @fCurrencyId 0 takes every currency; @fPosted 0 posted vouchers only, any
// other value the unposted ones too, whose lines count in the period's and
// the year's records (never in an opening) of their own column and, among
// listed accounts, of every listed account above theirs, as posting would
// carry them. Cancelled vouchers never count.
//
// One record set ordered by fType, fDate, voucher and line: the lines
// (fType 1), then per type 0 (opening), 2 (period), 3 (year) one record per
// column id with the sums, the zero record (fItemId 0) always among them.
// fdate3 and fDate4 are the period's first and last day in the finance
// calendar, NULL when the calendar lacks it. The call only reads.
#include "database/procedures/procargs.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/decimal/decimal.h"

#include <QDateTime>
#include <QHash>
#include <map>

namespace qz::database {

namespace {

enum class Columns { Items, Accounts };

struct Amounts {
    Decimal jf, df, ybjf, ybdf;
    Amounts& operator+=(const Amounts& o)
    {
        jf += o.jf;
        df += o.df;
        ybjf += o.ybjf;
        ybdf += o.ybdf;
        return *this;
    }
};

struct Call {
    Columns columns = Columns::Items;
    qint64 year = 0, period = 0, id = 0, currency = 0, itemClass = 0;
    bool withUnposted = false;
};

const QStringList kResultColumns{
    QStringLiteral("fDate"),  QStringLiteral("fInterId"),    QStringLiteral("fKeyName"),   QStringLiteral("fExp"),
    QStringLiteral("fJF"),    QStringLiteral("fDF"),         QStringLiteral("fYBJf"),      QStringLiteral("fYBDF"),
    QStringLiteral("fItemId"), QStringLiteral("fCurrencyid"), QStringLiteral("fType"),     QStringLiteral("fRate"),
    QStringLiteral("fCurrencyidName"), QStringLiteral("fdate3"), QStringLiteral("fDate4")};

QVector<db::ColumnKind> resultKinds()
{
    using K = db::ColumnKind;
    return {K::DateTime, K::Integer, K::Text,    K::Text,    K::Numeric, K::Numeric, K::Numeric, K::Numeric,
            K::Integer,  K::Integer, K::Integer, K::Numeric, K::Text,    K::DateTime, K::DateTime};
}

QVariant money(const Decimal& d)
{
    return QVariant::fromValue(d);
}

// Where a line or balance row belongs and which column id it carries, as
// bound fragments over the line or balance table (alias t). A listed account
// is a condition, so an account listed twice still gives each line once.
struct Source {
    QString join;
    QVariantList joinParams;
    QString where; // beyond year, period and currency
    QVariantList whereParams;
    QString column;
};

Source sourceOf(const Call& q)
{
    if (q.columns == Columns::Items)
        return {QStringLiteral(" JOIN tblItemDetailV dv ON dv.fDetailId = t.fDetailId AND dv.fItemClassId = ?"),
                {q.itemClass},
                QStringLiteral(" AND t.fAccountId = ? AND t.fDetailId <> 0"),
                {q.id},
                QStringLiteral("dv.fItemId")};
    return {QString(),
            {},
            QStringLiteral(" AND t.fAccountId IN (SELECT fItemId FROM tblMultiColsEntry WHERE fInterId = ?)"),
            {q.id},
            QStringLiteral("t.fAccountId")};
}

// Per listed account the listed accounts above it (by code), which an
// unposted line of it counts in as well.
QHash<qint64, QVector<qint64>> listedAbove(db::Connection& c, qint64 definition)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT fItemId, fNumber FROM tblAccount WHERE fItemId IN "
                                                    "(SELECT fItemId FROM tblMultiColsEntry WHERE fInterId = ?)"),
                                     {definition});
    QHash<qint64, QVector<qint64>> above;
    for (int a = 0; a < rs.count(); ++a) {
        const QString code = rs.text(a, QStringLiteral("fNumber"));
        for (int b = 0; b < rs.count(); ++b) {
            const QString parent = rs.text(b, QStringLiteral("fNumber"));
            if (a != b && !parent.isEmpty() && code.startsWith(parent + QLatin1Char('.'), Qt::CaseInsensitive))
                above[rs.toInt64(a, QStringLiteral("fItemId"))] << rs.toInt64(b, QStringLiteral("fItemId"));
        }
    }
    return above;
}

// Names of a small table (voucher words, currencies) by id.
QHash<qint64, QString> namesOf(db::Connection& c, const QString& table)
{
    QHash<qint64, QString> names;
    db::RowReader r = c.read(QStringLiteral("SELECT fItemId, fName FROM ") + table);
    while (r.next())
        names.insert(db::Recordset::toInt64(r.value(0)), db::Recordset::toText(r.value(1)));
    return names;
}

QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

db::Recordset multiCols(db::Connection& c, const Call& q)
{
    // The period's days.
    QVariant first, last;
    const db::Recordset period = c.query(QStringLiteral("SELECT fStartDate, fEndDate FROM tblPeriod WHERE fTypeId = 1 "
                                                        "AND fYear = ? AND fPeriod = ?"),
                                         {q.year, q.period});
    if (!period.isEmpty()) {
        const QDateTime start = period.toDateTime(0, QStringLiteral("fStartDate"));
        const QDateTime end = period.toDateTime(0, QStringLiteral("fEndDate"));
        if (start.isValid())
            first = start;
        if (end.isValid())
            last = end.addDays(-1);
    }

    const Source src = sourceOf(q);
    std::map<qint64, Amounts> sums[3]; // opening, period, year
    for (auto& s : sums)
        s[0]; // the zero records
    const auto above = q.columns == Columns::Accounts ? listedAbove(c, q.id) : QHash<qint64, QVector<qint64>>{};

    // The balance rows.
    QString bal = QStringLiteral("SELECT ") + src.column
        + QStringLiteral(" AS fColumn, t.fBegBal, t.fBegBalYB, t.fInAmount, t.fOutAmount, t.fInAmountYB, "
                         "t.fOutAmountYB, t.fYearInAmount, t.fYearOutAmount, t.fYearInAmountYB, t.fYearOutAmountYB "
                         "FROM tblAccountBal t")
        + src.join + QStringLiteral(" WHERE t.fYear = ? AND t.fPeriod = ?");
    QVariantList params = src.joinParams;
    params << q.year << q.period;
    if (q.currency != 0) {
        bal += QStringLiteral(" AND t.fCurrencyId = ?");
        params << q.currency;
    }
    bal += src.where;
    params += src.whereParams;
    const db::Recordset rows = c.query(bal, params);
    for (int r = 0; r < rows.count(); ++r) {
        const qint64 column = rows.toInt64(r, QStringLiteral("fColumn"));
        auto f = [&](const char* field) { return rows.toDecimal(r, QString::fromLatin1(field)); };
        const Decimal beg = f("fBegBal"), begYB = f("fBegBalYB");
        // The opening's credit stays negative, as stored.
        sums[0][column] += Amounts{beg > Decimal() ? beg : Decimal(), beg > Decimal() ? Decimal() : beg,
                                   begYB > Decimal() ? begYB : Decimal(), begYB > Decimal() ? Decimal() : begYB};
        sums[1][column] += Amounts{f("fInAmount"), f("fOutAmount"), f("fInAmountYB"), f("fOutAmountYB")};
        sums[2][column] += Amounts{f("fYearInAmount"), f("fYearOutAmount"), f("fYearInAmountYB"),
                                   f("fYearOutAmountYB")};
    }

    // Opening records before the lines, the period's and the year's after.
    const QDateTime summaryDate(QDate(2007, 1, 1), QTime(0, 0));
    db::Recordset result(kResultColumns, resultKinds());
    auto summaries = [&](int index, int type) {
        for (const auto& [column, a] : sums[index])
            result.appendRow({summaryDate, 0, QString(QLatin1String("")), QString(QLatin1String("")), money(a.jf),
                              money(a.df), money(a.ybjf), money(a.ybdf), column, 0, type, money(Decimal()),
                              nullText(), first, last});
    };
    summaries(0, 0);

    // The lines. The period's vouchers lie between its lowest and its highest
    // voucher id: the lines are found by account and that id range (the
    // line index leads with both), then checked against their voucher.
    const db::Recordset range = c.query(
        QStringLiteral("SELECT (SELECT MIN(fInterId) FROM tblVoucher WHERE fYear = ? AND fPeriod = ?) AS lo, "
                       "(SELECT MAX(fInterId) FROM tblVoucher WHERE fYear = ? AND fPeriod = ?) AS hi"),
        {q.year, q.period, q.year, q.period});
    if (!range.isNull(0, QStringLiteral("lo"))) {
        const QHash<qint64, QString> words = namesOf(c, QStringLiteral("tblVoucherKey"));
        const QHash<qint64, QString> currencies = namesOf(c, QStringLiteral("tblCurrency"));
        QString sql = QStringLiteral("SELECT v.fDate, v.fInterId, v.fKey, v.fNum, t.fExp, t.fJF, t.fDF, t.fYBAmount, ")
            + src.column
            + QStringLiteral(" AS fColumn, t.fCurrencyId, t.fRate, v.fPosted FROM tblVoucherEntry t CROSS JOIN "
                             "tblVoucher v")
            + src.join
            + QStringLiteral(" WHERE t.fInterId BETWEEN ? AND ? AND v.fInterId = t.fInterId AND v.fYear = ? "
                             "AND v.fPeriod = ? AND COALESCE(v.fCancellation, 0) = 0")
            + src.where;
        QVariantList params = src.joinParams;
        params << range.toInt64(0, QStringLiteral("lo")) << range.toInt64(0, QStringLiteral("hi")) << q.year
               << q.period;
        params += src.whereParams;
        if (q.currency != 0) {
            sql += QStringLiteral(" AND t.fCurrencyId = ?");
            params << q.currency;
        }
        if (!q.withUnposted)
            sql += QStringLiteral(" AND v.fPosted = 1");
        sql += QStringLiteral(" ORDER BY v.fDate, v.fInterId, t.fEntryId");
        db::RowReader lines = c.read(sql, params);
        enum { Date, InterId, Key, Num, Exp, JF, DF, YB, Column, Currency, Rate, Posted };
        while (lines.next()) {
            Amounts a{Decimal::fromVariant(lines.value(JF)), Decimal::fromVariant(lines.value(DF)), {}, {}};
            const Decimal yb = Decimal::fromVariant(lines.value(YB));
            if (!a.jf.isZero())
                a.ybjf = yb;
            else if (!a.df.isZero())
                a.ybdf = yb;
            const qint64 column = db::Recordset::toInt64(lines.value(Column));
            const QVariant key = lines.value(Key);
            const auto word = key.isNull() ? words.cend() : words.constFind(db::Recordset::toInt64(key));
            const QVariant keyName = word == words.cend()
                ? nullText()
                : QVariant(*word + QLatin1Char('-') + db::Recordset::toText(lines.value(Num)));
            const qint64 currency = db::Recordset::toInt64(lines.value(Currency));
            const auto currencyName = currencies.constFind(currency);
            result.appendRow({lines.value(Date), lines.value(InterId), keyName, db::Recordset::toText(lines.value(Exp)),
                              money(a.jf), money(a.df), money(a.ybjf), money(a.ybdf), column, currency, 1,
                              money(Decimal::fromVariant(lines.value(Rate))),
                              currencyName == currencies.cend() ? nullText() : QVariant(*currencyName), first, last});
            if (db::Recordset::toInt64(lines.value(Posted)) == 1)
                continue;
            // Unposted: in the period and the year of its column and of every
            // listed account above its own.
            sums[1][column] += a;
            sums[2][column] += a;
            for (qint64 id : above.value(column)) {
                sums[1][id] += a;
                sums[2][id] += a;
            }
        }
    }

    summaries(1, 2);
    summaries(2, 3);
    return result;
}

db::ProcResult multiColsCall(db::Connection& conn, const QVariantList& in, Columns columns)
{
    Call q;
    q.columns = columns;
    q.year = intArg(in.value(0), QStringLiteral("@fYear")).value_or(0);
    q.period = intArg(in.value(1), QStringLiteral("@fPeriod")).value_or(0);
    q.id = intArg(in.value(2), columns == Columns::Items ? QStringLiteral("@fAccountId") : QStringLiteral("@fInterId"))
               .value_or(0);
    q.currency = intArg(in.value(3), QStringLiteral("@fCurrencyId")).value_or(0);
    q.itemClass = intArg(in.value(4), QStringLiteral("@fItemclassid")).value_or(0);
    q.withUnposted = intArg(in.value(5), QStringLiteral("@fPosted")).value_or(0) != 0;
    db::ProcResult r;
    try {
        r.resultSets << multiCols(conn, q);
    } catch (const DecimalOverflow&) {
        throw db::DbError(db::kCommandFailed, QStringLiteral("金额合计超出允许的范围，查询没有完成。"));
    }
    return r;
}

const bool registered = [] {
    auto in = [](const char* n) { return db::ProcParam{QString::fromLatin1(n)}; };
    auto& reg = db::ProcedureRegistry::global();
    reg.add({QStringLiteral("sp_WQ_MultiCols"),
             {in("@fYear"), in("@fPeriod"), in("@fAccountId"), in("@fCurrencyId"), in("@fItemclassid"), in("@fPosted")}},
            [](db::Connection& c, const QVariantList& a) { return multiColsCall(c, a, Columns::Items); });
    reg.add({QStringLiteral("sp_WQ_MultiCols1"),
             {in("@fYear"), in("@fPeriod"), in("@fInterId"), in("@fCurrencyId"), in("@fItemclassid"), in("@fPosted")}},
            [](db::Connection& c, const QVariantList& a) { return multiColsCall(c, a, Columns::Accounts); });
    return true;
}();

} // namespace

} // namespace qz::database

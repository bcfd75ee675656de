// The quantity-amount general ledger's procedures: the figures of one
// accounting period per quantity account, with item records on request.
//
// sp_WQ_QtyAmountSum (@fYear, @fPeriod, @fPosted, @fHSXM, @fCurrencyId, @intSum, @strSql)
//     item records per single item, "[code]name"
// sp_WQ_QtyAmountSum1 (the same parameters)
//     item records per item combination, with the combination's hsxmAll text
//
// The figures of a record, each a quantity in the account's unit (fQty), a
// transaction-currency amount (fA) and a base-currency amount (fB): 1 the
// opening balance, 2 and 3 the period's debit and credit, 4 and 5 the year's
// debit and credit up to and including the period; amounts debit-positive.
//
// Sources: the period's tblQtyBalance rows with their tblAccountBal row of
// the same key (none: NULL amounts), and with @fPosted 1 the period's
// unposted, uncancelled lines of the quantity accounts (f2 = 1), each line's
// debit or credit counting in the period's and the year's, its quantity
// converted into the account's unit (itemledgers.h; no quantity when a unit
// is missing). @fCurrencyId 0 takes every currency, any other value that
// currency only. @strSql is the account filter of the general ledger
// (ledgerfilter.h: code bounds, unlocked accounts, level range), read back
// into bound values; any other text is refused before anything is read. It
// narrows the sources by their account. @intSum 1 adds every source row to
// each ancestor account too (by code, whatever the filter says), under unit
// 0 and combination 0.
//
// One record set. @fHSXM 0: one record per account and unit, by account code
// (bytewise). @fHSXM 1: each account's records, then its item records (by
// unit, then item code or combination id); the item records of a
// combination of several items count under each of its items. A sum with no
// value stays NULL. The server sums each kind of source per account and
// combination in one read statement; the rest is summed exactly here.
#include "database/procedures/item-ledgers/hsxm.h"
#include "database/procedures/item-ledgers/itemledgers.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "database/procedures/ledgers/ledgerreading.h"
#include "database/procedures/procargs.h"
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>

namespace qz::database {

namespace {

namespace il = itemledgers;
namespace lf = ledgerfilter;

constexpr int kFigures = 15;
// An account without a unit of measure (fMeasureUnitId NULL).
constexpr qint64 kNoUnit = std::numeric_limits<qint64>::min();

// Fifteen sums in the column order fQty1, fA1, fB1, ... fQty5, fA5, fB5; an
// empty one has had no value.
struct Figures {
    std::array<std::optional<Decimal>, kFigures> v{};
    Figures& operator+=(const Figures& o)
    {
        for (int i = 0; i < kFigures; ++i)
            if (o.v[i])
                v[i] = v[i] ? *v[i] + *o.v[i] : *o.v[i];
        return *this;
    }
};

const QString kFigureSums = QStringLiteral(
    "SUM(q1), SUM(a1), SUM(b1), SUM(q2), SUM(a2), SUM(b2), SUM(q3), SUM(a3), SUM(b3), "
    "SUM(q4), SUM(a4), SUM(b4), SUM(q5), SUM(a5), SUM(b5)");

// The unposted lines: %1 the converted quantity.
const QString kUnpostedSource = QStringLiteral(
    "SELECT e.fAccountId AS fAccountId, e.fDetailId AS fDetailId, 0 AS q1, 0 AS a1, 0 AS b1, "
    "CASE WHEN ROUND(COALESCE(e.fJF, 0), 6) <> 0 THEN %1 ELSE 0 END AS q2, "
    "CASE WHEN ROUND(COALESCE(e.fJF, 0), 6) <> 0 THEN e.fYBAmount ELSE 0 END AS a2, "
    "CASE WHEN ROUND(COALESCE(e.fJF, 0), 6) <> 0 THEN e.fJF ELSE 0 END AS b2, "
    "CASE WHEN ROUND(COALESCE(e.fDF, 0), 6) <> 0 THEN %1 ELSE 0 END AS q3, "
    "CASE WHEN ROUND(COALESCE(e.fDF, 0), 6) <> 0 THEN e.fYBAmount ELSE 0 END AS a3, "
    "CASE WHEN ROUND(COALESCE(e.fDF, 0), 6) <> 0 THEN e.fDF ELSE 0 END AS b3 "
    "FROM tblVoucherEntry e JOIN tblVoucher v ON v.fInterId = e.fInterId "
    "JOIN tblAccount c ON c.fItemId = e.fAccountId "
    "LEFT JOIN tblMeasureUnit au ON au.fItemId = c.fMeasureUnitId "
    "LEFT JOIN tblMeasureUnit lu ON lu.fItemId = e.fUnitId "
    "WHERE v.fYear = ? AND v.fPeriod = ? AND COALESCE(v.fPosted, 0) = 0 AND COALESCE(v.fCancellation, 0) = 0 "
    "AND c.f2 = 1");

const QString kBalanceSource = QStringLiteral(
    "SELECT q.fAccountId AS fAccountId, q.fDetailId AS fDetailId, "
    "q.fBeginQty AS q1, b.fBegBalYB AS a1, b.fBegBal AS b1, q.fInQty AS q2, b.fInAmountYB AS a2, b.fInAmount AS b2, "
    "q.fOutQty AS q3, b.fOutAmountYB AS a3, b.fOutAmount AS b3, "
    "q.fYearInQty AS q4, b.fYearInAmountYB AS a4, b.fYearInAmount AS b4, "
    "q.fYearOutQty AS q5, b.fYearOutAmountYB AS a5, b.fYearOutAmount AS b5 "
    "FROM tblQtyBalance q JOIN tblAccount c ON c.fItemId = q.fAccountId "
    "LEFT JOIN tblAccountBal b ON b.fYear = q.fYear AND b.fPeriod = q.fPeriod AND b.fAccountId = q.fAccountId "
    "AND b.fCurrencyId = q.fCurrencyId AND b.fDetailId = q.fDetailId "
    "WHERE q.fYear = ? AND q.fPeriod = ?");

struct Account {
    QString number;
    QString name;
    qint64 unit = kNoUnit;
    QVariant unitName;
    int rank = 0; // position in code order
};

struct Chart {
    QHash<qint64, Account> byId;
    QHash<QString, qint64> idOfCode;
};

Chart readChart(db::Connection& conn)
{
    Chart chart;
    const db::Recordset rs = conn.query(QStringLiteral(
        "SELECT c.fItemId, c.fNumber, c.fName, c.fMeasureUnitId, u.fName FROM tblAccount c "
        "LEFT JOIN tblMeasureUnit u ON u.fItemId = c.fMeasureUnitId ORDER BY c.fNumber, c.fItemId"));
    for (int r = 0; r < rs.count(); ++r) {
        const QVector<QVariant>& v = rs.row(r);
        Account a;
        a.number = v.at(1).toString();
        a.name = v.at(2).toString();
        a.unit = v.at(3).isNull() ? kNoUnit : v.at(3).toLongLong();
        a.unitName = v.at(4).isNull() ? QVariant() : QVariant(v.at(4).toString());
        a.rank = r;
        const qint64 id = v.at(0).toLongLong();
        chart.idOfCode.insert(a.number, id);
        chart.byId.insert(id, a);
    }
    return chart;
}

// The ancestors of a code: the accounts whose code followed by "." begins it.
QVector<qint64> ancestorsOf(const Chart& chart, const QString& code)
{
    QVector<qint64> out;
    for (qsizetype i = code.indexOf(QLatin1Char('.')); i >= 0; i = code.indexOf(QLatin1Char('.'), i + 1)) {
        const QString prefix = code.left(i);
        if (!il::isAncestorCode(prefix, code))
            continue;
        const auto it = chart.idOfCode.constFind(prefix);
        if (it != chart.idOfCode.constEnd())
            out << *it;
    }
    return out;
}

// Summed figures per account, unit and combination.
struct Key {
    qint64 account = 0;
    qint64 unit = 0;
    qint64 detail = 0;
    auto operator<=>(const Key&) const = default;
};

struct Call {
    qint64 year = 0;
    qint64 period = 0;
    bool withUnposted = false;
    bool withItems = false;
    qint64 currency = 0;
    bool multiLevel = false;
    QVector<lf::Term> terms;
};

// Adds the summed rows of a statement (account, combination, then `count`
// sums from figure index `first` on) to out; the period's sums repeat as the
// year's with `periodAsYear`.
void addSums(db::Connection& conn, const QString& sql, const QVariantList& params, const Call& q, const Chart& chart,
             int first, int count, bool periodAsYear, std::map<Key, Figures>& out)
{
    db::RowReader r = conn.read(sql, params);
    while (r.next()) {
        const qint64 account = r.value(0).toLongLong();
        const auto a = chart.byId.constFind(account);
        if (a == chart.byId.constEnd())
            continue;
        Figures f;
        for (int i = 0; i < first; ++i)
            f.v[i] = Decimal();
        for (int i = 0; i < count; ++i) {
            const QVariant v = r.value(2 + i);
            if (!v.isNull())
                f.v[first + i] = Decimal::fromVariant(v);
        }
        if (periodAsYear)
            for (int i = 0; i < 6; ++i)
                f.v[9 + i] = f.v[3 + i];
        const qint64 detail = r.value(1).isNull() ? 0 : r.value(1).toLongLong();
        if (q.multiLevel)
            for (qint64 ancestor : ancestorsOf(chart, a->number))
                out[Key{ancestor, 0, 0}] += f;
        out[Key{account, a->unit, detail}] += f;
    }
}

// The sources summed per account and combination: each kind in its own
// grouped statement, merged here.
std::map<Key, Figures> readSources(db::Connection& conn, const Call& q, const Chart& chart)
{
    QVariantList filterParams;
    const QString accountConditions = lf::accountFilter().sqlConditions(q.terms, filterParams);
    std::map<Key, Figures> out;
    if (q.withUnposted) {
        // Opening 0; the year's figures of a line are its period's.
        QString sql = QStringLiteral("SELECT fAccountId, fDetailId, SUM(q2), SUM(a2), SUM(b2), SUM(q3), SUM(a3), SUM(b3) "
                                     "FROM (")
                      + kUnpostedSource.arg(il::convertedQuantity(QStringLiteral("e.fQty"), QStringLiteral("au.fXS"),
                                                                  QStringLiteral("lu.fXS")));
        QVariantList params{q.year, q.period};
        if (q.currency != 0) {
            sql += QStringLiteral(" AND e.fCurrencyId = ?");
            params << q.currency;
        }
        sql += accountConditions + QStringLiteral(") u GROUP BY fAccountId, fDetailId");
        params += filterParams;
        addSums(conn, sql, params, q, chart, 3, 6, true, out);
    }
    QString sql = QStringLiteral("SELECT fAccountId, fDetailId, ") + kFigureSums + QStringLiteral(" FROM (")
                  + kBalanceSource;
    QVariantList params{q.year, q.period};
    if (q.currency != 0) {
        sql += QStringLiteral(" AND q.fCurrencyId = ?");
        params << q.currency;
    }
    sql += accountConditions + QStringLiteral(") src GROUP BY fAccountId, fDetailId");
    params += filterParams;
    addSums(conn, sql, params, q, chart, 0, kFigures, false, out);
    return out;
}

QVariant figureValue(const std::optional<Decimal>& d)
{
    return d ? QVariant::fromValue(*d) : QVariant();
}

QVariant unitValue(qint64 unit)
{
    return unit == kNoUnit ? QVariant() : QVariant(unit);
}

QVariant unitNameOf(qint64 unit, const Account& a)
{
    // Ancestor records carry unit 0, which names no unit.
    return unit == a.unit && unit != 0 ? a.unitName : QVariant();
}

// Text of a code compared as bytes, as the server orders codes.
bool codeBefore(const QVariant& a, const QVariant& b)
{
    if (a.isNull() != b.isNull())
        return a.isNull();
    return a.toString().toUtf8() < b.toString().toUtf8();
}

enum class PerWhat { Item, Combination };

struct Output {
    QStringList columns;
    QVector<db::ColumnKind> kinds;
};

Output outputOf(bool withItems)
{
    using K = db::ColumnKind;
    Output o;
    o.columns << QStringLiteral("fAccountId") << QStringLiteral("fUnitId");
    o.kinds << K::Integer << K::Integer;
    for (int n = 1; n <= 5; ++n) {
        o.columns << QStringLiteral("fQty%1").arg(n) << QStringLiteral("fA%1").arg(n) << QStringLiteral("fB%1").arg(n);
        o.kinds << K::Numeric << K::Numeric << K::Numeric;
    }
    if (withItems) {
        o.columns << QStringLiteral("fDetailId") << QStringLiteral("fHSItemId") << QStringLiteral("fitemclassid")
                  << QStringLiteral("fAccountIdNumber") << QStringLiteral("fAccountIdName")
                  << QStringLiteral("fMeasureName") << QStringLiteral("fItemName");
        o.kinds << K::Integer << K::Integer << K::Integer << K::Text << K::Text << K::Text << K::Text;
    } else {
        o.columns << QStringLiteral("fDetailId") << QStringLiteral("fAccountIdNumber")
                  << QStringLiteral("fAccountIdName") << QStringLiteral("fMeasureName") << QStringLiteral("fHSItemId");
        o.kinds << K::Integer << K::Text << K::Text << K::Text << K::Integer;
    }
    return o;
}

void appendFigures(QVector<QVariant>& row, const Figures& f)
{
    for (const std::optional<Decimal>& d : f.v)
        row << figureValue(d);
}

// One item record of an account and unit.
struct ItemRecord {
    qint64 detailId = 0;
    qint64 itemId = 0;
    qint64 classId = 0;
    QVariant sortCode;
    QVariant text;
    Figures figures;
};

db::ProcResult qtyAmountSum(db::Connection& conn, const QVariantList& in, PerWhat per)
{
    Call q;
    // The filter first: a text that is no such filter runs nothing.
    q.terms = lf::accountFilter().parse(in.value(6).toString());
    const std::optional<qint64> year = intArg(in.value(0), QStringLiteral("@fYear"));
    const std::optional<qint64> period = intArg(in.value(1), QStringLiteral("@fPeriod"));
    q.withUnposted = intArg(in.value(2), QStringLiteral("@fPosted")).value_or(0) == 1;
    q.withItems = intArg(in.value(3), QStringLiteral("@fHSXM")).value_or(0) == 1;
    q.currency = intArg(in.value(4), QStringLiteral("@fCurrencyId")).value_or(0);
    q.multiLevel = intArg(in.value(5), QStringLiteral("@intSum")).value_or(0) == 1;
    q.year = year.value_or(0);
    q.period = period.value_or(0);

    const Output out = outputOf(q.withItems);
    db::Recordset rs(out.columns, out.kinds);
    db::ProcResult result;
    if (!year || !period) {
        result.resultSets << rs;
        return result;
    }

    try {
        Chart chart;
        std::map<Key, Figures> sums;
        ledgerreading::readAsOne(conn, [&] {
            chart = readChart(conn);
            sums = readSources(conn, q, chart);
        });

        // Per account (in code order) and unit: the account's total, and its
        // combinations.
        struct AccountUnit {
            Figures total;
            std::map<qint64, Figures> combinations; // without 0
        };
        std::map<std::pair<int, qint64>, std::pair<qint64, AccountUnit>> accounts; // (rank, unit) -> (id, ...)
        QVector<qint64> combinationIds;
        for (const auto& [key, f] : sums) {
            const Account& a = chart.byId.value(key.account);
            auto& [id, au] = accounts[{a.rank, key.unit}];
            id = key.account;
            au.total += f;
            if (q.withItems && key.detail != 0) {
                au.combinations[key.detail] += f;
                combinationIds << key.detail;
            }
        }
        QHash<qint64, QVector<CombinationItem>> items;
        if (!combinationIds.isEmpty()) {
            std::sort(combinationIds.begin(), combinationIds.end());
            combinationIds.erase(std::unique(combinationIds.begin(), combinationIds.end()), combinationIds.end());
            items = combinationItems(conn, combinationIds);
        }

        auto accountRecord = [&](qint64 id, qint64 unit, const Figures& f) {
            const Account& a = chart.byId.value(id);
            QVector<QVariant> row{id, unitValue(unit)};
            appendFigures(row, f);
            if (q.withItems)
                row << qlonglong(0) << qlonglong(0) << qlonglong(0) << a.number << a.name << unitNameOf(unit, a)
                    << QString();
            else
                row << qlonglong(0) << a.number << a.name << unitNameOf(unit, a) << qlonglong(0);
            rs.appendRow(std::move(row));
        };

        // Account records of one account (every unit), then its item records.
        for (auto it = accounts.begin(); it != accounts.end();) {
            const int rank = it->first.first;
            auto end = it;
            while (end != accounts.end() && end->first.first == rank)
                ++end;
            for (auto u = it; u != end; ++u)
                accountRecord(u->second.first, u->first.second, u->second.second.total);
            if (q.withItems) {
                for (auto u = it; u != end; ++u) {
                    const qint64 id = u->second.first;
                    const qint64 unit = u->first.second;
                    const Account& a = chart.byId.value(id);
                    QVector<ItemRecord> records;
                    if (per == PerWhat::Combination) {
                        for (const auto& [detail, f] : u->second.second.combinations)
                            records.append({detail, 0, 1, QVariant(), hsxmAllText(items.value(detail)), f});
                    } else {
                        std::map<std::pair<qint64, qint64>, int> at; // (item, class) -> index
                        for (const auto& [detail, f] : u->second.second.combinations) {
                            for (const CombinationItem& ci : items.value(detail)) {
                                const auto found = at.find({ci.itemId, ci.classId});
                                if (found != at.end()) {
                                    records[found->second].figures += f;
                                    continue;
                                }
                                at[{ci.itemId, ci.classId}] = int(records.size());
                                QVariant text;
                                if (!ci.number.isNull() && !ci.name.isNull())
                                    text = QLatin1Char('[') + ci.number.toString() + QLatin1Char(']')
                                           + ci.name.toString();
                                records.append({1, ci.itemId, ci.classId, ci.number, text, f});
                            }
                        }
                        std::stable_sort(records.begin(), records.end(), [](const ItemRecord& x, const ItemRecord& y) {
                            if (codeBefore(x.sortCode, y.sortCode))
                                return true;
                            if (codeBefore(y.sortCode, x.sortCode))
                                return false;
                            return std::pair(x.itemId, x.classId) < std::pair(y.itemId, y.classId);
                        });
                    }
                    for (const ItemRecord& r : records) {
                        QVector<QVariant> row{id, unitValue(unit)};
                        appendFigures(row, r.figures);
                        row << r.detailId << r.itemId << r.classId << a.number << a.name << unitNameOf(unit, a)
                            << r.text;
                        rs.appendRow(std::move(row));
                    }
                }
            }
            it = end;
        }
    } catch (const DecimalOverflow&) {
        throw db::DbError(db::kCommandFailed, QStringLiteral("金额合计超出允许的范围，查询没有完成。"));
    }
    result.resultSets << rs;
    return result;
}

const bool registered = [] {
    const std::initializer_list<const char*> params{"@fYear",       "@fPeriod", "@fPosted", "@fHSXM",
                                                    "@fCurrencyId", "@intSum",  "@strSql"};
    il::addReportProcedure(QStringLiteral("sp_WQ_QtyAmountSum"), params,
                           [](db::Connection& c, const QVariantList& a) { return qtyAmountSum(c, a, PerWhat::Item); });
    il::addReportProcedure(QStringLiteral("sp_WQ_QtyAmountSum1"), params, [](db::Connection& c, const QVariantList& a) {
        return qtyAmountSum(c, a, PerWhat::Combination);
    });
    return true;
}();

} // namespace

} // namespace qz::database

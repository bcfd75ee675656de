#include "database/procedures/ledgers/periodsums.h"

#include "database/procedures/item-ledgers/hsxm.h"
#include "database/procedures/ledgers/ledgerreading.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <map>

namespace qz::database {

PeriodFigures& PeriodFigures::operator+=(const PeriodFigures& o)
{
    for (int i = 0; i < 5; ++i) {
        f[i] += o.f[i];
        y[i] += o.y[i];
    }
    return *this;
}

namespace {

using ledgerreading::periodStretches;
using ledgerreading::Stretch;

struct Account {
    qint64 id = 0;
    QString number;
    QString name;
    int level = 0;
    int leaf = 0;
    bool present = false;
    // The lines of a day's report on the account or below it.
    bool hasDayLines = false;
    qint64 debitLines = 0;
    qint64 creditLines = 0;
    PeriodFigures total;
    QMap<qint64, PeriodFigures> details; // by combination id, 0 included
};

// The rows of a statement, read as they come. On PostgreSQL such a read is
// planned for the values it is given each time, never by a plan kept for
// any values (which reckons a stretch of voucher ids at a guessed size).
class Rows {
public:
    Rows(db::Connection& conn, const QString& sql, const QVariantList& params) : r_(conn.read(sql, params)) {}
    bool next() { return r_.next(); }
    QVariant value(int column) const { return r_.value(column); }

private:
    db::RowReader r_;
};

Decimal amount(const QVariant& v)
{
    // Most figures of a balance row are zero: no conversion for them.
    if (v.typeId() == QMetaType::Double && v.toDouble() == 0)
        return {};
    if (v.typeId() == QMetaType::QString && v.toString() == QLatin1String("0"))
        return {};
    return Decimal::fromVariant(v);
}

// The chart: the passing accounts in code order with the index of each by
// id, and every account's code (ancestors are found among all accounts).
struct Chart {
    QVector<Account> accounts;
    QHash<qint64, int> index;
    QHash<QString, qint64> idOfCode;
    QHash<qint64, QString> codeOfId;
};

Chart readChart(db::Connection& conn, const PeriodSumsQuery& q)
{
    Chart chart;
    Rows r(conn, QStringLiteral("SELECT c.fItemId, c.fNumber, c.fName, CASE WHEN 1 = 1")
                                    + q.accountConditions
                                    + QStringLiteral(" THEN 1 ELSE 0 END AS fPasses, c.fLevel, c.fDetail FROM tblAccount c "
                                                   "ORDER BY c.fNumber, c.fItemId"),
           q.accountParams);
    while (r.next()) {
        const qint64 id = r.value(0).toLongLong();
        const QString code = r.value(1).toString();
        chart.idOfCode.insert(code, id);
        chart.codeOfId.insert(id, code);
        if (r.value(3).toInt() != 1)
            continue;
        Account a;
        a.id = id;
        a.number = code;
        a.name = r.value(2).toString();
        a.level = r.value(4).toInt();
        a.leaf = r.value(5).toInt();
        chart.index.insert(a.id, int(chart.accounts.size()));
        chart.accounts.append(a);
    }
    return chart;
}

void addTo(Account& a, qint64 detailId, const PeriodFigures& figures)
{
    a.present = true;
    a.total += figures;
    a.details[detailId] += figures;
}

// The accounts whose code followed by "." begins the account's code.
class Ancestors {
public:
    explicit Ancestors(const Chart& chart) : chart_(chart) {}
    const QVector<int>& of(qint64 accountId)
    {
        auto it = found_.find(accountId);
        if (it != found_.end())
            return *it;
        QVector<int> up;
        const QString code = chart_.codeOfId.value(accountId);
        for (qsizetype k = code.indexOf(QLatin1Char('.')); k > 0; k = code.indexOf(QLatin1Char('.'), k + 1)) {
            const auto parent = chart_.idOfCode.constFind(code.left(k));
            if (parent == chart_.idOfCode.constEnd() || *parent == accountId)
                continue;
            const auto at = chart_.index.constFind(*parent);
            if (at != chart_.index.constEnd())
                up << *at;
        }
        return *found_.insert(accountId, up);
    }

private:
    const Chart& chart_;
    QHash<qint64, QVector<int>> found_;
};

// How the lines of vouchers reach the figures.
enum class Lines {
    // Summed by the server per account, combination and the sides the lines
    // are on (debit, credit, transaction amount), counted.
    Grouped,
    // One row each, summed here: the embedded store groups by sorting every
    // line first, which costs it more than reading them.
    Each,
};

// The lines of vouchers as the figures read them, kind as the given kind
// (the CASE text given): account, combination, debit side 1/0, credit side
// 1/0, debit, credit, transaction amount and count, summed per group; or one
// row per line, its sides left 0 (a line is on the side whose amount is not
// zero, as the group's sides read it). Not joined (grouped only): every line,
// for conditions on the lines alone.
QString linesSelect(const QString& kind, Lines lines, bool joined = true)
{
    // One row per line: its sides are told here by its amounts.
    if (lines == Lines::Each)
        return QStringLiteral(
                   " UNION ALL SELECT %1, e.fAccountId, e.fDetailId, 0, 0, e.fJF, e.fDF, e.fYBAmount, NULL, NULL, "
                   "NULL, NULL, NULL, NULL, NULL FROM tblVoucher v JOIN tblVoucherEntry e ON e.fInterId = v.fInterId "
                   "WHERE (v.fCancellation = 0 OR v.fCancellation IS NULL)")
            .arg(kind);
    return QStringLiteral(
               " UNION ALL SELECT %1, e.fAccountId, e.fDetailId, CASE WHEN e.fJF <> 0 THEN 1 ELSE 0 END, "
               "CASE WHEN e.fDF <> 0 THEN 1 ELSE 0 END, SUM(e.fJF), SUM(e.fDF), SUM(e.fYBAmount), COUNT(*), NULL, "
               "NULL, NULL, NULL, NULL, NULL FROM %2")
        .arg(kind, joined ? QStringLiteral("tblVoucher v JOIN tblVoucherEntry e ON e.fInterId = v.fInterId "
                                           "WHERE (v.fCancellation = 0 OR v.fCancellation IS NULL)")
                          : QStringLiteral("tblVoucherEntry e WHERE 1 = 1"));
}

QString linesGroup(Lines lines)
{
    if (lines == Lines::Each)
        return {};
    return QStringLiteral(" GROUP BY e.fAccountId, e.fDetailId, CASE WHEN e.fJF <> 0 THEN 1 ELSE 0 END, "
                          "CASE WHEN e.fDF <> 0 THEN 1 ELSE 0 END");
}

// A group of lines: of one kind, account, combination and sides.
struct LineGroup {
    int kind = 0;
    qint64 account = 0;
    qint64 detail = 0;
    bool debitSide = false;
    bool creditSide = false;
    Decimal debit, credit, transaction;
    qint64 count = 0;
};

struct LineKey {
    int kind;
    qint64 account;
    qint64 detail;
    int sides;
    bool operator==(const LineKey& o) const
    {
        return kind == o.kind && account == o.account && detail == o.detail && sides == o.sides;
    }
};

size_t qHash(const LineKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.kind, k.account, k.detail, k.sides);
}

// A line's amount for summing here: false when it is not kept exactly in
// six places (a store holding more places, or a value beyond the range of
// amounts), where only the server's exact sum of the group answers alike.
bool lineAmount(const QVariant& v, Decimal& out)
{
    switch (v.typeId()) {
    case QMetaType::Double: {
        // Below 2^32 a double stands for at most one decimal of six places.
        const double d = *static_cast<const double*>(v.constData());
        if (!(std::fabs(d) < 4.0e9))
            return false;
        out = Decimal::fromDouble(d);
        return out.toDouble() == d;
    }
    case QMetaType::LongLong: {
        const qlonglong n = *static_cast<const qlonglong*>(v.constData());
        if (n > 9000000000000LL || n < -9000000000000LL)
            return false;
        out = Decimal((long long)n);
        return true;
    }
    default:
        if (v.isNull()) {
            out = Decimal();
            return true;
        }
        return false;
    }
}

// The period's figures in one statement, read in one consistent state: the
// balance rows (kind 0) and, on request, the period's unposted lines (kind
// 1). For one day: the opening balances of the day's period (kind 0), the
// lines of the period's earlier days (kind 1) and those of the day (kind 2).
// Lines::Each answers false, having added nothing, when a line's amount
// cannot be summed here exactly.
bool readFigures(db::Connection& conn, const PeriodSumsQuery& q, Chart& chart, Lines lines)
{
    const bool daily = q.day.isValid();
    QString sql = QStringLiteral(
        "SELECT 0 AS fKind, b.fAccountId, b.fDetailId, 0 AS fDebitSide, 0 AS fCreditSide, b.fBegBal, b.fInAmount, "
        "b.fOutAmount, b.fYearInAmount, b.fYearOutAmount, b.fBegBalYB, b.fInAmountYB, b.fOutAmountYB, "
        "b.fYearInAmountYB, b.fYearOutAmountYB FROM tblAccountBal b WHERE b.fYear = ? AND b.fPeriod = ?");
    QVariantList params{q.year, q.period};
    if (q.currencyId != 0) {
        sql += QStringLiteral(" AND b.fCurrencyId = ?");
        params << q.currencyId;
    }
    auto lineConditions = [&] {
        if (daily && !q.withUnposted)
            sql += QStringLiteral(" AND v.fPosted = 1");
        if (q.currencyId != 0) {
            sql += QStringLiteral(" AND e.fCurrencyId = ?");
            params << q.currencyId;
        }
        sql += linesGroup(lines);
    };
    // PostgreSQL plans each read for the stretches it is given; the embedded
    // store reads a period's lines from its vouchers (the period index, the
    // stretch narrowing it) and takes the one stretch from first to last.
    const bool byValues = conn.backend().kind() != QLatin1String("sqlite");
    // The period's lines, within the given stretch of its voucher ids.
    auto linesWithin = [&](const Stretch& stretch, const QString& kind, const QString& conditions,
                           const QVariantList& values) {
        sql += linesSelect(kind, lines) + QStringLiteral(" AND v.fYear = ? AND v.fPeriod = ?") + conditions
               + QStringLiteral(" AND e.fInterId >= ? AND e.fInterId <= ?");
        params << q.year << q.period << values << stretch.first << stretch.second;
        lineConditions();
    };
    // The period's lines, within the stretches of its voucher ids.
    auto periodLines = [&](const QString& kind, const QString& conditions, const QVariantList& values) {
        for (const Stretch& stretch : periodStretches(conn, q.year, q.period, byValues))
            linesWithin(stretch, kind, conditions, values);
    };
    // Days as text, so a stored date with or without a time of day compares
    // alike on both stores.
    const QString day = q.day.toString(QStringLiteral("yyyy-MM-dd"));
    if (daily) {
        sql += linesSelect(QStringLiteral("2"), lines) + QStringLiteral(" AND v.fDate >= ? AND v.fDate < ?");
        params << day << q.day.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        lineConditions();
        if (q.year != 0)
            periodLines(QStringLiteral("1"), QStringLiteral(" AND v.fDate < ?"), {day});
    } else if (q.withUnposted && lines == Lines::Grouped && byValues) {
        // When every voucher id of a stretch is one of the period's
        // unposted, uncancelled vouchers (vouchers entered period by period,
        // none posted yet: the usual case), every line within the stretch is
        // one of theirs and the lines are summed without joining them to
        // their vouchers, which takes the server about a third of the work.
        // Whether it is so is counted in the same statement, so it holds for
        // the lines it reads; otherwise the joined form runs.
        const QVector<Stretch> stretches = periodStretches(conn, q.year, q.period, true);
        const QString unposted = QStringLiteral(" AND (v.fPosted = 0 OR v.fPosted IS NULL)");
        QStringList counts;
        QVariantList countParams;
        for (qsizetype k = 0; k < stretches.size(); ++k) {
            const Stretch& stretch = stretches.at(k);
            const QString count = QStringLiteral("(SELECT fCount FROM s%1)").arg(k);
            const qint64 ids = stretch.second - stretch.first + 1;
            counts << QStringLiteral("s%1 AS MATERIALIZED (SELECT COUNT(*) AS fCount FROM tblVoucher v "
                                     "WHERE v.fInterId >= ? AND v.fInterId <= ? "
                                     "AND (v.fCancellation = 0 OR v.fCancellation IS NULL) AND v.fYear = ? "
                                     "AND v.fPeriod = ?%2)")
                          .arg(k)
                          .arg(unposted);
            countParams << stretch.first << stretch.second << q.year << q.period;
            sql += linesSelect(QStringLiteral("1"), lines, false) + QStringLiteral(" AND ") + count
                   + QStringLiteral(" = ? AND e.fInterId >= ? AND e.fInterId <= ?");
            params << ids << stretch.first << stretch.second;
            lineConditions();
            linesWithin(stretch, QStringLiteral("1"), unposted + QStringLiteral(" AND ") + count + QStringLiteral(" <> ?"),
                        {ids});
        }
        if (!counts.isEmpty()) {
            sql = QStringLiteral("WITH ") + counts.join(QStringLiteral(", ")) + QLatin1Char(' ') + sql;
            params = countParams + params;
        }
    } else if (q.withUnposted) {
        periodLines(QStringLiteral("1"), QStringLiteral(" AND (v.fPosted = 0 OR v.fPosted IS NULL)"), {});
    }

    Ancestors ancestors(chart);
    auto addLines = [&](const LineGroup& g) {
        PeriodFigures p;
        // Lines: the period's and the year's turnover (the earlier days and
        // the day for a day's report), never the opening balance.
        const int debit = daily && g.kind == 2 ? 3 : 1;
        const int credit = debit + 1;
        p.f[debit] = g.debit;
        p.f[credit] = g.credit;
        if (g.debitSide)
            p.y[debit] = g.transaction;
        if (g.creditSide)
            p.y[credit] = g.transaction;
        if (!daily) {
            p.f[3] = p.f[1];
            p.f[4] = p.f[2];
            p.y[3] = p.y[1];
            p.y[4] = p.y[2];
        }
        const qint64 count = daily && g.kind == 2 ? g.count : 0;
        auto add = [&](Account& a, qint64 d) {
            addTo(a, d, p);
            if (!daily || g.kind != 2)
                return;
            a.hasDayLines = true;
            if (g.debitSide)
                a.debitLines += count;
            if (g.creditSide)
                a.creditLines += count;
        };
        const auto own = chart.index.constFind(g.account);
        if (own != chart.index.constEnd())
            add(chart.accounts[*own], g.detail);
        for (int up : ancestors.of(g.account))
            add(chart.accounts[up], 0);
    };
    auto addBalance = [&](qint64 account, qint64 detail, const std::function<QVariant(int)>& value) {
        const auto at = chart.index.constFind(account);
        if (at == chart.index.constEnd())
            return;
        PeriodFigures p;
        // A day's report takes the opening balance only.
        for (int i = 0; i < (daily ? 1 : 5); ++i) {
            p.f[i] = amount(value(5 + i));
            p.y[i] = amount(value(10 + i));
        }
        addTo(chart.accounts[*at], detail, p);
    };

    if (lines == Lines::Grouped) {
        Rows r(conn, sql, params);
        while (r.next()) {
            if (r.value(1).isNull())
                continue;
            const int kind = r.value(0).toInt();
            const qint64 account = r.value(1).toLongLong();
            const qint64 detail = r.value(2).toLongLong(); // NULL as 0
            if (kind == 0) {
                addBalance(account, detail, [&](int c) { return r.value(c); });
                continue;
            }
            LineGroup g;
            g.kind = kind;
            g.account = account;
            g.detail = detail;
            g.debitSide = r.value(3).toInt() == 1;
            g.creditSide = r.value(4).toInt() == 1;
            g.debit = amount(r.value(5));
            g.credit = amount(r.value(6));
            g.transaction = amount(r.value(7));
            g.count = r.value(8).toLongLong();
            addLines(g);
        }
        return true;
    }

    // Each line: the balance rows are kept until every line was summed, so a
    // line that cannot be summed here leaves the chart as it was.
    struct Balance {
        qint64 account, detail;
        QVector<QVariant> values;
    };
    QVector<Balance> balances;
    QHash<LineKey, LineGroup> groups;
    // The store hands its integers as qlonglong: read without a conversion.
    auto integer = [](const QVariant& v) -> qint64 {
        return v.typeId() == QMetaType::LongLong ? *static_cast<const qlonglong*>(v.constData()) : v.toLongLong();
    };
    Rows r(conn, sql, params);
    while (r.next()) {
        const QVariant accountValue = r.value(1);
        if (accountValue.isNull())
            continue;
        const qint64 kind = integer(r.value(0));
        const qint64 account = integer(accountValue);
        const qint64 detail = integer(r.value(2)); // NULL as 0
        if (kind == 0) {
            Balance b{account, detail, {}};
            b.values.reserve(15);
            for (int c = 0; c < 15; ++c)
                b.values << (c < 5 ? QVariant() : r.value(c));
            balances << b;
            continue;
        }
        Decimal debit, credit, transaction;
        if (!lineAmount(r.value(5), debit) || !lineAmount(r.value(6), credit) || !lineAmount(r.value(7), transaction))
            return false;
        const int sides = (debit.isZero() ? 0 : 1) | (credit.isZero() ? 0 : 2);
        LineGroup& g = groups[LineKey{int(kind), account, detail, sides}];
        if (g.count == 0) {
            g.kind = int(kind);
            g.account = account;
            g.detail = detail;
            g.debitSide = sides & 1;
            g.creditSide = sides & 2;
        }
        g.debit += debit;
        g.credit += credit;
        g.transaction += transaction;
        ++g.count;
    }
    for (const Balance& b : balances)
        addBalance(b.account, b.detail, [&](int c) { return b.values.at(c); });
    for (const LineGroup& g : std::as_const(groups))
        addLines(g);
    return true;
}

// Sort key of an item record: class, then the item code bytewise, then the id.
struct ItemKey {
    qint64 classId;
    QByteArray code;
    qint64 itemId;
    bool operator<(const ItemKey& o) const
    {
        if (classId != o.classId)
            return classId < o.classId;
        if (code != o.code)
            return code < o.code;
        return itemId < o.itemId;
    }
};

} // namespace

void periodSums(db::Connection& conn, const PeriodSumsQuery& q, const std::function<void(const PeriodSumsRecord&)>& sink)
{
    try {
        Chart chart = readChart(conn, q);
        if (chart.accounts.isEmpty())
            return;
        // The embedded store's lines are summed here, unless one of them
        // holds an amount only the store's exact sum takes alike.
        if (conn.backend().kind() != QLatin1String("sqlite") || !readFigures(conn, q, chart, Lines::Each))
            readFigures(conn, q, chart, Lines::Grouped);
        const QVector<Account>& accounts = chart.accounts;

        QHash<qint64, QVector<CombinationItem>> items;
        if (q.items != ItemBreakdown::None) {
            QSet<qint64> used;
            for (const Account& a : accounts)
                if (a.present)
                    for (auto it = a.details.cbegin(); it != a.details.cend(); ++it)
                        if (it.key() != 0)
                            used.insert(it.key());
            QVector<qint64> ids(used.cbegin(), used.cend());
            std::sort(ids.begin(), ids.end());
            items = combinationItems(conn, ids);
        }

        for (const Account& a : accounts) {
            if (!a.present)
                continue;
            PeriodSumsRecord rec;
            rec.accountId = a.id;
            rec.accountNumber = a.number;
            rec.accountName = a.name;
            rec.accountLevel = a.level;
            rec.accountLeaf = a.leaf;
            if (a.hasDayLines) {
                rec.debitLines = a.debitLines;
                rec.creditLines = a.creditLines;
            }
            rec.itemNumber = QString();
            rec.itemName = QString();
            rec.figures = a.total;
            sink(rec);
            if (q.items == ItemBreakdown::PerCombination) {
                for (auto it = a.details.cbegin(); it != a.details.cend(); ++it) {
                    if (it.key() == 0)
                        continue;
                    PeriodSumsRecord r = rec;
                    r.detailId = it.key();
                    r.itemClassId = 1;
                    r.itemName = hsxmAllText(items.value(it.key()));
                    r.figures = it.value();
                    sink(r);
                }
            } else if (q.items == ItemBreakdown::PerItem) {
                std::map<ItemKey, std::pair<const CombinationItem*, PeriodFigures>> perItem;
                for (auto it = a.details.cbegin(); it != a.details.cend(); ++it) {
                    if (it.key() == 0)
                        continue;
                    const auto found = items.constFind(it.key());
                    if (found == items.constEnd())
                        continue;
                    for (const CombinationItem& item : *found) {
                        auto& slot = perItem[{item.classId, item.number.toString().toUtf8(), item.itemId}];
                        slot.first = &item;
                        slot.second += it.value();
                    }
                }
                for (const auto& [key, value] : perItem) {
                    PeriodSumsRecord r = rec;
                    r.detailId = 1;
                    r.itemId = key.itemId;
                    r.itemClassId = key.classId;
                    r.itemNumber = value.first->number;
                    r.itemName = value.first->name;
                    r.figures = value.second;
                    sink(r);
                }
            }
        }
    } catch (const DecimalOverflow&) {
        throw db::DbError(db::kCommandFailed, QStringLiteral("金额合计超出允许的范围，查询没有完成。"));
    }
}

} // namespace qz::database

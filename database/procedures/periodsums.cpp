#include "database/procedures/periodsums.h"

#include "database/procedures/hsxm.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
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

// The rows of a statement read at once (the results here are small: one row
// per account and combination), walked like a reader.
class Rows {
public:
    Rows(db::Connection& conn, const QString& sql, const QVariantList& params) : rs_(conn.query(sql, params)) {}
    bool next() { return ++row_ < rs_.count(); }
    const QVariant& value(int column) const { return rs_.row(row_).at(column); }

private:
    db::Recordset rs_;
    int row_ = -1;
};

Decimal amount(const Rows& r, int column)
{
    const QVariant v = r.value(column);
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

// The lines of vouchers as the figures read them: summed by account,
// combination and the sides the lines are on (debit, credit, transaction
// amount), counted; fKind is the given kind, or the CASE text given.
QString linesSelect(const QString& kind)
{
    return QStringLiteral(
               " UNION ALL SELECT %1, e.fAccountId, e.fDetailId, CASE WHEN e.fJF <> 0 THEN 1 ELSE 0 END, "
               "CASE WHEN e.fDF <> 0 THEN 1 ELSE 0 END, SUM(e.fJF), SUM(e.fDF), SUM(e.fYBAmount), COUNT(*), NULL, "
               "NULL, NULL, NULL, NULL, NULL FROM tblVoucher v JOIN tblVoucherEntry e ON e.fInterId = v.fInterId "
               "WHERE (v.fCancellation = 0 OR v.fCancellation IS NULL)")
        .arg(kind);
}

// The lines of one period's vouchers lie between the period's first and
// last voucher id (two look-ups in the period index). Said in the statement,
// it lets a server's planner read that stretch of the lines through their
// index instead of scanning every line of the set for each period; vouchers
// are entered period by period, so the stretch is about the period's own.
// Bound: the year and period twice.
QString periodLinesRange()
{
    return QStringLiteral(
        " AND e.fInterId >= (SELECT MIN(pv.fInterId) FROM tblVoucher pv WHERE pv.fYear = ? AND pv.fPeriod = ?)"
        " AND e.fInterId <= (SELECT MAX(pv.fInterId) FROM tblVoucher pv WHERE pv.fYear = ? AND pv.fPeriod = ?)");
}

QString linesGroup()
{
    return QStringLiteral(" GROUP BY e.fAccountId, e.fDetailId, CASE WHEN e.fJF <> 0 THEN 1 ELSE 0 END, "
                          "CASE WHEN e.fDF <> 0 THEN 1 ELSE 0 END");
}

// The period's figures in one statement, read in one consistent state: the
// balance rows (kind 0) and, on request, the period's unposted lines (kind
// 1). For one day: the opening balances of the day's period (kind 0), the
// lines of the period's earlier days (kind 1) and those of the day (kind 2).
void readFigures(db::Connection& conn, const PeriodSumsQuery& q, Chart& chart)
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
        sql += linesGroup();
    };
    // Days as text, so a stored date with or without a time of day compares
    // alike on both stores.
    const QString day = q.day.toString(QStringLiteral("yyyy-MM-dd"));
    if (daily) {
        sql += linesSelect(QStringLiteral("2")) + QStringLiteral(" AND v.fDate >= ? AND v.fDate < ?");
        params << day << q.day.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        lineConditions();
        if (q.year != 0) {
            sql += linesSelect(QStringLiteral("1"))
                   + QStringLiteral(" AND v.fYear = ? AND v.fPeriod = ? AND v.fDate < ?") + periodLinesRange();
            params << q.year << q.period << day << q.year << q.period << q.year << q.period;
            lineConditions();
        }
    } else if (q.withUnposted) {
        sql += linesSelect(QStringLiteral("1"))
               + QStringLiteral(" AND v.fYear = ? AND v.fPeriod = ? AND (v.fPosted = 0 OR v.fPosted IS NULL)")
               + periodLinesRange();
        params << q.year << q.period << q.year << q.period << q.year << q.period;
        lineConditions();
    }
    Ancestors ancestors(chart);
    Rows r(conn, sql, params);
    while (r.next()) {
        if (r.value(1).isNull())
            continue;
        const int kind = r.value(0).toInt();
        const qint64 account = r.value(1).toLongLong();
        const qint64 detail = r.value(2).toLongLong(); // NULL as 0
        PeriodFigures p;
        if (kind == 0) {
            const auto at = chart.index.constFind(account);
            if (at == chart.index.constEnd())
                continue;
            // A day's report takes the opening balance only.
            for (int i = 0; i < (daily ? 1 : 5); ++i) {
                p.f[i] = amount(r, 5 + i);
                p.y[i] = amount(r, 10 + i);
            }
            addTo(chart.accounts[*at], detail, p);
            continue;
        }
        // Lines: the period's and the year's turnover (the earlier days and
        // the day for a day's report), never the opening balance.
        const int debit = daily && kind == 2 ? 3 : 1;
        const int credit = debit + 1;
        const bool debitSide = r.value(3).toInt() == 1, creditSide = r.value(4).toInt() == 1;
        p.f[debit] = amount(r, 5);
        p.f[credit] = amount(r, 6);
        const Decimal transaction = amount(r, 7);
        if (debitSide)
            p.y[debit] = transaction;
        if (creditSide)
            p.y[credit] = transaction;
        if (!daily) {
            p.f[3] = p.f[1];
            p.f[4] = p.f[2];
            p.y[3] = p.y[1];
            p.y[4] = p.y[2];
        }
        const qint64 lines = daily && kind == 2 ? r.value(8).toLongLong() : 0;
        auto add = [&](Account& a, qint64 d) {
            addTo(a, d, p);
            if (!daily || kind != 2)
                return;
            a.hasDayLines = true;
            if (debitSide)
                a.debitLines += lines;
            if (creditSide)
                a.creditLines += lines;
        };
        const auto own = chart.index.constFind(account);
        if (own != chart.index.constEnd())
            add(chart.accounts[*own], detail);
        for (int up : ancestors.of(account))
            add(chart.accounts[up], 0);
    }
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
        readFigures(conn, q, chart);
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

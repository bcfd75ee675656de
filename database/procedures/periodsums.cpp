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
    bool present = false;
    PeriodFigures total;
    QMap<qint64, PeriodFigures> details; // by combination id, 0 included
};

Decimal amount(const db::RowReader& r, int column)
{
    return Decimal::fromVariant(r.value(column));
}

// The passing accounts in code order; the index of each by id.
QVector<Account> readAccounts(db::Connection& conn, const PeriodSumsQuery& q, QHash<qint64, int>& index)
{
    QVector<Account> accounts;
    db::RowReader r = conn.read(QStringLiteral("SELECT c.fItemId, c.fNumber, c.fName FROM tblAccount c WHERE 1 = 1")
                                    + q.accountConditions + QStringLiteral(" ORDER BY c.fNumber, c.fItemId"),
                                q.accountParams);
    while (r.next()) {
        Account a;
        a.id = r.value(0).toLongLong();
        a.number = r.value(1).toString();
        a.name = r.value(2).toString();
        index.insert(a.id, int(accounts.size()));
        accounts.append(a);
    }
    return accounts;
}

void addTo(Account& a, qint64 detailId, const PeriodFigures& figures)
{
    a.present = true;
    a.total += figures;
    a.details[detailId] += figures;
}

void readBalances(db::Connection& conn, const PeriodSumsQuery& q, QVector<Account>& accounts,
                  const QHash<qint64, int>& index)
{
    QString sql = QStringLiteral(
        "SELECT b.fAccountId, b.fDetailId, b.fBegBal, b.fInAmount, b.fOutAmount, b.fYearInAmount, b.fYearOutAmount, "
        "b.fBegBalYB, b.fInAmountYB, b.fOutAmountYB, b.fYearInAmountYB, b.fYearOutAmountYB "
        "FROM tblAccountBal b WHERE b.fYear = ? AND b.fPeriod = ?");
    QVariantList params{q.year, q.period};
    if (q.currencyId != 0) {
        sql += QStringLiteral(" AND b.fCurrencyId = ?");
        params << q.currencyId;
    }
    db::RowReader r = conn.read(sql, params);
    while (r.next()) {
        const auto at = index.constFind(r.value(0).toLongLong());
        if (at == index.constEnd())
            continue;
        PeriodFigures p;
        for (int i = 0; i < 5; ++i) {
            p.f[i] = amount(r, 2 + i);
            p.y[i] = amount(r, 7 + i);
        }
        addTo(accounts[*at], r.value(1).toLongLong(), p);
    }
}

// The period's unposted lines, summed per account and combination by the
// server, each on its account (with its combination) and on every ancestor
// (combination 0).
void addUnposted(db::Connection& conn, const PeriodSumsQuery& q, QVector<Account>& accounts,
                 const QHash<qint64, int>& index)
{
    QHash<QString, qint64> idOfCode;
    QHash<qint64, QString> codeOfId;
    {
        db::RowReader r = conn.read(QStringLiteral("SELECT fItemId, fNumber FROM tblAccount"));
        while (r.next()) {
            const qint64 id = r.value(0).toLongLong();
            const QString code = r.value(1).toString();
            idOfCode.insert(code, id);
            codeOfId.insert(id, code);
        }
    }
    QHash<qint64, QVector<int>> ancestorsOf; // line account -> indexes of its passing ancestors
    auto ancestors = [&](qint64 accountId) -> const QVector<int>& {
        auto it = ancestorsOf.find(accountId);
        if (it != ancestorsOf.end())
            return *it;
        QVector<int> found;
        const QString code = codeOfId.value(accountId);
        for (qsizetype k = code.indexOf(QLatin1Char('.')); k > 0; k = code.indexOf(QLatin1Char('.'), k + 1)) {
            const auto up = idOfCode.constFind(code.left(k));
            if (up == idOfCode.constEnd() || *up == accountId)
                continue;
            const auto at = index.constFind(*up);
            if (at != index.constEnd())
                found << *at;
        }
        return *ancestorsOf.insert(accountId, found);
    };

    QString sql = QStringLiteral(
        "SELECT e.fAccountId, COALESCE(e.fDetailId, 0) AS fDetailId, SUM(COALESCE(e.fJF, 0)) AS fJF, "
        "SUM(COALESCE(e.fDF, 0)) AS fDF, "
        "SUM(CASE WHEN COALESCE(e.fJF, 0) <> 0 THEN COALESCE(e.fYBAmount, 0) ELSE 0 END) AS fInYB, "
        "SUM(CASE WHEN COALESCE(e.fDF, 0) <> 0 THEN COALESCE(e.fYBAmount, 0) ELSE 0 END) AS fOutYB "
        "FROM tblVoucher v JOIN tblVoucherEntry e ON e.fInterId = v.fInterId "
        "WHERE v.fYear = ? AND v.fPeriod = ? AND COALESCE(v.fPosted, 0) = 0 AND COALESCE(v.fCancellation, 0) = 0");
    QVariantList params{q.year, q.period};
    if (q.currencyId != 0) {
        sql += QStringLiteral(" AND e.fCurrencyId = ?");
        params << q.currencyId;
    }
    sql += QStringLiteral(" GROUP BY e.fAccountId, COALESCE(e.fDetailId, 0)");
    struct Sum {
        qint64 account;
        qint64 detail;
        PeriodFigures figures;
    };
    QVector<Sum> sums;
    {
        db::RowReader r = conn.read(sql, params);
        while (r.next()) {
            if (r.value(0).isNull())
                continue;
            Sum s{r.value(0).toLongLong(), r.value(1).toLongLong(), {}};
            s.figures.f[1] = s.figures.f[3] = amount(r, 2);
            s.figures.f[2] = s.figures.f[4] = amount(r, 3);
            s.figures.y[1] = s.figures.y[3] = amount(r, 4);
            s.figures.y[2] = s.figures.y[4] = amount(r, 5);
            sums.append(s);
        }
    }
    for (const Sum& s : sums) {
        const auto own = index.constFind(s.account);
        if (own != index.constEnd())
            addTo(accounts[*own], s.detail, s.figures);
        for (int up : ancestors(s.account))
            addTo(accounts[up], 0, s.figures);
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
        QHash<qint64, int> index;
        QVector<Account> accounts = readAccounts(conn, q, index);
        if (accounts.isEmpty())
            return;
        readBalances(conn, q, accounts, index);
        if (q.withUnposted)
            addUnposted(conn, q, accounts, index);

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

/*
 * Loads the saved opening rows joined to their accounts and totals them for the trial balance. The
 * SELECT in readOpeningRows and the reads in initFiguresOf draw on one name table, so columns and
 * array slots stay in step. trialSums needs the complete row list: if an account's item rows were
 * filtered out beforehand, its own row would be counted in their place.
 */
#include "database/procedures/accounts/openingset.h"

#include <QStringList>

namespace qz::database {

const std::array<const char*, kInitFieldCount>& initFieldNames()
{
    // Position matters: callers index this by InitField, so a new figure needs its enumerator and
    // its name at the same place. A name too few still compiles and leaves a null pointer at the
    // end.
    static const std::array<const char*, kInitFieldCount> names{
        "fQty",      "fQty1",   "fQty2",    "fYBAmount", "fYBAmount1", "fYBAmount2",
        "fAmount",   "fAmount1", "fAmount2", "fSYAmount", "fSYAmount1"};
    return names;
}

QString initFieldList(const QString& prefix)
{
    QStringList out;
    for (const char* n : initFieldNames())
        out << prefix + QLatin1String(n);
    return out.join(QStringLiteral(", "));
}

InitFigures initFiguresOf(const db::Recordset& rs, int r)
{
    InitFigures f{};
    for (int i = 0; i < kInitFieldCount; ++i)
        f[std::size_t(i)] = rs.toDecimal(r, QLatin1String(initFieldNames()[std::size_t(i)]));
    return f;
}

QVariantList boundFigures(const InitFigures& f)
{
    QVariantList out;
    for (const Decimal& d : f)
        out << QVariant::fromValue(d);
    return out;
}

void addFigures(InitFigures& a, const InitFigures& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
}

QVector<OpeningRow> readOpeningRows(db::Connection& conn)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT i.fAccountId, i.fDetailId, i.fCurrencyId, %1, a.fDetail, a.fIsLock, a.fGroupId, "
                       "a.fDC, a.f2 FROM tblAccountInit i JOIN tblAccount a ON a.fItemId = i.fAccountId "
                       "ORDER BY i.fAccountId, i.fDetailId, i.fCurrencyId")
            .arg(initFieldList(QStringLiteral("i."))));
    QVector<OpeningRow> rows;
    rows.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r) {
        OpeningRow o;
        o.accountId = rs.toInt64(r, QStringLiteral("fAccountId"));
        o.detailId = rs.toInt64(r, QStringLiteral("fDetailId"));
        o.currencyId = rs.toInt64(r, QStringLiteral("fCurrencyId"));
        o.figures = initFiguresOf(rs, r);
        o.detailAccount = rs.toInt(r, QStringLiteral("fDetail")) == 1;
        o.locked = rs.toInt(r, QStringLiteral("fIsLock")) == 1;
        // A NULL type stays empty instead of becoming 0, which would pass the below-600 test in
        // trialSums.
        if (!rs.isNull(r, QStringLiteral("fGroupId")))
            o.groupId = rs.toInt(r, QStringLiteral("fGroupId"));
        o.dc = rs.toInt(r, QStringLiteral("fDC"));
        o.keepsQuantity = rs.toInt(r, QStringLiteral("f2")) == 1;
        rows.append(o);
    }
    return rows;
}

QSet<qint64> accountsWithItemRows(const QVector<OpeningRow>& rows)
{
    QSet<qint64> out;
    for (const OpeningRow& r : rows)
        if (r.detailId != 0)
            out.insert(r.accountId);
    return out;
}

// With an own row of 100 and item rows of 60 and 40, only the item rows pass, giving 100 rather
// than 200.
bool standsForDetailAccount(const OpeningRow& row, const QSet<qint64>& itemAccounts)
{
    if (!row.detailAccount)
        return false;
    return row.detailId != 0 || !itemAccounts.contains(row.accountId);
}

TrialSums trialSums(const QVector<OpeningRow>& rows)
{
    const QSet<qint64> itemAccounts = accountsWithItemRows(rows);
    TrialSums s;
    for (const OpeningRow& r : rows) {
        // The groupId check must precede the dereference. Type 599 counts, 600 does not.
        if (!standsForDetailAccount(r, itemAccounts) || !r.groupId || *r.groupId >= 600)
            continue;
        if (r.dc == 1)
            s.begBalDebit += r.figures[kAmount];
        else if (r.dc == -1)
            s.begBalCredit += r.figures[kAmount];
        // Turnover is added whatever fDC holds, even when neither balance branch applied.
        s.yearIn += r.figures[kAmount1];
        s.yearOut += r.figures[kAmount2];
    }
    return s;
}

} // namespace qz::database

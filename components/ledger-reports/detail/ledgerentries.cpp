/*
 * Builds one SELECT from the filter choice and turns its rows into the entry list, and supplies
 * the item classes for the class box. readLedgerEntries appends each condition together with its
 * bound values, so the placeholders and params stay in step. readItemClasses returns name and id
 * pairs in the form that fillItemClassList takes.
 */
#include "components/ledger-reports/detail/ledgerentries.h"

#include <QComboBox>
#include <algorithm>

namespace qz::ledger {

QVector<LedgerEntry> readLedgerEntries(db::Connection& conn, const EntryChoice& q)
{
    QVariantList params;
    QString sql = QStringLiteral(
        "SELECT aa.fNumber, aa.fFullName, aa.fItemId, aa.fHSItemId, aa.fItemNumber, aa.fItemName FROM ("
        "SELECT a.fIsLock, a.fLevel, a.fNumber, a.fName, a.fCurrencyId, a.fItemId, a.fFullName, a.f2, 0 AS fHSItemId, "
        "'' AS fItemNumber, '' AS fItemName FROM tblAccount a");
    if (q.perItem) {
        // The first half has no condition of its own, so an account's plain row stays beside the
        // item rows added here. The outer WHERE then filters both halves alike.
        sql += QStringLiteral(
            " UNION ALL SELECT a.fIsLock, a.fLevel, a.fNumber, a.fName, a.fCurrencyId, a.fItemId, a.fFullName, a.f2, "
            "c.fItemId, c.fNumber, c.fName FROM tblAccount a JOIN tblAccountHSDetail b ON a.fItemId = b.fDetailId "
            "JOIN tblItem c ON c.fItemClassId = b.fItemClassId "
            "WHERE COALESCE(a.fDetailId, 0) <> 0 AND b.fItemClassId = ?");
        params << q.itemClassId;
        if (!q.itemFrom.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND c.fNumber >= ?");
            params << q.itemFrom.trimmed();
        }
        if (!q.itemTo.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND c.fNumber <= ?");
            params << q.itemTo.trimmed();
        }
    }
    sql += QStringLiteral(") aa WHERE aa.fLevel >= ? AND aa.fLevel <= ?");
    params << q.levelFrom << q.levelTo;
    if (!q.withLocked)
        sql += QStringLiteral(" AND aa.fIsLock = 0");
    if (q.quantityOnly)
        sql += QStringLiteral(" AND aa.f2 = 1");
    if (!q.codeFrom.isEmpty()) {
        sql += QStringLiteral(" AND aa.fNumber >= ?");
        params << q.codeFrom;
    }
    // Codes compare as text: an upper bound of 1002.01 lets 1002.01 through but not 1002.01.03,
    // which sorts after it.
    if (!q.codeTo.isEmpty()) {
        sql += QStringLiteral(" AND aa.fNumber <= ?");
        params << q.codeTo;
    }
    if (q.currencyId != 0) {
        sql += QStringLiteral(" AND (aa.fCurrencyId = ? OR aa.fCurrencyId = 0)");
        params << q.currencyId;
    }
    if (q.activeOnly) {
        // The subquery is left open here; each branch below closes it with its own last
        // parenthesis.
        sql += QStringLiteral(" AND aa.fItemId IN (SELECT DISTINCT e.fAccountId FROM tblVoucher v "
                              "JOIN tblVoucherEntry e ON v.fInterId = e.fInterId WHERE (v.fCancellation = 0 OR v.fCancellation IS NULL)");
        if (q.byDate) {
            // Whole days, whatever time of day a voucher date holds.
            sql += QStringLiteral(" AND v.fDate >= ? AND v.fDate < ?)");
            // The end is exclusive: a toDate of 2009-01-06 is bound as 2009-01-07, so a voucher of
            // the 6th at 15:00 still counts.
            params << q.fromDate.toString(QStringLiteral("yyyy-MM-dd"))
                   << q.toDate.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        } else {
            // Year and period form one number, so a range may cross a year end: period 13 of 2009
            // is 200913, below 201001.
            sql += QStringLiteral(" AND v.fYear * 100 + v.fPeriod >= ? AND v.fYear * 100 + v.fPeriod <= ?)");
            params << q.firstKey << q.lastKey;
        }
    }
    // The plain row has an empty fItemNumber and so comes before the account's items; the id
    // settles equal item codes.
    sql += QStringLiteral(" ORDER BY aa.fNumber, aa.fItemNumber, aa.fHSItemId");

    QVector<LedgerEntry> out;
    const db::Recordset rs = conn.query(sql, params);
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r) {
        const QVector<QVariant>& v = rs.row(r);
        LedgerEntry e;
        e.itemId = QString::number(db::Recordset::toInt64(v.at(2)));
        e.itemTitle = db::Recordset::toText(v.at(0)) + QStringLiteral("--") + db::Recordset::toText(v.at(1));
        // Without an item both parts are empty and the title is "()".
        e.hsItemTitle = db::Recordset::toText(v.at(5)) + QLatin1Char('(') + db::Recordset::toText(v.at(4)) + QLatin1Char(')');
        e.hsItemId = QString::number(db::Recordset::toInt64(v.at(3)));
        out.append(e);
    }
    return out;
}

QVector<QPair<QString, qint64>> readItemClasses(db::Connection& conn)
{
    QVector<QPair<QString, qint64>> out;
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT fItemClassId, fItemName FROM tblItemClass WHERE fItemType = 0 "
                       "AND fItemClassId NOT IN (6, 7, 8, 10, 11) ORDER BY fItemClassId"));
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.text(r, QStringLiteral("fItemName")), rs.toInt64(r, QStringLiteral("fItemClassId"))});
    return out;
}

void fillItemClassList(QComboBox& box, const QVector<QPair<QString, qint64>>& classes)
{
    box.clear();
    for (const auto& c : classes)
        box.addItem(c.first, c.second);
    // At least 1 even for an empty list; 12 classes still show 8 rows.
    box.setMaxVisibleItems(std::clamp(int(classes.size()), 1, 8));
    box.setCurrentIndex(classes.isEmpty() ? -1 : 0);
}

} // namespace qz::ledger

/*
 * Loads and stores the item-level opening figures of one account in one currency. Both functions
 * work on tblAccountInit, where a row with a non-zero fDetailId belongs to one item combination
 * and the row with fDetailId 0 holds their sum. Reading skips the sum row, and saving builds it
 * anew from the entries.
 */
#include "components/voucher/opening/hsxminit.h"

#include "database/systeminfo.h"

#include <QStringList>
#include <algorithm>

#include <QSet>

namespace qz::voucher {

ItemInitData readItemInit(db::Connection& conn, qint64 accountId, qint64 currencyId)
{
    ItemInitData d;
    // A missing setting counts as 0, and a stored 9 would become 6.
    d.quantityDecimals = std::clamp(
        int(database::readSettingNumber(conn, database::sysinfo::kQuantityDecimals).value_or(0)), 0, 6);

    // Ordered by class id, so the classes come in the same order on each load. The left join keeps
    // a class whose own row is missing.
    const db::Recordset classes =
        conn.query(QStringLiteral("SELECT h.fItemClassId, c.fItemName FROM tblAccountHSDetail h "
                                  "LEFT JOIN tblItemClass c ON c.fItemClassId = h.fItemClassId "
                                  "WHERE h.fDetailId = ? ORDER BY h.fItemClassId"),
                   {accountId});
    for (int r = 0; r < classes.count(); ++r)
        d.classes.append({classes.toInt64(r, QStringLiteral("fItemClassId")), classes.text(r, QStringLiteral("fItemName"))});

    const db::Recordset acc =
        conn.query(QStringLiteral("SELECT f2, fGroupId, fDC FROM tblAccount WHERE fItemId = ?"), {accountId});
    if (!acc.isEmpty()) {
        d.keepsQuantity = acc.toInt(0, QStringLiteral("f2")) == 1;
        if (!acc.isNull(0, QStringLiteral("fGroupId")))
            d.groupId = acc.toInt(0, QStringLiteral("fGroupId"));
        // Any value other than 1 counts as -1. Without an account row the defaults of d stay.
        d.dc = acc.toInt(0, QStringLiteral("fDC")) == 1 ? 1 : -1;
    }

    const db::Recordset rows = conn.query(
        QStringLiteral("SELECT fDetailId, %1 FROM tblAccountInit WHERE fAccountId = ? AND fDetailId <> 0 "
                       "AND fCurrencyId = ? ORDER BY fDetailId")
            .arg(database::initFieldList()),
        {accountId, currencyId});
    QHash<qint64, int> at;
    for (int r = 0; r < rows.count(); ++r) {
        ItemInitRow row;
        row.detailId = rows.toInt64(r, QStringLiteral("fDetailId"));
        row.figures = database::initFiguresOf(rows, r);
        // The size before the append is the index the row is about to get, so the first
        // combination is stored under 0.
        at.insert(row.detailId, int(d.rows.size()));
        d.rows.append(row);
    }

    // The items of those combinations; an item whose row is gone keeps its
    // id, so the combination is saved again as it was.
    const db::Recordset items = conn.query(
        QStringLiteral("SELECT v.fDetailId, v.fItemClassId, v.fItemId, i.fNumber, i.fName FROM tblItemDetailV v "
                       "JOIN tblAccountInit a ON a.fDetailId = v.fDetailId LEFT JOIN tblItem i ON i.fItemId = v.fItemId "
                       "WHERE a.fAccountId = ? AND a.fDetailId <> 0 AND a.fCurrencyId = ?"),
        {accountId, currencyId});
    for (int r = 0; r < items.count(); ++r) {
        // Each record is one item of a combination; at leads from its detail id to the row that
        // collects them by class.
        const auto found = at.constFind(items.toInt64(r, QStringLiteral("fDetailId")));
        if (found == at.constEnd())
            continue;
        d.rows[*found].items.insert(items.toInt64(r, QStringLiteral("fItemClassId")),
                                    {items.toInt64(r, QStringLiteral("fItemId")), items.text(r, QStringLiteral("fNumber")),
                                     items.text(r, QStringLiteral("fName"))});
    }
    return d;
}

// Replaces all rows of the account and currency, including the sum row. With no entries it only
// deletes.
void saveItemInit(db::Connection& conn, qint64 accountId, qint64 currencyId, const QVector<ItemInitEntry>& entries)
{
    // The 14 placeholders are three keys and eleven figures, so initFieldList and boundFigures
    // must agree on number and order.
    const QString insert = QStringLiteral("INSERT INTO tblAccountInit (fAccountId, fDetailId, fCurrencyId, %1) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(database::initFieldList());
    db::Transaction t(conn);
    conn.execute(QStringLiteral("DELETE FROM tblAccountInit WHERE fAccountId = ? AND fCurrencyId = ?"),
                 {accountId, currencyId});
    database::InitFigures sums{};
    QSet<qint64> written;
    for (const ItemInitEntry& e : entries) {
        const qint64 detailId = getDetailId(conn, e.pairs);
        // Id 0 is reserved for the sum row, and a repeated id would store one combination twice.
        // The throw leaves before commit is reached.
        if (detailId == 0 || written.contains(detailId))
            throw db::DbError(db::kCommandFailed, QStringLiteral("同一核算项目组合录入了两行,数据保存不成功!"));
        written.insert(detailId);
        QVariantList v{accountId, detailId, currencyId};
        v << database::boundFigures(e.figures);
        conn.execute(insert, v);
        database::addFigures(sums, e.figures);
    }
    // Entries of 100 and 50 in one figure give 150 here, under detail id 0.
    if (!entries.isEmpty()) {
        QVariantList v{accountId, 0, currencyId};
        v << database::boundFigures(sums);
        conn.execute(insert, v);
    }
    t.commit();
}

} // namespace qz::voucher

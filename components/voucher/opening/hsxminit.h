#pragma once
// The database routines of the item-level opening window frmHSXMKMInit: the
// account's accounting-item classes and its rows kept per item combination
// in one currency, and saving them. Each runs on a connection the caller
// holds and throws DbError.
#include "components/voucher/entry/itemdetail.h"
#include "database/procedures/accounts/openingset.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

namespace qz::voucher {

struct ItemClassColumn {
    qint64 classId = 0;
    QString name; // tblItemClass.fItemName
};

struct ItemInCell {
    qint64 itemId = 0;
    QString number;
    QString name;
};

// One stored row kept per item combination.
struct ItemInitRow {
    qint64 detailId = 0;
    QHash<qint64, ItemInCell> items; // by class id
    database::InitFigures figures{};
};

// What the window loads for an account and a currency.
struct ItemInitData {
    QVector<ItemClassColumn> classes; // the account's classes, by class id
    bool keepsQuantity = false;       // tblAccount.f2
    std::optional<int> groupId;       // fGroupId
    int dc = 1;                       // fDC: 1 debit side, else credit side
    int quantityDecimals = 0;         // setting 63; 0 when missing
    QVector<ItemInitRow> rows;        // by detail id
    bool profitAndLoss() const { return groupId && *groupId >= 500 && *groupId <= 599; }
};
ItemInitData readItemInit(db::Connection& conn, qint64 accountId, qint64 currencyId);

// A complete row of the grid: its items (class and item, in column order)
// and its figures.
struct ItemInitEntry {
    QVector<ItemPair> pairs;
    database::InitFigures figures{};
};

// Replaces every row of the account in the currency, in one write
// transaction: one row per entry under the item combination of its pairs
// (found or made with getDetailId), and the account's own row holding their
// sums (none when there are no entries). Two entries of one combination are
// refused (DbError) and nothing is written.
void saveItemInit(db::Connection& conn, qint64 accountId, qint64 currencyId, const QVector<ItemInitEntry>& entries);

} // namespace qz::voucher

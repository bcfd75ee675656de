#pragma once
// What the account card and its item-class chooser read: the rows of the
// card's lists, one stored account with its item classes and whether it is
// used, and the classes the chooser offers. Each routine works on an open
// connection and throws DbError; the windows hold the library's connection
// scope around them.
#include "platform/db/connection.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::voucher {

// One row of a drop-down list: the text shown and the values kept with it.
struct ListRow {
    QString text;
    qint32 value = 0;
    int value2 = 0; // the type list: the type's default side (NULL as 0)
};

// The account types (fGroupId above 10) by fTypeId, fGroupId: text fName,
// value fGroupId, value2 the default side fDC.
QVector<ListRow> accountTypes(db::Connection& c);
// The balance sides: "借" 1, "贷" -1.
QVector<ListRow> balanceSides();
// "不核算" (1), every usable foreign currency by id as name(code), then
// "核算所有外币" (0).
QVector<ListRow> currencyChoices(db::Connection& c);
// The unit groups by id: text the group's name, value its id.
QVector<ListRow> unitGroups(db::Connection& c);
// The units of a group by id: text name(code), value the unit's id.
QVector<ListRow> unitsOfGroup(db::Connection& c, qint32 groupId);

// One item class: its id and name (empty when the class no longer exists).
struct ItemClassRow {
    qint32 id = 0;
    QString name;
};

// The accounting-item classes the chooser offers: every class of kind 0 but
// 6, 7, 8, 10 and 11, by id.
QVector<ItemClassRow> offeredItemClasses(db::Connection& c);

// A stored account as the card shows it.
struct StoredAccount {
    QString code;       // trimmed
    QString name;       // trimmed
    QString helpCode;   // trimmed; empty when NULL
    qint32 groupId = 0;
    int dc = 0;
    std::optional<qint32> currencyId; // none when NULL
    bool adjustRate = false;
    int flags[6] = {0, 0, 0, 0, 0, 0}; // f1..f6
    qint32 unitGroupId = 0;
    qint32 measureUnitId = 0;
    bool isGroup = false; // fDetail 0: it has sub-accounts
    QVector<ItemClassRow> itemClasses;
    // Named by a voucher line or a template-voucher line, or holding an
    // opening balance with a figure not 0.
    bool used = false;
};

// The account with this id; none when there is no such row.
std::optional<StoredAccount> storedAccount(db::Connection& c, qint32 id);
// Whether the account is used (see StoredAccount::used).
bool accountUsed(db::Connection& c, qint32 id);

} // namespace qz::voucher

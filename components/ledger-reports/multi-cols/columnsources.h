#pragma once
// Where the columns of a multi-column ledger definition come from: the main
// account (a parent account, or an account with accounting-item classes
// attached), its classes, the accounts below it and the items of a class.
// The routines throw db::DbError.
#include "components/ledger-reports/multi-cols/multicols.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::db {
class Connection;
}

namespace qz::ledger {

struct MainAccount {
    qint64 id = 0;
    QString code; // as stored
    bool hasClasses = false;
};

struct ItemClassChoice {
    qint64 classId = 0;
    QString name;
};

// The account with this code (letter case aside) when it may head a
// definition: a parent account or one with item classes; nothing otherwise.
std::optional<MainAccount> findMainAccount(db::Connection& c, const QString& code);

// The item classes attached to an account, by class id.
QVector<ItemClassChoice> accountItemClasses(db::Connection& c, qint64 accountId);
bool classAttached(db::Connection& c, qint64 accountId, qint64 classId);

// Every account below the account with this code (its code followed by "."
// begins theirs), all levels, in code order; debit columns.
QVector<MultiColsColumn> accountsBelow(db::Connection& c, const QString& code);
// Every item of a class, groups and locked items included, in code order;
// debit columns.
QVector<MultiColsColumn> classItems(db::Connection& c, qint64 classId);

} // namespace qz::ledger

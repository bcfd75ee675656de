#pragma once
// What the account dialog and the account management window read and do on
// the chart of accounts: the chart standard, the accounts of one class, the
// account a pick returns, the tree of classes, types and group accounts, the
// listing under a node, and the delete, disable and re-enable of an account.
// Each routine works on an open connection and throws DbError; the windows
// hold the library's connection scope around them.
#include "platform/db/connection.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::voucher {

// tblSystemInfo code 100: 3 = seven account classes, anything else (or no
// row) six.
inline constexpr int kChartStandardCode = 100;
inline constexpr int kSevenClasses = 3;
int chartStandard(db::Connection& c);
// The captions of the seven tabs of the account dialog for a chart standard;
// under six classes the seventh is empty (the tab is hidden).
QStringList classCaptions(int standard);

// One account of a class listing, in the order the tree adds them.
struct AccountNode {
    qint32 id = 0;
    QString number;
    QString name;
    qint32 parentId = 0;
    int level = 0;
    bool detail = false;
};
// The accounts whose code begins with the class digit (1 to 7), by level and
// code; unlockedOnly leaves locked accounts out.
QVector<AccountNode> accountsOfClass(db::Connection& c, int digit, bool unlockedOnly);

// An account a pick returns: code, id and the account's own name.
struct PickedAccount {
    QString number;
    qint32 id = 0;
    QString name;
};
// The account with this id; detailOnly: only when it is a detail account.
std::optional<PickedAccount> pickAccount(db::Connection& c, qint32 id, bool detailOnly);

// What sp_WQ_delAccount answered: its text and whether it deleted.
struct DeleteAnswer {
    QString text;
    bool deleted = false;
};
DeleteAnswer deleteAccountRow(db::Connection& c, qint32 id);

// ---- the account management window ----

// One node of the management tree: a class (level 1), a type (level 2) or a
// group account (level 3 and deeper, number not empty), in the order of
// vAccountType by level; parentId the class of a type, the type of a
// top-level group account, the parent of a deeper one.
struct ChartTreeNode {
    qint32 id = 0;
    QString name;
    QString number;
    int level = 0;
    qint32 parentId = 0;
};
QVector<ChartTreeNode> chartTree(db::Connection& c);

// The 17 fields of a listing row, in column order (fItemId first).
inline constexpr int kAccountListColumns = 17;
QStringList accountListFields();
// One listed account: its 17 texts and whether it is disabled.
struct ListedAccount {
    QStringList values;
    bool locked = false;
};
// The accounts a tree node selects, by code: 0 the level-1 accounts; a class
// 1..9 the level-1 accounts of its types; a type 11..999 its level-1
// accounts; an account id above 1000 its direct sub-accounts; any other
// value every account.
QVector<ListedAccount> listAccounts(db::Connection& c, qint32 parentId);

// The refusals of disable and re-enable; empty text: done.
QString lockAccount(db::Connection& c, qint32 id);
QString unlockAccount(db::Connection& c, qint32 id);

} // namespace qz::voucher

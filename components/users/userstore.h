#pragma once
// The database work of the users, groups and rights windows: every statement
// they run on tblUser, tblUserGroup, tblUserGroupRelation, the right tree and
// the two grant tables. The windows only fill and read their controls.
//
// Every routine works on an open connection and throws DbError on a database
// failure. Each write runs in its own transaction and first checks there that
// the logged-in user is still an enabled administrator (the login's flag may
// be stale: another administrator may have demoted, disabled or deleted him
// since); when he is not, nothing is written and the answer says so.
#include "platform/db/connection.h"

#include <QString>
#include <QVector>

namespace qz::users {

// The two built-in groups, told apart by their ids.
inline constexpr qint64 kUsersGroup = 1;
inline constexpr qint64 kAdminGroup = 2;
// The texts the user card shows for them, whatever their rows hold.
inline constexpr char kUsersGroupText[] = "Users";
inline constexpr char kAdminGroupText[] = "系统管理员组";

// The longest texts the cards store: the names and descriptions of tblUser
// and tblUserGroup.
inline constexpr int kNameLength = 50;
inline constexpr int kMemoryLength = 255;

inline constexpr char kAdminsOnly[] = "只有系统管理员才能进行用户及权限管理!";

// How a write ended when it did not fail with a DbError.
enum class Outcome {
    Done,
    NotAdministrator, // the logged-in user is no enabled administrator now: nothing written
    NameTaken,        // another user has the name
    GroupNameTaken,   // another group has the name
    UserGone,         // the user's row is gone
    DigestFailed,     // no password digest could be made: nothing written
    InStockBills,     // the user is named on a bill of icstockbill, icorderbill,
    InOrders,         //   icnoticebill or icsale
    InNotices,
    InInvoices,
    GroupInUse,       // a membership row names the group
    WrongOldPassword,
};

// The message of a refusal (empty for Done).
QString outcomeText(Outcome o);

// ---- the users window ----

struct UserLine {
    qint64 id = 0;
    QString name;
    QString type;  // fUserType as stored ("" for NULL)
    QString memory;
    bool disabled = false; // fDeleted not 0 (NULL counts as 0)
};
struct GroupLine {
    qint64 id = 0;
    QString name;
    QString memory;
};
QVector<UserLine> readUsers(db::Connection& c);
QVector<GroupLine> readGroups(db::Connection& c);

// Deletes the user's tblUser row (his memberships and grants stay), unless a
// bill of the inventory names him, checked in the order stock bills, orders,
// notices, invoices.
Outcome deleteUser(db::Connection& c, const QString& loginUserId, qint64 userId);
// Deletes the group's row (its grants stay) unless a membership row names it.
Outcome deleteGroup(db::Connection& c, const QString& loginUserId, qint64 groupId);
// Empties the user's password.
Outcome clearPassword(db::Connection& c, const QString& loginUserId, qint64 userId);

// ---- the cards ----

// An entry of a card's lists: a name and the id it stands for.
struct ListEntry {
    QString name;
    qint64 id = 0;
    bool operator==(const ListEntry&) const = default;
};
struct CardLists {
    QVector<ListEntry> members; // "隶属于"
    QVector<ListEntry> choices; // "不隶属于"
};

// The lists of a new user: "Users" as member; "系统管理员组" and every group
// above 2, by id, to choose from. Fills *lists as it reads: after a failure
// it holds what was read.
void newUserGroups(db::Connection& c, CardLists* lists);

struct StoredUser {
    bool found = false;
    QString name;
    QString memory;
    bool disabled = false; // fDeleted 1
};
// A stored user and his groups (members: his groups by id; choices: every
// other group by id, under the stored names). Fills *lists as newUserGroups does.
StoredUser readUser(db::Connection& c, qint64 userId, CardLists* lists);

struct UserInput {
    QString name;     // as typed; stored trimmed
    QString password; // as typed; its outer blanks do not count
    bool keepPassword = false; // edit with empty password fields: the stored digest stays
    QString memory;   // as typed; stored trimmed
    bool disabled = false;
    QVector<qint64> groups; // the member list, in list order
};
// Stores a new user (id from the counter tblUser, first 2) with his
// memberships; fUserType 1 when group 2 is among his groups. *newId gets the
// id (also when the save fails after taking it).
Outcome insertUser(db::Connection& c, const QString& loginUserId, const UserInput& in, qint64* newId = nullptr);
// Rewrites the user under the same id with his memberships; his own grants
// stay. Refused with UserGone when his row is gone.
Outcome updateUser(db::Connection& c, const QString& loginUserId, qint64 userId, const UserInput& in);

// The users a new group offers: enabled ordinary users (fDeleted 0 and
// fUserType 0; NULL in either leaves a user out), by id.
QVector<ListEntry> newGroupUsers(db::Connection& c);
struct StoredGroup {
    bool found = false;
    QString name;
    QString memory;
};
// A stored group and its users (members and all other users, by id).
StoredGroup readGroup(db::Connection& c, qint64 groupId, CardLists* lists);

struct GroupInput {
    QString name;   // as typed; stored trimmed
    QString memory; // as typed; stored trimmed
    QVector<qint64> users; // the member list, in list order
};
// Stores a new group (id from the counter tblUserGroup, first 3) with its
// memberships.
Outcome insertGroup(db::Connection& c, const QString& loginUserId, const GroupInput& in, qint64* newId = nullptr);
// Replaces the group's memberships and, above id 2, rewrites its row under
// the same id. Users' types are not touched.
Outcome updateGroup(db::Connection& c, const QString& loginUserId, qint64 groupId, const GroupInput& in);

// ---- rights ----

enum class Grantee { User, Group };

struct RightFolder {
    qint64 id = 0;
    QString number;
    QString name;
};
// The folders of the right tree (fIsDetail 0) by code.
QVector<RightFolder> readRightFolders(db::Connection& c);

struct RightLine {
    qint64 id = 0;
    QString number;
    QString name;
    bool granted = false;
};
// The rights of a folder (every right for folder 0) by code, each with
// whether the grant table holds it for the user or group.
QVector<RightLine> readRights(db::Connection& c, Grantee who, qint64 folderId, qint64 subjectId);

struct Grant {
    qint64 rightId = 0;
    bool granted = false;
};
// Makes the grants of the rights listed equal to the list, in one
// transaction; grants of rights not listed stay.
Outcome saveGrants(db::Connection& c, const QString& loginUserId, Grantee who, qint64 subjectId,
                   const QVector<Grant>& rights);

// ---- the password change ----

// Changes the logged-in user's own password: the old password typed must
// match the stored one; the new one is stored as its digest (outer blanks
// cut; empty or blanks only: no password). Nothing else of the row changes.
Outcome changeOwnPassword(db::Connection& c, const QString& loginUserId, const QString& oldTyped,
                          const QString& newTyped);

} // namespace qz::users

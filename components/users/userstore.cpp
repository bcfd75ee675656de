/*
 * Reads and writes the user, group, membership and grant tables over the caller's connection.
 * Administrative writes run inside asAdministrator, which opens the transaction, repeats the login
 * check in it and commits only on Done. Saving a card first checks the name and, where needed,
 * makes the digest and takes an id; writeName then wraps the transaction, so a DbError can still
 * become a name refusal after that transaction has been left. changeOwnPassword stands apart: it
 * relies on the old password instead of administrator rights. Refusals come back as Outcome
 * values, database failures as exceptions.
 */
#include "components/users/userstore.h"

#include "common/maxnum.h"
#include "common/password.h"

#include <functional>
#include <optional>

namespace qz::users {

namespace {

// The logged-in user's id as the login left it; an id that is no number
// names nobody.
std::optional<qint64> userNumber(const QString& loginUserId)
{
    bool ok = false;
    // toLongLong gives 0 on failure, so ok is what separates a real 0 from text that is no number:
    // " 17 " gives 17, while "17a" and "" give nullopt.
    const qint64 id = loginUserId.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Inside the write transaction: whether the logged-in user is, as the set
// holds it now, an enabled administrator.
bool administratorNow(db::Connection& c, const QString& loginUserId)
{
    const std::optional<qint64> id = userNumber(loginUserId);
    if (!id)
        return false;
    // A NULL fDeleted counts as enabled, but a NULL fUserType never equals 1, so such a user is no
    // administrator. A deleted row gives an empty result and the same answer.
    return !c.query(QStringLiteral("SELECT 1 AS x FROM tblUser WHERE fUserId = ? AND fUserType = 1 "
                                   "AND COALESCE(fDeleted, 0) = 0"),
                    {*id})
                .isEmpty();
}

// Runs work in one write transaction, after checking in it that the
// logged-in user is an enabled administrator; work answers how it ended and
// only Done is committed.
template <class Work>
Outcome asAdministrator(db::Connection& c, const QString& loginUserId, Work work)
{
    // Opened before the check, so that the check and the work share one transaction. The early
    // return, a refusal from work and an exception all leave this scope without reaching commit().
    db::Transaction t(c);
    if (!administratorNow(c, loginUserId))
        return Outcome::NotAdministrator;
    const Outcome o = work();
    if (o == Outcome::Done)
        t.commit();
    return o;
}

// Both sides are lowered, so names differing only in case collide. except leaves out the user's
// own row: user 7 may save "Anna" as "anna", while user 8 is refused that name. fDeleted is not
// tested, so a disabled user still holds his name.
bool userNameTaken(db::Connection& c, const QString& name, std::optional<qint64> except)
{
    const QString sql = QStringLiteral("SELECT 1 AS x FROM tblUser WHERE lower(fUserName) = lower(?)");
    if (except)
        return !c.query(sql + QStringLiteral(" AND fUserId <> ?"), {name, *except}).isEmpty();
    return !c.query(sql, {name}).isEmpty();
}

// The same test for groups, with except again naming the row being edited. The rows of the
// built-in groups count as well.
bool groupNameTaken(db::Connection& c, const QString& name, std::optional<qint64> except)
{
    const QString sql = QStringLiteral("SELECT 1 AS x FROM tblUserGroup WHERE lower(fGroupName) = lower(?)");
    if (except)
        return !c.query(sql + QStringLiteral(" AND fGroupId <> ?"), {name, *except}).isEmpty();
    return !c.query(sql, {name}).isEmpty();
}

// A failed write of a name: when the name turns out taken (another desktop
// saved it between the check and the write, and the unique index refused
// this one), the refusal says so; any other failure goes on as it is.
template <class Work>
Outcome writeName(Work work, const std::function<bool()>& taken, Outcome refusal = Outcome::NameTaken)
{
    try {
        // work opens its transaction inside this call, so the Transaction object is already
        // destroyed when the handler runs, and taken() queries outside the failed transaction.
        return work();
    } catch (const db::DbError&) {
        // Stays false when the lookup itself throws; the second error is dropped and the first one
        // is reported.
        bool isTaken = false;
        try {
            isTaken = taken();
        } catch (const db::DbError&) {
        }
        if (isTaken)
            return refusal;
        // The inner handler has ended by now, so this rethrows the error of work and not one
        // raised by taken().
        throw;
    }
}

// Derives fUserType from the member list: {1, 2} gives 1, {1} or an empty list gives 0.
// administratorNow reads this stored type and not the memberships, so the two agree only as far as
// the user's own card was saved with them.
short typeOf(const QVector<qint64>& groups)
{
    return groups.contains(kAdminGroup) ? 1 : 0;
}

void insertMemberships(db::Connection& c, const QVector<QVariantList>& rows)
{
    // A card with an empty member list is valid and simply writes no rows. Each row must hold the
    // user id first and the group id second, as the two builders below lay them out.
    if (!rows.isEmpty())
        c.executeBatch(QStringLiteral("INSERT INTO tblUserGroupRelation (fUserId, fGroupId) VALUES (?, ?)"), rows);
}

// User 9 with groups {1, 5} gives (9, 1) and (9, 5). Duplicates in the list are not removed.
QVector<QVariantList> userMemberships(qint64 userId, const QVector<qint64>& groups)
{
    QVector<QVariantList> rows;
    for (qint64 g : groups)
        rows.append({userId, g});
    return rows;
}

// The fixed id goes second here, because the column order is that of insertMemberships: group 5
// with users {9, 12} gives (9, 5) and (12, 5).
QVector<QVariantList> groupMemberships(qint64 groupId, const QVector<qint64>& users)
{
    QVector<QVariantList> rows;
    for (qint64 u : users)
        rows.append({u, groupId});
    return rows;
}

// Every row of table (the groups, for a user's card; the users, for a
// group's) by id, as a member when tblUserGroupRelation pairs it with the
// card's id in cardColumn, else as a choice. The names are fixed ones.
void splitByMembership(db::Connection& c, const QString& table, const QString& idColumn, const QString& nameColumn,
                       const QString& cardColumn, qint64 cardId, CardLists* lists)
{
    // Identifiers cannot be bound as parameters, so they are spliced in and only the card's id is
    // bound. %2 serves both tables, which requires the id column to have the same name in each;
    // for a user's card the test reads r.fUserId = ? AND r.fGroupId = t.fGroupId. EXISTS keeps one
    // line per entry even if a membership is stored twice, where a join would repeat it.
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT t.%2 AS fId, t.%3 AS fName, "
                               "CASE WHEN EXISTS (SELECT 1 FROM tblUserGroupRelation r WHERE r.%4 = ? "
                               "AND r.%2 = t.%2) THEN 1 ELSE 0 END AS fMember "
                               "FROM %1 t ORDER BY t.%2")
                    .arg(table, idColumn, nameColumn, cardColumn),
                {cardId});
    for (int r = 0; r < rs.count(); ++r) {
        const ListEntry e{rs.text(r, "fName"), rs.toInt64(r, "fId")};
        (rs.toInt(r, "fMember") == 1 ? lists->members : lists->choices).append(e);
    }
}

// Both tables are used with the same columns, fUserId and fPrivillengeId, so for a group the
// fUserId column carries the group's id.
QString grantTable(Grantee who)
{
    return who == Grantee::User ? QStringLiteral("tblUserPrivillenge") : QStringLiteral("tblGroupPrivillenge");
}

} // namespace

QString outcomeText(Outcome o)
{
    switch (o) {
    case Outcome::Done: return {};
    case Outcome::NotAdministrator: return QString::fromUtf8(kAdminsOnly);
    case Outcome::NameTaken: return QStringLiteral("用户名称已经存在！");
    case Outcome::GroupNameTaken: return QStringLiteral("用户组名称已经存在！");
    case Outcome::UserGone: return QStringLiteral("该用户已不存在!");
    case Outcome::DigestFailed: return QString::fromUtf8(common::kPasswordDigestFailed);
    case Outcome::InStockBills: return QStringLiteral("该用户在库存单据中已经使用,不能删除");
    case Outcome::InOrders: return QStringLiteral("该用户在订单中已经使用,不能删除");
    case Outcome::InNotices: return QStringLiteral("该用户在通知单中已经使用,不能删除");
    case Outcome::InInvoices: return QStringLiteral("该用户在发票中已经使用,不能删除");
    case Outcome::GroupInUse: return QStringLiteral("该用户组已经使用,不能删除！");
    case Outcome::WrongOldPassword: return QStringLiteral("旧密码输入错误！");
    }
    // Reached only by a value that is none of the enumerators above; a new Outcome needs its own
    // case or its refusal would show an empty message.
    return {};
}

// ---- the users window ----

QVector<UserLine> readUsers(db::Connection& c)
{
    // Disabled users are listed too, with their flag, so that the window can still show them.
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT fUserId, fUserName, fUserType, COALESCE(fMemory, '') AS fMemory, COALESCE(fDeleted, 0) AS fDeleted "
        "FROM tblUser ORDER BY fUserId"));
    QVector<UserLine> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.toInt64(r, "fUserId"), rs.text(r, "fUserName"), rs.text(r, "fUserType"), rs.text(r, "fMemory"),
                    rs.toInt64(r, "fDeleted") != 0});
    return out;
}

QVector<GroupLine> readGroups(db::Connection& c)
{
    // The built-in groups appear here under their stored names, unlike in newUserGroups, which
    // uses fixed texts.
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT fGroupId, fGroupName, COALESCE(fMemory, '') AS fMemory FROM tblUserGroup ORDER BY fGroupId"));
    QVector<GroupLine> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.toInt64(r, "fGroupId"), rs.text(r, "fGroupName"), rs.text(r, "fMemory")});
    return out;
}

// The bill checks and the delete run in the same transaction, and the first table that names the
// user decides the answer: a user on both an order and an invoice gets InOrders.
Outcome deleteUser(db::Connection& c, const QString& loginUserId, qint64 userId)
{
    return asAdministrator(c, loginUserId, [&] {
        // The bills that keep a user, in the order their refusals are checked.
        const struct {
            const char* table;
            Outcome refusal;
        } bills[] = {{"icstockbill", Outcome::InStockBills},
                     {"icorderbill", Outcome::InOrders},
                     {"icnoticebill", Outcome::InNotices},
                     {"icsale", Outcome::InInvoices}};
        for (const auto& b : bills) {
            // The user counts as named whether he is the operator or the checker. An aggregate
            // without GROUP BY returns one row even when nothing matches, so row 0 can be read
            // without a test.
            const db::Recordset rs =
                c.query(QStringLiteral("SELECT COUNT(fInterId) AS fInterId1 FROM %1 WHERE fOperator = ? OR fChecker = ?")
                            .arg(QLatin1String(b.table)),
                        {userId, userId});
            if (rs.toInt64(0, "fInterId1") > 0)
                return b.refusal;
        }
        c.execute(QStringLiteral("DELETE FROM tblUser WHERE fUserId = ?"), {userId});
        return Outcome::Done;
    });
}

Outcome deleteGroup(db::Connection& c, const QString& loginUserId, qint64 groupId)
{
    return asAdministrator(c, loginUserId, [&] {
        // One membership is enough to refuse, hence LIMIT 1. The row is looked for in the relation
        // table alone, so a membership left behind by a deleted user also keeps the group.
        if (!c.query(QStringLiteral("SELECT fUserId FROM tblUserGroupRelation WHERE fGroupId = ? LIMIT 1"), {groupId})
                 .isEmpty())
            return Outcome::GroupInUse;
        c.execute(QStringLiteral("DELETE FROM tblUserGroup WHERE fGroupId = ?"), {groupId});
        return Outcome::Done;
    });
}

Outcome clearPassword(db::Connection& c, const QString& loginUserId, qint64 userId)
{
    return asAdministrator(c, loginUserId, [&] {
        // The number of rows hit is not looked at: an id without a row changes nothing and still
        // answers Done.
        c.execute(QStringLiteral("UPDATE tblUser SET fPassword = '' WHERE fUserId = ?"), {userId});
        return Outcome::Done;
    });
}

// ---- the user card ----

void newUserGroups(db::Connection& c, CardLists* lists)
{
    // Both built-in groups come from constants, so they are offered without depending on their
    // rows. Entries are appended and the lists are not cleared, so the caller should pass empty
    // ones.
    lists->members.append({QString::fromUtf8(kUsersGroupText), kUsersGroup});
    lists->choices.append({QString::fromUtf8(kAdminGroupText), kAdminGroup});
    // Ids 1 and 2 are left out because they were added above and would otherwise appear twice.
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT fGroupId, fGroupName FROM tblUserGroup WHERE fGroupId > 2 ORDER BY fGroupId"));
    for (int r = 0; r < rs.count(); ++r)
        lists->choices.append({rs.text(r, "fGroupName"), rs.toInt64(r, "fGroupId")});
}

StoredUser readUser(db::Connection& c, qint64 userId, CardLists* lists)
{
    StoredUser u;
    const db::Recordset me = c.query(
        QStringLiteral("SELECT fUserName, COALESCE(fMemory, '') AS fMemory, COALESCE(fDeleted, 0) AS fDeleted "
                       "FROM tblUser WHERE fUserId = ?"),
        {userId});
    if (!me.isEmpty()) {
        u.found = true;
        u.name = me.text(0, "fUserName");
        u.memory = me.text(0, "fMemory");
        u.disabled = me.toInt64(0, "fDeleted") == 1;
    }
    // Runs even when the user was not found, so the lists are filled either way and the caller
    // must look at found. Memberships outlast deleteUser, so a missing user can still have members
    // here.
    splitByMembership(c, QStringLiteral("tblUserGroup"), QStringLiteral("fGroupId"), QStringLiteral("fGroupName"),
                      QStringLiteral("fUserId"), userId, lists);
    return u;
}

Outcome insertUser(db::Connection& c, const QString& loginUserId, const UserInput& in, qint64* newId)
{
    // Trimmed before the check, so that the name compared is exactly the name stored.
    const QString name = in.name.trimmed();
    // Answers the common case before an id is used up. It runs outside the write transaction, so
    // writeName has to cover a name taken in between.
    if (userNameTaken(c, name, std::nullopt))
        return Outcome::NameTaken;
    // Made before the id is drawn, so a failed digest leaves no gap in the numbering.
    const std::optional<QString> password = common::userPasswordDigest(in.password);
    if (!password)
        return Outcome::DigestFailed;
    // The id is taken before the transaction: a save that fails later
    // leaves a gap.
    const qint64 id = common::getMaxNum(c, QStringLiteral("tblUser"), 2);
    // Set before anything is written, so a filled *newId does not mean that the user exists; only
    // Done does.
    if (newId)
        *newId = id;
    // writeName must stay outside asAdministrator, so that its lookup follows the end of the
    // transaction. That lookup passes the new id as except, so only a row with another id counts
    // as holding the name.
    return writeName(
        [&] {
            return asAdministrator(c, loginUserId, [&] {
                insertMemberships(c, userMemberships(id, in.groups));
                // The last column is a literal 0: a new user starts enabled, and in.disabled is
                // not consulted. The memberships inserted above are committed only together with
                // this row.
                c.execute(QStringLiteral("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fMemory, fDeleted) "
                                         "VALUES (?, ?, ?, ?, ?, 0)"),
                          {id, name, *password, typeOf(in.groups), in.memory.trimmed()});
                return Outcome::Done;
            });
        },
        [&] { return userNameTaken(c, name, id); });
}

Outcome updateUser(db::Connection& c, const QString& loginUserId, qint64 userId, const UserInput& in)
{
    const QString name = in.name.trimmed();
    if (userNameTaken(c, name, userId))
        return Outcome::NameTaken;
    // Empty means that the password column stays out of the UPDATE. With keepPassword set,
    // in.password is not even digested.
    std::optional<QString> password;
    if (!in.keepPassword) {
        password = common::userPasswordDigest(in.password);
        if (!password)
            return Outcome::DigestFailed;
    }
    return writeName(
        [&] {
            // The login is checked before the update, so an administrator who takes himself out of
            // group 2 still gets this save through; his next administrative write is refused.
            return asAdministrator(c, loginUserId, [&] {
                // The row as it stands now: when another desktop deleted the user
                // since the card loaded, nothing is written (re-creating him
                // would bring him back without his password).
                QVariantList values{name, typeOf(in.groups), in.memory.trimmed(), in.disabled ? 1 : 0};
                // values must follow the order of the placeholders: name, type, memory, disabled,
                // then the digest if there is one, and the user id last for the WHERE. That makes
                // five values without a new password and six with one.
                QString sql = QStringLiteral("UPDATE tblUser SET fUserName = ?, fUserType = ?, fMemory = ?, fDeleted = ?");
                if (password) {
                    sql += QStringLiteral(", fPassword = ?");
                    values << *password;
                }
                values << userId;
                // Doubles as the test that the row still exists. It comes before the membership
                // statements, so a missing user gains no membership rows.
                if (c.execute(sql + QStringLiteral(" WHERE fUserId = ?"), values) == 0)
                    return Outcome::UserGone;
                // The memberships are replaced as a whole: going from {1, 2} to {1, 5} deletes
                // both old rows and inserts two. The delete has to come first, or it would remove
                // the new rows too.
                c.execute(QStringLiteral("DELETE FROM tblUserGroupRelation WHERE fUserId = ?"), {userId});
                insertMemberships(c, userMemberships(userId, in.groups));
                return Outcome::Done;
            });
        },
        [&] { return userNameTaken(c, name, userId); });
}

// ---- the group card ----

QVector<ListEntry> newGroupUsers(db::Connection& c)
{
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT fUserId, fUserName FROM tblUser WHERE fDeleted = 0 AND fUserType = 0 ORDER BY fUserId"));
    QVector<ListEntry> out;
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.text(r, "fUserName"), rs.toInt64(r, "fUserId")});
    return out;
}

StoredGroup readGroup(db::Connection& c, qint64 groupId, CardLists* lists)
{
    StoredGroup g;
    const db::Recordset me = c.query(
        QStringLiteral("SELECT fGroupName, COALESCE(fMemory, '') AS fMemory FROM tblUserGroup WHERE fGroupId = ?"),
        {groupId});
    if (!me.isEmpty()) {
        g.found = true;
        g.name = me.text(0, "fGroupName");
        g.memory = me.text(0, "fMemory");
    }
    // Lists every user, including disabled ones and administrators, whereas newGroupUsers narrows
    // the choice for a new group. As on the user card, it also runs when the group was not found.
    splitByMembership(c, QStringLiteral("tblUser"), QStringLiteral("fUserId"), QStringLiteral("fUserName"),
                      QStringLiteral("fGroupId"), groupId, lists);
    return g;
}

Outcome insertGroup(db::Connection& c, const QString& loginUserId, const GroupInput& in, qint64* newId)
{
    const QString name = in.name.trimmed();
    if (groupNameTaken(c, name, std::nullopt))
        return Outcome::GroupNameTaken;
    // Drawn after the name check, so a name already taken uses up no id. Ids from 3 up stay clear
    // of the built-in groups, which updateGroup tells apart by comparing with kAdminGroup.
    const qint64 id = common::getMaxNum(c, QStringLiteral("tblUserGroup"), 3);
    if (newId)
        *newId = id;
    // The refusal is passed explicitly because writeName falls back to the user's NameTaken, whose
    // message speaks of a user name.
    return writeName(
        [&] {
            return asAdministrator(c, loginUserId, [&] {
                insertMemberships(c, groupMemberships(id, in.users));
                c.execute(QStringLiteral("INSERT INTO tblUserGroup (fGroupId, fGroupName, fMemory) VALUES (?, ?, ?)"),
                          {id, name, in.memory.trimmed()});
                return Outcome::Done;
            });
        },
        [&] { return groupNameTaken(c, name, id); }, Outcome::GroupNameTaken);
}

Outcome updateGroup(db::Connection& c, const QString& loginUserId, qint64 groupId, const GroupInput& in)
{
    const QString name = in.name.trimmed();
    // Checked for the built-in groups too, although their name is not saved.
    if (groupNameTaken(c, name, groupId))
        return Outcome::GroupNameTaken;
    // False for groups 1 and 2, where only the memberships are replaced and the typed name and
    // description are dropped; true for group 3 and above, whose row is rewritten as well.
    const bool ownRow = groupId > kAdminGroup;
    // For a built-in group the lookup answers false at once: no name was written, so a failure
    // cannot be a name clash and is rethrown.
    return writeName(
        [&] {
            return asAdministrator(c, loginUserId, [&] {
                // The old row must go before the new one is inserted, since both carry the same id
                // and possibly the same name. Because the row is inserted and not updated, a group
                // deleted since the card loaded is stored again under its id.
                if (ownRow)
                    c.execute(QStringLiteral("DELETE FROM tblUserGroup WHERE fGroupId = ?"), {groupId});
                c.execute(QStringLiteral("DELETE FROM tblUserGroupRelation WHERE fGroupId = ?"), {groupId});
                insertMemberships(c, groupMemberships(groupId, in.users));
                if (ownRow)
                    c.execute(QStringLiteral("INSERT INTO tblUserGroup (fGroupId, fGroupName, fMemory) VALUES (?, ?, ?)"),
                              {groupId, name, in.memory.trimmed()});
                return Outcome::Done;
            });
        },
        [&] { return ownRow && groupNameTaken(c, name, groupId); }, Outcome::GroupNameTaken);
}

// ---- rights ----

QVector<RightFolder> readRightFolders(db::Connection& c)
{
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT fNumber, fName, fItemId FROM tblSystemPrivillenge WHERE fIsDetail = 0 ORDER BY fNumber"));
    QVector<RightFolder> out;
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.toInt64(r, "fItemId"), rs.text(r, "fNumber"), rs.text(r, "fName")});
    return out;
}

QVector<RightLine> readRights(db::Connection& c, Grantee who, qint64 folderId, qint64 subjectId)
{
    // EXISTS yields one line per right, granted or not, and a grant stored twice does not repeat
    // the line. Only entries with fIsDetail 1 are rights; the folders come from readRightFolders.
    QString sql = QStringLiteral("SELECT a.fItemId AS fItemId, a.fNumber AS fNumber, a.fName AS fName, "
                                 "CASE WHEN EXISTS (SELECT 1 FROM %1 b WHERE b.fUserId = ? "
                                 "AND b.fPrivillengeId = a.fItemId) THEN 1 ELSE 0 END AS fPValue "
                                 "FROM tblSystemPrivillenge a WHERE a.fIsDetail = 1")
                      .arg(grantTable(who));
    // The subject's placeholder stands in the SELECT list, ahead of the WHERE clause, so its value
    // must come first: subject 9 in folder 12 binds {9, 12}.
    QVariantList params{subjectId};
    if (folderId != 0) {
        // Matches direct children only; rights in a subfolder are not included.
        sql += QStringLiteral(" AND a.fParentId = ?");
        params << folderId;
    }
    const db::Recordset rs = c.query(sql + QStringLiteral(" ORDER BY a.fNumber"), params);
    QVector<RightLine> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.toInt64(r, "fItemId"), rs.text(r, "fNumber"), rs.text(r, "fName"), rs.toInt(r, "fPValue") > 0});
    return out;
}

Outcome saveGrants(db::Connection& c, const QString& loginUserId, Grantee who, qint64 subjectId,
                   const QVector<Grant>& rights)
{
    // Returns before asAdministrator, so an empty list answers Done for whoever is logged in and
    // touches no table.
    if (rights.isEmpty())
        return Outcome::Done;
    const QString table = grantTable(who);
    // shown takes every right in the list, granted only the ticked ones. For subject 9 with right
    // 4 ticked and right 5 not, shown is (9, 4), (9, 5) and granted is (9, 4).
    QVector<QVariantList> shown, granted;
    for (const Grant& g : rights) {
        shown.append({subjectId, g.rightId});
        if (g.granted)
            granted.append({subjectId, g.rightId});
    }
    return asAdministrator(c, loginUserId, [&] {
        // Deleting every listed right first revokes the unticked ones and keeps a right that was
        // already granted from being stored twice by the insert. Reversing the two steps would
        // remove the new grants.
        c.executeBatch(QStringLiteral("DELETE FROM %1 WHERE fUserId = ? AND fPrivillengeId = ?").arg(table), shown);
        // With nothing ticked the delete alone is the whole save.
        if (!granted.isEmpty())
            c.executeBatch(QStringLiteral("INSERT INTO %1 (fUserId, fPrivillengeId) VALUES (?, ?)").arg(table), granted);
        return Outcome::Done;
    });
}

// ---- the password change ----

Outcome changeOwnPassword(db::Connection& c, const QString& loginUserId, const QString& oldTyped,
                          const QString& newTyped)
{
    // The row is chosen by the login alone, so this routine cannot reach another user's password.
    const std::optional<qint64> id = userNumber(loginUserId);
    if (!id)
        return Outcome::UserGone;
    const db::Recordset me = c.query(QStringLiteral("SELECT fPassword FROM tblUser WHERE fUserId = ?"), {*id});
    if (me.isEmpty())
        return Outcome::UserGone;
    // Tested before the new password is digested, so a wrong old password is reported ahead of
    // DigestFailed.
    if (!common::userPasswordMatches(me.text(0, "fPassword"), oldTyped))
        return Outcome::WrongOldPassword;
    const std::optional<QString> digest = common::userPasswordDigest(newTyped);
    if (!digest)
        return Outcome::DigestFailed;
    // Covers only the update; the row was read and compared before it. No administrator check is
    // made, since ordinary users change their passwords here too.
    db::Transaction t(c);
    // The row may have been deleted since it was read above; hitting no row answers UserGone and
    // leaves the transaction uncommitted.
    if (c.execute(QStringLiteral("UPDATE tblUser SET fPassword = ? WHERE fUserId = ?"), {*digest, *id}) == 0)
        return Outcome::UserGone;
    t.commit();
    return Outcome::Done;
}

} // namespace qz::users

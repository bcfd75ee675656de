/*
 * Exercises the storage routines for users, groups, rights and passwords against a real database.
 * Tests set up rows through the fixture or with plain SQL, call a routine, in most cases with the
 * acting login's id, and then check both the returned Outcome and what the tables hold. Login "1"
 * is the built-in administrator of a fresh set, and groups 1 and 2 are built in too, so the first
 * ids handed out are user 2 and group 3. The last test runs the inserts from several threads at
 * once.
 */
#include "common/password.h"
#include "components/users/tests/userfixture.h"
#include "components/users/userstore.h"

#include <QMutex>
#include <latch>
#include <thread>

using namespace qz;
using namespace qz::users;
using namespace qz::users::testing;

namespace {

// The suite name that TEST_P and the instantiation at the end share.
class UserStoreTest : public UsersTest {};

// Fills the name, password and groups; keepPassword, memory and disabled stay at their defaults,
// and a test that needs one sets it afterwards.
UserInput user(const QString& name, const QString& password = {}, QVector<qint64> groups = {kUsersGroup})
{
    UserInput in;
    in.name = name;
    in.password = password;
    in.groups = std::move(groups);
    return in;
}

} // namespace

TEST_P(UserStoreTest, NewUsersNamesPasswordsAndTypes)
{
    db::Connection& c = conn();
    ASSERT_EQ(insertUser(c, "1", user("Clerk")), Outcome::Done);
    c.execute("UPDATE tblUser SET fDeleted = 1 WHERE fUserName = 'Clerk'"); // disabled, another letter case
    struct Case {
        const char* what;
        QString name;
        QString password;
        QVector<qint64> groups;
        Outcome outcome;
        QString storedName;
        QString passwordTyped; // what the login then accepts ("" for none)
        int type;
    } cases[] = {
        {"blanks around the name and password", "  anna  ", "  pw ", {1}, Outcome::Done, "anna", "pw", 0},
        {"a disabled user's name in another case", "CLERK", "", {1}, Outcome::NameTaken, "", "", 0},
        {"the same name again", "anna", "", {1}, Outcome::NameTaken, "", "", 0},
        {"no password", "bob", "", {1}, Outcome::Done, "bob", "", 0},
        {"blanks only are no password", "carl", "   ", {1}, Outcome::Done, "carl", "", 0},
        {"the administrators' group makes an administrator", "dora", "x", {1, 2}, Outcome::Done, "dora", "x", 1},
        {"without groups at all", "emil", "", {}, Outcome::Done, "emil", "", 0},
    };
    // The cases share one set and build on each other: the second is refused because Clerk still
    // holds his name though disabled, the third because the first stored anna.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        qint64 id = 0;
        EXPECT_EQ(insertUser(c, "1", user(k.name, k.password, k.groups), &id), k.outcome);
        // A refused insert leaves no row to read back.
        if (k.outcome != Outcome::Done)
            continue;
        const db::Recordset rs = c.query("SELECT * FROM tblUser WHERE fUserId = ?", {id});
        ASSERT_EQ(rs.count(), 1);
        EXPECT_EQ(rs.text(0, "fUserName"), k.storedName);
        EXPECT_EQ(rs.toInt(0, "fUserType"), k.type);
        EXPECT_EQ(rs.toInt(0, "fDeleted"), 0);
        const QString stored = rs.text(0, "fPassword");
        if (k.passwordTyped.isEmpty()) {
            EXPECT_EQ(stored, "");
        } else {
            EXPECT_TRUE(stored.startsWith("$argon2id$")) << "typed text stored";
        }
        EXPECT_TRUE(common::userPasswordMatches(stored, k.passwordTyped));
        // Blanks around the password do not count at login either, so " pw " opens what was saved
        // as "  pw ".
        EXPECT_TRUE(common::userPasswordMatches(stored, " " + k.passwordTyped + " "));
        EXPECT_EQ(groupsOf(id), k.groups);
    }
    // Ids come from the counter, first 2; the refused saves took none, as the
    // name check comes first.
    EXPECT_EQ(c.query("SELECT MIN(fUserId) AS a, MAX(fUserId) AS b FROM tblUser WHERE fUserId > 1").toInt(0, "a"), 2);
    // Six users were stored: Clerk 2, anna 3, bob 4, carl 5, dora 6 and emil 7. Had the two
    // refused names taken ids, the counter would stand at 9.
    EXPECT_EQ(c.query("SELECT fMaxNum FROM tblMaxNum WHERE fTableName = 'tblUser'").toInt(0, "fMaxNum"), 7);
}

TEST_P(UserStoreTest, EditsKeepOrClearThePasswordAndDeriveTheType)
{
    db::Connection& c = conn();
    addUser(2, "anna", "secret", 0);
    // bob is disabled, yet his name still counts as taken below.
    addUser(3, "bob", "", 0, 1);
    c.execute("INSERT INTO tblUserGroupRelation (fUserId, fGroupId) VALUES (2, 1)");
    grant("tblUserPrivillenge", 2, "V01");
    // A digest is salted, so hashing "secret" again would give another text; an equal text later
    // means the stored value was left alone.
    const QString digest = passwordOf(2);

    UserInput in = user("  anna ", "", {1, 2});
    // With this flag the empty password means leave it as it is; without it, empty or blank text
    // clears the password.
    in.keepPassword = true;
    in.memory = "  记账员 ";
    EXPECT_EQ(updateUser(c, "1", 2, in), Outcome::Done);
    EXPECT_EQ(passwordOf(2), digest);
    // The type comes from the groups: with group 2 among them it is 1, and it falls back to 0 when
    // a later save leaves that group out.
    EXPECT_EQ(c.query("SELECT fUserType, fMemory FROM tblUser WHERE fUserId = 2").toInt(0, "fUserType"), 1);
    EXPECT_EQ(c.query("SELECT fMemory FROM tblUser WHERE fUserId = 2").text(0, "fMemory"), "记账员");
    EXPECT_EQ(groupsOf(2), QVector<qint64>({1, 2}));
    EXPECT_EQ(grantsOf("tblUserPrivillenge", 2), QStringList({"V01"})); // grants stay with the id

    // Other names: another user's (disabled, other case) refused, the own one kept.
    EXPECT_EQ(updateUser(c, "1", 2, user("BOB")), Outcome::NameTaken);
    // Nothing but the letter case changes. The name check has to pass over the user's own row, or
    // this would be refused as a duplicate.
    EXPECT_EQ(updateUser(c, "1", 2, user("ANNA")), Outcome::Done);
    EXPECT_EQ(c.query("SELECT fUserName FROM tblUser WHERE fUserId = 2").text(0, "fUserName"), "ANNA");

    // Typed blanks only clear the password; out of group 2, type 0; disabled.
    in = user("anna", "   ", {1});
    in.disabled = true;
    EXPECT_EQ(updateUser(c, "1", 2, in), Outcome::Done);
    EXPECT_EQ(passwordOf(2), "");
    EXPECT_EQ(c.query("SELECT fUserType, fDeleted FROM tblUser WHERE fUserId = 2").toInt(0, "fUserType"), 0);
    EXPECT_EQ(c.query("SELECT fDeleted FROM tblUser WHERE fUserId = 2").toInt(0, "fDeleted"), 1);
    // A new password is stored as its digest.
    EXPECT_EQ(updateUser(c, "1", 2, user("anna", " neu ")), Outcome::Done);
    // Saved as " neu " and matched as "neu": the blanks are cut off before the digest is made.
    EXPECT_TRUE(common::userPasswordMatches(passwordOf(2), "neu"));
}

// Another administrator deleted the user after the card loaded: the save
// must not bring him back (without his password, as a re-insert would).
TEST_P(UserStoreTest, EditingAUserDeletedMeanwhileWritesNothing)
{
    db::Connection& c = conn();
    addUser(2, "anna", "secret", 0);
    c.execute("INSERT INTO tblUserGroupRelation (fUserId, fGroupId) VALUES (2, 1)");
    // Plain SQL plays the other desktop; the membership row is left behind.
    c.execute("DELETE FROM tblUser WHERE fUserId = 2");
    UserInput in = user("anna", "", {1, 2});
    in.keepPassword = true;
    EXPECT_EQ(updateUser(c, "1", 2, in), Outcome::UserGone);
    EXPECT_EQ(outcomeText(Outcome::UserGone), "该用户已不存在!");
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblUser WHERE fUserId = 2"), 0);
    // The save asked for groups 1 and 2, so a lone 1 shows that no membership was written along
    // with the refusal.
    EXPECT_EQ(groupsOf(2), QVector<qint64>({1})); // the leftover membership as it was
}

// The login's administrator flag may be stale: every write asks the set.
TEST_P(UserStoreTest, OnlyAnAdministratorAsTheSetHoldsItNowWrites)
{
    db::Connection& c = conn();
    addUser(2, "boss", "", 1);
    addUser(3, "anna", "", 0);
    c.execute("INSERT INTO tblUserGroupRelation (fUserId, fGroupId) VALUES (3, 1)");
    // User 3 and group 3 share a number but live in different tables, so the calls below can use 3
    // for either.
    addGroup(3, "g");
    // Each change is applied on top of the last. The second sets the type back to 1, so that the
    // disabled flag alone is what causes the refusal.
    const struct {
        const char* what;
        const char* change;
    } states[] = {
        {"demoted", "UPDATE tblUser SET fUserType = 0 WHERE fUserId = 2"},
        {"disabled", "UPDATE tblUser SET fUserType = 1, fDeleted = 1 WHERE fUserId = 2"},
        {"deleted", "DELETE FROM tblUser WHERE fUserId = 2"},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.what);
        c.execute(s.change);
        // Taken after the change of state, so that a difference can come only from the refused
        // calls.
        const QString state = snapshot();
        UserInput in = user("anna", "pw", {1, 2});
        EXPECT_EQ(insertUser(c, "2", user("new")), Outcome::NotAdministrator);
        EXPECT_EQ(updateUser(c, "2", 3, in), Outcome::NotAdministrator);
        EXPECT_EQ(deleteUser(c, "2", 3), Outcome::NotAdministrator);
        EXPECT_EQ(clearPassword(c, "2", 3), Outcome::NotAdministrator);
        EXPECT_EQ(insertGroup(c, "2", {"g2", "", {3}}), Outcome::NotAdministrator);
        EXPECT_EQ(updateGroup(c, "2", 3, {"g", "", {3}}), Outcome::NotAdministrator);
        EXPECT_EQ(deleteGroup(c, "2", 3), Outcome::NotAdministrator);
        EXPECT_EQ(saveGrants(c, "2", Grantee::User, 3, {{101, true}}), Outcome::NotAdministrator);
        EXPECT_EQ(saveGrants(c, "2", Grantee::Group, 3, {{101, true}}), Outcome::NotAdministrator);
        EXPECT_EQ(snapshot(), state) << "nothing written";
    }
    EXPECT_EQ(outcomeText(Outcome::NotAdministrator), "只有系统管理员才能进行用户及权限管理!");
    // The login's id arrives as text; one that is no number names nobody, so it is refused like a
    // missing user.
    EXPECT_EQ(insertUser(c, "x", user("new")), Outcome::NotAdministrator); // no id at all
    // The built-in administrator, enabled, still writes.
    EXPECT_EQ(clearPassword(c, "1", 3), Outcome::Done);
}

TEST_P(UserStoreTest, GroupsNamesMembersAndTheBuiltInOnes)
{
    db::Connection& c = conn();
    addUser(2, "anna", "", 0);
    addUser(3, "boss", "", 1);
    addUser(4, "off", "", 0, 1);
    addUser(5, "nulltype", "", -1);
    // addUser takes an int, so the NULL type has to be set with SQL.
    c.execute("UPDATE tblUser SET fUserType = NULL WHERE fUserId = 5");

    // A new group offers enabled ordinary users only.
    QVector<ListEntry> offered = newGroupUsers(c);
    // Of the five users, admin and boss are administrators, off is disabled and nulltype has no
    // type, which leaves anna.
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0], (ListEntry{"anna", 2}));

    qint64 id = 0;
    // Blanks are cut off and letter case is ignored, so " users " clashes with the built-in group
    // Users.
    EXPECT_EQ(insertGroup(c, "1", {" users ", "", {}}), Outcome::GroupNameTaken); // the built-in one
    EXPECT_EQ(outcomeText(Outcome::GroupNameTaken), "用户组名称已经存在！");
    // User 4 is disabled and was not offered, but the routine takes him as a member all the same.
    EXPECT_EQ(insertGroup(c, "1", {"  会计组 ", " 说明 ", {2, 4}}, &id), Outcome::Done);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(c.query("SELECT fGroupName FROM tblUserGroup WHERE fGroupId = 3").text(0, "fGroupName"), "会计组");
    EXPECT_EQ(c.query("SELECT fMemory FROM tblUserGroup WHERE fGroupId = 3").text(0, "fMemory"), "说明");
    EXPECT_EQ(membersOf(3), QVector<qint64>({2, 4}));
    // The member list replaces the stored one: 2 and 4 become 2 alone.
    EXPECT_EQ(updateGroup(c, "1", 3, {"会计组", "", {2}}), Outcome::Done); // keeps its own name
    EXPECT_EQ(updateGroup(c, "1", 3, {"系统管理员组", "", {2}}), Outcome::GroupNameTaken);

    // An opened group lists every other user, administrators and disabled ones too.
    CardLists l;
    const StoredGroup g = readGroup(c, 3, &l);
    EXPECT_TRUE(g.found);
    EXPECT_EQ(l.members, QVector<ListEntry>({{"anna", 2}}));
    EXPECT_EQ(l.choices.size(), 4); // admin, boss, off, nulltype

    // Groups 1 and 2: the members change, the name and description never;
    // the users' types do not follow group 2 here, only the user card's save.
    EXPECT_EQ(updateGroup(c, "1", 2, {"改名", "改说明", {1, 2}}), Outcome::Done);
    EXPECT_EQ(c.query("SELECT fGroupName FROM tblUserGroup WHERE fGroupId = 2").text(0, "fGroupName"), "系统管理员组");
    EXPECT_EQ(c.query("SELECT fMemory FROM tblUserGroup WHERE fGroupId = 2").text(0, "fMemory"), "");
    EXPECT_EQ(membersOf(2), QVector<qint64>({1, 2}));
    // anna is in group 2 now but still of type 0; saving her user card below derives 1 from the
    // same groups.
    EXPECT_EQ(c.query("SELECT fUserType FROM tblUser WHERE fUserId = 2").toInt(0, "fUserType"), 0);
    UserInput in = user("anna", "", {1, 2});
    in.keepPassword = true;
    EXPECT_EQ(updateUser(c, "1", 2, in), Outcome::Done);
    EXPECT_EQ(c.query("SELECT fUserType FROM tblUser WHERE fUserId = 2").toInt(0, "fUserType"), 1);
    EXPECT_EQ(updateGroup(c, "1", 2, {"x", "", {1}}), Outcome::Done);
    EXPECT_EQ(membersOf(2), QVector<qint64>({1}));
    // The reverse holds too: taken out of group 2 through the group card, she keeps type 1.
    EXPECT_EQ(c.query("SELECT fUserType FROM tblUser WHERE fUserId = 2").toInt(0, "fUserType"), 1);
    CardLists ul;
    in.groups = {1, 2};
    EXPECT_EQ(updateUser(c, "1", 2, in), Outcome::Done);
    // members receives the groups the user belongs to and choices the remaining ones, both with
    // their ids.
    readUser(c, 2, &ul);
    EXPECT_EQ(ul.members, QVector<ListEntry>({{"Users", 1}, {"系统管理员组", 2}}));
    EXPECT_EQ(ul.choices, QVector<ListEntry>({{"会计组", 3}}));
    CardLists nl;
    // The card for a new user starts with Users already among the members.
    newUserGroups(c, &nl);
    EXPECT_EQ(nl.members, QVector<ListEntry>({{"Users", 1}}));
    EXPECT_EQ(nl.choices, QVector<ListEntry>({{"系统管理员组", 2}, {"会计组", 3}}));
}

TEST_P(UserStoreTest, AGroupNamedByALeftoverMembershipStaysUntilItsCardIsSaved)
{
    db::Connection& c = conn();
    addUser(2, "anna", "", 0);
    // Groups 1 and 2 exist already, so this one gets id 3, which the rest of the test relies on.
    ASSERT_EQ(insertGroup(c, "1", {"g", "", {2}}), Outcome::Done);
    grant("tblGroupPrivillenge", 3, "V01");
    EXPECT_EQ(deleteUser(c, "1", 2), Outcome::Done);
    EXPECT_EQ(membersOf(3), QVector<qint64>({2})); // the membership stays behind
    // The leftover row of the deleted user is enough to count as use.
    EXPECT_EQ(deleteGroup(c, "1", 3), Outcome::GroupInUse);
    EXPECT_EQ(outcomeText(Outcome::GroupInUse), "该用户组已经使用,不能删除！");
    CardLists l;
    readGroup(c, 3, &l);
    EXPECT_TRUE(l.members.isEmpty()); // the card shows no member
    // Saving replaces the group's memberships as a whole, the unseen one of user 2 included, which
    // frees the group for deletion.
    EXPECT_EQ(updateGroup(c, "1", 3, {"g", "", {}}), Outcome::Done);
    EXPECT_EQ(deleteGroup(c, "1", 3), Outcome::Done);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblUserGroup WHERE fGroupId = 3"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblGroupPrivillenge WHERE fUserId = 3"), 1); // grants stay
}

TEST_P(UserStoreTest, AUserOnAnInventoryBillIsKeptNamingTheFirstTable)
{
    db::Connection& c = conn();
    addUser(2, "anna", "", 0);
    c.execute("INSERT INTO tblUserGroupRelation (fUserId, fGroupId) VALUES (2, 1)");
    grant("tblUserPrivillenge", 2, "V01");
    // Listed in the reverse of the order in which deleteUser looks, so each bill added takes over
    // the refusal from the ones before. Two rows use fChecker and two fOperator, as either column
    // can tie a user to a bill.
    const struct {
        const char* table;
        const char* column;
        Outcome refusal;
        const char* text;
    } bills[] = {
        {"icsale", "fChecker", Outcome::InInvoices, "该用户在发票中已经使用,不能删除"},
        {"icnoticebill", "fOperator", Outcome::InNotices, "该用户在通知单中已经使用,不能删除"},
        {"icorderbill", "fChecker", Outcome::InOrders, "该用户在订单中已经使用,不能删除"},
        {"icstockbill", "fOperator", Outcome::InStockBills, "该用户在库存单据中已经使用,不能删除"},
    };
    // Each bill added in turn: the refusal names the first table in the
    // order stock bills, orders, notices, invoices.
    int n = 0;
    for (const auto& b : bills) {
        SCOPED_TRACE(b.table);
        // n gives each bill an fInterId of its own, and the literal 2 is the user's id in the
        // column under test.
        c.execute(QStringLiteral("INSERT INTO %1 (fInterId, %2) VALUES (?, 2)").arg(QLatin1String(b.table), QLatin1String(b.column)), {++n});
        EXPECT_EQ(deleteUser(c, "1", 2), b.refusal);
        EXPECT_EQ(outcomeText(b.refusal), QString::fromUtf8(b.text));
    }
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblUser WHERE fUserId = 2"), 1);
    for (const auto& b : bills)
        c.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(b.table)));
    // Neither column names user 2, and a NULL checker must not count as a match.
    c.execute("INSERT INTO icsale (fInterId, fOperator, fChecker) VALUES (9, 3, NULL)"); // someone else's
    EXPECT_EQ(deleteUser(c, "1", 2), Outcome::Done);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblUser WHERE fUserId = 2"), 0);
    EXPECT_EQ(groupsOf(2), QVector<qint64>({1}));                        // memberships stay
    EXPECT_EQ(grantsOf("tblUserPrivillenge", 2), QStringList({"V01"})); // and grants
}

TEST_P(UserStoreTest, GrantsOfTheRightsShownAreRewrittenAndNoOthers)
{
    db::Connection& c = conn();
    addUser(2, "anna", "", 0);
    grant("tblUserPrivillenge", 2, "B01"); // folder 130
    grant("tblUserPrivillenge", 2, "V01"); // folder 100
    // grant() looks the right up by its code and could not insert one that does not exist.
    c.execute("INSERT INTO tblUserPrivillenge (fUserId, fPrivillengeId) VALUES (2, 99999)"); // right gone
    grant("tblUserPrivillenge", 3, "V09"); // someone else
    // A folder (fIsDetail 0) with no rights under it, for the empty case below.
    c.execute("INSERT INTO tblSystemPrivillenge (fItemId, fNumber, fName, fIsDetail, fParentId) "
              "VALUES (90000, 'ZZ', '空目录', 0, 0)");

    const QVector<RightFolder> folders = readRightFolders(c);
    ASSERT_FALSE(folders.isEmpty());
    // Compared as UTF-8 bytes, so the expected order does not hang on a locale or on the backend's
    // collation; strictly rising also means that no number comes twice.
    for (int i = 1; i < folders.size(); ++i)
        EXPECT_LT(folders[i - 1].number.toUtf8(), folders[i].number.toUtf8());

    // Folder 0 stands for all folders here: the size matches the number of rights with fIsDetail
    // 1.
    const QVector<RightLine> all = readRights(c, Grantee::User, 0, 2);
    EXPECT_EQ(all.size(), count("SELECT COUNT(*) AS n FROM tblSystemPrivillenge WHERE fIsDetail = 1"));
    QStringList granted;
    for (const RightLine& r : all)
        if (r.granted)
            granted << r.number;
    // The grant of 99999 does not show up, since the list is built from existing rights.
    EXPECT_EQ(granted, QStringList({"B01", "V01"}));

    // The voucher folder only: V01 withdrawn, V09 granted; B01 stays.
    QVector<Grant> shown;
    // The list holds the rights of folder 100, each with a yes or no: V01 gets false and loses its
    // grant, V09 gets true and gains one.
    for (const RightLine& r : readRights(c, Grantee::User, 100, 2))
        shown.append({r.id, r.number == "V09"});
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(saveGrants(c, "1", Grantee::User, 2, shown), Outcome::Done);
    EXPECT_EQ(grantsOf("tblUserPrivillenge", 2), QStringList({"B01", "V09"}));
    // Counted directly, because grantsOf() joins the rights table and would not see this row.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblUserPrivillenge WHERE fUserId = 2 AND fPrivillengeId = 99999"), 1);
    EXPECT_EQ(grantsOf("tblUserPrivillenge", 3), QStringList({"V09"}));
    // Twice is the same: one row per right.
    EXPECT_EQ(saveGrants(c, "1", Grantee::User, 2, shown), Outcome::Done);
    EXPECT_EQ(grantsOf("tblUserPrivillenge", 2), QStringList({"B01", "V09"}));
    // An empty folder: nothing to save.
    EXPECT_TRUE(readRights(c, Grantee::User, 90000, 2).isEmpty());
    EXPECT_EQ(saveGrants(c, "1", Grantee::User, 2, {}), Outcome::Done);

    // A group's grants live in their own table under the group's id.
    shown.clear();
    // Id 2 now means the group, while user 2 has grants too; the checks after the save show that
    // the two do not mix.
    for (const RightLine& r : readRights(c, Grantee::Group, 130, 2))
        shown.append({r.id, r.number == "B02"});
    EXPECT_EQ(saveGrants(c, "1", Grantee::Group, 2, shown), Outcome::Done);
    EXPECT_EQ(grantsOf("tblGroupPrivillenge", 2), QStringList({"B02"}));
    EXPECT_EQ(grantsOf("tblUserPrivillenge", 2), QStringList({"B01", "V09"}));
    // The key refuses a second row of one grant.
    EXPECT_THROW(c.execute("INSERT INTO tblGroupPrivillenge (fUserId, fPrivillengeId) "
                           "SELECT 2, fItemId FROM tblSystemPrivillenge WHERE fNumber = 'B02'"),
                 db::DbError);
}

TEST_P(UserStoreTest, ChangingTheOwnPassword)
{
    db::Connection& c = conn();
    addUser(2, "anna", "old", 0);
    addUser(3, "nopw", "", 0);
    c.execute("UPDATE tblUser SET fPassword = NULL, fMemory = '说明', fDeleted = 0 WHERE fUserId = 3");
    c.execute("INSERT INTO tblUserGroupRelation (fUserId, fGroupId) VALUES (3, 1)");
    // The cases run in order on the same two users. User 2 goes from "old" to "neu"; user 3 goes
    // from NULL to "p" and then to empty, which is why the case after that expects typed text to
    // be refused.
    const struct {
        const char* what;
        const char* user;
        QString oldTyped;
        QString newTyped;
        Outcome outcome;
        QString loginWith; // accepted afterwards
    } cases[] = {
        {"wrong old password", "2", "OLD", "x", Outcome::WrongOldPassword, "old"},
        {"empty old against a password", "2", "", "x", Outcome::WrongOldPassword, "old"},
        {"old with blanks around", "2", "  old ", " neu ", Outcome::Done, "neu"},
        {"NULL stored takes blanks", "3", "   ", "p", Outcome::Done, "p"},
        {"cleared by an empty new one", "3", "p", "", Outcome::Done, ""},
        {"empty stored refuses text", "3", "x", "q", Outcome::WrongOldPassword, ""},
        {"the user is gone", "9", "", "q", Outcome::UserGone, ""},
        {"no user id", "abc", "", "q", Outcome::UserGone, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(changeOwnPassword(c, k.user, k.oldTyped, k.newTyped), k.outcome);
        // Ids 9 and abc have no row whose password could be read.
        if (QString(k.user) != "9" && QString(k.user) != "abc") {
            EXPECT_TRUE(common::userPasswordMatches(passwordOf(QString(k.user).toLongLong()), k.loginWith));
        }
    }
    EXPECT_EQ(outcomeText(Outcome::WrongOldPassword), "旧密码输入错误！");
    // User 3 had his password changed twice above; the rest of his row and his membership must
    // still be as set up.
    const db::Recordset rs = c.query("SELECT * FROM tblUser WHERE fUserId = 3");
    EXPECT_EQ(rs.text(0, "fUserName"), "nopw");
    EXPECT_EQ(rs.text(0, "fMemory"), "说明");
    EXPECT_EQ(rs.toInt(0, "fUserType"), 0);
    EXPECT_EQ(rs.toInt(0, "fDeleted"), 0);
    EXPECT_EQ(groupsOf(3), QVector<qint64>({1}));
}

TEST_P(UserStoreTest, AFailedDigestStoresNothing)
{
    db::Connection& c = conn();
    // Added before digests start to fail, since addUser needs one itself.
    addUser(2, "anna", "secret", 0);
    const QString state = snapshot();
    common::DigestFailureForTests failing;
    EXPECT_EQ(insertUser(c, "1", user("bob", "pw")), Outcome::DigestFailed);
    EXPECT_EQ(updateUser(c, "1", 2, user("anna", "pw")), Outcome::DigestFailed);
    // The old password is right, so it is the digest of the new one that fails here.
    EXPECT_EQ(changeOwnPassword(c, "2", "secret", "pw"), Outcome::DigestFailed);
    EXPECT_EQ(snapshot(), state);
    EXPECT_EQ(outcomeText(Outcome::DigestFailed), "密码加密失败,未保存!");
    // The empty password needs no digest.
    EXPECT_EQ(insertUser(c, "1", user("carl", " ")), Outcome::Done);
}

// Eight desktops save one name at once (in several letter cases): one save
// succeeds, the others are told the name is taken.
TEST_P(UserStoreTest, OneNameSavedAtOnceFromManyDesktopsIsStoredOnce)
{
    constexpr int kClients = 8;
    QMutex mutex;
    QVector<Outcome> outcomes;
    QStringList errors;
    // Holds the clients until all have connected, so that the inserts start together and are not
    // spread out by the time connecting takes.
    std::latch start(kClients);
    std::vector<std::thread> clients;
    for (int t = 0; t < kClients; ++t) {
        clients.emplace_back([&, t] {
            try {
                // One connection per thread, as each desktop would have; the fixture's conn() is a
                // single shared one.
                db::Connection c;
                c.open(cs);
                start.arrive_and_wait();
                // Even threads say twin and odd ones Twin, four of each, so the clash must be
                // found regardless of letter case.
                const Outcome u = insertUser(c, "1", user(t % 2 ? "Twin" : "twin"));
                const Outcome g = insertGroup(c, "1", {t % 2 ? "GROUP" : "group", "", {}});
                // Locked after both inserts, so the mutex guards the shared lists without making
                // the database calls wait for one another.
                QMutexLocker lock(&mutex);
                outcomes << u << g;
            } catch (const std::exception& e) {
                // An exception leaving a std::thread ends the whole program, so it is recorded
                // here and reported by the main thread.
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
        });
    }
    for (auto& th : clients)
        th.join();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    // Of the 16 outcomes, one user and one group are Done; 7 users and 7 groups are refused.
    EXPECT_EQ(outcomes.count(Outcome::Done), 2);
    EXPECT_EQ(outcomes.count(Outcome::NameTaken), kClients - 1);
    EXPECT_EQ(outcomes.count(Outcome::GroupNameTaken), kClients - 1);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblUser WHERE lower(fUserName) = 'twin'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblUserGroup WHERE lower(fGroupName) = 'group'"), 1);
}

// TEST_P only registers the bodies; they run once the suite is instantiated with its backends.
QZ_ON_BOTH_BACKENDS(UserStoreTest);

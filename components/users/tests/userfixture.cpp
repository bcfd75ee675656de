/*
 * Gives each test a database of its own: SetUp creates a server and an account set, and cs, which
 * leads to that set, feeds both the shared connection and the program contexts. The writers put
 * rows in with plain SQL, without the storage routines under test, and the readers look at the
 * tables in the same direct way. All of them go through conn(), which opens its connection on
 * first use.
 */
#include "components/users/tests/userfixture.h"

#include "common/password.h"

namespace qz::users::testing {

void UsersTest::SetUp()
{
    BackendTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so without this check a server
    // would still be made for a skipped test.
    if (IsSkipped())
        return;
    server = std::make_unique<fixture::TempServer>(backend());
    cs = fixture::createAccountSet(*server);
}

void UsersTest::TearDown()
{
    // The connections go before the server they are open to. After a skipped SetUp this still
    // runs, with conn_ and server null, which reset() accepts.
    conn_.reset();
    financeSession.closeDB();
    inventorySession.closeDB();
    server.reset();
}

db::Connection& UsersTest::conn()
{
    if (!conn_) {
        conn_ = std::make_unique<db::Connection>();
        conn_->open(cs);
    }
    return *conn_;
}

common::ProgramContext UsersTest::financeContext(const QString& userId, short isAdmin)
{
    return {&financeSession, cs, QString::fromUtf8(kFinanceTitle), userId, isAdmin};
}

common::ProgramContext UsersTest::inventoryContext(const QString& userId, short isAdmin)
{
    return {&inventorySession, cs, QString::fromUtf8(kInventoryTitle), userId, isAdmin};
}

void UsersTest::addUser(qint64 id, const QString& name, const QString& password, int type, int deleted)
{
    conn().execute("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fMemory, fDeleted) "
                   "VALUES (?, ?, ?, ?, '', ?)",
                   {id, name, *common::userPasswordDigest(password), type, deleted});
    // The counter goes on after the largest id, as the cards keep it.
    conn().execute("DELETE FROM tblMaxNum WHERE lower(fTableName) = 'tbluser'");
    // With users 1, 2 and 3 present this stores 3, and the next user inserted gets 4. Deleting the
    // row first works whether or not there was one.
    conn().execute("INSERT INTO tblMaxNum (fTableName, fMaxNum) SELECT 'tblUser', MAX(fUserId) FROM tblUser");
}

void UsersTest::addGroup(qint64 id, const QString& name)
{
    conn().execute("INSERT INTO tblUserGroup (fGroupId, fGroupName, fMemory) VALUES (?, ?, NULL)", {id, name});
    conn().execute("DELETE FROM tblMaxNum WHERE lower(fTableName) = 'tblusergroup'");
    conn().execute("INSERT INTO tblMaxNum (fTableName, fMaxNum) SELECT 'tblUserGroup', MAX(fGroupId) FROM tblUserGroup");
}

void UsersTest::grant(const QString& table, qint64 who, const QString& code)
{
    // A table name cannot be a bound parameter, so it is put into the text. The right's id is
    // looked up by its code; an unknown code inserts no row and raises no error.
    conn().execute(QStringLiteral("INSERT INTO %1 (fUserId, fPrivillengeId) "
                                  "SELECT ?, fItemId FROM tblSystemPrivillenge WHERE fNumber = ?")
                       .arg(table),
                   {who, code});
}

QVector<qint64> UsersTest::groupsOf(qint64 userId)
{
    const db::Recordset rs =
        conn().query("SELECT fGroupId FROM tblUserGroupRelation WHERE fUserId = ? ORDER BY fGroupId", {userId});
    QVector<qint64> out;
    for (int r = 0; r < rs.count(); ++r)
        out << rs.toInt64(r, "fGroupId");
    return out;
}

QVector<qint64> UsersTest::membersOf(qint64 groupId)
{
    const db::Recordset rs =
        conn().query("SELECT fUserId FROM tblUserGroupRelation WHERE fGroupId = ? ORDER BY fUserId", {groupId});
    QVector<qint64> out;
    for (int r = 0; r < rs.count(); ++r)
        out << rs.toInt64(r, "fUserId");
    return out;
}

QStringList UsersTest::grantsOf(const QString& table, qint64 who)
{
    // In both grant tables fUserId holds the grantee's id, which in tblGroupPrivillenge is a
    // group's. The join leaves out grants whose right no longer exists.
    const db::Recordset rs = conn().query(QStringLiteral("SELECT s.fNumber AS fNumber FROM %1 g "
                                                         "JOIN tblSystemPrivillenge s ON s.fItemId = g.fPrivillengeId "
                                                         "WHERE g.fUserId = ? ORDER BY s.fNumber")
                                              .arg(table),
                                          {who});
    QStringList out;
    for (int r = 0; r < rs.count(); ++r)
        out << rs.text(r, "fNumber");
    return out;
}

QString UsersTest::passwordOf(qint64 userId)
{
    return conn().query("SELECT fPassword FROM tblUser WHERE fUserId = ?", {userId}).text(0, "fPassword");
}

int UsersTest::count(const QString& sql, const QVariantList& params)
{
    // The query has to name its result n, as in SELECT COUNT(*) AS n.
    return conn().query(sql, params).toInt(0, "n");
}

QString UsersTest::snapshot()
{
    // Each table is read in a fixed order, because SQL promises none without ORDER BY and equal
    // contents must give equal text. NULL is written out so that it differs from an empty text.
    const struct {
        const char* table;
        const char* order;
    } tables[] = {{"tblUser", "fUserId"},
                  {"tblUserGroup", "fGroupId"},
                  {"tblUserGroupRelation", "fUserId, fGroupId"},
                  {"tblUserPrivillenge", "fUserId, fPrivillengeId"},
                  {"tblGroupPrivillenge", "fUserId, fPrivillengeId"}};
    QString out;
    for (const auto& t : tables) {
        const db::Recordset rs =
            conn().query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(t.table), QLatin1String(t.order)));
        out += QString::fromLatin1(t.table) + ":\n";
        for (int r = 0; r < rs.count(); ++r) {
            QStringList cells;
            for (const QString& col : rs.columns())
                cells << (rs.isNull(r, col) ? QStringLiteral("NULL") : rs.text(r, col));
            out += cells.join('|') + '\n';
        }
    }
    return out;
}

} // namespace qz::users::testing

// Codes unique within an item class or a basic-data type, user names and one
// grant per user and right: a restored set keeps the rule as an index when
// its rows keep it, and restores whole, without that index, when rows made
// before the rule came in repeat a code.
#include "database/schema.h"
#include "database/testing/fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qz;

namespace {

bool insertItem(db::Connection& c, int id, const QString& code)
{
    try {
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fIsDetail) VALUES (?, ?, '甲', 1, 1)",
                  {id, code});
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

} // namespace

TEST(CodeRules, RestoreKeepsRowsThatRepeatACode)
{
    fixture::TempServer server;
    const QString cs = fixture::createAccountSet(server);
    QTemporaryDir dir;
    {
        db::Connection c;
        c.open(cs);
        ASSERT_TRUE(insertItem(c, 900, "A"));
        EXPECT_FALSE(insertItem(c, 901, "a")); // the rule holds in a new set
        database::backupAccountSet(c, dir.filePath("kept.qz"));
        // A set from before the rule: its rows repeat a code of a class and of a type.
        c.execute("DROP INDEX ux_tblItem_code");
        c.execute("DROP INDEX ux_tblSubType_code");
        ASSERT_TRUE(insertItem(c, 901, "a"));
        c.execute("INSERT INTO tblSubType (fItemId, fNumber, fName, fItemClassId) VALUES (1, 'X', '一', 50), "
                  "(2, 'x', '二', 50)");
        c.execute("DROP INDEX ux_tblUser_name");
        c.execute("DROP INDEX ux_tblUserPrivillenge");
        c.execute("INSERT INTO tblUser (fUserId, fUserName, fUserType) VALUES (2, 'ADMIN', 0)");
        c.execute("INSERT INTO tblUserPrivillenge (fUserId, fPrivillengeId) VALUES (2, 101), (2, 101)");
        database::backupAccountSet(c, dir.filePath("repeats.qz"));
    }

    database::restoreAccountSet(server.masterInfo(), dir.filePath("repeats.qz"), "repeats");
    db::Connection r;
    r.open(server.connectionString("repeats"));
    EXPECT_EQ(r.query("SELECT COUNT(*) AS n FROM tblItem WHERE lower(fNumber) = 'a'").toInt(0, "n"), 2);
    EXPECT_EQ(r.query("SELECT COUNT(*) AS n FROM tblSubType WHERE lower(fNumber) = 'x'").toInt(0, "n"), 2);
    EXPECT_FALSE(r.query("SELECT fItemId FROM tblItem WHERE fItemId = 900").isEmpty());
    EXPECT_EQ(r.query("SELECT COUNT(*) AS n FROM tblUser WHERE lower(fUserName) = 'admin'").toInt(0, "n"), 2);
    EXPECT_EQ(r.query("SELECT COUNT(*) AS n FROM tblUserPrivillenge WHERE fUserId = 2").toInt(0, "n"), 2);
    // The key indexes are still there.
    EXPECT_FALSE(insertItem(r, 900, "B"));

    database::restoreAccountSet(server.masterInfo(), dir.filePath("kept.qz"), "kept");
    db::Connection k;
    k.open(server.connectionString("kept"));
    EXPECT_FALSE(insertItem(k, 901, "a")); // rows that keep the rule get its index back
    EXPECT_THROW(k.execute("INSERT INTO tblUser (fUserId, fUserName, fUserType) VALUES (2, 'Admin', 0)"), db::DbError);
    EXPECT_TRUE(insertItem(k, 902, "b"));
}

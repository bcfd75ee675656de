/*
 * Exercises the life of an account set against a temporary server: creation from the template,
 * restores that must be refused, and a backup restored under another name. Each test constructs
 * its own TempServer and account set before opening connections. Results are read back through
 * plain queries or the backend rather than taken from the calls under test.
 */
#include "database/schema.h"
#include "database/testing/fixture.h"
#include "platform/db/backup.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qz;

TEST(Schema, TemplateMakesAnAccountSetWithItsStartingRows)
{
    fixture::TempServer server;
    const QString cs = fixture::createAccountSet(server);
    db::Connection c;
    c.open(cs);
    EXPECT_EQ(database::readSchemaVersion(c), database::schemaVersion());
    for (const char* t : {"tblSystemInfo", "tblStockInfo", "tblPeriod", "tblUser", "tblUserGroup", "tblUserGroupRelation",
                          "tblSystemPrivillenge", "tblUserPrivillenge", "tblGroupPrivillenge", "tblCWSelfReport"})
        EXPECT_TRUE(c.tableExists(t)) << t;
    const db::Recordset users = c.query("SELECT * FROM tblUser");
    // Stops the test unless exactly one user exists, because the checks below read row 0.
    ASSERT_EQ(users.count(), 1);
    EXPECT_EQ(users.toInt(0, "fUserId"), 1);
    EXPECT_EQ(users.toInt(0, "fUserType"), 1);
    EXPECT_EQ(users.text(0, "fPassword"), "");
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblUserGroup WHERE fGroupId IN (1, 2)").toInt(0, "n"), 2);
    // The product is 612 rows, counted for fTypeId 1 alone; rows of other types do not affect the
    // result.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblPeriod WHERE fTypeId = 1").toInt(0, "n"), 51 * 12);

    // The registry row is kept in the master database, not in the account set, so it needs a
    // second connection.
    db::Connection m;
    m.open(server.masterConnectionString());
    const db::Recordset reg = m.query("SELECT * FROM tblTarnokInfo");
    ASSERT_EQ(reg.count(), 1);
    EXPECT_EQ(reg.text(0, "fDBName"), "qztest");
    EXPECT_EQ(reg.text(0, "fVersion"), "2.2");
    EXPECT_FALSE(database::ensureMasterRegistry(m)); // already there
}

TEST(Schema, RestoreNeverReplacesAndLeavesNothingOnFailure)
{
    fixture::TempServer server;
    fixture::createAccountSet(server);
    // Asks the server directly whether a database exists, so a restore that throws but leaves one
    // behind still fails the test.
    auto backend = db::backendFor(server.serverName());
    // An existing database is never replaced.
    EXPECT_THROW(database::restoreAccountSet(server.masterInfo(), database::templatePath(), "QZTEST"), db::DbError);

    QTemporaryDir dir;
    // A backup whose tables this build does not know is refused and leaves no database.
    db::BackupSet bogus;
    // Unlike the newer-schema case below, the version is low here, leaving tblUnknown as the
    // reason for refusal.
    bogus.schemaVersion = 1;
    bogus.tables.append({"qz_schema", {{"fVersion", db::ColumnKind::Integer}}, {{qlonglong(1)}}});
    bogus.tables.append({"tblUnknown", {{"f", db::ColumnKind::Integer}}, {{qlonglong(1)}}});
    db::writeBackupFile(dir.filePath("bogus.qz"), bogus);
    EXPECT_THROW(database::restoreAccountSet(server.masterInfo(), dir.filePath("bogus.qz"), "other"), db::DbError);
    EXPECT_FALSE(backend->databaseExists(server.masterInfo(), "other"));

    // A newer schema is refused before anything is made.
    bogus.schemaVersion = database::schemaVersion() + 1;
    db::writeBackupFile(dir.filePath("newer.qz"), bogus);
    EXPECT_THROW(database::restoreAccountSet(server.masterInfo(), dir.filePath("newer.qz"), "newer"), db::DbError);
    EXPECT_FALSE(backend->databaseExists(server.masterInfo(), "newer"));
}

TEST(Schema, BackupThenRestoreGivesIdenticalRows)
{
    fixture::TempServer server;
    const QString cs = fixture::createAccountSet(server);
    QTemporaryDir dir;
    {
        // The inner scope closes this connection before the restore starts. The inserted row sends
        // non-ASCII text and a null QString through the backup file, beyond what the template
        // supplies.
        db::Connection c;
        c.open(cs);
        c.execute("INSERT INTO tblStockInfo (fOrgName, fAddress) VALUES (?, ?)", {QStringLiteral("某某公司"), QString()});
        database::backupAccountSet(c, dir.filePath("set.qz"));
    }
    database::restoreAccountSet(server.masterInfo(), dir.filePath("set.qz"), "copy");
    db::Connection a, b;
    a.open(cs);
    b.open(server.connectionString("copy"));
    for (const QString& t : a.tables()) {
        const QString sql = "SELECT * FROM " + t;
        // Rows are paired by position, so the copy must return them in the same order as the
        // source.
        const db::Recordset ra = a.query(sql), rb = b.query(sql);
        // A differing count ends the test here, before the loop could index past the last row of
        // rb.
        ASSERT_EQ(ra.count(), rb.count()) << t.toStdString();
        for (int r = 0; r < ra.count(); ++r)
            for (int col = 0; col < ra.columnCount(); ++col)
                EXPECT_EQ(db::Recordset::toText(ra.value(r, col)), db::Recordset::toText(rb.value(r, col))) << t.toStdString();
    }
}

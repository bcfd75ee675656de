#include "database/testing/fixture.h"
#include "platform/db/backup.h"
#include "platform/db/connection.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qz::db;
using qz::fixture::TempServer;

namespace {

void recreate(const TempServer& server, const QString& name)
{
    auto b = backendFor(server.serverName());
    const auto info = server.masterInfo();
    if (b->databaseExists(info, name))
        b->dropDatabase(info, name);
    b->createDatabase(info, name);
}

class BackupTest : public qz::fixture::BackendTest {};

} // namespace

TEST_P(BackupTest, RoundTripKeepsEveryValueAndReplacesAtomically)
{
    TempServer server(backend());
    QTemporaryDir dir;
    recreate(server, "bk_src");
    recreate(server, "bk_dst");
    const QString ddl = "CREATE TABLE tblA (fId INTEGER, fName VARCHAR(50), fAmt NUMERIC(18,6), fDate TIMESTAMP, fData BLOB)";
    {
        Connection c;
        c.open(server.connectionString("bk_src"));
        c.execute(c.backend().ddl(ddl));
        c.execute("INSERT INTO tblA VALUES (?, ?, ?, ?, ?)",
                  {1, QStringLiteral("现金"), QVariant::fromValue(*qz::Decimal::parse("-0.01")), QDate(2009, 7, 1),
                   QByteArray("\0x", 2)});
        c.execute("INSERT INTO tblA VALUES (2, NULL, NULL, NULL, NULL)");
        c.execute("INSERT INTO tblA (fId, fName) VALUES (3, '')");
        const QString path = dir.filePath("a.qz");
        writeBackupFile(path, readDatabase(c, 7));
        c.execute("UPDATE tblA SET fName = 'newer' WHERE fId = 1");
        // The second backup replaces the first; a restore brings back the newer state.
        writeBackupFile(path, readDatabase(c, 7));
        EXPECT_FALSE(c.inTransaction());
    }
    const BackupSet set = readBackupFile(dir.filePath("a.qz"));
    EXPECT_EQ(set.schemaVersion, 7);
    ASSERT_NE(set.table("TBLA"), nullptr);
    Connection d;
    d.open(server.connectionString("bk_dst"));
    d.execute(d.backend().ddl(ddl));
    loadRows(d, *set.table("tblA"));
    Recordset rs = d.query("SELECT * FROM tblA ORDER BY fId");
    ASSERT_EQ(rs.count(), 3);
    EXPECT_EQ(rs.text(0, "fName"), "newer");
    EXPECT_EQ(rs.toDecimal(0, "fAmt").toString(), "-0.01");
    EXPECT_EQ(rs.toDate(0, "fDate"), QDate(2009, 7, 1));
    EXPECT_EQ(rs.toBytes(0, "fData"), QByteArray("\0x", 2));
    EXPECT_TRUE(rs.isNull(1, "fName"));
    EXPECT_TRUE(rs.isNull(1, "fAmt"));
    EXPECT_FALSE(rs.isNull(2, "fName"));
}

QZ_ON_BOTH_BACKENDS(BackupTest);

TEST(Backup, RefusesFilesThatAreNotBackups)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("x.qz"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello, this is not a backup");
    f.close();
    EXPECT_THROW(readBackupFile(f.fileName()), DbError);
    EXPECT_THROW(readBackupFile(dir.filePath("missing.qz")), DbError);
    QFile g(dir.filePath("newer.qz"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("QZBACKUP");
    QDataStream s(&g);
    s << qint32(99) << qint32(1);
    g.close();
    try {
        readBackupFile(g.fileName());
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("较新版本")));
    }
}

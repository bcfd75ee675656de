// Backups taken on one backend restore on the other with identical rows.
#include "database/schema.h"
#include "database/testing/fixture.h"
#include "platform/db/backup.h"
#include "platform/db/connection.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qz;
using qz::fixture::BackendKind;
using qz::fixture::TempServer;

namespace {

// Asks only for PostgreSQL, since the embedded store is taken as present. It answers with a bool
// because GTEST_SKIP returns from the function it stands in, so the skip has to be written in each
// test body.
bool bothBackends()
{
    // Needs both at once; runs where the PostgreSQL half of the suite runs.
    return fixture::backendAvailable(BackendKind::PostgreSql);
}

} // namespace

// The rows travel from the embedded store through a file to PostgreSQL, and from there through a
// second file into a fresh embedded database. Both stops are compared with the source, so a
// failure shows which crossing changed a value.
TEST(CrossBackend, RawTablesOfEveryKindCrossBothWays)
{
    if (!bothBackends())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    TempServer lite(BackendKind::Embedded), pg(BackendKind::PostgreSql);
    QTemporaryDir dir;
    const QString ddl = "CREATE TABLE tblK (fId INTEGER, fSmall SMALLINT, fName VARCHAR(50), fNote TEXT, "
                        "fAmt NUMERIC(18,6), fDate TIMESTAMP, fData BLOB)";
    // Leaves an open connection to a new database with an empty tblK, which loadRows then fills.
    // The connections are declared after the servers and the directory, so they are destroyed
    // before them.
    auto make = [&](const TempServer& s, const QString& name) {
        auto b = db::backendFor(s.serverName());
        b->createDatabase(s.masterInfo(), name);
        auto c = std::make_unique<db::Connection>();
        c->open(s.connectionString(name));
        // One text serves both backends because ddl() puts it in the backend's own types: on
        // PostgreSQL the BLOB column becomes BYTEA.
        c->execute(c->backend().ddl(ddl));
        return c;
    };
    auto src = make(lite, "k_src");
    // Values a crossing could easily change: an amount with 15 significant digits, a line break,
    // bytes that begin with NUL (hence the explicit length 4), an empty text beside a NULL, a date
    // without a time, and a row that is NULL after its first two fields.
    const QVariantList rows[] = {
        {1, 7, QStringLiteral("现金 'A'"), QStringLiteral("多行\n文本"), QVariant::fromValue(*Decimal::parse("123456789.123456")),
         QDateTime(QDate(2009, 12, 31), QTime(23, 59, 59)), QByteArray("\0\x01\xff\x7f", 4)},
        {2, -1, QString(""), QVariant(), QVariant::fromValue(*Decimal::parse("-0.000001")), QDate(1900, 1, 1), QByteArray()},
        {3, 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    for (const auto& r : rows)
        src->execute("INSERT INTO tblK VALUES (?, ?, ?, ?, ?, ?, ?)", r);

    writeBackupFile(dir.filePath("k.qz"), db::readDatabase(*src, 1));
    auto onPg = make(pg, "k_pg");
    db::loadRows(*onPg, *db::readBackupFile(dir.filePath("k.qz")).table("tblK"));
    // Read from the PostgreSQL copy and not from src, so what reaches k_back has been through both
    // backends.
    writeBackupFile(dir.filePath("k2.qz"), db::readDatabase(*onPg, 1));
    auto back = make(lite, "k_back");
    db::loadRows(*back, *db::readBackupFile(dir.filePath("k2.qz")).table("tblK"));

    const auto original = fixture::tableContents(*src);
    fixture::expectSameContents(original, fixture::tableContents(*onPg));
    fixture::expectSameContents(original, fixture::tableContents(*back));
}

TEST(CrossBackend, AccountSetBackupRestoresOnTheOtherBackend)
{
    if (!bothBackends())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    TempServer lite(BackendKind::Embedded), pg(BackendKind::PostgreSql);
    QTemporaryDir dir;
    const QString cs = fixture::createAccountSet(lite);
    db::Connection src;
    src.open(cs);
    src.execute("INSERT INTO tblStockInfo (fOrgName, fAddress, fPhone) VALUES (?, ?, ?)",
                {QStringLiteral("某某商贸有限公司"), QString(""), QVariant()});
    src.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, fOperator) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {2, "USD", QStringLiteral("美元"), QVariant::fromValue(*Decimal::parse("6.832512")), 2, 0, 0, "*"});
    database::backupAccountSet(src, dir.filePath("set.qz"));

    // Embedded -> PostgreSQL.
    database::restoreAccountSet(pg.masterInfo(), dir.filePath("set.qz"), "from_lite");
    db::Connection onPg;
    onPg.open(pg.connectionString("from_lite"));
    // src is not written after its backup, so this one reading is the yardstick for both restores.
    const auto original = fixture::tableContents(src);
    fixture::expectSameContents(original, fixture::tableContents(onPg));
    EXPECT_EQ(database::readSchemaVersion(onPg), database::schemaVersion());

    // PostgreSQL -> embedded.
    database::backupAccountSet(onPg, dir.filePath("set-pg.qz"));
    database::restoreAccountSet(lite.masterInfo(), dir.filePath("set-pg.qz"), "from_pg");
    db::Connection back;
    back.open(lite.connectionString("from_pg"));
    fixture::expectSameContents(original, fixture::tableContents(back));
}

// An amount that PostgreSQL keeps and a double would round (more significant
// digits than the embedded store keeps exactly) refuses the embedded restore
// of the set's backup with the save's own message, naming the table, row,
// field and value, and no database is left; figures the store keeps exactly
// (any of up to 15 significant digits, and the longer ones a double reads
// back unchanged, as a save takes them) restore identical.
TEST(CrossBackend, AFigureTheEmbeddedStoreWouldRoundRefusesItsRestore)
{
    if (!bothBackends())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    TempServer lite(BackendKind::Embedded), pg(BackendKind::PostgreSql);
    QTemporaryDir dir;
    db::Connection c;
    c.open(fixture::createAccountSet(pg));
    // The third figure has 16 significant digits and still passes: near 1.2 billion doubles lie
    // about 0.00000024 apart, finer than its sixth decimal. Just below 100 billion the step is
    // about 0.000015, too coarse for the five decimals of 99999999999.99999 below.
    const char* kept[] = {"99999999999.9999", "-0.000001", "1234567890.123456", "999999999999.99"};
    for (int i = 0; i < 4; ++i)
        c.execute("INSERT INTO tblVoucher (fInterId, fYear, fPeriod, fAmountSum) VALUES (?, 2009, 1, ?)",
                  {i + 1, QString::fromLatin1(kept[i])});
    // Taken while the table holds just the four kept vouchers; the rows added in the loop must be
    // gone again before the last comparison.
    const fixture::TableContents exact = fixture::tableContents(c);
    for (const char* rounded : {"99999999999.99999", "123456789012.123456"}) {
        SCOPED_TRACE(rounded);
        // Id 9 lies outside the 1 to 4 used above, so the delete that ends each pass removes this
        // row alone.
        c.execute("INSERT INTO tblVoucher (fInterId, fYear, fPeriod, fAmountSum) VALUES (9, 2009, 1, ?)",
                  {QString::fromLatin1(rounded)});
        database::backupAccountSet(c, dir.filePath("pg.qz"));
        try {
            database::restoreAccountSet(lite.masterInfo(), dir.filePath("pg.qz"), "rounded");
            // Reached when the restore threw nothing. ADD_FAILURE does not leave the test, so the
            // check for a leftover database and the delete still run.
            ADD_FAILURE() << "restored";
        } catch (const db::DbError& e) {
            // Any row number will do, but the table and the field must be the right ones.
            static const QRegularExpression where(QStringLiteral("表 tblVoucher 第 \\d+ 行的字段 fAmountSum 无法恢复"));
            EXPECT_TRUE(where.match(e.text()).hasMatch()) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("数值 %1 超出嵌入式数据库能精确保存的位数(15 位有效数字)。")
                                              .arg(QString::fromLatin1(rounded))))
                << e.text().toStdString();
        }
        EXPECT_FALSE(db::backendFor(lite.serverName())->databaseExists(lite.masterInfo(), "rounded"));
        c.execute("DELETE FROM tblVoucher WHERE fInterId = 9");
    }
    // The file still holds the last refused figure, so the set is backed up afresh after the
    // delete.
    database::backupAccountSet(c, dir.filePath("pg.qz"));
    database::restoreAccountSet(lite.masterInfo(), dir.filePath("pg.qz"), "kept");
    db::Connection back;
    back.open(lite.connectionString("kept"));
    fixture::expectSameContents(exact, fixture::tableContents(back));
}

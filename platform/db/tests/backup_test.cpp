/*
 * Exercises the way of a table out of one database, into a backup file and back into another. Rows
 * are read by readDatabase and written by writeBackupFile, or both at once by backupDatabase;
 * readBackupFile then gives a set whose tables loadRows puts into a table that the test has
 * already made in the target. The tests check that values survive unchanged, that unfit values or
 * files raise DbError with a usable message, and that a refused backup leaves the earlier file
 * alone. Two tests use the embedded store only, as they rely on what it lets a column hold.
 */
#include "database/testing/fixture.h"
#include "platform/db/backup.h"
#include "platform/db/connection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qz::db;
using qz::fixture::TempServer;

namespace {

// Gives the test an empty database of that name, dropping one that an earlier test on the same
// server may have left.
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
        // The source connection lives only in this block, so the checks after it rest on the file
        // and the second database alone.
        Connection c;
        c.open(server.connectionString("bk_src"));
        c.execute(c.backend().ddl(ddl));
        // The blob is a zero byte followed by the letter x; its length is given explicitly because
        // a plain C string would end at the zero.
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
    // The table was created as tblA, so this also checks that the lookup ignores case.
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
    // Index 1 is the row with fId 2 and index 2 the one with fId 3: a NULL must come back as NULL,
    // and an empty text as a text that is not NULL.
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
    // A header alone: the mark, format 99 and schema 1, the numbers big-endian as QDataStream
    // writes them by default. The format number must be enough for the refusal, which has to say
    // that the file comes from a newer version.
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

TEST_P(BackupTest, ValuesThatDoNotFitTheirColumnsAreRefused)
{
    TempServer server(backend());
    recreate(server, "bk_types");
    Connection c;
    c.open(server.connectionString("bk_types"));
    c.execute(c.backend().ddl("CREATE TABLE tblT (fI INTEGER, fS SMALLINT, fN NUMERIC(18,6), fV VARCHAR(5), "
                              "fD TIMESTAMP, fB BLOB)"));
    // The other five cells stay null, so the one value set is the only thing the load can object
    // to.
    auto rowWith = [](int column, const QVariant& v) {
        QVector<QVariant> row(6);
        row[column] = v;
        return row;
    };
    // The kinds are coarser than the declared types: fI and fS are both Integer here. The refusal
    // of 40000 for fS, whose limit is 32767, must therefore come from the target column.
    const BackupTable base{"tblT",
                           {{"fI", ColumnKind::Integer}, {"fS", ColumnKind::Integer}, {"fN", ColumnKind::Numeric},
                            {"fV", ColumnKind::Text}, {"fD", ColumnKind::DateTime}, {"fB", ColumnKind::Blob}},
                           {}};
    // Each entry breaks one column's rule. The text made of a single null character is short
    // enough for VARCHAR(5) and is refused for its content; 2009-02-30 has the right form but is
    // no day of the calendar.
    const struct { int column; QVariant value; } bad[] = {
        {0, QStringLiteral("12")},              // text in an integer column
        {0, qlonglong(1) << 40},                // 64-bit number in a 32-bit column
        {0, QVariant::fromValue(*qz::Decimal::parse("1.5"))},
        {1, 40000},                              // beyond SMALLINT
        {2, QStringLiteral("abc")},
        {2, QVariant(1e15)},                     // more than 12 places before the point
        {3, QStringLiteral("六个中文字符")},     // six characters into VARCHAR(5)
        {3, qlonglong(5)},
        {3, QString(QChar(0))},
        {4, QStringLiteral("2009-02-30 00:00:00")},
        {4, QStringLiteral("yesterday")},
        {5, qlonglong(1)},
    };
    for (const auto& b : bad) {
        BackupTable t = base;
        t.rows = {rowWith(b.column, b.value)};
        // Each case gets its own transaction: PostgreSQL refuses further statements after an error
        // until the rollback, and a row wrongly accepted must not reach the count at the end.
        c.begin();
        try {
            loadRows(c, t);
            ADD_FAILURE() << "accepted " << b.value.toString().toStdString();
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("不符合该字段的类型"))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(base.columns[b.column].name)) << e.text().toStdString();
        }
        c.rollback();
    }
    // The edges that do fit (the embedded store keeps figures of up to 15
    // significant digits exactly).
    const char* widest = server.isPostgres() ? "-999999999999.999999" : "-999999999999.999";
    BackupTable t = base;
    // The five Chinese characters take 15 bytes in UTF-8, so the limit of VARCHAR(5) must count
    // characters. The row also shows that a text is accepted for the blob column, and the next one
    // that a date without a time is accepted for the timestamp.
    t.rows = {{qlonglong(INT32_MIN), -32768, QVariant::fromValue(*qz::Decimal::parse(widest)),
               QStringLiteral("五个字符的"), QStringLiteral("2024-02-29 23:59:59"), QStringLiteral("文字")},
              {qlonglong(INT32_MAX), 32767, QVariant::fromValue(*qz::Decimal::parse("3.0")), QString(""),
               QStringLiteral("2009-07-01"), QByteArray("\0\xff", 2)}};
    loadRows(c, t);
    // Exactly the two rows of edge values; a row left over from the refused cases would raise the
    // count.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblT").toInt(0, "n"), 2);
}

// A backup copies every value exactly as stored: numbers the embedded store
// keeps as binary floating point come back as the very same doubles, or are
// refused by a column that cannot hold them, never changed.
TEST(Backup, ExtremeNumbersComeBackExactlyOrAreRefused)
{
    TempServer server(qz::fixture::BackendKind::Embedded);
    QTemporaryDir dir;
    recreate(server, "bk_src");
    recreate(server, "bk_dst");
    const QString ddl = "CREATE TABLE tblX (fId INTEGER, fAmt NUMERIC(18,6), fBig INTEGER, fReal REAL)";
    Connection src;
    src.open(server.connectionString("bk_src"));
    src.execute(ddl);
    // The store adds 0.1 and 0.2 as doubles, which gives 0.30000000000000004 and not 0.3, so a
    // copy that rounds to 15 digits would show up.
    src.execute("INSERT INTO tblX VALUES (1, 0.1 + 0.2, 1, 1e300)");
    src.execute("INSERT INTO tblX VALUES (2, -123456789012.123, 2, -4.9e-324)");
    src.execute("INSERT INTO tblX VALUES (3, 999999999999.99, 3, 0.1)");
    const QString path = dir.filePath("x.qz");
    writeBackupFile(path, readDatabase(src, 1));
    Connection dst;
    dst.open(server.connectionString("bk_dst"));
    dst.execute(ddl);
    loadRows(dst, *readBackupFile(path).table("tblX"));
    // typeof tells whether a number is stored as integer or real, and quote writes a real with
    // enough digits to read back as the same double, so equal texts mean equal values.
    const QString exact = "SELECT fId, typeof(fAmt) AS ta, quote(fAmt) AS a, quote(fReal) AS r FROM tblX ORDER BY fId";
    const Recordset a = src.query(exact), b = dst.query(exact);
    ASSERT_EQ(a.count(), 3);
    ASSERT_EQ(b.count(), 3);
    for (int r = 0; r < 3; ++r)
        for (const char* f : {"ta", "a", "r"})
            EXPECT_EQ(a.text(r, f), b.text(r, f)) << r << f;

    // 1e15 does not fit NUMERIC(18,6): refused, on the way in, with its column named.
    src.execute("INSERT INTO tblX VALUES (4, 1e15, 4, 0)");
    // The next file holds rows 1 to 3 again along with the new row 4.
    dst.execute("DELETE FROM tblX");
    writeBackupFile(path, readDatabase(src, 1));
    try {
        loadRows(dst, *readBackupFile(path).table("tblX"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("fAmt")) << e.text().toStdString();
    }
    // Reading it as money raises instead of wrapping.
    EXPECT_THROW(src.query("SELECT fAmt FROM tblX WHERE fId = 4").toDecimal(0, "fAmt"), DbError);
}

// A set made before its columns' lengths were kept (the embedded store holds
// any length it is given) still holds what its restore would refuse: the
// backup refuses it up front, naming every such row and field, and puts no
// file in place; once the rows are shortened it backs up and restores.
TEST(Backup, ValuesTheRestoreWouldRefuseAreNamedAndNothingIsWritten)
{
    TempServer server(qz::fixture::BackendKind::Embedded);
    QTemporaryDir dir;
    recreate(server, "bk_old");
    recreate(server, "bk_new");
    Connection c;
    c.open(server.connectionString("bk_old"));
    // Made as such sets were made: without the store's length checks.
    c.execute("CREATE TABLE tblOld (fId INTEGER, fName VARCHAR(5), fAmt NUMERIC(18,6), fWho INTEGER)");
    // Each of these five characters takes two UTF-16 units, so QString::size() gives 10; the check
    // must count 5 and let the row pass. The amount has 12 digits before the point, the most that
    // NUMERIC(18,6) takes.
    c.execute("INSERT INTO tblOld VALUES (?, ?, ?, ?)",
              {1, QStringLiteral("𠀀𠀀𠀀𠀀𠀀"), QVariant::fromValue(*qz::Decimal::parse("999999999999.99")), 1});
    c.execute("INSERT INTO tblOld VALUES (?, ?, ?, ?)", {7, QStringLiteral("六个中文字符"), 1, 2});
    // The name just fits with five characters; the amount has 13 digits before the point, one too
    // many.
    c.execute("INSERT INTO tblOld VALUES (?, ?, ?, ?)", {8, "abcde", QVariant::fromValue(qz::Decimal(2000000000000LL)), 3});
    c.execute("INSERT INTO tblOld VALUES (?, ?, ?, ?)", {9, "ok", 1, qlonglong(1) << 40});
    // Thirty more rows with a name of six characters: with the three faults above that makes 33,
    // more than the message lists.
    QVector<QVariantList> more;
    for (int i = 0; i < 30; ++i)
        more.append({100 + i, "abcdef", 1, 1});
    c.executeBatch("INSERT INTO tblOld VALUES (?, ?, ?, ?)", more);

    const QString path = dir.filePath("old.qz");
    // These two calls let the unfit rows through, where backupDatabase below refuses them. The
    // bytes written here are what must still be in place after that refusal.
    writeBackupFile(path, readDatabase(c, 1)); // an earlier backup in the same place
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    try {
        backupDatabase(c, path, 1);
        FAIL() << "backed up";
    } catch (const DbError& e) {
        const QString t = e.text();
        // Rows are numbered from 1 in reading order and also identified by their first field, so
        // row 2 is the one with fId 7. The last part is the total of 33.
        for (const char* part : {"表 tblOld 第 2 行（fId 为 7）的字段 fName 有 6 个字符，超过了 VARCHAR(5) 的长度",
                                 "表 tblOld 第 3 行（fId 为 8）的字段 fAmt 的值 2000000000000 不符合该字段的类型（NUMERIC(18,6)）",
                                 "表 tblOld 第 4 行（fId 为 9）的字段 fWho 的值 1099511627776 不符合该字段的类型（INTEGER）",
                                 "表 tblOld 第 5 行（fId 为 100）的字段 fName", "……共 33 处"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(part))) << part << "\n" << t.toStdString();
        // The space after the 1 keeps rows 10 to 19 from matching.
        EXPECT_FALSE(t.contains("第 1 行")) << "five characters beyond the basic plane fit";
        // The table's name appears once for each listed fault: the three single ones and the first
        // 17 of the batch.
        EXPECT_EQ(t.count(QStringLiteral("表 tblOld")), 20) << "the first twenty are listed";
    }
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "the earlier backup stays";
    // Hidden files are counted too, so a leftover temporary file with a leading dot would be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";

    // substr counts characters, so the six Chinese characters lose just the last one. Row 1 is
    // left out because it was valid from the start and must come back as it was.
    c.execute("UPDATE tblOld SET fName = substr(fName, 1, 5), fAmt = 1, fWho = 1 WHERE fId > 1");
    backupDatabase(c, path, 1);
    Connection d;
    d.open(server.connectionString("bk_new"));
    // Unlike the source, this table goes through ddl() and so has the store's length checks; the
    // load proves that the repaired rows pass them.
    d.execute(d.backend().ddl("CREATE TABLE tblOld (fId INTEGER, fName VARCHAR(5), fAmt NUMERIC(18,6), fWho INTEGER)"));
    loadRows(d, *readBackupFile(path).table("tblOld"));
    EXPECT_EQ(d.query("SELECT fName FROM tblOld WHERE fId = 1").text(0, "fName"), QStringLiteral("𠀀𠀀𠀀𠀀𠀀"));
    EXPECT_EQ(d.query("SELECT fName FROM tblOld WHERE fId = 7").text(0, "fName"), QStringLiteral("六个中文字"));
}

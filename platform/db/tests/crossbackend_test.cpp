// Backups taken on one backend restore on the other with identical rows.
#include "database/schema.h"
#include "database/testing/fixture.h"
#include "platform/db/backup.h"
#include "platform/db/connection.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace qz;
using qz::fixture::BackendKind;
using qz::fixture::TempServer;

namespace {

QString cellText(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex());
    return db::Recordset::toText(v);
}

// Every table of a database: lower-case name -> sorted rows as texts (the
// backends order NULLs differently, so rows are sorted here).
QMap<QString, QStringList> contents(db::Connection& c)
{
    QMap<QString, QStringList> out;
    for (const QString& t : c.tables()) {
        const db::Recordset rs = c.query("SELECT * FROM " + t);
        QStringList cols;
        for (const QString& col : rs.columns())
            cols << col.toLower();
        QStringList rows;
        for (int r = 0; r < rs.count(); ++r) {
            QStringList cells;
            for (int col = 0; col < rs.columnCount(); ++col)
                cells << cellText(rs.value(r, col));
            rows << cells.join(QLatin1Char('|'));
        }
        std::sort(rows.begin(), rows.end());
        rows.prepend(cols.join(QLatin1Char('|')));
        out.insert(t.toLower(), rows);
    }
    return out;
}

void expectSame(const QMap<QString, QStringList>& a, const QMap<QString, QStringList>& b)
{
    ASSERT_EQ(a.keys(), b.keys());
    for (auto it = a.begin(); it != a.end(); ++it) {
        const QStringList& other = b.value(it.key());
        ASSERT_EQ(it.value().size(), other.size()) << it.key().toStdString();
        for (int i = 0; i < other.size(); ++i)
            EXPECT_EQ(it.value()[i], other[i]) << it.key().toStdString();
    }
}

bool bothBackends()
{
    // Needs both at once; runs where the PostgreSQL half of the suite runs.
    return fixture::backendAvailable(BackendKind::PostgreSql);
}

} // namespace

TEST(CrossBackend, RawTablesOfEveryKindCrossBothWays)
{
    if (!bothBackends())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    TempServer lite(BackendKind::Embedded), pg(BackendKind::PostgreSql);
    QTemporaryDir dir;
    const QString ddl = "CREATE TABLE tblK (fId INTEGER, fSmall SMALLINT, fName VARCHAR(50), fNote TEXT, "
                        "fAmt NUMERIC(18,6), fDate TIMESTAMP, fData BLOB)";
    auto make = [&](const TempServer& s, const QString& name) {
        auto b = db::backendFor(s.serverName());
        b->createDatabase(s.masterInfo(), name);
        auto c = std::make_unique<db::Connection>();
        c->open(s.connectionString(name));
        c->execute(c->backend().ddl(ddl));
        return c;
    };
    auto src = make(lite, "k_src");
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
    writeBackupFile(dir.filePath("k2.qz"), db::readDatabase(*onPg, 1));
    auto back = make(lite, "k_back");
    db::loadRows(*back, *db::readBackupFile(dir.filePath("k2.qz")).table("tblK"));

    const auto original = contents(*src);
    expectSame(original, contents(*onPg));
    expectSame(original, contents(*back));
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
    const auto original = contents(src);
    expectSame(original, contents(onPg));
    EXPECT_EQ(database::readSchemaVersion(onPg), database::schemaVersion());

    // PostgreSQL -> embedded.
    database::backupAccountSet(onPg, dir.filePath("set-pg.qz"));
    database::restoreAccountSet(lite.masterInfo(), dir.filePath("set-pg.qz"), "from_pg");
    db::Connection back;
    back.open(lite.connectionString("from_pg"));
    expectSame(original, contents(back));
}

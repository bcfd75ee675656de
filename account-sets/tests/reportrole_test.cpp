// The report login of a set follows the set through the manager's routines:
// there once the set is made (and kept through the rename that registers
// it), brought up to date by enabling, made for a restored set, and gone
// with a deleted one. Reports run on the set on either backend.
#include "platform/db/readonlyquery.h"
#include "testenv.h"

#include <QTemporaryDir>

using namespace qz;
using namespace qz::accountsets;
using qz::accountsets::testing::ManagerEnv;

namespace {

QString currencyByReport(const ManagerEnv& env, const QString& dbName)
{
    return db::ReadOnlyQuery(db::ConnectionInfo::parse(env.connectionString(dbName)))
        .run(QStringLiteral("SELECT fNumber FROM tblCurrency WHERE fItemId = 1"))
        .text(0, "fNumber");
}

// The set's report role and whether the server has it.
QString roleOf(const ManagerEnv& env, const QString& dbName)
{
    db::Connection c;
    c.open(env.connectionString(dbName));
    return c.query(QStringLiteral("SELECT 'qz_report_' || oid::text AS r FROM pg_database WHERE datname = current_database()"))
        .text(0, "r");
}

bool roleExists(const ManagerEnv& env, const QString& role)
{
    db::Connection m;
    m.open(env.server.masterConnectionString());
    return m.query(QStringLiteral("SELECT COUNT(*) AS n FROM pg_roles WHERE rolname = ?"), {role}).toInt(0, "n") == 1;
}

} // namespace

TEST(ReportRole, FollowsTheSetThroughEnablingBackupRestoreAndDelete)
{
    ManagerEnv env;
    env.create("a", "qzA");
    const bool server = env.server.isPostgres();
    const QString roleA = server ? roleOf(env, "qzA") : QString();
    if (server) {
        EXPECT_TRUE(roleExists(env, roleA));
    }
    ASSERT_TRUE(env.enable("qzA", ManagerEnv::natural(2009, 7)));
    EXPECT_EQ(currencyByReport(env, "qzA"), "RMB");

    QTemporaryDir dir;
    const QString file = dir.filePath("a.qz");
    ASSERT_TRUE(backupStock(nullptr, "qzA", file, {}));
    const QDateTime at(QDate(2025, 1, 1), QTime(9, 5, 7));
    ASSERT_TRUE(restoreStock(nullptr, "r1", "恢复一", file, dir.path(), {}, at)) << env.hook.lastText().toStdString();
    const QString restored = restoreDatabaseName(at);
    QString roleR;
    if (server) {
        roleR = roleOf(env, restored);
        EXPECT_NE(roleR, roleA);
        EXPECT_TRUE(roleExists(env, roleR)); // before any run
    }
    EXPECT_EQ(currencyByReport(env, restored), "RMB");

    QVector<RegistryRow> rows;
    ASSERT_TRUE(loadRegistry(nullptr, &rows));
    for (const RegistryRow& row : rows) {
        if (row.dbName == QLatin1String("qzA")) {
            ASSERT_EQ(deleteStock(nullptr, row), DeleteResult::Deleted);
        }
    }
    EXPECT_FALSE(env.databaseExists("qzA"));
    if (server) {
        EXPECT_FALSE(roleExists(env, roleA));
        EXPECT_TRUE(roleExists(env, roleR));
    }
    EXPECT_EQ(currencyByReport(env, restored), "RMB");
}

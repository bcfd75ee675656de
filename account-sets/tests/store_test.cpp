// Creating, restoring and deleting sets against other programs doing the
// same at once, programs killed half way, hostile names and damaged sets.
// The other programs are child processes of this test executable running
// StoreChild.Run.
#include "database/schema.h"
#include "platform/db/backend.h"
#include "platform/db/dbnames.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace qz;
using namespace qz::accountsets;
using qz::accountsets::testing::ManagerEnv;

namespace {

QString envText(const char* name)
{
    return QString::fromUtf8(qgetenv(name));
}

struct ChildRun {
    QString action; // "create", "restore" or "delete"
    QString code;
    QString dbNameOrFile;
    QString killAt; // a step of setStepHook, or empty
};

std::unique_ptr<QProcess> startChild(const ManagerEnv& env, const ChildRun& run)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // The child runs its one case whichever share of the cases this run has.
    e.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    e.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    e.insert(QStringLiteral("QZ_CHILD_ACTION"), run.action);
    e.insert(QStringLiteral("QZ_CHILD_CODE"), run.code);
    e.insert(QStringLiteral("QZ_CHILD_TARGET"), run.dbNameOrFile);
    e.insert(QStringLiteral("QZ_CHILD_KILL_AT"), run.killAt);
    e.insert(QStringLiteral("QZ_CHILD_PREFIX"), state().gConnectionPrefix);
    if (!env.server.isPostgres())
        e.insert(QStringLiteral("QZ_CHILD_DATA_DIR"), db::embeddedDataDir());
    p->setProcessEnvironment(e);
    p->setProcessChannelMode(QProcess::SeparateChannels);
    const QString test = run.action == QLatin1String("delete") ? QStringLiteral("Delete") : QStringLiteral("Run");
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=StoreChild.") + test});
    return p;
}

struct ChildResult {
    bool crashed = false;
    int exitCode = -1;
    QString message; // the last message the child showed
};

ChildResult finish(QProcess& p)
{
    ChildResult r;
    EXPECT_TRUE(p.waitForFinished(300000));
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("MESSAGE:")))
            r.message = line.mid(8);
    return r;
}

// Runs the children at once and answers their results in order.
QVector<ChildResult> runTogether(const ManagerEnv& env, const QVector<ChildRun>& runs)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (const auto& run : runs)
        children.push_back(startChild(env, run));
    QVector<ChildResult> out;
    for (auto& c : children)
        out.append(finish(*c));
    return out;
}

// No database under a temporary name, and on the embedded store no data file
// beyond those of the catalogued databases.
void expectNothingStray(const ManagerEnv& env)
{
    auto b = db::backendFor(env.server.serverName());
    const QStringList names = b->databases(env.server.masterInfo());
    for (const QString& n : names)
        EXPECT_FALSE(db::isTemporaryDatabaseName(n)) << n.toStdString();
    if (!env.server.isPostgres()) {
        const QStringList files = QDir(db::embeddedDataDir()).entryList({QStringLiteral("*.db")}, QDir::Files);
        EXPECT_EQ(files.size(), names.size()) << files.join(QLatin1Char(' ')).toStdString();
    }
}

int databaseCount(const ManagerEnv& env)
{
    return int(db::backendFor(env.server.serverName())->databases(env.server.masterInfo()).size()) - 1;
}

QString backupOfANewSet(ManagerEnv& env, const QTemporaryDir& dir)
{
    env.create(QStringLiteral("src"), QStringLiteral("qzSrc"));
    const QString file = dir.filePath(QStringLiteral("set.qz"));
    EXPECT_TRUE(backupStock(nullptr, QStringLiteral("qzSrc"), file));
    env.hook.clear();
    return file;
}

} // namespace

// The other program: creates or restores one set as the manager does, and
// dies at the step named, if any.
TEST(StoreChild, Run)
{
    const QString action = envText("QZ_CHILD_ACTION");
    if (action.isEmpty() || action == QLatin1String("delete"))
        GTEST_SKIP() << "run by the store tests in a child process";
    if (!envText("QZ_CHILD_DATA_DIR").isEmpty())
        qputenv("QZ_DATA_DIR", qgetenv("QZ_CHILD_DATA_DIR"));
    auto& s = state();
    s.gConnectionPrefix = envText("QZ_CHILD_PREFIX");
    s.gMasterConnectionString = s.gConnectionPrefix + QStringLiteral("master");
    s.gConnectionString = s.gMasterConnectionString;
    const QString killAt = envText("QZ_CHILD_KILL_AT");
    setStepHook([killAt](const QString& step) {
        if (step == killAt)
            ::raise(SIGKILL);
    });
    ui::MessageHook hook;
    const QString code = envText("QZ_CHILD_CODE");
    const QString target = envText("QZ_CHILD_TARGET");
    const bool ok = action == QLatin1String("create")
        ? createStock(nullptr, code, QStringLiteral("并发账套"), target, QString())
        : restoreStock(nullptr, code, QStringLiteral("并发账套"), target, QString());
    std::printf("MESSAGE:%s\n", hook.lastText().toUtf8().constData());
    std::fflush(stdout);
    ::_exit(ok ? 0 : 3);
}

TEST(StoreRaces, EightCreatesOfOneNameMakeOneSetAndNothingStray)
{
    ManagerEnv env;
    QVector<ChildRun> runs;
    for (int i = 0; i < 8; ++i)
        runs.append({QStringLiteral("create"), QStringLiteral("c%1").arg(i), QStringLiteral("qzSame"), {}});
    const QVector<ChildResult> results = runTogether(env, runs);
    int made = 0;
    for (const auto& r : results) {
        ASSERT_FALSE(r.crashed);
        if (r.exitCode == 0)
            ++made;
        else
            EXPECT_EQ(r.message, "数据库名称已经存在!请重新输入");
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(env.registryCount(), 1);
    EXPECT_EQ(env.registryCount("fDBName = 'qzSame'"), 1);
    EXPECT_EQ(databaseCount(env), 1);
    expectNothingStray(env);
}

TEST(StoreRaces, ConcurrentCreatesOfDistinctSetsGetDistinctNumbers)
{
    ManagerEnv env;
    QVector<ChildRun> runs;
    for (int i = 0; i < 4; ++i)
        runs.append({QStringLiteral("create"), QStringLiteral("d%1").arg(i), QStringLiteral("qzD%1").arg(i), {}});
    for (const auto& r : runTogether(env, runs))
        EXPECT_EQ(r.exitCode, 0) << r.message.toStdString();
    QVector<RegistryRow> rows;
    ASSERT_TRUE(loadRegistry(nullptr, &rows));
    ASSERT_EQ(rows.size(), 4);
    QSet<int> ids;
    for (const auto& r : rows)
        ids.insert(r.noid);
    EXPECT_EQ(ids, (QSet<int>{1, 2, 3, 4}));
    expectNothingStray(env);
}

TEST(StoreRaces, EightRestoresOfOneCodeMakeOneSetAndNothingStray)
{
    ManagerEnv env;
    QTemporaryDir dir;
    const QString file = backupOfANewSet(env, dir);
    QVector<ChildRun> runs;
    for (int i = 0; i < 8; ++i)
        runs.append({QStringLiteral("restore"), QStringLiteral("r"), file, {}});
    int made = 0;
    for (const auto& r : runTogether(env, runs)) {
        ASSERT_FALSE(r.crashed);
        if (r.exitCode == 0)
            ++made;
        else
            EXPECT_EQ(r.message, "账套代码已经存在,请重新输入!");
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(env.registryCount("fNumber = 'r'"), 1);
    EXPECT_EQ(databaseCount(env), 2);
    expectNothingStray(env);
}

TEST(StoreRaces, AKilledCreateOrRestoreLeavesNothingAfterTheNextSweep)
{
    ManagerEnv env;
    QTemporaryDir dir;
    const QString file = backupOfANewSet(env, dir);
    const struct {
        const char* action;
        const char* killAt;
        bool registered; // the set was complete when the program died
    } cases[] = {
        {"create", "filled", false},
        {"create", "renaming", false},
        {"create", "registered", true},
        {"restore", "renaming", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " killed at " + c.killAt);
        const QString code = QStringLiteral("k%1").arg(++n);
        const QString dbName = QStringLiteral("qzKill%1").arg(n);
        const bool create = QLatin1String(c.action) == QLatin1String("create");
        auto child = startChild(env, {QString::fromLatin1(c.action), code, create ? dbName : file,
                                      QString::fromLatin1(c.killAt)});
        const ChildResult r = finish(*child);
        ASSERT_TRUE(r.crashed) << r.message.toStdString();
        const int before = databaseCount(env);
        sweepLeftovers(); // as the manager does when it starts
        expectNothingStray(env);
        EXPECT_EQ(env.registryCount("fNumber = ?", {code}), c.registered ? 1 : 0);
        if (create) {
            EXPECT_EQ(env.databaseExists(dbName), c.registered);
        }
        EXPECT_LE(databaseCount(env), before);
        // Nothing blocks the name or the code afterwards, not even a rename
        // cut off half way.
        if (QLatin1String(c.killAt) == QLatin1String("renaming") && create) {
            env.create(code, dbName);
            EXPECT_EQ(env.registryCount("fNumber = ?", {code}), 1);
        }
    }
    // Every registered set has its database.
    QVector<RegistryRow> rows;
    ASSERT_TRUE(loadRegistry(nullptr, &rows));
    for (const auto& row : rows)
        EXPECT_TRUE(env.databaseExists(row.dbName)) << row.dbName.toStdString();
}

TEST(StoreRaces, TheSweepRemovesTemporaryDatabasesAndStrayDataFiles)
{
    ManagerEnv env;
    auto b = db::backendFor(env.server.serverName());
    const db::ConnectionInfo info = env.server.masterInfo();
    const QString temporary = db::temporaryDatabaseName();
    b->createDatabase(info, temporary);
    if (!env.server.isPostgres()) {
        // A data file whose catalogue row was never written.
        QFile stray(db::embeddedDataDir() + QStringLiteral("/qzStray.db"));
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    }
    {
        // A temporary database somebody works in is left alone.
        const QString busy = db::temporaryDatabaseName();
        b->createDatabase(info, busy);
        db::Connection c;
        c.open(env.server.connectionString(busy));
        b->sweepLeftovers(info);
        EXPECT_TRUE(b->databaseExists(info, busy));
    }
    sweepLeftovers();
    EXPECT_FALSE(b->databaseExists(info, temporary));
    expectNothingStray(env);
    EXPECT_EQ(databaseCount(env), 0);
}

// A restore killed during its load leaves a rollback journal beside its
// temporary database; the journal goes with the database, as do journals
// whose database is long gone, and those of a dropped database.
TEST(StoreRaces, JournalsGoWithTheirDatabase)
{
    ManagerEnv env;
    if (env.server.isPostgres())
        GTEST_SKIP() << "the embedded store's files";
    auto b = db::backendFor(env.server.serverName());
    const db::ConnectionInfo info = env.server.masterInfo();
    const QString dir = db::embeddedDataDir() + QLatin1Char('/');
    auto fileOf = [&](const QString& name) {
        db::Connection m;
        m.open(env.server.masterConnectionString());
        return m.query(QStringLiteral("SELECT fFile FROM qz_databases WHERE fName = ?"), {name}).text(0, "fFile");
    };
    auto touch = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("journal");
    };
    const QString temporary = db::temporaryDatabaseName();
    b->createDatabase(info, temporary);
    const QString killed = dir + fileOf(temporary);
    touch(killed + QStringLiteral("-journal"));
    touch(dir + QStringLiteral("qzGone.db-journal"));
    touch(dir + QStringLiteral("qzGone.db-wal"));
    b->createDatabase(info, QStringLiteral("qzDrop"));
    const QString dropped = dir + fileOf(QStringLiteral("qzDrop"));
    touch(dropped + QStringLiteral("-journal"));
    b->dropDatabase(info, QStringLiteral("qzDrop"));
    EXPECT_FALSE(QFile::exists(dropped + QStringLiteral("-journal")));
    env.create(QStringLiteral("j1"), QStringLiteral("qzKept"));
    sweepLeftovers(); // as the manager does when it starts
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_FALSE(QFile::exists(killed + QStringLiteral("-journal")));
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*-journal"), QStringLiteral("qzGone*")}, QDir::Files), QStringList());
    expectNothingStray(env);
    EXPECT_TRUE(env.databaseExists(QStringLiteral("qzKept")));
}

TEST(StoreNames, OneRuleForDatabaseNamesCheckedBeforeAnythingIsMade)
{
    ManagerEnv env;
    const QString rule = db::databaseNameProblem(QStringLiteral("../x"));
    EXPECT_TRUE(rule.contains("字母、数字、下划线和汉字")) << rule.toStdString();
    const QString tooLong = QString(16, QChar(0x8D26)); // 16 Chinese characters: 32 wide
    for (const QString& name : {QStringLiteral("../x"), QStringLiteral("a'b c"), QStringLiteral("a\x01" "b"),
                                QStringLiteral("1abc"), QStringLiteral("_x"), QStringLiteral("a-b"), tooLong,
                                QString(31, QLatin1Char('a')), db::temporaryDatabaseName()}) {
        env.hook.clear();
        InputField focus = InputField::None;
        EXPECT_FALSE(createStock(nullptr, QStringLiteral("n1"), QStringLiteral("名称"), name, QString(), &focus))
            << name.toStdString();
        EXPECT_EQ(env.hook.lastText(), rule) << name.toStdString();
        EXPECT_EQ(focus, InputField::DbName);
        // The database layer keeps the same rule for every other caller (it
        // takes temporary names, which only the layer itself gives).
        if (!db::isTemporaryDatabaseName(name)) {
            EXPECT_THROW(db::backendFor(env.server.serverName())->createDatabase(env.server.masterInfo(), name),
                         db::DbError);
        }
    }
    EXPECT_EQ(env.registryCount(), 0);
    EXPECT_EQ(databaseCount(env), 0);

    // The widest names allowed; long names that differ only at their end
    // are two databases.
    const QString chinese = QString(15, QChar(0x8D26));
    env.create(QStringLiteral("w1"), chinese);
    db::Connection set;
    set.open(env.connectionString(chinese));
    EXPECT_EQ(database::readSchemaVersion(set), database::schemaVersion());
    auto b = db::backendFor(env.server.serverName());
    const QString longA = QString(13, QChar(0x8D26)) + QStringLiteral("qa");
    const QString longB = QString(13, QChar(0x8D26)) + QStringLiteral("qb");
    for (const QString& name : {longA, longB}) {
        b->createDatabase(env.server.masterInfo(), name);
        db::Connection c;
        c.open(env.connectionString(name));
        c.execute(QStringLiteral("CREATE TABLE tblOnly (f INTEGER)"));
        c.execute(QStringLiteral("INSERT INTO tblOnly (f) VALUES (?)"), {name == longA ? 1 : 2});
    }
    for (const QString& name : {longA, longB}) {
        db::Connection c;
        c.open(env.connectionString(name));
        EXPECT_EQ(c.query(QStringLiteral("SELECT f FROM tblOnly")).toInt(0, QStringLiteral("f")), name == longA ? 1 : 2);
    }
    EXPECT_EQ(databaseCount(env), 3);
    expectNothingStray(env);
}

TEST(StoreRegistry, NumbersAndCodesAreKeysAndDeleteActsOnTheRowItRead)
{
    ManagerEnv env;
    env.create(QStringLiteral("a1"), QStringLiteral("qzA"));
    env.create(QStringLiteral("a2"), QStringLiteral("qzB"));
    {
        db::Connection m;
        m.open(env.server.masterConnectionString());
        const QString insert = QStringLiteral("INSERT INTO tblTarnokInfo (fNumber, fDBName, noid) VALUES (?, ?, ?)");
        EXPECT_THROW(m.execute(insert, {QStringLiteral("x9"), QStringLiteral("qzX"), 1}), db::DbError);
        EXPECT_THROW(m.execute(insert, {QStringLiteral("A1"), QStringLiteral("qzX"), 9}), db::DbError);
    }
    QVector<RegistryRow> rows;
    ASSERT_TRUE(loadRegistry(nullptr, &rows));
    ASSERT_EQ(rows.size(), 2);
    // Another manager meanwhile gave the number to another database.
    RegistryRow stale = rows[0];
    stale.dbName = QStringLiteral("qzB");
    EXPECT_EQ(deleteStock(nullptr, stale), DeleteResult::NothingChanged);
    EXPECT_EQ(env.hook.lastText(), "该账套已不存在，没有任何改动！");
    EXPECT_TRUE(env.databaseExists(QStringLiteral("qzA")));
    EXPECT_TRUE(env.databaseExists(QStringLiteral("qzB")));
    EXPECT_EQ(env.registryCount(), 2);
    EXPECT_EQ(deleteStock(nullptr, rows[0]), DeleteResult::Deleted);
    EXPECT_FALSE(env.databaseExists(rows[0].dbName));
    EXPECT_EQ(env.registryCount(), 1);
}

TEST(StoreRegistry, ARegistryMadeBeforeTheKeysGetsThem)
{
    ManagerEnv env;
    env.makeOldRegistry();
    env.create(QStringLiteral("a1"), QStringLiteral("qzA"));
    db::Connection m;
    m.open(env.server.masterConnectionString());
    EXPECT_THROW(m.execute("INSERT INTO tblTarnokInfo (fNumber, noid) VALUES ('A1', 7)"), db::DbError);
}

TEST(StoreDamage, ASetThatIsDamagedOrNoAccountSetIsNamedSoInChinese)
{
    ManagerEnv env;
    const QString sentence = QStringLiteral("账套数据库已损坏或不是账套数据库。\n");
    db::backendFor(env.server.serverName())->createDatabase(env.server.masterInfo(), QStringLiteral("qzPlain"));
    StockInfo info;
    useAccountSet(QStringLiteral("qzPlain"));
    EXPECT_FALSE(getStockInfo(nullptr, &info));
    useMaster();
    EXPECT_TRUE(env.hook.lastText().startsWith(sentence)) << env.hook.lastText().toStdString();
    QTemporaryDir dir;
    EXPECT_FALSE(backupStock(nullptr, QStringLiteral("qzPlain"), dir.filePath(QStringLiteral("p.qz"))));
    EXPECT_TRUE(env.hook.lastText().contains("不是账套数据库")) << env.hook.lastText().toStdString();

    // A sound set reports its errors as they are.
    env.create(QStringLiteral("s1"), QStringLiteral("qzSound"));
    env.hook.clear();
    useAccountSet(QStringLiteral("qzSound"));
    EXPECT_TRUE(getStockInfo(nullptr, &info));
    useMaster();
    EXPECT_TRUE(env.hook.messages().isEmpty());

    if (!env.server.isPostgres()) {
        // A file that is no database at all.
        db::Connection m;
        m.open(env.server.masterConnectionString());
        const QString file = m.query("SELECT fFile FROM qz_databases WHERE fName = 'qzSound'").text(0, "fFile");
        m.close();
        QFile f(db::embeddedDataDir() + QLatin1Char('/') + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(8192, 'x'));
        f.close();
        for (const char* extra : {"-wal", "-shm"})
            QFile::remove(f.fileName() + QLatin1String(extra));
        useAccountSet(QStringLiteral("qzSound"));
        EXPECT_FALSE(getStockInfo(nullptr, &info));
        useMaster();
        EXPECT_TRUE(env.hook.lastText().startsWith(sentence)) << env.hook.lastText().toStdString();
        EXPECT_FALSE(exportData(nullptr, QStringLiteral("qzSound"), dir.filePath(QStringLiteral("a.sql"))));
        EXPECT_TRUE(env.hook.lastText().startsWith(sentence)) << env.hook.lastText().toStdString();
    }
}

TEST(StoreBackup, ABackupTouchesNoFileButItsTargetAndItsOwnTemporaryFile)
{
    ManagerEnv env;
    env.create(QStringLiteral("b1"), QStringLiteral("qzB"));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("set.qz"));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The user's own copies beside the target, whatever they look like.
    const QString dead = dir.filePath(QStringLiteral(".set.qz.qztmp-0123456789abcdef"));
    const QStringList mine = {target + QStringLiteral(".202611"), target + QStringLiteral(".backup"),
                              target + QStringLiteral(".aB3dE9"), dir.filePath(QStringLiteral(".set.qz.qztmp-notes"))};
    write(mine[0], QByteArrayLiteral("QZBACKUP an older backup"));
    write(mine[1], QByteArray());
    write(mine[2], QByteArrayLiteral("QZBACKUP"));
    write(mine[3], QByteArrayLiteral("QZBACKUP"));
    // What a backup killed half way left: its own temporary file.
    write(dead, QByteArrayLiteral("QZBACKUP half written"));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(backupStock(nullptr, QStringLiteral("qzB"), target)) << env.hook.lastText().toStdString();
        for (const QString& f : mine)
            EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
        EXPECT_FALSE(QFile::exists(dead));
        EXPECT_TRUE(QFile::exists(target));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), mine.size() + 1);
}

namespace {

// The child that deletes: the set of the row whose database is target, and
// dies at the step named.
void runDeleteChild(const QString& target)
{
    QVector<RegistryRow> rows;
    if (!loadRegistry(nullptr, &rows))
        ::_exit(4);
    for (const auto& r : rows)
        if (r.dbName == target)
            ::_exit(deleteStock(nullptr, r) == DeleteResult::Deleted ? 0 : 3);
    ::_exit(5);
}

} // namespace

TEST(StoreChild, Delete)
{
    if (envText("QZ_CHILD_ACTION") != QLatin1String("delete"))
        GTEST_SKIP() << "run by the store tests in a child process";
    if (!envText("QZ_CHILD_DATA_DIR").isEmpty())
        qputenv("QZ_DATA_DIR", qgetenv("QZ_CHILD_DATA_DIR"));
    auto& s = state();
    s.gConnectionPrefix = envText("QZ_CHILD_PREFIX");
    s.gMasterConnectionString = s.gConnectionPrefix + QStringLiteral("master");
    s.gConnectionString = s.gMasterConnectionString;
    const QString killAt = envText("QZ_CHILD_KILL_AT");
    auto kill = [killAt](const QString& step) {
        if (step == killAt)
            ::raise(SIGKILL);
    };
    setStepHook(kill);
    db::setBackendStepHook(kill);
    ui::MessageHook hook;
    runDeleteChild(envText("QZ_CHILD_TARGET"));
}

// A delete killed at any point leaves the set whole and listed, or gone
// from the list with its database removed by the next sweep: never a listed
// set without its database.
TEST(StoreRaces, AKilledDeleteLeavesTheSetWholeOrGone)
{
    ManagerEnv env;
    const struct {
        const char* killAt;
        bool gone;
    } cases[] = {
        {"linked", false},        // the database's files carry both names (embedded store)
        {"unregistering", false}, // inside the registry transaction
        {"unregistered", true},   // committed, the database not yet dropped
        {"unlisted", true},       // the catalogue row dropped, the files not yet (embedded store)
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.killAt);
        const QString code = QStringLiteral("d%1").arg(++n);
        const QString dbName = QStringLiteral("qzDel%1").arg(n);
        env.create(code, dbName);
        {
            db::Connection set;
            set.open(env.connectionString(dbName));
            set.execute(QStringLiteral("INSERT INTO tblStockInfo (fOrgName) VALUES (?)"), {dbName});
        }
        auto child = startChild(env, {QStringLiteral("delete"), code, dbName, QString::fromLatin1(c.killAt)});
        const ChildResult r = finish(*child);
        const bool reached = r.crashed;
        sweepLeftovers(); // as the manager does when it starts
        expectNothingStray(env);
        const bool listed = env.registryCount("fNumber = ?", {code}) == 1;
        EXPECT_EQ(listed, env.databaseExists(dbName)) << "a listed set must have its database";
        if (listed) {
            db::Connection set;
            set.open(env.connectionString(dbName));
            EXPECT_EQ(set.query(QStringLiteral("SELECT fOrgName FROM tblStockInfo")).text(0, "fOrgName"), dbName);
        }
        if (reached) {
            EXPECT_EQ(!listed, c.gone);
        } else {
            // A step the backend does not pass: the delete ran to its end.
            EXPECT_EQ(r.exitCode, 0) << r.message.toStdString();
            EXPECT_FALSE(listed);
        }
    }
}

namespace {

// The server as a real install sees it: no database-name prefix, so the
// catalogue is qz_master itself. Only on the suite's own private server,
// where nothing else uses that catalogue. Whatever it made there goes when
// it ends, the catalogue too when it was not there before.
class WithoutPrefix {
public:
    explicit WithoutPrefix(const ManagerEnv& env) : env_(env)
    {
        hadPrefix_ = qEnvironmentVariableIsSet("QZ_PG_DB_PREFIX");
        oldPrefix_ = qgetenv("QZ_PG_DB_PREFIX");
        qunsetenv("QZ_PG_DB_PREFIX");
        catalogueWasThere_ = serverHas(QStringLiteral("qz_master"));
    }
    ~WithoutPrefix()
    {
        db::Connection c;
        try {
            c.open(env_.connectionString(QStringLiteral("postgres")));
            QStringList doomed = made_;
            if (!catalogueWasThere_)
                doomed << QStringLiteral("qz_master");
            for (const QString& name : std::as_const(doomed))
                c.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.text().toStdString();
        }
        if (hadPrefix_)
            qputenv("QZ_PG_DB_PREFIX", oldPrefix_);
    }

    // A name for a set of this test, dropped at its end.
    QString name(const QString& stem)
    {
        made_ << QStringLiteral("qzt%1%2").arg(run_).arg(stem);
        return made_.last();
    }

    // The server's own list, every database whatever its prefix.
    QStringList serverDatabases() const
    {
        db::Connection c;
        c.open(env_.connectionString(QStringLiteral("postgres")));
        const db::Recordset rs = c.query(QStringLiteral("SELECT datname FROM pg_database ORDER BY datname"));
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, QStringLiteral("datname"));
        return out;
    }
    bool serverHas(const QString& name) const { return serverDatabases().contains(name); }

private:
    const ManagerEnv& env_;
    QByteArray oldPrefix_;
    bool hadPrefix_ = false;
    bool catalogueWasThere_ = true;
    QString run_ = QString::number(QRandomGenerator::global()->bounded(1u << 30), 36);
    QStringList made_;
};

} // namespace

// Creates, restores and deletes killed half way on a server without a name
// prefix leave nothing behind once the next start or operation has swept:
// no temporary database, and a deleted set's data under no name at all. The
// sweep leaves the temporary databases of another prefix alone.
TEST(StoreRaces, WithoutAPrefixWhatKilledRunsLeaveIsSweptAsOnARealInstall)
{
    if (fixture::defaultBackend() != fixture::BackendKind::PostgreSql)
        GTEST_SKIP() << "database-name prefixes are PostgreSQL's";
    if (qEnvironmentVariableIsEmpty("QZ_PG_CLUSTER_DIR"))
        GTEST_SKIP() << "works in the unprefixed catalogue: only on the suite's own private server";
    ManagerEnv env;
    // A temporary database of another prefix, as side-by-side installs or
    // test runs make them.
    auto b = db::backendFor(env.server.serverName());
    const QString otherPrefix = qEnvironmentVariable("QZ_PG_DB_PREFIX");
    const QString foreign = db::temporaryDatabaseName();
    b->createDatabase(env.server.masterInfo(), foreign);

    WithoutPrefix server(env);
    const auto temporaries = [&] {
        QStringList out;
        for (const QString& n : server.serverDatabases())
            if (db::isTemporaryDatabaseName(n))
                out << n;
        return out;
    };
    sweepLeftovers(); // what an earlier run on this server may have left
    ASSERT_TRUE(temporaries().isEmpty()) << temporaries().join(' ').toStdString();
    const QString source = server.name(QStringLiteral("src"));
    env.create(QStringLiteral("np0"), source);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("set.qz"));
    ASSERT_TRUE(backupStock(nullptr, source, file)) << env.hook.lastText().toStdString();

    const auto killed = [&](const ChildRun& run) {
        const ChildResult r = finish(*startChild(env, run));
        EXPECT_TRUE(r.crashed) << run.action.toStdString() << " at " << run.killAt.toStdString() << ": "
                               << r.message.toStdString();
        EXPECT_EQ(temporaries().size(), 1) << run.action.toStdString() << ": one temporary database left";
    };

    // A create killed once its database is filled; the next start sweeps.
    const QString made = server.name(QStringLiteral("made"));
    killed({QStringLiteral("create"), QStringLiteral("np1"), made, QStringLiteral("filled")});
    sweepLeftovers(); // as the manager does when it starts
    EXPECT_TRUE(temporaries().isEmpty());
    EXPECT_FALSE(server.serverHas(made));
    EXPECT_EQ(env.registryCount("fNumber = 'np1'"), 0);

    // A restore killed inside its registration; the next create sweeps.
    killed({QStringLiteral("restore"), QStringLiteral("np2"), file, QStringLiteral("renaming")});
    const QString next = server.name(QStringLiteral("next"));
    env.create(QStringLiteral("np3"), next);
    EXPECT_TRUE(temporaries().isEmpty());
    EXPECT_EQ(env.registryCount("fNumber = 'np2'"), 0);

    // A delete killed once the set is off the list: its data waits under a
    // temporary name, and the next delete sweeps it away.
    killed({QStringLiteral("delete"), QStringLiteral("np0"), source, QStringLiteral("unregistered")});
    EXPECT_EQ(env.registryCount("fNumber = 'np0'"), 0);
    EXPECT_FALSE(server.serverHas(source));
    QVector<RegistryRow> rows;
    ASSERT_TRUE(loadRegistry(nullptr, &rows));
    for (const RegistryRow& row : std::as_const(rows)) {
        if (row.dbName == next) {
            EXPECT_EQ(deleteStock(nullptr, row), DeleteResult::Deleted) << env.hook.lastText().toStdString();
        }
    }
    EXPECT_TRUE(temporaries().isEmpty());
    EXPECT_FALSE(server.serverHas(next));

    // The other prefix's temporary database is still there.
    EXPECT_TRUE(server.serverHas(otherPrefix + foreign));
}

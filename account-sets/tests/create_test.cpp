/*
 * Tests the creation of an account set: proposing a database name, checking the input, restoring
 * the blank template and adding the row to the registry table tblTarnokInfo in master. The
 * database is made before its registry row, so the failure tests break one step at a time and
 * check that neither a database nor a row remains. Messages are captured by the environment's
 * hook, which lets the tests compare the text, the icon and the order of refusals.
 */
#include "database/schema.h"
#include "testenv.h"

#include <QTemporaryDir>

using namespace qz;
using namespace qz::accountsets;
using qz::accountsets::testing::ManagerEnv;

TEST(CreateStock, ProposesTheDatabaseNameFromTheClock)
{
    // The name is "QZ" followed by year, month, day and hour. Minutes are dropped, so 09:05 ends
    // in 09 and two proposals within one hour are equal.
    EXPECT_EQ(proposedDatabaseName(QDateTime(QDate(2009, 6, 17), QTime(9, 5))), "QZ2009061709");
    EXPECT_EQ(proposedDatabaseName(QDateTime(QDate(2024, 12, 1), QTime(23, 59))), "QZ2024120123");
}

TEST(CreateStock, FirstSetMakesTheRegistryAndIsRegisteredAfterItsDatabase)
{
    ManagerEnv env;
    EXPECT_EQ(env.registryCount(), 0);
    // The blanks around the values must be trimmed before storing, as the registry checks below
    // show. On success this call also creates the set.
    ASSERT_TRUE(checkNewStockInput(nullptr, "  001 ", " 甲公司 ", " qzA ", env.server.folder()));
    EXPECT_TRUE(env.hook.messages().isEmpty());
    EXPECT_TRUE(env.databaseExists("qzA"));

    db::Connection m;
    m.open(env.server.masterConnectionString());
    const db::Recordset rs = m.query("SELECT * FROM tblTarnokInfo");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "fNumber"), "001");
    EXPECT_EQ(rs.text(0, "fName"), "甲公司");
    EXPECT_EQ(rs.text(0, "fDBName"), "qzA");
    EXPECT_EQ(rs.text(0, "fDescription"), "");
    EXPECT_EQ(rs.text(0, "fUserName"), "sa");
    EXPECT_EQ(rs.text(0, "fPassword"), "");
    EXPECT_EQ(rs.text(0, "fVersion"), "2.2");
    EXPECT_EQ(rs.toInt(0, "fInUse"), 1);
    EXPECT_EQ(rs.toInt(0, "noid"), 1);
    EXPECT_EQ(rs.toDate(0, "fDate"), QDate::currentDate());

    // The new set is the blank template: not enabled, with its template charts.
    db::Connection set;
    set.open(env.connectionString("qzA"));
    EXPECT_EQ(database::readSchemaVersion(set), database::schemaVersion());
    // Code 51 holds the start year; a set without it counts as not enabled.
    EXPECT_EQ(set.query("SELECT COUNT(*) AS n FROM tblSystemInfo WHERE fTypeId = 51").toInt(0, "n"), 0);
    EXPECT_GT(set.query("SELECT COUNT(*) AS n FROM tblAccount1").toInt(0, "n"), 100);

    env.create("002", "qzB");
    // noid counts up with each registered set: 1 for the first, 2 for this one.
    EXPECT_EQ(env.registryCount("noid = 2"), 1);
}

TEST(CreateStock, RefusalsComeInOrderAndWriteNothing)
{
    ManagerEnv env;
    env.create("001", "qzA");
    // The fourth case breaks two rules at once, a code and a database name already in use, so its
    // message reveals which is tested first. "QZA" against the existing "qzA" shows that the name
    // comparison ignores case.
    struct Case {
        const char* code;
        const char* name;
        const char* dbName;
        const char* message;
        InputField focus;
    } cases[] = {
        {"  ", "n", "d", "请输入账套代码!", InputField::Code},
        {"c", " ", "d", "请输入账套名称!", InputField::Name},
        {"c", "n", "", "请输入数据库名称!", InputField::DbName},
        // The database name is tested before the code, also on another case.
        {"001", "n", "QZA", "数据库名称已经存在!请重新输入", InputField::DbName},
        {" 001 ", "n", "qzNew", "账套代码已经存在,请重新输入!", InputField::Code},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the message compared below cannot come from the previous
        // one.
        env.hook.clear();
        InputField focus = InputField::None;
        EXPECT_FALSE(checkNewStockInput(nullptr, c.code, c.name, c.dbName, env.server.folder(), &focus)) << c.message;
        EXPECT_EQ(env.hook.lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(env.hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(focus, c.focus) << c.message;
    }
    EXPECT_EQ(env.registryCount(), 1);
    EXPECT_FALSE(env.databaseExists("qzNew"));
}

TEST(CreateStock, AFailedRestoreOfTheTemplateLeavesNeitherRowNorDatabase)
{
    ManagerEnv env;
    QTemporaryDir emptyProgramDir;
    const QByteArray old = qgetenv("QZ_PROGRAM_DIR");
    // Points the program folder at an empty directory, so the template file qzcwNew.qz cannot be
    // found.
    qputenv("QZ_PROGRAM_DIR", emptyProgramDir.path().toUtf8());
    const bool ok = createStock(nullptr, "001", "甲", "qzA", env.server.folder());
    // Put back before the expectations, as the environment is shared by the other tests of this
    // process.
    qputenv("QZ_PROGRAM_DIR", old);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(env.hook.lastText().contains("qzcwNew.qz")) << env.hook.lastText().toStdString();
    EXPECT_FALSE(env.databaseExists("qzA"));
    EXPECT_EQ(env.registryCount(), 0);

}

TEST(CreateStock, AFailedRegistrationDropsTheNewDatabaseAgain)
{
    ManagerEnv env;
    // The extra column is NOT NULL and has no default, so registration fails after the database
    // has been made, which forces the clean-up.
    env.makeOldRegistry(", fBlock INTEGER NOT NULL"); // refuses every insert
    EXPECT_FALSE(createStock(nullptr, "001", "甲", "qzA", env.server.folder()));
    EXPECT_EQ(env.hook.last()->icon, ui::Icon::Warning);
    EXPECT_FALSE(env.databaseExists("qzA"));
    EXPECT_EQ(env.registryCount(), 0);
}

TEST(CreateStock, ShowsProgressWhileItRuns)
{
    ManagerEnv env;
    QStringList shown;
    ASSERT_TRUE(createStock(nullptr, "001", "甲", "qzA", env.server.folder(), nullptr,
                            [&](const QString& s) { shown << s; }));
    EXPECT_TRUE(shown.contains("正在新建账套...")) << shown.join("|").toStdString();
    // The status text must return to its resting value once the work is over.
    EXPECT_EQ(shown.last(), "提示");
}

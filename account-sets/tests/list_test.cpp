/*
 * Runs the manager's registry, backup and restore routines against a server that starts without
 * sets, and checks both the message shown and what the server then holds. ManagerEnv supplies the
 * server, the message hook and helpers for creating and enabling sets. A restore can be given a
 * fixed clock time, from which the new database's name is derived, so the tests can name the
 * database they expect to find or to be absent. The last test calls the stored procedures directly
 * on the master connection.
 */
#include "database/schema.h"
#include "platform/db/backup.h"
#include "platform/db/dbnames.h"
#include "testenv.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qz;
using namespace qz::accountsets;
using qz::accountsets::testing::ManagerEnv;

namespace {

// Every table of two sets holds the same rows.
void expectSameRows(const QString& csA, const QString& csB)
{
    db::Connection a, b;
    a.open(csA);
    b.open(csB);
    // Once the table lists are known to be equal, the loop may take its names from the first set
    // alone.
    ASSERT_EQ(a.tables(), b.tables());
    for (const QString& t : a.tables()) {
        const QString sql = "SELECT * FROM " + t;
        // Neither query has an ORDER BY, so rows are matched by the position in which each
        // database returns them.
        const db::Recordset ra = a.query(sql), rb = b.query(sql);
        ASSERT_EQ(ra.count(), rb.count()) << t.toStdString();
        for (int r = 0; r < ra.count(); ++r)
            for (int col = 0; col < ra.columnCount(); ++col)
                ASSERT_EQ(db::Recordset::toText(ra.value(r, col)), db::Recordset::toText(rb.value(r, col)))
                    << t.toStdString();
    }
}

int noidOf(const QVector<RegistryRow>& rows, const QString& code)
{
    for (const auto& r : rows)
        if (r.code == code)
            return r.noid;
    // -1 means that no row has exactly this code.
    return -1;
}

} // namespace

TEST(RegistryList, EmptyWithoutTheRegistryThenOrderedByDateWithStatus)
{
    ManagerEnv env;
    QVector<RegistryRow> rows;
    // Before any set has been created, loading succeeds with an empty list and without a message.
    ASSERT_TRUE(loadRegistry(nullptr, &rows));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(env.hook.messages().isEmpty());

    // b is made first and a is then dated back to 2001, so the list has to reverse the order of
    // making to pass.
    env.create("b", "qzB");
    env.create("a", "qzA");
    {
        db::Connection m;
        m.open(env.server.masterConnectionString());
        m.execute("UPDATE tblTarnokInfo SET fDate = ? WHERE fNumber = 'a'", {QDate(2001, 1, 1)});
        // With both columns NULL the row must still count as usable and show an empty version.
        m.execute("UPDATE tblTarnokInfo SET fInUse = NULL, fVersion = NULL WHERE fNumber = 'b'");
    }
    ASSERT_TRUE(loadRegistry(nullptr, &rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].code, "a");
    EXPECT_EQ(rows[1].code, "b");
    EXPECT_EQ(rows[1].statusText(), "可用");
    EXPECT_EQ(rows[1].version, "");

    // Disable and enable for use; a repeat writes and reports again.
    env.hook.clear();
    EXPECT_TRUE(setInUse(nullptr, rows[0].noid, 0));
    EXPECT_EQ(env.hook.lastText(), "禁用成功!");
    EXPECT_EQ(env.registryCount("fInUse = 0"), 1);
    // The value is already 0, yet the call succeeds: the answer depends on the row being found,
    // not on its value changing.
    EXPECT_TRUE(setInUse(nullptr, rows[0].noid, 0));
    EXPECT_EQ(env.hook.lastText(), "禁用成功!");
    ASSERT_TRUE(loadRegistry(nullptr, &rows));
    EXPECT_EQ(rows[0].statusText(), "禁用");
    EXPECT_TRUE(setInUse(nullptr, rows[0].noid, 1));
    EXPECT_EQ(env.hook.lastText(), "账套恢复使用！");
    EXPECT_EQ(env.hook.last()->icon, ui::Icon::Information);

    // A row another manager removed meanwhile: nothing changed, and it says so.
    for (int value : {0, 1}) {
        env.hook.clear();
        EXPECT_FALSE(setInUse(nullptr, 99, value));
        EXPECT_EQ(env.hook.lastText(), "该账套已不存在，没有任何改动！");
    }
    // A real row's data under a number that no row has must not lead to a deletion; both rows
    // stay.
    RegistryRow gone = rows[0];
    gone.noid = 99;
    EXPECT_EQ(deleteStock(nullptr, gone), DeleteResult::NothingChanged);
    EXPECT_EQ(env.registryCount(), 2);
}

TEST(RegistryList, DeleteRefusesASetInUseAndDropsBeforeRemovingTheRow)
{
    ManagerEnv env;
    env.create("a", "qzA");
    QVector<RegistryRow> rows;
    ASSERT_TRUE(loadRegistry(nullptr, &rows));
    ASSERT_EQ(rows.size(), 1);
    {
        // The open connection is what blocks the delete here, and it ends with this block, so the
        // same call succeeds below.
        db::Connection client; // a finance client working in the set
        client.open(env.connectionString("qzA"));
        EXPECT_EQ(deleteStock(nullptr, rows[0]), DeleteResult::Failed);
        EXPECT_EQ(env.hook.lastText(), "账套正在使用中，不能删除！");
        EXPECT_TRUE(env.databaseExists("qzA"));
        EXPECT_EQ(env.registryCount(), 1);
    }
    EXPECT_EQ(deleteStock(nullptr, rows[0]), DeleteResult::Deleted);
    EXPECT_EQ(env.hook.lastText(), "账套删除成功");
    EXPECT_FALSE(env.databaseExists("qzA"));
    EXPECT_EQ(env.registryCount(), 0);

    // A row whose database is already gone can still be removed.
    env.create("b", "qzB");
    // Drops the database behind the registry's back; the row stays, and deleteStock has to cope
    // with the missing database.
    db::backendFor(env.server.serverName())->dropDatabase(env.server.masterInfo(), "qzB");
    ASSERT_TRUE(loadRegistry(nullptr, &rows));
    EXPECT_EQ(deleteStock(nullptr, rows[0]), DeleteResult::Deleted);
    EXPECT_EQ(env.registryCount(), 0);
}

TEST(BackupRestore, BackupThenRestoreGivesIdenticalRowsUnderANewUniqueName)
{
    ManagerEnv env;
    env.create("a", "qzA");
    ASSERT_TRUE(env.enable("qzA", ManagerEnv::natural(2009, 7)));
    QTemporaryDir dir;
    const QString file = dir.filePath("a.qz");
    QStringList shown;
    ASSERT_TRUE(backupStock(nullptr, "qzA", file, [&](const QString& s) { shown << s; }));
    EXPECT_EQ(env.hook.lastText(), "备份成功!");
    EXPECT_TRUE(shown.contains("正在备份账套..."));

    const QDateTime at(QDate(2025, 1, 1), QTime(9, 5, 7));
    // The name is Qz followed by the date and time, each part padded with zeros: hour 9, minute 5
    // and second 7 become 090507.
    EXPECT_EQ(restoreDatabaseName(at), "Qz20250101090507");
    // The blanks around code and name are cut before registering: the row is looked up below as r1
    // and holds 恢复一.
    ASSERT_TRUE(restoreStock(nullptr, " r1 ", " 恢复一 ", file, dir.path(), {}, at)) << env.hook.lastText().toStdString();
    EXPECT_EQ(env.hook.lastText(), "账套恢复成功!");
    expectSameRows(env.connectionString("qzA"), env.connectionString("Qz20250101090507"));
    // The same clock second again: the name is made unique, nothing replaced.
    ASSERT_TRUE(restoreStock(nullptr, "r2", "恢复二", file, dir.path(), {}, at));
    EXPECT_TRUE(env.databaseExists("Qz20250101090507_2"));
    expectSameRows(env.connectionString("qzA"), env.connectionString("Qz20250101090507_2"));

    db::Connection m;
    m.open(env.server.masterConnectionString());
    const db::Recordset rs = m.query("SELECT * FROM tblTarnokInfo WHERE fNumber = 'r1'");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.text(0, "fName"), "恢复一");
    EXPECT_EQ(rs.text(0, "fDBName"), "Qz20250101090507");
    EXPECT_EQ(rs.text(0, "fVersion"), "2.2");
    EXPECT_EQ(rs.toInt(0, "fInUse"), 1);

    // A code already registered: refused, nothing restored.
    env.hook.clear();
    // Another time gives a name no earlier restore used, so its absence proves that this call made
    // nothing. R1 clashes with r1 because case does not count in codes.
    const QDateTime later(QDate(2025, 1, 2), QTime(0, 0, 0));
    EXPECT_FALSE(restoreStock(nullptr, "R1", "x", file, dir.path(), {}, later));
    EXPECT_EQ(env.hook.lastText(), "账套代码已经存在,请重新输入!");
    EXPECT_FALSE(env.databaseExists(restoreDatabaseName(later)));
}

TEST(BackupRestore, BackupIntoAnExistingFileReplacesIt)
{
    ManagerEnv env;
    env.create("a", "qzA");
    QTemporaryDir dir;
    const QString file = dir.filePath("a.qz");
    ASSERT_TRUE(backupStock(nullptr, "qzA", file));
    // Enabling changes the set between the two backups, so the comparison after the restore can
    // tell the second backup from the first.
    ASSERT_TRUE(env.enable("qzA", ManagerEnv::natural(2009, 7)));
    ASSERT_TRUE(backupStock(nullptr, "qzA", file));
    // The restore brings back the latest state the user saved.
    const QDateTime at(QDate(2025, 3, 5), QTime(14, 7, 9));
    ASSERT_TRUE(restoreStock(nullptr, "r", "r", file, dir.path(), {}, at));
    EXPECT_EQ(restoreDatabaseName(at), "Qz20250305140709");
    expectSameRows(env.connectionString("qzA"), env.connectionString("Qz20250305140709"));
    // No stray temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.qz"});
    // A backup of a set that does not exist fails with the server's text.
    env.hook.clear();
    EXPECT_FALSE(backupStock(nullptr, "nosuch", dir.filePath("b.qz")));
    EXPECT_EQ(env.hook.last()->icon, ui::Icon::Warning);
    EXPECT_FALSE(QFile::exists(dir.filePath("b.qz")));
}

TEST(BackupRestore, RestoreRefusesFilesItCannotOpenAndRegistersIntoAnEmptyRegistryAsTwo)
{
    ManagerEnv env;
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("text.qz"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a backup at all");
    }
    db::BackupSet newer;
    // One above the version this program knows. The file is written by writeBackupFile itself, so
    // its format is valid and the version is the ground for refusal.
    newer.schemaVersion = database::schemaVersion() + 1;
    newer.tables.append({"qz_schema", {{"fVersion", db::ColumnKind::Integer}}, {{qlonglong(newer.schemaVersion)}}});
    db::writeBackupFile(dir.filePath("newer.qz"), newer);

    const struct { const char* file; const char* needle; } cases[] = {
        {"text.qz", "不是有效的账套备份文件"},
        {"newer.qz", "高于本程序支持的版本"},
        {"missing.qz", "无法打开备份文件"},
    };
    int second = 0;
    for (const auto& c : cases) {
        env.hook.clear();
        // Each case gets its own second, and with it its own database name, so the check for
        // absence cannot be confused by another case.
        const QDateTime at(QDate(2025, 1, 1), QTime(0, 0, second++));
        EXPECT_FALSE(restoreStock(nullptr, "r", "r", dir.filePath(c.file), dir.path(), {}, at));
        EXPECT_TRUE(env.hook.lastText().contains(QString::fromUtf8(c.needle))) << env.hook.lastText().toStdString();
        EXPECT_FALSE(env.databaseExists(restoreDatabaseName(at)));
    }
    EXPECT_EQ(env.registryCount(), 0);

    // Into a registry without rows, the restored set gets noid 2.
    ASSERT_TRUE(restoreStock(nullptr, "t", "模板", database::templatePath(), dir.path()));
    QVector<RegistryRow> rows;
    ASSERT_TRUE(loadRegistry(nullptr, &rows));
    ASSERT_EQ(rows.size(), 1);
    // Created sets, in contrast, are numbered from 1.
    EXPECT_EQ(rows[0].noid, 2);
    EXPECT_EQ(rows[0].statusText(), "可用");
    EXPECT_EQ(noidOf(rows, "t"), 2);

    // Code and name are checked before any file is chosen.
    InputField focus = InputField::None;
    // A code or name made of blanks only counts as empty. focus receives the field to return to,
    // here Name after the second call.
    EXPECT_FALSE(checkRestoreInput(nullptr, " ", "n", &focus));
    EXPECT_EQ(env.hook.lastText(), "请输入账套代码!");
    EXPECT_FALSE(checkRestoreInput(nullptr, "c", " ", &focus));
    EXPECT_EQ(env.hook.lastText(), "请输入账套名称!");
    EXPECT_EQ(focus, InputField::Name);
}

TEST(MasterProcedures, CallableByNameOnTheCatalogueOnly)
{
    ManagerEnv env;
    env.create("a", "qzA");
    QTemporaryDir dir;
    db::Connection m;
    m.open(env.server.masterConnectionString());
    const db::ProcResult r = m.call("sp_WQ_backupStock", {"qzA", dir.filePath("x.qz")});
    // 1 in @intReturn means success; the file x.qz is the source of every restore below.
    EXPECT_EQ(r.output("@intReturn").toLongLong(), 1);
    // Only the file name: restores into the file's base name.
    m.call("sp_WQ_RestoreDb", {dir.filePath("x.qz")});
    EXPECT_TRUE(env.databaseExists("x"));
    // Never replaces, whatever @overexist says.
    EXPECT_THROW(m.call("sp_WQ_RestoreDb", {dir.filePath("x.qz"), "qzA", "", "DB", 1, 1, 1, ""}), db::DbError);
    // A fourth argument of LOG and a fifth of 2 are not accepted. Both calls name y as the target,
    // so one check afterwards covers them.
    EXPECT_THROW(m.call("sp_WQ_RestoreDb", {dir.filePath("x.qz"), "y", "", "LOG"}), db::DbError);
    EXPECT_THROW(m.call("sp_WQ_RestoreDb", {dir.filePath("x.qz"), "y", "", "DB", 2}), db::DbError);
    EXPECT_FALSE(env.databaseExists("y"));
    // A name outside the rule for database names is refused with the rule.
    try {
        m.call("sp_WQ_RestoreDb", {dir.filePath("x.qz"), "o'k]db", dir.path() + "/"});
        // Without this line a call that did not throw would pass unnoticed.
        ADD_FAILURE() << "a name holding a quote was taken";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.text(), db::databaseNameProblem("o'k]db"));
    }
    EXPECT_FALSE(env.databaseExists("o'k]db"));

    db::Connection set;
    set.open(env.connectionString("qzA"));
    // The same procedure worked on the master connection above; on a connection to a set the call
    // must fail.
    EXPECT_THROW(set.call("sp_WQ_backupStock", {"qzA", dir.filePath("y.qz")}), db::DbError);
}

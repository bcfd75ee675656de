// The structure users add to a set (class tables, field columns) in backups:
// the one rule for their names and types, crafted backups that declare
// hostile or unknown objects, and sets a backup could not bring back.
#include "database/schema.h"
#include "database/testing/fixture.h"
#include "database/userschema.h"
#include "platform/db/backup.h"
#include "platform/db/connection.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qz;
using qz::fixture::TempServer;

namespace {

// Finds a table whatever its letter case, or appends an empty one under the given name. The
// reference points into set.tables, so use it before another table is appended.
db::BackupTable& tableOf(db::BackupSet& set, const QString& name)
{
    for (auto& t : set.tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    set.tables.append(db::BackupTable{name, {}, {}});
    return set.tables.last();
}

// Appends a row given by column name; the other columns stay NULL.
void addRow(db::BackupTable& t, const QVariantMap& values)
{
    QVector<QVariant> row(t.columns.size());
    for (auto it = values.begin(); it != values.end(); ++it) {
        int at = -1;
        for (int c = 0; c < t.columns.size(); ++c)
            if (t.columns[c].name.compare(it.key(), Qt::CaseInsensitive) == 0)
                at = c;
        // A misspelt column is reported but not fatal: the guard below keeps index -1 out of row,
        // and the rest of the row is still added.
        EXPECT_GE(at, 0) << it.key().toStdString();
        if (at >= 0)
            row[at] = it.value();
    }
    t.rows.append(row);
}

// Declares a class of the user's with its table in the set's dictionary.
void declareClass(db::BackupSet& set, int id, const QString& table)
{
    addRow(tableOf(set, "tblItemClass"),
           {{"fItemClassId", id}, {"fItemName", QStringLiteral("类别%1").arg(id)}, {"fItemTable", table}, {"fItemType", 0}});
}

// Registers a field under a class id without looking whether that class is declared; the case with
// class 77 relies on this. The column itself is added apart.
void declareField(db::BackupSet& set, int classId, int interId, const QString& column)
{
    addRow(tableOf(set, "tblTableInfo"),
           {{"finterid", interId}, {"fitemclassid", classId}, {"fname", column}, {"fFieldName", column}, {"fFieldType", 1}});
}

void addTable(db::BackupSet& set, const QString& name, const QVector<db::ColumnDef>& columns,
              const QVector<QVector<QVariant>>& rows = {})
{
    set.tables.append(db::BackupTable{name, columns, rows});
}

// Widens the definition and the existing rows together, since a row with fewer values than columns
// would no longer line up with them.
void addColumn(db::BackupSet& set, const QString& table, const db::ColumnDef& column, const QVariant& value)
{
    db::BackupTable& t = tableOf(set, table);
    t.columns.append(column);
    for (auto& row : t.rows)
        row.append(value);
}

db::ColumnDef col(const QString& name, const QString& declared)
{
    return {name, db::kindOfDeclaredType(declared), declared};
}

// Gives each test a server, an open account set with one goods row, and that set's backup read
// into memory as the starting point for crafted ones.
class UserSchemaTest : public fixture::BackendTest {
protected:
    // Declared before set: members are destroyed in reverse order, so the connection goes before
    // its server.
    std::unique_ptr<TempServer> server;
    QTemporaryDir dir;
    db::Connection set;
    db::BackupSet original;

    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base SetUp only leaves that function, so without this return the code
        // below would go on without a backend.
        if (IsSkipped())
            return;
        server = std::make_unique<TempServer>(backend());
        set.open(fixture::createAccountSet(*server));
        set.execute("INSERT INTO icitem (fItemId, fNumber, fName) VALUES (1, 'G01', '钢材')");
        // Going through a file and back makes original hold what a real backup holds. set.qz stays
        // in dir, and a later test expects to find it there alone.
        database::backupAccountSet(set, dir.filePath("set.qz"));
        original = db::readBackupFile(dir.filePath("set.qz"));
    }

    bool exists(const QString& name) const
    {
        return db::backendFor(server->serverName())->databaseExists(server->masterInfo(), name);
    }

    // Restores the set as a file and answers the refusal's text (empty when
    // it was restored).
    QString restore(const db::BackupSet& s, const QString& name)
    {
        const QString path = dir.filePath(name + ".qz");
        db::writeBackupFile(path, s);
        try {
            database::restoreAccountSet(server->masterInfo(), path, name);
            return {};
        } catch (const db::DbError& e) {
            return e.text();
        }
    }
};

} // namespace

// The last name of each list marks the length limit: an a and 62 digits make 63 characters and
// pass, one digit more makes 64 and fails.
TEST(UserSchema, OneRuleForNamesAndOneListOfTypes)
{
    for (const char* name : {"tblSelf1", "FSelf12A3", "_x", "a" "23456789012345678901234567890123456789012345678901234567890123"})
        EXPECT_TRUE(database::isUserObjectName(QString::fromLatin1(name))) << name;
    for (const char* name : {"", "1abc", "a b", "tblSelf1; drop table tblVoucher", "a-b", "表",
                             "a234567890123456789012345678901234567890123456789012345678901234"})
        EXPECT_FALSE(database::isUserObjectName(QString::fromUtf8(name))) << name;

    // Pairs a declared type with the text userColumnType rebuilds from it; a type it does not take
    // gives an empty answer. VARCHAR(100000) has more digits than the pattern allows, VARCHAR(0)
    // fails the range, NUMERIC(99,2) the precision limit, and NUMERIC(4,6) has more decimals than
    // digits.
    const struct { const char* declared; const char* portable; } types[] = {
        {"INTEGER", "INTEGER"}, {"integer", "INTEGER"}, {"int4", "INTEGER"}, {"smallint", "SMALLINT"},
        {"bigint", "BIGINT"}, {"VARCHAR(100)", "VARCHAR(100)"}, {"character varying(100)", "VARCHAR(100)"},
        {"NUMERIC(18,2)", "NUMERIC(18,2)"}, {"numeric(18,6)", "NUMERIC(18,6)"}, {"DECIMAL(18, 0)", "NUMERIC(18,0)"},
        {"TIMESTAMP", "TIMESTAMP"}, {"timestamp without time zone", "TIMESTAMP"}, {"date", "DATE"},
        {"TEXT", ""}, {"BLOB", ""}, {"bytea", ""}, {"VARCHAR(100000)", ""}, {"VARCHAR(0)", ""},
        {"NUMERIC(99,2)", ""}, {"NUMERIC(4,6)", ""}, {"INTEGER); DROP TABLE tblVoucher; --", ""},
        {"timestamp with time zone", ""}, {"REAL", ""}, {"", ""},
    };
    for (const auto& t : types)
        EXPECT_EQ(database::userColumnType(QString::fromLatin1(t.declared)), QString::fromLatin1(t.portable)) << t.declared;
}

TEST_P(UserSchemaTest, TheClassManagersCatalogueChecks)
{
    // A null says means the name is free. The texts also pin the order of the checks: the name
    // rule, then reserved prefixes, then existing objects.
    const struct { const char* table; const char* says; } tables[] = {
        {"tblSelf5", nullptr},
        {"tblVoucher", "已存在名为"},   // a table of the program
        {"TBLVOUCHER", "已存在名为"},   // whatever the letter case
        {"vAccount", "已存在名为"},     // a view of the program
        {"ux_icitem", "已存在名为"},    // an index of the program
        {"qz_schema2", "系统保留"},
        {"sqlite_x", "系统保留"},
        {"pg_x", "系统保留"},
        {"a b", "无效"},
    };
    for (const auto& t : tables) {
        try {
            database::checkNewClassTable(set, QString::fromLatin1(t.table));
            EXPECT_EQ(t.says, nullptr) << t.table;
        } catch (const db::DbError& e) {
            // Fatal, because the next line needs a text to look for.
            ASSERT_NE(t.says, nullptr) << t.table << ": " << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(t.says))) << e.text().toStdString();
        }
    }
    EXPECT_NO_THROW(database::checkNewFieldColumn(set, "icitem", "FSelf301"));
    // FNUMBER meets the existing fNumber, since column names are compared without letter case.
    EXPECT_THROW(database::checkNewFieldColumn(set, "icitem", "FNUMBER"), db::DbError);
    EXPECT_THROW(database::checkNewFieldColumn(set, "tblNone", "f1"), db::DbError);
    EXPECT_THROW(database::checkNewFieldColumn(set, "icitem", "f1; --"), db::DbError);
}

// Crafted backups: every object beyond the program's structure must be
// declared by the backup's own dictionary, plainly named and of a listed
// type; otherwise the restore names it and makes nothing.
TEST_P(UserSchemaTest, CraftedBackupsDeclaringHostileOrUnknownObjectsAreRefused)
{
    // These three are the base columns declaredUserObjects grants a declared class table, so they
    // need no rows in tblTableInfo.
    const QVector<db::ColumnDef> classColumns{col("fitemid", "INTEGER"), col("fnumber", "VARCHAR(100)"),
                                              col("fname", "VARCHAR(100)")};
    const QVector<QVector<QVariant>> oneRow{{1, "P01", QStringLiteral("项目")}};
    // Each craft edits a copy of the good backup. Most of a case is kept in order around the one
    // thing that is wrong, so that the text in says shows which check answered.
    const struct {
        const char* what;
        std::function<void(db::BackupSet&)> craft;
        const char* says; // nullptr: restored
    } cases[] = {
        {"a declared class table with its fields",
         [&](db::BackupSet& s) {
             declareClass(s, 30, "tblSelf9");
             declareField(s, 30, 4, "FSelf30A1");
             addTable(s, "tblSelf9", classColumns + QVector<db::ColumnDef>{col("FSelf30A1", "NUMERIC(18,2)")},
                      {{1, "P01", QStringLiteral("项目"), QVariant::fromValue(*Decimal::parse("12.5"))}});
             // Class 3, the goods class, is already in the original's dictionary, so a field row
             // is enough to declare a column on icitem.
             declareField(s, 3, 10, "FSelf301");
             addColumn(s, "icitem", col("FSelf301", "TIMESTAMP"), QDateTime(QDate(2009, 3, 1), QTime(0, 0)));
         },
         nullptr},
        {"an undeclared table",
         [&](db::BackupSet& s) { addTable(s, "tblSelf7", classColumns, oneRow); }, "tblSelf7"},
        {"a dictionary naming a table with SQL in it",
         [&](db::BackupSet& s) {
             // The dictionary's text is compared whole, so this entry does not declare the table
             // tblSelf1 that its beginning spells.
             declareClass(s, 30, "tblSelf1; drop table tblVoucher");
             addTable(s, "tblSelf1", classColumns, oneRow);
         },
         "tblSelf1"},
        {"a table named with SQL in it",
         [&](db::BackupSet& s) {
             // Here dictionary and table agree, which leaves the name rule as the reason to
             // refuse.
             declareClass(s, 30, "tblSelf1; drop table tblVoucher");
             addTable(s, "tblSelf1; drop table tblVoucher", classColumns, oneRow);
         },
         "无效"},
        {"a column type outside the list",
         [&](db::BackupSet& s) {
             declareClass(s, 30, "tblSelf9");
             declareField(s, 30, 4, "FSelf30A1");
             addTable(s, "tblSelf9", classColumns + QVector<db::ColumnDef>{col("FSelf30A1", "TEXT")});
         },
         "TEXT"},
        {"a column type with SQL in it",
         [&](db::BackupSet& s) {
             // fitemid is a base column and counts as declared, so it is the type that gets
             // refused.
             declareClass(s, 30, "tblSelf9");
             addTable(s, "tblSelf9", {col("fitemid", "INTEGER); DROP TABLE tblVoucher; --")});
         },
         "不在允许的类型之内"},
        {"an undeclared column of a program table",
         [&](db::BackupSet& s) { addColumn(s, "icitem", col("fExtra", "INTEGER"), 7); }, "fExtra"},
        {"a declared column of an undeclared class",
         [&](db::BackupSet& s) {
             // Class 77 has no table in tblItemClass, so declaredUserObjects drops this field row
             // and the column stays undeclared.
             declareField(s, 77, 4, "FSelf77A1");
             addColumn(s, "icitem", col("FSelf77A1", "INTEGER"), 7);
         },
         "FSelf77A1"},
        {"a class table named like a view of the program",
         [&](db::BackupSet& s) {
             declareClass(s, 30, "vAccount");
             addTable(s, "vAccount", classColumns, oneRow);
         },
         "已存在名为"},
        {"a class table with a reserved name",
         [&](db::BackupSet& s) {
             declareClass(s, 30, "qz_mine");
             addTable(s, "qz_mine", classColumns, oneRow);
         },
         "系统保留"},
    };
    // Counted before the restores and again after them, to show that the DROP TABLE texts did not
    // reach the set the backup came from.
    const int vouchers = set.query("SELECT COUNT(*) AS n FROM tblVoucher").toInt(0, "n");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::BackupSet crafted = original;
        c.craft(crafted);
        const QString name = QStringLiteral("crafted%1").arg(++n);
        const QString refusal = restore(crafted, name);
        if (!c.says) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            db::Connection back;
            back.open(server->connectionString(name));
            EXPECT_EQ(back.query("SELECT FSelf30A1 FROM tblSelf9").toDecimal(0, "FSelf30A1"), *Decimal::parse("12.5"));
            EXPECT_EQ(back.query("SELECT FSelf301 FROM icitem").toDateTime(0, "FSelf301").date(), QDate(2009, 3, 1));
            continue;
        }
        // Named as the server's catalogue spells it (PostgreSQL: lower case).
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.says), Qt::CaseInsensitive)) << refusal.toStdString();
        // A refusal must leave no half-made database behind.
        EXPECT_FALSE(exists(name));
    }
    EXPECT_EQ(set.query("SELECT COUNT(*) AS n FROM tblVoucher").toInt(0, "n"), vouchers);
    EXPECT_TRUE(set.tableExists("tblVoucher"));
}

// A set the restore could not bring back is not backed up: the backup names
// what it cannot carry before it writes anything, and touches no file.
TEST_P(UserSchemaTest, ASetWithUndeclaredObjectsIsNotBackedUp)
{
    db::Connection m;
    m.open(server->masterConnectionString());
    const QString path = dir.filePath("refused.qz");
    const struct { const char* ddl; const char* says; } cases[] = {
        {"CREATE TABLE tblExtra (f INTEGER)", "tblExtra"},
        {"ALTER TABLE icitem ADD COLUMN fExtra INTEGER", "fExtra"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ddl);
        set.execute(QString::fromLatin1(c.ddl));
        // The direct call and the stored procedure on the master connection must refuse alike.
        for (int viaProcedure = 0; viaProcedure < 2; ++viaProcedure) {
            try {
                if (viaProcedure)
                    m.call("sp_WQ_backupStock", {"qztest", path});
                else
                    database::backupAccountSet(set, path);
                ADD_FAILURE() << "backed up";
            } catch (const db::DbError& e) {
                EXPECT_TRUE(e.text().contains(QString::fromLatin1(c.says), Qt::CaseInsensitive)) << e.text().toStdString();
                EXPECT_TRUE(e.text().contains("没有备份")) << e.text().toStdString();
            }
        }
        // Hidden files are listed too, so a leftover temporary file would show. The case whose
        // backup finally succeeds has to stay last, because it writes refused.qz and this listing
        // would then find two files.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"set.qz"});
        // The extra table is dropped so that the next case meets its own undeclared object alone.
        // The added column stays, since the lines below declare it and back the set up again.
        set.execute(QString::fromLatin1(c.ddl).startsWith("CREATE") ? "DROP TABLE tblExtra"
                                                                    : "UPDATE icitem SET fExtra = NULL");
        if (QString::fromLatin1(c.ddl).startsWith("ALTER")) {
            // Declared as a field of the goods class, the column is carried.
            set.execute("INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType) "
                        "VALUES (20, 3, '附加', 'fExtra', 13)");
            EXPECT_NO_THROW(database::backupAccountSet(set, path));
        }
    }
}

// TEST_P tests run only once their suite is instantiated; the plain TEST above needs no server.
QZ_ON_BOTH_BACKENDS(UserSchemaTest);

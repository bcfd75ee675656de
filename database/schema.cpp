#include "database/schema.h"
#include "database/userschema.h"

#include "platform/db/backup.h"
#include "platform/db/dblog.h"
#include "platform/db/identifiers.h"
#include "platform/db/readonlyquery.h"
#include "platform/os/os.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <exception>
#include <new>

namespace qz::database {

namespace {

constexpr int kSchemaVersion = 31;

QString readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(db::kCommandFailed, QStringLiteral("缺少数据库结构文件 %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

// Column and table names as the DDL declares them.
void registerSpellings(const QStringList& ddl)
{
    static const QRegularExpression ident(QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\b"));
    QStringList names;
    for (const QString& stmt : ddl) {
        auto it = ident.globalMatch(stmt);
        while (it.hasNext()) {
            const QString w = it.next().captured(1);
            if (w != w.toLower() && w != w.toUpper())
                names << w;
        }
    }
    db::registerIdentifierSpellings(names);
}

SchemaScript loadSchema()
{
    SchemaScript s;
    static const QRegularExpression insertRe(QStringLiteral("^\\s*INSERT\\s+INTO\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QDir dir(QStringLiteral(":/qz/schema"));
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        for (const QString& stmt : db::splitStatements(readResource(dir.filePath(f)))) {
            const auto m = insertRe.match(stmt);
            if (m.hasMatch()) {
                const QString table = m.captured(1).toLower();
                if (!s.seeds.contains(table))
                    s.seedTables << table;
                s.seeds[table] << stmt;
            } else {
                s.ddl << stmt;
            }
        }
    }
    registerSpellings(s.ddl);
    registerSpellings(db::splitStatements(readResource(QStringLiteral(":/qz/master/registry.sql"))));
    return s;
}

// Runs one starting-row statement. qz_resource('name') in it stands for the
// bytes of a file built into the programs (":/qz/seed/name"), bound as a
// parameter: no SQL literal spells bytes alike on every backend.
void executeSeed(db::Connection& conn, const QString& stmt)
{
    static const QRegularExpression resource(QStringLiteral("\\bqz_resource\\('([A-Za-z0-9_.-]+)'\\)"));
    QString sql;
    QVariantList params;
    qsizetype at = 0;
    for (auto it = resource.globalMatch(stmt); it.hasNext();) {
        const auto m = it.next();
        QFile f(QStringLiteral(":/qz/seed/") + m.captured(1));
        if (!f.open(QIODevice::ReadOnly))
            throw db::DbError(db::kCommandFailed, QStringLiteral("缺少数据库结构文件 %1").arg(f.fileName()));
        sql += stmt.mid(at, m.capturedStart() - at) + QLatin1Char('?');
        params << f.readAll();
        at = m.capturedEnd();
    }
    sql += stmt.mid(at);
    conn.execute(sql, params);
}

void recordVersion(db::Connection& conn)
{
    conn.execute(QStringLiteral("DELETE FROM qz_schema"));
    conn.execute(QStringLiteral("INSERT INTO qz_schema (fVersion) VALUES (?)"), {kSchemaVersion});
}

bool isCreateTable(const QString& stmt)
{
    static const QRegularExpression re(QStringLiteral("^\\s*CREATE\\s+TABLE\\b"), QRegularExpression::CaseInsensitiveOption);
    return re.match(stmt).hasMatch();
}

// Unique indexes that state a rule on codes rather than a key: codes unique
// within an item class or a basic-data type, user and group names, one grant
// per user (or group) and right. Sets made before a rule came in
// may hold codes that repeat; restoring their backups (or backups of sets
// restored from them) keeps every row and goes without that index, whose
// rule the saves still test, rather than refusing the whole set.
bool rowsBreakCodeRule(db::Connection& conn, const QString& stmt)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*CREATE\\s+UNIQUE\\s+INDEX\\s+(ux_tblItem_code|ux_tblSubType_code|ux_tblUser_name|ux_tblUserGroup_name|ux_tblUserPrivillenge|ux_tblGroupPrivillenge)\\s+ON\\s+([A-Za-z_][A-Za-z0-9_]*)"
                       "\\s*\\(([^;]*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(stmt);
    if (!m.hasMatch())
        return false;
    const QStringList exprs = m.captured(3).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList notNull;
    for (const QString& e : exprs)
        notNull << e.trimmed() + QStringLiteral(" IS NOT NULL");
    const bool breaks = !conn.query(QStringLiteral("SELECT 1 AS x FROM %1 WHERE %2 GROUP BY %3 HAVING COUNT(*) > 1 LIMIT 1")
                                        .arg(m.captured(2), notNull.join(QStringLiteral(" AND ")), m.captured(3)))
                             .isEmpty();
    if (breaks)
        qCWarning(db::lcDb) << "restored rows repeat codes; index left out:" << m.captured(1);
    return breaks;
}

// The share of each page a table keeps free for new versions of its rows,
// where the engine has that choice. Every voucher of a period has its flags
// rewritten soon after it is saved (audited, then posted, a batch of
// thousands at a time): with half of each page free, a server writes the
// new versions beside the old ones and leaves the table's four indexes
// alone, which halves the time of posting a batch. The table takes twice
// the room.
int roomForUpdates(const QString& table)
{
    return table.compare(QLatin1String("tblVoucher"), Qt::CaseInsensitive) == 0 ? 50 : 0;
}

void createTable(db::Connection& conn, const QString& stmt)
{
    static const QRegularExpression name(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    conn.execute(conn.backend().ddl(stmt));
    const QString table = name.match(stmt).captured(1);
    if (const int free = roomForUpdates(table); free > 0) {
        const QString room = conn.backend().roomForUpdatesStatement(table, free);
        if (!room.isEmpty())
            conn.execute(room);
    }
}

enum class DdlPart { All, Tables, Rest };

// The schema's statements; a restore makes the tables first and their
// indexes and views after the rows are in.
void applyDdl(db::Connection& conn, DdlPart part = DdlPart::All)
{
    if (part != DdlPart::Rest)
        conn.execute(conn.backend().ddl(QStringLiteral("CREATE TABLE qz_schema (fVersion INTEGER NOT NULL)")));
    for (const QString& stmt : accountSetSchema().ddl)
        if (part == DdlPart::All || (part == DdlPart::Tables) == isCreateTable(stmt)) {
            if (part == DdlPart::Rest && rowsBreakCodeRule(conn, stmt))
                continue;
            if (isCreateTable(stmt))
                createTable(conn, stmt);
            else
                conn.execute(conn.backend().ddl(stmt));
        }
}

} // namespace

int schemaVersion()
{
    return kSchemaVersion;
}

const SchemaScript& accountSetSchema()
{
    static const SchemaScript s = loadSchema();
    return s;
}

void createAccountSetSchema(db::Connection& conn, bool seedRows)
{
    db::Transaction t(conn);
    applyDdl(conn);
    if (seedRows)
        for (const QString& table : accountSetSchema().seedTables)
            for (const QString& stmt : accountSetSchema().seeds.value(table))
                executeSeed(conn, stmt);
    recordVersion(conn);
    t.commit();
    db::ensureReportRole(conn);
}

int readSchemaVersion(db::Connection& conn)
{
    if (!conn.tableExists(QStringLiteral("qz_schema")))
        return 0;
    const db::Recordset rs = conn.query(QStringLiteral("SELECT MAX(fVersion) AS v FROM qz_schema"));
    return rs.isEmpty() ? 0 : rs.toInt(0, QStringLiteral("v"));
}

bool looksLikeAccountSet(db::Connection& conn)
{
    try {
        for (const char* table : {"qz_schema", "tblSystemInfo", "tblUser", "tblAccount", "tblCurrency", "tblPeriod"})
            if (!conn.tableExists(QString::fromLatin1(table)))
                return false;
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

QString accountSetErrorText(db::Connection& set, const db::DbError& e)
{
    if (looksLikeAccountSet(set))
        return e.text();
    return QStringLiteral("账套数据库已损坏或不是账套数据库。\n") + e.text();
}

QString accountSetErrorText(const QString& connectionString, const db::DbError& e)
{
    try {
        db::Connection set;
        set.open(connectionString);
        return accountSetErrorText(set, e);
    } catch (const db::DbError&) {
        return QStringLiteral("账套数据库已损坏或不是账套数据库。\n") + e.text();
    }
}

bool ensureMasterRegistry(db::Connection& master)
{
    if (master.tableExists(QStringLiteral("tblTarnokInfo")))
        return false;
    for (const QString& stmt : db::splitStatements(readResource(QStringLiteral(":/qz/master/registry.sql"))))
        master.execute(master.backend().ddl(stmt));
    return true;
}

void backupAccountSet(db::Connection& setConn, const QString& file)
{
    // A server that folds names gives the user's own tables and columns in
    // lower case; the backup writes them as the set's dictionary does, so a
    // restore makes them with their letter case.
    QHash<QString, QString> spellings;
    const db::BackupSpelling spelling = [&](const QString& table, const QString& column) {
        const QString& name = column.isEmpty() ? table : column;
        if (!setConn.backend().foldsNames())
            return name;
        const auto own = programTables().constFind(table.toLower());
        if (own != programTables().cend() && (column.isEmpty() || own->contains(column.toLower())))
            return name;
        return spellings.value(name.toLower(), name);
    };
    // A set the restore could not make again is refused before anything is
    // written, rather than written into a file that would not come back.
    db::backupDatabase(
        setConn, file, readSchemaVersion(setConn),
        [&] {
            const QStringList problems = unaccountedObjects(setConn);
            if (!problems.isEmpty())
                throw db::DbError(db::kCommandFailed,
                                  QStringLiteral("账套中有本程序无法备份和恢复的数据，没有备份：\n%1。")
                                      .arg(problems.join(QStringLiteral("；\n"))));
            spellings = userObjectSpellings(setConn);
        },
        spelling);
}

namespace {

// The column type a backup's column is made with, from the fixed list.
QString restoredColumnType(const QString& table, const db::ColumnDef& c)
{
    if (!isUserObjectName(c.name))
        throw db::DbError(db::kCommandFailed,
                          QStringLiteral("备份文件中表 %1 的字段名 %2 无效，无法恢复。").arg(table, c.name));
    const QString type = userColumnType(c.declared);
    if (type.isEmpty())
        throw db::DbError(db::kCommandFailed,
                          QStringLiteral("备份文件中表 %1 的字段 %2 的类型 %3 不在允许的类型之内，无法恢复。")
                              .arg(table, c.name, c.declared));
    return type;
}

// Makes what a backup table needs beyond the program's own structure: a
// class table of the user's, or the columns of user fields of a class table,
// from the backup's own column definitions after the checks the class
// manager makes. Whether the set's dictionary declares them is checked once
// every row is in (unaccountedObjects).
void makeUserObjects(db::Connection& conn, const db::BackupTableHeader& t)
{
    const auto& program = programTables();
    const auto own = program.constFind(t.name.toLower());
    auto refused = [&](const db::DbError& e) {
        return db::DbError(db::kCommandFailed, QStringLiteral("备份文件中的表 %1 无法恢复：%2").arg(t.name, e.text()));
    };
    if (own == program.cend()) {
        QStringList columns;
        for (const db::ColumnDef& c : t.columns)
            columns << c.name + QLatin1Char(' ') + restoredColumnType(t.name, c);
        try {
            checkNewClassTable(conn, t.name);
        } catch (const db::DbError& e) {
            throw refused(e);
        }
        conn.execute(conn.backend().ddl(QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, columns.join(QStringLiteral(", ")))));
        return;
    }
    for (const db::ColumnDef& c : t.columns) {
        if (own->contains(c.name.toLower()))
            continue;
        const QString type = restoredColumnType(t.name, c);
        try {
            checkNewFieldColumn(conn, t.name, c.name);
        } catch (const db::DbError& e) {
            throw refused(e);
        }
        conn.execute(conn.backend().ddl(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t.name, c.name, type)));
    }
}

void restoreInto(const db::ConnectionInfo& master, const QString& file, const QString& dbName)
{
    // Everything the file's beginning can tell is checked before anything is made.
    db::BackupFileReader in(file);
    if (in.schemaVersion() > kSchemaVersion)
        throw db::DbError(db::kCommandFailed,
                          QStringLiteral("备份文件的数据结构版本(%1)高于本程序支持的版本(%2)，无法恢复。")
                              .arg(in.schemaVersion())
                              .arg(kSchemaVersion));
    db::BackupTableHeader table;
    if (!in.nextTable(&table) || table.name.compare(QLatin1String("qz_schema"), Qt::CaseInsensitive) != 0)
        throw db::DbError(db::kCommandFailed, QStringLiteral("文件 %1 不是账套备份文件。").arg(file));

    auto backend = db::backendFor(master.server);
    backend->createDatabase(master, dbName);
    try {
        db::ConnectionInfo info = master;
        info.database = dbName;
        db::Connection conn;
        conn.open(info);
        for (const QString& stmt : conn.backend().beforeBulkLoad())
            conn.execute(stmt);
        db::Transaction t(conn);
        applyDdl(conn, DdlPart::Tables);
        QStringList loaded;
        do {
            makeUserObjects(conn, table);
            db::loadTable(conn, in, table);
            loaded << table.name.toLower();
        } while (in.nextTable(&table));
        in.finish();
        // What the backup made beyond the program's structure must be what
        // its own dictionary declares.
        const QStringList problems = unaccountedObjects(conn);
        if (!problems.isEmpty())
            throw db::DbError(db::kCommandFailed, QStringLiteral("备份文件中有本程序无法恢复的数据：\n%1。")
                                                      .arg(problems.join(QStringLiteral("；\n"))));
        applyDdl(conn, DdlPart::Rest);
        // Tables newer than the backup start with their starting rows.
        for (const QString& name : accountSetSchema().seedTables)
            if (!loaded.contains(name))
                for (const QString& stmt : accountSetSchema().seeds.value(name))
                    executeSeed(conn, stmt);
        recordVersion(conn);
        t.commit();
        for (const QString& stmt : conn.backend().afterBulkLoad())
            conn.execute(stmt);
        // Its report role; it keeps to the database through the renames
        // that follow a restore under a passing name.
        db::ensureReportRole(conn);
    } catch (...) {
        try {
            backend->dropDatabase(master, dbName);
        } catch (...) {
        }
        throw;
    }
}

} // namespace

void restoreAccountSet(const db::ConnectionInfo& master, const QString& file, const QString& dbName)
{
    // Whatever goes wrong reaches the caller as a message; the database made
    // for the restore is gone by then.
    try {
        restoreInto(master, file, dbName);
    } catch (const db::DbError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw db::DbError(db::kCommandFailed, QStringLiteral("内存不足，无法恢复备份文件 %1。").arg(file));
    } catch (const std::exception& e) {
        throw db::DbError(db::kCommandFailed,
                          QStringLiteral("恢复备份文件 %1 时出错：%2").arg(file, QString::fromLocal8Bit(e.what())));
    }
}

QString templatePath()
{
    return qz::os::programDir() + QStringLiteral("/qzcwNew.qz");
}

} // namespace qz::database

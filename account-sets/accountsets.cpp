/*
 * Keeps the registry table tblTarnokInfo and the databases its rows name in step, using one shared
 * session that commands point at the master or at a set, open, use and close. Create and restore
 * meet in makeSet, which holds the store lock, fills a database under a temporary name and lets
 * registerSet add the row and the real name in one transaction; delete goes the opposite way, from
 * real name to temporary name to drop. Because unfinished work only ever carries a temporary name,
 * a sweep can clear it after a failure. Database errors travel as DbError up to the command, which
 * closes the connection before it shows a message.
 */
#include "account-sets/accountsets.h"

#include "common/inifile.h"
#include "database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/dbnames.h"
#include "platform/ui/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace qz::accountsets {

namespace {

const QString& title()
{
    return state().gTitle;
}

// Runs the event loop once even without a callback, so that a new text is painted before the next
// long call blocks the thread. Other queued events are delivered here too.
void setStatus(const StatusFn& status, const QString& text)
{
    if (status)
        status(text);
    QCoreApplication::processEvents();
}

// The server's catalogue as seen by the open master connection.
db::ConnectionInfo serverInfo(db::Connection& c)
{
    db::ConnectionInfo info = c.info();
    // info is a copy, so blanking the name leaves the open connection as it is. The backend's
    // store calls get the server this way and the database, where one is needed, as a separate
    // argument.
    info.database.clear();
    return info;
}

StepHook& stepHook()
{
    // Built on first use and handed out by reference, so setStepHook can assign to the very object
    // that step reads.
    static StepHook hook;
    return hook;
}

void step(const char* name)
{
    if (stepHook())
        stepHook()(QString::fromLatin1(name));
}

// Codes are compared without regard to case: with "a01" registered, "A01" counts as taken. makeSet
// asks once before the long fill, and registerSet asks again under the table lock.
bool codeRegistered(db::Connection& c, const QString& code)
{
    return !c.query(QStringLiteral("SELECT noid FROM tblTarnokInfo WHERE lower(fNumber) = lower(?)"), {code}).isEmpty();
}

// The registry table with its keys. A registry made before the keys existed
// gets them now; one whose rows already break them (two rows of one code)
// stays without, and the store-wide lock alone keeps new rows apart.
void ensureRegistry(db::Connection& c)
{
    // True means there is nothing left to do here. Otherwise the unique index statements of the
    // built-in script are tried on the table as it stands.
    if (database::ensureMasterRegistry(c))
        return;
    QFile f(QStringLiteral(":/qz/master/registry.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (const QString& stmt : db::splitStatements(QString::fromUtf8(f.readAll())))
        if (stmt.contains(QLatin1String("CREATE UNIQUE INDEX"), Qt::CaseInsensitive)) {
            // Each statement has its own try, so an index refused because of duplicate rows does
            // not keep the following ones from being made.
            try {
                c.execute(stmt);
            } catch (const db::DbError&) {
            }
        }
}

// Thrown to leave registerSet past its open transaction, which then ends without a commit. It is
// deliberately not a DbError, so handlers for database errors let it pass and makeSet can turn it
// into an ordinary result.
struct CodeTaken {};

// Gives the database built under a temporary name its real name and
// registers it, in one transaction that tests the code again: either both
// happen or neither.
void registerSet(db::Connection& c, const QString& temporary, const QString& code, const QString& name,
                 const QString& dbName, int emptyMax)
{
    const db::ConnectionInfo server = serverInfo(c);
    // Preparing happens before the transaction opens; only the statement it returns runs inside.
    // It may leave something beside the database, which is one reason why makeSet sweeps
    // afterwards.
    const db::Backend::Statement rename = c.backend().prepareRename(server, temporary, dbName);
    db::Transaction t(c);
    // Held until the transaction ends, so the code test, the reading of the highest noid and the
    // insert see no other writer in between.
    c.lockTable(QStringLiteral("tblTarnokInfo"));
    if (codeRegistered(c, code))
        throw CodeTaken{};
    // One above the highest number in use: with rows 3 and 7 the new row gets 8. An empty table
    // yields emptyMax + 1, so 1 for a created set and 2 for a restored one. Deleting the highest
    // row frees its number for the next set, so noid alone does not identify a set for good.
    const int noid = c.query(QStringLiteral("SELECT COALESCE(MAX(noid), ?) + 1 AS n FROM tblTarnokInfo"), {emptyMax})
                         .toInt(0, QStringLiteral("n"));
    c.execute(QStringLiteral("INSERT INTO tblTarnokInfo (fNumber, fName, fDescription, fDBName, fUserName, fPassword, "
                             "fDate, fVersion, fInUse, noid) VALUES (?, ?, '', ?, 'sa', '', ?, ?, 1, ?)"),
              {code, name, dbName, QDate::currentDate(), state().gVersion, noid});
    // Runs after the insert but in the same transaction: if the rename fails, the exception takes
    // the new row away with it.
    c.execute(rename.sql, rename.params);
    step("renaming");
    t.commit();
}

// Swallows every exception because it runs inside handlers and after finished work. An error
// thrown from here would hide the one being handled, or make a completed create look failed.
void sweepQuietly(db::Connection& c)
{
    try {
        c.backend().sweepLeftovers(serverInfo(c));
    } catch (...) {
    }
}

// The two refusals a user can correct by typing something else. Any other failure leaves makeSet
// as an exception.
enum class MakeResult { Made, NameTaken, CodeTaken };

// Fills a new database from file under a temporary name and registers it
// under dbName, all under the store-wide lock; whatever a failure leaves is
// swept before the lock is released. The name and the code are tested
// inside the lock.
MakeResult makeSet(db::Connection& c, const QString& file, const std::function<QString()>& dbName,
                   const QString& folder, const QString& code, const QString& name, int emptyMax,
                   const StatusFn& status, const QString& statusText, const PrepareFn& prepare = {})
{
    const db::ConnectionInfo server = serverInfo(c);
    auto& backend = c.backend();
    // Declared outside the try block, so the lock is still held while the handlers below sweep.
    // The sweep takes temporary names for leftovers; the lock keeps it away from a database that
    // another makeSet is still filling.
    const auto hold = backend.lockStore(server);
    backend.sweepLeftovers(server);
    step("locked");
    // The name comes from a callback so that it is looked up under the lock and not before. An
    // empty answer means the wanted name exists already; createStock uses this, while
    // restoreStock's callback goes on until it finds a free name.
    const QString target = dbName();
    if (target.isEmpty())
        return MakeResult::NameTaken;
    ensureRegistry(c);
    // Spares the user the long fill when the code is plainly taken. The test that decides is the
    // one in registerSet, made with the registry table locked.
    if (codeRegistered(c, code))
        return MakeResult::CodeTaken;
    setStatus(status, statusText);
    const QString temporary = db::temporaryDatabaseName();
    try {
        // A new set is made in the same way as a restored one: createStock passes the blank
        // template as file, restoreStock the chosen backup. The data goes in under the temporary
        // name, so a half-filled database never carries a real one.
        c.call(QStringLiteral("sp_WQ_RestoreDb"), {file, temporary, folder});
        step("filled");
        // Must come before registerSet: if prepare throws, there is no registry row yet and the
        // sweep below removes all there is.
        if (prepare) {
            prepare(temporary);
            step("prepared");
        }
        registerSet(c, temporary, code, name, target, emptyMax);
        sweepQuietly(c); // the names the files carried before the rename
    } catch (const CodeTaken&) {
        sweepQuietly(c);
        return MakeResult::CodeTaken;
    } catch (...) {
        // Catches every type, since prepare and the step hook may throw something other than
        // DbError. The bare throw passes on the original exception unchanged after the sweep.
        sweepQuietly(c);
        throw;
    }
    step("registered");
    return MakeResult::Made;
}

// Ends the folder with a separator so that a file name can be appended directly: "D:/data" becomes
// "D:/data/", while "D:\data\" and an empty text stay as they are.
QString folderArg(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

// Every value except NULL comes out as quoted text, numbers included: 12.5 gives '12.5' and O'Neil
// gives 'O''Neil'.
QString sqlLiteral(const QVariant& v, db::ColumnKind kind)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    QString text;
    switch (kind) {
    case db::ColumnKind::DateTime: {
        // Midnight is written as a bare date, so 2024-03-01 00:00:00 gives '2024-03-01' and 08:30
        // on that day gives '2024-03-01 08:30:00'. A value that cannot be read as a date keeps its
        // own text.
        const QDateTime d = db::Recordset::toDateTime(v);
        if (!d.isValid())
            text = db::Recordset::toText(v);
        else if (d.time() == QTime(0, 0))
            text = d.date().toString(QStringLiteral("yyyy-MM-dd"));
        else
            text = d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        break;
    }
    case db::ColumnKind::Numeric:
    case db::ColumnKind::Real:
        text = qz::Decimal::fromVariant(v).toString();
        break;
    default:
        text = db::Recordset::toText(v);
        break;
    }
    // Truth values are written as the digits 1 and 0, whichever way their letters are cased.
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("'1'");
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("'0'");
    // Quotes inside the text are doubled before the outer pair is added; the other way round the
    // outer quotes would be doubled as well.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

bool loadRegistry(QWidget* parent, QVector<RegistryRow>* rows)
{
    // Selects the master before opening, since the session is shared and an export points it at a
    // single set.
    useMaster();
    if (!openDB(parent))
        return false;
    try {
        auto& c = session().conn();
        // Rows are gathered in a local list and handed over after the whole read has succeeded, so
        // on failure the caller's list keeps its old content.
        QVector<RegistryRow> out;
        if (c.tableExists(QStringLiteral("tblTarnokInfo"))) {
            const db::Recordset rs = c.query(QStringLiteral(
                "SELECT noid, fNumber, fName, fDBName, fDescription, fDate, fVersion, fInUse FROM tblTarnokInfo "
                "ORDER BY fDate"));
            for (int r = 0; r < rs.count(); ++r) {
                RegistryRow row;
                row.noid = rs.toInt(r, QStringLiteral("noid"));
                row.code = rs.text(r, QStringLiteral("fNumber"));
                row.name = rs.text(r, QStringLiteral("fName"));
                row.dbName = rs.text(r, QStringLiteral("fDBName"));
                row.description = rs.text(r, QStringLiteral("fDescription"));
                row.date = rs.toDateTime(r, QStringLiteral("fDate"));
                row.version = rs.text(r, QStringLiteral("fVersion"));
                // A NULL is left as a null QVariant, which usable() counts as usable. Reading it
                // as a number would risk turning it into 0, which means disabled.
                if (!rs.isNull(r, QStringLiteral("fInUse")))
                    row.inUse = rs.toInt64(r, QStringLiteral("fInUse"));
                out.append(row);
            }
        }
        closeDB();
        *rows = out;
        return true;
    } catch (const db::DbError& e) {
        // Closed before the message, so the connection is not held open for as long as the user
        // leaves the box on the screen.
        closeDB();
        ui::warn(parent, title(), e.text());
        return false;
    }
}

bool setInUse(QWidget* parent, int noid, int inUse)
{
    useMaster();
    if (!openDB(parent))
        return false;
    try {
        // The count of changed rows is the only sign that the row still exists; no separate query
        // is made first.
        const int n = session().conn().execute(QStringLiteral("UPDATE tblTarnokInfo SET fInUse = ? WHERE noid = ?"),
                                               {inUse, noid});
        closeDB();
        if (n == 0) {
            ui::warn(parent, title(), QStringLiteral("该账套已不存在，没有任何改动！"));
            return false;
        }
        ui::info(parent, title(), inUse == 0 ? QStringLiteral("禁用成功!") : QStringLiteral("账套恢复使用！"));
        return true;
    } catch (const db::DbError& e) {
        closeDB();
        ui::critical(parent, title(), e.text());
        return false;
    }
}

namespace {

struct Outcome {
    DeleteResult result;
    QString message;
};

// The delete's work under the store-wide lock; the caller shows the message
// once the lock is released. The registry row goes in one transaction with
// the database's move to a temporary name; the drop that follows, or the
// next sweep when the program dies first, removes the database.
Outcome dropAndUnregister(db::Connection& c, const RegistryRow& row)
{
    // Returned from three places: the test before the move, a failed preparation and a failed
    // transaction. A set opened in the meantime thus gives this message and not a raw database
    // error.
    const Outcome busy{DeleteResult::Failed, QStringLiteral("账套正在使用中，不能删除！")};
    auto& backend = c.backend();
    const db::ConnectionInfo server = serverInfo(c);
    const auto hold = backend.lockStore(server);
    // A failing sweep does not stop a delete, whereas in makeSet the same failure ends the create.
    sweepQuietly(c); // what an earlier run that died left behind
    // The row the list showed: its number and its database both.
    const QString where = QStringLiteral(" FROM tblTarnokInfo WHERE noid = ? AND fDBName = ?");
    // Both values must match because a freed noid can be given out again. If set 8 was deleted and
    // another set has since become number 8, the database name differs and nothing is touched.
    if (c.query(QStringLiteral("SELECT noid") + where, {row.noid, row.dbName}).isEmpty())
        return {DeleteResult::NothingChanged, QStringLiteral("该账套已不存在，没有任何改动！")};
    QString doomed;
    // Stays empty when the row names no database or the database is gone. Then just the registry
    // row is removed, so such an entry can still be taken off the list.
    std::optional<db::Backend::Statement> rename;
    if (!row.dbName.trimmed().isEmpty() && backend.databaseExists(server, row.dbName)) {
        if (backend.databaseInUse(server, row.dbName))
            return busy;
        doomed = db::temporaryDatabaseName();
        try {
            rename = backend.prepareRename(server, row.dbName, doomed);
        } catch (const db::DbError&) {
            // Someone may have opened the set after the test above, so a failed preparation asks
            // again before the error is passed on.
            if (backend.databaseInUse(server, row.dbName))
                return busy;
            throw;
        }
    }
    try {
        // The transaction lives inside the try block, so it has already ended without a commit
        // when the handler below sweeps and asks whether the set is in use.
        db::Transaction t(c);
        c.execute(QStringLiteral("DELETE") + where, {row.noid, row.dbName});
        if (rename)
            c.execute(rename->sql, rename->params);
        step("unregistering");
        t.commit();
    } catch (const db::DbError&) {
        sweepQuietly(c); // what the prepared move left beside the database
        if (!doomed.isEmpty() && backend.databaseInUse(server, row.dbName))
            return busy;
        throw;
    }
    step("unregistered");
    if (!doomed.isEmpty()) {
        // From here on the set is off the list and the answer is Deleted, whether or not the drop
        // works.
        try {
            backend.dropDatabase(server, doomed);
        } catch (const db::DbError&) {
            // Gone from the list; the next sweep removes the database.
        }
        // Clears what the move left beside the database, and tries again at once if the drop has
        // just failed.
        sweepQuietly(c);
    }
    return {DeleteResult::Deleted, QStringLiteral("账套删除成功")};
}

} // namespace

DeleteResult deleteStock(QWidget* parent, const RegistryRow& row)
{
    useMaster();
    if (!openDB(parent))
        return DeleteResult::Failed;
    Outcome out;
    try {
        // The store lock is a local of the called function, so it is free again before any message
        // box opens.
        out = dropAndUnregister(session().conn(), row);
    } catch (const db::DbError& e) {
        out = {DeleteResult::Failed, e.text()};
    }
    closeDB();
    if (out.result == DeleteResult::Deleted)
        ui::info(parent, title(), out.message);
    else
        ui::warn(parent, title(), out.message);
    return out.result;
}

bool backupStock(QWidget* parent, const QString& dbName, const QString& path, const StatusFn& status)
{
    useMaster();
    if (!openDB(parent))
        return false;
    try {
        setStatus(status, QStringLiteral("正在备份账套..."));
        const db::ProcResult r = session().conn().call(QStringLiteral("sp_WQ_backupStock"), {dbName, path});
        // The result is held in r, so its output value can still be read after the connection has
        // closed.
        closeDB();
        setStatus(status, QStringLiteral("提示"));
        const QVariant out = r.output(QStringLiteral("@intReturn"));
        // Failure is reported in two ways: by an exception, or by an output of NULL or -1. Any
        // other number, 0 included, counts as success.
        if (out.isNull() || out.toLongLong() == -1) {
            ui::warn(parent, title(), QStringLiteral("备份失败!"));
            return false;
        }
        ui::info(parent, title(), QStringLiteral("备份成功!"));
        return true;
    } catch (const db::DbError& e) {
        closeDB();
        setStatus(status, QStringLiteral("提示"));
        ui::warn(parent, title(), e.text());
        return false;
    }
}

QStringList exportTables()
{
    // exportData writes the tables in this order, so the order here is the order of the statements
    // in the file.
    return QStringLiteral("tblDetailShowInfo,tblTableInfo,tblViewDesc,tblSystemPrivillenge,tblUser,tblMaxBillNo,tblParam,"
                          "tblFindInfoEntry2,tblFindInfoEntry,tblFindInfo,tblItemClass,tblReportKey,tblPrintParam,"
                          "tblJZType,tblAccount2,tblAccount1,tblDataSource,tblVoucherTempTrans,tblAccountType,"
                          "tblVoucherKey,tblUserGroup")
        .split(QLatin1Char(','));
}

QString defaultExportPath()
{
    return QFileInfo(common::AppProfileName()).absolutePath() + QStringLiteral("/a.sql");
}

bool exportData(QWidget* parent, const QString& dbName, const QString& path)
{
    // Points the shared session at the set. Each way out of this function calls useMaster again,
    // so that later commands find the registry.
    useAccountSet(dbName);
    if (!openDB(parent)) {
        useMaster();
        return false;
    }
    try {
        auto& c = session().conn();
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QSaveFile writes to a temporary file and replaces path only on commit, so an export that
        // fails half way leaves an earlier file as it was.
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            throw db::DbError(db::kCommandFailed, QStringLiteral("无法写入文件 %1: %2").arg(path, f.errorString()));
        for (const QString& table : exportTables()) {
            if (!c.tableExists(table))
                continue;
            const QVector<db::ColumnDef> cols = c.columns(table);
            QStringList names;
            for (const auto& col : cols)
                names << col.name;
            // The columns are selected by name in the order of cols, so value k of a row belongs
            // to cols[k] and gets the literal form of that kind.
            const db::Recordset rs = c.query(QStringLiteral("SELECT %1 FROM %2").arg(names.join(QLatin1Char(',')), table));
            const QString head = QStringLiteral("insert into ") + table + QLatin1Char('(') + names.join(QLatin1Char(','))
                + QStringLiteral(") values(");
            for (int r = 0; r < rs.count(); ++r) {
                QStringList values;
                for (int k = 0; k < cols.size(); ++k)
                    values << sqlLiteral(rs.value(r, k), cols[k].kind);
                f.write((head + values.join(QLatin1Char(',')) + QStringLiteral(")\r\n")).toUtf8());
            }
        }
        // Also reports failed writes from the loop above, because QSaveFile remembers a write
        // error and then refuses to commit.
        if (!f.commit())
            throw db::DbError(db::kCommandFailed, QStringLiteral("无法写入文件 %1: %2").arg(path, f.errorString()));
        closeDB();
        useMaster();
        ui::info(parent, title(), QStringLiteral("导出成功!"));
        return true;
    } catch (const db::DbError& e) {
        closeDB();
        // Worded before useMaster, while the manager still points at the set that the error is
        // about.
        const QString text = accountSetErrorText(e);
        useMaster();
        ui::warn(parent, title(), text);
        return false;
    }
}

QString proposedDatabaseName(const QDateTime& now)
{
    // Exact to the hour: 14:30 on 5 March 2024 gives "QZ2024030514". A second proposal within that
    // hour is the same, and createStock refuses it once the first database exists.
    return QStringLiteral("QZ") + now.toString(QStringLiteral("yyyyMMddHH"));
}

bool checkNewStockInput(QWidget* parent, const QString& code, const QString& name, const QString& dbName,
                        const QString& folder, InputField* focus, const StatusFn& status)
{
    const struct { QString text; const char* message; InputField field; } checks[] = {
        {code, "请输入账套代码!", InputField::Code},
        {name, "请输入账套名称!", InputField::Name},
        {dbName, "请输入数据库名称!", InputField::DbName},
    };
    // Stops at the first field that is empty or only blanks, so the user gets one message and the
    // focus goes to that field.
    for (const auto& ch : checks)
        if (ch.text.trimmed().isEmpty()) {
            ui::warn(parent, title(), QString::fromUtf8(ch.message));
            if (focus)
                *focus = ch.field;
            return false;
        }
    return createStock(parent, code.trimmed(), name.trimmed(), dbName.trimmed(), folder, focus, status);
}

bool createStock(QWidget* parent, const QString& code, const QString& name, const QString& dbName,
                 const QString& folder, InputField* focus, const StatusFn& status, const PrepareFn& prepare)
{
    if (focus)
        *focus = InputField::None;
    // Always answers false, so a refusal is a single return statement. It expects the connection
    // to be open and closes it before the message is shown.
    auto refuse = [&](const QString& message, InputField field) {
        closeDB();
        setStatus(status, QStringLiteral("提示"));
        ui::warn(parent, title(), message);
        if (focus)
            *focus = field;
        return false;
    };
    // Worked out first but reported after opening, so a server that cannot be reached is shown
    // ahead of a bad name.
    const QString nameProblem = db::databaseNameProblem(dbName);
    useMaster();
    if (!openDB(parent))
        return false;
    if (!nameProblem.isEmpty())
        return refuse(nameProblem, InputField::DbName);
    const QString taken = QStringLiteral("数据库名称已经存在!请重新输入");
    // Taken outside the try block because the handler needs it too; the connection stays open
    // until refuse or the success path closes it.
    auto& c = session().conn();
    try {
        const MakeResult r = makeSet(
            c, database::templatePath(),
            [&]() { return c.backend().databaseExists(serverInfo(c), dbName) ? QString() : dbName; },
            folderArg(folder), code, name, 0, status, QStringLiteral("正在新建账套..."), prepare);
        if (r == MakeResult::NameTaken)
            return refuse(taken, InputField::DbName);
        if (r == MakeResult::CodeTaken)
            return refuse(QStringLiteral("账套代码已经存在,请重新输入!"), InputField::Code);
        setStatus(status, QStringLiteral("提示"));
        closeDB();
        return true;
    } catch (const db::DbError& e) {
        // A name another server user took meanwhile shows as ours does.
        bool nameTaken = false;
        // This question can fail as well, for instance when the connection is lost. Then nameTaken
        // stays false and the first error is the one shown.
        try {
            nameTaken = c.backend().databaseExists(serverInfo(c), dbName);
        } catch (const db::DbError&) {
        }
        if (nameTaken)
            return refuse(taken, InputField::DbName);
        return refuse(e.text(), InputField::None);
    }
}

QString restoreDatabaseName(const QDateTime& now)
{
    // Exact to the second: 14:30:07 on 5 March 2024 gives "Qz20240305143007".
    return QStringLiteral("Qz") + now.toString(QStringLiteral("yyyyMMddHHmmss"));
}

bool checkRestoreInput(QWidget* parent, const QString& code, const QString& name, InputField* focus)
{
    if (code.trimmed().isEmpty()) {
        ui::warn(parent, title(), QStringLiteral("请输入账套代码!"));
        if (focus)
            *focus = InputField::Code;
        return false;
    }
    if (name.trimmed().isEmpty()) {
        ui::warn(parent, title(), QStringLiteral("请输入账套名称!"));
        if (focus)
            *focus = InputField::Name;
        return false;
    }
    // focus is reset only when both checks pass; a failed check has already set it to its own
    // field.
    if (focus)
        *focus = InputField::None;
    return true;
}

bool restoreStock(QWidget* parent, const QString& code, const QString& name, const QString& file,
                  const QString& folder, const StatusFn& status, const QDateTime& now)
{
    useMaster();
    if (!openDB(parent))
        return false;
    auto fail = [&](const QString& message) {
        closeDB();
        setStatus(status, QStringLiteral("提示"));
        ui::warn(parent, title(), message);
        return false;
    };
    try {
        auto& c = session().conn();
        // The generated name, or the first free one after it.
        auto freeName = [&]() {
            // Tries the base name, then base_2, base_3 and so on. makeSet calls this under the
            // store lock, so no other create or restore can take the name found.
            const QString base = restoreDatabaseName(now);
            QString dbName = base;
            for (int i = 2; c.backend().databaseExists(serverInfo(c), dbName); ++i)
                dbName = base + QLatin1Char('_') + QString::number(i);
            return dbName;
        };
        const MakeResult r = makeSet(c, file, freeName, folderArg(folder), code.trimmed(), name.trimmed(), 1, status,
                                     QStringLiteral("正在恢复账套..."));
        // freeName never answers with an empty name, so the one refusal left is a code that is
        // taken.
        if (r != MakeResult::Made)
            return fail(QStringLiteral("账套代码已经存在,请重新输入!"));
        closeDB();
        setStatus(status, QStringLiteral("提示"));
        ui::info(parent, title(), QStringLiteral("账套恢复成功!"));
        return true;
    } catch (const db::DbError& e) {
        return fail(e.text());
    }
}

void setStepHook(StepHook hook)
{
    stepHook() = std::move(hook);
}

void sweepLeftovers()
{
    try {
        // Works from the connection string alone and does not open the shared session, so it needs
        // no closeDB.
        const db::ConnectionInfo info = db::ConnectionInfo::parse(state().gMasterConnectionString);
        db::ConnectionInfo server = info;
        server.database.clear();
        db::backendFor(info.server)->sweepLeftovers(server);
    } catch (...) {
        // The list's first load shows why the server cannot be reached.
    }
}

QString databaseFolder()
{
    try {
        const db::ConnectionInfo info = db::ConnectionInfo::parse(state().gMasterConnectionString);
        if (db::isEmbeddedServer(info.server))
            return db::embeddedDataDir();
    } catch (...) {
    }
    // Reached for a database server and also when the connection string cannot be parsed.
    // databaseFolderText treats both alike and names the server.
    return {};
}

QString databaseFolderText()
{
    const QString folder = databaseFolder();
    if (!folder.isEmpty())
        return QDir::toNativeSeparators(folder);
    QString server;
    try {
        // Parsed afresh, since databaseFolder gives back no server name. If parsing fails, the
        // text is shown with the name left blank.
        server = db::ConnectionInfo::parse(state().gMasterConnectionString).server.trimmed();
    } catch (...) {
    }
    return QStringLiteral("由数据库服务器 %1 保存").arg(server);
}

} // namespace qz::accountsets

// The procedures of the server's catalogue database: restoring a backup file
// into a new account-set database, and backing an account set up into a file.
// Both work with the portable backup format of the database layer (".qz").
#include "database/schema.h"

#include "platform/db/connection.h"
#include "platform/db/dbnames.h"
#include "platform/db/procedures.h"

#include <QFileInfo>

namespace qz::database {

namespace {

using db::DbError;
using db::ProcParam;
using db::ProcResult;
using db::ProcScope;
using db::ProcSignature;

QString textArg(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// sp_WQ_RestoreDb (@bkfile, @dbname, @dbpath, @retype, @filenumber,
// @overexist, @killuser, @password).
//
// Our backup files hold one full backup set each, so:
// - @dbname empty or NULL: the backup file's name without its extension;
// - @dbpath is accepted and not used: the server keeps the files of its
//   databases in its own storage (the embedded store's data folder, or the
//   PostgreSQL cluster);
// - @retype: only "DB" (full restore, the default) exists; "DBNOR", "DF" and
//   "LOG" are refused;
// - @filenumber: only set 1 (the default) exists;
// - @overexist and @killuser: a restore never replaces an existing database,
//   whatever they say, so no connection of another user is ever ended; a
//   target name that exists is refused;
// - @password: our backups carry no media password; a non-empty one is
//   refused.
//
// The database is filled under a temporary name and renamed when complete,
// all under the store-wide lock, so a restore that dies leaves nothing but a
// temporary database, removed by the next sweep. A caller that passes a
// temporary name itself (the account-set manager, which renames the set in
// one transaction with its registry row) gets the database under that name.
ProcResult restoreDb(db::Connection& master, const QVariantList& in)
{
    const QString file = textArg(in.value(0));
    QString name = textArg(in.value(1)).trimmed();
    const QString retype = textArg(in.value(3)).trimmed();
    const QVariant fileNumber = in.value(4);
    const QString password = textArg(in.value(7));

    if (file.trimmed().isEmpty())
        throw DbError(db::kCommandFailed, QStringLiteral("没有指定备份文件。"));
    if (!retype.isEmpty() && retype.compare(QLatin1String("DB"), Qt::CaseInsensitive) != 0)
        throw DbError(db::kCommandFailed,
                      QStringLiteral("不支持的恢复方式 '%1'：账套备份文件只包含完整备份。").arg(retype));
    if (!fileNumber.isNull() && fileNumber.toLongLong() != 1)
        throw DbError(db::kCommandFailed,
                      QStringLiteral("备份文件中没有第 %1 个备份集：每个账套备份文件只有一个备份集。").arg(fileNumber.toLongLong()));
    if (!password.isEmpty())
        throw DbError(db::kCommandFailed, QStringLiteral("账套备份文件没有介质密码。"));
    if (name.isEmpty())
        name = QFileInfo(file).completeBaseName();
    if (name.isEmpty())
        throw DbError(db::kCommandFailed, QStringLiteral("没有指定要恢复的数据库名称。"));

    db::ConnectionInfo info = master.info();
    info.database.clear();
    auto& backend = master.backend();
    if (db::isTemporaryDatabaseName(name)) {
        restoreAccountSet(info, file, name);
        return {};
    }
    const auto hold = backend.lockStore(info);
    backend.sweepLeftovers(info);
    db::checkNewDatabaseName(name, backend.databaseExists(info, name));
    const QString temporary = db::temporaryDatabaseName();
    restoreAccountSet(info, file, temporary);
    try {
        const db::Backend::Statement rename = backend.prepareRename(info, temporary, name);
        db::Transaction t(master);
        master.execute(rename.sql, rename.params);
        t.commit();
    } catch (...) {
        try {
            backend.sweepLeftovers(info);
        } catch (...) {
        }
        throw;
    }
    try {
        backend.sweepLeftovers(info); // the names the files carried before the rename
    } catch (...) {
    }
    return {};
}

// sp_WQ_backupStock (@dbName, @strPath, @intReturn output): a full backup of
// one account set into the file, replacing an existing file atomically.
// @intReturn is 1 on success; a failure reaches the caller as the server's
// error.
ProcResult backupStock(db::Connection& master, const QVariantList& in)
{
    const QString name = textArg(in.value(0)).trimmed();
    const QString path = textArg(in.value(1));
    if (name.isEmpty() || name.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0)
        throw DbError(db::kCommandFailed, QStringLiteral("数据库 '%1' 不是账套数据库，不能备份。").arg(name));
    if (path.trimmed().isEmpty())
        throw DbError(db::kCommandFailed, QStringLiteral("没有指定备份文件。"));
    db::ConnectionInfo info = master.info();
    info.database = name;
    db::Connection set;
    set.open(info);
    bool accountSet = false;
    try {
        accountSet = set.tableExists(QStringLiteral("qz_schema"));
    } catch (const DbError& e) {
        throw DbError(db::kCommandFailed,
                      QStringLiteral("数据库 '%1' 已损坏或不是账套数据库，不能备份。\n%2").arg(name, e.text()));
    }
    if (!accountSet)
        throw DbError(db::kCommandFailed, QStringLiteral("数据库 '%1' 不是账套数据库，不能备份。").arg(name));
    // The writer works in a temporary file of its own beside the target and
    // sweeps only its own leftovers: no other file is touched.
    backupAccountSet(set, path);
    ProcResult r;
    r.setOutput(QStringLiteral("@intReturn"), qlonglong(1));
    return r;
}

const bool registered = [] {
    auto& reg = db::ProcedureRegistry::global();
    reg.add(ProcSignature{QStringLiteral("sp_WQ_RestoreDb"),
                          {ProcParam{QStringLiteral("@bkfile")}, ProcParam{QStringLiteral("@dbname")},
                           ProcParam{QStringLiteral("@dbpath")}, ProcParam{QStringLiteral("@retype")},
                           ProcParam{QStringLiteral("@filenumber")}, ProcParam{QStringLiteral("@overexist")},
                           ProcParam{QStringLiteral("@killuser")}, ProcParam{QStringLiteral("@password")}},
                          false, ProcScope::Master, false},
            restoreDb);
    reg.add(ProcSignature{QStringLiteral("sp_WQ_backupStock"),
                          {ProcParam{QStringLiteral("@dbName")}, ProcParam{QStringLiteral("@strPath")},
                           ProcParam{QStringLiteral("@intReturn"), true}},
                          false, ProcScope::Master, false},
            backupStock);
    return true;
}();

} // namespace

} // namespace qz::database

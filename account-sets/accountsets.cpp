#include "account-sets/accountsets.h"

#include "common/inifile.h"
#include "database/schema.h"
#include "platform/db/connection.h"
#include "platform/ui/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace qz::accountsets {

namespace {

const QString& title()
{
    return state().gTitle;
}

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
    info.database.clear();
    return info;
}

bool codeRegistered(db::Connection& c, const QString& code)
{
    return !c.query(QStringLiteral("SELECT noid FROM tblTarnokInfo WHERE lower(fNumber) = lower(?)"), {code}).isEmpty();
}

struct CodeTaken {};

// Registers a set whose database exists, in one transaction that tests the
// code again (another manager may have taken it meanwhile).
void registerSet(db::Connection& c, const QString& code, const QString& name, const QString& dbName, int emptyMax)
{
    db::Transaction t(c);
    if (codeRegistered(c, code))
        throw CodeTaken{};
    const int noid = c.query(QStringLiteral("SELECT COALESCE(MAX(noid), ?) + 1 AS n FROM tblTarnokInfo"), {emptyMax})
                         .toInt(0, QStringLiteral("n"));
    c.execute(QStringLiteral("INSERT INTO tblTarnokInfo (fNumber, fName, fDescription, fDBName, fUserName, fPassword, "
                             "fDate, fVersion, fInUse, noid) VALUES (?, ?, '', ?, 'sa', '', ?, ?, 1, ?)"),
              {code, name, dbName, QDate::currentDate(), state().gVersion, noid});
    t.commit();
}

void dropQuietly(db::Connection& c, const QString& dbName)
{
    try {
        c.backend().dropDatabase(serverInfo(c), dbName);
    } catch (...) {
    }
}

// Makes dbName from file through sp_WQ_RestoreDb and registers it; on any
// failure after the database was made, drops it again. Answers false after
// "账套代码已经存在,请重新输入!" when the code was taken meanwhile.
bool restoreAndRegister(db::Connection& c, const QString& file, const QString& dbName, const QString& folder,
                        const QString& code, const QString& name, int emptyMax)
{
    c.call(QStringLiteral("sp_WQ_RestoreDb"), {file, dbName, folder});
    try {
        registerSet(c, code, name, dbName, emptyMax);
    } catch (const CodeTaken&) {
        dropQuietly(c, dbName);
        return false;
    } catch (...) {
        dropQuietly(c, dbName);
        throw;
    }
    return true;
}

QString folderArg(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

QString sqlLiteral(const QVariant& v, db::ColumnKind kind)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    QString text;
    switch (kind) {
    case db::ColumnKind::DateTime: {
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
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("'1'");
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("'0'");
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

bool loadRegistry(QWidget* parent, QVector<RegistryRow>* rows)
{
    useMaster();
    if (!openDB(parent))
        return false;
    try {
        auto& c = session().conn();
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
                if (!rs.isNull(r, QStringLiteral("fInUse")))
                    row.inUse = rs.toInt64(r, QStringLiteral("fInUse"));
                out.append(row);
            }
        }
        closeDB();
        *rows = out;
        return true;
    } catch (const db::DbError& e) {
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

DeleteResult deleteStock(QWidget* parent, const RegistryRow& row)
{
    useMaster();
    if (!openDB(parent))
        return DeleteResult::Failed;
    try {
        auto& c = session().conn();
        const db::Recordset rs = c.query(QStringLiteral("SELECT fDBName FROM tblTarnokInfo WHERE noid = ?"), {row.noid});
        if (rs.isEmpty()) {
            closeDB();
            ui::warn(parent, title(), QStringLiteral("该账套已不存在，没有任何改动！"));
            return DeleteResult::NothingChanged;
        }
        const QString dbName = rs.text(0, QStringLiteral("fDBName"));
        const db::ConnectionInfo server = serverInfo(c);
        if (!dbName.trimmed().isEmpty() && c.backend().databaseExists(server, dbName)) {
            if (c.backend().databaseInUse(server, dbName)) {
                closeDB();
                ui::warn(parent, title(), QStringLiteral("账套正在使用中，不能删除！"));
                return DeleteResult::Failed;
            }
            c.backend().dropDatabase(server, dbName);
        }
        c.execute(QStringLiteral("DELETE FROM tblTarnokInfo WHERE noid = ?"), {row.noid});
        closeDB();
        ui::info(parent, title(), QStringLiteral("账套删除成功"));
        return DeleteResult::Deleted;
    } catch (const db::DbError& e) {
        closeDB();
        ui::warn(parent, title(), e.text());
        return DeleteResult::Failed;
    }
}

bool backupStock(QWidget* parent, const QString& dbName, const QString& path, const StatusFn& status)
{
    useMaster();
    if (!openDB(parent))
        return false;
    try {
        setStatus(status, QStringLiteral("正在备份账套..."));
        const db::ProcResult r = session().conn().call(QStringLiteral("sp_WQ_backupStock"), {dbName, path});
        closeDB();
        setStatus(status, QStringLiteral("提示"));
        const QVariant out = r.output(QStringLiteral("@intReturn"));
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
    useAccountSet(dbName);
    if (!openDB(parent)) {
        useMaster();
        return false;
    }
    try {
        auto& c = session().conn();
        QDir().mkpath(QFileInfo(path).absolutePath());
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
        if (!f.commit())
            throw db::DbError(db::kCommandFailed, QStringLiteral("无法写入文件 %1: %2").arg(path, f.errorString()));
        closeDB();
        useMaster();
        ui::info(parent, title(), QStringLiteral("导出成功!"));
        return true;
    } catch (const db::DbError& e) {
        closeDB();
        useMaster();
        ui::warn(parent, title(), e.text());
        return false;
    }
}

QString proposedDatabaseName(const QDateTime& now)
{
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
                 const QString& folder, InputField* focus, const StatusFn& status)
{
    if (focus)
        *focus = InputField::None;
    useMaster();
    if (!openDB(parent))
        return false;
    auto refuse = [&](const QString& message, InputField field) {
        closeDB();
        setStatus(status, QStringLiteral("提示"));
        ui::warn(parent, title(), message);
        if (focus)
            *focus = field;
        return false;
    };
    try {
        auto& c = session().conn();
        if (c.backend().databaseExists(serverInfo(c), dbName))
            return refuse(QStringLiteral("数据库名称已经存在!请重新输入"), InputField::DbName);
        database::ensureMasterRegistry(c);
        if (codeRegistered(c, code))
            return refuse(QStringLiteral("账套代码已经存在,请重新输入!"), InputField::Code);
        setStatus(status, QStringLiteral("正在新建账套..."));
        if (!restoreAndRegister(c, database::templatePath(), dbName, folderArg(folder), code, name, 0))
            return refuse(QStringLiteral("账套代码已经存在,请重新输入!"), InputField::Code);
        setStatus(status, QStringLiteral("提示"));
        closeDB();
        return true;
    } catch (const db::DbError& e) {
        return refuse(e.text(), InputField::None);
    }
}

QString restoreDatabaseName(const QDateTime& now)
{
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
        database::ensureMasterRegistry(c);
        const QString base = restoreDatabaseName(now);
        QString dbName = base;
        for (int i = 2; c.backend().databaseExists(serverInfo(c), dbName); ++i)
            dbName = base + QLatin1Char('_') + QString::number(i);
        const QString trimmedCode = code.trimmed();
        if (codeRegistered(c, trimmedCode))
            return fail(QStringLiteral("账套代码已经存在,请重新输入!"));
        setStatus(status, QStringLiteral("正在恢复账套..."));
        if (!restoreAndRegister(c, file, dbName, folderArg(folder), trimmedCode, name.trimmed(), 1))
            return fail(QStringLiteral("账套代码已经存在,请重新输入!"));
        closeDB();
        setStatus(status, QStringLiteral("提示"));
        ui::info(parent, title(), QStringLiteral("账套恢复成功!"));
        return true;
    } catch (const db::DbError& e) {
        return fail(e.text());
    }
}

} // namespace qz::accountsets

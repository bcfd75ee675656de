#pragma once
// The account-set list's routines: loading the registry, disable, enable for
// use, delete, backup, the "a.sql" export, creating a set from the blank
// template and restoring one from a backup file. Each works on the manager's
// connection (manager.h), shows its own messages with the program's title and
// closes the connection when it ends.
#include "account-sets/manager.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QWidget;

namespace qz::accountsets {

// One row of the registry tblTarnokInfo.
struct RegistryRow {
    int noid = 0;
    QString code;        // fNumber
    QString name;        // fName
    QString dbName;      // fDBName
    QString description; // fDescription
    QDateTime date;      // fDate
    QString version;     // fVersion, empty when NULL
    QVariant inUse;      // fInUse: NULL or 1 usable

    bool usable() const { return inUse.isNull() || inUse.toLongLong() == 1; }
    QString statusText() const { return usable() ? QStringLiteral("可用") : QStringLiteral("禁用"); }
};

// Reads every registry row ordered by fDate. A registry table that does not
// exist gives an empty list without a message. Answers false (after a shown
// message) when the connection or the read fails.
bool loadRegistry(QWidget* parent, QVector<RegistryRow>* rows);

// Sets fInUse of the row (0 disable, 1 enable for use) and shows "禁用成功!"
// or "账套恢复使用！". A row another manager removed meanwhile shows that
// nothing changed. Answers true when the row was changed.
bool setInUse(QWidget* parent, int noid, int inUse);

enum class DeleteResult { Deleted, NothingChanged, Failed };
// Deletes the set (after the caller asked) under the store-wide lock: the row
// must still hold the list's number and database name; refused while the set
// is in use ("账套正在使用中，不能删除！"). The registry row goes in one
// transaction with the database's move to a temporary name, which is then
// dropped: a program that dies half way leaves the set whole and listed, or
// gone (its database under a temporary name, which the next sweep removes).
DeleteResult deleteStock(QWidget* parent, const RegistryRow& row);

// Backs the set up into path through sp_WQ_backupStock; an existing file is
// replaced atomically. Shows "备份成功!" or "备份失败!" / the error.
bool backupStock(QWidget* parent, const QString& dbName, const QString& path, const StatusFn& status = {});

// The tables of the "a.sql" export, in their order.
QStringList exportTables();
// Where the export writes by default: the Qz folder of the user's
// configuration folder.
QString defaultExportPath();
// Writes the rows of the export tables of the set into path (UTF-8), one
// insert statement per row; tables the set does not have are skipped.
// Shows "导出成功!".
bool exportData(QWidget* parent, const QString& dbName, const QString& path);

// ---- new account set ----

enum class InputField { None, Code, Name, DbName };

// "QZ" + yyyyMMddHH, the database name proposed when the window loads.
QString proposedDatabaseName(const QDateTime& now = QDateTime::currentDateTime());

// The checks of the new-account-set window, then createStock with the
// trimmed texts.
bool checkNewStockInput(QWidget* parent, const QString& code, const QString& name, const QString& dbName,
                        const QString& folder, InputField* focus = nullptr, const StatusFn& status = {});
// Work on a new set's database under its temporary name, after the template
// has filled it and before it gets its name and registry row; it throws
// DbError to give the set up. (The demo data enable their set here, so that
// no program that dies half way leaves a listed set that was never enabled.)
using PrepareFn = std::function<void(const QString& temporaryDbName)>;
// Makes the database from the blank template, then (with prepare) works on
// it, then registers it. On any failure nothing is left behind: no registry
// row without a database and no database without a row.
bool createStock(QWidget* parent, const QString& code, const QString& name, const QString& dbName,
                 const QString& folder, InputField* focus = nullptr, const StatusFn& status = {},
                 const PrepareFn& prepare = {});

// ---- restore ----

// "Qz" + yyyyMMddHHmmss.
QString restoreDatabaseName(const QDateTime& now = QDateTime::currentDateTime());
// The code and name checks that come before the file is chosen.
bool checkRestoreInput(QWidget* parent, const QString& code, const QString& name, InputField* focus = nullptr);
// Restores file into a new database with a generated name that no database
// has yet, and registers it under code and name. Never replaces a database;
// on any failure nothing is left behind.
bool restoreStock(QWidget* parent, const QString& code, const QString& name, const QString& file,
                  const QString& folder, const StatusFn& status = {},
                  const QDateTime& now = QDateTime::currentDateTime());

// ---- leftovers and the store ----

// Removes what a create or restore that died left behind (temporary
// databases, stray data files); the manager runs it when it starts, and every
// create and restore runs it first. Failures are left to the commands that
// follow.
void sweepLeftovers();

// Where the server keeps its databases: the embedded store's data folder, or
// empty for a database server, which keeps them itself.
QString databaseFolder();
// The text the folder fields of the new-account-set and restore windows show.
QString databaseFolderText();

// Test hook: called with the name of each step a create or restore passes
// ("locked", "filled", "prepared", "renaming" inside the registry
// transaction, "registered") and a delete passes ("unregistering" inside its
// transaction, "unregistered" before the drop), so a test can stop a child
// process at that point.
using StepHook = std::function<void(const QString& step)>;
void setStepHook(StepHook hook);

} // namespace qz::accountsets

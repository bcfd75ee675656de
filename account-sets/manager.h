#pragma once
// The account-set manager's program-wide state, its one connection and its
// login and password routines.
#include "common/dbsession.h"
#include "database/schema.h"

#include <QString>
#include <functional>

class QWidget;

namespace qz::accountsets {

// Program-wide state, held from start-up until the program ends.
struct ManagerState {
    QString gTitle = QStringLiteral("Qz财务管理系统");
    QString gAppPath;
    QString gVersion = QString::fromLatin1(database::kAccountSetVersion);
    bool gLoginOk = false;
    QString gConnectionPrefix;       // ends in "database=" or "Initial Catalog="
    QString gMasterConnectionString; // gConnectionPrefix + "master"
    QString gConnectionString;       // what openDB opens
};

ManagerState& state();
// The manager's one connection object.
common::DbSession& session();

// Opens the connection from gConnectionString (no command time-out); shows the
// manager's message and answers false when that fails.
bool openDB(QWidget* parent = nullptr);
void closeDB();

// The text shown for a database error of a command inside the account set
// that gConnectionString names: when that set's database cannot be read or
// lacks the tables of an account set, a Chinese sentence saying so comes
// first, then the error's own text; otherwise the error's text alone.
QString accountSetErrorText(const db::DbError& e);

// gConnectionPrefix completed with a database name.
QString connectionStringFor(const QString& dbName);
// Points gConnectionString at one account set, or back at master.
void useAccountSet(const QString& dbName);
void useMaster();

// Start-up: version, title, program folder and date format (steps before the
// login window).
void startUp();

// Status text shown while a long command runs (the list's status bar).
using StatusFn = std::function<void(const QString&)>;

// ---- login window ----

struct LoginFields {
    QString server;
    QString name;
};
// Loads the server and administrator name (writing missing keys with their
// defaults) and, with a server named, reads the connection keys so that each
// missing key is written with its default.
LoginFields loadLoginFields();
// The four reads done whenever a server is named.
void touchServerKeys();
// Checks the password and builds the connection strings. A wrong password
// shows "密码不正确！" and answers false; nothing is written then.
bool acceptLogin(QWidget* parent, const QString& server, const QString& name, const QString& password);

// ---- server settings window ----

// The window is common::frmDBSetup over the section "QzCommERP".

// ---- password window ----

enum class PasswordField { None, Old, New };
// Checks and stores a new administrator password. On a refusal shows its
// message, sets *focus and answers false.
bool savePassword(QWidget* parent, const QString& oldPassword, const QString& newPassword, const QString& confirm,
                  PasswordField* focus = nullptr);

} // namespace qz::accountsets

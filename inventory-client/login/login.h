#pragma once
// The routines of the login window (frmlogin.cpp): the account sets of a
// server, the connection strings, the user check that builds the login
// context, and taking an accepted login into the program. The window only
// fills and reads its controls.
#include "common/setregistry.h"
#include "common/usercheck.h"
#include "inventory-client/login/logincontext.h"

#include <QString>
#include <QVector>

class QWidget;

namespace qz::inventory {

// The connection string of master for the listing: "RZType" 0 the server
// login of the settings file, 1 integrated security; empty for any other
// value (no listing then).
QString masterConnectionString(const QString& server, int rzType, const QString& user, const QString& password);
// The account set's connection string: always the server login of the
// settings file, whatever "RZType" says.
QString setConnectionString(const QString& server, const QString& user, const QString& password,
                            const QString& dbName);

// Every set of the server's registry, disabled ones too, oldest first, read
// with the 30-second command time-out. DBConnectionString is the last
// successful login's again afterwards. False when master cannot be opened
// (openDB's message) or the registry cannot be read (its description,
// warning icon); a master without the registry answers true with no line.
bool listAccountSets(QWidget* parent, const QString& masterConnectionString, QVector<common::AccountSetLine>* lines);

using common::LoginCheck;

// Checks the user on the account set DBConnectionString names and builds,
// from `fresh`, the login context of the set: the user, the settings codes,
// the program folder and the user's goods ranges. *built is filled only when
// the check is accepted; nothing of the program changes here.
LoginCheck checkLogin(QWidget* parent, const QString& userName, const QString& password, const LoginContext& fresh,
                      LoginContext* built);

// Takes an accepted login: the context, DBConnectionString as the last
// successful one, the per-user values the components read (sections
// "SystemLogin", "SystemSetup" and, sealed, "DBOperation"), and the set held
// in use until the program ends.
void takeLogin(const LoginContext& context);

// Writes the per-user values of a context under application "Tarnok2005".
void writeLoginValues(const LoginContext& context, const QString& connectionString);

} // namespace qz::inventory

#pragma once
// The routines of the two login windows (frmlogin1.cpp, frmlogin.cpp): the
// usable account sets of a server's registry, the users of an account set,
// and the user check that loads the login context. They hold the windows'
// database work; the windows only fill and read their controls.
#include "common/setregistry.h"
#include "common/usercheck.h"
#include "finance-client/logincontext.h"

#include <QString>
#include <QVector>

class QWidget;

namespace qz::finance {

using common::AccountSetLine;

// The usable sets (fInUse NULL or 1) of the server's registry, oldest first,
// read from master with the 30-second command time-out
// (common/setregistry.h). The program's connection string is the saved one
// again afterwards. Answers false when master cannot be opened (openDB's
// message) or the registry cannot be read (its description, warning icon); a
// master without the registry answers true with no line.
bool listAccountSets(QWidget* parent, const QString& masterConnectionString, QVector<AccountSetLine>* lines);

// One entry of the user list.
struct UserEntry {
    QString name; // fUserName
    QString id;   // fUserId
};

// Every user of the account set, disabled ones too, by id. False after
// showing why.
bool readUsers(QWidget* parent, QVector<UserEntry>* users);

using common::LoginCheck;

// Checks the user and the password as typed (common/usercheck.h: its outer
// blanks do not count) and loads the login context from the account set. Only an accepted check changes *context and writes the
// per-user login values; every refusal leaves both as they were.
LoginCheck checkUser(QWidget* parent, const QString& userName, const QString& password, LoginContext* context);

} // namespace qz::finance

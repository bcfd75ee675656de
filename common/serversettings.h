#pragma once
// The server settings of the settings file that every program's server
// window edits, and the connection strings built from them.
#include <QString>

namespace qz::common {

struct DbSetupValues {
    QString server;
    QString user;
    QString password;        // in the clear while a window shows it
    bool integrated = false; // "RZType" "1"
};

// Reads "StockServer", "DBUserId", "DBPassword" and "RZType" of a section with
// empty defaults (so missing keys are created empty).
DbSetupValues loadDbSetup(const QString& section);
// Writes them: the server as typed, login and password trimmed, the password
// protected for the current user.
void saveDbSetup(const QString& section, const DbSetupValues& values);

// What a login window's account-set listing reads of its section:
// "DBUserId" (default "sa"), "DBPassword" (default empty; read back from its
// protected form), "StockSelIndex" and "RZType" (default "0" each, as
// numbers). A key that reads empty gets its default written back.
struct ListingSettings {
    QString user;
    QString password;
    short selIndex = 0;
    short rzType = 0;
};
ListingSettings readListingSettings(const QString& section);

// The connection string up to the database name: the SQL-login form for
// rzType 0, the integrated form for 1, an empty text for anything else.
// Typed values are quoted so they cannot add keys.
QString connectionPrefix(const QString& server, int rzType, const QString& user, const QString& password);

} // namespace qz::common

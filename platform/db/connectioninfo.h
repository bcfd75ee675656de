#pragma once
// Connection strings in the key=value form the programs build
// ("server=...;uid=...;pwd=...;database=..." or the integrated-security form
// with "Data Source" and "Initial Catalog").
#include <QString>

namespace qz::db {

struct ConnectionInfo {
    QString server;
    QString user;
    QString password;
    QString database;
    bool integratedSecurity = false;

    // Reads a connection string. Keys are case-insensitive; a value may be
    // enclosed in double quotes (a doubled quote stands for one) or braces.
    static ConnectionInfo parse(const QString& connectionString);
    // The database name, "master" when none is given.
    QString databaseOrMaster() const { return database.isEmpty() ? QStringLiteral("master") : database; }
};

// Quotes a value for a connection string when it holds ';', quotes, braces or
// blanks at its ends, so that typed text cannot add or change keys.
QString quoteValue(const QString& value);

} // namespace qz::db

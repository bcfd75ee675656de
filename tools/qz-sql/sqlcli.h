#pragma once
// The command-line client of the database layer: options, statement
// splitting, EXEC calls and the tab-separated output.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace qz::sqlcli {

struct Options {
    QString server;
    QString database = QStringLiteral("master");
    QString user;
    QString password;
    bool passwordGiven = false; // -P was on the command line
    bool integrated = false;
    QString query;
};

// Parses the arguments (without the program name). Answers an error text, or
// an empty text when the options are usable.
QString parseOptions(const QStringList& args, Options& out);

// The environment variable that may hold the password of -U, so that it does
// not show in the process list.
constexpr const char* kPasswordVariable = "QZ_SQL_PASSWORD";

// The connection string the options name.
QString connectionString(const Options& o);

// Splits a query text at ';' outside quoted texts and identifiers.
QStringList splitQuery(const QString& text);

// A value as the client prints it: NULL, plain decimal numbers without
// exponent or trailing zeros, dates as yyyy-MM-dd HH:mm:ss, bytes as 0x...
QString formatValue(const QVariant& v, db::ColumnKind kind = db::ColumnKind::Unknown);

// Runs every statement of the query on the open connection, printing result
// sets and procedure results. Throws DbError on the first failure.
void run(db::Connection& conn, const QString& query, QTextStream& out);

} // namespace qz::sqlcli

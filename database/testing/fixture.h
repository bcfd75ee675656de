#pragma once
// Test fixtures: a fresh embedded server folder, and account sets made from
// the blank template and registered in the server's registry.
#include "platform/db/connection.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qz::fixture {

// A fresh, empty embedded server for the life of the object (QZ_DATA_DIR
// points at a new folder and is put back afterwards).
class TempServer {
public:
    TempServer();
    ~TempServer();
    TempServer(const TempServer&) = delete;
    TempServer& operator=(const TempServer&) = delete;

    QString serverName() const { return QStringLiteral("(local)"); }
    QString folder() const { return dir_.path(); }
    // Connection strings in the finance client's SQL-login form.
    QString masterConnectionString() const;
    QString connectionString(const QString& database) const;
    db::ConnectionInfo masterInfo() const;

private:
    QTemporaryDir dir_;
    QByteArray oldDataDir_;
    bool hadDataDir_ = false;
};

struct AccountSetOptions {
    QString code = QStringLiteral("001");
    QString name = QStringLiteral("测试账套");
    QString dbName = QStringLiteral("qztest");
    QString version = QStringLiteral("2.2");
    bool enabled = true; // write the start year, period and a natural calendar
    int startYear = 2009;
    int startPeriod = 1;
};

// Restores the blank template as a new database, registers it in
// tblTarnokInfo (made when missing) and, when asked, enables it. Answers the
// set's connection string.
QString createAccountSet(const TempServer& server, const AccountSetOptions& options = {});

// Writes the settings rows and the natural 51-year calendar of an enabled set.
void enableForTests(db::Connection& conn, const AccountSetOptions& options);

} // namespace qz::fixture

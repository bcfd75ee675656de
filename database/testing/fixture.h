#pragma once
// Test fixtures: a fresh, private database server (the embedded store in a
// temporary folder, or a private corner of a PostgreSQL server), and account
// sets made from the blank template and registered in the server's registry.
//
// Which backend a test runs on
// ----------------------------
// - TempServer() stands for the backend of this test run: the embedded store,
//   or PostgreSQL when QZ_TEST_BACKEND=postgresql. scripts/run-tests.sh runs
//   the whole suite twice, once per backend, so every test that takes its
//   server from TempServer() runs on both.
// - A test that must run on both backends within one run derives its suite
//   from BackendTest and instantiates it with QZ_ON_BOTH_BACKENDS:
//
//       class CounterTest : public qz::fixture::BackendTest {};
//       TEST_P(CounterTest, NoIdTwice) { qz::fixture::TempServer server(backend()); ... }
//       QZ_ON_BOTH_BACKENDS(CounterTest);
//
//   or loops with forEachBackend([](TempServer& server) { ... }).
//   With QZ_TEST_BACKEND set, these run on that backend only (the other pass
//   of the run covers the other one).
//
// The PostgreSQL server for tests is named by environment variables:
//   QZ_PG_SERVER    "host:port" of the server
//   QZ_PG_USER      a role that may log in with a password and create databases
//   QZ_PG_PASSWORD  its password
//   PGUSER (and PGPASSFILE or other credentials libpq finds by itself):
//                   optional; when set, the integrated form (no user, no
//                   password in the connection string) is tested too, and
//                   logs in as that role
// Without QZ_PG_SERVER the PostgreSQL half is skipped, except under CI=true,
// where a missing server fails the test.
//
// On PostgreSQL each TempServer uses its own database-name prefix
// (QZ_PG_DB_PREFIX, catalogue included), so test processes running side by
// side never meet; its databases are dropped when it goes away.
#include "database/schema.h"
#include "platform/db/connection.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace qz::fixture {

enum class BackendKind { Embedded, PostgreSql };

// "Embedded" or "PostgreSql" (test names).
const char* backendName(BackendKind kind);
std::ostream& operator<<(std::ostream& os, BackendKind kind);

// The backend of this run: QZ_TEST_BACKEND=postgresql picks PostgreSQL,
// anything else the embedded store.
BackendKind defaultBackend();
// True when QZ_TEST_BACKEND names a backend; the both-backend helpers then
// run on that one only.
bool backendFixedForRun();
// True when QZ_PG_SERVER names a PostgreSQL server for tests.
bool postgresConfigured();
// True under CI=true: a missing PostgreSQL server is a failure, not a skip.
bool postgresRequired();

// A fresh, empty server for the life of the object: on the embedded store
// QZ_DATA_DIR points at a new folder, on PostgreSQL QZ_PG_DB_PREFIX holds a
// new prefix; either is put back afterwards. One embedded and one PostgreSQL
// server can live side by side (a cross-backend test); two of one kind
// share the variable: the last made, or the last activate()d, is current.
class TempServer {
public:
    TempServer();
    // Throws std::runtime_error for PostgreSQL when no server is configured.
    explicit TempServer(BackendKind kind);
    ~TempServer();
    TempServer(const TempServer&) = delete;
    TempServer& operator=(const TempServer&) = delete;

    BackendKind backend() const { return kind_; }
    bool isPostgres() const { return kind_ == BackendKind::PostgreSql; }
    // The server name as the settings file holds it: "(local)" or "host:port".
    QString serverName() const;
    // The login of the password form: "sa" with an empty password on the
    // embedded store, QZ_PG_USER / QZ_PG_PASSWORD on PostgreSQL.
    QString user() const;
    QString password() const;
    // A private temporary folder (the data folder of the embedded store).
    QString folder() const { return dir_.path(); }
    // Connection strings in the finance client's SQL-login form.
    QString masterConnectionString() const;
    QString connectionString(const QString& database) const;
    db::ConnectionInfo masterInfo() const;
    // The integrated-security form, or an empty text when this server offers
    // none to the tests (PostgreSQL without PGUSER).
    QString integratedConnectionString(const QString& database) const;
    // Makes this server's prefix current again (after another TempServer of
    // the same process changed it).
    void activate() const;

private:
    void dropDatabases();

    BackendKind kind_;
    QTemporaryDir dir_;
    QByteArray oldDataDir_;
    bool hadDataDir_ = false;
    QByteArray prefix_;
    QByteArray oldPrefix_;
    bool hadPrefix_ = false;
};

struct AccountSetOptions {
    QString code = QStringLiteral("001");
    QString name = QStringLiteral("测试账套");
    QString dbName = QStringLiteral("qztest");
    QString version = QString::fromLatin1(database::kAccountSetVersion);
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

// ---- comparing databases ----

// Every table of an open database, as its catalogue lists them: lower-case
// name -> one line of its columns (lower-case names with their kinds), then
// its rows as texts, sorted (the backends order NULLs differently). Reading
// the catalogue, no table can be left out.
using TableContents = QMap<QString, QStringList>;
TableContents tableContents(db::Connection& c);
// Expects the same tables, each with the same columns and the same rows.
void expectSameContents(const TableContents& expected, const TableContents& actual);

// ---- running a test on both backends ----

// Skips (or, under CI=true, fails) the current test when kind is PostgreSQL
// and no server is configured, or when this run is fixed to the other
// backend. Answers true when the test may go on.
bool backendAvailable(BackendKind kind);

// Base of value-parameterised suites that run on both backends.
class BackendTest : public ::testing::TestWithParam<BackendKind> {
protected:
    BackendKind backend() const { return GetParam(); }
    void SetUp() override
    {
        if (!backendAvailable(GetParam()))
            GTEST_SKIP() << backendName(GetParam()) << " not covered by this run";
    }
};

struct BackendParamName {
    std::string operator()(const ::testing::TestParamInfo<BackendKind>& info) const
    {
        return backendName(info.param);
    }
};

// Runs body once per backend of this run, each with a fresh TempServer.
void forEachBackend(const std::function<void(TempServer& server)>& body);

} // namespace qz::fixture

#define QZ_ON_BOTH_BACKENDS(Suite)                                                                                     \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                                          \
                             ::testing::Values(::qz::fixture::BackendKind::Embedded,                                   \
                                               ::qz::fixture::BackendKind::PostgreSql),                                \
                             ::qz::fixture::BackendParamName())

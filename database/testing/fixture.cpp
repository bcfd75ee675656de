/*
 * Gives tests a database server of their own, on the embedded store or on PostgreSQL, and ready
 * account sets on it. A TempServer isolates itself through an environment variable: a data folder
 * for the embedded store, a database name prefix for PostgreSQL; its destructor puts the old value
 * back. createAccountSet restores the blank template there, registers the set in the catalogue
 * and, if asked, enables it. tableContents and expectSameContents compare whole databases as text,
 * and forEachBackend runs a test body once on each backend that can be used.
 */
#include "database/testing/fixture.h"
#include "database/calendar.h"
#include "database/schema.h"
#include "database/systeminfo.h"

#include <QAtomicInteger>
#include <QDate>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <stdexcept>

namespace qz::fixture {

namespace {

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// Tells apart the servers made within one process; the random part of the prefix tells apart
// processes sharing a PostgreSQL server.
QAtomicInteger<int> g_serverCounter;

} // namespace

const char* backendName(BackendKind kind)
{
    return kind == BackendKind::PostgreSql ? "PostgreSql" : "Embedded";
}

std::ostream& operator<<(std::ostream& os, BackendKind kind)
{
    return os << backendName(kind);
}

// Text that is not one of the three PostgreSQL spellings, a mistyped one included, selects the
// embedded store.
BackendKind defaultBackend()
{
    const QString b = env("QZ_TEST_BACKEND").trimmed().toLower();
    return b == QLatin1String("postgresql") || b == QLatin1String("pg") || b == QLatin1String("postgres")
        ? BackendKind::PostgreSql
        : BackendKind::Embedded;
}

// Any text that is not blank pins the run, even one that defaultBackend does not recognise and
// reads as embedded.
bool backendFixedForRun()
{
    return !env("QZ_TEST_BACKEND").trimmed().isEmpty();
}

bool postgresConfigured()
{
    return !env("QZ_PG_SERVER").trimmed().isEmpty();
}

bool postgresRequired()
{
    const QString ci = env("CI").trimmed().toLower();
    return ci == QLatin1String("true") || ci == QLatin1String("1");
}

TempServer::TempServer() : TempServer(defaultBackend())
{
}

TempServer::TempServer(BackendKind kind) : kind_(kind)
{
    // This check has to come before the environment is touched: when a constructor throws, the
    // destructor does not run, and nothing would put the old value back.
    if (kind_ == BackendKind::PostgreSql && !postgresConfigured())
        throw std::runtime_error("no PostgreSQL server for tests: set QZ_PG_SERVER, QZ_PG_USER and QZ_PG_PASSWORD");
    if (kind_ == BackendKind::Embedded) {
        // Kept apart from the value because qgetenv answers an empty array both for an unset
        // variable and for one set to nothing.
        hadDataDir_ = qEnvironmentVariableIsSet("QZ_DATA_DIR");
        oldDataDir_ = qgetenv("QZ_DATA_DIR");
        qputenv("QZ_DATA_DIR", dir_.path().toUtf8());
    } else {
        hadPrefix_ = qEnvironmentVariableIsSet("QZ_PG_DB_PREFIX");
        oldPrefix_ = qgetenv("QZ_PG_DB_PREFIX");
        // For example, the random number 0x1a2b3c and counter 1 give "qzt001a2b3c_1_". The closing
        // underscore keeps server 1's prefix from also matching the databases of server 11, which
        // dropDatabases would otherwise remove.
        prefix_ = QStringLiteral("qzt%1_%2_")
                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                      .arg(++g_serverCounter)
                      .toUtf8();
        qputenv("QZ_PG_DB_PREFIX", prefix_);
    }
}

// Each server restores the value it found when it was made, so servers that overlap must be
// destroyed in reverse order of their making.
TempServer::~TempServer()
{
    if (kind_ == BackendKind::PostgreSql) {
        dropDatabases();
        if (hadPrefix_)
            qputenv("QZ_PG_DB_PREFIX", oldPrefix_);
        else
            qunsetenv("QZ_PG_DB_PREFIX");
    } else if (hadDataDir_) {
        qputenv("QZ_DATA_DIR", oldDataDir_);
    } else {
        qunsetenv("QZ_DATA_DIR");
    }
}

// Making a second server redirects the environment to it; this points it back to this one. The
// value saved for the destructor stays untouched.
void TempServer::activate() const
{
    if (kind_ == BackendKind::PostgreSql)
        qputenv("QZ_PG_DB_PREFIX", prefix_);
    else
        qputenv("QZ_DATA_DIR", dir_.path().toUtf8());
}

void TempServer::dropDatabases()
{
    // Every database behind this server's prefix, the catalogue included;
    // sessions a test left open are ended.
    const QString name = QStringLiteral("qz-fixture-cleanup-%1").arg(QString::fromLatin1(prefix_));
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        const QString server = serverName();
        // "db1:5433" splits into host db1 and port 5433; without a colon the whole text is the
        // host and the driver's default port applies.
        const int colon = server.lastIndexOf(QLatin1Char(':'));
        admin.setHostName(colon > 0 ? server.left(colon) : server);
        if (colon > 0)
            admin.setPort(server.mid(colon + 1).toInt());
        admin.setUserName(user());
        admin.setPassword(password());
        // PostgreSQL cannot drop the database a session is connected to, so the clean-up works
        // from one that does not carry the prefix.
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (admin.open()) {
            QStringList names, roles;
            {
                QSqlQuery q(admin);
                // The role name is built from the database's oid, which is gone once the database
                // is dropped, so both are read beforehand. The left join keeps databases without
                // such a role. substr compares the prefix literally, where LIKE would take its
                // underscores as wildcards.
                q.prepare(QStringLiteral("SELECT d.datname, r.rolname FROM pg_database d LEFT JOIN pg_roles r "
                                         "ON r.rolname = 'qz_report_' || d.oid::text WHERE substr(d.datname, 1, ?) = ?"));
                q.addBindValue(int(prefix_.size()));
                q.addBindValue(QString::fromUtf8(prefix_));
                if (q.exec())
                    while (q.next()) {
                        names << q.value(0).toString();
                        roles << q.value(1).toString();
                    }
            }
            for (QString n : names) {
                // Inside a quoted identifier a double quote is written twice. The loop takes each
                // name by value so that it can be changed here.
                n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                QSqlQuery d(admin);
                // Databases go before roles, because PostgreSQL refuses to drop a role that still
                // owns objects or holds rights in a database.
                d.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(n));
            }
            // The databases' report logins go with them.
            for (const QString& r : std::as_const(roles)) {
                if (r.isEmpty())
                    continue;
                QSqlQuery d(admin);
                d.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(r));
            }
            admin.close();
        }
        // Qt wants no handle or query left on a connection when removeDatabase is called; this and
        // the enclosing block see to that.
        admin = QSqlDatabase();
    }
    QSqlDatabase::removeDatabase(name);
}

QString TempServer::serverName() const
{
    return kind_ == BackendKind::PostgreSql ? env("QZ_PG_SERVER").trimmed() : QStringLiteral("(local)");
}

QString TempServer::user() const
{
    return kind_ == BackendKind::PostgreSql ? env("QZ_PG_USER") : QStringLiteral("sa");
}

QString TempServer::password() const
{
    return kind_ == BackendKind::PostgreSql ? env("QZ_PG_PASSWORD") : QString();
}

QString TempServer::masterConnectionString() const
{
    return connectionString(QStringLiteral("master"));
}

QString TempServer::connectionString(const QString& database) const
{
    // The four values are filled in by a single arg call, so a "%4" inside a password stays as it
    // is; chained calls would replace it.
    return QStringLiteral("Network Library=dbmssocn;driver={SQL server};server=%1;uid=%2;pwd=%3;database=%4")
        .arg(db::quoteValue(serverName()), db::quoteValue(user()), db::quoteValue(password()), db::quoteValue(database));
}

// On PostgreSQL this answers an empty string when PGUSER is not set, since no login could then be
// taken from the environment; callers have to check for it.
QString TempServer::integratedConnectionString(const QString& database) const
{
    if (kind_ == BackendKind::PostgreSql && env("PGUSER").isEmpty())
        return {};
    const QString server = serverName();
    return QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
                          "Initial Catalog=%1;Data Source=%2")
        .arg(db::quoteValue(database), db::quoteValue(server));
}

db::ConnectionInfo TempServer::masterInfo() const
{
    return db::ConnectionInfo::parse(masterConnectionString());
}

// Writes the settings and the finance calendar in one transaction, so a set is never left with
// only one of them. The current period starts out equal to the start period.
void enableForTests(db::Connection& conn, const AccountSetOptions& o)
{
    db::Transaction t(conn);
    namespace si = database::sysinfo;
    database::writeSettings(conn, {
                                      {si::kAccountSetName, QStringLiteral("账套名称"), o.name},
                                      {si::kStartYear, QStringLiteral("账套启用年份"), QString::number(o.startYear)},
                                      {si::kStartPeriod, QStringLiteral("账套启用期间"), QString::number(o.startPeriod)},
                                      {si::kCurrentYear, QStringLiteral("当前年份"), QString::number(o.startYear)},
                                      {si::kCurrentPeriod, QStringLiteral("当前期间"), QString::number(o.startPeriod)},
                                      {si::kPeriodsPerYear, QStringLiteral("期间数"), QStringLiteral("12")},
                                      {si::kChartStandard, QStringLiteral("会计制度"), QStringLiteral("1")},
                                  });
    // The start year is itself one of the kEnabledYears years, hence the - 1 for the last one.
    database::writeCalendar(conn, database::calendar::kFinance,
                            database::calendarRows(database::naturalStarts(o.startYear), o.startYear,
                                                   o.startYear + database::calendar::kEnabledYears - 1));
    t.commit();
}

// The restore comes first and throws if dbName already exists, so a failed restore leaves no entry
// in the registry. A set that is not enabled is registered all the same. The answer is the
// connection string of the new set.
QString createAccountSet(const TempServer& server, const AccountSetOptions& o)
{
    database::restoreAccountSet(server.masterInfo(), database::templatePath(), o.dbName);
    db::Connection master;
    master.open(server.masterConnectionString());
    database::ensureMasterRegistry(master);
    // COALESCE covers the empty registry: MAX is then null and the first set gets 1; with a
    // highest noid of 4 the next is 5.
    const int noid = master.query(QStringLiteral("SELECT COALESCE(MAX(noid), 0) + 1 AS n FROM tblTarnokInfo")).toInt(0, "n");
    master.execute(QStringLiteral("INSERT INTO tblTarnokInfo (fNumber, fName, fDescription, fDBName, fUserName, fPassword, "
                                  "fDate, fVersion, fInUse, noid) VALUES (?, ?, '', ?, ?, '', ?, ?, 1, ?)"),
                   {o.code, o.name, o.dbName, server.user(), QDate::currentDate(), o.version, noid});
    const QString cs = server.connectionString(o.dbName);
    if (o.enabled) {
        db::Connection conn;
        conn.open(cs);
        enableForTests(conn, o);
    }
    return cs;
}

namespace {

// Null gets a mark of its own so that it differs from empty text, and bytes are shown in hex: 01
// FF becomes "0x01ff".
QString cellText(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex());
    return db::Recordset::toText(v);
}

} // namespace

// Maps each lower-case table name to a list whose first entry describes the columns as name:kind
// and whose others are the rows. An empty table still has the first entry.
TableContents tableContents(db::Connection& c)
{
    TableContents out;
    for (const QString& t : c.tables()) {
        QStringList columns, names;
        for (const db::ColumnDef& col : c.columns(t)) {
            columns << col.name.toLower() + QLatin1Char(':') + QString::number(int(col.kind));
            names << col.name;
        }
        const db::Recordset rs = c.query(QStringLiteral("SELECT %1 FROM %2").arg(names.join(QLatin1Char(',')), t));
        QStringList rows;
        for (int r = 0; r < rs.count(); ++r) {
            QStringList cells;
            for (int col = 0; col < rs.columnCount(); ++col)
                cells << cellText(rs.value(r, col));
            rows << cells.join(QLatin1Char('|'));
        }
        // Sorting makes the result independent of the order in which the store returns rows. It
        // has to happen before the column line is put in front, or that line would be sorted in
        // among them.
        std::sort(rows.begin(), rows.end());
        rows.prepend(columns.join(QLatin1Char('|')));
        out.insert(t.toLower(), rows);
    }
    return out;
}

void expectSameContents(const TableContents& expected, const TableContents& actual)
{
    EXPECT_EQ(expected.keys(), actual.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // The key comparison above has already reported a missing table.
        if (!actual.contains(it.key()))
            continue;
        const QStringList& other = actual.value(it.key());
        EXPECT_EQ(it.value().value(0), other.value(0)) << "columns of " << it.key().toStdString();
        EXPECT_EQ(it.value().size(), other.size()) << "rows of " << it.key().toStdString();
        // Starts at 1 because entry 0, the columns, is compared above, and stops at the shorter
        // list. As rows are matched by position, one missing row can make those after it differ
        // too.
        for (int i = 1; i < std::min(it.value().size(), other.size()); ++i)
            EXPECT_EQ(it.value()[i], other[i]) << it.key().toStdString();
    }
}

// The pinned backend is tested first, so a CI run fixed to the embedded store does not fail for
// want of a PostgreSQL server. Otherwise CI reports a test failure instead of quietly skipping
// that backend.
bool backendAvailable(BackendKind kind)
{
    if (backendFixedForRun() && kind != defaultBackend())
        return false;
    if (kind == BackendKind::PostgreSql && !postgresConfigured()) {
        if (postgresRequired())
            ADD_FAILURE() << "CI=true but no PostgreSQL server is configured (QZ_PG_SERVER)";
        return false;
    }
    return true;
}

void forEachBackend(const std::function<void(TempServer& server)>& body)
{
    for (BackendKind kind : {BackendKind::Embedded, BackendKind::PostgreSql}) {
        if (!backendAvailable(kind))
            continue;
        SCOPED_TRACE(backendName(kind));
        // Lives for one turn of the loop, so its databases and environment value are gone before
        // the next backend starts, even if body throws.
        TempServer server(kind);
        body(server);
    }
}

} // namespace qz::fixture

#include "database/testing/fixture.h"
#include "database/schema.h"

#include <QDate>

namespace qz::fixture {

TempServer::TempServer()
{
    hadDataDir_ = qEnvironmentVariableIsSet("QZ_DATA_DIR");
    oldDataDir_ = qgetenv("QZ_DATA_DIR");
    qputenv("QZ_DATA_DIR", dir_.path().toUtf8());
}

TempServer::~TempServer()
{
    if (hadDataDir_)
        qputenv("QZ_DATA_DIR", oldDataDir_);
    else
        qunsetenv("QZ_DATA_DIR");
}

QString TempServer::masterConnectionString() const
{
    return connectionString(QStringLiteral("master"));
}

QString TempServer::connectionString(const QString& database) const
{
    return QStringLiteral("Network Library=dbmssocn;driver={SQL server};server=%1;uid=sa;pwd=;database=%2")
        .arg(serverName(), db::quoteValue(database));
}

db::ConnectionInfo TempServer::masterInfo() const
{
    return db::ConnectionInfo::parse(masterConnectionString());
}

void enableForTests(db::Connection& conn, const AccountSetOptions& o)
{
    db::Transaction t(conn);
    const struct { int code; const char* caption; QString value; } rows[] = {
        {15, "账套名称", o.name},
        {51, "账套启用年份", QString::number(o.startYear)},
        {52, "账套启用期间", QString::number(o.startPeriod)},
        {53, "当前年份", QString::number(o.startYear)},
        {54, "当前期间", QString::number(o.startPeriod)},
        {55, "期间数", QStringLiteral("12")},
        {100, "会计制度", QStringLiteral("1")},
    };
    for (const auto& r : rows)
        conn.execute(QStringLiteral("INSERT INTO tblSystemInfo (fTypeId, fName, fValue, fDescription) VALUES (?, ?, ?, ?)"),
                     {r.code, QString::fromUtf8(r.caption), r.value, QString::fromUtf8(r.caption)});
    QVector<QVariantList> periods;
    for (int y = o.startYear; y <= o.startYear + 50; ++y)
        for (int p = 1; p <= 12; ++p)
            periods.append({1, y, p, QDate(y, p, 1), QDate(y, p, 1).addMonths(1)});
    conn.executeBatch(QStringLiteral("INSERT INTO tblPeriod (fTypeId, fYear, fPeriod, fStartDate, fEndDate) VALUES (?, ?, ?, ?, ?)"),
                      periods);
    t.commit();
}

QString createAccountSet(const TempServer& server, const AccountSetOptions& o)
{
    database::restoreAccountSet(server.masterInfo(), database::templatePath(), o.dbName);
    db::Connection master;
    master.open(server.masterConnectionString());
    database::ensureMasterRegistry(master);
    const int noid = master.query(QStringLiteral("SELECT COALESCE(MAX(noid), 0) + 1 AS n FROM tblTarnokInfo")).toInt(0, "n");
    master.execute(QStringLiteral("INSERT INTO tblTarnokInfo (fNumber, fName, fDescription, fDBName, fUserName, fPassword, "
                                  "fDate, fVersion, fInUse, noid) VALUES (?, ?, '', ?, 'sa', '', ?, ?, 1, ?)"),
                   {o.code, o.name, o.dbName, QDate::currentDate(), o.version, noid});
    const QString cs = server.connectionString(o.dbName);
    if (o.enabled) {
        db::Connection conn;
        conn.open(cs);
        enableForTests(conn, o);
    }
    return cs;
}

} // namespace qz::fixture

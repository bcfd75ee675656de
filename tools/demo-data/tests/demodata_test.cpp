// The demo account set: made once, enabled, and one the finance login accepts.
#include "account-sets/manager.h"
#include "common/serversettings.h"
#include "database/systeminfo.h"
#include "database/testing/fixture.h"
#include "platform/db/connection.h"
#include "tools/demo-data/demodata.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::demodata;

namespace {

int registryCount(const fixture::TempServer& server)
{
    db::Connection m;
    m.open(server.masterConnectionString());
    if (!m.tableExists(QStringLiteral("tblTarnokInfo")))
        return 0;
    return m.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblTarnokInfo")).toInt(0, QStringLiteral("n"));
}

QString systemValue(db::Connection& c, int typeId)
{
    return c.query(QStringLiteral("SELECT fValue FROM tblSystemInfo WHERE fTypeId = ?"), {typeId}).text(0, "fValue");
}

} // namespace

TEST(DemoData, MakesOneEnabledSetAndASecondRunMakesNone)
{
    fixture::TempServer server;
    accountsets::startUp();
    useServer(common::connectionPrefix(server.serverName(), 0, server.user(), server.password()));
    const int year = QDate::currentDate().year();

    const Result first = makeAccountSet(year);
    ASSERT_EQ(first.outcome, Outcome::Made) << first.messages.join('\n').toStdString();
    EXPECT_TRUE(first.messages.isEmpty()) << first.messages.join('\n').toStdString();

    db::Connection m;
    m.open(server.masterConnectionString());
    const db::Recordset reg = m.query(QStringLiteral("SELECT fNumber, fName, fDBName, fVersion, fInUse FROM tblTarnokInfo"));
    ASSERT_EQ(reg.count(), 1);
    EXPECT_EQ(reg.text(0, "fNumber"), kDemoSetCode);
    EXPECT_EQ(reg.text(0, "fName"), kDemoSetName);
    EXPECT_EQ(reg.text(0, "fDBName"), first.dbName);
    EXPECT_EQ(reg.text(0, "fVersion"), accountsets::state().gVersion);
    EXPECT_EQ(reg.toInt(0, "fInUse"), 1);

    db::Connection set;
    set.open(server.connectionString(first.dbName));
    namespace si = database::sysinfo;
    EXPECT_EQ(systemValue(set, si::kAccountSetName), kDemoCompany);
    EXPECT_EQ(systemValue(set, si::kStartYear), QString::number(year)); // enabled from period 1 of this year
    EXPECT_EQ(systemValue(set, si::kStartPeriod), "1");
    EXPECT_EQ(systemValue(set, si::kChartStandard), "3");               // 新会计制度
    EXPECT_EQ(systemValue(set, si::kPeriodsPerYear), "12");             // natural months
    EXPECT_GT(set.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblAccount")).toInt(0, "n"), 0);
    // the built-in administrator logs in without a password
    EXPECT_EQ(set.query(QStringLiteral("SELECT fPassword FROM tblUser WHERE fUserName = 'admin'")).text(0, "fPassword"), "");

    const Result second = makeAccountSet(year);
    EXPECT_EQ(second.outcome, Outcome::SetsExist);
    EXPECT_EQ(registryCount(server), 1);
}

TEST(DemoData, AServerWithAnySetGetsNoDemoSet)
{
    fixture::TempServer server;
    fixture::AccountSetOptions other;
    other.dbName = QStringLiteral("qzOther");
    fixture::createAccountSet(server, other);
    accountsets::startUp();
    useServer(common::connectionPrefix(server.serverName(), 0, server.user(), server.password()));
    const int before = registryCount(server);
    ASSERT_GE(before, 1);
    EXPECT_EQ(makeAccountSet(2024).outcome, Outcome::SetsExist);
    EXPECT_EQ(registryCount(server), before);
}

TEST(DemoData, CommandLine)
{
    fixture::TempServer server;
    accountsets::startUp();
    EXPECT_EQ(runCommandLine({}), 2);
    EXPECT_EQ(runCommandLine({"vouchers"}), 2);
    EXPECT_EQ(runCommandLine({"account-set", "extra"}), 2);
    EXPECT_EQ(runCommandLine({"account-set", "-S"}), 2);
    EXPECT_EQ(registryCount(server), 0);
    // integrated security, as ./qz.sh start runs it on the embedded store (on
    // PostgreSQL the role of PGUSER, when the run names one)
    if (!server.isPostgres() || qEnvironmentVariableIsSet("PGUSER")) {
        EXPECT_EQ(runCommandLine({"-S", server.serverName(), "account-set"}), 0);
        EXPECT_EQ(runCommandLine({"account-set", "-S", server.serverName()}), 0);
        EXPECT_EQ(registryCount(server), 1);
    }
}

// The demo account set: made once, enabled, and one the finance login accepts.
#include "account-sets/manager.h"
#include "common/serversettings.h"
#include "database/systeminfo.h"
#include "database/testing/fixture.h"
#include "platform/db/connection.h"
#include "tools/demo-data/demodata.h"
#include "tools/demo-data/demopost.h"
#include "tools/demo-data/demovouchers.h"

#include "account-sets/accountsets.h"
#include "platform/db/dbnames.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace qz;
using namespace qz::demodata;

namespace {

// Counts the listed account sets over a connection of its own. A server without the registry table
// counts as having none, so the tests can ask before a set was ever made.
int registryCount(const fixture::TempServer& server)
{
    db::Connection m;
    m.open(server.masterConnectionString());
    if (!m.tableExists(QStringLiteral("tblTarnokInfo")))
        return 0;
    return m.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblTarnokInfo")).toInt(0, QStringLiteral("n"));
}

// Returns the setting as the text stored, which is why the tests compare years and periods with
// strings.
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
    // Taken once and used throughout, so a run across New Year still compares with the year the
    // set was made for.
    const int year = QDate::currentDate().year();

    const Result first = makeAccountSet(year);
    // Must stop the test on failure, as the steps below open the database named in first.dbName.
    // The messages are checked apart, so a set made with a complaint fails as well.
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

    // The registry lives in the master database; the settings, chart and users checked from here
    // on are in the set's own.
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

    // The same call again is refused because a set is listed, and the count shows that nothing was
    // registered on the way.
    const Result second = makeAccountSet(year);
    EXPECT_EQ(second.outcome, Outcome::SetsExist);
    EXPECT_EQ(registryCount(server), 1);
}

// Ready for a first month: the period-end accounts set, openings that
// balance with the initialisation left open; `post` ends it and posts every
// voucher, and the demo items stand in their class tables, so an Acct figure
// of a demo item is the sum of its lines.
TEST(DemoData, TheDemoSetCarriesAFirstMonth)
{
    fixture::TempServer server;
    accountsets::startUp();
    useServer(common::connectionPrefix(server.serverName(), 0, server.user(), server.password()));
    const int year = QDate::currentDate().year();
    const Result made = makeAccountSet(year);
    ASSERT_EQ(made.outcome, Outcome::Made) << made.messages.join('\n').toStdString();
    db::Connection set;
    set.open(server.connectionString(made.dbName));
    namespace si = database::sysinfo;
    // These settings hold an account's id as text; this turns it into the code. An id that matches
    // no account gives an empty string, so the comparison fails plainly.
    auto accountOf = [&](int code) {
        const db::Recordset rs = set.query("SELECT fNumber FROM tblAccount WHERE fItemId = ?",
                                           {systemValue(set, code).toLongLong()});
        return rs.isEmpty() ? QString() : rs.text(0, "fNumber");
    };
    EXPECT_EQ(accountOf(si::kProfitAccount), "4103");
    EXPECT_EQ(accountOf(si::kProfitDistributionAccount), "4104.06");
    // Has to be checked before postVouchers, which ends the initialisation. A setting that is
    // absent counts as still open.
    EXPECT_EQ(database::readSettingNumber(set, si::kInitFinished).value_or(0), 0);
    // value(0) yields an empty recordset when the procedure returns none, so the count check fails
    // instead of an index running out of range. Equal totals on the two sides are the openings in
    // balance.
    const db::Recordset trial = set.call(QStringLiteral("sp_WQ_AccountInitPH")).resultSets.value(0);
    ASSERT_EQ(trial.count(), 1);
    EXPECT_EQ(trial.toDecimal(0, "fBegBal1").toString(), "800000");
    EXPECT_EQ(trial.toDecimal(0, "fBegBal2").toString(), "800000");

    // 120 vouchers over the twelve periods from period 1 make ten in each, so posting them all
    // also needs the earlier periods closed. At 100 to a batch they are saved as 100 and 20.
    ASSERT_EQ(demodata::fillVouchers(set, 120, 200, {}, 100, true).error, "");
    const demodata::PostResult posted = demodata::postVouchers(set);
    EXPECT_EQ(posted.error, "");
    EXPECT_EQ(posted.initEnded, "财务系统结束初始化成功");
    EXPECT_EQ(posted.posted, 120);
    // Asks the table itself and not the counter in the result; a NULL fPosted counts as not
    // posted.
    EXPECT_EQ(set.query("SELECT COUNT(*) AS n FROM tblVoucher WHERE COALESCE(fPosted, 0) = 0").toInt(0, "n"), 0);

    // Every demo customer in its class table too.
    EXPECT_EQ(set.query("SELECT COUNT(*) AS n FROM tblCustomer c JOIN tblItem i ON i.fItemId = c.fItemId "
                        "AND i.fNumber = c.fNumber WHERE i.fItemClassId = 1")
                  .toInt(0, "n"),
              1000);
    EXPECT_EQ(set.query("SELECT COUNT(*) AS n FROM tblDepartment").toInt(0, "n"), 10);
    // Finds the customer with the most lines, ties going to the lowest code. The class filter
    // keeps department rows of the same lines out. Customers stand on debit lines in these
    // vouchers, so fJF holds their whole amount.
    const db::Recordset busiest = set.query(
        "SELECT i.fNumber, SUM(e.fJF) AS fSum FROM tblVoucherEntry e JOIN tblItemDetailV d ON d.fDetailId = e.fDetailId "
        "JOIN tblItem i ON i.fItemId = d.fItemId WHERE d.fItemClassId = 1 GROUP BY i.fNumber ORDER BY COUNT(*) DESC, i.fNumber "
        "LIMIT 1");
    ASSERT_EQ(busiest.count(), 1);
    // The range 97001:97040 spans all the customer accounts and the periods run from 1 to 12, so
    // the figure should cover the same lines as the sum above.
    const db::ProcResult acct = set.call(
        QStringLiteral("sp_WQ_AcctProc"),
        {QStringLiteral("97001:97040|客户|") + busiest.text(0, "fNumber"), "JF", "", QString::number(year), "1", "12"});
    ASSERT_EQ(acct.returnValue.value_or(0), 1);
    Decimal figure;
    // With no result set the count is 0 and resultSets[0] is not reached.
    for (int r = 0; r < acct.resultSets.value(0).count(); ++r)
        figure += acct.resultSets[0].toDecimal(r, "f");
    EXPECT_EQ(figure.toString(), busiest.toDecimal(0, "fSum").toString());
    // Two zeros would agree as well, so the comparison above proves something only with a figure
    // that is not zero.
    EXPECT_NE(figure.toString(), "0");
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
    // Makes sure that the other set really is listed; otherwise the refusal below would not be
    // tested against an existing set.
    ASSERT_GE(before, 1);
    EXPECT_EQ(makeAccountSet(2024).outcome, Outcome::SetsExist);
    EXPECT_EQ(registryCount(server), before);
}

TEST(DemoData, CommandLine)
{
    fixture::TempServer server;
    accountsets::startUp();
    // Calls that are incomplete or have a word too many answer 2: no command, vouchers without its
    // arguments, an extra argument, -S without a server. The registry count after them shows that
    // none got as far as making a set.
    EXPECT_EQ(runCommandLine({}), 2);
    EXPECT_EQ(runCommandLine({"vouchers"}), 2);
    EXPECT_EQ(runCommandLine({"account-set", "extra"}), 2);
    EXPECT_EQ(runCommandLine({"account-set", "-S"}), 2);
    EXPECT_EQ(registryCount(server), 0);
    // integrated security, as ./qz.sh start runs it on the embedded store (on
    // PostgreSQL the role of PGUSER, when the run names one)
    if (!server.isPostgres() || qEnvironmentVariableIsSet("PGUSER")) {
        // The server option is accepted before or after the command. The second call finds the set
        // already there and still answers 0, so repeating the command is no error, and one set
        // remains.
        EXPECT_EQ(runCommandLine({"-S", server.serverName(), "account-set"}), 0);
        EXPECT_EQ(runCommandLine({"account-set", "-S", server.serverName()}), 0);
        EXPECT_EQ(registryCount(server), 1);
    }
}

// The other program: makes the demo set and dies at the step named.
TEST(DemoChild, Run)
{
    // Set by the parent test alone, so in an ordinary run of the program this entry point skips
    // itself.
    const QString prefix = qEnvironmentVariable("QZ_DEMO_CHILD_PREFIX");
    if (prefix.isEmpty())
        GTEST_SKIP() << "run by the demo-data tests in a child process";
    // Has to come before startUp and useServer, so that the child works on the parent's embedded
    // server and not in its own data folder.
    if (!qEnvironmentVariableIsEmpty("QZ_DEMO_CHILD_DATA_DIR"))
        qputenv("QZ_DATA_DIR", qgetenv("QZ_DEMO_CHILD_DATA_DIR"));
    accountsets::startUp();
    useServer(prefix);
    const QString killAt = qEnvironmentVariable("QZ_DEMO_CHILD_KILL_AT");
    // SIGKILL cannot be caught, so no destructor or rollback code of the child runs, as in a real
    // kill. If no step matches the name, the child ends through _exit and the parent's CrashExit
    // check fails, which exposes a renamed step.
    accountsets::setStepHook([killAt](const QString& step) {
        if (step == killAt)
            ::raise(SIGKILL);
    });
    ::_exit(makeAccountSet(2024).outcome == Outcome::Made ? 0 : 3);
}

// The first start's demo set, killed at any step: the next start finds no
// listed set that was never enabled, and makes the demo set; killed after it
// was registered, the set is complete and enabled.
TEST(DemoData, AKilledFirstStartLeavesNoUnfinishedSet)
{
    // made tells whether the set is already listed when the child dies at that step. It decides
    // both the expected count and what the next start answers.
    const struct {
        const char* killAt;
        bool made;
    } cases[] = {{"filled", false}, {"prepared", false}, {"renaming", false}, {"registered", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.killAt);
        fixture::TempServer server;
        accountsets::startUp();
        useServer(common::connectionPrefix(server.serverName(), 0, server.user(), server.password()));
        QProcess child;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // With the shard variables inherited, the child's single test could fall to another shard;
        // it would then run nothing and exit normally.
        e.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        e.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        e.insert(QStringLiteral("QZ_DEMO_CHILD_PREFIX"), accountsets::state().gConnectionPrefix);
        e.insert(QStringLiteral("QZ_DEMO_CHILD_KILL_AT"), QString::fromLatin1(c.killAt));
        // The child's test entry point gives it a data folder of its own;
        // the embedded server's folder is handed over by name.
        if (!server.isPostgres())
            e.insert(QStringLiteral("QZ_DEMO_CHILD_DATA_DIR"), db::embeddedDataDir());
        child.setProcessEnvironment(e);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DemoChild.Run")});
        ASSERT_TRUE(child.waitForFinished(300000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();

        accountsets::sweepLeftovers(); // as the next start does
        EXPECT_EQ(registryCount(server), c.made ? 1 : 0);
        const Result next = makeAccountSet(2024);
        EXPECT_EQ(next.outcome, c.made ? Outcome::SetsExist : Outcome::Made) << next.messages.join('\n').toStdString();
        // Either way one set must be listed by now, made by the child or by the call above. The
        // reads below take row 0 of the registry.
        ASSERT_EQ(registryCount(server), 1);
        db::Connection m;
        m.open(server.masterConnectionString());
        // The name comes from the registry because a set finished by the killed child is not named
        // in any Result here.
        const QString dbName = m.query(QStringLiteral("SELECT fDBName FROM tblTarnokInfo")).text(0, "fDBName");
        db::Connection set;
        set.open(server.connectionString(dbName));
        EXPECT_EQ(systemValue(set, database::sysinfo::kStartYear), "2024");
        EXPECT_GT(set.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblPeriod")).toInt(0, "n"), 0);
        // Nothing under a temporary name is left.
        for (const QString& name : db::backendFor(server.serverName())->databases(server.masterInfo()))
            EXPECT_FALSE(db::isTemporaryDatabaseName(name)) << name.toStdString();
    }
}

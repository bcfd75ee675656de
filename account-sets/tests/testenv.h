/*
 * Sets up what manager tests share: construction stores login settings, starts the manager and
 * logs in to a temporary server, and destruction closes the database and returns to master.
 * Helpers that create or enable a set go through the manager's own calls. The others ask the
 * server directly, so a test can compare what the manager did with what is really stored.
 */
#pragma once
// A manager logged into a fresh embedded server, with every message box
// recorded.
#include "account-sets/accountsets.h"
#include "account-sets/enabling.h"
#include "account-sets/manager.h"
#include "common/inifile.h"
#include "common/usersettings.h"
#include "database/testing/fixture.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

namespace qz::accountsets::testing {

// Members are destroyed in reverse order and after the destructor body, so closeDB still runs with
// the server and the hook alive.
struct ManagerEnv {
    fixture::TempServer server;
    ui::MessageHook hook;

    ManagerEnv()
    {
        common::setUserValue(QStringLiteral("QzCW"), QStringLiteral("TT"), QStringLiteral("AA"), QString());
        // The password form of login, with this server's test login.
        common::SetIniS(QStringLiteral("QzCommERP"), QStringLiteral("RZType"), QStringLiteral("0"));
        common::SetIniS(QStringLiteral("QzCommERP"), QStringLiteral("DBUserId"), server.user());
        common::SetIniS(QStringLiteral("QzCommERP"), QStringLiteral("DBPassword"), common::protectText(server.password()));
        startUp();
        // ASSERT_TRUE cannot be used in a constructor, so a failed login is reported but the test
        // body still runs.
        EXPECT_TRUE(acceptLogin(nullptr, server.serverName(), QStringLiteral("admin"), QString()));
        // Drops anything shown during start-up, so tests can count messages from zero.
        hook.clear();
    }
    ~ManagerEnv() { closeDB(); useMaster(); }

    QString connectionString(const QString& dbName) const { return server.connectionString(dbName); }

    // Creates a set through the manager; expects success.
    void create(const QString& code, const QString& dbName, const QString& name = QStringLiteral("测试账套"))
    {
        // A failure here returns from create only; the calling test carries on.
        ASSERT_TRUE(createStock(nullptr, code, name, dbName, server.folder()))
            << hook.lastText().toStdString();
    }

    static EnableInput natural(int year, int period, int standard = 1)
    {
        EnableInput in;
        in.year = QString::number(year);
        in.period = QString::number(period);
        in.name = QStringLiteral("测试公司");
        in.currencyCode = QStringLiteral("RMB");
        in.currencyName = QStringLiteral("人民币");
        in.standard = standard;
        return in;
    }

    // The two enabling calls take no database name, so the set must be selected first. startStock
    // is skipped when the check refuses the input, and useMaster runs in either case.
    bool enable(const QString& dbName, const EnableInput& in)
    {
        useAccountSet(dbName);
        const bool ok = checkEnableInput(nullptr, in) && startStock(nullptr, in);
        useMaster();
        return ok;
    }

    bool databaseExists(const QString& name) const
    {
        return db::backendFor(server.serverName())->databaseExists(server.masterInfo(), name);
    }

    // A registry table as an older build made it: no keys; extraColumns are
    // added after the ten columns.
    void makeOldRegistry(const QString& extraColumns = QString()) const
    {
        db::Connection m;
        m.open(server.masterConnectionString());
        // The extra columns are pasted straight after the last one, so the text must begin with a
        // comma, as in ", fExtra INTEGER".
        m.execute(QStringLiteral("CREATE TABLE tblTarnokInfo (fNumber VARCHAR(30), fName VARCHAR(100), "
                                 "fDescription VARCHAR(200), fDBName VARCHAR(200), fUserName VARCHAR(100), "
                                 "fPassword VARCHAR(50), fDate TIMESTAMP, fVersion VARCHAR(50), fInUse INTEGER, "
                                 "noid INTEGER%1)")
                      .arg(extraColumns));
    }

    // The condition becomes part of the SQL text, while its values go in params. A missing table
    // counts as 0, the same as an empty one.
    int registryCount(const QString& where = QStringLiteral("1 = 1"), const QVariantList& params = {}) const
    {
        db::Connection m;
        m.open(server.masterConnectionString());
        if (!m.tableExists(QStringLiteral("tblTarnokInfo")))
            return 0;
        return m.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblTarnokInfo WHERE ") + where, params)
            .toInt(0, QStringLiteral("n"));
    }
};

} // namespace qz::accountsets::testing

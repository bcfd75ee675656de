// A set the manager created and enabled is one the finance client logs into.
#include "common/inusemark.h"
#include "testenv.h"

#ifdef QZ_HAVE_FINANCE_CLIENT
#include "finance-client/app.h"
#include "finance-client/frmlogin.h"
#include "finance-client/frmlogin1.h"
#endif

using namespace qz;
using namespace qz::accountsets;
using qz::accountsets::testing::ManagerEnv;

// Reads what create and enable left behind straight through SQL, with no finance code involved, so
// it also runs where QZ_HAVE_FINANCE_CLIENT is not defined.
TEST(EndToEnd, AManagedSetMeetsTheFinanceLoginPreconditions)
{
    ManagerEnv env;
    env.create("001", "qzA", "演示账套");
    ASSERT_TRUE(env.enable("qzA", ManagerEnv::natural(2009, 7)));
    db::Connection m;
    m.open(env.server.masterConnectionString());
    const db::Recordset reg = m.query("SELECT fVersion, fInUse FROM tblTarnokInfo WHERE fDBName = 'qzA'");
    // The reads below index row 0, so the test stops here unless exactly one row came back.
    ASSERT_EQ(reg.count(), 1);
    EXPECT_EQ(reg.text(0, "fVersion"), "2.2");
    EXPECT_EQ(reg.toInt(0, "fInUse"), 1);
    db::Connection c;
    c.open(env.connectionString("qzA"));
    // The year given to enable as natural(2009, 7) is kept as text under type 53.
    EXPECT_EQ(c.query("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 53").text(0, "fValue"), "2009");
    const db::Recordset admin = c.query("SELECT fUserName, fPassword, fUserType, fDeleted FROM tblUser WHERE fUserId = 1");
    ASSERT_EQ(admin.count(), 1);
    EXPECT_EQ(admin.text(0, "fPassword"), "");
    EXPECT_EQ(admin.toInt(0, "fUserType"), 1);
    EXPECT_EQ(admin.toInt(0, "fDeleted"), 0);
}

#ifdef QZ_HAVE_FINANCE_CLIENT
namespace {

// The finance program's login into the one set of the server, as admin.
void financeLogin(const ManagerEnv& env)
{
    // The settings are written before any login window exists. RZType "0" goes with a user id and
    // password, and the password is stored through protectText.
    common::SetIniS("QzCommERP", "StockServer", env.server.serverName());
    common::SetIniS("QzCommERP", "RZType", "0");
    common::SetIniS("QzCommERP", "DBUserId", env.server.user());
    common::SetIniS("QzCommERP", "DBPassword", common::protectText(env.server.password()));
    // A fresh FinanceApp drops whatever an earlier login in this process left, so the context
    // checked afterwards comes from this one.
    finance::app() = finance::FinanceApp();
    {
        finance::frmLogin1 sets;
        sets.loadStockList(env.server.serverName());
        // A failing ASSERT returns from this helper only; the calling test goes on to its own
        // checks.
        ASSERT_EQ(sets.setCount(), 1);
        sets.selectSet(0);
        ASSERT_TRUE(sets.acceptSet());
    }
    finance::frmLogin user;
    ASSERT_TRUE(user.checkLogin("admin", ""));
}

} // namespace

TEST(EndToEnd, TheFinanceClientLogsIntoASetTheManagerMadeAndHoldsItInUseUntilItEnds)
{
    ManagerEnv env;
    env.create("001", "qzA", "演示账套");
    ASSERT_TRUE(env.enable("qzA", ManagerEnv::natural(2009, 7)));
    closeDB();

    // Made after create and enable, so the check for silence below concerns the login alone.
    ui::MessageHook hook;
    financeLogin(env);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    EXPECT_EQ(finance::app().ctx.accountSetName, "测试公司");
    EXPECT_EQ(finance::app().ctx.currentYear, 2009);
    EXPECT_EQ(finance::app().ctx.currentPeriod, 7);
    EXPECT_EQ(finance::app().ctx.periodsPerYear, 12);
    finance::closeDB();

    // Logged in and idle, with no connection of the program's own open, the
    // set is in use until the program ends.
    EXPECT_TRUE(common::setInUseHeld());
    QVector<RegistryRow> rows;
    ASSERT_TRUE(loadRegistry(nullptr, &rows));
    ASSERT_EQ(rows.size(), 1);
    hook.clear();
    // The same row goes to deleteStock twice. While the mark is held the answer is Failed and
    // database and row stay; after releaseSetInUse it is Deleted, so the mark alone stood in the
    // way.
    EXPECT_EQ(deleteStock(nullptr, rows[0]), DeleteResult::Failed);
    EXPECT_EQ(hook.lastText(), "账套正在使用中，不能删除！");
    EXPECT_TRUE(env.databaseExists("qzA"));
    EXPECT_EQ(env.registryCount(), 1);
    common::releaseSetInUse(); // the finance program ends
    EXPECT_EQ(deleteStock(nullptr, rows[0]), DeleteResult::Deleted);
    EXPECT_FALSE(env.databaseExists("qzA"));
}
#endif

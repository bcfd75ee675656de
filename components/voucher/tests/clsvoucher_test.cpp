// clsVoucher: init, the caller-key test of every entry method, gSaveNew read
// at each creation, the release dropping the connection, and which commands
// have their window.
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "common/usersettings.h"
#include "components/voucher/clsvoucher.h"
#include "components/voucher/management/frmvoucherfind.h"
#include "components/voucher/mdlmain.h"
#include "database/testing/fixture.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace qz;
using voucher::state;

namespace {

// Position matters: the first key counts only as the first argument and the second key only as the
// second. Methods with a single key parameter accept the first key.
const QString kKey1 = QString::fromLatin1(callerkeys::kVoucher1);
const QString kKey2 = QString::fromLatin1(callerkeys::kVoucher2);

class ClsVoucherTest : public ::testing::Test {
protected:
    ui::MessageHook hook;
    // The module state is shared by the whole process, so each test starts from a default one and
    // leaves no connection behind.
    void SetUp() override { state() = voucher::ModuleState(); }
    void TearDown() override { voucher::closeDB(); }
};

} // namespace

TEST_F(ClsVoucherTest, InitStoresTheLoginContextAndTheModuleNumberAndOpensNothing)
{
    voucher::clsVoucher v;
    // The server name leads nowhere, yet init answers 0: it only stores the string, and a bad one
    // shows up when a connection is opened.
    EXPECT_EQ(v.init("server=nowhere;database=x", "财务标题", "7", "/opt/qz"), 0);
    EXPECT_EQ(state().gConnectionString, "server=nowhere;database=x");
    EXPECT_EQ(state().gTitle, "财务标题");
    EXPECT_EQ(state().gLoginUserId, "7");
    EXPECT_EQ(state().gAppPath, "/opt/qz");
    EXPECT_EQ(state().gModuleNumber, 100);
    EXPECT_FALSE(state().holdsConnection());
    EXPECT_TRUE(hook.messages().isEmpty());

    // A second caller's init in the same process: its values hold.
    voucher::clsVoucher other;
    // The first object is still alive here; both write to the same state, so the later init
    // replaces the earlier values for both.
    other.init("server=b;database=y", "账簿", "9", "/opt/ledger");
    EXPECT_EQ(state().gConnectionString, "server=b;database=y");
    EXPECT_EQ(state().gTitle, "账簿");
    EXPECT_EQ(state().gLoginUserId, "9");
}

TEST_F(ClsVoucherTest, EveryCreationReadsTheSaveNewOptionAgain)
{
    common::setUserValue("QzCommERP", "SystemSetup", "gSaveNew", "1");
    {
        // The option is read on construction, so the setting has to be written before the object
        // is made.
        voucher::clsVoucher v;
        EXPECT_EQ(state().gSaveNew, 1);
    }
    common::setUserValue("QzCommERP", "SystemSetup", "gSaveNew", "0");
    {
        voucher::clsVoucher v;
        EXPECT_EQ(state().gSaveNew, 0);
    }
    // Text that is no number counts as 0.
    common::setUserValue("QzCommERP", "SystemSetup", "gSaveNew", "x");
    voucher::clsVoucher v;
    EXPECT_EQ(state().gSaveNew, 0);
}

TEST_F(ClsVoucherTest, ReleaseDropsTheConnection)
{
    fixture::TempServer server;
    const QString cs = fixture::createAccountSet(server);
    {
        // The inner block ends the object's life while the server is still running, so the state
        // can be looked at after the release.
        voucher::clsVoucher v;
        v.init(cs, "凭证", "1", "/opt/qz");
        ASSERT_TRUE(voucher::openDB());
        EXPECT_TRUE(state().holdsConnection());
    }
    EXPECT_FALSE(state().holdsConnection());
    EXPECT_EQ(state().gConnectionString, cs); // the login context stays
}

TEST_F(ClsVoucherTest, WrongKeysReturnAtOnceAndChangeNothing)
{
    voucher::clsVoucher v;
    v.init("server=nowhere;database=x", "凭证", "1", "/opt/qz");
    // Set to 1 because methods that accept their key put such flags back to 0, as the last test
    // shows for gViewOnly and gParamCall; a call that got past the key test would leave a trace.
    state().gOpenFromList = 1;
    state().gViewOnly = 1;
    state().gParamCall = 1;
    // Near misses are included: swapped keys, a trailing space and lower case must all be refused,
    // so the comparison is exact.
    const std::function<int()> calls[] = {
        [&] { return v.voucherFun("x", kKey1); }, // the keys swapped do not match
        [&] { return v.voucherFindFun(kKey2, kKey1); },
        [&] { return v.voucherPostFun("", ""); },
        [&] { return v.ZWcloseStockFun(kKey1 + " ", "x"); },
        [&] { return v.ZWPeriodUpdateRatefun(kKey1.toLower(), kKey2.toLower()); },
        [&] { return v.ZWPeriodCloseSYFun("x", "y"); },
        [&] { return v.voucherTemplateFun(kKey2); },
        [&] { return v.MSVoucherMain(""); },
        [&] { return v.ZWunUncloseStockFun("x", ""); },
        [&] { return v.autoVoucherManage("x"); },
    };
    // A refused call returns 0 just as a successful one does, so the return value alone proves
    // nothing; the flags and the empty message list below do.
    for (const auto& call : calls)
        EXPECT_EQ(call(), 0);
    EXPECT_EQ(state().gOpenFromList, 1);
    EXPECT_EQ(state().gViewOnly, 1);
    EXPECT_EQ(state().gParamCall, 1);
    EXPECT_EQ(state().gInterId, 0);
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(ClsVoucherTest, KeysMatchOnEitherParameter)
{
    EXPECT_TRUE(voucher::clsVoucher::keysMatch(kKey1, "x"));
    EXPECT_TRUE(voucher::clsVoucher::keysMatch("x", kKey2));
    EXPECT_FALSE(voucher::clsVoucher::keysMatch(kKey2, kKey1));
    EXPECT_TRUE(voucher::clsVoucher::keyMatches(kKey1));
    EXPECT_FALSE(voucher::clsVoucher::keyMatches(kKey2));
}

TEST_F(ClsVoucherTest, TheVoucherWindowIsReportedBuilt)
{
    // The lookups below go by class id and method name, so the class is registered first. An
    // unknown method name answers false instead of failing.
    voucher::registerVoucherClass();
    EXPECT_TRUE(entry::present<entry::voucher::clsVoucher>());
    const QString id = QString::fromLatin1(common::classid::kVoucher);
    EXPECT_TRUE(entry::windowBuilt(id, "init"));
    EXPECT_FALSE(entry::windowBuilt(id, "noSuchMethod"));
    // Voucher entry and the ledgers' drill-down open the voucher window.
    EXPECT_TRUE(entry::windowBuilt(id, "voucherFun"));
    EXPECT_TRUE(entry::windowBuilt(id, "getVoucherInfo"));
}

TEST_F(ClsVoucherTest, TheRightKeyInEitherParameterOpensTheWindow)
{
    voucher::clsVoucher v;
    QStringList opened;
    // Must be called before each entry method, because that method does not return until its modal
    // window closes. The timer fires inside the window's own event loop, notes the title and
    // closes it; an empty title in the list means no modal window was there.
    auto closeNextModal = [&] {
        QTimer::singleShot(0, [&] {
            QWidget* m = QApplication::activeModalWidget();
            opened << (m ? m->windowTitle() : QString());
            if (m)
                m->close();
        });
    };
    closeNextModal();
    EXPECT_EQ(v.voucherTemplateFun(kKey1), 0);
    // Before any init: the find window opens, and its first database access
    // fails with the connection message.
    closeNextModal();
    EXPECT_EQ(v.voucherFindFun("x", kKey2), 0);
    EXPECT_EQ(opened, QStringList({"模式凭证", "凭证查找"}));
    ASSERT_FALSE(hook.messages().isEmpty());
    EXPECT_EQ(hook.messages().first().icon, ui::Icon::Critical);
    EXPECT_EQ(state().gViewOnly, 0);
    // Objects given to deleteLater go only when their deferred-delete events are handled, and no
    // event loop runs here, so these are sent by hand before asking whether the find window is
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(voucher::findWindowLoaded());

    // The template list opens in maintenance mode.
    state().gParamCall = 1;
    // The earlier titles are dropped so that the list holds just the window opened by the next
    // call.
    opened.clear();
    closeNextModal();
    EXPECT_EQ(v.MSVoucherMain(kKey1), 0);
    EXPECT_EQ(opened, QStringList({"模式凭证"}));
    // It was 1 before the call, so 0 shows that MSVoucherMain itself reset it.
    EXPECT_EQ(state().gParamCall, 0);
    EXPECT_TRUE(voucher::clsVoucher::windowBuilt("MSVoucherMain"));
}

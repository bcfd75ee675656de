// The finance menu's "打印模板设置": the gate with W09, then the template
// list over this program's connection and title.
#include "mainwindow_support.h"

#include "common/inifile.h"
#include "components/bill-print/frmbillprint.h"
#include "finance-client/frmmain.h"
#include "finance-client/rights.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::finance;
using namespace qz::finance::testing;

namespace {

// Sets up two ordinary users who differ only in the right W09, which user 2 has and user 3 lacks,
// so a difference between their two runs comes from that right.
class BillPrintMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A profile file left by an earlier run must not influence this one.
        QFile::remove(common::AppProfileName());
        cs = fixture::createAccountSet(server);
        exec(cs, "INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (2, '张三', '', 0, 0)");
        exec(cs, "INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (3, '李四', '', 0, 0)");
        exec(cs, "INSERT INTO tblUserPrivillenge (fUserId, fPrivillengeId) "
                 "SELECT 2, fItemId FROM tblSystemPrivillenge WHERE fNumber = 'W09'");
    }

    fixture::TempServer server;
    QString cs;
};

TEST_F(BillPrintMenuTest, TheMenuOpensTheListForAUserGrantedW09Only)
{
    ui::MessageHook hook;
    login(cs, 2);
    QStringList seen;
    {
        frmMain w;
        ASSERT_TRUE(w.action("MenuModuleSetup")->isEnabled());
        // The command does not return while the list is open, so the check is queued beforehand
        // and runs in the list's own event loop. Without the reject the test would wait forever.
        QTimer::singleShot(0, [&] {
            if (auto* list = qobject_cast<billprint::frmBillPrint*>(QApplication::activeModalWidget())) {
                seen << list->windowTitle() << list->context().title << list->vsf1->text(1, 3);
                list->reject();
            }
        });
        w.runCommand("MenuModuleSetup");
    }
    EXPECT_EQ(seen, QStringList({"打印模板设置", "Qz财务管理系统", "记账凭证"}));
    EXPECT_TRUE(hook.messages().isEmpty());

    login(cs, 3);
    frmMain w;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto* list = qobject_cast<billprint::frmBillPrint*>(QApplication::activeModalWidget())) {
            opened = true;
            list->reject();
        }
    });
    w.runCommand("MenuModuleSetup");
    // After a refusal the queued callback may still be waiting. It refers to the local variable
    // opened, so it has to run before the test returns.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_EQ(hook.texts(), QStringList({QString::fromUtf8(kNoRightText)}));
}

} // namespace

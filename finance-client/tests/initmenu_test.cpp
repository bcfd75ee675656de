// The finance menu's opening-balance commands with the voucher library's
// real clsInit: "科目初始数据录入" opens the opening-balance window and
// "财务结束初始化" ends the initialisation.
#include "mainwindow_support.h"

#include "common/components.h"
#include "components/voucher/entryclasses.h"
#include "components/voucher/mdlmain.h"
#include "finance-client/frmmain.h"
#include "finance-client/navpane.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::finance;
using namespace qz::finance::testing;

namespace {

using InitMenuTest = RealVoucherLibraryTest;

// Ending the initialisation comes second because it changes the set's state and the login context,
// while the opening-balance window is only opened and closed.
TEST_F(InitMenuTest, MenuOpensTheOpeningBalancesAndEndsTheInitialisation)
{
    ui::MessageHook hook;
    frmMain w;
    ASSERT_TRUE(w.action("MenuInitAccount")->isEnabled());

    QString opened;
    // Queued before the trigger, which returns only when the modal window has closed. If no window
    // appears, opened stays empty and the title comparison fails.
    QTimer::singleShot(0, [&] {
        QWidget* m = QApplication::activeModalWidget();
        opened = m ? m->windowTitle() : QString();
        if (m)
            m->close();
    });
    w.action("MenuInitAccount")->trigger();
    EXPECT_EQ(opened, "科目初始数据");
    EXPECT_TRUE(hook.messages().isEmpty());

    w.action("MenuEndInit")->trigger();
    EXPECT_EQ(hook.texts(), QStringList({"财务系统结束初始化成功"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(hook.last()->title, "Qz财务管理系统");
    // The message alone would not prove the change: the context must have followed, and the
    // voucher library must have given back its connection.
    EXPECT_EQ(app().ctx.initFinished, 1);
    EXPECT_FALSE(voucher::state().holdsConnection());
}

} // namespace

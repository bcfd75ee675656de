// The finance menu's "凭证管理" with the voucher library's real clsVoucher:
// the command is enabled and opens the voucher find window.
#include "mainwindow_support.h"

#include "common/components.h"
#include "components/voucher/entryclasses.h"
#include "components/voucher/management/frmvoucherfind.h"
#include "components/voucher/mdlmain.h"
#include "finance-client/frmmain.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::finance;
using namespace qz::finance::testing;

namespace {

using VoucherMenuTest = RealVoucherLibraryTest;

TEST_F(VoucherMenuTest, VoucherManagementOpensTheFindWindow)
{
    ui::MessageHook hook;
    frmMain w;
    ASSERT_TRUE(w.action("MenuVoucherManage")->isEnabled());

    QString opened;
    // The zero timer is queued before trigger() because the command does not return while the find
    // window is modal: the callback runs inside that window's event loop, notes its title and
    // closes it. Without the close the test would hang, and with no modal window the title stays
    // empty.
    QTimer::singleShot(0, [&] {
        QWidget* m = QApplication::activeModalWidget();
        opened = m ? m->windowTitle() : QString();
        if (m)
            m->close();
    });
    w.action("MenuVoucherManage")->trigger();
    EXPECT_EQ(opened, "凭证查找");
    EXPECT_TRUE(hook.messages().isEmpty());
    // A deleteLater() takes effect only once its DeferredDelete event is handled, and no event
    // loop runs here, so the events are delivered by hand before the window and connection are
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(voucher::findWindowLoaded());
    EXPECT_FALSE(voucher::state().holdsConnection());
}

} // namespace

// The inventory menu's "打印模板设置": the gate with W09, then the template
// list over this program's connection and title.
#include "inventory-client/tests/support.h"

#include "components/bill-print/frmbillprint.h"
#include "inventory-client/shell/frmmain.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

using namespace qz;
using namespace qz::inventory;

namespace {

// Runs the command twice for the same user, before and after W09 is granted, and compares what the
// opened dialog showed.
class BillPrintMenuTest : public qz::inventory::testing::SetTest {};

TEST_F(BillPrintMenuTest, TheMenuOpensTheListForAUserGrantedW09Only)
{
    ui::MessageHook hook;
    const auto run = [&] {
        QStringList seen;
        frmMain w;
        // The timer is set before the command because the list is modal: it fires inside the
        // dialog's own event loop, reads it and closes it, without which the run would not return.
        QTimer::singleShot(0, [&] {
            if (auto* list = qobject_cast<billprint::frmBillPrint*>(QApplication::activeModalWidget())) {
                seen << list->windowTitle() << list->context().title << list->vsf1->text(1, 3);
                list->reject();
            }
        });
        w.runCommand("MenuBillPrintModule");
        // When the gate refuses, no dialog loop runs the timer; it fires here, while seen and list
        // lookups are still valid.
        QApplication::processEvents();
        return seen;
    };
    loginAs(5, "u1", 0);
    EXPECT_EQ(run(), QStringList());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);

    grant(5, {"W09"});
    loginAs(5, "u1", 0);
    hook.clear();
    const QStringList seen = run();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], "打印模板设置");
    EXPECT_EQ(seen[1], "Qz进销存(企业版)");
    EXPECT_EQ(seen[2], "记账凭证");
    EXPECT_TRUE(hook.messages().isEmpty());
}

} // namespace

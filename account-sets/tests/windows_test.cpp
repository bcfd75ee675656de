/*
 * Drives the manager's windows by filling their fields and calling their click and menu handlers
 * directly, then checks the messages, the grid and the stored data. The first test takes one set
 * through creation, enabling, locking and deletion, and each stage depends on the state left by
 * the one before. The other two are independent: one edits a period table without logging in to a
 * server, the other compares folder fields with the server's storage place.
 */
#include "account-sets/windows.h"
#include "platform/ui/listgrid.h"
#include "testenv.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QRadioButton>
#include <QTableWidget>

using namespace qz;
using namespace qz::accountsets;
using qz::accountsets::testing::ManagerEnv;

TEST(ManagerWindows, NewSetEnablingAndListCommandsThroughTheWindows)
{
    // Declared before the frame, so the windows are destroyed while the login still stands.
    ManagerEnv env;
    MDIForm1 frame;
    FrmStockManage* list = frame.stockManage();
    EXPECT_EQ(list->rowCount(), 0);
    // With an empty list these commands do nothing at all.
    list->menuStockPro();
    list->menuStockBackup();
    list->menuExportData();
    list->menuStockLock();
    EXPECT_TRUE(env.hook.messages().isEmpty());
    // Delete still asks first.
    env.hook.script(ui::Answer::Yes);
    list->menuDelStock();
    // Even after Yes the question stays the only message, because an empty list has nothing to
    // delete and reports no result.
    ASSERT_EQ(env.hook.messages().size(), 1);
    EXPECT_EQ(env.hook.lastText(), "确定要删除该账套吗?\n提示:在账套删除前建议进行账套备份!");
    EXPECT_EQ(env.hook.last()->icon, ui::Icon::Question);
    EXPECT_FALSE(list->MenuExportData->isVisible());

    {
        FrmNewStock w(list);
        // The database name starts out as a proposal. The test replaces it with qzA, the name it
        // later connects to directly.
        EXPECT_EQ(w.txt[2]->text(), proposedDatabaseName());
        w.txt[0]->setText("001");
        w.txt[1]->setText("甲公司");
        w.txt[2]->setText("qzA");
        env.hook.clear();
        ASSERT_TRUE(w.cmdNew_Click()) << env.hook.lastText().toStdString();
        EXPECT_EQ(env.hook.lastText(), "账套新建成功！");
        EXPECT_EQ(list->stb1->text(), "提示");
        // Same inputs again: the database now exists.
        EXPECT_FALSE(w.cmdNew_Click());
        EXPECT_EQ(env.hook.lastText(), "数据库名称已经存在!请重新输入");
    }
    // One row, not two: the refused second attempt added nothing. The list is already up to date
    // without a refresh call from here.
    ASSERT_EQ(list->rowCount(), 1);
    // The grid: one header row of its own colour and height, the set below it.
    EXPECT_EQ(list->vsf1->rows(), 2);
    EXPECT_EQ(list->vsf1->text(0, 1), "账套编码");
    EXPECT_EQ(list->vsf1->text(0, 7), "状态");
    EXPECT_TRUE(list->vsf1->colHidden(0));
    EXPECT_EQ(list->vsf1->colWidth(2), 1995);
    EXPECT_EQ(list->vsf1->data().rowHeight(0), 380);
    EXPECT_EQ(list->vsf1->fixedBackColor(), QColor(174, 198, 230));
    // Grid rows count the header as row 0, so the first set is row 1, whereas rowCount leaves the
    // header out.
    EXPECT_EQ(list->vsf1->row(), 1);
    EXPECT_EQ(list->vsf1->text(1, 1), "001");
    EXPECT_EQ(list->vsf1->text(1, 6), "2.2");
    EXPECT_EQ(list->vsf1->text(1, 7), "可用");
    ASSERT_NE(list->currentSet(), nullptr);

    // The enabling window is given no set, so it works on the one selected here, which stays
    // selected until useMaster below.
    useAccountSet(list->currentSet()->dbName);
    {
        FrmStartStock w;
        ASSERT_TRUE(w.loadInfo());
        EXPECT_TRUE(w.cmdXPOK->isEnabled());
        // Index -1 is Qt's value for no selection, which is why the first click is refused and the
        // set stays unenabled.
        EXPECT_EQ(w.Combo1->currentIndex(), -1);
        env.hook.clear();
        EXPECT_FALSE(w.cmdXPOK_Click());
        EXPECT_EQ(env.hook.lastText(), "请选择会计科目！");
        w.Combo1->setCurrentIndex(0);
        w.txt[0]->setText("2009");
        w.txt[1]->setText("7");
        w.txt[2]->setText("甲公司");
        w.txt[3]->setText("RMB");
        w.txt[4]->setText("人民币");
        // "自定义" chosen but its table never opened: natural months.
        w.opt[1]->setChecked(true);
        EXPECT_TRUE(w.cmdSelf->isEnabled());
        EXPECT_FALSE(w.input().customCalendar);
        ASSERT_TRUE(w.cmdXPOK_Click()) << env.hook.lastText().toStdString();
        EXPECT_EQ(env.hook.lastText(), "账套启用成功!");
    }
    {
        // A new window has to get its values from the set itself. Once enabled, the set's values
        // are shown but the year field and the OK button are disabled, so it cannot be enabled
        // twice from here.
        FrmStartStock w;
        ASSERT_TRUE(w.loadInfo());
        EXPECT_FALSE(w.cmdXPOK->isEnabled());
        EXPECT_FALSE(w.txt[0]->isEnabled());
        EXPECT_EQ(w.txt[0]->text(), "2009");
        EXPECT_EQ(w.txt[1]->text(), "7");
        EXPECT_EQ(w.Combo1->currentIndex(), 0);
        EXPECT_EQ(w.txt[3]->text(), "RMB");
    }
    useMaster();
    {
        // The inner scope ends this connection before the set is deleted further down.
        db::Connection c;
        c.open(env.connectionString("qzA"));
        EXPECT_EQ(c.query("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 55").text(0, "fValue"), "12");
    }

    list->menuStockLock();
    EXPECT_EQ(env.hook.lastText(), "禁用成功!");
    EXPECT_EQ(list->vsf1->text(1, 7), "禁用");
    list->menuStockUnLock();
    EXPECT_EQ(list->vsf1->text(1, 7), "可用");

    // The answer must be scripted before the command, since the question is asked inside
    // menuDelStock. No leaves the row in place.
    env.hook.script(ui::Answer::No);
    list->menuDelStock();
    EXPECT_EQ(list->rowCount(), 1);
    env.hook.script(ui::Answer::Yes);
    list->menuDelStock();
    EXPECT_EQ(env.hook.lastText(), "账套删除成功");
    EXPECT_EQ(list->rowCount(), 0);
}

TEST(ManagerWindows, CustomPeriodTableFollowsTheChosenCount)
{
    ui::MessageHook hook;
    FrmStartStock w;
    // The year is entered before the table is opened, because the proposed dates are built from
    // it: 2012 gives 2012-01-01 in the first row.
    w.txt[0]->setText("2012");
    w.opt[1]->setChecked(true);
    FrmPeriod* p = w.openPeriodTable();
    EXPECT_EQ(p->grid->rowCount(), 12);
    EXPECT_EQ(p->grid->item(0, 1)->text(), "2012-01-01");
    p->opt13->setChecked(true);
    ASSERT_EQ(p->grid->rowCount(), 13);
    // The thirteenth period is added after the twelve months and starts on the last day of the
    // year.
    EXPECT_EQ(p->grid->item(12, 1)->text(), "2012-12-31");
    // Edited by hand before going back to twelve, to show that the switch removes the last row and
    // does not rebuild the others.
    p->grid->item(1, 1)->setText("2012-02-15");
    p->opt12->setChecked(true);
    EXPECT_EQ(p->grid->rowCount(), 12);
    EXPECT_EQ(p->grid->item(1, 1)->text(), "2012-02-15"); // kept
    // Opening the table is what makes the calendar custom; in the first test the option alone did
    // not. Each grid row gives one start date, so row 1 becomes customStarts[1].
    const EnableInput in = w.input();
    EXPECT_TRUE(in.customCalendar);
    ASSERT_EQ(in.customStarts.size(), 12);
    EXPECT_EQ(in.customStarts[1], QDate(2012, 2, 15));
}

TEST(ManagerWindows, FolderFieldsShowWhereTheServerKeepsItsDatabases)
{
    ManagerEnv env;
    // A Postgres server shows a sentence with its name in place of a path. The embedded server
    // shows its data directory with the platform's separators, so on Windows C:/data reads
    // C:\data.
    const QString expected = env.server.isPostgres()
        ? QStringLiteral("由数据库服务器 %1 保存").arg(env.server.serverName())
        : QDir::toNativeSeparators(db::embeddedDataDir());
    // Both windows are built without a list, and their folder fields are already filled on
    // construction.
    FrmNewStock created(nullptr);
    FrmDBRestore restored(nullptr);
    for (QLineEdit* field : {created.Dir1, restored.Dir1}) {
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(field->text(), expected);
    }
    // Unlike the fields, databaseFolder returns the path with its separators unconverted, and an
    // empty string for Postgres.
    EXPECT_EQ(databaseFolder(), env.server.isPostgres() ? QString() : db::embeddedDataDir());
}

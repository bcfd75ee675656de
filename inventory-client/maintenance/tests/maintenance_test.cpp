// The inventory client's maintenance windows: the account-set settings, the
// period close and reopen with their procedures, the unaudited bills, the
// bill numbering, the ageing brackets and the per-user item ranges.
#include "inventory-client/tests/support.h"

#include "common/commandgate.h"
#include "database/systeminfo.h"
#include "inventory-client/maintenance/billnos.h"
#include "inventory-client/maintenance/frmbillnomanage.h"
#include "inventory-client/maintenance/frmmoneyagesetup.h"
#include "inventory-client/maintenance/frmstockinfo.h"
#include "inventory-client/maintenance/frmuncheckbill.h"
#include "inventory-client/maintenance/frmuseritemnumber.h"
#include "inventory-client/maintenance/moneyage.h"
#include "inventory-client/maintenance/stockinfo.h"
#include "inventory-client/maintenance/stockperiod.h"
#include "inventory-client/maintenance/useritemnumber.h"
#include "inventory-client/shell/app.h"
#include "inventory-client/shell/frmmain.h"
#include "platform/db/procedures.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

using namespace qz;
using namespace qz::inventory;
using qz::inventory::testing::stored;

namespace {

namespace si = database::sysinfo;

// Adds two readers to the shared set fixture, one for a procedure's outputs and one for the stored
// period, so that the period tests can compare both as short texts.
class MaintenanceTest : public qz::inventory::testing::SetTest {
protected:
    // The procedure's answer as "status text".
    QString callPeriod(const QString& procedure, const QVariantList& args)
    {
        // Calls the procedure on a connection of its own, past the login context and the messages.
        // A test can therefore pass a year and period that do not match the set, or leave out the
        // output parameters.
        db::Connection c;
        c.open(cs);
        const db::ProcResult r = c.call(procedure, args);
        // The status and the text are joined by a blank even when the text is empty, so an
        // accepted call reads "0 " with the blank at its end.
        return QStringLiteral("%1 %2").arg(r.output("@intValue").toLongLong()).arg(r.output("@strValue").toString());
    }

    // Codes 4 and 5 hold the current year and period. They are joined as stored, without padding,
    // so January 2008 reads "2008/1".
    QString period() { return value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 4") + "/" +
                              value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 5"); }
};

} // namespace

// ---------------------------------------------------------------- settings window

TEST(StockInfoRules, TaxDecimalsAndColours)
{
    // Both bounds are inclusive: 100 and 0 pass, while 100.01 and -0.5 are refused. Surrounding
    // blanks do not count, so " 13 " is a number and a text of blanks alone passes like an empty
    // one.
    const struct {
        const char* tax;
        const char* refusal;
    } taxes[] = {{"100", ""},           {"100.01", "税率不能大于100"}, {"-0.5", "税率不能小于0"},
                 {"abc", "请输入数字型！"}, {"", ""},                {"  ", ""},
                 {"0", ""},             {" 13 ", ""}};
    for (const auto& t : taxes)
        EXPECT_EQ(taxRefusal(QString::fromUtf8(t.tax)), QString::fromUtf8(t.refusal)) << t.tax;

    // "66" is held down to 6, and "05" is stored as the number 5, without its leading zero. An
    // empty box means 2, which differs from a typed 0.
    const struct {
        const char* typed;
        const char* stored;
    } decimals[] = {{"", "2"}, {"6", "6"}, {"0", "0"}, {"3", "3"}, {"66", "6"}, {"00", "0"}, {"05", "5"}};
    for (const auto& d : decimals)
        EXPECT_EQ(decimalsValue(QString::fromLatin1(d.typed)), QString::fromLatin1(d.stored)) << d.typed;

    // Red lies in the lowest byte and blue in the third, the reverse of the usual RGB order. Full
    // red is therefore 255, full blue 255 * 65536 = 16711680, and 65280 = 255 * 256 is full green.
    EXPECT_EQ(colourText(QColor(255, 0, 0)), "255");
    EXPECT_EQ(colourText(QColor(0, 0, 255)), "16711680");
    EXPECT_EQ(colourFromText("65280"), QColor(0, 255, 0));
    EXPECT_FALSE(colourFromText("-2147483643").isValid()); // a system colour: the box keeps its own
    EXPECT_FALSE(colourFromText("abc").isValid());
}

// Saves twice through two windows. The first save fills a set that has no card row yet; the second
// must replace what the first wrote instead of adding to it.
TEST_F(MaintenanceTest, SettingsSaveTheCardAndOptionsAndMirrorThem)
{
    loginAs(1, "admin", 1);
    // Puts a known number of decimals in the per-user store, so that the checks after the save can
    // tell that the store keeps 2 while the context moves to 3.
    setSetupValue("intZeroNumber", "2");
    ui::MessageHook hook;
    {
        // The window lives in its own block, so it is gone before the tables are read and before a
        // second one loads the saved values.
        frmStockInfo w;
        EXPECT_EQ(w.SSTab1->currentIndex(), 2);
        EXPECT_TRUE(w.cmdXPOK->isEnabled());
        EXPECT_EQ(w.Label9->text(), "当前账套为： 2009年第1期");
        EXPECT_EQ(w.Label7->text(), "账套启用年份及期间： 2009年第1期");
        EXPECT_EQ(w.txtTax->text(), "17"); // no code 13: the context's rate
        EXPECT_TRUE(w.chkFJC->isChecked());
        // The two buttons exclude each other: while the initialisation is still open it can be
        // ended but not undone.
        EXPECT_TRUE(w.cmdStart->isEnabled());
        EXPECT_FALSE(w.cmdUnInit->isEnabled());

        // A refused tax writes nothing.
        w.txtTax->setText("abc");
        // The tax is checked before the transaction starts, so a refusal leaves the card table
        // empty and shows one message.
        EXPECT_FALSE(w.ok());
        EXPECT_EQ(hook.texts(), QStringList({"请输入数字型！"}));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblStockInfo"), "0");

        hook.clear();
        // The blanks around the name must be gone after saving, and the apostrophe in the last
        // field must come back unchanged from the database.
        w.txt[0]->setText("  某某公司 ");
        w.txt[5]->setText("o'brien@example.com");
        w.txtTax->setText("13");
        w.txtZeroNumber->setText("3");
        // This one box is stored twice: as code 21 in the set and as "gIsAllowFJC" in the per-user
        // store, "0" in both once it is cleared.
        w.chkFJC->setChecked(false);
        w.OptName->setChecked(true);
        ASSERT_TRUE(w.ok());
        EXPECT_TRUE(hook.messages().isEmpty());
    }
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 13"), "13");
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 8"), "3");
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 21"), "0");
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 11"), "1");
    // The test has not touched this option. A save writes the state of the whole window, including
    // options the user left alone.
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 23"), "1");
    // The option's text is stored in two columns, and the description differs from the name by the
    // leading "1:".
    EXPECT_EQ(value("SELECT fDescription FROM tblSystemInfo WHERE fTypeId = 6"), "1:入库价采用加权平均法");
    EXPECT_EQ(value("SELECT fName FROM tblSystemInfo WHERE fTypeId = 6"), "入库价采用加权平均法");
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 17"),
              colourText(frmStockInfo::kDesignedColour2)); // no colour yet: the designed one
    EXPECT_EQ(value("SELECT fOrgName FROM tblStockInfo"), "某某公司");
    EXPECT_EQ(value("SELECT fEmail FROM tblStockInfo"), "o'brien@example.com");
    // From here on the checks concern the copies made after the commit: first the per-user store,
    // then the login context.
    EXPECT_EQ(stored("SystemSetup", "fTax1"), "13");
    EXPECT_EQ(stored("SystemSetup", "gIsAllowFJC"), "0");
    EXPECT_EQ(stored("SystemSetup", "gSeekItem"), "fName");
    EXPECT_EQ(stored("SystemSetup", "gIsShowTip"), "true");
    EXPECT_EQ(stored("SystemSetup", "intZeroNumber"), "2"); // at the next login
    EXPECT_EQ(app().ctx.intZeroNumber, 3);
    EXPECT_EQ(app().ctx.gSeekItem, "fName");
    EXPECT_EQ(app().ctx.fTax1, 13);

    // The window shows what it saved; a second save with a blank tax keeps
    // one card row and one row per code, and no code 13.
    {
        // A new window has to read the rows back, so these checks cover loading as well as saving.
        frmStockInfo w;
        EXPECT_EQ(w.txt[0]->text(), "某某公司");
        EXPECT_EQ(w.txtTax->text(), "13");
        EXPECT_EQ(w.txtZeroNumber->text(), "3");
        EXPECT_TRUE(w.OptName->isChecked());
        EXPECT_FALSE(w.chkFJC->isChecked());
        // The two blank boxes end differently: a blank tax leaves no row for code 13, while blank
        // decimals are stored as "2".
        w.txtTax->clear();
        w.txtZeroNumber->clear();
        w.chkTip->setChecked(false);
        ASSERT_TRUE(w.ok());
    }
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblStockInfo"), "1");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblSystemInfo WHERE fTypeId = 13"), "0");
    EXPECT_EQ(value("SELECT fTypeId FROM tblSystemInfo GROUP BY fTypeId HAVING COUNT(*) > 1"), "<none>");
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 8"), "2");
    // Removing code 13 does not reset the context: the rate of 13 taken at the first save stays in
    // use.
    EXPECT_EQ(app().ctx.fTax1, 13);
    EXPECT_EQ(stored("SystemSetup", "gIsShowTip"), "false");
}

// Covers the options that influence each other, the colour dialog, and a window opened on a set
// whose calendar codes are gone.
TEST_F(MaintenanceTest, SettingsShowCodesSevenAndNineteenExclusiveAndTheColoursPicked)
{
    loginAs(1, "admin", 1);
    // Stores a pair the window cannot show, since codes 7 and 19 exclude each other. On loading,
    // code 19 wins: its box is checked and the option for code 7 is not.
    setCodes(cs, {{si::kInventoryBillNoEditable, "1"}, {si::kInventoryRefillBillNo, "1"}});
    {
        frmStockInfo w;
        EXPECT_TRUE(w.chkAutoAdd->isChecked());
        EXPECT_FALSE(w.opt[1]->isChecked());
        // Choosing the option for code 7 clears the box for code 19, so the save below writes 7 as
        // "1" and 19 as "0".
        w.opt[1]->setChecked(true);
        EXPECT_FALSE(w.chkAutoAdd->isChecked());

        // The colour dialog: a chosen colour is taken, a cancelled one not.
        QTimer::singleShot(0, [] {
            // pickColour does not return before the dialog closes. The zero timer is therefore
            // queued first and runs in the dialog's own event loop, where the dialog is the active
            // modal widget.
            auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->setCurrentColor(Qt::red);
            d->accept();
        });
        // The slot number is 1-based here: 1 is the colour that ends up in code 16 and in
        // "gColor1".
        w.pickColour(1);
        EXPECT_EQ(w.colour1(), QColor(Qt::red));
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            // Blue is made current before the dialog is rejected, so a window that followed the
            // current colour instead of the accepted one would fail the next check.
            d->setCurrentColor(Qt::blue);
            d->reject();
        });
        w.pickColour(1);
        EXPECT_EQ(w.colour1(), QColor(Qt::red));
        ASSERT_TRUE(w.ok());
    }
    // Qt::red in the stored byte order: the red byte alone gives 255.
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 16"), "255");
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 7"), "1");
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 19"), "0");
    EXPECT_EQ(app().ctx.gColor1, "255");
    EXPECT_EQ(stored("SystemSetup", "gColor1"), "255");

    // A set without its calendar codes says so in red; the buttons still
    // follow the context.
    setCodes(cs, {}, {1, 2, 3, 4, 5, 11, 13});
    // The context now says the initialisation has ended while the rows that would show it are
    // gone. The label follows the rows and the buttons follow the context, so the two disagree on
    // purpose.
    app().ctx.gIsInit = 1;
    frmStockInfo w;
    EXPECT_EQ(w.Label9->text(), "当前账套未结束初始化");
    EXPECT_EQ(w.Label9->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(w.cmdStart->isEnabled());
    EXPECT_TRUE(w.cmdUnInit->isEnabled());
    EXPECT_EQ(w.colour1(), QColor(Qt::red)); // from the context
}

// Goes through both buttons in one window. Each click has to change the context, the per-user
// store and the enabled state of the buttons together.
TEST_F(MaintenanceTest, TheSettingsWindowEndsAndUndoesTheInitialisation)
{
    loginAs(1, "admin", 1);
    ui::MessageHook hook;
    frmStockInfo w;
    w.cmdStart->click();
    // The hook also records questions, so a single text shows that the step runs without asking
    // first.
    EXPECT_EQ(hook.texts(), QStringList({"账套已经结束初始化！"}));
    EXPECT_EQ(app().ctx.gIsInit, 1);
    EXPECT_EQ(stored("SystemSetup", "gIsInit"), "1");
    EXPECT_FALSE(w.cmdStart->isEnabled());
    EXPECT_TRUE(w.cmdUnInit->isEnabled());
    hook.clear();
    w.cmdUnInit->click();
    EXPECT_EQ(hook.texts(), QStringList({"反初始化成功！"}));
    EXPECT_EQ(app().ctx.gIsInit, 0);
    EXPECT_EQ(stored("SystemSetup", "gIsInit"), "0");
    // The buttons are switched in the open window; it does not have to be opened again to go back.
    EXPECT_TRUE(w.cmdStart->isEnabled());
}

// A load that did not complete leaves 确定 (保存) disabled, so nothing stored
// is replaced with what the window happened to show; closing still works.
TEST_F(MaintenanceTest, AFailedLoadDisablesSavingAndLeavesTheStoredRows)
{
    loginAs(1, "admin", 1);
    // One or two rows with recognisable values go into each table, so the queries at the end can
    // tell rows left alone from rows that were removed or replaced.
    exec("INSERT INTO tblStockInfo (fOrgName, fAddress) VALUES ('甲公司', '北京')");
    setCodes(cs, {{si::kInventoryTaxRate, "13"}, {si::kInventoryNegativeStock, "0"}});
    exec("INSERT INTO tblMoneyAgeSetup (noid, fDay1, fDay2) VALUES (1, 0, 30), (2, 31, 60)");
    exec("INSERT INTO tblUserItemNumber (fUserId, fItemNumber1, fItemNumber2, fItemClassId) VALUES (5, '01', '02', 3)");
    ui::MessageHook hook;

    // Renaming the table makes the read fail while its rows survive. The name is put back after
    // the window has closed and before the rows are checked.
    exec("ALTER TABLE tblSystemInfo RENAME TO tblSystemInfoAway");
    {
        frmStockInfo w;
        EXPECT_EQ(w.txt[0]->text(), "甲公司"); // the card was read before the failure
        EXPECT_FALSE(w.cmdXPOK->isEnabled());
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
        w.cmdXPClose->click();
    }
    exec("ALTER TABLE tblSystemInfoAway RENAME TO tblSystemInfo");

    hook.clear();
    exec("ALTER TABLE tblMoneyAgeSetup RENAME TO tblMoneyAgeAway");
    {
        // The same failure is shown as a warning by this window, whereas the settings and the item
        // ranges show it as critical.
        frmMoneyAgeSetup w;
        EXPECT_FALSE(w.cmdXPOK->isEnabled());
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        w.cmdXPClose->click();
    }
    exec("ALTER TABLE tblMoneyAgeAway RENAME TO tblMoneyAgeSetup");

    hook.clear();
    exec("ALTER TABLE tblUserItemNumber RENAME TO tblUserItemAway");
    {
        frmUserItemNumber w;
        // The users come from another table, so the list is still filled. A filled list therefore
        // does not mean that the load succeeded.
        EXPECT_EQ(w.PC->count(), 1);
        EXPECT_FALSE(w.cmdXPOK->isEnabled());
        // Called directly, past the disabled button: save refuses by itself and adds no second
        // message, as the count of one below shows.
        EXPECT_FALSE(w.save());
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    }
    exec("ALTER TABLE tblUserItemAway RENAME TO tblUserItemNumber");

    // Each table still holds its rows with their first values, so neither opening nor closing the
    // windows wrote anything.
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblStockInfo"), "1");
    EXPECT_EQ(value("SELECT fAddress FROM tblStockInfo"), "北京");
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 13"), "13");
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 21"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblMoneyAgeSetup"), "2");
    EXPECT_EQ(value("SELECT fItemNumber2 FROM tblUserItemNumber WHERE fUserId = 5"), "02");
}

// ---------------------------------------------------------------- period close

TEST_F(MaintenanceTest, ThePeriodProceduresCheckTheSetAndMoveTheBalances)
{
    // Codes 1 and 2 give the period the set starts in, 2007/11, and 4 and 5 the current one,
    // 2007/12. That leaves one period that can be reopened before the start is reached.
    setCodes(cs, {{1, "2007"}, {2, "11"}, {4, "2007"}, {5, "12"}});
    const QString notInit = "-1 系统尚未结束初始化！不能结账";
    // The first call passes the year and period alone, the second also the two outputs by
    // position. The procedures take both forms.
    EXPECT_EQ(callPeriod("sp_WQ_closeStock", {2007, 12}), notInit);
    EXPECT_EQ(callPeriod("sp_WQ_uncloseStock", {2007, 12, "", -1}), "-1 系统尚未结束初始化！不能反结账");
    setCodes(cs, {{si::kInventoryInitFinished, "1"}});
    // The caller's period must equal the stored one. 2007/11 is behind and 2008/1 ahead of the
    // current 2007/12, and both are refused with the same text.
    EXPECT_EQ(callPeriod("sp_WQ_closeStock", {2007, 11}), "-1 当前期间已经改变,请重新登录!");
    EXPECT_EQ(callPeriod("sp_WQ_uncloseStock", {2008, 1, "", -1}), "-1 当前期间已经改变,请重新登录!");

    // Two balances belong to the period being closed. The third, for stock 99, already stands in
    // the next period, where closing has to remove it before the two are carried over; otherwise
    // three rows would be found there.
    exec("INSERT INTO tblStockBal (fYear, fPeriod, fStockID, fItemId, fUnitId, fbatchno, fQty, fAmount) VALUES "
         "(2007, 12, 10, 20, 1, '', 1.5, 10.25), (2007, 12, 10, 21, 0, 'B1', 5, 50), (2008, 1, 99, 99, 0, '', 1, 1)");
    EXPECT_EQ(callPeriod("sp_WQ_closeStock", {2007, 12, "", -1}), "0 ");
    EXPECT_EQ(period(), "2008/1");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblStockBal WHERE fYear = 2008 AND fPeriod = 1"), "2");
    // Parsing the amount compares its value and not the way the column writes it, so trailing
    // zeros would make no difference.
    EXPECT_EQ(Decimal::parse(value("SELECT fAmount FROM tblStockBal WHERE fYear = 2008 AND fItemId = 20"))->toString(),
              "10.25");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblStockBal WHERE fStockID = 99"), "0");
    // Codes 4 and 5 must still have one row each after the move to 2008/1.
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblSystemInfo WHERE fTypeId IN (4, 5)"), "2");

    // Reopening drops the balances carried into 2008/1 and keeps those of 2007/12, from which the
    // next close can build them again.
    EXPECT_EQ(callPeriod("sp_WQ_uncloseStock", {2008, 1}), "0 ");
    EXPECT_EQ(period(), "2007/12");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblStockBal WHERE fYear = 2008"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblStockBal WHERE fYear = 2007 AND fPeriod = 12"), "2");
    // This call moves back to 2007/11, the starting period. The next one is refused there and
    // leaves the period where it is.
    EXPECT_EQ(callPeriod("sp_WQ_uncloseStock", {2007, 12}), "0 ");
    EXPECT_EQ(callPeriod("sp_WQ_uncloseStock", {2007, 11}), "-1 当前期间为账套启用期间,不能反结账!");
    EXPECT_EQ(period(), "2007/11");

    // More values than parameters are still refused.
    db::Connection c;
    c.open(cs);
    EXPECT_THROW(c.call("sp_WQ_closeStock", {2007, 11, "", -1, 5}), db::DbError);
    // A call may also give fewer values than there are parameters: here just the two outputs, and
    // below none at all.
    EXPECT_EQ(c.call("sp_WQ_unCheckBill", {"", -1}).resultSets.size(), 1);
    EXPECT_EQ(c.call("sp_WQ_unCheckBill").output("@intValue").toInt(), 0);
}

// Runs the commands from the main window's menu, so the initialisation test, the gate, the
// question and the procedure are met in the order a user meets them.
TEST_F(MaintenanceTest, TheCloseCommandsAskCallMoveThePeriodAndMirrorIt)
{
    setCodes(cs, {{1, "2007"}, {2, "1"}, {4, "2007"}, {5, "12"}, {si::kInventoryInitFinished, "1"}});
    loginAs(1, "admin", 1);
    // The procedure compares the context's period with codes 4 and 5, so the context is set to the
    // same 2007/12 before the window is made.
    app().ctx.gCurrentYear = 2007;
    app().ctx.gCurrentPeriod = 12;
    frmMain w;
    ui::MessageHook hook;

    // Before the initialisation ended: the refusal only, neither gate nor question.
    app().ctx.gIsInit = 0;
    w.runCommand("MenuJieStock");
    w.runCommand("MenuUnJieStock");
    EXPECT_EQ(hook.texts(), QStringList({"系统尚未结束初始化！不能结账", "系统尚未结束初始化！不能反结账"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);

    app().ctx.gIsInit = 1;
    hook.clear();
    // The scripted No ends the command after its question: no second message appears and the
    // stored period stays at 2007/12.
    hook.script(ui::Answer::No);
    w.runCommand("MenuJieStock");
    EXPECT_EQ(hook.texts(), QStringList({"确定要结账吗？"}));
    EXPECT_EQ(period(), "2007/12");

    hook.clear();
    // No answer is scripted this time, and the question counts as accepted. The period crosses the
    // year's end, so both year and period have to change everywhere.
    w.runCommand("MenuJieStock");
    EXPECT_EQ(hook.texts(), QStringList({"确定要结账吗？", "结账成功！"}));
    EXPECT_EQ(period(), "2008/1");
    EXPECT_EQ(app().ctx.gCurrentYear, 2008);
    EXPECT_EQ(app().ctx.gCurrentPeriod, 1);
    EXPECT_EQ(w.stbPanel[1]->text(), "2008年第1期");
    EXPECT_EQ(stored("SystemSetup", "gCurrentYear"), "2008");
    EXPECT_EQ(stored("SystemSetup", "gCurrentPeriod"), "1");

    hook.clear();
    w.runCommand("MenuUnJieStock");
    EXPECT_EQ(hook.texts(), QStringList({"确定要反结账吗？", "反结账成功！"}));
    // Going back crosses the same year's end, and 2008/1 becomes 2007/12 again.
    EXPECT_EQ(w.stbPanel[1]->text(), "2007年第12期");
    EXPECT_EQ(stored("SystemSetup", "gCurrentPeriod"), "12");

    // A desktop whose period is stale: the procedure's refusal, nothing moves.
    setCodes(cs, {{5, "11"}});
    // The stored period is now 11 while the context still says 12. The client does not notice this
    // itself, so the question comes first and the refusal follows from the server.
    hook.clear();
    w.runCommand("MenuJieStock");
    EXPECT_EQ(hook.texts(), QStringList({"确定要结账吗？", "当前期间已经改变,请重新登录!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(app().ctx.gCurrentPeriod, 12);
    EXPECT_EQ(stored("SystemSetup", "gCurrentPeriod"), "12");

    // A refusal of 100 characters is shown whole.
    auto& reg = db::ProcedureRegistry::global();
    // The registry is global, so the signature and the function are copied before the replacement
    // goes in. Without putting them back, later calls in the same process would reach the
    // replacement.
    const db::ProcSignature sig = *reg.find("sp_WQ_closeStock");
    const db::ProcFunction original = reg.function("sp_WQ_closeStock");
    // 99 characters and the closing "!" make 100; a text cut short anywhere would lose at least
    // the mark.
    const QString hundred = QString(99, QChar(0x8D26)) + "!";
    reg.add(sig, [hundred](db::Connection&, const QVariantList&) {
        db::ProcResult r;
        // The replacement answers as a refusing procedure does, with -1 as the status and the
        // reason as text. It ignores its arguments and leaves the tables alone.
        r.setOutput("@strValue", hundred);
        r.setOutput("@intValue", qlonglong(-1));
        return r;
    });
    hook.clear();
    w.runCommand("MenuJieStock");
    reg.add(sig, original);
    EXPECT_EQ(hook.lastText(), hundred);

    // An ordinary user without W04 meets the gate before the question.
    loginAs(5, "u1", 0);
    // The new login needs this flag again; otherwise the command would stop at the initialisation
    // test and not reach the gate.
    app().ctx.gIsInit = 1;
    frmMain u;
    hook.clear();
    u.runCommand("MenuJieStock");
    EXPECT_EQ(hook.texts(), QStringList({QString::fromUtf8(common::kNoRightText)}));

    // One step forward from 2007/12 gives 2008/1; two steps back pass 2007/12 and end at 2007/11.
    // Both turns of the year and a plain step are covered.
    short y = 2007, p = 12;
    movePeriod(y, p, true);
    EXPECT_EQ(QString("%1/%2").arg(y).arg(p), "2008/1");
    movePeriod(y, p, false);
    movePeriod(y, p, false);
    EXPECT_EQ(QString("%1/%2").arg(y).arg(p), "2007/11");
}

// ---------------------------------------------------------------- unaudited bills

TEST_F(MaintenanceTest, TheUnauditedBillsOfThePeriodInDateNumberAndIdOrder)
{
    loginAs(1, "admin", 1);
    // Type 4 gets a name of its own, so the list must take the type's name from this table and
    // cannot use a fixed one.
    exec("UPDATE tblMaxBillNo SET fNewBillName = '出库单' WHERE fTypeId = 4");
    // Four of these seven bills belong in the list: 10 is audited, 11 cancelled and 12 lies in
    // period 2. Bills 3 and 4 share date and number, so the id decides between them, and 9 has a
    // type without a name.
    exec("INSERT INTO icstockbill (fInterId, fTranType, fType, fStatus, fCancellation, fBillNo, fDate, fYear, fPeriod) "
         "VALUES (7, 4, 2, 0, 0, 'B', '2009-01-05', 2009, 1), (3, 1, 1, 0, 0, 'A', '2009-01-05', 2009, 1), "
         "(4, 1, 1, 0, 0, 'A', '2009-01-05', 2009, 1), (9, 0, 0, 0, 0, 'Q', '2009-01-02', 2009, 1), "
         "(10, 1, 1, 1, 0, 'X', '2009-01-01', 2009, 1), (11, 1, 1, 0, 1, 'Y', '2009-01-01', 2009, 1), "
         "(12, 1, 1, 0, 0, 'Z', '2009-02-01', 2009, 2)");
    ui::MessageHook hook;
    frmUnCheckBill* w = showUnCheckedBills(nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(w->windowTitle(), "当前期间未审核的单据");
    // The four bills and the heading row, which is why the loop below starts at 1.
    ASSERT_EQ(w->vsf1->rows(), 5);
    QStringList lines;
    for (int r = 1; r < w->vsf1->rows(); ++r) {
        QStringList cells;
        // The first three cells are the bill's id, fType and fTranType, in that order: bill 7
        // reads 7, 2, 4. This list takes the row before the column.
        for (int c = 0; c < 6; ++c)
            cells << w->vsf1->text(r, c);
        lines << cells.join('|');
    }
    EXPECT_EQ(lines, QStringList({"9|0|0|0|Q|2009-01-02", "3|1|1|采购入库单|A|2009-01-05",
                                  "4|1|1|采购入库单|A|2009-01-05", "7|2|4|出库单|B|2009-01-05"}));
    EXPECT_TRUE(w->vsf1->colHidden(0) && w->vsf1->colHidden(1) && w->vsf1->colHidden(2));
    EXPECT_FALSE(w->vsf1->colHidden(3));

    // A second run lists afresh in the same window.
    exec("UPDATE icstockbill SET fStatus = 1 WHERE fInterId IN (3, 4, 9)");
    EXPECT_EQ(showUnCheckedBills(nullptr), w);
    // Bills 3, 4 and 9 are audited now, which leaves the heading and bill 7.
    EXPECT_EQ(w->vsf1->rows(), 2);
    w->close();

    // An error: its description, and no window.
    exec("DROP TABLE icstockbill");
    EXPECT_EQ(showUnCheckedBills(nullptr), nullptr);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
}

// ---------------------------------------------------------------- bill numbers

TEST_F(MaintenanceTest, BillNumbersAndNamesAreCheckedAndWrittenRowByRow)
{
    loginAs(1, "admin", 1);
    frmMain main;
    ui::MessageHook hook;
    {
        frmBillNoManage w(&main);
        ASSERT_EQ(w.fps1->rowCount(), 9);
        // This grid takes the column first and then the row, so (1, 4) is the name in row 4.
        // Column 2 holds the prefix, 3 the counter, 4 the length and 5 the new name.
        EXPECT_EQ(w.fps1->text(1, 4), "销售出库单");
        EXPECT_EQ(w.fps1->storedId(1, 4), "4");
        EXPECT_EQ(w.fps1->text(2, 1), "CGRK");

        // A name of spaces is refused before anything is written.
        w.fps1->setText(5, 3, "   ");
        w.fps1->setText(2, 1, "C'G");
        // Row 3 has the bad name and row 1 a valid change. The names of the rows are checked
        // before the first write, so row 1 keeps its old prefix as well.
        EXPECT_FALSE(w.save());
        EXPECT_EQ(hook.texts(), QStringList({"请输入单据名称"}));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
        EXPECT_EQ(w.fps1->activeRow(), 3);
        EXPECT_EQ(value("SELECT fPreLetter FROM tblMaxBillNo WHERE fTypeId = 1"), "CGRK");

        // An empty counter fails its row; the rows before stay written.
        hook.clear();
        w.fps1->setText(5, 3, " 领料单 ");
        w.fps1->setText(5, 4, "出库单");
        // The counter is checked while the rows are being written, unlike the name. Rows 1 to 4
        // are therefore stored when row 5 fails, and there is no common transaction to take them
        // back.
        w.fps1->setText(3, 5, "");
        EXPECT_FALSE(w.save());
        EXPECT_EQ(hook.texts(), QStringList({"第5行的最大编号不能为空!"}));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
        EXPECT_EQ(value("SELECT fPreLetter FROM tblMaxBillNo WHERE fTypeId = 1"), "C'G");
        // The name is stored with its blanks; trimming serves the check for an empty name and does
        // not change what is written.
        EXPECT_EQ(value("SELECT fNewBillName FROM tblMaxBillNo WHERE fTypeId = 3"), " 领料单 ");
        EXPECT_EQ(value("SELECT fBillNo FROM tblMaxBillNo WHERE fTypeId = 5"), "0");

        hook.clear();
        // With row 5 corrected, the same window can be saved again, and the rows already written
        // are simply written once more.
        w.fps1->setText(3, 5, "12");
        w.fps1->setText(4, 5, "6");
        ASSERT_TRUE(w.save());
        EXPECT_EQ(hook.texts(), QStringList({"数据保存成功!"}));
        EXPECT_EQ(value("SELECT fBillNo FROM tblMaxBillNo WHERE fTypeId = 5"), "12");
        EXPECT_EQ(value("SELECT fLength FROM tblMaxBillNo WHERE fTypeId = 5"), "6");
        EXPECT_EQ(main.action("MenuProductOut")->text(), "销售出库单"); // not before 关闭
        w.cmdXPClose->click();
    }
    // Closing the window is what carries the new name into the main window's menu.
    EXPECT_EQ(main.action("MenuProductOut")->text(), "出库单");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblMaxBillNo WHERE fTypeId IN (100, 101) AND fBillNo = 0"), "2");

    // A missing type moves the rows up; saving stops at the empty last row.
    exec("DELETE FROM tblMaxBillNo WHERE fTypeId = 2");
    hook.clear();
    frmBillNoManage w(&main);
    // Column 1 still shows the type's own name, although type 3 was given another one above; that
    // one belongs to column 5.
    EXPECT_EQ(w.fps1->text(1, 2), "生产领料单");
    EXPECT_EQ(w.fps1->text(1, 9), "");
    EXPECT_FALSE(w.save());
    EXPECT_EQ(hook.texts(), QStringList({"请输入单据名称"}));
}

// ---------------------------------------------------------------- ageing brackets

TEST(MoneyAgeRules, LeavingCellsFillsTheStartDaysAndTheSaveChecksTheOrder)
{
    // Imitates typing the end days from the top down: each one is entered and its cell left for
    // the row below, which fills that row's start day.
    auto typed = [](std::initializer_list<const char*> ends) {
        AgeGrid g = emptyAgeGrid();
        int r = 1;
        for (const char* e : ends) {
            g[r - 1].end = QString::fromLatin1(e);
            ageLeaveCell(g, r, r + 1);
            ++r;
        }
        // Leaves row 1 once more without a target row, so that its rules have been applied even
        // when no end day was typed.
        ageLeaveCell(g, 1, -1);
        return g;
    };
    auto brackets = [](const AgeGrid& g) {
        QStringList out;
        for (const AgeBracket& b : ageBrackets(g))
            out << QStringLiteral("(%1,%2,%3)").arg(b.noid).arg(b.day1).arg(b.day2);
        return out.join(' ');
    };
    // A start day is the end day above plus one: 30 gives 31 and 60 gives 61. The first bracket
    // starts at 0.
    EXPECT_EQ(brackets(typed({"30", "60", "90"})), "(1,0,30) (2,31,60) (3,61,90)");
    EXPECT_EQ(ageRefusal(typed({"30", "60", "90"})), "");
    EXPECT_EQ(ageRefusal(typed({"60", "30"})), "第1行数据输入有误,应小于2行数据!");
    // The end days are compared as numbers; as texts, "100" would come before "30" and be refused.
    EXPECT_EQ(ageRefusal(typed({"30", "100"})), "");
    // Equal end days are refused as well, because the third bracket would run from 61 to 60.
    EXPECT_EQ(ageRefusal(typed({"30", "60", "60"})), "第2行数据输入有误,应小于3行数据!");
    // A gap: the row below it has no start day and is not saved.
    AgeGrid gap = typed({"30", "", "90"});
    EXPECT_EQ(gap[2].start, "");
    // Row 2 has a start day but no end day, and row 3 the reverse. A bracket needs both to be
    // saved.
    EXPECT_EQ(brackets(gap), "(1,0,30)");
    EXPECT_EQ(brackets(typed({})), "");
    // The cursor entering row 1 sets its start day.
    AgeGrid g = emptyAgeGrid();
    ageLeaveCell(g, 3, 1);
    EXPECT_EQ(g[0].start, "0");
}

// Uses the window in two ways: with texts set directly, which leaves the start days to the save,
// and by moving through the cells, which fills them on the way.
TEST_F(MaintenanceTest, TheAgeingWindowRewritesTheBrackets)
{
    loginAs(1, "admin", 1);
    // Three brackets are stored first, so the save of two below also shows that the old third one
    // is removed.
    exec("INSERT INTO tblMoneyAgeSetup (noid, fDay1, fDay2) VALUES (1, 0, 10), (2, 11, 20), (3, 21, 25)");
    ui::MessageHook hook;
    frmMoneyAgeSetup w;
    EXPECT_TRUE(w.cmdXPOK->isEnabled());
    EXPECT_EQ(w.fps1->text(1, 2), "11");
    EXPECT_EQ(w.fps1->text(2, 3), "25");
    w.fps1->setText(2, 1, "30");
    w.fps1->setText(2, 2, "60");
    w.fps1->setText(2, 3, "90");
    // Setting a text does not count as leaving a cell, so these start days stay empty until 确定 is
    // given.
    w.fps1->setText(1, 2, "");
    w.fps1->setText(1, 3, "");
    // 确定 applies row 1's rules: row 2 starts after it; row 3 has no start
    // day and is not saved.
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功!"}));
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblMoneyAgeSetup"), "2");
    EXPECT_EQ(value("SELECT fDay1 FROM tblMoneyAgeSetup WHERE noid = 2"), "31");

    hook.clear();
    w.fps1->setText(2, 1, "60");
    w.fps1->setText(2, 2, "30");
    // The order is checked before the old brackets are deleted, so the two saved before are still
    // there.
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(hook.texts(), QStringList({"第1行数据输入有误,应小于2行数据!"}));
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblMoneyAgeSetup"), "2");

    // Through the grid: leaving the end days fills the start days below.
    hook.clear();
    for (int r = 1; r <= 3; ++r) {
        w.fps1->setText(1, r, "");
        w.fps1->setText(2, r, "");
    }
    const char* ends[] = {"30", "60", "90"};
    // The cursor has to stand in the first end day before the loop, because the start days are
    // filled by the move away from a cell.
    w.fps1->setActiveCell(2, 1);
    for (int r = 1; r <= 3; ++r) {
        w.fps1->setText(2, r, ends[r - 1]);
        ASSERT_TRUE(w.fps1->moveActiveCell(2, r + 1));
    }
    EXPECT_EQ(w.fps1->text(1, 2), "31");
    // Leaving row 3 also gives row 4 a start day, 90 + 1. Without an end day that row is not
    // saved, and the count stays at 3.
    EXPECT_EQ(w.fps1->text(1, 4), "91");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(value("SELECT fDay1 FROM tblMoneyAgeSetup WHERE noid = 3"), "61");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblMoneyAgeSetup"), "3");
}

// ---------------------------------------------------------------- item ranges

TEST(UserRangeRules, OnlyRowsWithAClassAndBothCodesAreSaved)
{
    // The rows fail for one reason each: class 0, no upper code, a lower code of blanks, and no
    // class at all. The reversed pair and the one with an apostrophe are kept.
    const QVector<RangeRow> rows = {{"无", "0", "01", "02"},        {"物料", "3", "01", ""},
                                    {"物料", "3", "  ", "02"},       {"物料", "3", " 02 ", " 01 "},
                                    {"仓库", "4", "A'B", "Z"},      {"", "", "01", "02"}};
    const QVector<RangeRow> saved = savedRanges(rows);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].low, "02"); // stored as typed, trimmed, in either order
    EXPECT_EQ(saved[0].high, "01");
    EXPECT_EQ(saved[1].classId, "4");
    EXPECT_EQ(saved[1].low, "A'B");
}

// Works with two ordinary users in one window, so that loading, dropping edits and saving can each
// be checked for touching the shown user alone.
TEST_F(MaintenanceTest, RangesPerUserWithThePickerAndSwitchingUsers)
{
    loginAs(1, "admin", 1);
    // The last argument is the user type: 6 is an ordinary user and appears beside 5, while 7 is
    // not and must be missing from the list.
    addUser(cs, 6, "u2", "", 0);
    addUser(cs, 7, "boss2", "", 1);
    exec("INSERT INTO tblUserItemNumber (fUserId, fItemNumber1, fItemNumber2, fItemClassId) VALUES "
         "(6, '01', '09', 3), (6, 'x', 'y', 4), (5, 'old', 'old', 3)");
    QStringList log;
    // Registers a picker in place of the master data component. It notes its calls in the log,
    // which lets the test check the arguments it was given.
    qz::inventory::testing::Registered picker(outside::kMasterData, &log);
    ui::MessageHook hook;
    frmUserItemNumber w;
    ASSERT_EQ(w.PC->count(), 2); // ordinary users only
    EXPECT_EQ(w.PC->itemText(0), "u1");
    EXPECT_EQ(w.currentUser(), 5);
    EXPECT_TRUE(w.cmdXPOK->isEnabled());
    EXPECT_TRUE(w.fps1->isColumnHidden(2));
    EXPECT_EQ(w.fps1->text(3, 1), "old");

    w.getUserItemNumber(6);
    // The class is stored as a number and shown by name: column 1 has the name from tblItemClass
    // and the hidden column 2 the id that is saved.
    EXPECT_EQ(w.fps1->text(1, 1), value("SELECT fItemName FROM tblItemClass WHERE fItemClassId = 3"));
    EXPECT_EQ(w.fps1->text(2, 1), "3");
    EXPECT_EQ(w.fps1->text(4, 2), "y");
    EXPECT_EQ(w.fps1->text(3, 3), "");

    // The class columns follow each other.
    w.fps1->setComboIndex(1, 3, 0);
    emit w.fps1->comboCloseUp(1, 3, 2);
    w.fps1->setComboIndex(1, 3, 2);
    // Choosing a name must select the same entry in the hidden id column; otherwise the row would
    // be saved under another class than the one shown.
    EXPECT_EQ(w.fps1->comboIndex(2, 3), 2);
    const QString classId = w.fps1->text(2, 3);
    EXPECT_FALSE(classId.isEmpty());

    // The picker in a code column; outside the code columns nothing.
    w.fps1->setActiveCell(1, 3);
    // Column 1 holds the class and not a code, so the picker is not called and the log stays
    // empty.
    w.pickCode(1, 3);
    EXPECT_TRUE(log.isEmpty());
    w.fps1->setActiveCell(3, 3);
    w.pickCode(3, 3);
    EXPECT_EQ(w.fps1->text(3, 3), "01.001");
    ASSERT_FALSE(log.isEmpty());
    // The id from the row's hidden column goes to the picker as its first argument, so the class
    // has to be chosen before the code.
    EXPECT_TRUE(log.last().startsWith("call mainInterface(" + classId + ",fNumber,,")) << log.last().toStdString();
    w.fps1->setText(4, 3, " 02 ");

    // Switching users drops the edits.
    w.getUserItemNumber(5);
    w.getUserItemNumber(6);
    EXPECT_EQ(w.fps1->text(3, 3), "");

    // Without its lower code the row for class 3 is no longer complete. Saving replaces the user's
    // rows with the complete ones, so the stored range of class 3 disappears and class 4 remains
    // with the trimmed "07".
    w.fps1->setText(3, 1, "");
    w.fps1->setText(3, 2, " 07 ");
    ASSERT_TRUE(w.save());
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功！"}));
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblUserItemNumber WHERE fUserId = 6"), "1");
    EXPECT_EQ(value("SELECT fItemNumber1 FROM tblUserItemNumber WHERE fUserId = 6 AND fItemClassId = 4"), "07");
    // The rewrite is limited to the user shown: the row of user 5 survives the save made for user
    // 6.
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblUserItemNumber WHERE fUserId = 5"), "1");

    // A set without ordinary users: an empty list and nothing to save.
    exec("DELETE FROM tblUser WHERE fUserType = 0");
    frmUserItemNumber empty;
    EXPECT_EQ(empty.PC->count(), 0);
    // With no user in the list there is no id to give, and -1 stands for that.
    EXPECT_EQ(empty.currentUser(), -1);
    EXPECT_FALSE(empty.cmdXPOK->isEnabled());
}

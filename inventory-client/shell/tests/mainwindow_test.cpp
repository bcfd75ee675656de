// The inventory main window: the command gate and its rights string, the
// command table run against recording components, the captions the set-up
// reads, the navigation panel, ending and undoing the initialisation, and an
// ordinary user's day at the window.
#include "inventory-client/tests/support.h"

#include "common/basicinfoentry.h"
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "common/itemfilter.h"
#include "common/ui/navpane.h"
#include "database/systeminfo.h"
#include "inventory-client/maintenance/initstock.h"
#include "inventory-client/shell/commands.h"
#include "inventory-client/shell/frmmain.h"
#include "inventory-client/shell/masterdata.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <memory>

using namespace qz;
using namespace qz::inventory;
using qz::inventory::testing::Registered;
using qz::inventory::testing::stored;

namespace {

namespace si = database::sysinfo;

const QString kNoRight = QString::fromUtf8(common::kNoRightText);
const QString kMissing = QString::fromUtf8(kComponentMissing);

class MainWindowTest : public qz::inventory::testing::SetTest {};

// Every outside class records into one log while the object lives.
class AllRecorded {
public:
    // The log is borrowed, not owned: declare it before this object so that it is destroyed after
    // it. All classes append to the one list, so it also keeps the order of calls between classes.
    explicit AllRecorded(QStringList* log)
    {
        for (const OutsideClass& c : outside::kAll)
            regs_.push_back(std::make_unique<Registered>(c, log));
    }

private:
    std::vector<std::unique_ptr<Registered>> regs_;
};

} // namespace

// Each expected string begins and ends with a comma and holds pieces of three characters: Y320 is
// cut to Y32 and Se1201 to Se1. An empty rights text still gives the single comma, which differs
// from the empty string that the gate leaves after a refusal or for an administrator.
TEST(CommandGate, TheRightsStringWalksTheTextByCharactersAndAddsTheCrossAreaCodesOnce)
{
    const struct {
        const char* text;
        const char* area;
        const char* expected;
    } cases[] = {
        {",N01,N20,Z20,Y320,M15,", "N", ",N01,N20,Z20,Y32,M15,"},
        {",N01,N20,Z20,Y320,M15,", "M", ",Z20,Y32,M15,"},
        {",N01,N20,Z20,Y320,M15,", "Y3", ",Z20,Y32,M15,"},
        // A lower-case letter is no area; a cross-area code held in lower
        // case is added as the list spells it.
        {",n01,m15,", "N", ",M15,"},
        // A capital inside a longer code counts too.
        {",Se1201,A01,", "S", ",Se1,"},
        {",N01,K13,R10,P16,", "N", ",N01,K13,R10,P16,"},
        {"", "N", ","},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.area);
        // The M15 of area M comes from the walk and is not added again.
        EXPECT_EQ(common::CommandGate::moduleRight(QString::fromLatin1(c.text), QString::fromLatin1(c.area)),
                  QString::fromLatin1(c.expected));
    }
}

TEST_F(MainWindowTest, TheGatePassesByCodeBuildsTheStringForAnOrdinaryUserAndLeavesItEmptyOtherwise)
{
    grant(5, {"N01", "N20", "Z20", "Y320", "M15"});
    loginAs(5, "u1", 0);
    frmMain w;
    // The codes come out as M15, N01, N20, Y320, Z20, although they were granted in another order;
    // the module strings below depend on this order.
    EXPECT_EQ(w.txtRight(), ",M15,N01,N20,Y320,Z20,");
    ui::MessageHook hook;
    EXPECT_TRUE(w.gate.checkRight("N01", "N"));
    // Y32 and Z20 keep their order from the rights text, while M15, first in that text, comes
    // last, as it belongs to another area and is added after the walk. For area M below it is
    // found by the walk and so stands first.
    EXPECT_EQ(w.gate.gModuleRight, ",N01,N20,Y32,Z20,M15,");
    // The code is matched without regard to case: the user holds M15 and "m15" passes.
    EXPECT_TRUE(w.gate.checkRight("m15", "M"));
    EXPECT_EQ(w.gate.gModuleRight, ",M15,Y32,Z20,");
    EXPECT_TRUE(hook.messages().isEmpty());
    // N0 between commas does not occur: refused, and the string is empty.
    EXPECT_FALSE(w.gate.checkRight("N0", "N"));
    // A refusal also clears the string that the previous successful check left, so a command
    // cannot pick up the rights of an earlier one.
    EXPECT_EQ(w.gate.gModuleRight, "");
    ASSERT_EQ(hook.texts(), QStringList({kNoRight}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(hook.last()->title, "Qz进销存(企业版)");

    // An administrator passes every code, with an empty string.
    loginAs(1, "admin", 1);
    frmMain boss;
    EXPECT_EQ(boss.txtRight(), "");
    EXPECT_TRUE(boss.gate.checkRight("Q99", "Q"));
    EXPECT_EQ(boss.gate.gModuleRight, "");
    EXPECT_TRUE(boss.action("MenuNewEmptyBill")->isVisible());
    // The window w was built for the ordinary user and keeps its item hidden, though the
    // administrator is the one logged in by now.
    EXPECT_FALSE(w.action("MenuNewEmptyBill")->isVisible());
}

// Each row triggers one menu item and compares the complete list of property writes and calls, in
// order, and the messages shown. A refused row expects an empty log, so the gate has to come
// before any property is written or method called.
TEST_F(MainWindowTest, EachCommandWritesItsPropertiesAndCallsItsMethodAsTheTableSays)
{
    grant(5, {"N01", "N20", "Z20", "Y320", "M15", "K01"});
    QStringList log;
    const AllRecorded recorded(&log);
    const QString key = QString::fromLatin1(callerkeys::kInventory1);
    const common::ItemFilter ranges = common::codeRangeFilter({{"01", "03"}});
    // The log shows a filter by its size only, so the expected text is built from the size of the
    // same ranges; the test does not fix how many parts the range 01 to 03 is stored in.
    const QString rangeArg = QStringLiteral("filter(%1)").arg(ranges.size());

    const struct {
        bool admin;
        const char* menu;
        QStringList expected;
        QStringList messages;
        // Rows that leave this out run on an account set whose initialisation is still open.
        short initialised = 0;
    } cases[] = {
        {true, "MenuMoney2Find", {"put UserRight text ", "call billFindFun(" + key + ",1)"}, {}},
        {true, "MenuMoneyIn1Find", {"put UserRight text ", "call billFindFun(" + key + ",0)"}, {}},
        {true, "MenuMoneyIn3Find", {"put UserRight text ", "call billFindFun(" + key + ",2)"}, {}},
        {false, "MenuMoneyIn", {"put UserRight text ,K01,Y32,Z20,M15,", "call billFun(" + key + ")"}, {}},
        {false, "Menu21", {"put UserRight text ,N01,N20,Y32,Z20,M15,", "call billFun(" + key + ")"}, {}},
        {false, "Menu22", {"put UserRight text ,N01,N20,Y32,Z20,M15,", "call billFindFun(" + key + ")"}, {}},
        {false, "MenuPurchaseOrder", {}, {kNoRight}},
        {true, "MenuHookHistory2", {"call hookLogFun()"}, {}},
        {true, "MenuHookHistory1", {"put UserRight text ", "call hookLogFun()"}, {}},
        {true, "MenuHookLog1", {"put UserRight text ", "call writeOffLogFun()"}, {}},
        {true, "MenuInOutSumDate", {"call inOutSumDateFun(/opt/qz/book.avi)"}, {}},
        {true, "MenuStockDetail", {"call stockDetailFun(/opt/qz/book.avi)"}, {}},
        {true, "MenuTimeStock", {"call timeStockFun()"}, {}},
        {true, "MenuSaleGets", {"call saleGetsSumFun()"}, {}},
        // Open to every user, whatever his codes.
        {false, "MenuPurOrderInInfo", {"call purOrderInInfoFun()"}, {}},
        {false, "MenuPurOrderNotice", {}, {kNoRight}},
        // Opening entries refuse once initialised, before the gate; the query still opens.
        {true, "MenuSystemSetup3", {}, {QString::fromUtf8(kInitialisedRefusal)}, 1},
        {true, "MenuCustomerInitMoney", {}, {QString::fromUtf8(kInitialisedRefusal)}, 1},
        {true, "MenuSystemSetup3", {"put UserRight text ", "call initFun(" + key + ")"}, {}},
        {true, "MenuGoodInitFind", {"put UserRight text ", "call initFindFun(" + key + ")"}, {}, 1},
        {true, "MenuSelfReport", {"call selfReportFun(CS,Qz进销存(企业版)," + key + ",/opt/qz)"}, {}},
        {true, "MenuBackUpData", {"call backupStockFun(" + key + ")"}, {}},
        {true, "MenuGeneratePDReport", {"call checkReportFun(" + key + ")"}, {}},
        {true, "MenuMoneySaleHX", {"call writeOffFun(" + key + ")"}, {}},
        {true, "MenuUnit",
         {"put DBConnection text CS", "put UserRight text ", "call mainInterface(0,0,QZCW-BAS-UNT-2.2)"}, {}},
        {true, "MenuJCZLAA", {"put UserRight text ", "call mainInterface(CS,QZCW-BAS-JCZL-2.2)"}, {}},
        {false, "MenuItem",
         {"put UserRight variant ,Y32,Z20,M15,",
          "call mainInterface(3,fNumber,,CS,0,QZCW-BAS-ITM-2.2," + rangeArg + ",)"}, {}},
        {true, "MenuCustomer",
         {"put UserRight variant ", "call mainInterface(1,fNumber,,CS,0,QZCW-BAS-ITM-2.2,filter(0),)"}, {}},
        {true, "MenuNewEmptyBill",
         {"put strAppPath text /opt/qz", "put gCurrentYear int16 2009", "put gCurrentPeriod int16 1",
          "put IsAdmin int16 1", "put fTax1 double 17", "put fTax double 17", "put gIsAddDelNumber int16 0",
          "put gIsShowTip bool true", "put gLoginUserId text 1", "put gLoginUserName text admin",
          "put gIsUpdateInPrice int16 0", "put strFindField text fnumber",
          "call billInit(CS,Qz进销存(企业版)," + key + ")", "put UserRight text ",
          "call newBillFun(" + key + "," + QString::fromLatin1(callerkeys::kInventory2) + ")"},
         {}},
        // Nothing at all.
        {true, "MenuCloseStock", {}, {}},
        {true, "MenuCustInitHXMoneyIn", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        if (c.admin)
            loginAs(1, "admin", 1);
        else
            loginAs(5, "u1", 0);
        // The context is shared by the whole program, so each case sets both values again before
        // its window is made; otherwise a row with initialised 1 would affect the rows after it.
        app().ctx.gIsInit = c.initialised;
        app().ctx.gItemNumberFilter = ranges;
        frmMain w;
        // Cleared once the window exists, so that only what the menu item causes is compared.
        log.clear();
        ui::MessageHook hook;
        w.action(QString::fromLatin1(c.menu))->trigger();
        // The connection string differs from set to set; replacing it with CS lets the table hold
        // fixed texts.
        log.replaceInStrings(cs, QStringLiteral("CS"));
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(hook.texts(), c.messages);
    }
}

// Checks the command table as data, without a window, a login or a database: the code and area the
// gate is asked for, and the class and method that are called. An empty code, as for
// MenuPurOrderInInfo, marks a command open to every user.
TEST(CommandTable, CodesAreasClassesAndMethodsOfTheRows)
{
    const struct {
        const char* menu;
        const char* code;
        const char* area;
        const char* classId;
        const char* method;
    } rows[] = {
        {"MenuPurAsk", "L01", "L", outside::kPurchaseRequests.classId, "billFun"},
        {"MenuPurNoticeFind", "V20", "V", outside::kReceivingNotices.classId, "billFindFun"},
        {"MeuPurchase3", "A01", "A", outside::kPurchaseReceipts.classId, "billFun"},
        {"MenuWGInFind", "B20", "B", outside::kFinishedGoodsReceipts.classId, "billFindFun"},
        {"MenuMove", "I01", "I", outside::kWarehouseTransfers.classId, "billFun"},
        {"MenuMoney2", "K01", "K", outside::kAdvanceReceipts.classId, "billFun"},
        {"MenuGoodsInOutSum", "R01", "R", outside::kStockReports.classId, "goodsInOutSumFun"},
        {"MenuGoodsBillInOutSum", "R01", "R", outside::kInventoryReports.classId, "goodsBillInOutSumFun"},
        {"MenuSaleGetsIn", "R04", "R", outside::kStockReports.classId, "saleGetsFun"},
        {"MenuInOutSumDate1", "R24", "R", outside::kInventoryReports.classId, "inOutDetailFun"},
        {"MenuMoneyAgeReport", "R07", "R", outside::kStockReports.classId, "moneyAgeReportFun"},
        {"MenuStock1", "Y420", "Y4", outside::kMasterData.classId, "mainInterface"},
        {"MenuEmper", "Y920", "Y9", outside::kMasterData.classId, "mainInterface"},
        {"MenuUnit", "Y720", "Y7", outside::kUnits.classId, "mainInterface"},
        {"MenuJCZLAA", "Z20", "Z", outside::kOtherBasicData.classId, "mainInterface"},
        {"MenuCustomerInitMoney", "X20", "X", outside::kReceivableOpenings.classId, "initFun"},
        {"MenuInputPDData", "W14", "W", outside::kStocktaking.classId, "inputCheckFun"},
        {"MenuPurOrderInInfo", "", "", outside::kInventoryReports.classId, "purOrderInInfoFun"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.menu);
        const CommandRow* row = findCommand(QString::fromLatin1(r.menu));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->code, r.code);
        EXPECT_EQ(row->area, r.area);
        EXPECT_STREQ(row->cls.classId, r.classId);
        EXPECT_EQ(row->method, r.method);
    }
    // Every item of the menus has its row, once.
    QStringList seen;
    // Entries that start with '-' name no command and are skipped; every other entry has to be
    // found in the table and may occur once only.
    for (const MenuDef& m : menuTable())
        for (const char* item : m.items)
            if (item[0] != '-') {
                EXPECT_NE(findCommand(QString::fromLatin1(item)), nullptr) << item;
                EXPECT_FALSE(seen.contains(QString::fromLatin1(item))) << item;
                seen << QString::fromLatin1(item);
            }
    // The names seen are distinct and each finds a row, so equal counts mean that no row of the
    // table is without a menu item.
    EXPECT_EQ(seen.size(), commandTable().size());
    // The class item of an accounting-item class and the self-defined bills.
    const CommandRow jczl = masterDataCommand("MenuJCZL", "项目", 10);
    // The code is Y, the class id and 20, the area the same without the 20: class 10 gives Y1020
    // and Y10. Self-defined bills use Se, the kind and 01 for a new bill or 20 for the query, so
    // kind 12 gives Se1201 and Se1220.
    EXPECT_EQ(jczl.code, "Y1020");
    EXPECT_EQ(jczl.area, "Y10");
    EXPECT_EQ(selfBillCommand(12, true).code, "Se1201");
    EXPECT_EQ(selfBillCommand(12, false).code, "Se1220");
    EXPECT_EQ(selfBillCommand(12, false).area, "A");
}

TEST_F(MainWindowTest, TheSetUpTakesBillNamesClassesAndSelfDefinedBillsAndALaterRunRebuildsThem)
{
    loginAs(1, "admin", 1);
    {
        // This window lives in its own block, so it is gone before the names and rows it read are
        // changed below.
        frmMain w;
        // No self-defined bill kind: the menu is hidden; designed captions stay.
        EXPECT_FALSE(w.action("MenuSelfBill")->isVisible());
        EXPECT_EQ(w.action("MenuProductOut")->text(), "销售出库单");
        // 现金流量项目 (11) comes with every set.
        EXPECT_EQ(w.strItemClassIds, QStringList({"11"}));
        EXPECT_EQ(w.stbPanel[1]->text(), "2009年第1期");
        EXPECT_EQ(w.stbPanel[2]->text(), "操作员：admin");
    }
    exec("UPDATE tblMaxBillNo SET fNewBillName = '发货单' WHERE fTypeId = 4");
    exec("UPDATE tblMaxBillNo SET fNewBillName = '不显示' WHERE fTypeId = 100");
    // Adds the bill kinds 20 to 30, eleven in all, and the classes 8 and 31 to 40. With class 11,
    // which the set already has, that makes twelve classes for the ten menu items.
    for (int i = 0; i < 11; ++i) {
        exec("INSERT INTO tblSelfbillInfo (fInterId, fBillName) VALUES (?, ?)", {20 + i, QStringLiteral("单%1").arg(i)});
        exec("INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (?, ?, ?, 0)",
             {i == 0 ? 8 : 30 + i, QStringLiteral("类%1").arg(i), QStringLiteral("tblSelfX%1").arg(i)});
    }
    frmMain w;
    EXPECT_EQ(w.action("MenuProductOut")->text(), "发货单");
    EXPECT_EQ(w.action("MenuProductOutFind")->text(), "发货单查询");
    // One renamed bill type shows in several places, with 序时簿 added in the right links and bare in
    // the centre icons. The last entry belongs to a type that was not renamed and keeps its
    // caption.
    for (auto [array, index, text] : {std::tuple{"lbl13", 1, "发货单序时簿"}, {"lbl12", 1, "发货单序时簿"},
                                      {"lbl03", 6, "发货单"}, {"lbl02", 1, "发货单"}, {"lbl03", 0, "采购入库单"}})
        EXPECT_EQ(w.panelEntry(array, index)->caption->text(), text) << array << index;
    // Ten classes and ten kinds; the eleventh of each gets nothing.
    for (int twice = 0; twice < 2; ++twice) {
        // Runs twice to show that the lists are rebuilt and not appended to; otherwise the second
        // pass would find 20 class ids and 60 bill ids.
        ASSERT_TRUE(w.getTitleCaption());
        EXPECT_EQ(w.strItemClassIds.size(), 10);
        EXPECT_EQ(w.strItemClassIds.mid(0, 3), QStringList({"8", "11", "31"}));
        // In id order the classes are 8, 11, 31, 32 and so on, so the tenth and last one taken is
        // 38; 39 and 40 find no item.
        EXPECT_EQ(w.strItemClassIds.last(), "38");
        EXPECT_EQ(w.strSelfBillIds.size(), 30);
        // Each kind takes three places, so the second kind, 21, fills 3 to 5. The same indexes
        // hold its items in A1: 3 the new bill, 4 the query and 5 the separator, whose id is 0.
        EXPECT_EQ(w.strSelfBillIds.mid(3, 3), QStringList({"21", "21", "0"}));
    }
    EXPECT_TRUE(w.MenuJCZL[9]->isVisible());
    EXPECT_EQ(w.MenuJCZL[0]->text(), "类0");
    EXPECT_EQ(w.A1[3]->text(), "单1新增");
    EXPECT_EQ(w.A1[4]->text(), "单1查询");
    EXPECT_TRUE(w.A1[5]->isSeparator());
    EXPECT_TRUE(w.action("MenuSelfBill")->isVisible());

    // A later run with fewer rows hides the items beyond them.
    exec("DELETE FROM tblSelfbillInfo WHERE fInterId > 20");
    exec("DELETE FROM tblItemClass WHERE fItemClassId > 30");
    ASSERT_TRUE(w.getTitleCaption());
    EXPECT_EQ(w.strItemClassIds, QStringList({"8", "11"}));
    // Two classes are left, at indexes 0 and 1, so index 2 is the first item that has to
    // disappear; it was visible after the previous run.
    EXPECT_FALSE(w.MenuJCZL[2]->isVisible());
    EXPECT_EQ(w.strSelfBillIds, QStringList({"20", "20", "0"}));
    EXPECT_FALSE(w.A1[3]->isVisible());
    exec("DELETE FROM tblSelfbillInfo");
    ASSERT_TRUE(w.getTitleCaption());
    EXPECT_FALSE(w.action("MenuSelfBill")->isVisible());
}

TEST_F(MainWindowTest, SelfDefinedBillItemsAndClassItemsCheckTheirOwnCodes)
{
    exec("INSERT INTO tblSelfbillInfo (fInterId, fBillName) VALUES (3, '甲'), (7, '乙')");
    exec("INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (8, '项目', 'tblSelfA', 0), "
         "(10, '工程', 'tblSelfB', 0)");
    // The codes of self-defined bills and classes are built from their ids, so Se720 for kind 7
    // and Y1020 for class 10 are added to the privilege table before the user is granted them.
    exec("INSERT INTO tblSystemPrivillenge (fItemId, fNumber, fName, fIsDetail, fParentId) VALUES "
         "(900, 'Se720', '乙查询', 1, 0), (901, 'Y1020', '工程查看', 1, 0)");
    grant(5, {"Se720", "Y1020", "N01"});
    QStringList log;
    const AllRecorded recorded(&log);
    loginAs(5, "u1", 0);
    frmMain w;
    ui::MessageHook hook;
    const QString key = QString::fromLatin1(callerkeys::kInventory1);

    // The second kind's list (index 4) checks Se720 and gets the whole rights text.
    w.A1[4]->trigger();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log[0], "put strAppPath text /opt/qz");
    EXPECT_EQ(log[1], "put fBillId text 7");
    // Only the start and the end of the log are compared; the login values written between them
    // are covered by the MenuNewEmptyBill row above. UserRight is written after billInit and holds
    // the window's whole rights text, not the cut string of one area.
    EXPECT_EQ(log.mid(log.size() - 3),
              QStringList({"call billInit(" + cs + ",Qz进销存(企业版)," + key + ")", "put UserRight text " + w.txtRight(),
                           "call billFindFun(" + key + ")"}));
    EXPECT_TRUE(hook.messages().isEmpty());
    // Its new-bill item (index 3) needs Se701.
    log.clear();
    // Index 3 is place 0 of the second kind, id 7. The user holds Se720 but not Se701, so the gate
    // refuses before anything is written to the component.
    w.A1[3]->trigger();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(hook.texts(), QStringList({kNoRight}));

    // Class item 1 is class 10, behind Y1020 and area Y10.
    hook.clear();
    log.clear();
    w.MenuJCZL[1]->trigger();
    ASSERT_EQ(log.size(), 2);
    // Y1020 is cut to Y10, and the user's other codes, Se720 and N01, belong to other areas and
    // are left out.
    EXPECT_EQ(log[0], "put UserRight variant ,Y10,");
    EXPECT_TRUE(log[1].startsWith("call mainInterface(10,fNumber,,"));
    // Item 0 is class 8, whose code by the same rule is Y820; the user does not hold it.
    w.MenuJCZL[0]->trigger();
    EXPECT_EQ(hook.texts(), QStringList({kNoRight}));
}

TEST_F(MainWindowTest, ThePanelRunsTheMenuCommandsAndMovesBetweenAreas)
{
    loginAs(1, "admin", 1);
    QStringList log;
    const AllRecorded recorded(&log);
    frmMain w;
    ui::MessageHook hook;

    // Every entry runs a command of the menus (or nothing, or the end of the
    // initialisation) and is enabled exactly when that command is.
    int entries = 0;
    // The names run from lbl01 to lbl06 and from lbl11 to lbl16. The inner loop ends at the first
    // index for which panelEntry answers null, so the arrays may differ in length.
    for (int k = 1; k <= 6; ++k)
        for (const QString& array : {QStringLiteral("lbl0%1").arg(k), QStringLiteral("lbl1%1").arg(k)})
            for (int i = 0; common::NavEntry* e = w.panelEntry(array, i); ++i) {
                ++entries;
                // Such entries are counted but have no row in the command table to compare with.
                if (e->menu().isEmpty() || e->menu() == QLatin1String("endInitStock"))
                    continue;
                const CommandRow* row = findCommand(e->menu());
                ASSERT_NE(row, nullptr) << e->menu().toStdString();
                EXPECT_EQ(e->isEnabled(), commandAvailable(*row)) << e->menu().toStdString();
            }
    // The terms stand in loop order, centre then right for each area: 5 and 12 for the first, 8
    // and 11 for the last, 98 in all. Adding or removing a panel entry means changing its term
    // here.
    EXPECT_EQ(entries, 5 + 12 + 4 + 19 + 9 + 10 + 4 + 4 + 11 + 1 + 8 + 11);

    // The same calls as the menu item: 核销 opens the receipt list.
    w.panelEntry("lbl04", 3)->click();
    const QStringList fromPanel = log;
    log.clear();
    w.action("MenuMoneyIn1Find")->trigger();
    EXPECT_EQ(log, fromPanel);
    // Guards the comparison above, which two empty logs would pass as well.
    ASSERT_FALSE(log.isEmpty());
    // 钩稽日志 of area 0 is the sales menu's, with UserRight.
    log.clear();
    w.panelEntry("lbl11", 4)->click();
    EXPECT_EQ(log.first(), "put UserRight text ");
    // 期末关账 does nothing.
    log.clear();
    w.panelEntry("lbl16", 5)->click();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(hook.messages().isEmpty());

    // Areas: captions, frames, arrows.
    EXPECT_EQ(w.currentArea(), 0);
    EXPECT_EQ(w.Label2->text(), "查询及报表");
    w.img_Click(2);
    EXPECT_EQ(w.currentArea(), 2);
    EXPECT_EQ(w.Label1->text(), "业务处理");
    EXPECT_EQ(w.Label2->text(), "单据查询");
    // The window is never shown, so isVisible would be false for every frame; isVisibleTo asks
    // whether the frame would show together with its window.
    EXPECT_TRUE(w.frm1[2]->isVisibleTo(&w));
    EXPECT_FALSE(w.frm1[0]->isVisibleTo(&w));
    EXPECT_TRUE(w.img[2]->isSelected());
    w.img_Click(8); // a selected picture
    EXPECT_EQ(w.currentArea(), 2);
    // sendEvent delivers at once and does not take ownership, so the same two events on the stack
    // can be sent again and again.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendEvent(&w, &down);
    // From area 2 three steps reach 5 and the fourth has no effect; wrapping round would have
    // ended at 0.
    EXPECT_EQ(w.currentArea(), 5);
    EXPECT_EQ(w.Label1->text(), "基础资料");
    EXPECT_EQ(w.Label2->text(), "系统维护");
    for (int i = 0; i < 7; ++i)
        QCoreApplication::sendEvent(&w, &up);
    // Five steps lead from 5 to 0 and the last two have no effect; wrapping round would have ended
    // at 4.
    EXPECT_EQ(w.currentArea(), 0);
}

// Goes through one account set in order: a refused end, a successful one, a repeated one, refused
// undos, a failing undo and a successful one. Each step builds on the rows the previous one left,
// so the steps cannot be moved freely.
TEST_F(MainWindowTest, EndingAndUndoingTheInitialisation)
{
    loginAs(1, "admin", 1);
    // Four opening rows that give three balances: the first two share stock, item, unit and batch
    // and add up to 1.5 + 2.25 = 3.75 and 10.1 + 20.2 = 30.3. The row of stock 11 has zero
    // quantity and amount and still gets a balance.
    exec("INSERT INTO tblInitData (fStockID, fItemId, fUnitId, fbatchno, fQty, fAmount) VALUES "
         "(10, 20, 1, '', 1.5, 10.1), (10, 20, 1, '', 2.25, 20.2), (10, 21, 0, 'B1', 5, 50), (11, 20, 1, '', 0, 0)");
    exec("INSERT INTO tblCustMoneyBal (fYear, fPeriod, fCustId, fAmount) VALUES (2009, 1, 3, 100)");
    ui::MessageHook hook;

    // A cancelled unaudited opening bill does not block; an open one does.
    exec("INSERT INTO icstockbill (fInterId, fTranType, fStatus, fCancellation) VALUES (1, 0, 0, 1), (2, 1, 0, 0)");
    // Bill 3 is the one that blocks: type 0, status 0, not cancelled. Bill 1 is cancelled and bill
    // 2 is of type 1; both stay as they are when the end succeeds below.
    exec("INSERT INTO icstockbill (fInterId, fTranType, fStatus, fCancellation) VALUES (3, 0, 0, 0)");
    EXPECT_FALSE(endInitStock());
    EXPECT_EQ(hook.texts(), QStringList({"物料初始数据包含未审核的单据!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblSystemInfo WHERE fTypeId = 14"), "0");
    exec("UPDATE icstockbill SET fStatus = 1 WHERE fInterId = 3");

    hook.clear();
    ASSERT_TRUE(endInitStock());
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 14"), "1");
    {
        db::Connection c;
        c.open(cs);
        const db::Recordset rs = c.query("SELECT fYear, fPeriod, fStockID, fItemId, fUnitId, fbatchno, fQty, fAmount "
                                         "FROM tblStockBal ORDER BY fStockID, fItemId");
        ASSERT_EQ(rs.count(), 3);
        EXPECT_EQ(rs.toInt(0, "fYear"), 2009);
        EXPECT_EQ(rs.toInt(0, "fPeriod"), 1);
        // Both sides are decimals turned into text, so the sum is compared exactly and the number
        // of places the database returns does not matter.
        EXPECT_EQ(rs.toDecimal(0, "fQty").toString(), Decimal::parse("3.75")->toString());
        EXPECT_EQ(rs.toDecimal(0, "fAmount").toString(), Decimal::parse("30.3")->toString());
        EXPECT_EQ(rs.text(1, "fbatchno"), "B1");
        EXPECT_EQ(rs.toInt(2, "fStockID"), 11);
    }
    initialisationChanged(true);
    EXPECT_EQ(app().ctx.gIsInit, 1);
    EXPECT_EQ(stored("SystemSetup", "gIsInit"), "1");

    // Twice: refused, the procedure does not run again.
    exec("DELETE FROM tblStockBal WHERE fStockID = 11");
    EXPECT_FALSE(endInitStock());
    EXPECT_EQ(hook.texts(), QStringList({"当前账套已经结束初始化，不能再进行结束初始化操作！"}));
    // A second run would have brought back the deleted balance of stock 11 and made three rows
    // again.
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblStockBal"), "2");
    // The procedure itself refuses as a database error.
    {
        db::Connection c;
        c.open(cs);
        // Calls the procedure directly, past the check in endInitStock. The text is searched for
        // and not compared as a whole, since a database error may carry more than the message.
        try {
            c.call("sp_WQ_startStock", {2009, 1});
            ADD_FAILURE() << "no refusal";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.text().contains("当前账套已经结束初始化，不能再进行结束初始化操作！")) << e.text().toStdString();
        }
    }

    // Undo outside the start period: the login's period, or the set's.
    hook.clear();
    // The two periods are checked separately: first the login's period is 2 while the set's is 1,
    // then the other way round. Each alone is enough to refuse, which gives the two equal messages
    // below.
    app().ctx.gCurrentPeriod = 2;
    EXPECT_FALSE(unInitStock());
    app().ctx.gCurrentPeriod = 1;
    setCodes(cs, {{si::kLogisticsCurrentPeriod, "2"}}); // another desktop closed the period
    EXPECT_FALSE(unInitStock());
    EXPECT_EQ(hook.texts(), QStringList(2, "当前期间非账套启用期间，不能进行反初始化！"));
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 14"), "1");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblStockBal"), "2");
    setCodes(cs, {{si::kLogisticsCurrentPeriod, "1"}});

    // A failing second delete leaves everything in place.
    hook.clear();
    // Without this table the delete of the customer balances has to fail. The flag and the two
    // stock balances must then still be there, so the steps of the undo succeed or fail together.
    // The table and its row are made again afterwards for the undo that succeeds.
    exec("DROP TABLE tblCustMoneyBal");
    EXPECT_FALSE(unInitStock());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 14"), "1");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblStockBal"), "2");
    exec("CREATE TABLE tblCustMoneyBal (fYear INTEGER, fPeriod INTEGER, fCustId INTEGER, fAmount NUMERIC(18,6))");
    exec("INSERT INTO tblCustMoneyBal (fYear, fPeriod, fCustId, fAmount) VALUES (2009, 1, 3, 100)");

    hook.clear();
    ASSERT_TRUE(unInitStock());
    EXPECT_TRUE(hook.messages().isEmpty());
    // The undo removes the row of type 14 altogether instead of setting its value to 0.
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblSystemInfo WHERE fTypeId = 14"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblStockBal"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblCustMoneyBal"), "0");
    // The opening data and the calendar stay.
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblInitData"), "4");
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 4"), "2009");
}

namespace {

// The basic-information library's item class as a test provides it: records
// its init and its entry call.
class RecordingBasicInfo final : public entry::basicinfo::clsBasicInfo {
public:
    // The instances are made by the registered factory, out of the test's reach, so the log is
    // shared through the class. It has to be set before the first call, because the methods use it
    // unchecked.
    static inline QStringList* log = nullptr;
    int init(const QString& title, const QString& user, const QString& path) override
    {
        *log << QStringLiteral("init %1 %2 %3").arg(title, user, path);
        return -1;
    }
    // Writes every argument it receives into one line, filters by their size and the connection
    // only as CS when there is one, so that a wrong position or conversion in the adapter shows in
    // the text.
    int mainInterface(short cls, const QString& field, const QString& value, const QString& conn, short isReturn,
                      const QString& key, const common::ItemFilter& number, const common::ItemFilter& sql) override
    {
        *log << QStringLiteral("mainInterface %1 %2 [%3] %4 %5 %6 %7 %8 right=%9")
                    .arg(cls)
                    .arg(field, value, conn.isEmpty() ? "" : "CS")
                    .arg(isReturn)
                    .arg(key)
                    .arg(number.size())
                    .arg(sql.size())
                    .arg(UserRight().toString());
        // Stands for the user's pick, so that the test can read a result back through the adapter.
        setFNumber(QStringLiteral("03.01"));
        return 0;
    }
};

} // namespace

TEST_F(MainWindowTest, AnOrdinaryUsersDayAtTheWindow)
{
    grant(5, {"N01", "Y320"});
    QStringList log;
    RecordingBasicInfo::log = &log;
    entry::registerClass<entry::basicinfo::clsBasicInfo>([] { return std::make_unique<RecordingBasicInfo>(); });
    // Registers all three outside ids, though only clsBasicInfo has a typed class registered by
    // this test; the typed class is looked up when a component is created.
    registerMasterDataAdapters();
    loginAs(5, "u1", 0);
    app().ctx.gItemNumberFilter = common::codeRangeFilter({{"01", "03"}});
    frmMain w;
    ui::MessageHook hook;

    w.action("MenuPurchaseOrder")->trigger();
    // No bill class is registered here either, yet the message is the one about rights: the gate
    // comes before the creation of the component. Menu21 below passes the gate with N01 and so
    // gets as far as the missing class.
    EXPECT_EQ(hook.texts(), QStringList({kNoRight}));
    hook.clear();
    w.action("Menu21")->trigger();
    EXPECT_EQ(hook.texts(), QStringList({kMissing}));
    hook.clear();

    // 物料: the item list of class 3 through the master-data class, with the
    // user's ranges and the rights string of area Y3.
    w.panelEntry("lbl06", 0)->click();
    EXPECT_TRUE(hook.messages().isEmpty());
    // The user holds just N01 and Y320, so the string for area Y3 is ,Y32, with nothing added from
    // other areas. The 0 before right= is the size of the second filter, which the command leaves
    // empty.
    EXPECT_EQ(log, QStringList({"init Qz进销存(企业版) 5 /opt/qz",
                                QStringLiteral("mainInterface 3 fNumber [] CS 0 QZCW-BAS-ITM-2.2 %1 0 right=,Y32,")
                                    .arg(app().ctx.gItemNumberFilter.size())}));
    // The adapter reads the pick results back.
    {
        std::unique_ptr<common::Component> c = createComponent(outside::kMasterData);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->putText("fNumber", ""));
        // The two empty texts at the end stand where the method takes filters; the adapter turns
        // them into empty ones.
        EXPECT_TRUE(callMethod(*c, outside::kMasterData, "mainInterface", {1, "fNumber", "", cs, 1, "k", "", ""}));
        EXPECT_EQ(c->resultText("fNumber"), "03.01");
        EXPECT_FALSE(c->putText("nothing", "x"));
    }
    log.clear();

    w.panelEntry("lbl06", 3)->click(); // 仓库
    EXPECT_EQ(hook.texts(), QStringList({kNoRight}));
    // 结束初始化 from the panel passes the gate of the settings window first.
    hook.clear();
    EXPECT_FALSE(w.panelEntry("lbl16", 10)->isHidden());
    w.panelEntry("lbl16", 10)->click();
    EXPECT_EQ(hook.texts(), QStringList({kNoRight}));
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblSystemInfo WHERE fTypeId = 14"), "0");
    EXPECT_TRUE(log.isEmpty());

    // With W01 it ends the initialisation and hides the link.
    grant(5, {"W01"});
    // A new window is made after the grant and passes the gate without another login, whereas w
    // still has the rights text it was built with.
    frmMain again;
    hook.clear();
    again.panelEntry("lbl16", 10)->click();
    EXPECT_EQ(hook.texts(), QStringList({"账套已经结束初始化！"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    // isHidden reads the link's own state and so works although the window is never shown.
    EXPECT_TRUE(again.panelEntry("lbl16", 10)->isHidden());
    EXPECT_EQ(app().ctx.gIsInit, 1);
    EXPECT_EQ(stored("SystemSetup", "gIsInit"), "1");
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 14"), "1");
    // And the opening entries refuse from then on.
    hook.clear();
    again.action("MenuSystemSetup3")->trigger();
    EXPECT_EQ(hook.texts(), QStringList({QString::fromUtf8(kInitialisedRefusal)}));

    // The registry is global and outlives the test: left in place, the recording class would be
    // created by later tests and write through a pointer to this test's log, which is gone by
    // then.
    common::ComponentRegistry::global().remove(QString::fromUtf8(entry::basicinfo::clsBasicInfo::kClassId));
    for (const OutsideClass& c : {outside::kMasterData, outside::kUnits, outside::kOtherBasicData})
        common::ComponentRegistry::global().remove(QString::fromLatin1(c.classId));
}

/*
 * Builds the main window from tables and turns menu and panel clicks into command rows. buildMenus
 * and buildPanel create the actions and panel entries and file them by name in actions_ and
 * arrays_; getTitleCaption then renames them from the database, so it has to run after both. Table
 * items and panel links meet in runCommand, which looks up the row that runRow checks and carries
 * out. The item-class and self-defined bill menus instead use id lists whose positions match their
 * action arrays. currentArea_ tells which area's pair of frames is shown.
 */
#include "inventory-client/shell/frmmain.h"

#include "common/ui/frmabout.h"
#include "common/ui/navpane.h"
#include "inventory-client/maintenance/initstock.h"
#include "inventory-client/shell/app.h"
#include "inventory-client/shell/commands.h"
#include "inventory-client/shell/mdimain.h"
#include "inventory-client/shell/menucaptions.h"
#include "platform/db/idlesessions.h"
#include "platform/os/os.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

namespace qz::inventory {

namespace {

using common::NavEntry;

const QColor kTitleColour(61, 114, 189);

// The panel: an entry of an array, its caption and the menu item it runs.
struct PanelEntry {
    // Encodes the place of the entry: the fourth character is the column (0 centre, 1 right) and
    // the last digit is the area, counted from 1.
    const char* array;
    // Position inside the array. Captions are renamed and entries hidden by this number, so
    // renumbering a row here also means changing kBillPlaces and the fixed lookups of "lbl16", 10.
    int index;
    const char* caption;
    const char* menu; // nullptr: runs nothing
};

// The link that ends the initialisation runs no menu item of its own.
constexpr char kEndInit[] = "endInitStock";

// The right column shows its rows in the order given here, while the centre column places them by
// index. A pair of array and index must occur once, because a second row would overwrite the
// stored pointer of the first; the same menu item may appear in several arrays.
const PanelEntry kPanel[] = {
    {"lbl01", 0, "采购订单", "MenuPurchaseOrder"},
    {"lbl01", 1, "收料通知单", "MenuPurNotice"},
    {"lbl01", 2, "采购发票", "MenuPurchaseFP"},
    {"lbl01", 3, "采购入库单", "MeuPurchase3"},
    {"lbl01", 4, "采购申请单", "MenuPurAsk"},
    {"lbl11", 0, "采购订单序时簿", "MenuPurchaseOrderFind"},
    {"lbl11", 1, "采购入库单序时簿", "MenuPurchase4"},
    {"lbl11", 2, "采购发票序时簿", "MenuPurchaseFPFind"},
    {"lbl11", 3, "收料通知单序时簿", "MenuPurNoticeFind"},
    {"lbl11", 4, "钩稽日志", "MenuHookHistory1"},
    {"lbl11", 5, "即时库存", "MenuTimeStock"},
    {"lbl11", 6, "采购订单执行情况汇总表", "MenuPurOrderSum"},
    {"lbl11", 7, "采购发票汇总表", "MenuPurFpSum"},
    {"lbl11", 8, "采购订单收料情况表", "MenuPurOrderInInfo"},
    {"lbl11", 9, "采购订单收货提醒", "MenuPurOrderNotice"},
    {"lbl11", 10, "采购价格资料", "MenuPurPrice"},
    {"lbl11", 11, "采购申请单序时簿", "MenuPurAskFind"},
    {"lbl02", 0, "销售订单", "Menu21"},
    {"lbl02", 1, "销售出库单", "MenuProductOut"},
    {"lbl02", 2, "销售发票", "MenuSaleFP"},
    {"lbl02", 3, "发货通知单", "MenuSaleNotice"},
    {"lbl12", 0, "销售订单序时簿", "Menu22"},
    {"lbl12", 1, "销售出库单序时簿", "MenuProductOutFind"},
    {"lbl12", 2, "销售发票序时簿", "MenuSaleFPFind"},
    {"lbl12", 3, "发货通知单序时簿", "MenuSaleNoticeFind"},
    {"lbl12", 4, "钩稽日志", "MenuHookHistory1"},
    {"lbl12", 5, "即时库存", "MenuTimeStock"},
    {"lbl12", 6, "客户销售情况明细表", "MenuCustomerSaleDetail"},
    {"lbl12", 7, "客户销售情况汇总表", "MenuCustSaleSum"},
    {"lbl12", 8, "客户退货统计表", "MenuCustomerSaleDetailRed"},
    {"lbl12", 9, "产品销售明细表", "MenuProSaleDetail"},
    {"lbl12", 10, "产品销售汇总表", "MenuProSaleSum"},
    {"lbl12", 11, "业务员销售情况明细表", "MenuEmperSaleDetail"},
    {"lbl12", 12, "业务员销售情况汇总表", "MenuEmperSaleSum"},
    {"lbl12", 13, "销售订单执行情况汇总表", "MenuSaleOrderSum"},
    {"lbl12", 14, "销售收入明细表", "MenuSaleInDetail"},
    {"lbl12", 15, "销售收入汇总表", "MenuSaleInSum"},
    {"lbl12", 16, "销售发票汇总表", "MenuSaleFPSum"},
    {"lbl12", 17, "销售订单发货提醒", "MenuSaleOrderNotice"},
    {"lbl12", 18, "销售毛利润汇总表", "MenuSaleGets"},
    {"lbl03", 0, "采购入库单", "MeuPurchase3"},
    {"lbl03", 1, "完工入库单", "MenuWGIn"},
    {"lbl03", 2, "其它入库单", "MenuOtherIn"},
    {"lbl03", 3, "盘盈单", "MenuMore"},
    {"lbl03", 4, "其它出库单", "MenuOtherOut"},
    {"lbl03", 5, "生产领料单", "MenuSCOut"},
    {"lbl03", 6, "销售出库单", "MenuProductOut"},
    {"lbl03", 7, "盘亏单", "MenuStockLess"},
    {"lbl03", 8, "调拨单", "MenuMove"},
    {"lbl13", 0, "采购入库单序时簿", "MenuPurchase4"},
    {"lbl13", 1, "销售出库单序时簿", "MenuProductOutFind"},
    {"lbl13", 2, "完工入库序时簿", "MenuWGInFind"},
    {"lbl13", 3, "生产领料单序时簿", "MenuSCOutFind"},
    {"lbl13", 4, "其它入库单序时簿", "MenuOtherInFind"},
    {"lbl13", 5, "其它出库单序时簿", "MenuOtherOutFind"},
    {"lbl13", 6, "盘盈单序时簿", "MenuMoreFind"},
    {"lbl13", 7, "盘亏单序时簿", "MenuStockLessFind"},
    {"lbl13", 8, "仓库调拨单序时簿", "MenuMoveFind"},
    {"lbl13", 9, "即时库存", "MenuTimeStock"},
    {"lbl04", 0, "收款单", "MenuMoneyIn"},
    {"lbl04", 1, "预收款 ", "MenuMoney2"},
    {"lbl04", 2, "退款单", "MenuMoneyIn3"},
    {"lbl04", 3, "核销", "MenuMoneyIn1Find"},
    {"lbl14", 0, "收款单序时簿", "MenuMoneyIn1Find"},
    {"lbl14", 1, "预收款序时簿", "MenuMoney2Find"},
    {"lbl14", 2, "退款单序时簿", "MenuMoneyIn3Find"},
    {"lbl14", 3, "核销日志", "MenuHookLog2"},
    {"lbl05", 0, "单据汇总表", "MenuGoodsBillInOutSum"},
    {"lbl05", 1, "存量比较表", "MenuGoodsNotice"},
    {"lbl05", 2, "收发明细表", "MenuGoodsInOutDetail"},
    {"lbl05", 3, "收发存日报表", "MenuInOutDailyReport"},
    {"lbl05", 4, "收发存汇总表", "MenuInOutSumReport"},
    {"lbl05", 5, "即时库存", "MenuTimeStock"},
    {"lbl05", 6, "账龄分析表", "MenuMoneyAgeReport"},
    {"lbl05", 7, "应收款报表", "MenuCustMoneyInfo"},
    {"lbl05", 8, "收发存报表(时间段)", "MenuInOutSumDate"},
    {"lbl05", 9, "收发存明细表", "MenuInOutSumDate1"},
    {"lbl05", 10, "库存台账", "MenuStockDetail"},
    {"lbl15", 0, "自定义报表", "MenuSelfReport"},
    {"lbl06", 0, "物料", "MenuItem"},
    {"lbl06", 1, "客户", "MenuCustomer"},
    {"lbl06", 2, "供应商", "MenuSupply"},
    {"lbl06", 3, "仓库", "MenuStock1"},
    {"lbl06", 4, "部门", "MenuDepartment"},
    {"lbl06", 5, "职员", "MenuEmper"},
    {"lbl06", 6, "计量单位", "MenuUnit"},
    {"lbl06", 7, "其它资料", "MenuJCZLAA"},
    {"lbl16", 0, "账套信息设置", "MenuSystemSetup1"},
    {"lbl16", 1, "初始数据录入(物料)", "MenuSystemSetup3"},
    {"lbl16", 2, "初始数据查询(物料)", "MenuGoodInitFind"},
    {"lbl16", 3, "客户应收款初始数据录入", "MenuCustomerInitMoney"},
    {"lbl16", 4, "用户及权限管理", "MenuUserPrivillenge"},
    {"lbl16", 5, "期末关账", nullptr},
    {"lbl16", 6, "期末结账", "MenuJieStock"},
    {"lbl16", 7, "期末反结账", "MenuUnJieStock"},
    {"lbl16", 8, "单据编号和名称管理", "MenuBillNameNo"},
    {"lbl16", 9, "修改密码", "MenuChangePassword"},
    {"lbl16", 10, "结束初始化", kEndInit},
};

// Indexed by area number from 0, like img, frm1, frm2 and the two tables below.
const char* const kAreaNames[frmMain::kAreas] = {"采购管理", "销售管理", "仓存管理", "往来管理", "报表中心", "系统维护"};
// For each area, the heading over the centre column, then the heading over the right column.
const char* const kAreaCaptions[frmMain::kAreas][2] = {
    {"业务处理", "查询及报表"}, {"业务处理", "查询及报表"}, {"业务处理", "单据查询"},
    {"业务处理", "单据查询"},   {"报表中心", "其他报表"},   {"基础资料", "系统维护"}};
const QColor kAreaColours[frmMain::kAreas] = {QColor(52, 112, 196), QColor(36, 146, 132), QColor(214, 128, 40),
                                              QColor(128, 88, 180), QColor(178, 70, 70), QColor(70, 120, 90)};

// The places a bill type's name goes: entry and query command, the panel's
// list labels (name + "序时簿") and bill labels (the name).
struct BillPlaces {
    // Both names must be keys of actions_, since getTitleCaption uses the action it finds without
    // a null test.
    const char* entry;
    const char* query;
    // Pairs of array and index that must exist in kPanel, for the same reason.
    QVector<std::pair<const char*, int>> lists;
    QVector<std::pair<const char*, int>> bills;
};

// Row position is the bill type minus 1: type 1 is the purchase receipt, type 9 the transfer.
// Reordering the rows would put the database names on the wrong items.
const BillPlaces kBillPlaces[9] = {
    {"MeuPurchase3", "MenuPurchase4", {{"lbl13", 0}, {"lbl11", 1}}, {{"lbl01", 3}, {"lbl03", 0}}},
    {"MenuWGIn", "MenuWGInFind", {{"lbl13", 2}}, {{"lbl03", 1}}},
    {"MenuSCOut", "MenuSCOutFind", {{"lbl13", 3}}, {{"lbl03", 5}}},
    {"MenuProductOut", "MenuProductOutFind", {{"lbl13", 1}, {"lbl12", 1}}, {{"lbl03", 6}, {"lbl02", 1}}},
    {"MenuStockLess", "MenuStockLessFind", {{"lbl13", 7}}, {{"lbl03", 7}}},
    {"MenuMore", "MenuMoreFind", {{"lbl13", 6}}, {{"lbl03", 3}}},
    {"MenuOtherIn", "MenuOtherInFind", {{"lbl13", 4}}, {{"lbl03", 2}}},
    {"MenuOtherOut", "MenuOtherOutFind", {{"lbl13", 5}}, {{"lbl03", 4}}},
    {"MenuMove", "MenuMoveFind", {{"lbl13", 8}}, {{"lbl03", 8}}},
};

} // namespace

frmMain::frmMain(QWidget* parent) : QWidget(parent), gate(&programContext)
{
    const auto& a = app();
    setWindowTitle(a.msgTitle);
    // A plain QWidget takes no keyboard focus by default, and without it the Up and Down keys
    // would not reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    menuBar = new QMenuBar(this);
    root->setMenuBar(menuBar);
    // Fills actions_, which the administrator test and getTitleCaption below read by name.
    buildMenus();

    auto* banner = new common::Banner(QStringLiteral("Qz进销存"), this);
    banner->lblBrand->setText(QStringLiteral("企业版 ") + a.gVersion);
    Label5 = banner->lblTitle;
    Label4 = banner->lblBrand;
    root->addWidget(banner);

    auto* panel = new QWidget(this);
    // Creates Label1, Label2, img, frm1 and frm2, all of which the load steps below use.
    buildPanel(panel);
    root->addWidget(panel, 1);

    stb1 = new QStatusBar(this);
    stb1->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        stbPanel[i] = new QLabel(stb1);
        stbPanel[i]->setContentsMargins(6, 0, 6, 0);
        stb1->addWidget(stbPanel[i], 1);
    }
    root->addWidget(stb1);

    // The load.
    setStatusBar();
    for (QLabel* l : {Label1, Label2}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, kTitleColour);
        l->setPalette(pal);
    }
    currentArea_ = 0;
    // The first area is set up by hand because img_Click(0) would return at once: currentArea_ is
    // already 0.
    for (int k = 0; k < kAreas; ++k) {
        img[k]->setSelected(k == 0);
        frm1[k]->setVisible(k == 0);
        frm2[k]->setVisible(k == 0);
    }
    Label1->setText(QString::fromUtf8(kAreaCaptions[0][0]));
    Label2->setText(QString::fromUtf8(kAreaCaptions[0][1]));
    if (a.ctx.IsAdmin == 0) {
        gate.loadUserRights(this);
        action(QStringLiteral("MenuNewEmptyBill"))->setVisible(false);
    }
    // The result is not used. When no session can be opened, the window still comes up with the
    // design captions from the tables.
    getTitleCaption();
    // The link that ends the initialisation is offered only while gIsInit is 0; endInitFromPanel
    // hides it once it has done its work.
    panelEntry(QStringLiteral("lbl16"), 10)->setVisible(a.ctx.gIsInit == 0);
}

frmMain::~frmMain() = default;

void frmMain::buildMenus()
{
    for (const MenuDef& m : menuTable()) {
        QMenu* menu = menuBar->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        menu->menuAction()->setObjectName(menu->objectName());
        menu->menuAction()->setVisible(!m.hidden);
        // Top menus are filed beside their items, so that getTitleCaption can show or hide the
        // whole of "MenuSelfBill" through action().
        actions_.insert(menu->objectName(), menu->menuAction());
        for (const char* item : m.items) {
            if (item[0] == '-') {
                menu->addSeparator();
                continue;
            }
            const QString name = QString::fromLatin1(item);
            const CommandRow* row = findCommand(name);
            // Every item name in menuTable() needs a row in commandTable(), because the row is
            // dereferenced from here on; the assertion is active only in debug builds.
            Q_ASSERT(row);
            QAction* act = menu->addAction(row->caption);
            act->setObjectName(name);
            if (!row->shortcut.isEmpty())
                act->setShortcut(QKeySequence(row->shortcut));
            act->setVisible(!row->hidden);
            act->setEnabled(commandAvailable(*row));
            // The name is captured by value because it is local to this pass of the loop. The row
            // is looked up again at each click.
            connect(act, &QAction::triggered, this, [this, name] { runCommand(name); });
            actions_.insert(name, act);
        }
        // Two menus get a fixed number of spare actions after their table items. They are created
        // once here, and getTitleCaption only changes their text and visibility.
        if (menu->objectName() == QLatin1String("MenuBasicInfo")) {
            basicMenu_ = menu;
            for (int i = 0; i < kItemClassItems; ++i) {
                MenuJCZL[i] = menu->addAction(QString());
                MenuJCZL[i]->setObjectName(QStringLiteral("MenuJCZL%1").arg(i));
                MenuJCZL[i]->setVisible(false);
                connect(MenuJCZL[i], &QAction::triggered, this, [this, i] { MenuJCZL_Click(i); });
            }
        } else if (menu->objectName() == QLatin1String("MenuSelfBill")) {
            selfBillMenu_ = menu;
            for (int i = 0; i < kSelfBillItems; ++i) {
                A1[i] = new QAction(menu);
                // The slots come in threes, one group for each self-defined bill kind: new bill,
                // list, separator. Slots 3, 4 and 5 thus belong to the second kind.
                if (i % 3 == 2)
                    A1[i]->setSeparator(true);
                A1[i]->setObjectName(QStringLiteral("A1_%1").arg(i));
                // A starting state only; getTitleCaption sets the visibility of every slot once it
                // has a session.
                A1[i]->setVisible(i == 0 || i == 2);
                menu->addAction(A1[i]);
                connect(A1[i], &QAction::triggered, this, [this, i] { A1_Click(i); });
            }
        }
    }
}

void frmMain::buildPanel(QWidget* panel)
{
    auto* body = new QHBoxLayout(panel);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    // Left column: the area buttons.
    auto* left = new QWidget(panel);
    left->setFixedWidth(188);
    // A plain child widget does not paint its palette's window colour unless this is set, so the
    // blue column would stay invisible.
    left->setAutoFillBackground(true);
    QPalette lp = left->palette();
    lp.setColor(QPalette::Window, QColor(44, 92, 164));
    left->setPalette(lp);
    auto* leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(0, 8, 0, 8);
    leftLay->setSpacing(4);
    Label3 = new QLabel(QStringLiteral("功能选项"), left);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    leftLay->addWidget(Label3);
    for (int k = 0; k < kAreas; ++k) {
        img[k] = new common::PaneHeader(k, QString::fromUtf8(kAreaNames[k]), left);
        img[k]->setObjectName(QStringLiteral("img%1").arg(k));
        leftLay->addWidget(img[k]);
        // Picture and title clicks both end in img_Click, where a click on the area already shown
        // changes nothing.
        connect(img[k], &common::PaneHeader::pictureClicked, this, &frmMain::img_Click);
        connect(img[k], &common::PaneHeader::titleClicked, this, [this](int k) {
            if (!img[k]->isSelected())
                img_Click(k);
        });
    }
    leftLay->addStretch(1);
    body->addWidget(left);

    auto* work = new QWidget(panel);
    auto* workLay = new QVBoxLayout(work);
    workLay->setContentsMargins(14, 10, 14, 10);
    auto* captions = new QHBoxLayout;
    Label1 = new QLabel(work);
    Label2 = new QLabel(work);
    QFont cf = Label1->font();
    cf.setBold(true);
    cf.setPointSizeF(10.5);
    Label1->setFont(cf);
    Label2->setFont(cf);
    Label2->setFixedWidth(240);
    captions->addWidget(Label1, 1);
    captions->addWidget(Label2);
    workLay->addLayout(captions);
    auto* places = new QHBoxLayout;
    workLay->addLayout(places, 1);
    body->addWidget(work, 1);

    // Hidden widgets take no room in a layout, so the frames of all areas can share one column
    // each for centre and right: whichever pair is visible fills the place.
    auto* centreRow = new QVBoxLayout;
    auto* rightRow = new QVBoxLayout;
    places->addLayout(centreRow, 1);
    places->addLayout(rightRow);
    QGridLayout* grids[kAreas];
    QVBoxLayout* lists[kAreas];
    for (int k = 0; k < kAreas; ++k) {
        frm1[k] = new QWidget(work);
        // Without tracking, move events arrive only while a mouse button is held, and eventFilter
        // could not clear the highlight on a plain move.
        frm1[k]->setMouseTracking(true);
        frm1[k]->installEventFilter(this);
        auto* outer = new QVBoxLayout(frm1[k]);
        grids[k] = new QGridLayout;
        grids[k]->setHorizontalSpacing(28);
        grids[k]->setVerticalSpacing(18);
        outer->addLayout(grids[k]);
        outer->addStretch(1);
        centreRow->addWidget(frm1[k]);

        frm2[k] = new QWidget(work);
        frm2[k]->setFixedWidth(240);
        frm2[k]->setMouseTracking(true);
        frm2[k]->installEventFilter(this);
        lists[k] = new QVBoxLayout(frm2[k]);
        lists[k]->setSpacing(4);
        rightRow->addWidget(frm2[k]);
    }
    for (const PanelEntry& p : kPanel) {
        const QString array = QString::fromLatin1(p.array);
        // "lbl02" gives centre true and area 1; "lbl16" gives centre false and area 5.
        const bool centre = array.at(3) == QLatin1Char('0');
        const int area = array.right(1).toInt() - 1;
        const QString menu = p.menu ? QString::fromLatin1(p.menu) : QString();
        const QString caption = QString::fromUtf8(p.caption);
        // Centre entries get a picture made from the caption's first character and the area's
        // colour; right entries get an empty one. The parent is the area's frame, so the entry
        // shows and hides with it.
        NavEntry* e = centre ? new NavEntry(NavEntry::Large, caption, menu,
                                            common::entryPicture(caption.trimmed().left(1), kAreaColours[area], 48),
                                            frm1[area])
                             : new NavEntry(NavEntry::Text, caption, menu, {}, frm2[area]);
        e->setObjectName(QStringLiteral("%1_%2").arg(array).arg(p.index));
        // An entry whose name has no row, such as the link that ends the initialisation, is left
        // as created.
        if (const CommandRow* row = findCommand(menu))
            e->setEnabled(commandAvailable(*row));
        // Four entries to a grid row: index 5 lands in row 1, column 1.
        if (centre)
            grids[area]->addWidget(e, p.index / 4, p.index % 4, Qt::AlignLeft | Qt::AlignTop);
        else
            lists[area]->addWidget(e);
        auto& entries = arrays_[array];
        // Grows the array just far enough for this index. Slots passed over hold nullptr until
        // their own row comes, which is why loops over the entries test each pointer.
        if (entries.size() <= p.index)
            entries.resize(p.index + 1);
        entries[p.index] = e;
        // The link that ends the initialisation is tested first, since runCommand acts only on
        // names that have a row. An entry with an empty name ignores the click.
        connect(e, &NavEntry::clicked, this, [this](NavEntry* en) {
            if (en->menu() == QLatin1String(kEndInit))
                endInitFromPanel();
            else if (!en->menu().isEmpty())
                runCommand(en->menu());
        });
        connect(e, &NavEntry::hovered, this, &frmMain::highlight);
    }
    for (int k = 0; k < kAreas; ++k) {
        // Column 4 lies beyond the four in use (0 to 3) and takes the spare width, which keeps the
        // entries together on the left. The stretch under each list likewise keeps its entries at
        // the top.
        grids[k]->setColumnStretch(4, 1);
        lists[k]->addStretch(1);
    }
}

// Gives nullptr for a name that was never filed. Only top menus and table items are filed; the
// MenuJCZL and A1 actions are reached through their own arrays.
QAction* frmMain::action(const QString& name) const
{
    return actions_.value(name, nullptr);
}

// An unknown array yields an empty list, and an index out of range yields nullptr, so the lookup
// neither asserts nor inserts. Callers in this class pass only places listed in kPanel.
NavEntry* frmMain::panelEntry(const QString& array, int index) const
{
    return arrays_.value(array).value(index, nullptr);
}

// Reads the login context afresh at each call, so it has to be called again after the operator or
// period changes. Year 2020 and period 3 read "2020年第3期".
void frmMain::setStatusBar()
{
    const LoginContext& c = app().ctx;
    stbPanel[2]->setText(QStringLiteral("操作员：") + c.gLoginUserName);
    stbPanel[1]->setText(QString::number(c.gCurrentYear) + QStringLiteral("年第") + QString::number(c.gCurrentPeriod) +
                         QStringLiteral("期"));
    stbPanel[0]->setText(c.gAccountSetName);
}

// Replaces design captions with the names kept in the database and fills the two run-time menus.
// Returns false without touching anything when no session opens.
bool frmMain::getTitleCaption()
{
    common::ScopedSession s = openSession(this);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) {
        for (const NamedId& bill : readBillNames(c)) {
            const int type = bill.id;
            // kBillPlaces has nine rows, so any other type would index outside it.
            if (type < 1 || type > 9)
                continue;
            const QString& name = bill.name;
            const BillPlaces& p = kBillPlaces[type - 1];
            // With type 2 named "A", MenuWGIn reads "A", MenuWGInFind "A查询", the list label
            // lbl13/2 "A序时簿" and the bill label lbl03/1 "A".
            action(QString::fromLatin1(p.entry))->setText(name);
            action(QString::fromLatin1(p.query))->setText(name + QStringLiteral("查询"));
            for (const auto& [array, index] : p.lists)
                panelEntry(QString::fromLatin1(array), index)->caption->setText(name + QStringLiteral("序时簿"));
            for (const auto& [array, index] : p.bills)
                panelEntry(QString::fromLatin1(array), index)->caption->setText(name);
        }

        // Further item classes: 8 and every class above 9.
        strItemClassIds.clear();
        const QVector<NamedId> classes = readFurtherItemClasses(c);
        int i = 0;
        // Position i of strItemClassIds must belong to MenuJCZL[i], because MenuJCZL_Click finds
        // the class by position. Classes beyond kItemClassItems get no menu item.
        for (; i < classes.size() && i < kItemClassItems; ++i) {
            MenuJCZL[i]->setText(classes[i].name);
            MenuJCZL[i]->setVisible(true);
            strItemClassIds << QString::number(classes[i].id);
        }
        // Continues from the first unfilled slot, so a repeated call that finds fewer classes
        // leaves no old item showing.
        for (; i < kItemClassItems; ++i)
            MenuJCZL[i]->setVisible(false);

        strSelfBillIds.clear();
        const QVector<NamedId> kinds = readSelfBillKinds(c);
        int k = 0;
        for (; k < kinds.size() && k < kSelfBillItems / 3; ++k) {
            const QString id = QString::number(kinds[k].id);
            const QString& name = kinds[k].name;
            // Three ids for each kind keep the list in step with A1, the "0" standing for the
            // separator. Kinds 5 and 7 give 5, 5, 0, 7, 7, 0, so A1[4] is the list of kind 7.
            strSelfBillIds << id << id << QStringLiteral("0");
            A1[3 * k]->setText(name + QStringLiteral("新增"));
            A1[3 * k + 1]->setText(name + QStringLiteral("查询"));
            for (int j = 0; j < 3; ++j)
                A1[3 * k + j]->setVisible(true);
        }
        for (int j = 3 * k; j < kSelfBillItems; ++j)
            A1[j]->setVisible(false);
        // Without any kind the whole top menu disappears rather than opening empty.
        action(QStringLiteral("MenuSelfBill"))->setVisible(!kinds.isEmpty());
    });
}

// Swaps the visible pair of frames and the selected button. An index out of range or the current
// area is ignored.
void frmMain::img_Click(int k)
{
    if (k < 0 || k >= kAreas || k == currentArea_)
        return;
    img[currentArea_]->setSelected(false);
    img[k]->setSelected(true);
    frm1[currentArea_]->hide();
    frm1[k]->show();
    frm2[currentArea_]->hide();
    frm2[k]->show();
    Label1->setText(QString::fromUtf8(kAreaCaptions[k][0]));
    Label2->setText(QString::fromUtf8(kAreaCaptions[k][1]));
    // Updated last, because the lines above still need the old area to deselect and hide it.
    currentArea_ = k;
}

// Down and Up step through the areas and stop at the ends without wrapping. Both keys count as
// handled even there, so they do not travel on to the parent; other keys go to the base class.
void frmMain::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Down) {
        if (currentArea_ < kAreas - 1)
            img_Click(currentArea_ + 1);
        return;
    }
    if (e->key() == Qt::Key_Up) {
        if (currentArea_ > 0)
            img_Click(currentArea_ - 1);
        return;
    }
    QWidget::keyPressEvent(e);
}

// Touches only the arrays that contain the entry: it is lit and its neighbours go dark, while the
// other column keeps its state.
void frmMain::highlight(NavEntry* e)
{
    for (const auto& entries : arrays_)
        if (entries.contains(e))
            for (NavEntry* x : entries)
                if (x)
                    x->setHighlighted(x == e);
}

// Clears an array's highlight when the mouse moves over the bare part of its frame, since
// highlight() only runs when an entry is hovered.
bool frmMain::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
        for (int k = 0; k < kAreas; ++k) {
            if (o != frm1[k] && o != frm2[k])
                continue;
            // Rebuilds the array name from the frame: frm2[2] gives "lbl13".
            const QString array = QStringLiteral("lbl%1%2").arg(o == frm1[k] ? 0 : 1).arg(k + 1);
            for (NavEntry* x : arrays_.value(array))
                if (x)
                    x->setHighlighted(false);
        }
    }
    // The event is only observed, so it still goes on to the frame.
    return QWidget::eventFilter(o, e);
}

void frmMain::runCommand(const QString& menu)
{
    const CommandRow* row = findCommand(menu);
    // An unknown name or an unavailable command is dropped without a message. The test is repeated
    // here because a row's runs field can lead to a command whose own menu item is disabled.
    if (row && commandAvailable(*row))
        runRow(*row);
}

void frmMain::runRow(const CommandRow& row)
{
    auto& a = app();
    // Comes before the kind is looked at, so such a row's own kind, code and steps play no part.
    // The target passes through runCommand and its checks; rows must not refer to each other in a
    // circle, or the calls would never end.
    if (!row.runs.isEmpty()) {
        runCommand(row.runs);
        return;
    }
    switch (row.kind) {
    case CommandKind::Component:
        // The state of the initialisation is tested before the right, so the operator sees this
        // refusal even when the right is missing too.
        if (row.refusedOnceInitialised && a.ctx.gIsInit == 1) {
            ui::warn(this, a.msgTitle, QString::fromUtf8(kInitialisedRefusal));
            return;
        }
        if (!row.code.isEmpty() && !gate.checkRight(row.code, row.area, this))
            return;
        // The rights strings are read only after the gate, which leaves gModuleRight set for this
        // command. The 0 is the self-defined bill kind, which only A1_Click supplies.
        runComponent(row, {gate.gModuleRight, gate.txtRight, 0}, this);
        return;
    case CommandKind::Window:
        // The reverse of the component test: these windows are refused while gIsInit is still 0,
        // with the row's own text.
        if (!row.refusedBeforeInit.isEmpty() && a.ctx.gIsInit == 0) {
            ui::warn(this, a.msgTitle, row.refusedBeforeInit);
            return;
        }
        if (!row.code.isEmpty() && !gate.checkRight(row.code, row.area, this))
            return;
        // The opener may be null, and runRow can be entered without the availability test of
        // runCommand.
        if (row.open)
            row.open(this);
        return;
    case CommandKind::AdminWindow:
        if (!common::checkAdministrator(programContext(), row.adminRefusal,
                                        row.adminRefusalInformation ? ui::Icon::Information : ui::Icon::Warning, this))
            return;
        if (row.open)
            row.open(this);
        return;
    // These rows are told apart by menu name alone, so renaming one in the table without changing
    // it here would make the item do nothing.
    case CommandKind::Shell:
        if (row.menu == QLatin1String("MenuLogoutUser"))
            changeOperator();
        else if (row.menu == QLatin1String("MenuExit"))
            exitProgram();
        else if (row.menu == QLatin1String("MenuContent"))
            showHelp();
        else if (row.menu == QLatin1String("MenuAbout"))
            showAbout();
        return;
    case CommandKind::NoCommand:
        return;
    }
}

void frmMain::MenuJCZL_Click(int index)
{
    // The bound is the id list, not the action array, because only filled slots have an id.
    if (index < 0 || index >= strItemClassIds.size())
        return;
    const int id = strItemClassIds.at(index).toInt();
    // Goes straight to runRow, since this row is built on the spot and findCommand would have
    // nothing to look up.
    runRow(masterDataCommand(QStringLiteral("MenuJCZL"), MenuJCZL[index]->text(), id));
}

void frmMain::A1_Click(int index)
{
    // Every third slot is a separator and has no command.
    if (index < 0 || index >= strSelfBillIds.size() || index % 3 == 2)
        return;
    const int id = strSelfBillIds.at(index).toInt();
    // Remainder 0 means a new bill and 1 the list: index 3 is a new bill of the second kind, index
    // 4 its list.
    const CommandRow row = selfBillCommand(id, index % 3 == 0);
    if (!gate.checkRight(row.code, row.area, this))
        return;
    // Called directly rather than through runRow, which would pass 0 as the kind; steps with
    // Source::SelfBillId need the real id.
    runComponent(row, {gate.gModuleRight, gate.txtRight, id}, this);
}

void frmMain::endInitFromPanel()
{
    auto& a = app();
    // The same step as 结束初始化 of the settings window, behind its right.
    if (!gate.checkRight(QStringLiteral("W01"), QStringLiteral("W"), this))
        return;
    // Message, announcement and hiding of the link follow only when endInitStock returns true;
    // otherwise the window stays as it was.
    if (!endInitStock(this))
        return;
    ui::info(this, a.msgTitle, QStringLiteral("账套已经结束初始化！"));
    initialisationChanged(true);
    panelEntry(QStringLiteral("lbl16"), 10)->hide();
}

void frmMain::changeOperator()
{
    // Main replaces the frame (and with it this window) only after a
    // successful login; nothing of this window is touched afterwards.
    // The sessions the last operator's work left idle go first.
    db::closeIdleConnections();
    app().gStartMode = 2;
    Main();
}

// Closes the outer frame when there is one, otherwise this window. The event loop is then told to
// end whatever close() returned, so a window that refuses to close does not keep the program
// running.
void frmMain::exitProgram()
{
    auto& a = app();
    if (a.frame)
        a.frame->close();
    else
        close();
    QCoreApplication::exit(0);
}

void frmMain::showHelp()
{
    // Any failure to open the help is ignored.
    const QString file = QDir(app().ctx.gAppPath.isEmpty() ? os::programDir() : app().ctx.gAppPath)
                             .filePath(QString::fromUtf8(kHelpFile));
    // A missing manual opens nothing and shows no message. The path is turned into a file URL
    // because openUrl is given URL text.
    if (QFileInfo::exists(file))
        os::openUrl(QUrl::fromLocalFile(file).toString());
}

void frmMain::showAbout()
{
    // The dialog can live on the stack because exec() returns only after it has been closed.
    common::frmAbout dlg(aboutTexts(), this);
    dlg.exec();
}

} // namespace qz::inventory

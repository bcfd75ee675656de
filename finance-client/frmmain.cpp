#include "finance-client/frmmain.h"

#include "common/callerkeys.h"
#include "common/ui/frmabout.h"
#include "common/selfreportentry.h"
#include "common/inifile.h"
#include "finance-client/app.h"
#include "finance-client/commands.h"
#include "finance-client/frmdate.h"
#include "finance-client/mdimain.h"
#include "finance-client/navpane.h"
#include "finance-client/periodstatus.h"
#include "platform/db/idlesessions.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPainter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace qz::finance {

namespace {

const QColor kTitleColour(61, 114, 189);

// Entries of the left areas: pane, row and column in the area's grid.
struct LeftEntry {
    int pane, row, col;
    const char* caption;
    const char* menu;
    const char* sign;
};

const LeftEntry kLeftEntries[] = {
    {0, 0, 0, "凭证录入", "MenuInputVoucher", "录"},
    {0, 0, 1, "凭证管理", "MenuVoucherManage", "管"},
    {0, 1, 1, "凭证过账", "MenuVoucherPost", "过"},
    {0, 2, 1, "期末结账", "MenuCloseStock", "结"},
    {0, 0, 2, "自动转账", "MenuAutoExe", "转"},
    {0, 1, 2, "结转损益", "MenuJZSY", "损"},
    {0, 2, 2, "期末调汇", "MenuAdjustRate", "汇"},
    {1, 0, 0, "自定义报表", "MenuSelfReport", "表"},
    {2, 0, 0, "客户", "MenuCustomer", "客"},
    {2, 0, 1, "供应商", "MenuSupply", "供"},
    {2, 0, 2, "部门", "MenuDepartment", "部"},
    {2, 0, 3, "职员", "MenuEmper", "职"},
    {2, 1, 0, "仓库", "MenuStock", "仓"},
    {2, 1, 1, "计量单位", "MenuMeasure", "量"},
    {2, 1, 2, "其它资料", "MenuOtherInfo", "资"},
    {2, 1, 3, "物料", "MenuItem", "物"},
    {2, 2, 0, "会计科目", "MenuAccount", "科"},
    {2, 2, 1, "币别", "MenuCurrency", "币"},
    {2, 2, 2, "凭证字", "MenuVoucherKey", "字"},
    {2, 2, 3, "模式凭证", "MenuModuleVoucher", "模"},
    {2, 3, 0, "摘要", "MenuExp", "摘"},
    {2, 3, 1, "现金流量", "MenuCashFlow", "现"},
    {2, 3, 2, "结算方式", "MenuSettle", "算"},
};

// Entries of the right lists: pane and group (each group has a picture
// beside its first entry).
struct RightEntry {
    int pane, group;
    const char* caption;
    const char* menu;
};

const RightEntry kRightEntries[] = {
    {0, 0, "总分类账", "MenuZZ"},
    {0, 0, "数量金额总账", "MenuSumQtySum"},
    {0, 0, "核算项目总账", "MenuHSXMSum"},
    {0, 1, "明细账", "MenuDetailZB"},
    {0, 1, "数量金额明细账", "MenuQtyAmountDetail"},
    {0, 1, "多栏式明细账", "MenuMultiCols"},
    {0, 2, "凭证汇总表", "MenuVoucherSum"},
    {0, 2, "科目日报表", "MenuAccountDaily"},
    {0, 2, "试算平衡表", "MenuSXBalance"},
    {0, 2, "科目余额表", "MenuAccountBal"},
    {0, 2, "核算项目余额表", "MenuHSXMBal"},
    {0, 2, "核算项目明细表", "MenuHSXMDetail"},
    {0, 2, "调汇历史记录表", "MenuAdjustRateHistory"},
    {2, 0, "账套信息设置", "MenuStockInfo"},
    {2, 0, "用户及权限管理", "MenuUserPrivillenge"},
    {2, 0, "打印模板设置", "MenuModuleSetup"},
    {2, 0, "修改密码", "MenuChangePassword"},
    {2, 1, "期末结账", "MenuCloseStock"},
    {2, 1, "期末反结账", "MenuUnCloseStock"},
    {2, 1, "账套反初始化", "MenuUnInit"},
    {2, 2, "科目初始数据", "MenuInitAccount"},
    {2, 2, "结束初始化", "MenuEndInit"},
};

const char* const kPaneTitles[frmMain::kPaneCount] = {"财务处理", "报表分析", "系统设置"};
const char* const kAreaTitles[frmMain::kPaneCount][2] = {
    {"业务处理", "账簿报表"}, {"报表分析", "报表分析"}, {"基础资料", "系统设置"}};

QColor tileColour(int pane, int row, int col)
{
    static const QColor palette[] = {QColor(52, 112, 196), QColor(36, 146, 132), QColor(214, 128, 40),
                                     QColor(128, 88, 180)};
    if (pane == 2)
        return palette[row % 4];
    if (pane == 1)
        return palette[3];
    return palette[col % 3];
}

// The work area's background: a light wash under the areas.
class WorkArea : public QWidget {
public:
    using QWidget::QWidget;
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(236, 243, 252));
        g.setColorAt(1, QColor(214, 228, 246));
        p.fillRect(rect(), g);
    }
};

// The left strip behind the pane headers.
class LeftStrip : public QWidget {
public:
    using QWidget::QWidget;
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(32, 78, 146));
        g.setColorAt(1, QColor(56, 106, 178));
        p.fillRect(rect(), g);
    }
};

QWidget* makeArea(QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setAutoFillBackground(true);
    w->setMouseTracking(true);
    return w;
}

} // namespace

frmMain::frmMain(QWidget* parent) : QWidget(parent), gate(&programContext)
{
    setWindowTitle(QStringLiteral("Qz软件"));
    setFocusPolicy(Qt::StrongFocus);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    menuBar = new QMenuBar(this);
    root->setMenuBar(menuBar);
    buildMenus();

    root->addWidget(new Banner(QStringLiteral("Qz财务管理系统 2.2"), this));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* strip = new LeftStrip(this);
    strip->setFixedWidth(188);
    auto* stripLay = new QVBoxLayout(strip);
    stripLay->setContentsMargins(0, 8, 0, 8);
    stripLay->setSpacing(4);
    auto* stripCaption = new QLabel(QStringLiteral("功能列表"), strip);
    stripCaption->setAlignment(Qt::AlignCenter);
    stripCaption->setStyleSheet(QStringLiteral("color: white; background: transparent; font-weight: bold;"));
    stripLay->addWidget(stripCaption);
    for (int i = 0; i < kPaneCount; ++i) {
        header[i] = new PaneHeader(i, QString::fromUtf8(kPaneTitles[i]), strip);
        stripLay->addWidget(header[i]);
        connect(header[i], &PaneHeader::pictureClicked, this, &frmMain::switchPane);
        connect(header[i], &PaneHeader::titleClicked, this, [this](int index) {
            for (PaneHeader* h : header)
                h->setTitleCurrent(false);
            header[index]->setTitleCurrent(true);
            switchPane(index);
        });
    }
    stripLay->addStretch(1);
    body->addWidget(strip);

    auto* work = new WorkArea(this);
    buildPanes(work);
    body->addWidget(work, 1);
    root->addLayout(body, 1);

    stb1 = new QStatusBar(this);
    stb1->setSizeGripEnabled(false);
    const char* const panels[4] = {"账套名称:", "期间", "用户", "【Qz软件】 "};
    for (int i = 0; i < 4; ++i) {
        stbPanel[i] = new QLabel(QString::fromUtf8(panels[i]), stb1);
        stbPanel[i]->setFrameShape(QFrame::StyledPanel);
        stbPanel[i]->setContentsMargins(6, 0, 6, 0);
        stb1->addWidget(stbPanel[i], i == 0 ? 2 : 1);
    }
    root->addWidget(stb1);

    // The load.
    initNavigator();
    setStatusBar();
    savedPane_ = common::iniNumber(common::GetIniS(QStringLiteral("QzCW"), QStringLiteral("iSaveIndex"), QStringLiteral("0")));
    if (savedPane_ == 1 || savedPane_ == 2)
        switchPane(savedPane_);
    if (app().ctx.userType == 0)
        gate.loadUserRights(this);
}

frmMain::~frmMain()
{
    unload();
}

void frmMain::buildMenus()
{
    auto command = [this](QMenu* menu, const char* name) {
        const QString menuName = QString::fromUtf8(name);
        const CommandRow* row = findCommand(menuName);
        Q_ASSERT(row);
        QAction* a = menu->addAction(row->caption);
        a->setObjectName(menuName);
        if (!row->shortcut.isEmpty())
            a->setShortcut(QKeySequence(row->shortcut));
        a->setEnabled(commandAvailable(*row));
        connect(a, &QAction::triggered, this, [this, menuName] { runCommand(menuName); });
        actions_.insert(menuName, a);
        return a;
    };
    auto windowCommand = [this](QMenu* menu, const char* name, const char* caption, const char* shortcut) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        if (*shortcut)
            a->setShortcut(QKeySequence(QString::fromUtf8(shortcut)));
        actions_.insert(a->objectName(), a);
        return a;
    };
    auto submenu = [this](QMenu* parentMenu, const char* name, const char* caption) {
        QMenu* m = parentMenu ? parentMenu->addMenu(QString::fromUtf8(caption)) : menuBar->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromUtf8(name));
        m->menuAction()->setObjectName(QString::fromUtf8(name));
        actions_.insert(m->objectName(), m->menuAction());
        return m;
    };

    QMenu* file = submenu(nullptr, "MenuSystem", "文件(&F)");
    connect(windowCommand(file, "MenuChangeOperator", "更换操作员", ""), &QAction::triggered, this,
            &frmMain::changeOperator);
    command(file, "MenuChangePassword");
    file->addSeparator();
    connect(windowCommand(file, "MenuFileSystemOut", "退出系统", "Ctrl+X"), &QAction::triggered, this,
            &frmMain::exitSystem);

    QMenu* function = submenu(nullptr, "MenuFunction", "功能(&G)");
    QMenu* cw = submenu(function, "MenuCW", "账务处理");
    QMenu* yw = submenu(cw, "MenuCWYW", "业务处理");
    command(yw, "MenuInputVoucher");
    command(yw, "MenuVoucherManage");
    command(yw, "MenuVoucherPost");
    yw->addSeparator();
    command(yw, "MenuAutoExe");
    command(yw, "MenuJZSY");
    command(yw, "MenuAdjustRate");
    yw->addSeparator();
    command(yw, "MenuCloseStock");
    command(cw, "MenuSelfReport");

    QMenu* books = submenu(nullptr, "MenuZBReport", "账簿报表(&B)");
    for (const char* n : {"MenuZZ", "MenuSumQtySum", "MenuHSXMSum", "-", "MenuDetailZB", "MenuQtyAmountDetail",
                          "MenuMultiCols", "-", "MenuVoucherSum", "MenuAccountDaily", "MenuSXBalance", "MenuAccountBal",
                          "MenuHSXMBal", "MenuHSXMDetail", "-", "MenuAdjustRateHistory"}) {
        if (n[0] == '-')
            books->addSeparator();
        else
            command(books, n);
    }

    QMenu* setup = submenu(nullptr, "MenuSetup", "系统设置(&S)");
    for (const char* n : {"MenuStockInfo", "MenuUserPrivillenge", "MenuModuleSetup", "MenuUnCloseStock"})
        command(setup, n);

    QMenu* basic = submenu(nullptr, "MenuBasicInfo", "基础资料(&J)");
    for (const char* n : {"MenuVoucherKey", "MenuAccount", "MenuModuleVoucher", "MenuCurrency", "MenuExp", "MenuItem",
                          "MenuCustomer", "MenuSupply", "MenuStock", "MenuDepartment", "MenuEmper", "MenuSettle",
                          "MenuMeasure", "MenuCashFlow", "MenuOtherInfo", "MenuItemImOutPort"})
        command(basic, n);

    // Reached through the entries of pane 2 only.
    QMenu* init = submenu(nullptr, "MenuInit", "初始化(&I)");
    for (const char* n : {"MenuInitAccount", "MenuEndInit", "MenuUnInit"})
        command(init, n);
    init->menuAction()->setVisible(false);

    QMenu* help = submenu(nullptr, "MenuHelp", "帮助(&H)");
    // The help contents have no action in this window.
    windowCommand(help, "MenuHelpContent", "内容", "")->setEnabled(false);
    connect(windowCommand(help, "MenuHelpAbout", "关于", "Ctrl+A"), &QAction::triggered, this, &frmMain::showAbout);
}

NavEntry* frmMain::addEntry(QWidget* area, int pane, int kind, const QString& caption, const QString& menu,
                            const QString& sign, const QColor& colour)
{
    NavEntry* e = kind == NavEntry::Large
                      ? new NavEntry(NavEntry::Large, caption, menu, entryPicture(sign, colour, 48), area)
                      : new NavEntry(NavEntry::Text, caption, menu, {}, area);
    if (const CommandRow* row = findCommand(menu))
        e->setEnabled(commandAvailable(*row));
    connect(e, &NavEntry::clicked, this, [this](NavEntry* en) { runCommand(en->menu()); });
    connect(e, &NavEntry::hovered, this, &frmMain::highlight);
    entries_ << e;
    entryPane_ << pane;
    return e;
}

void frmMain::buildPanes(QWidget* work)
{
    auto* lay = new QVBoxLayout(work);
    lay->setContentsMargins(14, 10, 14, 10);
    lay->setSpacing(6);
    auto* titles = new QHBoxLayout;
    QFont titleFont;
    titleFont.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")});
    titleFont.setPointSizeF(10.5);
    titleFont.setBold(true);
    for (int i = 0; i < 2; ++i) {
        lblAreaTitle[i] = new QLabel(work);
        lblAreaTitle[i]->setFont(titleFont);
        lblAreaTitle[i]->setCursor(Qt::PointingHandCursor);
    }
    lblAreaTitle[1]->setFixedWidth(220);
    titles->addWidget(lblAreaTitle[0], 1);
    titles->addSpacing(13);
    titles->addWidget(lblAreaTitle[1]);
    lay->addLayout(titles);

    auto* areas = new QHBoxLayout;
    areas->setSpacing(0);
    lay->addLayout(areas, 1);

    // Left areas.
    QGridLayout* grids[kPaneCount];
    for (int p = 0; p < kPaneCount; ++p) {
        leftArea[p] = makeArea(work);
        leftArea[p]->installEventFilter(this);
        auto* outer = new QVBoxLayout(leftArea[p]);
        outer->setContentsMargins(16, 16, 16, 16);
        grids[p] = new QGridLayout;
        grids[p]->setHorizontalSpacing(28);
        grids[p]->setVerticalSpacing(18);
        outer->addLayout(grids[p]);
        outer->addStretch(1);
        areas->addWidget(leftArea[p], 1);
    }
    for (const LeftEntry& d : kLeftEntries) {
        NavEntry* e = addEntry(leftArea[d.pane], d.pane, NavEntry::Large, QString::fromUtf8(d.caption),
                               QString::fromUtf8(d.menu), QString::fromUtf8(d.sign), tileColour(d.pane, d.row, d.col));
        grids[d.pane]->addWidget(e, d.row, d.col, Qt::AlignLeft | Qt::AlignTop);
    }
    for (int p = 0; p < kPaneCount; ++p)
        grids[p]->setColumnStretch(grids[p]->columnCount(), 1);

    auto* divider = new QFrame(work);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setStyleSheet(QStringLiteral("color: #9db6da;"));
    areas->addSpacing(6);
    areas->addWidget(divider);
    areas->addSpacing(6);

    // Right lists.
    QGridLayout* lists[kPaneCount];
    for (int p = 0; p < kPaneCount; ++p) {
        rightArea[p] = makeArea(work);
        rightArea[p]->setFixedWidth(220);
        rightArea[p]->installEventFilter(this);
        auto* outer = new QVBoxLayout(rightArea[p]);
        outer->setContentsMargins(8, 12, 8, 12);
        lists[p] = new QGridLayout;
        lists[p]->setHorizontalSpacing(6);
        lists[p]->setVerticalSpacing(5);
        lists[p]->setColumnStretch(1, 1);
        outer->addLayout(lists[p]);
        outer->addStretch(1);
        areas->addWidget(rightArea[p]);
    }
    int row[kPaneCount] = {0, 0, 0};
    int lastGroup[kPaneCount] = {-1, -1, -1};
    for (const RightEntry& d : kRightEntries) {
        if (d.group != lastGroup[d.pane]) {
            if (lastGroup[d.pane] >= 0)
                lists[d.pane]->setRowMinimumHeight(row[d.pane]++, 10);
            auto* pic = new QLabel(rightArea[d.pane]);
            pic->setPixmap(groupPicture(kTitleColour, 20));
            lists[d.pane]->addWidget(pic, row[d.pane], 0);
            if (QString::fromUtf8(d.menu) == QLatin1String("MenuInitAccount"))
                picInit = pic;
            lastGroup[d.pane] = d.group;
        }
        NavEntry* e = addEntry(rightArea[d.pane], d.pane, NavEntry::Text, QString::fromUtf8(d.caption),
                               QString::fromUtf8(d.menu), {}, {});
        lists[d.pane]->addWidget(e, row[d.pane]++, 1);
    }
    // Pane 1: one picture at the top and the report shortcut places.
    auto* pic = new QLabel(rightArea[1]);
    pic->setPixmap(groupPicture(kTitleColour, 20));
    lists[1]->addWidget(pic, row[1], 0);
    const bool reportsAvailable = qz::entry::present<qz::entry::selfreport::clsSelfReport>();
    for (int i = 0; i < kReportPlaces; ++i) {
        auto* e = new NavEntry(NavEntry::Text, QString(), QString(), {}, rightArea[1]);
        e->setObjectName(QStringLiteral("lblSelfReport%1").arg(i));
        e->setEnabled(reportsAvailable);
        e->hide();
        connect(e, &NavEntry::clicked, this, [this](NavEntry* en) { runSelfReport(en->reportId); });
        connect(e, &NavEntry::hovered, this, &frmMain::highlight);
        lists[1]->addWidget(e, row[1]++, 1);
        reportPlaces << e;
    }
}

QAction* frmMain::action(const QString& menu) const
{
    return actions_.value(menu, nullptr);
}

NavEntry* frmMain::entry(const QString& menu, int pane) const
{
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i]->menu() == menu && entryPane_[i] == pane)
            return entries_[i];
    return nullptr;
}

void frmMain::initNavigator()
{
    currentPane_ = 0;
    for (int i = 0; i < kPaneCount; ++i) {
        header[i]->setSelected(i == 0);
        header[i]->setTitleCurrent(i == 0);
        leftArea[i]->setVisible(i == 0);
        rightArea[i]->setVisible(i == 0);
    }
    for (int t = 0; t < 2; ++t) {
        lblAreaTitle[t]->setText(QString::fromUtf8(kAreaTitles[0][t]));
        QPalette pal = lblAreaTitle[t]->palette();
        pal.setColor(QPalette::WindowText, kTitleColour);
        lblAreaTitle[t]->setPalette(pal);
    }
    applyInitEntries();

    const auto& c = app().ctx;
    const QString sep = QStringLiteral(",*,");
    const QStringList ids = c.selfReportIds.isEmpty() ? QStringList() : c.selfReportIds.split(sep);
    const QStringList names = c.selfReportNames.isEmpty() ? QStringList() : c.selfReportNames.split(sep);
    // The pane holds 21 places; reports beyond them have no shortcut.
    const int n = std::min<int>(ids.size(), kReportPlaces);
    for (int i = 0; i < n; ++i) {
        NavEntry* e = reportPlaces[i];
        e->caption->setText(names.value(i));
        e->reportId = ids[i].toInt();
        e->show();
    }
}

void frmMain::applyInitEntries()
{
    const auto& c = app().ctx;
    const bool finished = c.initFinished == 1;
    const bool inStartPeriod = c.currentYear == c.startYear && c.currentPeriod == c.startPeriod;
    entry(QStringLiteral("MenuInitAccount"), 2)->setVisible(!finished);
    entry(QStringLiteral("MenuEndInit"), 2)->setVisible(!finished);
    picInit->setVisible(!finished);
    entry(QStringLiteral("MenuUnInit"), 2)->setVisible(finished && inStartPeriod);
}

void frmMain::switchInitEntries(bool finished)
{
    // The context as the account set now holds it decides; when it cannot be
    // read, the entries follow the answer of the call.
    if (readPeriodContext()) {
        applyInitEntries();
        return;
    }
    entry(QStringLiteral("MenuInitAccount"), 2)->setVisible(!finished);
    entry(QStringLiteral("MenuEndInit"), 2)->setVisible(!finished);
    picInit->setVisible(!finished);
    entry(QStringLiteral("MenuUnInit"), 2)->setVisible(finished);
}

void frmMain::setStatusBar()
{
    const auto& c = app().ctx;
    stbPanel[2]->setText(QStringLiteral("操作员：") + c.userName);
    if (c.currentYear != 0)
        stbPanel[1]->setText(QStringLiteral("%1年第%2期").arg(c.currentYear).arg(c.currentPeriod));
    stbPanel[0]->setText(c.accountSetName);
}

void frmMain::switchPane(int index)
{
    if (index < 0 || index >= kPaneCount)
        return;
    currentPane_ = index;
    for (int i = 0; i < kPaneCount; ++i) {
        header[i]->setSelected(i == index);
        header[i]->setTitleCurrent(i == index);
    }
    for (int i = 0; i < kPaneCount; ++i) {
        leftArea[i]->setVisible(i == index);
        rightArea[i]->setVisible(i == index);
    }
    for (int t = 0; t < 2; ++t)
        lblAreaTitle[t]->setText(QString::fromUtf8(kAreaTitles[index][t]));
    savedPane_ = index;
}

void frmMain::highlight(NavEntry* e)
{
    for (NavEntry* x : entries_)
        if (x->kind() == e->kind())
            x->setHighlighted(x == e);
    if (e->kind() == NavEntry::Text)
        for (NavEntry* x : reportPlaces)
            x->setHighlighted(x == e);
}

void frmMain::clearHighlight(int kind)
{
    for (NavEntry* x : entries_)
        if (x->kind() == kind)
            x->setHighlighted(false);
    if (kind == NavEntry::Text)
        for (NavEntry* x : reportPlaces)
            x->setHighlighted(false);
}

bool frmMain::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
        for (int p = 0; p < kPaneCount; ++p) {
            if (o == leftArea[p])
                clearHighlight(NavEntry::Large);
            else if (o == rightArea[p])
                clearHighlight(NavEntry::Text);
        }
    }
    return QWidget::eventFilter(o, e);
}

void frmMain::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Down) {
        if (currentPane_ != kPaneCount - 1)
            switchPane(currentPane_ + 1);
        return;
    }
    if (e->key() == Qt::Key_Up) {
        if (currentPane_ != 0)
            switchPane(currentPane_ - 1);
        return;
    }
    QWidget::keyPressEvent(e);
}

bool frmMain::readPeriodContext()
{
    return finance::readPeriodContext(this, &app().ctx);
}

bool frmMain::refreshPeriodStatus()
{
    if (!readPeriodContext())
        return false;
    const auto& c = app().ctx;
    if (c.currentYear != 0)
        stbPanel[1]->setText(QStringLiteral("%1年第%2期").arg(c.currentYear).arg(c.currentPeriod));
    applyInitEntries();
    return true;
}

void frmMain::runCommand(const QString& menu)
{
    const CommandRow* row = findCommand(menu);
    if (!row || !commandAvailable(*row))
        return;
    switch (row->kind) {
    case CommandKind::Component: runComponent(*row); break;
    case CommandKind::Window:
    case CommandKind::AdminWindow: runWindow(*row); break;
    case CommandKind::PeriodReopen: runPeriodReopen(); break;
    }
}

void frmMain::runComponent(const CommandRow& row)
{
    auto& a = app();
    if (!gate.checkRight(row.code, row.area, this))
        return;
    std::optional<int> answer;
    try {
        answer = row.call(loginValues(), this);
    } catch (const std::exception& e) {
        ui::critical(this, a.msgTitle, QString::fromLocal8Bit(e.what()));
    }
    if (!answer)
        return; // the class could not be created, or the call failed
    switch (row.after) {
    case AfterReturn::RefreshPeriod:
        refreshPeriodStatus();
        break;
    case AfterReturn::SwitchInitEntries:
        if (*answer != 0)
            switchInitEntries(row.method == QLatin1String("cwInit"));
        break;
    case AfterReturn::None:
    case AfterReturn::RebuildWindow:
        break;
    }
}

void frmMain::runWindow(const CommandRow& row)
{
    if (row.kind == CommandKind::AdminWindow) {
        const AdminCommand which = row.menu == QLatin1String("MenuUserPrivillenge") ? AdminCommand::UserPrivillenge
                                                                                   : AdminCommand::ItemImOutPort;
        if (!checkAdministrator(which, this))
            return;
    } else if (!row.code.isEmpty() && !gate.checkRight(row.code, row.area, this)) {
        return;
    }
    if (row.open)
        row.open(this);
}

void frmMain::runPeriodReopen()
{
    auto& a = app();
    if (!gate.checkRight(QStringLiteral("W05"), QStringLiteral("W"), this))
        return;
    if (!ui::ask(this, a.msgTitle, QStringLiteral("确定要反结账到上一期间吗?")))
        return;
    const std::optional<QString> answer = reopenPeriod(this);
    if (!answer) {
        refreshPeriodStatus();
        return;
    }
    const QString& text = *answer;
    if (text == QStringLiteral("反结账成功"))
        ui::info(this, a.msgTitle, text);
    else
        ui::warn(this, a.msgTitle, text);
    // The period and the initialisation state as the account set now holds
    // them; the new window is built from them.
    readPeriodContext();
    if (isSignalConnected(QMetaMethod::fromSignal(&frmMain::rebuildRequested))) {
        emit rebuildRequested();
    } else {
        setStatusBar();
        applyInitEntries();
    }
}

void frmMain::runSelfReport(int reportId)
{
    auto& a = app();
    {
        frmDate d(this);
        d.exec();
    }
    if (!gDateConfirmed)
        return;
    if (!gate.checkRight(QStringLiteral("RSelf") + QString::number(reportId), QStringLiteral("R"), this))
        return;
    std::unique_ptr<qz::entry::selfreport::clsSelfReport> c = qz::entry::create<qz::entry::selfreport::clsSelfReport>(a.msgTitle, this);
    if (!c)
        return;
    try {
        const qz::entry::LoginValues login = loginValues();
        c->init(login.connectionString, login.title, login.userId, login.appPath);
        c->cwSelfReportExe(QString::fromUtf8(callerkeys::kSelfReport), qint32(reportId));
    } catch (const std::exception& e) {
        ui::critical(this, a.msgTitle, QString::fromLocal8Bit(e.what()));
    }
}

void frmMain::changeOperator()
{
    // Main replaces the frame (and with it this window) only after a
    // successful login; nothing of this window is touched afterwards.
    // The sessions the last operator's work left idle go first.
    db::closeIdleConnections();
    app().startupMode = 2;
    Main();
}

void frmMain::exitSystem()
{
    unload();
    auto& a = app();
    if (a.frame)
        a.frame->close();
    else
        close();
    QCoreApplication::exit(0);
}

void frmMain::showAbout()
{
    common::frmAbout dlg({QStringLiteral("关于Qz财务管理系统"), QStringLiteral("Qz财务管理系统"), QStringLiteral("QzCommERP")}, this);
    dlg.exec();
}

void frmMain::unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    common::SetIniS(QStringLiteral("QzCW"), QStringLiteral("iSaveIndex"), QString::number(savedPane_));
}

void frmMain::closeEvent(QCloseEvent* e)
{
    unload();
    e->accept();
}

} // namespace qz::finance

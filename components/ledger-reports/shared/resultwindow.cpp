/*
 * Builds the window that shows a report's result and wires its menus, toolbar and grid to their
 * commands. The toolbar comes from a table, and its buttons are found again by key or position.
 * Commands that would disturb a run are guarded through the ReportRun the window shares with its
 * report, and closing is refused while it lasts. Print commands stay disabled until
 * setTemplatePrint() binds them. Column widths are loaded at the first show and saved on close,
 * and the derived class supplies the filter window.
 */
#include "components/ledger-reports/shared/resultwindow.h"

#include "common/gridwidths.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::ledger {

namespace {

common::GridWidthMessages widthMessages(QWidget* parent)
{
    return {state().gTitle, ui::Icon::Critical, parent};
}

const QVector<ResultTool> kDefaultTools{{"刷新", "Refresh"}, {"过滤", "Filter"}, {"审核", "Check"},
                                        {"预览", "Preview"}, {"打印", "Print"},  {"关闭", "Exit"}};

} // namespace

QFont headingFont()
{
    QFont f(QStringLiteral("楷体_GB2312"));
    f.setPointSizeF(15.75);
    f.setBold(true);
    return f;
}

QFont subtitleFont(qreal points)
{
    QFont f(QStringLiteral("新宋体"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

void loadCaptionFaces()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    // Measuring Chinese text makes the font look up and load the face it
    // falls back to for it (the caption families are rarely installed).
    const QString sample = QStringLiteral("明细分类账");
    // The three variants are the heading at 15.75 points and the subtitle at its default 9 and at
    // 10.5.
    for (const QFont& f : {headingFont(), subtitleFont(), subtitleFont(10.5)})
        QFontMetrics(f).horizontalAdvance(sample);
}

const QVector<ResultTool>& pagingTools()
{
    // The order is what toolAt() and PagingToolPosition count by, so hidden entries and separators
    // must keep their places: toolAt(5) reads index 4, which is "首页".
    static const QVector<ResultTool> tools{
        {"过滤", "Filter"},     {nullptr, nullptr},     {"跳转", "Skip"},          {nullptr, nullptr},
        {"首页", "First"},      {"后退", "Back"},       {"前进", "Next"},          {"末页", "End"},
        {nullptr, nullptr},     {"预览", "Preview"},    {"打印", "Print"},         {nullptr, nullptr},
        {"明细账", nullptr, false}, {"外币", "Foreign", false}, {"流量", "CashFlow", false}, {nullptr, nullptr, false},
        {"关闭", "Exit"},       {nullptr, nullptr, false}, {"明细账", nullptr, false},
    };
    return tools;
}

LedgerResultWindow::LedgerResultWindow(const QString& name, const QString& caption, ReportRun& run, QWidget* parent)
    : LedgerResultWindow(name, caption, run, kDefaultTools, QStringLiteral("关联账簿(&R)"), parent)
{
}

// The run is held by reference and has to outlive the window.
LedgerResultWindow::LedgerResultWindow(const QString& name, const QString& caption, ReportRun& run,
                                       const QVector<ResultTool>& tools, const QString& relationMenu, QWidget* parent)
    : QWidget(parent, Qt::Window), run_(run)
{
    // The name also forms the key of the stored widths: "frmResult1" gives "RfrmResult1", so a
    // renamed window no longer finds the widths saved before.
    setObjectName(name);
    setWindowTitle(caption);
    // An accepted close deletes the window, so a plain pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    QMenu* file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    addMenuItem(file, QStringLiteral("MenuPreview"), QStringLiteral("打印预览"));
    addMenuItem(file, QStringLiteral("MenuPrint"), QStringLiteral("打印"));
    addMenuItem(file, QStringLiteral("MenuPrintModle"), QStringLiteral("打印模板设计"));
    file->addSeparator();
    QAction* close = addMenuItem(file, QStringLiteral("MenuFileClose"), QStringLiteral("关闭"), QKeySequence(QStringLiteral("Ctrl+X")));
    connect(close, &QAction::triggered, this, &QWidget::close);
    QMenu* edit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    connect(addMenuItem(edit, QStringLiteral("MenuRestoreColWidth"), QStringLiteral("恢复预设列宽")), &QAction::triggered,
            this, &LedgerResultWindow::restoreWidths);
    QAction* exportItem = addMenuItem(edit, QStringLiteral("MenuExportExcel"), QStringLiteral("导出到Excel"));
    connect(exportItem, &QAction::triggered, this, [this] { exportToExcel(); });
    MenuRelationReport = menuBar->addMenu(relationMenu);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ResultTool& t : tools) {
        // addSeparator() answers an action as well, so every table row adds one entry to tools_
        // and positions match the table.
        QAction* a = t.caption ? Toolbar1->addAction(QString::fromUtf8(t.caption)) : Toolbar1->addSeparator();
        a->setVisible(t.shown);
        // A button without a key, such as "明细账" in the paging toolbar, can be reached by position
        // only.
        if (t.caption && t.key)
            buttons_.insert(QString::fromLatin1(t.key), a);
        tools_.append(a);
    }
    connect(button(QStringLiteral("Filter")), &QAction::triggered, this, &LedgerResultWindow::showFilter);
    connect(button(QStringLiteral("Exit")), &QAction::triggered, this, &QWidget::close);
    layout->addWidget(Toolbar1);

    // Printing through the report template waits for the report's print
    // rules (setTemplatePrint); until then its commands are shown disabled.
    for (const char* n : {"MenuPreview", "MenuPrint", "MenuPrintModle"})
        menuItem(QString::fromLatin1(n))->setEnabled(false);
    for (const char* k : {"Preview", "Print"})
        button(QString::fromLatin1(k))->setEnabled(false);
    // Nothing that starts a run or closes the window while one lasts.
    run_.guard(button(QStringLiteral("Filter")));
    run_.guard(button(QStringLiteral("Exit")));
    run_.guard(close);
    // Nor exports or width changes of a grid being filled.
    run_.guard(exportItem);
    run_.guard(menuItem(QStringLiteral("MenuRestoreColWidth")));

    Label1 = new QLabel(caption, this);
    Label1->setFont(headingFont());
    Label1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label1);
    lblTitle = new QLabel(QStringLiteral("单据总数及取数时间"), this);
    lblTitle->setFont(subtitleFont());
    lblTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(lblTitle);

    vsf1 = new ui::ListGrid(this);
    vsf1->setObjectName(QStringLiteral("vsf1"));
    layout->addWidget(vsf1, 1);
    vsf1->setRowHeight(0, 410);
    vsf1->setBackColor(QColor(174, 198, 230));
    connect(vsf1, &ui::ListGrid::doubleClicked, this, [this](int) { runRelation(); });
    connect(vsf1, &ui::ListGrid::enterPressed, this, [this](int) { runRelation(); });
    connect(vsf1, &ui::ListGrid::contextMenuRequested, this, [this](const QPoint& at, int) {
        // The popup is not a guarded command, so the run is checked at the moment of the click.
        if (!run_.running())
            MenuRelationReport->popup(at);
    });

    stb1 = new QStatusBar(this);
    panel1_ = new QLabel(stb1);
    stb1->addWidget(panel1_, 1);
    layout->addWidget(stb1);
}

LedgerResultWindow::~LedgerResultWindow() = default;

QAction* LedgerResultWindow::addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                                         const QKeySequence& shortcut)
{
    QAction* a = ui::addMenuItem(menu, this, name, caption, shortcut);
    // A second item under the same name would take the first one's place in the map, so names have
    // to be unique within the window.
    menuItems_.insert(name, a);
    return a;
}

QAction* LedgerResultWindow::addRelation(const QString& name, const QString& caption, const QKeySequence& shortcut,
                                         std::function<void()> handler)
{
    // The order of the calls matters: the first relation added is the one that runRelation()
    // triggers.
    QAction* a = addMenuItem(MenuRelationReport, name, caption, shortcut);
    if (handler)
        connect(a, &QAction::triggered, this, std::move(handler));
    else
        a->setEnabled(false);
    return a;
}

QString LedgerResultWindow::statusText() const
{
    return panel1_->text();
}

void LedgerResultWindow::setStatusText(const QString& text)
{
    panel1_->setText(text);
}

void LedgerResultWindow::setRunInfo(short templateId, const QString& subtitle)
{
    templateId_ = templateId;
    subtitle_ = subtitle;
    lblTitle->setText(subtitle);
}

void LedgerResultWindow::setTemplatePrint(TemplatePrintRules rules)
{
    // Rules may be given again. The handlers below read print_ when they are triggered and so pick
    // up the new object; connecting them a second time would run each command twice per click.
    const bool bound = print_ != nullptr;
    print_ = std::make_unique<TemplatePrint>(*this, std::move(rules));
    if (bound)
        return;
    // The index selects the command in the loop: 0 and 1 preview, 2 and 3 print, 4 opens the
    // design.
    QAction* items[] = {menuItem(QStringLiteral("MenuPreview")), button(QStringLiteral("Preview")),
                        menuItem(QStringLiteral("MenuPrint")), button(QStringLiteral("Print")),
                        menuItem(QStringLiteral("MenuPrintModle"))};
    for (int i = 0; i < 5; ++i) {
        if (!items[i])
            continue;
        // Enabling has to come before guarding: during a run guard() disables an enabled command
        // and notes it for end(). In the other order the command would be usable in the middle of
        // the run.
        items[i]->setEnabled(true);
        // Nothing prints a grid that a run is still filling.
        run_.guard(items[i]);
        if (i < 2)
            connect(items[i], &QAction::triggered, this, [this] { print_->preview(); });
        else if (i < 4)
            connect(items[i], &QAction::triggered, this, [this] { print_->print(); });
        else
            connect(items[i], &QAction::triggered, this, [this] { print_->design(); });
    }
}

bool LedgerResultWindow::running() const
{
    return run_.running();
}

void LedgerResultWindow::firstActivate()
{
    // showEvent() comes here at every show; without the flag a later show would overwrite widths
    // the user has changed since.
    if (activated_)
        return;
    activated_ = true;
    common::getWidth(state().session(), widthKey(), *vsf1, 1, widthMessages(this));
}

void LedgerResultWindow::restoreWidths()
{
    // The widths restored here are also what closeEvent() stores as type 1, unless the user
    // changes them again first.
    common::getWidth(state().session(), widthKey(), *vsf1, 0, widthMessages(this));
}

office::ExportOutcome LedgerResultWindow::exportToExcel()
{
    office::GridExportOptions options;
    options.skipHidden = true;
    // Each report names its own number columns through this virtual; the base version names none.
    options.numberCols = amountColumns();
    return office::exportGrid(this, vsf1->data(), state().gTitle, options);
}

void LedgerResultWindow::runRelation()
{
    const QList<QAction*> items = MenuRelationReport->actions();
    // Only the first item counts: when it is disabled, as a relation without a handler is, nothing
    // runs and the next item is not tried.
    if (!items.isEmpty() && items.first()->isEnabled())
        items.first()->trigger();
}

void LedgerResultWindow::showFilter()
{
    // The filter button is guarded already; this check covers callers that reach the method
    // directly.
    if (run_.running())
        return;
    showFilterWindow();
}

void LedgerResultWindow::showInFront()
{
    showMaximized();
    raise();
    activateWindow();
}

void LedgerResultWindow::prepareShow()
{
    if (isVisible())
        return;
    ensurePolished();
    // Activating the layout places the children now, so that this work is not left to the first
    // show.
    if (layout())
        layout()->activate();
}

void LedgerResultWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    firstActivate();
}

void LedgerResultWindow::closeEvent(QCloseEvent* e)
{
    // Guarding the close commands does not cover the window frame's close button or a close() from
    // code. Both arrive here, and ignoring the event keeps the grid alive while it is being
    // filled.
    if (run_.running()) {
        e->ignore();
        return;
    }
    // Set before the filter window is unloaded, so that code reached from there already sees
    // unloaded() as true.
    closed_ = true;
    unloadFilterWindow();
    // The widths are read from the grid, so they are saved before the event is accepted and the
    // window goes.
    common::saveWidth(state().session(), widthKey(), *vsf1, 1, widthMessages(this));
    e->accept();
}

} // namespace qz::ledger

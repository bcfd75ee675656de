/*
 * Shows the vouchers found by the find window as a grid and runs the menu and toolbar commands on
 * its current or marked rows. Row 0 is the header and the last row the totals; column 0 holds the
 * voucher id and the last column its position in the result. Commands reach the editing and
 * cash-flow windows through the shared module state, so ids and flags are set before such a window
 * opens and reset afterwards. A refill notes the rows, has the find window run the same filter
 * again, and then puts the rows back.
 */
#include "components/voucher/management/frmvoucherresult.h"

#include "common/gridwidths.h"
#include "common/inifile.h"
#include "components/voucher/clsvoucher.h"
#include "components/voucher/management/frmcashflow.h"
#include "components/voucher/management/frmcheckall.h"
#include "components/voucher/management/frmvoucherfind.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/management/voucherlistcommands.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

// The one list window, or null. The QPointer turns null by itself when the window is deleted, so
// callers test it before use.
QPointer<FrmVoucherResult>& theList()
{
    static QPointer<FrmVoucherResult> w;
    return w;
}

// The list's life-cycle, print and cash-flow commands: routines over the
// list's current or marked rows, each ending with refresh() after success.
// This is the one place where they are connected; a command without its
// routine is shown disabled.
using ListCommand = void (*)(FrmVoucherResult& list);
struct ListCommandRow {
    const char* caption; // menu item, or toolbar key for the toolbar-only ones
    ListCommand run;
};
// A life-cycle command on what the list picked; the list is refilled after
// success, its current and first visible rows put back.
void runLife(FrmVoucherResult& list, VoucherListCommand command)
{
    // The pick is a snapshot taken before the command runs. Its current id stays unset on the
    // header, on the totals row and in an empty list.
    ListPick pick;
    if (const qint32 id = list.currentVoucherId())
        pick.current = id;
    for (qint32 id : list.markedVoucherIds())
        pick.marked << id;
    const int rows = list.vsf1->rows();
    // Fewer than 3 rows means no voucher between header and totals. With 5 rows, vouchers are in
    // rows 1 to 3 and row 4 is the totals row.
    pick.totalsOrEmpty = rows < 3 || list.vsf1->row() == rows - 1;
    list.noteRows();
    if (runListCommand(command, pick, &list))
        list.refresh();
}

// The captions are lookup keys: buildMenus() passes the same texts to listCommand(), so a caption
// changed in one place alone leaves its menu item disabled. The lambdas capture nothing, which
// lets them convert to the plain function pointer ListCommand.
const ListCommandRow kListCommands[] = {
    {"成批打印凭证", // the marked vouchers, each once, in one preview
     [](FrmVoucherResult& l) {
         // The ids of the marked rows, joined with commas, are also left in txtFInterIdS; ids 12
         // and 15 give "12,15".
         const QVector<qint32> ids = l.markedVoucherIds();
         QStringList texts;
         for (qint32 id : ids)
             texts << QString::number(id);
         l.txtFInterIdS = texts.join(QLatin1Char(','));
         printMarkedVouchers(ids, l.Report, &l);
     }},
    {"删除单张凭证", [](FrmVoucherResult& l) { runLife(l, VoucherListCommand::DeleteOne); }},
    {"删除成批凭证", [](FrmVoucherResult& l) { runLife(l, VoucherListCommand::DeleteMarked); }},
    {"作废", [](FrmVoucherResult& l) { runLife(l, VoucherListCommand::Cancel); }},
    {"过账", [](FrmVoucherResult& l) { runLife(l, VoucherListCommand::Post); }},
    {"反过账", [](FrmVoucherResult& l) { runLife(l, VoucherListCommand::UnPost); }},
    {"全部过账", [](FrmVoucherResult& l) { runLife(l, VoucherListCommand::PostAll); }},
    {"全部反过账", [](FrmVoucherResult& l) { runLife(l, VoucherListCommand::UnPostAll); }},
    {"反作废", [](FrmVoucherResult& l) { runLife(l, VoucherListCommand::UnCancel); }},
    {"审核凭证", [](FrmVoucherResult& l) { runLife(l, VoucherListCommand::Check); }},
    {"反审核凭证", [](FrmVoucherResult& l) { runLife(l, VoucherListCommand::UnCheck); }},
    {"成批审核/取消审核",
     [](FrmVoucherResult& l) {
         l.noteRows();
         // The two callbacks let the check window read and replace this list's status text. They
         // hold a reference to the list, so they must not outlive it. The refill that follows does
         // not depend on how that window ended.
         showCheckAll({[&l] { return l.statusText(); }, [&l](const QString& t) { l.setStatusText(t); }}, &l);
         l.refresh();
     }},
    {"现金流量", // the toolbar's "流量": gInterId for the cash-flow window, 0 after
     [](FrmVoucherResult& l) {
         const qint32 id = l.currentVoucherId();
         if (!id)
             return;
         // The id is passed through the shared state and cleared once the window returns, so that
         // later code does not take it for a chosen voucher.
         state().gInterId = id;
         showCashFlow(&l);
         state().gInterId = 0;
     }},
};

ListCommand listCommand(const QString& caption)
{
    // Compares whole captions. No match gives nullptr, which command() in buildMenus() turns into
    // an empty function.
    for (const ListCommandRow& r : kListCommands)
        if (caption == QString::fromUtf8(r.caption))
            return r.run;
    return nullptr;
}

// The settings key of the frozen columns: "Lock" + the module number.
QString lockKey()
{
    return QStringLiteral("Lock") + QString::number(state().gModuleNumber);
}

// Column widths are kept per module: module number 3 gives "frmVoucherResult3C". Loading,
// restoring and saving must use the same key.
QString widthKey()
{
    return QStringLiteral("frmVoucherResult") + QString::number(state().gModuleNumber) + QStringLiteral("C");
}

} // namespace

FrmVoucherResult::FrmVoucherResult(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("凭证管理"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(Toolbar1);
    auto* titles = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("会计分录序时簿"), this);
    QFont big = Label1->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Label1->setFont(big);
    lblTitle = new QLabel(QStringLiteral("单据总数及取数时间"), this);
    lblTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titles->addWidget(Label1);
    titles->addStretch();
    titles->addWidget(lblTitle);
    titles->setContentsMargins(8, 4, 8, 4);
    layout->addLayout(titles);
    vsf1 = new ui::ListGrid(this);
    layout->addWidget(vsf1, 1);
    stb1 = new QStatusBar(this);
    stb1->setSizeGripEnabled(true);
    layout->addWidget(stb1);

    buildMenus();
    // The handlers ignore the row passed by the signal and work from the grid's current row.
    connect(vsf1, &ui::ListGrid::doubleClicked, this, [this](int) { modifyVoucher(); });
    connect(vsf1, &ui::ListGrid::currentRowChanged, this, [this](int) { showRowStatus(); });
    connect(vsf1, &ui::ListGrid::contextMenuRequested, this, [this](const QPoint& pos, int) {
        if (QMenu* m = menuItems_.value(QStringLiteral("操作(&E)")) ? menuItems_.value(QStringLiteral("操作(&E)"))->menu() : nullptr)
            m->popup(pos);
    });
    setWindowState(windowState() | Qt::WindowMaximized);
}

FrmVoucherResult::~FrmVoucherResult() = default;

void FrmVoucherResult::buildMenus()
{
    // Adds one menu item and files it in menuItems_ under its text, from where the toolbar picks
    // it up. An empty run function leaves the item disabled.
    auto add = [this](QMenu* menu, const char* caption, std::function<void()> run, const char* shortcut = nullptr,
                      bool hidden = false) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        if (shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        a->setVisible(!hidden);
        a->setProperty("qzHasRoutine", bool(run)); // a hidden item reads as disabled
        if (run)
            connect(a, &QAction::triggered, this, std::move(run));
        else
            a->setEnabled(false);
        menuItems_.insert(a->text(), a);
        return a;
    };
    // Wraps a routine from the table so that it runs on this window. The empty function returned
    // for an unknown caption is what add() tests for.
    auto command = [this](const char* caption) -> std::function<void()> {
        ListCommand c = listCommand(QString::fromUtf8(caption));
        if (!c)
            return {};
        return [this, c] { c(*this); };
    };

    QMenu* file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    menuItems_.insert(QStringLiteral("文件(&F)"), file->menuAction());
    add(file, "成批打印凭证", command("成批打印凭证"));
    add(file, "打印预览", {}, nullptr, true);
    add(file, "打印设置", {}, nullptr, true);
    add(file, "关闭", [this] { close(); }, "Ctrl+X");

    QMenu* op = menuBar->addMenu(QStringLiteral("操作(&E)"));
    menuItems_.insert(QStringLiteral("操作(&E)"), op->menuAction());
    add(op, "新增凭证", [this] { newVoucher(); });
    add(op, "复制凭证", [this] { copyVoucher(); });
    add(op, "修改凭证", [this] { modifyVoucher(); });
    for (const char* c : {"删除单张凭证", "删除成批凭证", "作废", "过账"})
        add(op, c, command(c));
    add(op, "反过账", command("反过账"), "Ctrl+F11");
    for (const char* c : {"全部过账", "全部反过账", "反作废", "审核凭证", "反审核凭证", "成批审核/取消审核"})
        add(op, c, command(c));
    for (const char* c : {"出纳复核", "凭证整理", "冲销"})
        add(op, c, {}, nullptr, true);
    // Reached through the toolbar.
    add(op, "现金流量", command("现金流量"), "F6", true);

    QMenu* view = menuBar->addMenu(QStringLiteral("查看(&V)"));
    menuItems_.insert(QStringLiteral("查看(&V)"), view->menuAction());
    add(view, "刷新", [this] { refresh(); }, "F5");
    add(view, "过滤", [this] { filter(); }, "Ctrl+Q");
    add(view, "凭证报告", {});
    add(view, "恢复预设列宽", [this] { restoreWidths(); });
    for (const char* c : {"查看明细账", "查看单据", "恢复预设表头"})
        add(view, c, {}, nullptr, true);

    // Toolbar: caption, key, command (the same as the menu item's).
    struct Button {
        const char* caption;
        const char* key;
        const char* menuItem; // nullptr: no command
        bool shown;
    };
    const Button buttons[] = {
        {"新增", "New", "新增凭证", true},         {"复制", "Copy", "复制凭证", true},
        {"修改", "Update", "修改凭证", true},      {"修订", "UpdateSeOutStock", nullptr, false},
        {"删除", "Delete", "删除单张凭证", true},  {"刷新", "Refresh", "刷新", true},
        {"过滤", "Filter", "过滤", true},          {"审核", "Check", "审核凭证", true},
        {"预览", "Preview", nullptr, false},       {"打印", "Print", "成批打印凭证", true},
        {"明细账", "Detail", nullptr, false},      {"单据", "Bill", nullptr, false},
        {"流量", "CashFlow", "现金流量", true},    {"关闭", "Exit", "关闭", true},
    };
    // The menus have to exist by now, because each button looks up its menu item by caption. A
    // button triggers that item instead of calling the routine itself, so both take one path. The
    // property is asked rather than isEnabled(), since the hidden "现金流量" item would read as
    // disabled although its button must work.
    for (const Button& b : buttons) {
        QAction* a = Toolbar1->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        a->setVisible(b.shown);
        QAction* item = b.menuItem ? menuItems_.value(QString::fromUtf8(b.menuItem)) : nullptr;
        if (item && item->property("qzHasRoutine").toBool())
            connect(a, &QAction::triggered, item, &QAction::trigger);
        else
            a->setEnabled(false);
        buttons_.insert(QString::fromLatin1(b.key), a);
    }
}

// ------------------------------------------------------------------ opening and closing

void FrmVoucherResult::showEvent(QShowEvent* e)
{
    // Show events can come more than once, for instance after hiding; the column setup belongs to
    // the first one.
    QDialog::showEvent(e);
    if (!activated_)
        firstActivate();
}

void FrmVoucherResult::firstActivate()
{
    if (activated_)
        return;
    // Set before the widths are handled, because fitFilledColumns() returns at once while it is
    // false.
    activated_ = true;
    // Columns fit their header and texts (the totals row among them) unless
    // a width was stored for them; the fitted widths become the preset.
    for (int col = 0; col < vsf1->cols(); ++col)
        if (!vsf1->colHidden(col))
            vsf1->setColWidth(col, vsf1->fittedColWidth(col));
    {
        // The scope guards the use of the session. When none is obtained, the fitted widths stay
        // as they are.
        auto s = state().scope(this);
        if (s)
            common::getWidth(state().session(), widthKey(), *vsf1, 1, {state().gTitle, ui::Icon::None, this});
    }
    fitFilledColumns();
    lockText_ = common::GetIniS(QStringLiteral("LockCols"), lockKey(), QStringLiteral("0"));
    bool numeric = false;
    // The stored number is two less than the columns to freeze: "3" freezes 5, and needs a grid of
    // at least 6 so that one column can still scroll. Text that is no number, zero or a negative
    // value freezes nothing.
    const int n = lockText_.trimmed().toInt(&numeric);
    if (!lockText_.isEmpty() && numeric && n > 0 && n + 2 < vsf1->cols())
        vsf1->setFrozenCols(n + 2);
}

void FrmVoucherResult::fitFilledColumns()
{
    if (!activated_)
        return; // the first activation fits them
    for (int col = 0; col < vsf1->cols(); ++col)
        if (!vsf1->colHidden(col))
            vsf1->widenToFit(col);
}

void FrmVoucherResult::closeEvent(QCloseEvent* e)
{
    // A window can receive several close events; the flag keeps the saving and the clearing of
    // shared state to the first.
    if (!closed_) {
        closed_ = true;
        // The search conditions go with the list, so a later search starts from a newly loaded
        // find window.
        unloadFindWindow();
        {
            auto s = state().scope(this);
            if (s)
                common::saveWidth(state().session(), widthKey(), *vsf1, 1, {state().gTitle, ui::Icon::None, this});
        }
        state().gOpenFromList = 0;
        Report.reset();
        // lockText_ is read at the first activation. Writing it for a list that was not shown
        // would replace the stored setting with an empty text.
        if (activated_)
            common::SetIniS(QStringLiteral("LockCols"), lockKey(), lockText_);
    }
    QDialog::closeEvent(e);
}

void FrmVoucherResult::restoreWidths()
{
    auto s = state().scope(this);
    if (s)
        common::getWidth(state().session(), widthKey(), *vsf1, 0, {state().gTitle, ui::Icon::None, this});
    // Run even when no scope was obtained, so that texts wider than their column still get room.
    fitFilledColumns();
}

// ------------------------------------------------------------------ rows

void FrmVoucherResult::setCountText(const QString& text)
{
    lblTitle->setText(text);
}

bool FrmVoucherResult::isVoucherRow(int row) const
{
    // Leaves out the header and the totals row. With 5 rows the answer is true for rows 1 to 3;
    // with 2 rows there is no voucher row at all.
    return vsf1->rows() > 2 && row >= 1 && row < vsf1->rows() - 1;
}

qint32 FrmVoucherResult::currentVoucherId() const
{
    // Answers 0 when the current row holds no voucher, and callers treat 0 as "none".
    const int row = vsf1->row();
    return isVoucherRow(row) ? vsf1->text(row, 0).toInt() : 0;
}

QVector<qint32> FrmVoucherResult::markedVoucherIds() const
{
    QVector<qint32> out;
    // Marked header and totals rows are skipped, and an id found on several marked rows is taken
    // once, at its first place. Rows with ids 7, 7 and 9 give 7, 9.
    for (int row : vsf1->selectedRows()) {
        if (!isVoucherRow(row))
            continue;
        const qint32 id = vsf1->text(row, 0).toInt();
        if (!out.contains(id))
            out << id;
    }
    return out;
}

QString FrmVoucherResult::statusText() const
{
    return stb1->currentMessage();
}

void FrmVoucherResult::setStatusText(const QString& text)
{
    stb1->showMessage(text);
}

void FrmVoucherResult::showRowStatus()
{
    const int row = vsf1->row();
    // With no row or the header current, the old status text stays.
    if (row < 1)
        return;
    if (row == vsf1->rows() - 1)
        setStatusText(QStringLiteral("提示："));
    else
        setStatusText(vsf1->text(row, vsf1->cols() - 1) + QStringLiteral(" / ") + QString::number(state().gInterCount));
}

void FrmVoucherResult::noteRows()
{
    // Kept in the shared state rather than in this window. Call it before a refill, which may move
    // both rows.
    state().gListTopRow = vsf1->topRow();
    state().gListRow = vsf1->row();
}

void FrmVoucherResult::restoreRows()
{
    const ModuleState& st = state();
    // The refilled list may be shorter. With row 15 noted and 12 rows left, the current row stays
    // where the fill put it. The top row has the tighter limit, so the totals row is not scrolled
    // to the top.
    if (st.gListRow < vsf1->rows())
        vsf1->setRow(st.gListRow);
    if (st.gListTopRow < vsf1->rows() - 1)
        vsf1->setTopRow(st.gListTopRow);
}

int FrmVoucherResult::notedRow() const
{
    return state().gListRow;
}

int FrmVoucherResult::notedTopRow() const
{
    return state().gListTopRow;
}

// ------------------------------------------------------------------ commands

void FrmVoucherResult::find()
{
    // When no find window is loaded, findWindow() loads one with its defaults, and the list is
    // then filled by those. The result of the fill is not looked at, since a failure has already
    // been shown.
    FrmVoucherFind* f = findWindow();
    f->find(*vsf1, txt, f->buildSeekSQL(), f->buildMainSQL(), f->buildOrderSQL(), this);
}

void FrmVoucherResult::refresh()
{
    // The order matters: the rows are noted from the old content and put back into the new.
    noteRows();
    find();
    restoreRows();
}

void FrmVoucherResult::filter()
{
    noteRows();
    // The find window keeps the conditions of the last search; its OK
    // refills this list and ends its run, its close button only hides it.
    findWindow()->exec();
    restoreRows();
}

void FrmVoucherResult::newVoucher()
{
    ModuleState& st = state();
    // An id of 0 tells the voucher window that no existing voucher was picked, and gOpenFromList
    // that it was opened from here.
    st.gInterId = 0;
    st.gOpenFromList = 1;
    noteRows();
    showVoucherWindow();
}

bool FrmVoucherResult::update()
{
    const int row = vsf1->row();
    // Returns before any shared state is touched, so a call on the header or totals row leaves the
    // last hand-over as it was.
    if (!isVoucherRow(row))
        return false;
    ModuleState& st = state();
    // Hands over the whole result along with the picked voucher: the ids of the last fill, split
    // from their comma-separated text, and the row's position from the last column.
    st.gInterIds = txt.split(QLatin1Char(','));
    st.gInterIndex = vsf1->text(row, vsf1->cols() - 1).toInt();
    st.gListRow = row;
    st.gListTopRow = vsf1->topRow();
    st.gInterId = vsf1->text(row, 0).toInt();
    st.gOpenFromList = 1;
    st.gVoucherLoading = 1;
    return true;
}

void FrmVoucherResult::modifyVoucher()
{
    ModuleState& st = state();
    // While the list serves to pick a detail account, editing is off; this also covers the double
    // click, which ends up here.
    if (st.gParamCall == kPickDetailAccount)
        return;
    noteRows();
    if (!update())
        return;
    showVoucherWindow();
    st.gInterId = 0;
}

void FrmVoucherResult::copyVoucher()
{
    ModuleState& st = state();
    if (st.gParamCall == kPickDetailAccount)
        return;
    // Set before the voucher window opens, so that it finds the flag while loading. It is cleared
    // below even when no voucher row was current; left at 1, it would still stand when a voucher
    // is next opened for editing.
    st.gCopyVoucher = 1;
    noteRows();
    if (update()) {
        showVoucherWindow();
        st.gInterId = 0;
    }
    st.gCopyVoucher = 0;
}

// ------------------------------------------------------------------ the one instance

FrmVoucherResult* resultWindow()
{
    // Creates the window without a parent and without showing it. showResultWindow() disposes of
    // it after its modal run.
    QPointer<FrmVoucherResult>& w = theList();
    if (!w)
        w = new FrmVoucherResult;
    return w;
}

bool resultWindowLoaded()
{
    return !theList().isNull();
}

bool resultWindowVisible()
{
    // Loaded and visible differ: the window exists, still hidden, while the first search fills it.
    return theList() && theList()->isVisible();
}

void showResultWindow(FrmVoucherResult* list)
{
    list->exec();
    // deleteLater() leaves the object alive until the event loop runs, so the pointer is cleared
    // by hand; otherwise resultWindow() could hand out a window about to be deleted. The
    // comparison keeps a different, newer list from being dropped.
    if (theList() == list)
        theList() = nullptr;
    list->deleteLater();
}

} // namespace qz::voucher

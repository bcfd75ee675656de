/*
 * Shows the chart of accounts as a tree beside a grid and runs the commands on the grid's current
 * row. getListInfo feeds both: it rebuilds the tree on request and refills the grid for one parent
 * id, which it keeps in gKMListParentId. Modify, delete, lock and unlock take their account from
 * commandTarget, put it into gEditId of the module state and reset that to 0 when done. The
 * account card reports its saves through the refreshKMShow callback, which the constructor sets
 * and the destructor clears; delete, lock and unlock list the grid again themselves.
 */
#include "components/voucher/chart/frmkmshow.h"

#include "components/voucher/chart/accountchart.h"
#include "components/voucher/chart/frmkm.h"
#include "components/voucher/chart/frmkmnew.h"
#include "components/voucher/mdlmain.h"
#include "platform/office/gridexport.h"
#include "platform/report/printpreview.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

// Holds the text made by nodeKey, from which a click recovers the id.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

const QColor kLockedColor(175, 0, 0);

struct Column {
    const char* header;
    int width;
};
// Matched by position with accountListFields() and with the values of each ListedAccount, so a
// column cannot be moved here alone. The first one, without a header, is the hidden id that
// currentId reads.
const Column kColumns[kAccountListColumns] = {
    {"", 900},           {"科目代码", 900},   {"科目名称", 1320},         {"助记码", 780},
    {"科目类别", 960},   {"余额方向", 795},   {"外币核算", 960},          {"全名", 1395},
    {"期末调汇", 840},   {"往来业务核算", 1230}, {"数量金额辅助核算", 1545}, {"计量单位", 960},
    {"现金科目", 855},   {"银行科目", 885},   {"出日记账", 900},          {"现金等价物", 1020},
    {"是否禁用", 945},
};

// The image of a class or type node by its id.
QString classImage(qint32 id)
{
    // A three-digit id takes the image of its leading digit: 203 gives 2 and so FZ. Ids 1 to 5
    // count directly, while 6, 600 or 1001 end at BW.
    const int k = (id >= 100 && id <= 999) ? id / 100 : id;
    switch (k) {
    case 1: return QStringLiteral("ZC");
    case 2: return QStringLiteral("FZ");
    case 3: return QStringLiteral("QY");
    case 4: return QStringLiteral("CB");
    case 5: return QStringLiteral("SY");
    default: return QStringLiteral("BW");
    }
}

QString nodeKey(qint32 id)
{
    return QStringLiteral("D%1").arg(id);
}

} // namespace

FrmKMShow::FrmKMShow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("会计科目管理"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setModal(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    MenuImportStandardData1 = file->addAction(QStringLiteral("引入标准科目(企业会计)"));
    MenuImportStandardData2 = file->addAction(QStringLiteral("引入标准科目(小企业会计)"));
    // Both import commands stay out of sight, though their handlers are connected below.
    MenuImportStandardData1->setVisible(false);
    MenuImportStandardData2->setVisible(false);
    MenuFileExit = file->addAction(QStringLiteral("退出"));
    MenuFileExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    const QString km = QStringLiteral("会计科目");
    MenuEdit = menuBar->addMenu(km + QStringLiteral("管理") + QStringLiteral("(&E)"));
    MenuCurrencyManage = MenuEdit->addAction(QStringLiteral("会计科目管理"));
    MenuCurrencyManage->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    MenuEditNew = MenuEdit->addAction(QStringLiteral("新增") + km);
    MenuEditNew->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    MenuEditUpdate = MenuEdit->addAction(QStringLiteral("修改") + km);
    MenuEditUpdate->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    MenuEditDelete = MenuEdit->addAction(QStringLiteral("删除") + km);
    MenuLockDetail = MenuEdit->addAction(QStringLiteral("禁用") + km);
    MenuUnLockDetail = MenuEdit->addAction(QStringLiteral("反禁用") + km);
    MenuExportExcel = MenuEdit->addAction(QStringLiteral("导出科目"));
    v->setMenuBar(menuBar);

    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The key becomes the action's object name, which identifies a button independently of its
    // caption.
    auto tool = [this](const char* key, const char* caption, QStyle::StandardPixmap icon, auto slot) {
        QAction* a = toolBar->addAction(style()->standardIcon(icon), QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(key));
        connect(a, &QAction::triggered, this, slot);
    };
    tool("New", "新增", QStyle::SP_FileIcon, [this] { menuEditNew(); });
    tool("Excel", "Excel", QStyle::SP_DialogSaveButton, [this] { exportToExcel(); });
    tool("Preview", "预览", QStyle::SP_FileDialogContentsView, [this] { preview(); });
    tool("Print", "打印", QStyle::SP_FileDialogDetailedView, [this] { print(); });
    tool("Exit", "关闭", QStyle::SP_DialogCloseButton, [this] { reject(); });
    v->addWidget(toolBar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    tv1 = new QTreeWidget(split);
    tv1->setHeaderHidden(true);
    vsf1 = new ui::ListGrid(split);
    split->addWidget(tv1);
    split->addWidget(vsf1);
    // Sizes are given in twips, 1440 to the inch, and converted with the grid's dpi: at 96 dpi,
    // 2000 twips are about 133 pixels.
    tv1->setMinimumWidth(ui::twipsToPixels(2000, vsf1->dpi()));
    vsf1->setMinimumWidth(ui::twipsToPixels(5000, vsf1->dpi()));
    split->setStretchFactor(1, 1);
    split->setSizes({ui::twipsToPixels(2600, vsf1->dpi()), ui::twipsToPixels(9000, vsf1->dpi())});
    v->addWidget(split, 1);
    auto* bar = new QStatusBar(this);
    statusPanel = new QLabel(bar);
    bar->addWidget(statusPanel, 1);
    v->addWidget(bar);

    vsf1->setCols(kAccountListColumns);
    vsf1->setRows(1);
    const QStringList keys = accountListFields();
    for (int col = 0; col < kAccountListColumns; ++col) {
        vsf1->setText(0, col, QString::fromUtf8(kColumns[col].header));
        vsf1->setColWidth(col, kColumns[col].width);
        vsf1->setColKey(col, keys.at(col));
    }
    vsf1->setColHidden(0, true);

    connect(MenuFileExit, &QAction::triggered, this, [this] { reject(); });
    connect(MenuImportStandardData1, &QAction::triggered, this, [this] { importStandard(1); });
    connect(MenuImportStandardData2, &QAction::triggered, this, [this] { importStandard(2); });
    connect(MenuCurrencyManage, &QAction::triggered, this, [this] { menuCurrencyManage(); });
    connect(MenuEditNew, &QAction::triggered, this, [this] { menuEditNew(); });
    connect(MenuEditUpdate, &QAction::triggered, this, [this] { menuEditUpdate(); });
    connect(MenuEditDelete, &QAction::triggered, this, [this] { menuEditDelete(); });
    connect(MenuLockDetail, &QAction::triggered, this, [this] { menuLockDetail(); });
    connect(MenuUnLockDetail, &QAction::triggered, this, [this] { menuUnLockDetail(); });
    connect(MenuExportExcel, &QAction::triggered, this, [this] { exportToExcel(); });
    // mid(1) drops the leading D of the key: D203 lists node 203, and the root's D0 gives 0.
    connect(tv1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* n) { tv1_NodeClick(n->data(0, kKeyRole).toString().mid(1).toInt()); });
    // Double click and Enter share the modify command; the test keeps both quiet while the grid
    // has only its header.
    auto open = [this] {
        if (vsf1->rows() > vsf1->fixedRows())
            menuEditUpdate();
    };
    connect(vsf1, &ui::ListGrid::doubleClicked, this, open);
    connect(vsf1, &ui::ListGrid::enterPressed, this, open);
    connect(vsf1, &ui::ListGrid::contextMenuRequested, this, [this](const QPoint& pos) { MenuEdit->popup(pos); });

    // Repeats the last listing with the row and scroll position current when the callback runs,
    // not those of now. It captures this window, so it must not outlive it.
    state().refreshKMShow = [this] { relist(gKMListParentId, vsf1->row(), vsf1->topRow()); };

    gKMNodeId = 0;
    getListInfo(0, 1);
    // Row 0 is the header, so row 1 exists only when something was listed.
    if (vsf1->rows() > vsf1->fixedRows())
        vsf1->setRow(1);
    setWindowState(windowState() | Qt::WindowMaximized);
}

FrmKMShow::~FrmKMShow()
{
    // The account card tests this callback before calling it. Left set, it would call into a
    // destroyed window.
    state().refreshKMShow = nullptr;
}

QTreeWidgetItem* FrmKMShow::node(qint32 id) const
{
    const QString key = nodeKey(id);
    // Searches the whole tree, because the id lookup used for building it is local to getListInfo.
    for (QTreeWidgetItemIterator it(tv1); *it; ++it)
        if ((*it)->data(0, kKeyRole).toString() == key)
            return *it;
    return nullptr;
}

// Only intAddTv 1 touches the tree; the -1 of a node click and the 0 of a relisting act alike.
bool FrmKMShow::getListInfo(qint32 lngParentId, short intAddTv)
{
    ModuleState& st = state();
    auto s = st.scope(this);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) {
        if (intAddTv == 1) {
            tv1->clear();
            auto* root = new QTreeWidgetItem(tv1);
            root->setText(0, QStringLiteral("会计科目"));
            root->setData(0, kKeyRole, nodeKey(0));
            root->setData(0, kImageRole, QStringLiteral("Folder"));
            root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
            QHash<qint32, QTreeWidgetItem*> byId; // class, type and account ids do not overlap
            for (const ChartTreeNode& n : chartTree(c)) {
                // A number marks an account, and an empty one a class or type. Number 1001 with
                // name X shows as 1001(X).
                const bool account = !n.number.isEmpty();
                // A parent has to come before its children in chartTree, because it is looked up
                // among the nodes added so far. A skipped node is not entered in byId, so its
                // descendants are skipped as well.
                QTreeWidgetItem* parent = n.level == 1 ? root : byId.value(n.parentId);
                if (!parent)
                    continue; // its class or type is missing: no place for it
                auto* item = new QTreeWidgetItem(parent);
                item->setText(0, account ? n.number + QLatin1Char('(') + n.name + QLatin1Char(')') : n.name);
                item->setData(0, kKeyRole, nodeKey(n.id));
                item->setData(0, kImageRole, account ? QStringLiteral("Detail") : classImage(n.id));
                item->setIcon(0, style()->standardIcon(account ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
                byId.insert(n.id, item);
            }
            root->setExpanded(true);
        }
        // The old rows go before the query, so a failure leaves an empty grid rather than the
        // accounts of the previous node under the new parent id.
        vsf1->setRows(vsf1->fixedRows());
        gKMListParentId = lngParentId;
        const QVector<ListedAccount> rows = listAccounts(c, lngParentId);
        vsf1->setRows(vsf1->fixedRows() + int(rows.size()));
        int row = vsf1->fixedRows();
        for (const ListedAccount& a : rows) {
            // value() gives an empty text for a field the row lacks, where direct indexing would
            // run past the end.
            for (int col = 0; col < kAccountListColumns; ++col)
                vsf1->setText(row, col, a.values.value(col));
            if (a.locked)
                vsf1->setRowForeColor(row, kLockedColor);
            ++row;
        }
        statusPanel->setText(QStringLiteral("共查询到 ") + QString::number(rows.size()) + QStringLiteral("个科目!"));
    });
}

void FrmKMShow::tv1_NodeClick(qint32 id)
{
    getListInfo(id, -1);
    // After loading, only a click sets this, while gKMListParentId follows each listing. Delete
    // and lock relist by this id, the refresh callback by the other.
    gKMNodeId = id;
}

// 0 stands for no current row as well as for a missing right, so callers need a single test.
qint32 FrmKMShow::commandTarget(const char* right)
{
    // No data row current: nothing is asked, not even the server.
    const qint32 id = currentId();
    if (id == 0 || !isHaveRight(QString::fromUtf8(right), this))
        return 0;
    return id;
}

qint32 FrmKMShow::currentId() const
{
    const int row = vsf1->row();
    // The header row, or a row number past the end, counts as no account.
    if (row < vsf1->fixedRows() || row >= vsf1->rows())
        return 0;
    return vsf1->text(row, 0).toInt();
}

void FrmKMShow::menuEditNew()
{
    if (!isHaveRight(QStringLiteral("C01"), this))
        return;
    ModuleState& st = state();
    // Both values are set before the card is built, because its constructor loads from them. Id 0
    // gives an empty card.
    st.gEditId = 0;
    st.gCopyMode = 0;
    FrmKMNew card(this);
    card.exec();
}

void FrmKMShow::menuEditUpdate()
{
    const qint32 id = commandTarget("C02");
    if (id == 0)
        return;
    ModuleState& st = state();
    st.gEditId = id;
    st.gCopyMode = 0;
    {
        // Nothing is listed again here: after a save the card itself calls refreshKMShow when
        // gKMFormType asks for it. The block ends the card's life before gEditId is reset.
        FrmKMNew card(this);
        card.exec();
    }
    // Keeps the id from lingering as the account of a later command.
    st.gEditId = 0;
}

void FrmKMShow::relist(qint32 parentId, int row, int top)
{
    getListInfo(parentId, 0);
    // The refill may leave fewer rows. With data rows 1 to 5 and row 5 deleted, rows() is 5
    // afterwards, so row 5 fails the test and the selection stays as the refill left it.
    if (row >= vsf1->fixedRows() && row < vsf1->rows())
        vsf1->setRow(row);
    if (top >= vsf1->fixedRows() && top < vsf1->rows())
        vsf1->setTopRow(top);
}

void FrmKMShow::menuEditDelete()
{
    const qint32 id = commandTarget("C03");
    if (id == 0)
        return;
    ModuleState& st = state();
    if (!ui::ask(this, st.gTitle, QStringLiteral("确定要删除吗?")))
        return;
    // Noted before the change, because listing again empties the grid first.
    const int row = vsf1->row();
    const int top = vsf1->topRow();
    // deleteAccount is given only the window, so the account is handed over here.
    st.gEditId = id;
    if (deleteAccount(this))
        relist(gKMNodeId, row, top);
    st.gEditId = 0;
}

// Lock and unlock share this sequence. The change function returns an empty text when it went
// through, otherwise the reason to show the user.
void FrmKMShow::changeLock(const char* right, const QString& question, QString (*change)(db::Connection&, qint32),
                           const QString& success, bool locked)
{
    const qint32 id = commandTarget(right);
    if (id == 0)
        return;
    ModuleState& st = state();
    if (!ui::ask(this, st.gTitle, question))
        return;
    const int row = vsf1->row();
    const int top = vsf1->topRow();
    st.gEditId = id;
    QString refusal;
    // Stays false when the scope does not open or the run fails, so that an empty refusal is not
    // mistaken for success.
    bool ran = false;
    {
        // The block ends the scope before the messages below wait for the user.
        auto s = st.scope(this);
        if (s)
            ran = s.run([&](db::Connection& c) { refusal = change(c, id); });
    }
    st.gEditId = 0;
    if (!ran)
        return;
    if (!refusal.isEmpty()) {
        ui::warn(this, st.gTitle, refusal);
        return;
    }
    ui::info(this, st.gTitle, success);
    relist(gKMNodeId, row, top);
    // Sets the colour of the noted row to match the new state. The invalid QColor() stands for no
    // special colour.
    if (row >= vsf1->fixedRows() && row < vsf1->rows())
        vsf1->setRowForeColor(row, locked ? kLockedColor : QColor());
}

void FrmKMShow::menuLockDetail()
{
    changeLock("C07", QStringLiteral("确定要禁用吗?"), &lockAccount, QStringLiteral("科目禁用成功!"), true);
}

void FrmKMShow::menuUnLockDetail()
{
    changeLock("C08", QStringLiteral("确定要反禁用吗?"), &unlockAccount, QStringLiteral("科目反禁用成功!"), false);
}

void FrmKMShow::menuCurrencyManage()
{
    ModuleState& st = state();
    // While this value holds, a save in the account card refreshes both the account dialog and
    // this window.
    st.gKMFormType = kKMDialogFromManagement;
    st.gParamCall = kNormalWindow;
    FrmKM dialog(this);
    dialog.exec();
}

void FrmKMShow::exportToExcel()
{
    office::GridExportOptions options;
    // Keeps the hidden id column out of the export.
    options.skipHidden = true;
    office::exportGrid(this, vsf1->data(), state().gTitle, options);
}

// Preview and print both build their document here, so they share layout and content for the same
// grid.
std::shared_ptr<report::GridPrintDocument> FrmKMShow::printHSXM() const
{
    report::GridPrintOptions o;
    o.page.left = 600;
    o.page.top = 1000;
    o.page.right = 600;
    o.page.bottom = 600;
    o.page.orientation = 0;
    o.headerMiddle = QStringLiteral("会计科目");
    report::PageStamp pageLine;
    pageLine.text = QStringLiteral("第 %d 页  共 @Pages 页");
    // Half the paper width in twips. With fromBottom set, the 600 counts from the lower edge of
    // the page.
    pageLine.x = int(o.page.paperTwips().width() / 2);
    pageLine.y = 600;
    pageLine.fromBottom = true;
    o.stamps << pageLine;
    // The header cells print on white; the grid on screen keeps its colour.
    ui::GridData grid = vsf1->data();
    grid.setFixedBackColor(Qt::white);
    return std::make_shared<report::GridPrintDocument>(grid, o);
}

void FrmKMShow::preview()
{
    report::PrintPreviewDialog window(this);
    window.setWindowTitle(QStringLiteral("会计科目"));
    window.setMessageTitle(state().gTitle);
    // window.preview() is the dialog's own member, not this method. The document is a snapshot of
    // the grid taken at this moment.
    window.preview()->setDocument(printHSXM());
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

void FrmKMShow::print()
{
    const auto doc = printHSXM();
    report::tellPrintResult(this, state().gTitle, report::printWithDialog(this, *doc));
}

void FrmKMShow::importStandard(int chart)
{
    ModuleState& st = state();
    bool done = false;
    {
        auto s = st.scope(this);
        if (!s)
            return;
        // The chart number goes to the stored procedure unchanged as its only argument.
        done = s.run([&](db::Connection& c) { c.call(QStringLiteral("sp_WQ_importStandardAccount"), {chart}); });
    }
    // After a failed call there is no success message and the grid keeps its listing.
    if (!done)
        return;
    ui::info(this, st.gTitle, QStringLiteral("引入完成"));
    // Lists parent 0 whichever node was clicked before, and leaves the tree as it is.
    getListInfo(0, 0);
    if (vsf1->rows() > vsf1->fixedRows())
        vsf1->setRow(1);
}

} // namespace qz::voucher

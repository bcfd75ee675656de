/*
 * Shows the accounting-item classes as a tree and the fields of the selected class as a list.
 * Selecting a node stores its id in frmItem.txtParamSQL and runs findInfo, which fills the list
 * and hands on the class's table name. The detail commands put the selected id into
 * frmItem.txtFItemClassId before opening their window, as the opened window takes its class from
 * that shared record. After a save, the new-class window has the tree rebuilt and the new-field
 * window has the field list read again, both through callbacks given at construction.
 */
#include "components/basic-info/item-classes/frmhsxm.h"

#include "components/basic-info/item-classes/frmhsxmdetailnew.h"
#include "components/basic-info/item-classes/frmhsxmdetailsetup.h"
#include "components/basic-info/item-classes/frmhsxmnew.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/mdlmain.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::basicinfo {

namespace {

constexpr int kKeyRole = Qt::UserRole;

// One column of the field list. The position in kFieldColumns is the column number, and findInfo
// writes its cells in the same order, so the two lists must change together.
struct FieldColumn {
    const char* caption;
    int width;
    ui::Align align;
};
// The field list's columns: 0 the hidden class id, then the ten shown.
constexpr FieldColumn kFieldColumns[] = {
    {"", 900, ui::Align::LeftCenter},
    {"名称", 1125, ui::Align::LeftCenter},
    {"字段名", 1155, ui::Align::LeftCenter},
    {"数据类型", 1275, ui::Align::RightCenter},
    {"核算项目", 1350, ui::Align::CenterCenter},
    {"最大值", 900, ui::Align::RightCenter},
    {"最小值", 900, ui::Align::RightCenter},
    {"小数点位数", 900, ui::Align::RightCenter},
    {"缺省值", 900, ui::Align::CenterCenter},
    {"能否为空", 900, ui::Align::LeftCenter},
    {"取自核算类别", 900, ui::Align::LeftCenter},
};

void plainBox(QWidget* parent, const QString& text)
{
    ui::msgBox(parent, libraryCaption(), ui::Icon::None, text);
}

} // namespace

QString libraryCaption()
{
    return QStringLiteral("基础资料");
}

// Builds the widgets, sets the default openers, connects the signals and loads the tree last, when
// everything getListInfo touches exists.
FrmHSXM::FrmHSXM(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("核算项目管理"));
    setObjectName(QStringLiteral("frmHSXM"));

    menuBar = new QMenuBar(this);
    QMenu* MenuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    MenuExit = MenuFile->addAction(QStringLiteral("退出")); // no action
    QMenu* MenuHSXM = menuBar->addMenu(QStringLiteral("核算项目类别"));
    MenuHSXMNew = MenuHSXM->addAction(QStringLiteral("核算项目新增"));
    MenuHSXMUpdate = MenuHSXM->addAction(QStringLiteral("核算项目修改"));
    MenuHSXMUpdate->setVisible(false);
    MenuDetail = menuBar->addMenu(QStringLiteral("明细(&D)"));
    MenuDetailNew = MenuDetail->addAction(QStringLiteral("新增明细"));
    MenuDetailSetup = MenuDetail->addAction(QStringLiteral("明细列宽设置"));

    toolbar = new QToolBar(this);
    QAction* exitButton = toolbar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭"));
    exitButton->setObjectName(QStringLiteral("Exit"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    tv1 = new QTreeWidget(this);
    tv1->setHeaderHidden(true);
    vsf1 = new ui::ListGrid(this);
    setupFieldList();
    vsf1->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(tv1);
    splitter->addWidget(vsf1);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolbar);
    layout->addWidget(splitter, 1);

    // Capturing owner by reference holds because exec() returns only after the child window has
    // closed, while owner is still alive.
    openNewClass = [](FrmHSXM& owner) {
        FrmHSXMNew w([&owner] { owner.getListInfo(); }, &owner);
        w.exec();
    };
    openDetailNew = [](FrmHSXM& owner) {
        // The callback reads txtParamSQL at the time of saving; MenuDetailNew_Click has made it
        // equal to the selected class before this window opens.
        FrmHSXMDetailNew w([&owner] { owner.findInfo(state().frmItem.txtParamSQL); }, &owner);
        w.exec();
    };
    openDetailSetup = [](FrmHSXM& owner) {
        FrmHSXMDetailSetup w(&owner);
        w.setWindowState(Qt::WindowMaximized);
        w.exec();
    };

    connect(exitButton, &QAction::triggered, this, &QDialog::reject);
    connect(MenuHSXMNew, &QAction::triggered, this, &FrmHSXM::MenuHSXMNew_Click);
    connect(MenuDetailNew, &QAction::triggered, this, &FrmHSXM::MenuDetailNew_Click);
    connect(MenuDetailSetup, &QAction::triggered, this, &FrmHSXM::MenuDetailSetup_Click);
    // Fires for keyboard moves as well as clicks, and passes null when no node is current, which
    // tv1_NodeClick ignores.
    connect(tv1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { tv1_NodeClick(current); });
    connect(vsf1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { MenuDetail->popup(vsf1->mapToGlobal(at)); });

    getListInfo();
}

void FrmHSXM::setupFieldList()
{
    const int n = int(std::size(kFieldColumns));
    vsf1->setCols(n);
    vsf1->setFixedRows(1);
    // Row 0 holds the captions and stays; findInfo writes the fields from row 1 on.
    vsf1->setRows(1);
    for (int c = 0; c < n; ++c) {
        vsf1->setText(0, c, QString::fromUtf8(kFieldColumns[c].caption));
        vsf1->setColWidth(c, kFieldColumns[c].width);
        vsf1->setColAlignment(c, kFieldColumns[c].align);
    }
    vsf1->setColHidden(0, true);
}

// Does not touch the field list, which keeps the rows it had. Signals are blocked because clearing
// the tree could otherwise change the current node and start a findInfo for it.
void FrmHSXM::getListInfo()
{
    const QSignalBlocker quiet(tv1); // a rebuild selects nothing
    tv1->clear();
    auto* root = new QTreeWidgetItem(tv1, {QStringLiteral("核算项目")});
    // The root's key has the same form as a class key, with "0" as its id; selectedClassId relies
    // on this to tell it from a class.
    root->setData(0, kKeyRole, QStringLiteral("D0"));
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    root->setIcon(0, folder);
    try {
        Scope s;
        for (const ItemClassNode& c : accountingItemClasses(s.conn())) {
            const QString id = QString::number(c.id);
            auto* item = new QTreeWidgetItem(root, {c.name + QLatin1Char('(') + id + QLatin1Char(')')});
            item->setData(0, kKeyRole, QStringLiteral("D") + id);
            item->setIcon(0, folder);
        }
    } catch (const db::DbError& e) {
        plainBox(this, e.text());
    }
    root->setExpanded(true);
    // With no current node selectedClassId is empty, so the detail commands do nothing until a
    // class node becomes current.
    tv1->setCurrentItem(nullptr);
}

// Reads everything into a local first and touches the grid only when that succeeded, so after an
// error the list still shows its former rows.
bool FrmHSXM::findInfo(const QString& classId)
{
    ClassFields fields;
    try {
        Scope s;
        // A built-in class of a set made before the template gave it a
        // table and base fields gets them now.
        bool numeric = false;
        // An id that is no number skips the table step but is still passed to classFields as text.
        const int id = classId.trimmed().toInt(&numeric);
        if (numeric)
            ensureBuiltInClassTable(s.conn(), id);
        fields = classFields(s.conn(), classId);
    } catch (const db::DbError& e) {
        plainBox(this, e.text());
        return false;
    }
    const QVector<FieldListRow>& rows = fields.rows;
    // One row more than there are fields, for the captions; a class without fields leaves row 0
    // alone.
    vsf1->setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const FieldListRow& f = rows[i];
        const QString cells[] = {f.classId,   f.name,      f.fieldName, f.typeName,     f.valueClass, f.maxNumber,
                                 f.minNumber, f.numberDec, f.defaultValue, f.isNull, f.valueKind};
        for (int c = 0; c < int(std::size(cells)); ++c)
            vsf1->setText(i + 1, c, cells[c]);
    }
    // The new-field window takes the table for its new column from here.
    if (fields.table)
        state().frmItem.txtTable = *fields.table;
    return true;
}

// Searches the root and its direct children only, which is the whole depth getListInfo builds.
QTreeWidgetItem* FrmHSXM::node(const QString& key) const
{
    QTreeWidgetItem* root = tv1->topLevelItemCount() > 0 ? tv1->topLevelItem(0) : nullptr;
    if (!root)
        return nullptr;
    if (root->data(0, kKeyRole).toString() == key)
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->data(0, kKeyRole).toString() == key)
            return root->child(i);
    return nullptr;
}

void FrmHSXM::tv1_NodeClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Cuts off the leading "D": "D12" gives "12" and the root's "D0" gives "0". A node without a
    // key gives an empty id and is ignored.
    const QString id = item->data(0, kKeyRole).toString().mid(1);
    if (id.isEmpty())
        return;
    state().frmItem.txtParamSQL = id;
    findInfo(id);
}

// Turns the root's "0" into an empty text, so that callers need a single test for "no class
// chosen".
QString FrmHSXM::selectedClassId() const
{
    QTreeWidgetItem* item = tv1->currentItem();
    if (!item)
        return {};
    const QString id = item->data(0, kKeyRole).toString().mid(1);
    return id == QLatin1String("0") ? QString() : id;
}

void FrmHSXM::MenuHSXMNew_Click()
{
    // "0" marks a new record; set before the window opens, as that window gets its input through
    // the shared record.
    state().frmItem.txtIsUpdate = QStringLiteral("0");
    if (openNewClass)
        openNewClass(*this);
}

void FrmHSXM::MenuDetailNew_Click()
{
    const QString id = selectedClassId();
    if (id.isEmpty())
        return;
    FrmItem& item = state().frmItem;
    // The new column goes into the table of the selected class: read it again
    // when the list shows another class (or its reading failed).
    if (item.txtParamSQL != id) {
        item.txtParamSQL = id;
        if (!findInfo(id))
            return;
    }
    // Reached only when the class's fields were already listed or have just been read. It must
    // precede the opening, because the window's constructor uses the id to propose a field name.
    item.txtFItemClassId = id;
    if (openDetailNew)
        openDetailNew(*this);
}

// Hands over just the class id and reads no fields here, unlike MenuDetailNew_Click.
void FrmHSXM::MenuDetailSetup_Click()
{
    const QString id = selectedClassId();
    if (id.isEmpty())
        return;
    state().frmItem.txtFItemClassId = id;
    if (openDetailSetup)
        openDetailSetup(*this);
}

// The window lives on the stack: exec() blocks until it is closed, and it is destroyed on return.
void showFrmHSXM(QWidget* parent)
{
    FrmHSXM w(parent);
    w.setWindowState(Qt::WindowMaximized);
    w.exec();
}

} // namespace qz::basicinfo

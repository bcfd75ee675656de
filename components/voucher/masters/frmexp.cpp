/*
 * Shows the explanation groups and their explanations as a two-level tree, where the user edits
 * entries or picks a text. Each node carries a key such as "D3" for group 3 or "A12" for
 * explanation 12, and the commands split it again to choose the editor or delete routine. The id
 * goes to the editors through state().gEditItemId, so it must be set before they are built.
 * gParamCall decides whether a double-click edits or picks, and a picked text travels back in
 * gReturnNumber. nodes_ keeps the items in insertion order and supplies the row numbers of the
 * MasterListOpener side.
 */
#include "components/voucher/masters/frmexp.h"

#include "components/voucher/masters/explanation.h"
#include "components/voucher/masters/frmexpgroup.h"
#include "components/voucher/masters/frmexpnew.h"
#include "components/voucher/mdlmain.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listfocus.h"
#include "platform/ui/messagebox.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kContentRole = Qt::UserRole + 1;

// The kind letter and the id of a node's key.
struct NodeKey {
    QChar kind;
    qint32 id = 0;
};

// Cuts after the first character: "A12" gives kind A and id 12. An empty key, which keyOf returns
// for a null node, gives id 0, and so does a rest that is no number; callers therefore test for id
// 0 before they act.
NodeKey splitKey(const QString& key)
{
    if (key.isEmpty())
        return {};
    return {key.at(0), key.mid(1).toInt()};
}

} // namespace

FrmExp::FrmExp(QWidget* parent) : QDialog(parent)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("财务摘要库"));
    tv = new QTreeWidget(this);
    tv->setHeaderHidden(true);
    tv->setMinimumSize(360, 380);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    cmdNewGroup = new QPushButton(QStringLiteral("新增类别(&A)"), this);
    cmdNew = new QPushButton(QStringLiteral("新增(&A)"), this);
    cmdUpdate = new QPushButton(QStringLiteral("修改(&U)"), this);
    cmdDelete = new QPushButton(QStringLiteral("删除(&D)"), this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdXPClose);
    buttons->addSpacing(16);
    for (QPushButton* b : {cmdNewGroup, cmdNew, cmdUpdate, cmdDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* lay = new QHBoxLayout(this);
    lay->addWidget(tv, 1);
    lay->addLayout(buttons);

    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdNewGroup, &QPushButton::clicked, this, [this] { cmdNewGroup_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(tv, &QTreeWidget::itemDoubleClicked, this, [this] { onDoubleClick(); });
    ui::onEnterKey(*tv, [this] { onDoubleClick(); });
    ui::onFirstShow(*this, [this] { ui::focusList(*tv); });
    // Needs the tree widget, so it runs after the set-up. The result is not used: the dialog opens
    // even when the list could not be read.
    getListInfo();
}

QString FrmExp::keyOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

// Reads all rows first and touches the tree only once the read has succeeded. The rows must bring
// a group before its explanations, because a parent is looked up among the groups already
// inserted.
bool FrmExp::getListInfo()
{
    QVector<ExpNodeRow> rows;
    MasterAnswer a;
    runMasterRoutine(this, [&](db::Connection& c) {
        rows = readExpLibrary(c);
        return MasterAnswer{};
    }, &a);
    if (!a.done())
        return false; // the tree stays as it was
    // clear() destroys the items, so the pointers in nodes_ have to go with them before anything
    // calls node() or selectedRow().
    tv->clear();
    nodes_.clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
    QHash<qint32, QTreeWidgetItem*> groups;
    for (const ExpNodeRow& r : rows) {
        QTreeWidgetItem* item = nullptr;
        if (r.level == 1) {
            item = new QTreeWidgetItem(tv, {r.text});
            item->setData(0, kKeyRole, QStringLiteral("D%1").arg(r.id));
            item->setIcon(0, folder);
            groups.insert(r.id, item);
        } else {
            // value() yields null for a group that was not inserted, for example groupId 7 when no
            // group 7 came before. The build then stops, and the nodes added so far stay in the
            // tree.
            QTreeWidgetItem* parent = groups.value(r.groupId);
            if (!parent) {
                ui::critical(this, state().gTitle,
                             QStringLiteral("摘要“%1”所属的摘要类别(%2)不存在!").arg(r.code).arg(r.groupId));
                return false;
            }
            item = new QTreeWidgetItem(parent, {r.code + QStringLiteral("--") + r.text});
            item->setData(0, kKeyRole, QStringLiteral("A%1").arg(r.id));
            // The caption joins code and text, so the bare text is kept in a role of its own for
            // getExpNumber.
            item->setData(0, kContentRole, r.text);
            item->setIcon(0, leaf);
            parent->setExpanded(true);
        }
        nodes_.append(item);
    }
    return true;
}

// Counts in nodes_ order, not in screen order: with groups D1 and D2 and explanation A5 below D1,
// A5 is row 2 although it stands second on the screen. Without a current node the result is -1.
int FrmExp::selectedRow() const
{
    return int(nodes_.indexOf(tv->currentItem()));
}

// A row outside nodes_ gives a null node, and the selection stays as it is.
void FrmExp::selectRow(int row)
{
    if (QTreeWidgetItem* n = node(row))
        tv->setCurrentItem(n);
}

// No right is asked here because the group editor asks when it saves. The id must be 0 before the
// editor is built, since its constructor reads it.
void FrmExp::cmdNewGroup_Click()
{
    state().gEditItemId = 0;
    FrmExpGroup editor(this, this);
    editor.exec();
}

void FrmExp::cmdNew_Click()
{
    if (!isHaveRight(QStringLiteral("G01"), this))
        return;
    state().gEditItemId = 0;
    FrmExpNew editor(this, this);
    editor.exec();
}

// Serves both levels: kind A opens the explanation editor, the other kind the group editor. A
// group change needs G02 here and G05 again when it is saved. No selection ends at the id 0 test.
void FrmExp::cmdUpdate_Click()
{
    if (!isHaveRight(QStringLiteral("G02"), this))
        return;
    const NodeKey k = splitKey(keyOf(tv->currentItem()));
    if (k.id == 0)
        return;
    state().gEditItemId = k.id;
    if (k.kind == QLatin1Char('A')) {
        FrmExpNew editor(this, this);
        editor.exec();
    } else {
        FrmExpGroup editor(this, this);
        editor.exec();
    }
    state().gEditItemId = 0;
}

bool FrmExp::cmdDelete_Click()
{
    if (!isHaveRight(QStringLiteral("G03"), this))
        return false;
    QTreeWidgetItem* current = tv->currentItem();
    if (!current)
        return false;
    if (!ui::ask(this, state().gTitle, QStringLiteral("确定要删除吗?")))
        return false;
    const NodeKey k = splitKey(keyOf(current));
    if (k.id == 0)
        return false;
    // Taken before the reload, which destroys the current item. If one of 5 nodes goes, deleting
    // row 2 leaves 4 nodes and selects row 2 again, now the next node; after deleting row 4 the
    // test 4 > 4 fails and no row is selected here.
    const int position = selectedRow();
    state().gEditItemId = k.id;
    const bool group = k.kind != QLatin1Char('A');
    const bool ok = runOnEditItem(this, [group](db::Connection& c, qint32 id) {
        return group ? deleteExpGroup(c, id) : deleteExp(c, id);
    });
    if (ok) {
        ui::info(this, state().gTitle, QStringLiteral("数据删除成功!"));
        getListInfo();
        if (nodeCount() > position)
            selectRow(position);
    }
    state().gEditItemId = 0;
    return ok;
}

void FrmExp::getExpNumber()
{
    const QTreeWidgetItem* current = tv->currentItem();
    if (!current || splitKey(keyOf(current)).kind != QLatin1Char('A'))
        return;
    state().gReturnNumber = current->data(0, kContentRole).toString();
    accept();
}

void FrmExp::onDoubleClick()
{
    if (state().gParamCall != 0)
        getExpNumber();
    else
        cmdUpdate_Click();
}

void showExplanationWindow(QWidget* parent)
{
    FrmExp w(parent);
    w.exec();
}

// gReturnNumber is emptied first, so that closing the window without a pick cannot return an
// earlier text. The pick is copied before the second clear, and gParamCall goes back to 0 so that
// the next double-click edits again.
QString pickExplanation(QWidget* parent)
{
    ModuleState& m = state();
    m.gParamCall = 1;
    m.gReturnNumber.clear();
    showExplanationWindow(parent);
    const QString picked = m.gReturnNumber;
    m.gReturnNumber.clear();
    m.gParamCall = 0;
    return picked;
}

} // namespace qz::voucher

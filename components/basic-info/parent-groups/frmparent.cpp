/*
 * Shows a modal card for one item group's code and name, either to add a group or to change an
 * existing one. The mode, class id and group id come from the hand-over record state().frmItem,
 * which must be filled before the window is built. A click on the operate button runs the field
 * tests, then a write by the itemparent functions inside a Scope, then a message. After a
 * successful save the window stays open and the list behind it is rebuilt.
 */
#include "components/basic-info/parent-groups/frmparent.h"

#include "components/basic-info/items/frmbasicinfolist.h"
#include "components/basic-info/mdlmain.h"
#include "components/basic-info/parent-groups/itemparent.h"
#include "platform/db/dberror.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace qz::basicinfo {

namespace {

QString title()
{
    return state().gTitle;
}

// Position of node in the tree, counted from the root down; -1 when absent.
int nodePosition(QTreeWidget* tree, const QTreeWidgetItem* node)
{
    // Counts parents before their children: root 0, its first child 1, that child's own first
    // child 2, the root's second child 3. A null node matches nothing and gives -1.
    int i = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i)
        if (*it == node)
            return i;
    return -1;
}

QTreeWidgetItem* nodeAtPosition(QTreeWidget* tree, int position)
{
    // Walks in the same order as nodePosition, so the two agree; a position past the last node
    // gives null.
    int i = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i)
        if (i == position)
            return *it;
    return nullptr;
}

// The list's group commands open this window.
[[maybe_unused]] const bool kOpenerSet = [] {
    // Runs during static initialisation, so the list can open this card through the stored
    // function without a call to this code by name.
    frmBasicInfoList::groupCardOpener() = showParentCard;
    return true;
}();

} // namespace

frmParent::frmParent(frmBasicInfoList* list, QWidget* parent) : QDialog(parent), list_(list)
{
    const FrmItem& f = state().frmItem;
    // Any text other than "0", an empty one included, selects update mode.
    isUpdate_ = f.txtIsUpdate != QLatin1String("0");
    ui::fixedDialog(this);
    setWindowTitle(f.txtFName + (isUpdate_ ? QStringLiteral("类别修改") : QStringLiteral("类别新增")));

    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    const QString captions[2] = {QStringLiteral("代码："), QStringLiteral("名称：")};
    for (int i = 0; i < 2; ++i) {
        fields->addWidget(new QLabel(captions[i], this), i, 0);
        txt[i] = new QLineEdit(this);
        txt[i]->setMinimumWidth(220);
        fields->addWidget(txt[i], i, 1);
        ui::enterMovesNext(txt[i]);
    }
    layout->addLayout(fields);
    cmdOperate = new QPushButton(isUpdate_ ? QStringLiteral("修改(&U)") : QStringLiteral("新增(&A)"), this);
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    // Buttons in a QDialog are auto-default, so without this Enter in a field could press one and
    // save early.
    cmdOperate->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    layout->addLayout(ui::buttonRow({cmdOperate, cmdClose}));
    connect(cmdOperate, &QPushButton::clicked, this, &frmParent::operate);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject); // Esc too

    if (isUpdate_) {
        groupId_ = f.txtFinterid.toInt();
        getBasicInfo();
    }
}

bool frmParent::getBasicInfo()
{
    std::optional<itemparent::GroupText> g;
    try {
        // The Scope ends with the try block, so the connection it opened is closed before a
        // message box waits for the user.
        Scope s;
        g = itemparent::readGroup(s.conn(), groupId_);
    } catch (const db::DbError& e) {
        ui::critical(this, title(), e.text());
        return false;
    }
    if (!g) {
        ui::critical(this, title(), QStringLiteral("数据读取错误!"));
        txt[0]->clear();
        txt[1]->clear();
        return false;
    }
    txt[0]->setText(g->fNumber);
    txt[1]->setText(g->fName);
    return true;
}

bool frmParent::readFields(QString& code, QString& name)
{
    // The trimmed text goes back into the fields, so the user sees exactly what is saved, and a
    // code of blanks counts as empty.
    code = txt[0]->text().trimmed();
    name = txt[1]->text().trimmed();
    txt[0]->setText(code);
    txt[1]->setText(name);
    if (code.isEmpty()) {
        ui::critical(this, title(), QStringLiteral("代码不能为空!"));
        txt[0]->setFocus();
        return false;
    }
    if (name.isEmpty()) {
        ui::critical(this, title(), QStringLiteral("名称不能为空!"));
        txt[1]->setFocus();
        return false;
    }
    return true;
}

// Both saves: the fields' tests, the write, and the message of a refusal.
bool frmParent::save(const SaveFn& write)
{
    QString code, name;
    if (!readFields(code, name))
        return false;
    itemparent::SaveResult r;
    try {
        Scope s;
        // The class id is read from the shared record at each save, not kept from when the window
        // opened.
        r = write(s.conn(), state().frmItem.txtFItemClassId.toInt(), code, name);
    } catch (const db::DbError& e) {
        ui::critical(this, title(), e.text());
        return false;
    }
    switch (r.outcome) {
    // No message here: operate words the success for each mode.
    case itemparent::Outcome::Saved: return true;
    case itemparent::Outcome::ParentMissing:
        ui::critical(this, title(), r.parentCode + QStringLiteral("结点不存在!"));
        return false;
    case itemparent::Outcome::UnderItself:
        ui::warn(this, title(), QStringLiteral("上级组不能是自己或自己的下级!"));
        return false;
    case itemparent::Outcome::GroupGone: ui::critical(this, title(), QStringLiteral("数据读取错误!")); return false;
    case itemparent::Outcome::CodeUsed: break;
    }
    // A code in use is an error for a new group, a warning for a change.
    ui::msgBox(this, title(), isUpdate_ ? ui::Icon::Warning : ui::Icon::Critical,
               QStringLiteral("代码已经存在,保存不成功!"));
    return false;
}

bool frmParent::insert()
{
    return save(itemparent::insertGroup);
}

bool frmParent::update()
{
    // The lambda adds groupId_, which the SaveFn signature has no place for; insertGroup fits it
    // directly.
    return save([this](db::Connection& c, int classId, const QString& code, const QString& name) {
        return itemparent::updateGroup(c, classId, groupId_, code, name);
    });
}

void frmParent::operate()
{
    if (isUpdate_) {
        if (!update())
            return;
        ui::info(this, title(), QStringLiteral("数据修改成功!"));
    } else {
        if (!insert())
            return;
        ui::info(this, title(), QStringLiteral("数据保存成功!"));
        // Empty fields and the focus on the code make the window ready for the next new group.
        txt[0]->clear();
        txt[1]->clear();
        txt[0]->setFocus();
    }
    refreshList();
}

// The list rebuilds its tree; the node at the position of the one selected
// before is selected again when the tree still reaches that far. The grid is
// listed again.
void frmParent::refreshList()
{
    if (!list_)
        return;
    QTreeWidget* tree = list_->tv1;
    // Taken as a number before getListInfo, because a node pointer would not outlive the rebuilt
    // tree.
    const int position = nodePosition(tree, tree->currentItem());
    try {
        list_->getListInfo(0);
    } catch (const db::DbError& e) {
        // The save itself already succeeded; just the refresh stops here, leaving the grid as it
        // was.
        ui::critical(this, title(), e.text());
        return;
    }
    if (position >= 0)
        if (QTreeWidgetItem* node = nodeAtPosition(tree, position))
            tree->setCurrentItem(node);
    // A group's new code or name shows in its items' codes and full names.
    list_->relistAfterSave();
}

void showParentCard(frmBasicInfoList& list)
{
    frmParent w(&list, &list);
    w.exec();
}

} // namespace qz::basicinfo

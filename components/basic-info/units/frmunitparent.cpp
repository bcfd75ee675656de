/*
 * Runs the dialog that adds or renames one unit group. The constructor takes the mode and, for an
 * edit, the group id from the shared frmItem. operate() then goes through insert() or update()
 * into save(), which asks the right, checks the name and runs the write it was given inside a
 * Scope. After a successful write operate() tells the user and has the unit list reload its tree;
 * a refused or failed one leaves the typed name and the list as they were.
 */
#include "components/basic-info/units/frmunitparent.h"

#include "components/basic-info/mdlmain.h"
#include "components/basic-info/units/frmunitlist.h"
#include "components/basic-info/units/units.h"
#include "platform/db/dberror.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::basicinfo {

frmUnitParent::frmUnitParent(frmUnitList* list, QWidget* parent) : QDialog(parent), list_(list)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("计量单位组"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("名称："), this));
    txtName = new QLineEdit(this);
    txtName->setMaxLength(80);
    row->addWidget(txtName);
    layout->addLayout(row);
    cmdOperate = new QPushButton(QStringLiteral("新增(&A)"), this);
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdOperate->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    layout->addLayout(ui::buttonRow({cmdOperate, cmdClose}));
    ui::enterMovesNext(txtName);
    connect(cmdOperate, &QPushButton::clicked, this, &frmUnitParent::operate);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // The id is taken once, here, while isUpdate() reads frmItem again on every call, so
    // txtIsUpdate has to keep its value as long as the dialog is in use.
    if (isUpdate()) {
        groupId_ = state().frmItem.txtFinterid.toInt();
        cmdOperate->setText(QStringLiteral("修改(&U)"));
        getBasicInfo();
    }
}

bool frmUnitParent::isUpdate() const
{
    // Any text but "0" counts as an edit, an empty one included.
    return state().frmItem.txtIsUpdate != QLatin1String("0");
}

bool frmUnitParent::getBasicInfo()
{
    const QString title = state().gTitle;
    std::optional<QString> name;
    try {
        Scope s;
        name = units::readGroupName(s.conn(), groupId_);
    } catch (const db::DbError& e) {
        ui::critical(this, title, e.text());
        return false;
    }
    // No row means the group is gone. The box is emptied and the dialog still opens.
    if (!name) {
        ui::warn(this, title, QStringLiteral("数据读取错误!"));
        txtName->clear();
        return false;
    }
    txtName->setText(*name);
    return true;
}

// The checks and the write of both saves: the right, a name, then the
// group's write; a name the class already uses is refused with `usedText`.
bool frmUnitParent::save(
    const std::function<units::SaveResult(db::Connection&, int classId, const QString& name)>& write,
    const QString& usedText)
{
    ModuleState& g = state();
    if (!isHaveRight(g.gRightArea + QStringLiteral("01"), this))
        return false;
    // The trimmed text is both tested and written: "  " is refused as empty, " 长度 " is stored as
    // "长度".
    const QString name = txtName->text().trimmed();
    if (name.isEmpty()) {
        ui::warn(this, g.gTitle, QStringLiteral("名称不能为空!"));
        txtName->setFocus();
        return false;
    }
    units::SaveResult r;
    try {
        Scope s;
        r = write(s.conn(), g.frmItem.txtFItemClassId.toInt(), name);
    } catch (const db::DbError& e) {
        ui::critical(this, g.gTitle, e.text());
        return false;
    }
    if (r == units::SaveResult::CodeUsed) {
        ui::warn(this, g.gTitle, usedText);
        return false;
    }
    return true;
}

bool frmUnitParent::insert()
{
    return save(units::insertGroup, QStringLiteral("名称已经存在,保存不成功!"));
}

bool frmUnitParent::update()
{
    // The lambda adds groupId_, which the common write signature has no place for; with it the
    // group's own name does not count as taken.
    return save([this](db::Connection& c, int classId,
                       const QString& name) { return units::updateGroup(c, classId, groupId_, name); },
                QStringLiteral("代码已经存在,保存不成功!"));
}

void frmUnitParent::operate()
{
    const QString title = state().gTitle;
    if (isUpdate()) {
        if (!update())
            return;
        ui::info(this, title, QStringLiteral("数据修改成功!"));
    } else {
        if (!insert())
            return;
        ui::info(this, title, QStringLiteral("数据保存成功!"));
        // Only an added name is cleared, ready for the next group; a renamed one stays in the box.
        txtName->clear();
    }
    txtName->setFocus();
    if (!list_)
        return;
    // The node at the same position is selected again in the rebuilt tree.
    QTreeWidget* tree = list_->tv1;
    // Counts every node in tree order, the root being 0. A number is kept rather than the item
    // because the reload builds new items. It stays -1 when nothing is selected, and then nothing
    // is selected afterwards either.
    int index = -1;
    if (QTreeWidgetItem* cur = tree->currentItem()) {
        int i = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i)
            if (*it == cur)
                index = i;
    }
    list_->getListInfo();
    if (index >= 0) {
        int i = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i)
            if (i == index)
                tree->setCurrentItem(*it);
    }
}

} // namespace qz::basicinfo

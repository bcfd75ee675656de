/*
 * Adds a type or renames one, with the same two boxes and the same OK path for both. The
 * constructor reads the mode once and, for a rename, loads the type named in the shared state.
 * ok() then works from the boxes alone: it checks them, calls insertType or renameType, shows a
 * message for the result and updates the opener's tree if there is an opener.
 */
#include "components/basic-info/basic-data/frmjczltype.h"

#include "components/basic-info/basic-data/frmjcbasicinfo.h"
#include "components/basic-info/basic-data/jczl.h"
#include "components/basic-info/basic-data/jczlwindows.h"
#include "components/basic-info/mdlmain.h"
#include "platform/db/dberror.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numberbox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::basicinfo {

frmJCZLType::frmJCZLType(frmJCBasicInfo* opener, QWidget* parent) : QDialog(parent), opener_(opener)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("基础资料类别新增"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    txt1 = new ui::NumberBox({0, 5, false}, this);
    txt1->setFont(QFont(QStringLiteral("宋体"), 9));
    txt = new QLineEdit(this);
    txt->setMaxLength(80);
    form->addRow(QStringLiteral("类别ID："), txt1);
    form->addRow(QStringLiteral("名称："), txt);
    layout->addLayout(form);
    addDialogButtons(this, layout, &cmdOK, &cmdClose, [this] { ok(); });
    ui::enterMovesNext(txt1);
    ui::enterMovesNext(txt);

    // The mode is copied into renameMode_, so a later change of gTypeEditMode does not affect a
    // dialog that is already open.
    if (state().gTypeEditMode == 1) {
        renameMode_ = true;
        getDetailInfo();
        setWindowTitle(QStringLiteral("基础资料类别修改"));
        cmdOK->setText(QStringLiteral("修改(&U)"));
    }
}

bool frmJCZLType::getDetailInfo()
{
    ModuleState& g = state();
    // A text that is no valid type id skips the query and leaves name empty, so it ends in the
    // same false as an unknown type.
    std::optional<int> id = jczl::typeIdFromText(g.frmJCZLItem.txtFItemClassId);
    std::optional<QString> name;
    try {
        Scope s;
        if (id)
            name = jczl::readTypeName(s.conn(), *id);
    } catch (const db::DbError& e) {
        ui::warn(this, g.gTitle, e.text());
        return false;
    }
    if (!name)
        return false;
    // name is only ever set when id has a value, so *id is valid here.
    txt1->setText(QString::number(*id));
    // ok() takes the id from this box as the key of the rename; if it could be edited, another
    // type would get the name.
    txt1->setReadOnly(true);
    txt->setText(*name);
    return true;
}

bool frmJCZLType::ok()
{
    const QString title = state().gTitle;
    const QString idText = txt1->text().trimmed();
    const QString name = txt->text().trimmed();
    // Tested apart from the range check below, which would also refuse an empty text but with the
    // message about 1 to 32767.
    if (idText.isEmpty()) {
        ui::warn(this, title, QStringLiteral("类别ID不能为空"));
        txt1->setFocus();
        return false;
    }
    if (name.isEmpty()) {
        ui::warn(this, title, QStringLiteral("名称不能为空！"));
        txt->setFocus();
        return false;
    }
    const std::optional<int> id = jczl::typeIdFromText(idText);
    if (!id) {
        ui::warn(this, title, QStringLiteral("类别ID应在1-32767之间"));
        txt1->setFocus();
        return false;
    }
    jczl::SaveResult r;
    try {
        Scope s;
        r = renameMode_ ? jczl::renameType(s.conn(), *id, name) : jczl::insertType(s.conn(), *id, name);
    } catch (const db::DbError& e) {
        ui::warn(this, title, e.text());
        return false;
    }
    // Only insertType returns Taken, and only renameType returns Missing; NameTaken can come from
    // both.
    if (r == jczl::SaveResult::Taken) {
        ui::warn(this, title, QStringLiteral("类别ID已经存在，请重新输入！"));
        txt1->setFocus();
        return false;
    }
    if (r == jczl::SaveResult::NameTaken) {
        ui::warn(this, title, QStringLiteral("名称已经存在,保存不成功!"));
        txt->setFocus();
        return false;
    }
    if (r == jczl::SaveResult::Missing) {
        ui::warn(this, title, QStringLiteral("数据读取错误!"));
        return false;
    }
    if (renameMode_) {
        ui::info(this, title, QStringLiteral("数据修改成功！"));
        if (opener_)
            opener_->getListInfo(1);
        return true;
    }
    ui::info(this, title, QStringLiteral("数据保存成功！"));
    // The node gets the trimmed name, the same text that insertType stored.
    if (opener_)
        opener_->addTypeNode(*id, name);
    // Emptied so that another type can be typed at once; after a rename the boxes keep their
    // contents.
    txt1->clear();
    txt->clear();
    txt1->setFocus();
    return true;
}

} // namespace qz::basicinfo

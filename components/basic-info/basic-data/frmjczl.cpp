/*
 * Takes a code and a name for one entry and has jczl store them, as a new row or over an existing
 * one. The input travels in the shared frmJCZLItem: mode, type id, entry id and title must be
 * there before the dialog is built, and all but the title are read again when OK is pressed. ok()
 * picks insert() or update(); both hand a small writer to save(), which checks the boxes, opens
 * the connection and turns the result into a message. After a success the opener's grid is
 * refilled.
 */
#include "components/basic-info/basic-data/frmjczl.h"

#include "components/basic-info/basic-data/jczl.h"
#include "components/basic-info/basic-data/jczlwindows.h"
#include "components/basic-info/mdlmain.h"
#include "platform/db/dberror.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::basicinfo {

frmJCZL::frmJCZL(EntryListWindow* opener, QWidget* parent) : QDialog(parent), opener_(opener)
{
    ui::fixedDialog(this);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The reference to the pointer puts each new box into txt itself; with a plain copy the
    // members would stay null.
    for (QLineEdit*& box : txt) {
        box = new QLineEdit(this);
        box->setMaxLength(80);
        ui::enterMovesNext(box);
    }
    form->addRow(QStringLiteral("代码："), txt[0]);
    form->addRow(QStringLiteral("名称："), txt[1]);
    layout->addLayout(form);
    addDialogButtons(this, layout, &cmdOK, &cmdClose, [this] { ok(); });

    const QString typeName = state().frmJCZLItem.txtName;
    if (isUpdate()) {
        setWindowTitle(typeName + QStringLiteral("修改"));
        cmdOK->setText(QStringLiteral("修改(&U)"));
        getDetailInfo();
    } else {
        setWindowTitle(typeName + QStringLiteral("新增"));
    }
}

bool frmJCZL::isUpdate() const
{
    // Any text other than "1" means a new entry. The mode is not cached, so the shared state must
    // keep it as long as the dialog is open.
    return state().frmJCZLItem.txtIsUpdate == QLatin1String("1");
}

bool frmJCZL::getDetailInfo()
{
    ModuleState& g = state();
    std::optional<jczl::Entry> e;
    try {
        Scope s;
        e = jczl::readEntry(s.conn(), g.frmJCZLItem.txtFInterId.toInt());
    } catch (const db::DbError& err) {
        ui::warn(this, g.gTitle, err.text());
        return false;
    }
    // The entry is gone: the boxes stay as they are and no message appears.
    if (!e)
        return false;
    txt[0]->setText(e->fNumber);
    txt[1]->setText(e->fName);
    return true;
}

bool frmJCZL::fieldTests()
{
    const QString title = state().gTitle;
    // A code of blanks alone counts as empty. The box keeps its text as typed; jczl trims it when
    // writing.
    if (txt[0]->text().trimmed().isEmpty()) {
        ui::warn(this, title, QStringLiteral("代码不能为空！"));
        txt[0]->setFocus();
        return false;
    }
    if (txt[1]->text().trimmed().isEmpty()) {
        ui::warn(this, title, QStringLiteral("名称不能为空！"));
        txt[1]->setFocus();
        return false;
    }
    return true;
}

bool frmJCZL::insert()
{
    const int typeId = state().frmJCZLItem.txtFItemClassId.toInt();
    return save([typeId](db::Connection& c, const QString& code, const QString& name) {
        return jczl::insertEntry(c, typeId, code, name);
    });
}

bool frmJCZL::update()
{
    const qint32 entryId = state().frmJCZLItem.txtFInterId.toInt();
    return save([entryId](db::Connection& c, const QString& code, const QString& name) {
        return jczl::updateEntry(c, entryId, code, name);
    });
}

// The checks and the write of both saves: code and name, then the write; a
// code the type holds already, or an entry another desktop deleted
// meanwhile, is refused.
bool frmJCZL::save(const std::function<jczl::SaveResult(db::Connection&, const QString&, const QString&)>& write)
{
    if (!fieldTests())
        return false;
    const QString title = state().gTitle;
    jczl::SaveResult r;
    try {
        // The Scope ends with the try block, before any message box waits for the user, which is
        // why r is declared outside it.
        Scope s;
        r = write(s.conn(), txt[0]->text(), txt[1]->text());
    } catch (const db::DbError& e) {
        ui::critical(this, title, e.text());
        return false;
    }
    if (r == jczl::SaveResult::Taken) {
        ui::warn(this, title, QStringLiteral("代码已经存在,保存不成功!"));
        return false;
    }
    if (r == jczl::SaveResult::Missing) {
        ui::warn(this, title, QStringLiteral("数据读取错误!"));
        return false;
    }
    // NameTaken would end here as false without a message, but neither entry write returns it.
    return r == jczl::SaveResult::Saved;
}

bool frmJCZL::ok()
{
    const QString title = state().gTitle;
    if (isUpdate()) {
        if (!update())
            return false;
        ui::info(this, title, QStringLiteral("数据修改成功！"));
    } else {
        if (!insert())
            return false;
        ui::info(this, title, QStringLiteral("数据保存成功！"));
        txt[0]->clear();
        txt[1]->clear();
        txt[0]->setFocus();
    }
    if (opener_) {
        ui::ListGrid* grid = opener_->entryGrid();
        // The row number has to be read before the refill, because frmJCZLList::getDetail first
        // cuts the grid down to its heading row.
        const int row = grid->row();
        opener_->refillEntries(state().frmJCZLItem.txtFItemClassId.toInt());
        reselectRow(grid, row);
    }
    return true;
}

} // namespace qz::basicinfo

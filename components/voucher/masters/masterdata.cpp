/*
 * Runs the database work and the save sequence that the master list windows and editors share.
 * Callers pass their work as callbacks; runMasterRoutine turns a DbError into an answer and shows
 * the message once the connection scope has ended. callStatusProcedure keeps the same order for
 * procedures that answer a text and a status. The save and reload helpers see a list only through
 * MasterListOpener, so a grid and a tree can both stand behind it.
 */
#include "components/voucher/masters/masterdata.h"

#include "components/voucher/mdlmain.h"
#include "platform/ui/messagebox.h"

#include <QLineEdit>
#include <QWidget>

namespace qz::voucher {

bool runMasterRoutine(QWidget* parent, const std::function<MasterAnswer(db::Connection&)>& work, MasterAnswer* out,
                      ui::Icon failIcon)
{
    // If the scope does not open, this value stands and neither message below is shown.
    MasterAnswer a{MasterAnswer::NoConnection, {}, -1};
    {
        auto s = state().scope(parent);
        if (s) {
            try {
                a = work(s.conn());
            } catch (const db::DbError& e) {
                a = {MasterAnswer::Failed, e.text(), -1};
            }
        }
    } // closed (and any open transaction rolled back) before a message is shown
    if (a.outcome == MasterAnswer::Refused)
        ui::warn(parent, state().gTitle, a.text);
    else if (a.outcome == MasterAnswer::Failed)
        ui::msgBox(parent, state().gTitle, failIcon, a.text);
    if (out)
        *out = a;
    return a.done();
}

bool runOnEditItem(QWidget* parent, const std::function<MasterAnswer(db::Connection&, qint32)>& work)
{
    // The id is taken once, before the work starts, so a later change of the global does not reach
    // it.
    const qint32 id = state().gEditItemId;
    return runMasterRoutine(parent, [&](db::Connection& c) { return work(c, id); });
}

bool callStatusProcedure(QWidget* parent, const QString& procedure, qint32 id)
{
    QString text;
    qint64 status = -1;
    MasterAnswer a;
    {
        auto s = state().scope(parent);
        if (!s)
            return false;
        try {
            const db::ProcResult r = s.conn().call(procedure, {qlonglong(id)});
            text = r.output(QStringLiteral("@strReturnValue")).toString();
            status = r.output(QStringLiteral("@intValue")).toLongLong();
        } catch (const db::DbError& e) {
            a = {MasterAnswer::Failed, e.text(), -1};
        }
    }
    if (!a.done()) {
        ui::critical(parent, state().gTitle, a.text);
        return false;
    }
    // The text is shown whatever the status says: status 0 answers true, status 2 shows its text
    // just the same and answers false.
    ui::info(parent, state().gTitle, text);
    return status == 0;
}

bool saveMasterEditor(const EditorSave& e)
{
    // Noted before the save, since reloadList rebuilds the rows and can lose the selection.
    const int noted = e.opener ? e.opener->selectedRow() : -1;
    // Settled before the callbacks run, because an insert may write the new id into idField, and a
    // test afterwards would choose the message for a change.
    const bool isNew = e.idField->text().isEmpty();
    const bool saved = isNew ? e.insert() : e.update();
    if (saved) {
        ui::info(e.editor, state().gTitle, isNew ? QStringLiteral("数据保存成功!") : QStringLiteral("数据修改成功!"));
        e.idField->clear();
        e.editor->setWindowTitle(e.newCaption);
        if (e.opener)
            e.opener->reloadList();
        e.reset();
    }
    // Rows count from 0, so a noted row 5 needs at least 6 rows. With fewer the selection stays as
    // the reload left it.
    if (e.opener && noted >= 0 && e.opener->listRows() >= noted + 1)
        e.opener->selectRow(noted);
    return saved;
}

void reloadKeepingRow(MasterListOpener& list)
{
    const int noted = list.selectedRow();
    list.reloadList();
    if (noted >= 0 && noted < list.listRows())
        list.selectRow(noted);
}

} // namespace qz::voucher

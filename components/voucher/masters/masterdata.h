#pragma once
// What the routines of the master lists (currencies, voucher words,
// explanations) share: the answer of a routine, running it on the library's
// connection with its message shown only after the connection has closed,
// the delete and make-default procedures, and the list a window reloads and
// reselects after an editor's save.
#include "platform/db/connection.h"
#include "platform/ui/messagebox.h"

#include <QString>
#include <functional>
#include <utility>

class QLineEdit;
class QWidget;

namespace qz::voucher {

// The answer of one routine.
struct MasterAnswer {
    enum Outcome {
        Done,
        Refused, // a refusal of the checks: its text with the warning icon
        Failed,  // a database error: its description with the critical icon
        NoConnection, // openDB failed and has shown its own message
    };
    Outcome outcome = Done;
    QString text;
    int focus = -1; // the field the window puts the focus into after a refusal; -1 none

    bool done() const { return outcome == Done; }
    static MasterAnswer refused(const QString& text, int focus = -1) { return {Refused, text, focus}; }
};

// Runs work on the library's connection: openDB first (when that fails,
// openDB has shown its message and the answer is Failed with no text); a
// DbError thrown by work becomes Failed with its description. The connection
// is closed (an unfinished transaction rolled back) before a refusal or an
// error is shown with the library's title. True when work answered Done.
// failIcon: the icon of a Failed answer's description.
bool runMasterRoutine(QWidget* parent, const std::function<MasterAnswer(db::Connection&)>& work,
                      MasterAnswer* answer = nullptr, ui::Icon failIcon = ui::Icon::Critical);

// A list's load: read(conn) answers the rows, read on the library's
// connection; then refill(rows) fills the list, with no rows after an error
// (its description shown). When the connection cannot be opened the list
// keeps what it showed. True when the rows were read.
template <class Read, class Refill>
bool loadMasterList(QWidget* parent, Read read, Refill refill)
{
    decltype(read(std::declval<db::Connection&>())) rows{};
    MasterAnswer a;
    runMasterRoutine(parent, [&](db::Connection& c) {
        rows = read(c);
        return MasterAnswer{};
    }, &a);
    if (a.outcome == MasterAnswer::NoConnection)
        return false;
    refill(rows);
    return a.done();
}

// runMasterRoutine on the row a list window handed over in gEditItemId.
bool runOnEditItem(QWidget* parent, const std::function<MasterAnswer(db::Connection&, qint32)>& work);

// The delete and make-default procedures of the master lists, each taking
// the id and answering (@strReturnValue, @intValue): the procedure's text is
// shown unchanged with the information icon, refusals included. True when
// the status is 0. A connection that cannot be opened answers false after
// openDB's own message; an error shows its description (critical icon).
bool callStatusProcedure(QWidget* parent, const QString& procedure, qint32 id);

// The list a master-data editor reloads after each successful save: the
// management window or the compact dialog that opened it. Rows are the
// grid's rows (row 0 the header) or, for a tree, node positions.
class MasterListOpener {
public:
    virtual ~MasterListOpener() = default;
    virtual int selectedRow() const = 0; // -1 when none
    virtual void reloadList() = 0;
    virtual int listRows() const = 0;    // header row included
    virtual void selectRow(int row) = 0;
};

// Reloads the list and makes the row that was selected before selected
// again when the reloaded list still has it (a row below listRows()).
void reloadKeepingRow(MasterListOpener& list);

// The save of a master-data editor after its field checks have passed:
// notes the opener's selected row; runs insert when the editor's hidden id
// is empty (a new row), update otherwise. After a success: "数据保存成功!" or
// "数据修改成功!" (information icon), the hidden id emptied, the editor
// captioned newCaption, the opener's list reloaded and the fields put back
// by reset: the editor goes on in new mode. In every case the noted row is
// selected again when the opener still has at least that many rows plus
// one. Answers whether the save succeeded.
struct EditorSave {
    QWidget* editor = nullptr;
    MasterListOpener* opener = nullptr;
    QLineEdit* idField = nullptr;
    QString newCaption;
    std::function<bool()> insert;
    std::function<bool()> update;
    std::function<void()> reset;
};
bool saveMasterEditor(const EditorSave& e);

} // namespace qz::voucher

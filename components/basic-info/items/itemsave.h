#pragma once
// The saves of the item card as plain routines: a new item (its tblItem row
// and its class-table row), a change of an item (both rows in place, under
// the same id) and a new group (a tblItem row only), with the card's
// required-value test. The card collects its grid into an ItemInput, calls
// one routine on its open connection and shows the outcome's message; the
// routines show nothing, except through the name question the card hands in,
// which is asked before anything is written.
//
// Every value reaches the database bound and typed: dates as dates, numbers
// as Decimal, references as ids. Codes are unique within their class
// (compared without regard to letter case), also when two desktops save the
// same code at once: the unique index on tblItem refuses the second, whose
// save then rolls back and answers the code message.
#include "components/basic-info/item-classes/itemfields.h"
#include "platform/db/connection.h"
#include "platform/ui/messagebox.h"

#include <QString>
#include <QVector>
#include <functional>

namespace qz::basicinfo::itemsave {

// One row of the card's grid: one field of the class, in field order. Row 1
// is the code (fNumber), row 2 the name (fName).
struct FieldValue {
    QString caption;          // the field's caption (dictionary fName)
    QString fieldName;        // the class-table column (dictionary fFieldName)
    int type = kFieldText;    // 0 date, 1 text, 12 currency, 13 number
    bool reference = false;   // the field names a referenced class or type (not empty, not "0")
    QString value;            // the value cell as typed; a reference: the referenced row's name
    QString referenceId;      // a reference: the referenced row's id; empty when none is chosen
    bool required = false;    // dictionary fIsNull 1
    int decimals = -1;        // a number field's decimal places; -1: kept to 6 places
};

enum class Mode {
    NewItem,  // txtIsUpdate "0", group mode off
    NewGroup, // txtIsUpdate "0", group mode on: only rows 1 and 2 count
    Change,   // txtIsUpdate "1": the item itemId
};

struct ItemInput {
    int classId = 0;         // txtFItemClassId
    QString table;           // txtTable: the class table (checked before use)
    Mode mode = Mode::NewItem;
    qint32 itemId = 0;       // Change: the item's id (txtFinterid)
    QVector<FieldValue> fields;
    QString rightArea;       // gRightArea ("Y" + class id)
    QString loginUserId;     // gLoginUserId
};

// What a save answers. The card shows message (when not empty) with icon
// under its title; a refused right has no message.
struct SaveOutcome {
    enum class Kind {
        Saved,    // "数据保存成功!" / "数据修改成功!"
        NoRight,  // the user lacks the right; nothing shown
        Refused,  // a check failed: the message says which
        Declined, // the user answered No to the name question
        Failed,   // a database error, rolled back: its description
    };
    Kind kind = Kind::Failed;
    QString message;
    ui::Icon icon = ui::Icon::None;
    // A new item's id, taken from the counter: the card writes it to
    // txtFinterid when it is not 0 (also after a failed write, as the id stays
    // taken). 0 for a change, a group, and a save ended before the id.
    qint32 newItemId = 0;
    bool saved() const { return kind == Kind::Saved; }
};

// The name question: answers true to go on (Yes). Called with the name
// followed by "名称已经存在,是否继续!", never inside a transaction. A save
// handed no question goes on as after Yes.
using NameQuestion = std::function<bool(const QString& question)>;

// The card's required-value test: the index of the first shown row (in group
// mode rows 1 and 2 only) that is required and whose value, trimmed, is
// empty; -1 when none. The card then shows emptyMessage of that row.
int firstEmptyRequired(const QVector<FieldValue>& fields, bool groupMode);
QString emptyMessage(const FieldValue& field); // caption + "不能为空!"

// True when another tblItem row of the class (its id not exceptId) has the
// name, compared without regard to letter case.
bool nameRepeats(db::Connection& c, int classId, const QString& name, qint32 exceptId = 0);

// New item: right rightArea + "04", code test, name question, id from the
// counter "tblItem", parent test, then the class-table row and the tblItem
// row in one transaction.
SaveOutcome insertItem(db::Connection& c, const ItemInput& in, const NameQuestion& askName);

// Change of the item itemId: right rightArea + "05", disabled item, code
// test, name question, parent test, then both rows in one transaction. An
// item deleted meanwhile rolls back and answers "数据读取错误！".
SaveOutcome updateItem(db::Connection& c, const ItemInput& in, const NameQuestion& askName);

// New group: right rightArea + "01", code test, id from the counter
// "tblItem", parent test, then the tblItem row (no class-table row; names may
// repeat).
SaveOutcome insertParent(db::Connection& c, const ItemInput& in);

// The one routine the save command calls: the routine of in.mode.
SaveOutcome save(db::Connection& c, const ItemInput& in, const NameQuestion& askName);

} // namespace qz::basicinfo::itemsave

#pragma once
// The items of one accounting-item class as the item list and picker show
// them: the group tree, the column model built from the class's fields, the
// rows of a group, of the whole class or of a search, and the list's
// commands on one item or group (delete, lock, unlock). Plain routines on the
// caller's open connection; each throws DbError, each write is one
// transaction. The window (frmbasicinfolist.h) only fills and reads values.
//
// Conditions arrive as structured filters (common/itemfilter.h), never as SQL
// text; the class table and the field columns named by the class's data are
// checked against a strict name pattern and the catalogue before they reach
// a statement.
#include "common/itemfilter.h"
#include "platform/db/connection.h"
#include "platform/ui/listgrid.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace qz::basicinfo::itemlist {

// A group of the class (tblItem row with fIsDetail 0).
struct ItemGroup {
    qint32 fItemId = 0;
    QString fNumber;
    QString fName;
    qint32 fParentId = 0;
    int fDepth = 0;
};

// The groups of the class, restricted by the caller's goods condition,
// ordered by depth and code so that a parent comes before its children.
QVector<ItemGroup> readGroups(db::Connection& c, int classId, const common::ItemFilter& paramNumber);

// One column of the list after the hidden id column.
struct ListColumn {
    QString header;   // the field's caption; caption + "代码" for a reference's code
    QString key;      // fFieldName; fFieldName + "Number" / "Name" for a reference
    ui::Align align = ui::Align::LeftCenter;
    int fieldType = 1; // the search's type code: the field's, "1" for a reference
    QString expr;      // the column in the row query; empty: the class table lacks it
};

// A reference field's join: the referenced rows under their own alias.
struct ListJoin {
    QString alias;
    QString table;  // tblItem or tblSubType
    QString column; // the class-table column holding the referenced fItemId
};

struct ClassListModel {
    QString table; // the class table, checked; empty when the class has none
    QVector<ListColumn> columns;
    QVector<ListJoin> joins;
    // The column names a condition may name: tblItem's columns and every
    // listed column that has an expression.
    common::FilterColumns filterColumns() const;
};

// The column model of a class from its fields (tblTableInfo, in stored
// order; a class without field rows has the three base fields "代码",
// "名称", "全名"). The class table (txtTable) is used when it is a plain name
// of a table of the set with an fitemid column; an empty name or a table the
// set does not have means the class keeps no fields of its own; a name that
// is not plain is refused with DbError.
ClassListModel listModel(db::Connection& c, int classId, const QString& table);

// A shown column (tblDetailShowInfo); the class's stored ones or, without
// any, code, name and full name at 2000 twips.
struct ShowEntry {
    QString key;
    int width = 2000;
};
QVector<ShowEntry> shownColumns(db::Connection& c, int classId);

// A listing: the items directly under a group ("0": the whole class,
// restricted by the goods condition), or the items meeting a condition.
struct ListRequest {
    enum class Kind { Group, Condition } kind = Kind::Group;
    QString groupId = QStringLiteral("0");
    common::ItemFilter condition;   // Condition
    common::ItemFilter paramNumber; // Group "0": the goods condition
    bool picker = false;            // locked items left out
};

struct ListedItem {
    QString id;
    QStringList values; // one per model column
    bool locked = false;
};

// The rows of a listing, ordered by code. Throws DbError, also for a
// condition naming a column outside the model.
QVector<ListedItem> listItems(db::Connection& c, int classId, const ClassListModel& model, const ListRequest& r);

// The search button's condition on one column: date, currency and number
// columns (types 0, 12, 13) equal the text read as a date or a number (an
// empty text as 1900-01-01 or 0); every other column contains the text,
// taken literally. None, with the reason in *error, for text that is not a
// date or number.
std::optional<common::ItemFilter> searchFilter(const QString& key, int fieldType, const QString& text,
                                               QString* error);

// ---- commands ----

enum class DeleteResult { Deleted, Locked, InUse };

// Deletes the item's tblItem row and its class-table row in one transaction,
// after the lock test and the usage test (tblItemDetailV) made inside it. An
// item already gone counts as deleted.
DeleteResult deleteItem(db::Connection& c, const ClassListModel& model, qint32 itemId);

enum class LockResult { Done, Unchanged, Missing };

// Sets the item's fIsLock to 1 (lock) or 0; Unchanged when it is locked
// already (lock) or holds 0 (unlock; a NULL flag is changed to 0).
LockResult setItemLock(db::Connection& c, qint32 itemId, bool lock);

enum class GroupDeleteResult { Deleted, NotEmpty };

// Deletes the group's tblItem row unless a row has it as its parent; test
// and delete in one transaction.
GroupDeleteResult deleteGroup(db::Connection& c, qint32 groupId);

} // namespace qz::basicinfo::itemlist

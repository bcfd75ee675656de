#pragma once
// Basic data in the account set: the basic-data types (tblItemClass rows with
// fItemType 1) and their entries (tblSubType rows, code and name, numbered by
// the counter "tblSubType"). The routines behind the basic-data window, the
// type dialog, the entry dialog and the one-type list. Every routine works on
// the caller's open connection and throws DbError; each write is one
// transaction.
//
// Entry codes are unique within their type, compared without regard to
// letter case; type ids are unique over every row of tblItemClass.
#include "platform/db/connection.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::basicinfo::jczl {

// The largest type id the type dialog takes (the id is a 16-bit number for
// the entry methods).
constexpr int kMaxTypeId = 32767;

struct DataType {
    int fItemClassId = 0;
    QString fItemName;
};

struct Entry {
    qint32 fItemId = 0;
    QString fNumber;
    QString fName;
};

// The basic-data types in id order.
QVector<DataType> readTypes(db::Connection& c);

// The name of the basic-data type typeId; none when no type has that id
// (an accounting-item class is no basic-data type).
std::optional<QString> readTypeName(db::Connection& c, int typeId);

// The entries of a type, ordered by code (bytewise).
QVector<Entry> readEntries(db::Connection& c, int typeId);

// One entry; none when it is gone.
std::optional<Entry> readEntry(db::Connection& c, qint32 entryId);

enum class SaveResult {
    Saved,
    Taken,     // the type id, or the entry's code within its type, is used already
    NameTaken, // a class or another type has the type's name (any letter case)
    Missing,   // the type or entry to change is gone
};

// Adds the type (id, name trimmed and not empty, fItemType 1, empty
// fItemTable). Taken when any row of tblItemClass has the id; NameTaken when
// one has the name (class and type names are unique together).
SaveResult insertType(db::Connection& c, int typeId, const QString& name);
// Renames the basic-data type; Missing when there is no such type,
// NameTaken when another row of tblItemClass has the name.
SaveResult renameType(db::Connection& c, int typeId, const QString& name);

// Adds an entry of the type under the id taken before the write (an insert
// that fails leaves the id unused). Taken when the type holds the code
// already, also when another desktop saved it meanwhile.
SaveResult insertEntry(db::Connection& c, int typeId, const QString& code, const QString& name,
                       qint32* newId = nullptr);
// Changes code and name of the entry; the code test covers the other entries
// of the entry's type. Missing when the entry is gone.
SaveResult updateEntry(db::Connection& c, qint32 entryId, const QString& code, const QString& name);

// Deletes the entry. Item fields that name it keep its id.
void deleteEntry(db::Connection& c, qint32 entryId);

// The trimmed text of the type dialog's id box as a type id: a whole number
// from 1 to kMaxTypeId; none otherwise.
std::optional<int> typeIdFromText(const QString& text);

} // namespace qz::basicinfo::jczl

#pragma once
// Units of measure and unit groups (item class 7) in the account set: the
// group tree and unit grid of the unit list, the unit and group commands, and
// the unit card's load and save. Every routine works on the caller's open
// connection and throws DbError; each write is one transaction.
//
// A unit group is a tblItem row of the class with fIsDetail 0, fDepth 1 and
// fParentId 0, its name in fNumber and fName. A unit is a detail tblItem row
// under its group plus one row of the class table (tblMeasureUnit) with the
// coefficient fxs and the default flag fIsDefault.
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::basicinfo::units {

// The class of the units and its table, as the entry class hands them over.
constexpr int kUnitClassId = 7;

struct UnitGroup {
    qint32 fItemId = 0;
    QString fNumber;
    QString fName;
    qint32 fParentId = 0;
    int fDepth = 0;
};

struct Unit {
    qint32 fItemId = 0;
    QString fNumber;
    QString fName;
    Decimal fxs;
    bool fIsDefault = false;
};

// The class table named by the hand-over, checked to be a plain name of a
// table of the account set; throws DbError otherwise.
QString checkedTable(db::Connection& c, const QString& table);

// Groups of the class ordered by depth and code; only the group onlyGroup
// when that is not 0.
QVector<UnitGroup> readGroups(db::Connection& c, int classId, qint32 onlyGroup);

// The units the unit list shows, ordered by code: list type other than 1 the
// units of the group whose id is groupText (none when it is no number); list
// type 1 the units of groupId, or every row of the class table when it is 0.
QVector<Unit> readUnits(db::Connection& c, const QString& table, int listType, const QString& groupText,
                        qint32 groupId);

// True when a bill line, goods card, opening stock row, account, voucher
// line or voucher template line refers to the unit. Tables (and columns)
// the account set does not have are skipped.
bool unitInUse(db::Connection& c, qint32 unitId);

// Deletes the unit's tblItem and class-table rows in one transaction.
void deleteUnit(db::Connection& c, const QString& table, qint32 unitId);

// Makes the unit the only default of its group in one transaction; answers
// the group's id (none: the unit is gone and nothing was written).
std::optional<qint32> setDefaultUnit(db::Connection& c, const QString& table, qint32 unitId);

// The group still holds a tblItem row under it.
bool groupHasUnits(db::Connection& c, qint32 groupId);
// An account names the group as its unit group.
bool groupUsedByAccount(db::Connection& c, qint32 groupId);
void deleteGroup(db::Connection& c, qint32 groupId);

// The group's stored name (fNumber, trimmed); none when the row is gone.
std::optional<QString> readGroupName(db::Connection& c, qint32 groupId);

enum class SaveResult { Saved, CodeUsed };

// Adds a group named name (trimmed, not empty) with an id from the counter
// "tblItem"; CodeUsed when a row of the class has that code.
SaveResult insertGroup(db::Connection& c, int classId, const QString& name);
// Renames the group; CodeUsed when another row of the class has that code.
SaveResult updateGroup(db::Connection& c, int classId, qint32 groupId, const QString& name);

// ---- the unit card ----

struct GroupChoice {
    qint32 fItemId = 0;
    QString fName;
};
// The unit groups of class 7, in the server's order.
QVector<GroupChoice> readGroupChoices(db::Connection& c);

struct UnitCard {
    QString fNumber;
    QString fName;
    Decimal fxs;
    qint32 groupId = 0;
    QString groupName;
};
// The unit with its group; none when the unit is gone.
std::optional<UnitCard> readUnitCard(db::Connection& c, const QString& table, qint32 unitId);

struct UnitInput {
    QString code;  // trimmed, not empty
    QString name;  // trimmed, not empty
    Decimal xs;    // not zero
};

// Adds a unit under groupId: id from the counter "tblItem", default flag 1
// when the group holds no row yet; code test, flag and both rows in one
// transaction. CodeUsed also when another desktop saved the code meanwhile.
SaveResult insertUnit(db::Connection& c, const QString& table, int classId, qint32 groupId, const UnitInput& in,
                      qint32* newId = nullptr);
// Changes code, name and coefficient of the unit in place; answers its group
// in *groupId. Throws DbError when the unit is gone.
SaveResult updateUnit(db::Connection& c, const QString& table, int classId, qint32 unitId, const UnitInput& in,
                      qint32* groupId);

} // namespace qz::basicinfo::units

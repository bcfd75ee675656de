#pragma once
// The one item-code lookup of the entry grids of both programs (voucher
// lines, template vouchers, transfer definitions, opening balances by item,
// cash-flow assignment, the inventory opening stock): a code the user typed
// becomes the record's id, code and name, when such a record may be used;
// for goods also the model, the default unit and the unit group.
//
// Kind 1 looks in an accounting-item class: goods (class 3) in the goods card
// icitem, counted unless its tblItem row is locked (a goods card without a
// tblItem row counts); units (class 7) in tblMeasureUnit, locked or not, of
// the unit group when one is given; any other class among its unlocked detail
// items. Kind 2 looks among the entries of a basic-data type. The code is a
// bound value, compared as passed, nothing trimmed, without regard to letter
// case; when several records share it, the lowest id wins.
#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace qz::common {

enum ItemLookupKind : short {
    kLookupItem = 1,    // an accounting item or a unit
    kLookupSubType = 2, // an entry of a basic-data type
};

inline constexpr short kGoodsClass = 3;
inline constexpr short kUnitClass = 7;

// What a lookup found; texts, empty for a NULL column.
struct FoundItem {
    QString name;   // fName
    QString number; // fNumber as stored
    QString id;     // fItemId as decimal text
    // Goods only: the card's fmodel, its default unit (fUnitId and that
    // unit's code and name) and its unit group (fUnitParentId).
    QString model;
    QString unitId;
    QString unitNumber;
    QString unitName;
    QString unitParentId;
};

// The record the code finds, on an open connection; none when there is none
// (or the kind is neither 1 nor 2). Throws DbError.
// unitGroup is a unit group's fItemId (0: any group).
std::optional<FoundItem> findItemByNumber(db::Connection& c, short kind, short classId, const QString& code,
                                          qint32 unitGroup);

} // namespace qz::common

#pragma once
// The item-code lookup of the item cells (voucher lines, template vouchers,
// transfer definitions, opening balances by item, cash-flow assignment): a
// code the user typed becomes the item's name, code and id, when such an
// item may be used.
//
// Kind 1 looks in an accounting-item class: goods (class 3) in the goods card
// icitem, counted unless its tblItem row is locked (a goods card without a
// tblItem row counts); units (class 7) in tblMeasureUnit, locked or not, of
// the unit group when one is given; any other class among its unlocked detail
// items. Kind 2 looks among the entries of a basic-data type. The code is
// compared as passed, nothing trimmed, without regard to letter case.
#include "platform/db/connection.h"

#include <QString>
#include <optional>

class QWidget;

namespace qz::voucher {

enum ItemLookupKind : short {
    kLookupItem = 1,    // an accounting item or a unit
    kLookupSubType = 2, // an entry of a basic-data type
};

inline constexpr short kGoodsClass = 3;
inline constexpr short kUnitClass = 7;

// What a lookup found.
struct CheckedItem {
    QString name;   // fName
    QString number; // fNumber
    QString id;     // fItemId as decimal text
};

// The first row that the code finds, on an open connection; none when there
// is none (or the kind is neither 1 nor 2). Throws DbError.
std::optional<CheckedItem> findItemByNumber(db::Connection& c, short kind, short classId, const QString& code,
                                            short unitGroup);

// The routine the item grids call: opens and closes the library's
// connection; on a find writes gCheckItemName, gCheckItemNumber and
// gCheckItemId and answers the item; otherwise answers none and leaves them
// as they were. A failed open answers none after openDB's message; a
// database error shows its description (critical icon, gTitle).
std::optional<CheckedItem> checkItemNumber(short kind, short classId, const QString& code, short unitGroup,
                                           QWidget* parent = nullptr);

} // namespace qz::voucher

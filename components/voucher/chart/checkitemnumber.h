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
#include "common/itemlookup.h"

#include <QString>
#include <optional>

class QWidget;

namespace qz::voucher {

// The lookup itself is the one of both programs (common/itemlookup.h).
using common::findItemByNumber;
using common::kGoodsClass;
using common::kLookupItem;
using common::kLookupSubType;
using common::kUnitClass;
using CheckedItem = common::FoundItem;

// The routine the item grids call: opens and closes the library's
// connection; on a find writes gCheckItemName, gCheckItemNumber and
// gCheckItemId and answers the item; otherwise answers none and leaves them
// as they were. A failed open answers none after openDB's message; a
// database error shows its description (critical icon, gTitle).
std::optional<CheckedItem> checkItemNumber(short kind, short classId, const QString& code, short unitGroup,
                                           QWidget* parent = nullptr);

} // namespace qz::voucher

#pragma once
// Looking up a typed item code: the item grids of the library (vouchers,
// template vouchers, transfers, opening balances by accounting item, cash
// flow) call checkItemNumber when the user leaves an item cell, and on
// success show the item's name and keep its id and code with the cell.
//
// Kind 1 finds an accounting item of a class: for class 3 (goods) the goods
// card icitem whose tblItem row is not disabled (or missing); for class 7
// (units) a unit of tblMeasureUnit, of the unit group given when it is not
// 0; for any other class an enabled detail item of tblItem. Kind 2 finds an
// entry of a basic-data type (tblSubType). The code is compared as passed
// (nothing trimmed), without regard to letter case as every code look-up.
#include "platform/db/connection.h"

#include <QString>
#include <optional>

class QWidget;

namespace qz::voucher {

struct FoundItem {
    QString name;   // fName
    QString number; // fNumber
    QString id;     // fItemId as text
};

// The first usable row bearing the code, on an open connection; nullopt
// when none does. Throws DbError.
std::optional<FoundItem> findItemByNumber(db::Connection& conn, short kind, short classId, const QString& code,
                                          short unitGroup);

// The library's routine: opens the connection, looks up, closes. True when
// found, with the item in gCheckItemName, gCheckItemNumber and gCheckItemId
// of the module state; false otherwise, leaving them as they were. Shows
// nothing when not found; a database error shows its description (critical
// icon) and answers false.
bool checkItemNumber(short kind, short classId, const QString& code, short unitGroup, QWidget* parent = nullptr);

} // namespace qz::voucher

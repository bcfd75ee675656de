#pragma once
// The accounting items of a template line as the line stores them: f1 to f5
// hold the five lists of the entry grid's columns 14 to 18 (class names,
// class ids, item ids, item codes, item names) each joined with "," and
// nothing escaped. A class name, item code or item name holding a comma
// makes its list longer than the line has classes; such a line is read
// again from what cannot hold a comma, the class ids and item ids, with the
// names and codes as tblItemClass and tblItem hold them now.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <array>

namespace qz::voucher {

using LineItemLists = std::array<QStringList, 5>;

// The five stored texts as lists of one entry per class of the line. Every
// list is split at "," when each has one entry per class id (an empty text
// counts as one empty entry on a line of one class, as no entry on a line
// without classes); otherwise the line is rebuilt from its ids on `c`
// (throws DbError). An id naming no row gives empty entries.
LineItemLists storedItemLists(db::Connection& c, const std::array<QString, 5>& stored);

} // namespace qz::voucher

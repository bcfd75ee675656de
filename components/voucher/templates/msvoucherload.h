#pragma once
// Loading a template into the editor: its rows of the view vWMSVoucher in
// line order and how they fill the entry grid, one grid line per template
// line, with the locks the line's account asks for. The read takes an open
// connection and throws DbError; the fill writes the grid only (and reads
// the item names of a line whose stored lists are out of step, msvoucheritems.h).
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>

namespace qz::ui {
class EntryGrid;
}

namespace qz::voucher {

// The rows of template interId, ascending fEntryId.
db::Recordset readMSVoucherRows(db::Connection& c, qint64 interId);

// The header as the rows carry it (each row carries it whole).
struct MSVoucherHeader {
    QString name;        // fName
    QString attachments; // fFJNum
    qint64 wordId = 0;   // fVoucherKey; NULL reads 0 (nothing selected)
    qint64 typeId = 0;   // fTypeid; NULL reads 0
};

// Row i of rs fills grid line i + 1 (the grid grows by a line where it has
// none; no spare line is added) and sets that line's locks: by the account's
// currency setting (1: currency, rate and amount locked; 0: all three open;
// another id: currency and rate locked, amount open; no account: as they
// are) and its quantity flag (1: unit, price and quantity open, else locked).
// Price, quantity, debit and credit of 0 stay empty; a negative debit or
// credit is drawn red. Answers the header of the last row (all 0 and empty
// without rows). Throws DbError when a line's items must be read again.
MSVoucherHeader showMSVoucherLines(ui::EntryGrid& grid, db::Connection& c, const db::Recordset& rows);

} // namespace qz::voucher

#pragma once
// Writing a template voucher into its tables: the header in
// tblModuleVoucher, one row of tblModuleVoucherEntry per line. The editor
// gathers a record from its grid (msvouchersave.h) and hands it here; these
// routines own the SQL, run on a connection the caller holds and show
// nothing. Every value goes in as a bound parameter.
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QString>
#include <QVector>

namespace qz::voucher {

// The counter key of template ids.
inline const QString kMSVoucherCounter = QStringLiteral("tblModuleVoucherType");

// One template line; empty cells are 0 or empty texts.
struct MSVoucherLine {
    int entryId = 0; // the editor's grid row
    QString explanation;
    qint64 accountId = 0;
    qint64 currencyId = 0;
    Decimal rate;
    Decimal amountFor; // in the line's currency
    qint64 unitId = 0;
    Decimal price;
    Decimal qty;
    Decimal debit;
    Decimal credit;
    qint64 settleId = 0;
    QString settleNo;
    // f1 to f5: class names, class ids, item ids, item codes, item names,
    // each a comma list.
    QString items[5];
};

struct MSVoucherRecord {
    qint64 interId = 0;
    QString name;
    qint64 typeId = 0;
    qint64 wordId = 0; // 0: none chosen (an update keeps the stored word)
    qint64 attachments = 0;
    QVector<MSVoucherLine> lines;
};

// A new template id from the counter, outside any transaction: it stays
// taken whatever follows. Throws DbError.
qint64 takeMSVoucherId(db::Connection& c);

// Writes header and lines of a new template under record.interId in one
// transaction. Throws DbError; nothing is written then.
void insertMSVoucher(db::Connection& c, const MSVoucherRecord& record);

// Rewrites the stored template record.interId in one transaction: header
// fields (the word only when one is chosen), all lines again. False, with
// nothing changed, when no template of that id is stored. Throws DbError;
// nothing is changed then.
bool updateMSVoucher(db::Connection& c, const MSVoucherRecord& record);

} // namespace qz::voucher

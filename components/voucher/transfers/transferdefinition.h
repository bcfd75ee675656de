#pragma once
// One automatic transfer definition as its editor reads it back: the header
// and lines from the definition view vwAutoVoucher, and the items of every
// line's item combination (tblItemDetailV with the class and item names).
#include "components/voucher/entry/itemdetail.h"
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QString>
#include <QVector>

namespace qz::voucher {

struct TransferDefinitionLine {
    int entryId = 0;           // fEntryId: the grid row the line was saved from
    QString explanation;       // fExp
    qint64 accountId = 0;      // 0 when NULL
    QString accountNumber;     // empty when the account is gone
    QString accountName;       // the account's own name
    qint64 currencyId = 0;     // 0 when NULL
    QString currencyNumber;
    QString currencyName;
    int dc = 0;                // 1 debit, -1 credit, other automatic
    QString type;              // the transfer method as stored
    Decimal ratio;             // fbl, percent
    QString fcFormula;         // fYBAmountFormula
    QString qtyFormula;        // fQtyFormula
    QString amountFormula;     // fAmountFormula
    qint64 detailId = 0;       // fDetailId
};

// One class of a line's item combination.
struct TransferLineItem {
    int entryId = 0;
    qint64 classId = 0;
    QString className;
    qint64 itemId = 0;
    QString itemNumber;
    QString itemName;
};

struct TransferDefinition {
    QString name;
    QString periods;
    qint64 wordId = 0;  // 0 when the definition has no line
    QVector<TransferDefinitionLine> lines;  // by fEntryId
    QVector<TransferLineItem> items;        // by line, then class id
};

// Reads definition id. A definition without lines (or none of that id)
// answers empty texts, word 0 and no lines. Throws DbError.
TransferDefinition readTransferDefinition(db::Connection& c, qint32 id);

// One line as the save writes it (tblAutoVoucherEntry).
struct TransferLineToSave {
    int entryId = 0;          // the grid row
    QString explanation;      // trimmed by the caller
    qint64 accountId = 0;
    qint64 currencyId = 0;
    int dc = 0;               // 1, -1, 0
    QString type;
    Decimal ratio;
    QString fcFormula;
    QString qtyFormula;
    QString amountFormula;
    QVector<ItemPair> items;  // none: combination 0
};

struct TransferDefinitionToSave {
    QString name;     // trimmed by the caller
    QString periods;  // trimmed by the caller
    qint64 wordId = 0;
    QVector<TransferLineToSave> lines;
};

// Writes a new definition in one write transaction: the id is the largest
// one plus one, taken after the table is locked so that two desktops never
// share it; each line's item combination is found or made inside the same
// transaction (getDetailId). fExeDate stays NULL. Answers the new id.
// Throws DbError; nothing is written then.
qint32 insertTransferDefinition(db::Connection& c, const TransferDefinitionToSave& d);

// Rewrites definition id in one write transaction: its lines replaced, its
// name, periods and word updated, fExeDate kept. False, with nothing
// changed, when the definition no longer exists. Throws DbError; nothing is
// written then.
bool updateTransferDefinition(db::Connection& c, qint32 id, const TransferDefinitionToSave& d);

} // namespace qz::voucher

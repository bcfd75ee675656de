#pragma once
// The voucher as the voucher form hands it to the two saves: the header
// boxes, one line per grid row, and the logged-in user. The saves write back
// what the form shows afterwards (number, sequence, id, and per line its
// entry id and, on a new voucher, the combination 0 of a line without items).
#include "platform/decimal/decimal.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace qz::voucher {

// One row of the entry grid. Amounts are as the cells hold them: debit and
// credit as absolute values, red (the cell's stored code "-1") when negative;
// an empty numeric cell is 0, an empty id cell 0.
struct VoucherLine {
    int row = 0;             // the grid row: the line's entry id and order
    QString accountCode;     // stored code of the account cell; empty: no line
    qint64 accountId = 0;    // stored id of the account cell
    QString explanation;     // column 1
    qint64 currencyId = 0;   // stored id of the currency cell
    Decimal rate;            // column 4
    Decimal amountFC;        // column 5, the transaction-currency amount
    qint64 unitId = 0;       // stored id of the unit cell
    Decimal price;           // column 7
    Decimal quantity;        // column 8
    Decimal debit;           // column 9
    bool debitRed = false;
    Decimal credit;          // column 10
    bool creditRed = false;
    QString itemClassIds;    // column 15: class ids joined by ","
    QString itemIds;         // column 16: item ids joined by ","
    qint64 settlementId = 0; // column 19
    QString settlementNo;    // column 20

    // Written back by the saves.
    qint64 detailId = 0;     // column 21
    int entryId = 0;         // the row header's stored id
};

struct VoucherDraft {
    qint64 interId = 0;      // hidden id box: 0 for a new voucher; the id after a new save
    qint64 wordId = 0;       // the chosen voucher word (tblVoucherKey.fItemId)
    QString number;          // number box txt(0); the given number after a new save
    QString attachments;     // attachments box txt(1)
    QString sequence;        // sequence box txt(2); the given sequence after a new save
    QDate date;              // date box dtp(1)
    QDate businessDate;      // hidden business-date box dtp(0)
    QString reference;       // hidden reference box txtInfo
    qint64 userId = 0;       // the logged-in user (tblUser.fUserId)
    QVector<VoucherLine> lines; // grid rows 1 to the last row holding data, in order
};

} // namespace qz::voucher

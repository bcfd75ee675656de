#pragma once
// The cash-flow assignment of one voucher: its cash lines (the lines on one
// cash or cash-equivalent account in one currency), its counterpart lines,
// and the assignment rows that split each cash line into cash-flow items.
// While the window is open the rows live in the working table tblCashFlow1;
// saving replaces the voucher's rows of tblCashFlow and marks every line of
// the voucher as assigned. Rows belong to a cash line by account and
// currency, so one account in two currencies keeps both assignments.
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QString>
#include <QVector>
#include <optional>

namespace qz::voucher {

struct CashLine {
    qint64 accountId = 0;
    qint64 currencyId = 0;
    QString accountName; // full name
    QString currencyName;
    Decimal fcAmount;    // transaction-currency sum
    Decimal amount;      // base currency: the debit sum, or the credit sum when that is 0
};

struct Counterpart {
    qint64 entryId = 0;
    qint64 accountId = 0;
    QString text; // "3.6001--主营业务收入"
};

struct FlowRow {
    qint64 entryId = 0;       // the counterpart line; 0 none
    qint64 cashAccountId = 0; // its account
    QString counterpartText;  // entry id, ".", the account's code, "--", its full name
    qint64 itemId = 0;        // main item; 0 none
    QString itemNumber, itemName;
    qint64 subItemId = 0; // supplementary item; 0 none
    QString subItemNumber, subItemName;
    std::optional<Decimal> fcAmount; // empty cell: none
    std::optional<Decimal> amount;
};

struct CashFlowVoucher {
    QVector<CashLine> lines;
    QVector<Counterpart> counterparts;
};

// Runs sp_WQ_cashFlowInfo: the voucher's cash and counterpart lines; the
// working table then holds the voucher's stored rows. Throws DbError.
CashFlowVoucher loadCashFlowVoucher(db::Connection& c, qint64 voucherId);

// The working rows of a cash line with the codes and names of their items.
// Throws DbError.
QVector<FlowRow> workingRows(db::Connection& c, qint64 voucherId, const CashLine& line);

// The rows that count in the sum check: from the first to the last row that
// holds anything.
int usedRowCount(const QVector<FlowRow>& rows);
// The base-currency amounts of the rows add up, at cents, to the line's.
bool sumMatches(const QVector<FlowRow>& rows, const Decimal& lineAmount);

// Replaces the working rows of the cash line by the rows that have both a
// counterpart and a main item; with commit, also replaces the voucher's
// stored rows by its working rows and marks all its lines (fCashFlow 1).
// One transaction; throws DbError (nothing changed).
void storeCashFlowRows(db::Connection& c, qint64 voucherId, const CashLine& line, const QVector<FlowRow>& rows,
                       bool commit);

} // namespace qz::voucher
